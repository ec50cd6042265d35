/*
 * Tracks which request IDs await an answer, each with the whole second it was marked. allocate
 * takes the lowest free ID in the allocated range, else the overflow ID, and marks it. expire
 * scans every ID and frees stale marks. allFree checks IDs 2 through kLastAllocated.
 */
#include "requestIDs.h"

#include "timeutils.h"

namespace vexa {

void TRequestID::expire()
{
    const int64_t now = timeutils::wholeSeconds();
    for (int id = 0; id < kCount; ++id)
        if (busy_[id] && now > markedAt_[id] + kExpirySeconds)
            busy_[id] = false;
}

void TRequestID::mark(int id)
{
    if (!valid(id))
        return;
    busy_[id] = true;
    markedAt_[id] = timeutils::wholeSeconds();
}

void TRequestID::free(int id)
{
    if (valid(id))
        busy_[id] = false;
}

bool TRequestID::busy(int id) const
{
    return valid(id) && busy_[id];
}

int TRequestID::allocate()
{
    int id = kFirstAllocated;
    while (id <= kLastAllocated && busy_[id])
        ++id;
    if (id > kLastAllocated)
        id = kOverflowId;
    mark(id);
    return id;
}

bool TRequestID::allFree() const
{
    for (int id = 2; id <= kLastAllocated; ++id)
        if (busy_[id])
            return false;
    return true;
}

} // namespace vexa
