// The two functions the host hands out: the receive function (to the communication module)
// and the signal function (to every device and group module). They forward to the one
// running main window.
#pragma once

#include "moduleInterface.h"

namespace vexa {

class CallTarget {
public:
    virtual ~CallTarget() = default;
    virtual void receive(const char *message) = 0;
    virtual void signal(int32_t id, int32_t code) = 0;
};

// The target of both functions; null drops every call.
void setCallTarget(CallTarget *target);
CallTarget *callTarget();

void VEXA_CALL receiveFunction(const char *message);
void VEXA_CALL signalFunction(int32_t id, int32_t code);

} // namespace vexa
