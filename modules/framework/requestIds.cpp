#include "requestIds.h"

#include "moduleClock.h"

namespace vexa {

void RequestIds::setBusy(int id, bool busy)
{
    if (busy_[id] == busy)
        return;
    busy_[id] = busy;
    const int change = busy ? 1 : -1;
    busyCount_ += change;
    if (watched(id))
        watchedBusyCount_ += change;
}

void RequestIds::expire()
{
    if (busyCount_ == 0)
        return;
    const int64_t now = platform::clockWholeSeconds();
    for (int id = 0; id < kCount; ++id)
        if (busy_[id] && now > markedAt_[id] + kExpirySeconds)
            setBusy(id, false);
}

void RequestIds::mark(int id)
{
    if (!valid(id))
        return;
    setBusy(id, true);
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
