// SPDX-License-Identifier: Apache-2.0
#include "workspaceBanner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace vexa {

// The order of the checks decides which problem is named: a link that is down is reported even
// when the workspace is also empty. For example, linkActive false with devices 0 gives NoLink, not
// NoDevice.
WorkspaceBanner::Problem WorkspaceBanner::problemOf(const BusFacts &facts)
{
    if (!facts.linkActive)
        return Problem::NoLink;
    // NoDevice needs both an empty workspace and a scan that ran and found nothing. Because
    // scanAnswered defaults to true, an empty workspace alone gives None and no banner.
    if (facts.devices == 0 && !facts.scanAnswered)
        return Problem::NoDevice;
    return Problem::None;
}

WorkspaceBanner::WorkspaceBanner(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("workspaceBanner"));
    setFrameShape(QFrame::StyledPanel);
    // The palette's tooltip colours: a note that stands out in light and dark themes alike.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    text_ = new QLabel(this);
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setForegroundRole(QPalette::ToolTipText);
    settings_ = new QPushButton(tr("Communication settings…"), this);
    check_ = new QPushButton(tr("Check the adapter…"), this);
    scan_ = new QPushButton(tr("Scan…"), this);
    demo_ = new QPushButton(tr("Try the demo"), this);
    demo_->setToolTip(tr("Starts the program a second time on a bus of simulated processors"));
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(text_, 1);
    for (QPushButton *button : {settings_, check_, scan_, demo_})
        layout->addWidget(button);
    // Each click handler reads its member at click time, so a step assigned after construction
    // still runs. A step that was cleared after showFor made its button visible is skipped rather
    // than called empty.
    const auto call = [](const std::function<void()> &step) {
        if (step)
            step();
    };
    connect(settings_, &QPushButton::clicked, this, [this, call] { call(onCommunicationSettings); });
    connect(check_, &QPushButton::clicked, this, [this, call] { call(onCheckAdapter); });
    connect(scan_, &QPushButton::clicked, this, [this, call] { call(onScan); });
    connect(demo_, &QPushButton::clicked, this, [this, call] { call(onDemo); });
    // The banner starts hidden, and only showFor with a problem brings it up.
    hide();
}

void WorkspaceBanner::showFor(const BusFacts &facts)
{
    // problem_ is stored before the switch, so problem() also reports None after the banner hides.
    problem_ = problemOf(facts);
    switch (problem_) {
    case Problem::None:
        hide();
        return;
    case Problem::NoLink:
        text_->setText(facts.linkStatus.isEmpty()
                           ? tr("No connection to the bus.")
                           : tr("No connection to the bus: %1.").arg(facts.linkStatus));
        break;
    case Problem::NoDevice:
        text_->setText(tr("No device answered. Check the wiring, the speed and the device IDs, or scan a wider "
                          "range of IDs."));
        break;
    }
    // Button visibility is worked out again on every call from the steps set at that moment. The
    // adapter check appears only for a missing link and the scan only for a missing device, each
    // only when its step is set.
    settings_->setVisible(bool(onCommunicationSettings));
    check_->setVisible(problem_ == Problem::NoLink && bool(onCheckAdapter));
    scan_->setVisible(problem_ == Problem::NoDevice && bool(onScan));
    demo_->setVisible(bool(onDemo));
    QFrame::show();
}

QString WorkspaceBanner::text() const
{
    return text_->text();
}

} // namespace vexa
