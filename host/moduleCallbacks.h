// SPDX-License-Identifier: Apache-2.0
// The functions the host hands out: the receive function (to the communication module) and
// the signal function (to every device and group module) forward to the one running traffic
// loop; the edit function (to the modules that report their edits) to the edit history.
#pragma once

#include "moduleInterface.h"

namespace vexa {

class EditHistory;
class TrafficLoop;

// The target of both functions; null drops every call.
void setCallTarget(TrafficLoop *loop);
TrafficLoop *callTarget();

void VEXA_CALL receiveFunction(const char *message);
void VEXA_CALL signalFunction(int32_t id, int32_t code);

// The target of the edit function; null drops the steps.
void setEditTarget(EditHistory *history);
void VEXA_CALL editFunction(int32_t id, const char *description, const char *undoText, const char *redoText);

} // namespace vexa
