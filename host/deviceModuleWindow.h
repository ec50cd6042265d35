// SPDX-License-Identifier: Apache-2.0
// The device and group modules found at start.
#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

namespace vexa {

class ModuleRegistry;

class DeviceModuleWindow : public QDialog {
    Q_OBJECT
public:
    DeviceModuleWindow(QWidget *parent, ModuleRegistry &modules);

    // Refreshes both lists and runs the window.
    void showModules();
    void refresh();

    QListWidget *deviceList() const { return devices_; }
    QListWidget *groupList() const { return groups_; }
    QPushButton *closeButton() const { return close_; }

private:
    ModuleRegistry &modules_;
    QListWidget *devices_;
    QListWidget *groups_;
    QPushButton *close_;
};

} // namespace vexa
