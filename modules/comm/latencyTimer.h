// SPDX-License-Identifier: Apache-2.0
// USB serial adapters hold received bytes for up to their latency timer (16 ms by default on
// FTDI chips) before passing them on, which caps the request rate at about 60 a second.
#pragma once

#include <string>

namespace vexa::rs485 {

// Lowers the latency timer of the USB serial adapter behind this port to 1 ms where the
// system lets us. Returns what was done, for the debug log; empty for ports that are not
// USB serial adapters.
std::string lowerLatencyTimer(const std::string &portPath, int openFd,
                              const std::string &adapterFolder = "/sys/bus/usb-serial/devices");

} // namespace vexa::rs485
