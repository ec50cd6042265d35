#include "moduleCallbacks.h"

#include "trafficLoop.h"

namespace vexa {
namespace {

TrafficLoop *target = nullptr;

} // namespace

void setCallTarget(TrafficLoop *loop) { target = loop; }
TrafficLoop *callTarget() { return target; }

void VEXA_CALL receiveFunction(const char *message)
{
    if (target && message)
        target->receive(message);
}

void VEXA_CALL signalFunction(int32_t id, int32_t code)
{
    if (target)
        target->signal(id, code);
}

} // namespace vexa
