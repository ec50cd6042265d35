// SPDX-License-Identifier: Apache-2.0
#include "scanDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "trafficLoop.h"

namespace vexa {

ScanDialog::ScanDialog(QWidget *parent, TrafficLoop &loop) : QDialog(parent), loop_(loop)
{
    setWindowTitle(tr("Find devices"));
    setModal(true);
    from_ = new QComboBox(this);
    from_->addItems({"1", "16", "32", "64", "128"});
    from_->setCurrentText(QStringLiteral("16"));
    to_ = new QComboBox(this);
    to_->addItems({"16", "32", "64", "128", "254"});
    to_->setCurrentText(QStringLiteral("64"));
    start_ = new QPushButton(tr("start scan"), this);
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(tr("From"), this), 0, 0);
    layout->addWidget(from_, 0, 1);
    layout->addWidget(new QLabel(tr("to"), this), 0, 2);
    layout->addWidget(to_, 0, 3);
    layout->addWidget(start_, 1, 0, 1, 4);
    connect(start_, &QPushButton::clicked, this, &ScanDialog::startScan);
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void ScanDialog::startScan()
{
    int first = from_->currentText().toInt();
    int last = to_->currentText().toInt();
    if (last < first)
        std::swap(first, last);
    loop_.resetPlacementOffsets();
    loop_.sendScanRequests(first, last);
    accept();
}

} // namespace vexa
