// SPDX-License-Identifier: Apache-2.0
#include "onlineChangesDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include "dialogs.h"

namespace vexa {

OnlineChangesDialog::OnlineChangesDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Devices online"));
    setObjectName(QStringLiteral("onlineChanges"));
    // Modal, so ask does not return until a button or closing the window ends the dialog.
    setModal(true);
    question_ = new QLabel(this);
    list_ = new QLabel(this);
    list_->setTextFormat(Qt::PlainText);
    list_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    send_ = new QPushButton(tr("&Send to devices"), this);
    send_->setToolTip(tr("The devices take the settings, and the loudspeakers play with them at once"));
    read_ = new QPushButton(tr("&Read from devices"), this);
    read_->setToolTip(tr("The workspace takes the settings the devices hold; nothing is sent"));
    cancel_ = new QPushButton(tr("Cancel"), this);
    // Nothing reaches a loudspeaker by Enter alone.
    cancel_->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(send_);
    buttons->addWidget(read_);
    buttons->addStretch();
    buttons->addWidget(cancel_);
    auto *column = new QVBoxLayout(this);
    column->addWidget(question_);
    column->addWidget(list_);
    column->addLayout(buttons);
    // The choice is stored before accept(), so ask reads it once the dialog ends. Cancel and
    // closing the window reject and leave choice_ at the value ask reset it to.
    const auto choose = [this](Choice choice) {
        choice_ = choice;
        accept();
    };
    connect(send_, &QPushButton::clicked, this, [choose] { choose(Choice::Send); });
    connect(read_, &QPushButton::clicked, this, [choose] { choose(Choice::Read); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

OnlineChangesDialog::Choice OnlineChangesDialog::ask(const std::vector<OnlineChange> &changes, Occasion occasion)
{
    // The question and the Cancel tooltip change with the occasion, because Cancel means something
    // different for a load, a reconnect and a paste.
    switch (occasion) {
    case Occasion::Load:
        question_->setText(tr("These devices are online and would take other settings:"));
        cancel_->setToolTip(tr("Nothing is loaded and nothing is sent"));
        break;
    case Occasion::CameOnline:
        question_->setText(tr("These devices came online, and the workspace holds other settings for them:"));
        cancel_->setToolTip(tr("Nothing is sent: the workspace keeps its settings, and only later edits "
                                           "go to the devices"));
        break;
    case Occasion::GroupPaste:
        question_->setText(tr("The paste into the group would change these online devices:"));
        cancel_->setToolTip(tr("The paste is taken back, and nothing is sent"));
        break;
    }
    // Read is hidden only for a group paste. It is shown again for the other occasions, since the
    // same dialog can be asked more than once.
    read_->setVisible(occasion != Occasion::GroupPaste);
    QStringList lines;
    for (const OnlineChange &change : changes)
        lines << change.text();
    // One line per device, in the order the caller gave.
    list_->setText(lines.join('\n'));
    // The choice is reset on each ask, so a Send or Read from an earlier call cannot carry over to
    // a dismissed dialog.
    choice_ = Choice::Cancel;
    // The window is resized to fit the question and the list, which change in length with each
    // call.
    adjustSize();
    platform::runDialog(*this);
    return choice_;
}

} // namespace vexa
