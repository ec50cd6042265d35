// SPDX-License-Identifier: Apache-2.0
#include "addDeviceWizard.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include "deviceInstances.h"
#include "dialogs.h"

namespace vexa {

AddDeviceWizard::AddDeviceWizard(QWidget *parent, DeviceInstances &devices, void *workspace)
    : QDialog(parent), devices_(devices), workspace_(workspace)
{
    setWindowTitle(tr("Add new device"));
    setModal(true);
    pages_ = new QTabWidget(this);

    // The wizard's two steps are two tabs of one QTabWidget. The next and previous buttons only
    // switch the tab index.
    auto *typePage = new QWidget;
    types_ = new QListWidget(typePage);
    cancel_ = new QPushButton(tr("cancel"), typePage);
    next_ = new QPushButton(tr("next >>"), typePage);
    auto *typeButtons = new QHBoxLayout;
    typeButtons->addWidget(cancel_);
    typeButtons->addStretch();
    typeButtons->addWidget(next_);
    auto *typeColumn = new QVBoxLayout(typePage);
    typeColumn->addWidget(types_);
    typeColumn->addLayout(typeButtons);
    pages_->addTab(typePage, tr("Step 1: select type"));

    auto *idPage = new QWidget;
    selectedType_ = new QLabel(tr("Selected type:"), idPage);
    ids_ = new QComboBox(idPage);
    previous_ = new QPushButton(tr("<< previous"), idPage);
    add_ = new QPushButton(tr("add new device"), idPage);
    auto *idRow = new QHBoxLayout;
    idRow->addWidget(new QLabel(tr("ID:"), idPage));
    idRow->addWidget(ids_, 1);
    auto *idButtons = new QHBoxLayout;
    idButtons->addWidget(previous_);
    idButtons->addStretch();
    idButtons->addWidget(add_);
    auto *idColumn = new QVBoxLayout(idPage);
    idColumn->addWidget(selectedType_);
    idColumn->addLayout(idRow);
    idColumn->addStretch();
    idColumn->addLayout(idButtons);
    pages_->addTab(idPage, tr("Step 2: select id"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    resize(420, 300);

    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(next_, &QPushButton::clicked, this, [this] { pages_->setCurrentIndex(1); });
    connect(previous_, &QPushButton::clicked, this, [this] { pages_->setCurrentIndex(0); });
    // The ID page is refreshed each time it becomes current, whether through next or a click on
    // its tab, so the type label and default ID follow the type selected at that moment.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1)
            enterIdPage();
    });
    connect(add_, &QPushButton::clicked, this, &AddDeviceWizard::addChosen);
}

void AddDeviceWizard::addDevice(const QString &kind)
{
    // prepare fills both lists for the kind before the dialog is centred and run.
    prepare(kind);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    platform::runDialog(*this);
}

void AddDeviceWizard::prepare(const QString &kind)
{
    // group_ decides which end of the ID list enterIdPage selects.
    group_ = kind == QLatin1String(kKindGroup);
    {
        // The return to page 0 happens with signals blocked, so no currentChanged handler runs
        // while the lists are being refilled.
        const QSignalBlocker block(pages_);
        pages_->setCurrentIndex(0);
    }
    types_->clear();
    // moduleOfItem_ maps each list row to its registry index, because skipped entries (disabled,
    // of another kind, or the "null" module) make the two differ. For example, if only entries 2
    // and 5 qualify, rows 0 and 1 map to 2 and 5.
    moduleOfItem_.clear();
    const ModuleRegistry &modules = devices_.modules();
    for (int i = 0; i < modules.count(); ++i) {
        const ModuleEntry &e = modules.entry(i);
        if (!e.enabled || e.kind() != kind || e.moduleName() == QLatin1String("null"))
            continue;
        types_->addItem(tr("%1 %2 Version: %3").arg(e.maker(), e.description(), e.version()));
        moduleOfItem_.push_back(i);
    }
    ids_->clear();
    // Only IDs 1 to 254 that are not already in use are offered. If all of them are taken, the
    // list is empty and adding is disabled.
    for (int id = 1; id <= 254; ++id)
        if (!devices_.ids().inUse(id))
            ids_->addItem(QString::number(id));
    add_->setEnabled(ids_->count() > 0);
    ids_->setCurrentIndex(0);

    // With no matching module, the next button and both pages are disabled and an error is shown,
    // but the dialog is still run.
    const bool haveTypes = types_->count() > 0;
    if (haveTypes)
        types_->setCurrentRow(0);
    next_->setEnabled(haveTypes);
    pages_->setEnabled(haveTypes);
    if (!haveTypes)
        platform::showMessage(platform::MessageKind::Error, tr("missing plugin - please reinstall software!"),
                              platform::MessageButtons::Ok, this);
}

int AddDeviceWizard::chosenModule() const
{
    const int row = types_->currentRow();
    // Returns -1 when no row is selected or the row has no mapping; addChosen then adds nothing.
    return row >= 0 && row < int(moduleOfItem_.size()) ? moduleOfItem_[size_t(row)] : -1;
}

void AddDeviceWizard::enterIdPage()
{
    const int module = chosenModule();
    selectedType_->setText(tr("Selected type: %1")
                               .arg(module >= 0 ? devices_.modules().entry(module).description() : QString()));
    // Groups are given the highest free IDs, devices the lowest.
    ids_->setCurrentIndex(group_ ? ids_->count() - 1 : 0);
}

void AddDeviceWizard::addChosen()
{
    const int module = chosenModule();
    bool ok = false;
    // An empty ID box gives text that does not parse, so ok stays false and nothing is added.
    const int id = ids_->currentText().toInt(&ok);
    if (module < 0 || !ok)
        return;
    if (devices_.addDevice(workspace_, id, module, kDataFlag) < 0)
        return;   // reported; the wizard stays open
    // Only after a successful add is the device's window shown (if its functions are bound), its
    // ID marked visible and the listener told. Then accept closes the wizard.
    const DeviceFunctions &f = devices_.functionsOf(id);
    if (f.bound)
        f.show(id);
    devices_.ids().setVisible(id, true);
    if (onDeviceAdded)
        onDeviceAdded();
    accept();
}

} // namespace vexa
