// SPDX-License-Identifier: Apache-2.0
// One scan of a range of IDs started by the user: its requests handed to the communication
// module a few at a time, so that Cancel can stop the rest; what answered and what answered
// garbled; the summary at the end.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <deque>
#include <functional>
#include <set>
#include <vector>

namespace vexa {

class ScanRun {
    Q_DECLARE_TR_FUNCTIONS(ScanRun)

public:
    // Requests the module holds at once when it tells which still wait: enough to keep the
    // wire busy between two poll ticks, few enough that Cancel stops the scan at once.
    static constexpr int kAhead = 8;
    // A module that cannot tell gets one request per poll tick, and the run ends this many
    // ticks after its last, so the last replies are still counted.
    static constexpr int kSettleTicks = 4;

    // tracked: the module tells which requests still wait (COMMUNICATION_SCAN_WAITING).
    ScanRun(int first, int last, bool tracked);

    // The requests that ended since the last call; waiting says whether the module still holds
    // one (used only when tracked).
    std::vector<int> endedRequests(const std::function<bool(int id)> &waiting);
    // The ID answered garbled: it is asked once more at the end, so a second device on it
    // shows as a repeat.
    void answeredGarbled(int id);
    void answered(int id);
    // The IDs to ask now.
    std::vector<int> requestsDue();
    // No further requests; those handed over already end as usual.
    void cancel();

    bool finished() const;
    bool cancelled() const { return cancelled_; }
    int total() const { return last_ - first_ + 1; }
    // IDs of the range whose first request ended.
    int done() const { return done_; }
    int found() const { return int(found_.size()); }
    // "found 12: 1–10, 20, 33; 2 IDs answered garbled — possibly two devices on one ID"
    QString summary() const;

private:
    int first_;
    int last_;
    bool tracked_;
    int next_;
    bool cancelled_ = false;
    int done_ = 0;
    int settleTicks_ = 0;
    std::set<int> outstanding_;
    std::set<int> retried_;
    std::deque<int> retries_;
    std::set<int> found_;
    std::set<int> garbled_;
};

// IDs as ascending ranges: "1–10, 20, 33".
QString idRanges(const std::set<int> &ids);

} // namespace vexa
