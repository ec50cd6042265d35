// The control language of znsim: one command per line, one answer line per command,
// beginning with "ok" or "error". The same on standard input and on the control socket.
#pragma once

#include <string>

#include "simBus.h"

namespace znsim {

// The command reference printed by --help and by the "help" command.
const char *controlHelp();

// Parses "2.5" or "2.5.1"; false for anything else.
bool parseFirmware(const std::string &text, std::array<int, 3> &firmware, bool &hasBuild);

class SimControl {
public:
    explicit SimControl(SimBus &bus) : bus_(bus) {}
    // Runs one command line at time `now`; sets quit for "quit".
    std::string execute(const std::string &line, double now, bool &quit);

private:
    // One device's fault: "lose 3", "late 300 5%", "none", ...
    std::string fault(int id, const std::string &spec);

    SimBus &bus_;
};

} // namespace znsim
