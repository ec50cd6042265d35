// SPDX-License-Identifier: Apache-2.0
// The add-new-device wizard: a device or group of a chosen module at a free ID, created
// offline. It works like any other device and goes online with its edits once a device with
// that ID answers.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace vexa {

class DeviceInstances;

class AddDeviceWizard : public QDialog {
    Q_OBJECT
public:
    // A device added by hand keeps what the user sets while it is offline and sends it when
    // it comes online, instead of taking over the settings of the device that answers.
    static constexpr int kDataFlag = 1;

    AddDeviceWizard(QWidget *parent, DeviceInstances &devices, void *workspace);

    // Runs the wizard for modules of kind "device" or "vdevice".
    void addDevice(const QString &kind);
    // Fills the wizard for the kind without running it (addDevice does this first).
    void prepare(const QString &kind);

    // A device joined the workspace.
    std::function<void()> onDeviceAdded;

    QTabWidget *pages() const { return pages_; }
    QListWidget *typeList() const { return types_; }
    QComboBox *idBox() const { return ids_; }
    QLabel *selectedTypeLabel() const { return selectedType_; }
    QPushButton *nextButton() const { return next_; }
    QPushButton *previousButton() const { return previous_; }
    QPushButton *cancelButton() const { return cancel_; }
    QPushButton *addButton() const { return add_; }

private:
    void enterIdPage();
    void addChosen();
    int chosenModule() const;

    DeviceInstances &devices_;
    void *workspace_;
    bool group_ = false;
    std::vector<int> moduleOfItem_;
    QTabWidget *pages_;
    QListWidget *types_;
    QComboBox *ids_;
    QLabel *selectedType_;
    QPushButton *next_;
    QPushButton *previous_;
    QPushButton *cancel_;
    QPushButton *add_;
};

} // namespace vexa
