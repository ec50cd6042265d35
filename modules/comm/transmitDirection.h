// SPDX-License-Identifier: Apache-2.0
// Who switches the RS-485 transceiver between sending and receiving. Most USB adapters do it
// themselves; transceivers whose driver-enable pin hangs on RTS need RTS raised while sending,
// which the kernel's RS-485 mode does where the serial driver offers it.
#pragma once

#include <string>

namespace vexa::rs485 {

enum class TransmitDirection { Automatic, Rts };

// Switches the open port to the kernel's RS-485 mode with RTS raised while sending. Returns an
// empty text on success, else why not (for the debug log).
std::string enableRtsOnSend(int fd);

} // namespace vexa::rs485
