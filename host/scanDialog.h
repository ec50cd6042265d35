// SPDX-License-Identifier: Apache-2.0
// The window that starts a scan of a chosen range of IDs.
#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;

namespace vexa {

class TrafficLoop;

class ScanDialog : public QDialog {
    Q_OBJECT
public:
    ScanDialog(QWidget *parent, TrafficLoop &loop);

    QComboBox *fromBox() const { return from_; }
    QComboBox *toBox() const { return to_; }
    QPushButton *startButton() const { return start_; }

private:
    void startScan();

    TrafficLoop &loop_;
    QComboBox *from_;
    QComboBox *to_;
    QPushButton *start_;
};

} // namespace vexa
