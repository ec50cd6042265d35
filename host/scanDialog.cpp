// SPDX-License-Identifier: Apache-2.0
#include "scanDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace vexa {

ScanDialog::ScanDialog(QWidget *parent, TrafficLoop &loop) : QDialog(parent), loop_(loop)
{
    setWindowTitle(tr("Find devices"));
    setModal(true);
    from_ = new QComboBox(this);
    // The range is picked from fixed steps, 16 to 64 at the start. The texts are all numbers,
    // because startScan reads them with toInt.
    from_->addItems({"1", "16", "32", "64", "128"});
    from_->setCurrentText(QStringLiteral("16"));
    to_ = new QComboBox(this);
    to_->addItems({"16", "32", "64", "128", "254"});
    to_->setCurrentText(QStringLiteral("64"));
    start_ = new QPushButton(tr("start scan"), this);
    progress_ = new QProgressBar(this);
    progress_->setFormat(tr("%v of %m IDs"));
    // A range of 0 to 1 at value 0 shows an empty bar until the first progress report sets the
    // real total.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    found_ = new QLabel(this);
    summary_ = new QLabel(this);
    // Plain text, so a summary is never read as markup.
    summary_->setTextFormat(Qt::PlainText);
    summary_->setWordWrap(true);
    cancel_ = new QPushButton(tr("Cancel"), this);
    // Cancel stays off until a progress report shows a scan under way.
    cancel_->setEnabled(false);
    close_ = new QPushButton(tr("Close"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    buttons->addWidget(close_);
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(tr("From"), this), 0, 0);
    layout->addWidget(from_, 0, 1);
    layout->addWidget(new QLabel(tr("to"), this), 0, 2);
    layout->addWidget(to_, 0, 3);
    layout->addWidget(start_, 1, 0, 1, 4);
    layout->addWidget(progress_, 2, 0, 1, 4);
    layout->addWidget(found_, 3, 0, 1, 4);
    layout->addWidget(summary_, 4, 0, 1, 4);
    layout->addLayout(buttons, 5, 0, 1, 4);
    connect(start_, &QPushButton::clicked, this, &ScanDialog::startScan);
    // Cancel only asks the loop to stop; the buttons change when a later progress report says the
    // scan finished.
    connect(cancel_, &QPushButton::clicked, this, [this] { loop_.cancelScan(); });
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(360);
    // The size is settled before centring, so rect() is the final one. Without a primary screen
    // the window stays where it was placed.
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void ScanDialog::startScan()
{
    // A second start while a scan runs is ignored.
    if (loop_.scanRunning())
        return;
    // The last scan's summary goes before the new scan starts.
    summary_->clear();
    loop_.startScan(from_->currentText().toInt(), to_->currentText().toInt());
}

void ScanDialog::showProgress(const TrafficLoop::ScanProgress &progress)
{
    progress_->setRange(0, progress.total);
    progress_->setValue(progress.done);
    found_->setText(tr("Devices found: %1").arg(progress.found));
    summary_->setText(progress.summary);
    // Start and Cancel swap with each report: Start is on only once the scan finished, and Cancel
    // only while it runs.
    start_->setEnabled(progress.finished);
    cancel_->setEnabled(!progress.finished);
}

} // namespace vexa
