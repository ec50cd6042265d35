// SPDX-License-Identifier: Apache-2.0
// The communication modules found at start: configure one, or choose it for the next start.
#pragma once

#include <QDialog>

#include "moduleInterface.h"
#include "moduleRegistry.h"

class QListWidget;
class QPushButton;

namespace vexa {

class CommunicationModuleWindow : public QDialog {
    Q_OBJECT
public:
    // choice is the communication module vexa.conf names; "use this for communication"
    // changes it.
    CommunicationModuleWindow(QWidget *parent, ModuleRegistry &modules, CommunicationModuleChoice &choice);

    // Refreshes the list and runs the window.
    void showModules();
    void refresh();

    QListWidget *list() const { return list_; }
    QPushButton *configureButton() const { return configure_; }
    QPushButton *useButton() const { return use_; }
    QPushButton *closeButton() const { return close_; }

private:
    void rowClicked(int row);
    void useClicked();

    ModuleRegistry &modules_;
    CommunicationModuleChoice &choice_;
    CommunicationModuleChoice clicked_;
    COMMUNICATION_CONFIGURE_fn configureClicked_ = nullptr;
    QListWidget *list_;
    QPushButton *configure_;
    QPushButton *use_;
    QPushButton *close_;
};

} // namespace vexa
