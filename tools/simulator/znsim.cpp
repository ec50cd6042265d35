// znsim: a bus of simulated processors on a pseudo-terminal, a serial port or a TCP port.
// This file reads the command line and puts the parts together: the bus (SimBus), its commands
// (SimControl), the port the master opens (SimPort) and who sends commands (ControlClients).
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "controlClients.h"
#include "firmwareLoader.h"
#include "programInfo.h"
#include "simBus.h"
#include "simControl.h"
#include "simPort.h"
#include "simProgram.h"

using namespace znsim;

namespace {

volatile sig_atomic_t g_stop = 0;

const char *kUsage =
    "Usage: znsim [options]\n"
    "A bus of simulated loudspeaker processors. Every device answers scan requests, device\n"
    "information, read-back and parameter commands, one message per line (CR LF).\n"
    "\n"
    "Where the bus is (one of):\n"
    "  --pty [LINK]          a pseudo-terminal (default); its path is printed, LINK also\n"
    "                        becomes a symbolic link to it\n"
    "  --serial PATH         a serial port (8N1 at --baud)\n"
    "  --tcp PORT            a TCP port on 127.0.0.1 (0: any free port), one master at a time\n"
    "  --bind ADDRESS        address for --tcp (default 127.0.0.1)\n"
    "\n"
    "The wire and the devices:\n"
    "  --baud N              modelled wire speed, 10 bits a byte (default 115200; 0: no wire time)\n"
    "  --turnaround MS       device turnaround before a reply (default 2)\n"
    "  --devices LIST        IDs to simulate, e.g. 1-4,17,200 (default 1-3)\n"
    "  --class HEX           device class of those devices (default 1010)\n"
    "  --firmware VERSION    their firmware, 2.5 or 2.5.0 (default 2.5.0; two parts give the\n"
    "                        8-digit scan reply)\n"
    "  --device ID:CLASS[:VERSION]  one more device of its own class (repeatable)\n"
    "  --seed N              seed of the random faults\n"
    "  --latency MS          the adapter's latency timer: replies reach the master in bursts\n"
    "                        (1 and 16 are usual; default 0: every reply whole)\n"
    "  --echo                the adapter echoes the master's bytes back\n"
    "  --fault 'ID KIND ARG' a fault from the start, as the fault command takes it, e.g.\n"
    "                        --fault 'all lose 10%' (repeatable)\n"
    "  --firmware-loader [ID]  be one device's firmware loader instead (binary protocol)\n"
    "\n"
    "Control:\n"
    "  --control PATH        also take control commands on this Unix socket\n"
    "  --no-stdin            do not read control commands from standard input\n"
    "  --log                 print the traffic on standard error\n"
    "  --help                this text\n"
    "\n"
    "Standard output: first one line \"pty PATH\", \"serial PATH\" or \"tcp ADDRESS:PORT\", then\n"
    "one answer line per command read from standard input.\n"
    "\n";

struct Options {
    SimPort::Place place;      // where the bus is, and the wire's speed
    double turnaroundMs = 2.0;
    std::string devices = "1-3";
    int classCode = 0x1010;
    std::array<int, 3> firmware{2, 5, 0};
    bool firmwareHasBuild = true;
    std::vector<std::string> extraDevices;
    unsigned seed = 1;
    int latencyMs = 0;
    bool echo = false;
    std::vector<std::string> faults;
    std::optional<int> loaderId;
    std::string controlPath;
    bool readStdin = true;
    bool log = false;
};

int toInt(const std::string &text, const char *what, int base = 10)
{
    char *end = nullptr;
    const long v = std::strtol(text.c_str(), &end, base);
    if (text.empty() || *end != '\0' || v < 0 || v > 10000000)
        fail(std::string("bad ") + what + ": " + text);
    return int(v);
}

std::vector<int> parseIdList(const std::string &list)
{
    std::vector<int> ids;
    size_t pos = 0;
    while (pos <= list.size()) {
        size_t comma = list.find(',', pos);
        std::string item = list.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        pos = comma == std::string::npos ? list.size() + 1 : comma + 1;
        if (item.empty())
            continue;
        size_t dash = item.find('-');
        int a = toInt(item.substr(0, dash), "device ID");
        int b = dash == std::string::npos ? a : toInt(item.substr(dash + 1), "device ID");
        if (a < 1 || b > 254 || a > b)
            fail("device IDs are 1 to 254: " + item);
        for (int id = a; id <= b; ++id)
            ids.push_back(id);
    }
    return ids;
}

Options parse(int argc, char **argv)
{
    Options o;
    auto value = [&](int &i) -> std::string {
        if (i + 1 >= argc)
            fail(std::string(argv[i]) + " needs a value");
        return argv[++i];
    };
    auto optionalValue = [&](int &i) -> std::string {
        if (i + 1 < argc && argv[i + 1][0] != '-')
            return argv[++i];
        return {};
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::fputs(controlHelp(), stdout);
            std::exit(0);
        } else if (a == "--version") {
            std::puts(vexa::platform::versionLine("znsim").c_str());
            std::exit(0);
        } else if (a == "--pty") {
            o.place.kind = SimPort::Kind::Pty;
            o.place.path = optionalValue(i);
        } else if (a == "--serial") {
            o.place.kind = SimPort::Kind::Serial;
            o.place.path = value(i);
        } else if (a == "--tcp") {
            o.place.kind = SimPort::Kind::Tcp;
            o.place.tcpPort = toInt(value(i), "TCP port");
            if (o.place.tcpPort > 65535)
                fail("bad TCP port");
        } else if (a == "--bind") {
            o.place.bind = value(i);
        } else if (a == "--baud") {
            o.place.baud = toInt(value(i), "baud rate");
        } else if (a == "--turnaround") {
            o.turnaroundMs = std::atof(value(i).c_str());
            if (o.turnaroundMs < 0 || o.turnaroundMs > 10000)
                fail("bad turnaround");
        } else if (a == "--devices") {
            o.devices = value(i);
        } else if (a == "--class") {
            o.classCode = toInt(value(i), "class code", 16);
        } else if (a == "--firmware") {
            if (!parseFirmware(value(i), o.firmware, o.firmwareHasBuild))
                fail("bad firmware version");
        } else if (a == "--device") {
            o.extraDevices.push_back(value(i));
        } else if (a == "--seed") {
            o.seed = unsigned(toInt(value(i), "seed"));
        } else if (a == "--latency") {
            o.latencyMs = toInt(value(i), "latency");
            if (o.latencyMs > 255)
                fail("bad latency");
        } else if (a == "--echo") {
            o.echo = true;
        } else if (a == "--fault") {
            o.faults.push_back(value(i));
        } else if (a == "--firmware-loader") {
            const std::string id = optionalValue(i);
            o.loaderId = id.empty() ? 1 : toInt(id, "device ID");
        } else if (a == "--control") {
            o.controlPath = value(i);
        } else if (a == "--no-stdin") {
            o.readStdin = false;
        } else if (a == "--log") {
            o.log = true;
        } else {
            fail("unknown option " + a + " (see --help)");
        }
    }
    return o;
}

// The devices of --devices and --device on the bus.
void addDevices(SimBus &bus, const Options &o)
{
    for (int id : parseIdList(o.devices))
        bus.addDevice(id, o.classCode, o.firmware, o.firmwareHasBuild);
    for (const std::string &deviceText : o.extraDevices) {
        const size_t a = deviceText.find(':');
        if (a == std::string::npos)
            fail("--device needs ID:CLASS[:VERSION]");
        const size_t b = deviceText.find(':', a + 1);
        std::array<int, 3> fw = o.firmware;
        bool hasBuild = o.firmwareHasBuild;
        if (b != std::string::npos && !parseFirmware(deviceText.substr(b + 1), fw, hasBuild))
            fail("bad firmware version in " + deviceText);
        const int id = toInt(deviceText.substr(0, a), "device ID");
        bus.removeDevice(id);
        if (!bus.addDevice(id, toInt(deviceText.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1), "class code", 16), fw, hasBuild))
            fail("bad device " + deviceText);
    }
}

timespec timeUntil(std::optional<double> at)
{
    timespec timeout{1, 0};
    if (at) {
        const double wait = std::max(0.0, *at - now());
        timeout.tv_sec = time_t(wait);
        timeout.tv_nsec = long((wait - double(timeout.tv_sec)) * 1e9);
    }
    return timeout;
}

} // namespace

int main(int argc, char **argv)
{
    const Options o = parse(argc, argv);
    // Wake-ups at the wire's times, not up to 50 µs later: the paced adapter ticks every
    // millisecond.
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    signal(SIGPIPE, SIG_IGN);
    signal(SIGINT, [](int) { g_stop = 1; });
    signal(SIGTERM, [](int) { g_stop = 1; });

    SimBus bus(o.place.baud, o.turnaroundMs, o.seed);
    std::unique_ptr<vexa::sim::FirmwareLoader> loader;
    if (o.loaderId)
        loader = std::make_unique<vexa::sim::FirmwareLoader>(*o.loaderId);
    else
        addDevices(bus, o);
    bus.setLatency(o.latencyMs);
    bus.setEcho(o.echo);
    SimControl control(bus, loader.get());
    for (const std::string &spec : o.faults) {
        bool ignored = false;
        const std::string answer = control.execute("fault " + spec, now(), ignored);
        if (answer != "ok")
            fail("--fault " + spec + ": " + answer);
    }

    SimPort port(bus, o.place, loader.get(), o.log);
    control.onHangup = [&port](int ms, double at) { return port.hangup(ms, at); };
    ControlClients clients(control, o.readStdin, o.controlPath);
    std::printf("%s\n", port.where().c_str());
    std::fflush(stdout);

    std::vector<pollfd> fds;
    while (!clients.quitAsked() && !g_stop) {
        port.pump(now());
        fds.clear();
        port.watch(fds);
        const size_t portFds = fds.size();
        clients.watch(fds);
        const timespec timeout = timeUntil(port.nextWake());
        if (ppoll(fds.data(), fds.size(), &timeout, nullptr) < 0) {
            if (errno == EINTR)
                continue;
            fail(std::string("poll: ") + std::strerror(errno));
        }
        const std::span<const pollfd> ready(fds);
        port.serve(ready.first(portFds), now());
        clients.serve(ready.subspan(portFds));
    }
    port.close();
    clients.close();
    return 0;
}
