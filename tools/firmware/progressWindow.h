// SPDX-License-Identifier: Apache-2.0
// The progress window of a running update: a bar, the share done and an estimate of the time
// left. Closing it asks the update to stop.
#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;

namespace vexa::firmware {

// "Status: 12.5%": index of the record being sent against the last index.
QString statusText(int index, int lastIndex);
// The time left for the given number of remaining wire bytes, at 2400 bytes per 1.6 s.
int estimatedSeconds(long long remainingBytes);
// "Estimated time: 1:05".
QString estimateText(long long remainingBytes);

class ProgressWindow : public QWidget {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget *parent = nullptr);

    void setLastIndex(int lastIndex);
    // Shows the progress of the record at index with the given wire bytes still to go.
    void showRecord(int index, long long remainingBytes);

    // Called when the user closes the window.
    std::function<void()> onUserClose;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QProgressBar *progress_;
    QLabel *status_;
    QLabel *estimate_;
    int lastIndex_ = 0;
};

} // namespace vexa::firmware
