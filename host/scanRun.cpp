// SPDX-License-Identifier: Apache-2.0
#include "scanRun.h"

#include <algorithm>

namespace vexa {

// Walks the sorted set once, growing a run while each next ID is one higher: {1, 2, 3, 5, 7, 8}
// gives "1–3, 5, 7–8".
QString idRanges(const std::set<int> &ids)
{
    QStringList parts;
    for (auto it = ids.begin(); it != ids.end();) {
        const int start = *it;
        int end = start;
        // This advances it, so the outer loop needs no increment and resumes at the first ID that
        // broke the run.
        while (++it != ids.end() && *it == end + 1)
            end = *it;
        parts << (end == start ? QString::number(start) : QStringLiteral("%1\u2013%2").arg(start).arg(end));
    }
    return parts.join(QStringLiteral(", "));
}

// The bounds are put in order, so a range given high to low is scanned low to high.
ScanRun::ScanRun(int first, int last, bool tracked)
    : first_(std::min(first, last)), last_(std::max(first, last)), tracked_(tracked), next_(first_)
{
}

std::vector<int> ScanRun::endedRequests(const std::function<bool(int id)> &waiting)
{
    std::vector<int> ended;
    // Without tracking, every request handed over ends at the next call. With tracking, only the
    // requests the module no longer holds end.
    for (auto it = outstanding_.begin(); it != outstanding_.end();) {
        if (tracked_ && waiting(*it)) {
            ++it;
            continue;
        }
        ended.push_back(*it);
        // An ID in retried_ adds nothing to done_, so its repeat ask is not counted a second time.
        if (!retried_.count(*it))
            ++done_;
        it = outstanding_.erase(it);
    }
    return ended;
}

void ScanRun::answeredGarbled(int id)
{
    if (id < first_ || id > last_)
        return;
    garbled_.insert(id);
    // Each ID is queued for a repeat at most once, and none after Cancel. The garbled answer is
    // still recorded for the summary.
    if (!cancelled_ && !retried_.count(id)) {
        retried_.insert(id);
        retries_.push_back(id);
    }
}

void ScanRun::answered(int id)
{
    if (id >= first_ && id <= last_)
        found_.insert(id);
}

std::vector<int> ScanRun::requestsDue()
{
    std::vector<int> due;
    // When tracked, at most kAhead requests are out at once, so with 3 outstanding up to 5 more
    // are due; when untracked, one.
    const size_t room = tracked_ ? size_t(kAhead) : 1;
    while (!cancelled_ && outstanding_.size() + due.size() < room) {
        // Fresh IDs go first; repeats come only once the range is used up.
        if (next_ <= last_) {
            due.push_back(next_++);
        } else if (!retries_.empty()) {
            due.push_back(retries_.front());
            retries_.pop_front();
        } else {
            break;
        }
    }
    outstanding_.insert(due.begin(), due.end());
    // Idle calls are counted, which finished() needs only without tracking.
    if (due.empty() && outstanding_.empty())
        ++settleTicks_;
    return due;
}

void ScanRun::cancel()
{
    cancelled_ = true;
    retries_.clear();
}

bool ScanRun::finished() const
{
    // When untracked, the run ends on the fourth idle call after the last request ended, so late
    // replies are still counted.
    const bool nothingLeft = cancelled_ || (next_ > last_ && retries_.empty());
    return nothingLeft && outstanding_.empty() && (tracked_ || settleTicks_ >= kSettleTicks);
}

QString ScanRun::summary() const
{
    QString text;
    if (cancelled_)
        text = tr("cancelled after %1 of %2 IDs; ").arg(done_).arg(total());
    text += found_.empty() ? tr("found no device") : tr("found %1: %2").arg(found_.size()).arg(idRanges(found_));
    if (garbled_.size() == 1)
        text += tr("; 1 ID answered garbled \u2014 possibly two devices on one ID");
    else if (garbled_.size() > 1)
        text += tr("; %1 IDs answered garbled \u2014 possibly two devices on one ID").arg(garbled_.size());
    return text;
}

} // namespace vexa
