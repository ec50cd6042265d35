// SPDX-License-Identifier: Apache-2.0
#include "pollAdmission.h"

namespace vexa::rs485 {

void PollAdmission::tickStarted()
{
    if (ticking_)
        turnStart_ = firstTurnedAway_ >= 0 ? firstTurnedAway_ : 0;   // all had their turn: from the top
    ticking_ = true;
    place_ = 0;
    firstTurnedAway_ = -1;
}

bool PollAdmission::admit(bool room)
{
    const int place = place_++;
    if (!ticking_)
        return room;   // a caller without ticks: plain back-pressure
    if (place < turnStart_ || firstTurnedAway_ >= 0)
        return false;
    if (!room) {
        firstTurnedAway_ = place;
        return false;
    }
    return true;
}

} // namespace vexa::rs485
