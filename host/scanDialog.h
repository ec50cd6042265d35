// SPDX-License-Identifier: Apache-2.0
// The window that starts a scan of a chosen range of IDs and shows how it goes: IDs done,
// devices found, Cancel, and the summary at the end. Closing it lets the scan go on.
#pragma once

#include <QDialog>

#include "trafficLoop.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace vexa {

class ScanDialog : public QDialog {
    Q_OBJECT
public:
    ScanDialog(QWidget *parent, TrafficLoop &loop);

    void showProgress(const TrafficLoop::ScanProgress &progress);

    QComboBox *fromBox() const { return from_; }
    QComboBox *toBox() const { return to_; }
    QPushButton *startButton() const { return start_; }
    QPushButton *cancelButton() const { return cancel_; }
    QPushButton *closeButton() const { return close_; }
    QProgressBar *progressBar() const { return progress_; }
    QLabel *foundLabel() const { return found_; }
    QLabel *summaryLabel() const { return summary_; }

private:
    void startScan();

    TrafficLoop &loop_;
    QComboBox *from_;
    QComboBox *to_;
    QPushButton *start_;
    QProgressBar *progress_;
    QLabel *found_;
    QLabel *summary_;
    QPushButton *cancel_;
    QPushButton *close_;
};

} // namespace vexa
