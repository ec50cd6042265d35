// SPDX-License-Identifier: Apache-2.0
#include "moduleCallbacks.h"

#include "editHistory.h"
#include "trafficLoop.h"

namespace vexa {
namespace {

// Both targets start null, so the forwarding functions drop every call until the host sets them.
TrafficLoop *target = nullptr;
EditHistory *editTarget = nullptr;

} // namespace

void setCallTarget(TrafficLoop *loop) { target = loop; }
TrafficLoop *callTarget() { return target; }

void VEXA_CALL receiveFunction(const char *message)
{
    // A null message is dropped as well, not handed to the loop.
    if (target && message)
        target->receive(message);
}

void VEXA_CALL signalFunction(int32_t id, int32_t code)
{
    if (target)
        target->signal(id, code);
}

void setEditTarget(EditHistory *history) { editTarget = history; }

void VEXA_CALL editFunction(int32_t id, const char *description, const char *undoText, const char *redoText)
{
    // Unlike receiveFunction, this passes the three text pointers on without checking them for
    // null.
    if (editTarget)
        editTarget->record(id, description, undoText, redoText);
}

} // namespace vexa
