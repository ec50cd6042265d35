// SPDX-License-Identifier: Apache-2.0
#include "communicationModuleWindow.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs.h"
#include "problemWindow.h"
#include "version.h"

namespace vexa {

CommunicationModuleWindow::CommunicationModuleWindow(QWidget *parent, ModuleRegistry &modules,
                                                     CommunicationModuleChoice &choice)
    : QDialog(parent), modules_(modules), choice_(choice)
{
    setWindowTitle(tr("Available communication modules"));
    setModal(true);
    list_ = new QListWidget(this);
    configure_ = new QPushButton(tr("configure"), this);
    use_ = new QPushButton(tr("use this for communication"), this);
    close_ = new QPushButton(tr("close window"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(configure_);
    buttons->addWidget(use_);
    buttons->addStretch();
    buttons->addWidget(close_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(buttons);
    // At least this size, and wide enough for every entry of the lists.
    setMinimumSize(520, 260);
    // Every QListWidget child, list_ among them, grows to fit its entries. The minimum size still
    // holds.
    for (QListWidget *list : findChildren<QListWidget *>())
        list->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);

    // Any change of the current row reaches rowClicked, including one made with the keyboard, and
    // not only a mouse click.
    connect(list_, &QListWidget::currentRowChanged, this, &CommunicationModuleWindow::rowClicked);
    // The configure button is disabled when no function was found, and the null check covers a
    // click that comes anyway.
    connect(configure_, &QPushButton::clicked, this, [this] {
        if (configureClicked_)
            configureClicked_();
    });
    connect(use_, &QPushButton::clicked, this, &CommunicationModuleWindow::useClicked);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
}

void CommunicationModuleWindow::showModules()
{
    refresh();
    centreOver(this, parentWidget());
    platform::runDialog(*this);
}

void CommunicationModuleWindow::refresh()
{
    // Signals are blocked while the list is cleared, so rowClicked is not called halfway through
    // the rebuild. Both buttons and the configure function are then reset, because no row is
    // selected.
    const QSignalBlocker block(list_);
    list_->clear();
    for (int i = 0; i < modules_.count(); ++i) {
        const ModuleEntry &e = modules_.entry(i);
        if (e.kind() != QLatin1String(kKindCommunication))
            continue;
        // Each communication entry records the row it got in this list, and rowClicked uses that
        // row to find the entry again.
        modules_.setListRow(i, list_->count());
        list_->addItem(e.listText());
    }
    configure_->setEnabled(false);
    use_->setEnabled(false);
    configureClicked_ = nullptr;
}

void CommunicationModuleWindow::rowClicked(int row)
{
    // The use button is disabled first, so a row that matches no entry, such as -1, leaves it off.
    use_->setEnabled(false);
    // Rows of the device module window are stored in the same table: only a communication
    // module listed in this row counts.
    for (int i = 0; i < modules_.count(); ++i) {
        const ModuleEntry &e = modules_.entry(i);
        if (e.kind() != QLatin1String(kKindCommunication) || e.listRow != row)
            continue;
        // clicked_ keeps the version numbers, name and version text of the chosen module for
        // useClicked.
        clicked_ = {e.info.major, e.info.minor, e.info.build, e.moduleName(), e.version()};
        // The configure function is looked up by name in the module's library. With no library, or
        // no such function, configuring is unavailable.
        configureClicked_ = e.library ? e.library->function<COMMUNICATION_CONFIGURE_fn>("COMMUNICATION_CONFIGURE") : nullptr;
        configure_->setEnabled(configureClicked_ != nullptr);
        use_->setEnabled(true);
        return;
    }
}

void CommunicationModuleWindow::useClicked()
{
    // The module in use stays until the next start, which reads the choice from vexa.conf.
    choice_ = clicked_;
    // choice_ is a reference, so the assignment changes the caller's choice. The user is only told
    // that a restart is needed.
    platform::showMessage(platform::MessageKind::Information,
                          tr("Communication plugin changed - please restart orbita dsp software."),
                          platform::MessageButtons::Ok, this);
}

} // namespace vexa
