// SPDX-License-Identifier: Apache-2.0
#include "requestIds.h"

#include "moduleClock.h"

namespace vexa {

void RequestIds::setBusy(int id, bool busy)
{
    // Returning on an unchanged state keeps both counters exact when one ID is marked or freed
    // twice. Callers check valid first, because the arrays are indexed here without a check.
    if (busy_[id] == busy)
        return;
    busy_[id] = busy;
    const int change = busy ? 1 : -1;
    busyCount_ += change;
    if (watched(id))
        watchedBusyCount_ += change;
}

int64_t RequestIds::clockSeconds()
{
    return platform::clockWholeSeconds();
}

void RequestIds::expire()
{
    expire([](int) {});
}

void RequestIds::mark(int id)
{
    if (!valid(id))
        return;
    setBusy(id, true);
    // Marking an ID that is already busy refreshes its time without counting it twice, as when 255
    // is handed out repeatedly.
    markedAt_[id] = platform::clockWholeSeconds();
}

void RequestIds::free(int id)
{
    if (valid(id))
        setBusy(id, false);
}

bool RequestIds::busy(int id) const
{
    return valid(id) && busy_[id];
}

int RequestIds::allocate()
{
    int id = kFirstAllocated;
    while (id <= kLastAllocated && busy_[id])
        ++id;
    if (id > kLastAllocated)
        id = kOverflowId;
    mark(id);
    return id;
}

bool RequestIds::allFree() const
{
    return watchedBusyCount_ == 0;
}

} // namespace vexa
