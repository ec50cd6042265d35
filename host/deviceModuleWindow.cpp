// SPDX-License-Identifier: Apache-2.0
#include "deviceModuleWindow.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs.h"
#include "moduleRegistry.h"
#include "problemWindow.h"

namespace vexa {

DeviceModuleWindow::DeviceModuleWindow(QWidget *parent, ModuleRegistry &modules) : QDialog(parent), modules_(modules)
{
    setWindowTitle(tr("Available device modules"));
    setModal(true);
    devices_ = new QListWidget(this);
    groups_ = new QListWidget(this);
    close_ = new QPushButton(tr("close window"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Device modules"), this));
    layout->addWidget(devices_);
    layout->addWidget(new QLabel(tr("Group device modules"), this));
    layout->addWidget(groups_);
    layout->addWidget(close_, 0, Qt::AlignRight);
    // At least this size, and wide enough for every entry of the lists.
    setMinimumSize(520, 360);
    // Both lists grow to their widest entry, on top of the fixed minimum size.
    for (QListWidget *list : findChildren<QListWidget *>())
        list->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
}

void DeviceModuleWindow::showModules()
{
    // The lists are rebuilt from the registry before the modal run, so each showing reflects the
    // current entries.
    refresh();
    centreOver(this, parentWidget());
    platform::runDialog(*this);
}

void DeviceModuleWindow::refresh()
{
    devices_->clear();
    groups_->clear();
    for (int i = 0; i < modules_.count(); ++i) {
        const ModuleEntry &e = modules_.entry(i);
        // Modules of any kind other than device or group get no row in either list.
        QListWidget *list = e.kind() == QLatin1String(kKindDevice)  ? devices_
                            : e.kind() == QLatin1String(kKindGroup) ? groups_
                                                                    : nullptr;
        if (!list)
            continue;
        // Each module's row in its own list is stored in the registry before the item is added, so
        // the count is the new row's index: the third device module gets row 2 even when group
        // modules lie between.
        modules_.setListRow(i, list->count());
        list->addItem(e.listText());
    }
}

} // namespace vexa
