#include "requestIds.h"

#include "moduleClock.h"

namespace vexa {

void RequestIds::expire()
{
    const int64_t now = platform::clockWholeSeconds();
    for (int id = 0; id < kCount; ++id)
        if (busy_[id] && now > markedAt_[id] + kExpirySeconds)
            busy_[id] = false;
}

void RequestIds::mark(int id)
{
    if (!valid(id))
        return;
    busy_[id] = true;
    markedAt_[id] = platform::clockWholeSeconds();
}

void RequestIds::free(int id)
{
    if (valid(id))
        busy_[id] = false;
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
    for (int id = 2; id <= kLastAllocated; ++id)
        if (busy_[id])
            return false;
    return true;
}

} // namespace vexa
