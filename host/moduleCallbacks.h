// The two functions the host hands out: the receive function (to the communication module)
// and the signal function (to every device and group module). They forward to the one
// running traffic loop.
#pragma once

#include "moduleInterface.h"

namespace vexa {

class TrafficLoop;

// The target of both functions; null drops every call.
void setCallTarget(TrafficLoop *loop);
TrafficLoop *callTarget();

void VEXA_CALL receiveFunction(const char *message);
void VEXA_CALL signalFunction(int32_t id, int32_t code);

} // namespace vexa
