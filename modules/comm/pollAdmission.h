// SPDX-License-Identifier: Apache-2.0
// Which instances may send while the bus is behind. The host asks whether the bus takes traffic
// once per instance on every poll tick, always in the same order, and the instances first in
// that order would fill every gap the wire makes: the others would never send at all. So once
// the queue turned one away, the next tick lets in first the instances from that one on, and
// those before it wait until the turn has gone round. An instance is known only by its place
// in the tick: the question carries no ID.
#pragma once

namespace vexa::rs485 {

class PollAdmission {
public:
    // The host's poll tick begins (it asks for the status text first).
    void tickStarted();
    // The next instance of this tick asks; room: the queue takes more traffic now.
    bool admit(bool room);

    // Where this tick's turn begins: the place of the first instance let in first.
    int turnStart() const { return turnStart_; }

private:
    int place_ = 0;
    int turnStart_ = 0;
    int firstTurnedAway_ = -1;
    bool ticking_ = false;
};

} // namespace vexa::rs485
