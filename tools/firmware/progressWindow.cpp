// SPDX-License-Identifier: Apache-2.0
#include "progressWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace vexa::firmware {

// Gives the share of records reached with one decimal place; for example index 3 of last index 7
// is 100 * 3 / 7 = 42.857..., shown as "Status: 42.9%", and index equal to the last index shows
// 100.0.
QString statusText(int index, int lastIndex)
{
    // A package of one record has no last index to divide by; it is at its start until done.
    const double percent = lastIndex > 0 ? 100.0 * index / lastIndex : 0.0;
    return ProgressWindow::tr("Status: %1%").arg(QString::number(percent, 'f', 1));
}

// Negative counts are clamped to zero. The time is then rounded to the nearest whole second; for
// example 60000 bytes give 60000 / 2400 * 1.6 = 40 seconds.
int estimatedSeconds(long long remainingBytes)
{
    // Retries are counted again, so the sum can run out before the last record.
    const double seconds = std::max(0LL, remainingBytes) / 2400.0 * 1.6;
    return static_cast<int>(std::nearbyint(seconds));
}

QString estimateText(long long remainingBytes)
{
    const int seconds = estimatedSeconds(remainingBytes);
    // Minutes are neither padded nor capped, so 605 s shows "10:05" and 3725 s shows "62:05".
    return ProgressWindow::tr("Estimated time: %1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

ProgressWindow::ProgressWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName("flashtool_process");
    setWindowTitle(tr("firmware update process"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Please wait until the update is finished!"), this));
    progress_ = new QProgressBar(this);
    progress_->setObjectName("progress");
    layout->addWidget(progress_);
    status_ = new QLabel(tr("Status: "), this);
    status_->setObjectName("status");
    layout->addWidget(status_);
    estimate_ = new QLabel(tr("Estimated time:"), this);
    estimate_->setObjectName("estimate");
    layout->addWidget(estimate_);
    setMinimumWidth(360);
}

void ProgressWindow::setLastIndex(int lastIndex)
{
    lastIndex_ = lastIndex;
    // The maximum is at least 1, so a one-record package (last index 0) still gets a real range
    // instead of Qt's busy indicator for 0..0. The value is reset so a previous run's bar does not
    // carry over.
    progress_->setRange(0, std::max(lastIndex, 1));
    progress_->setValue(0);
}

void ProgressWindow::showRecord(int index, long long remainingBytes)
{
    progress_->setValue(index);
    status_->setText(statusText(index, lastIndex_));
    estimate_->setText(estimateText(remainingBytes));
}

// The owner's callback runs first, then the close is accepted in every case, so the window closes
// even when the owner does nothing in response.
void ProgressWindow::closeEvent(QCloseEvent *event)
{
    if (onUserClose)
        onUserClose();
    event->accept();
}

} // namespace vexa::firmware
