// SPDX-License-Identifier: Apache-2.0
// The control language of znsim: one command per line, one answer line per command,
// beginning with "ok" or "error". The same on standard input and on the control socket.
#pragma once

#include <functional>
#include <string>

#include "simBus.h"

namespace vexa::sim {
class FirmwareLoader;
}

namespace znsim {

// The command reference printed by --help and by the "help" command.
const char *controlHelp();

// Parses "2.5" or "2.5.1"; false for anything else.
bool parseFirmware(const std::string &text, std::array<int, 3> &firmware, bool &hasBuild);

class SimControl {
public:
    // With a loader (znsim's firmware-loader mode) the loader-* commands reach it.
    explicit SimControl(SimBus &bus, vexa::sim::FirmwareLoader *loader = nullptr) : bus_(bus), loader_(loader) {}
    // Runs one command line at time `now`; sets quit for "quit".
    std::string execute(const std::string &line, double now, bool &quit);

    // Pulls the cable of the program's port for the milliseconds given, at the time given, and
    // answers; without it, "hangup" is an unknown command (nothing here has a cable).
    std::function<std::string(int ms, double now)> onHangup;

private:
    // One device's fault: "lose 3", "late 300 5%", "none", ...
    std::string fault(int id, const std::string &spec);
    // "loader-stats", "loader-fault KIND".
    std::string loaderCommand(const std::string &line);
    // "hangup [MS]".
    std::string hangup(const std::string &argument, double now);

    SimBus &bus_;
    vexa::sim::FirmwareLoader *loader_;
};

} // namespace znsim
