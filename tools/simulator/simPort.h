// SPDX-License-Identifier: Apache-2.0
// The port znsim offers the master: a pseudo-terminal, a serial port or a TCP port. It carries
// the master's bytes to the simulated bus (or to the firmware loader in its mode) and the bytes
// the bus's adapter passes on back to the master, and it can be unplugged for a while.
#pragma once

#include <poll.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "simBus.h"

namespace vexa::sim {
class FirmwareLoader;
}

namespace znsim {

class SimPort {
public:
    enum class Kind { Pty, Serial, Tcp };

    struct Place {
        Kind kind = Kind::Pty;
        std::string path;   // the pty's link (may be empty) or the serial port
        int tcpPort = 0;
        std::string bind = "127.0.0.1";
        int baud = 115200;
    };

    // Opens the port; a port that cannot be opened ends the program. With a loader, the
    // master's bytes go to it instead of the devices and its replies take the wire.
    SimPort(SimBus &bus, const Place &place, vexa::sim::FirmwareLoader *loader, bool log);
    SimPort(const SimPort &) = delete;
    SimPort &operator=(const SimPort &) = delete;

    // The first line of standard output: "pty PATH", "serial PATH" or "tcp ADDRESS:PORT".
    const std::string &where() const { return where_; }

    // The cable is pulled for ms and the port comes back then; answers like a control command.
    std::string hangup(int ms, double now);

    // Brings a pulled cable back when its time has come and passes on the bytes the bus's
    // adapter has let through by now.
    void pump(double now);
    // When pump() must run next, if anything waits.
    std::optional<double> nextWake() const;

    // The descriptors to wait on, and what they brought.
    void watch(std::vector<pollfd> &fds) const;
    void serve(std::span<const pollfd> fds, double arrival);

    // Removes the pty's link and closes the pseudo-terminals.
    void close();

private:
    // A pseudo-terminal: the master side is the wire, the slave side is the port the master
    // program opens. Holding the slave open too keeps the wire from seeing a hang-up between
    // master programs.
    struct Pty {
        int wire = -1;
        int keepSlave = -1;
        std::string slave;
    };

    static Pty openPty(int baud);
    static void closePty(Pty &pty);
    void openTcp();
    void comeBack();
    void take(const char *bytes, size_t size, double arrival);
    void dropMaster();
    bool accepting() const { return listener_ >= 0 && !comebackAt_; }

    SimBus &bus_;
    const Place place_;
    vexa::sim::FirmwareLoader *const loader_;
    const bool log_;
    std::string where_;
    int wire_ = -1;
    int listener_ = -1;
    Pty pty_;
    std::string pendingOut_;   // bytes the wire has not taken yet
    // A pulled cable: the wire comes back at this time (a new pseudo-terminal, or accepting a
    // TCP master again).
    std::optional<double> comebackAt_;
    Pty comingBack_;
};

} // namespace znsim
