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
    setWindowTitle(QStringLiteral("Devices online"));
    setObjectName(QStringLiteral("onlineChanges"));
    setModal(true);
    auto *question = new QLabel(QStringLiteral("These devices are online and would take other settings:"), this);
    list_ = new QLabel(this);
    list_->setTextFormat(Qt::PlainText);
    list_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    send_ = new QPushButton(QStringLiteral("&Send to devices"), this);
    send_->setToolTip(QStringLiteral("The devices take the settings, and the loudspeakers play with them at once"));
    read_ = new QPushButton(QStringLiteral("&Read from devices"), this);
    read_->setToolTip(QStringLiteral("The workspace takes the settings the devices hold; nothing is sent"));
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    // Nothing reaches a loudspeaker by Enter alone.
    cancel_->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(send_);
    buttons->addWidget(read_);
    buttons->addStretch();
    buttons->addWidget(cancel_);
    auto *column = new QVBoxLayout(this);
    column->addWidget(question);
    column->addWidget(list_);
    column->addLayout(buttons);
    const auto choose = [this](Choice choice) {
        choice_ = choice;
        accept();
    };
    connect(send_, &QPushButton::clicked, this, [choose] { choose(Choice::Send); });
    connect(read_, &QPushButton::clicked, this, [choose] { choose(Choice::Read); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

OnlineChangesDialog::Choice OnlineChangesDialog::ask(const std::vector<OnlineChange> &changes)
{
    QStringList lines;
    for (const OnlineChange &change : changes)
        lines << change.text();
    list_->setText(lines.join('\n'));
    choice_ = Choice::Cancel;
    adjustSize();
    platform::runDialog(*this);
    return choice_;
}

} // namespace vexa
