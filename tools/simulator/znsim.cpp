// SPDX-License-Identifier: Apache-2.0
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

#include <QCommandLineParser>

#include "controlClients.h"
#include "firmwareLoader.h"
#include "programInfo.h"
#include "simBus.h"
#include "simControl.h"
#include "simPort.h"
#include "simProgram.h"

using namespace znsim;

namespace {

// Set only by the SIGINT and SIGTERM handlers. volatile sig_atomic_t keeps the main loop reading
// the flag the handler wrote.
volatile sig_atomic_t g_stop = 0;

const char *kDescription =
    "A bus of simulated loudspeaker processors. Every device answers scan requests, device\n"
    "information, read-back and parameter commands, one message per line (CR LF).\n"
    "The bus is on one of --pty (default), --serial or --tcp.";

const char *kEpilogue =
    "Standard output: first one line \"pty PATH\", \"serial PATH\" or \"tcp ADDRESS:PORT\", then\n"
    "one answer line per command read from standard input.\n"
    "\n";

// The settings as given on the command line. The initialisers are what an option left out means.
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

// Reads the whole text in the given base and accepts 0 to 10,000,000 only. "", "12x" and "-1" end
// the program. With base 16, "1010" gives 4112.
int toInt(const std::string &text, const char *what, int base = 10)
{
    char *end = nullptr;
    const long v = std::strtol(text.c_str(), &end, base);
    if (text.empty() || *end != '\0' || v < 0 || v > 10000000)
        fail(std::string("bad ") + what + ": " + text);
    return int(v);
}

// Expands a list of IDs and ranges: "1-4,17" gives 1, 2, 3, 4, 17. Empty items, as in "1,,3", are
// skipped. Repeats are kept, so "1,1" lists 1 twice.
std::vector<int> parseIdList(const std::string &list)
{
    std::vector<int> ids;
    size_t pos = 0;
    // The loop runs while pos <= size so that the item after the last comma is read. Setting pos
    // to size + 1 then ends the loop.
    while (pos <= list.size()) {
        size_t comma = list.find(',', pos);
        std::string item = list.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        pos = comma == std::string::npos ? list.size() + 1 : comma + 1;
        if (item.empty())
            continue;
        size_t dash = item.find('-');
        int a = toInt(item.substr(0, dash), "device ID");
        int b = dash == std::string::npos ? a : toInt(item.substr(dash + 1), "device ID");
        // Since a <= b, checking a against 1 and b against 254 keeps the whole range inside 1 to
        // 254.
        if (a < 1 || b > 254 || a > b)
            fail("device IDs are 1 to 254: " + item);
        for (int id = a; id <= b; ++id)
            ids.push_back(id);
    }
    return ids;
}

// --pty and --firmware-loader take a value that may be left out: the word after them is theirs
// when it is not an option. The parser knows only options with or without a value, so the word
// is joined to its option here ("--pty=LINK", or "--pty=" without one).
QStringList joinOptionalValues(QStringList arguments)
{
    // Index 0 is the program name, so the search starts at 1.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] != QLatin1String("--pty") && arguments[i] != QLatin1String("--firmware-loader"))
            continue;
        // "--pty /tmp/zn" becomes "--pty=/tmp/zn", and the next word is taken out of the list.
        // "--pty --devices 2" becomes "--pty=" because the next word starts with '-'.
        const bool hasValue = i + 1 < arguments.size() && !arguments[i + 1].startsWith(QLatin1Char('-'));
        arguments[i] += QLatin1Char('=') + (hasValue ? arguments.takeAt(i + 1) : QString());
    }
    return arguments;
}

Options parse(int argc, char **argv)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(kDescription));
    // Returns the option it registered so that its values can be read after parsing.
    auto option = [&parser](const char *name, const char *valueName, const char *description) {
        const QCommandLineOption added(QString::fromLatin1(name), QString::fromUtf8(description),
                                       QString::fromLatin1(valueName));
        parser.addOption(added);
        return added;
    };
    auto flag = [&parser](const char *name, const char *description) {
        const QCommandLineOption added(QString::fromLatin1(name), QString::fromUtf8(description));
        parser.addOption(added);
        return added;
    };
    const auto pty = option("pty", "[LINK]",
                            "a pseudo-terminal (default); its path is printed, LINK (may be left out) also "
                            "becomes a symbolic link to it");
    const auto serial = option("serial", "PATH", "a serial port (8N1 at --baud)");
    const auto tcp = option("tcp", "PORT", "a TCP port on 127.0.0.1 (0: any free port), one master at a time");
    const auto bind = option("bind", "ADDRESS", "address for --tcp (default 127.0.0.1)");
    const auto baud = option("baud", "N", "modelled wire speed, 10 bits a byte (default 115200; 0: no wire time)");
    const auto turnaround = option("turnaround", "MS", "device turnaround before a reply (default 2)");
    const auto devices = option("devices", "LIST", "IDs to simulate, e.g. 1-4,17,200 (default 1-3)");
    const auto classCode = option("class", "HEX", "device class of those devices (default 1010)");
    const auto firmware = option("firmware", "VERSION",
                                 "their firmware, 2.5 or 2.5.0 (default 2.5.0; two parts give the 8-digit scan "
                                 "reply)");
    const auto device = option("device", "ID:CLASS[:VERSION]", "one more device of its own class (repeatable)");
    const auto seed = option("seed", "N", "seed of the random faults");
    const auto latency = option("latency", "MS",
                                "the adapter's latency timer: replies reach the master in bursts (1 and 16 are "
                                "usual; default 0: every reply whole)");
    const auto echo = flag("echo", "the adapter echoes the master's bytes back");
    const auto fault = option("fault", "'ID KIND ARG'",
                              "a fault from the start, as the fault command takes it, e.g. --fault 'all lose "
                              "10%' (repeatable)");
    const auto firmwareLoader = option("firmware-loader", "[ID]",
                                       "be one device's firmware loader instead (binary protocol; ID may be left "
                                       "out: 1)");
    const auto control = option("control", "PATH", "also take control commands on this Unix socket");
    const auto noStdin = flag("no-stdin", "do not read control commands from standard input");
    const auto log = flag("log", "print the traffic on standard error");
    const vexa::platform::CommandLineRules rules{"znsim", 0, false, [] {
        return QString::fromUtf8(kEpilogue) + QString::fromUtf8(controlHelp());
    }};
    // When parsing yields an exit code (for help or a bad option), the program ends with it at
    // once.
    if (const auto exitCode = vexa::platform::parseCommandLine(
            parser, joinOptionalValues(vexa::platform::argumentList(argc, argv)), rules))
        std::exit(*exitCode);

    Options o;
    // The last of a repeated option counts, as it did when the line was read word by word.
    auto last = [&parser](const QCommandLineOption &option) { return parser.values(option).constLast().toStdString(); };
    // optionNames() lists the options in the order given. The last of --pty, --serial and --tcp
    // therefore wins, e.g. "--tcp 0 --pty" gives a pseudo-terminal.
    for (const QString &name : parser.optionNames()) {
        // Where the bus is: the last of --pty, --serial and --tcp.
        if (name == QLatin1String("pty")) {
            o.place.kind = SimPort::Kind::Pty;
            o.place.path = last(pty);
        } else if (name == QLatin1String("serial")) {
            o.place.kind = SimPort::Kind::Serial;
            o.place.path = last(serial);
        } else if (name == QLatin1String("tcp")) {
            o.place.kind = SimPort::Kind::Tcp;
            // toInt already rejects negative ports; a TCP port also cannot exceed 65535.
            o.place.tcpPort = toInt(last(tcp), "TCP port");
            if (o.place.tcpPort > 65535)
                fail("bad TCP port");
        }
    }
    if (parser.isSet(bind))
        o.place.bind = last(bind);
    if (parser.isSet(baud))
        o.place.baud = toInt(last(baud), "baud rate");
    if (parser.isSet(turnaround)) {
        o.turnaroundMs = std::atof(last(turnaround).c_str());
        if (o.turnaroundMs < 0 || o.turnaroundMs > 10000)
            fail("bad turnaround");
    }
    if (parser.isSet(devices))
        o.devices = last(devices);
    // The class is hex, so "1010" becomes 0x1010.
    if (parser.isSet(classCode))
        o.classCode = toInt(last(classCode), "class code", 16);
    if (parser.isSet(firmware) && !parseFirmware(last(firmware), o.firmware, o.firmwareHasBuild))
        fail("bad firmware version");
    for (const QString &text : parser.values(device))
        o.extraDevices.push_back(text.toStdString());
    if (parser.isSet(seed))
        o.seed = unsigned(toInt(last(seed), "seed"));
    if (parser.isSet(latency)) {
        // The limit of 255 ms is checked on top of toInt's range.
        o.latencyMs = toInt(last(latency), "latency");
        if (o.latencyMs > 255)
            fail("bad latency");
    }
    o.echo = parser.isSet(echo);
    for (const QString &text : parser.values(fault))
        o.faults.push_back(text.toStdString());
    if (parser.isSet(firmwareLoader)) {
        const std::string id = last(firmwareLoader);
        // A bare --firmware-loader was joined as "--firmware-loader=", so its value is empty and
        // means device 1.
        o.loaderId = id.empty() ? 1 : toInt(id, "device ID");
    }
    if (parser.isSet(control))
        o.controlPath = last(control);
    o.readStdin = !parser.isSet(noStdin);
    o.log = parser.isSet(log);
    return o;
}

// The devices of --devices and --device on the bus.
void addDevices(SimBus &bus, const Options &o)
{
    // The --devices list comes first. Each --device then removes any device with its ID before
    // adding its own, so "--device 2:2020" changes device 2's class.
    for (int id : parseIdList(o.devices))
        bus.addDevice(id, o.classCode, o.firmware, o.firmwareHasBuild);
    for (const std::string &deviceText : o.extraDevices) {
        const size_t a = deviceText.find(':');
        if (a == std::string::npos)
            fail("--device needs ID:CLASS[:VERSION]");
        // b splits the class from the optional version. "17:1020:2.4" gives ID 17, class 0x1020
        // and firmware "2.4". Without a version the device keeps --firmware.
        const size_t b = deviceText.find(':', a + 1);
        std::array<int, 3> fw = o.firmware;
        bool hasBuild = o.firmwareHasBuild;
        if (b != std::string::npos && !parseFirmware(deviceText.substr(b + 1), fw, hasBuild))
            fail("bad firmware version in " + deviceText);
        const int id = toInt(deviceText.substr(0, a), "device ID");
        bus.removeDevice(id);
        // When there is a version, the class is the b - a - 1 characters between the two colons.
        if (!bus.addDevice(id, toInt(deviceText.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1), "class code", 16), fw, hasBuild))
            fail("bad device " + deviceText);
    }
}

// With nothing due it waits one second, and a time already past gives zero. For a wait of 0.0025 s
// the result is 0 s and 2,500,000 ns.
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
    // Writing to a master or client that has gone then returns an error instead of ending the
    // program.
    signal(SIGPIPE, SIG_IGN);
    // Lambdas without captures convert to the plain function pointers signal() takes.
    signal(SIGINT, [](int) { g_stop = 1; });
    signal(SIGTERM, [](int) { g_stop = 1; });

    SimBus bus(o.place.baud, o.turnaroundMs, o.seed);
    std::unique_ptr<vexa::sim::FirmwareLoader> loader;
    // In loader mode no simulated devices are added; the loader answers in their place.
    if (o.loaderId)
        loader = std::make_unique<vexa::sim::FirmwareLoader>(*o.loaderId);
    else
        addDevices(bus, o);
    bus.setLatency(o.latencyMs);
    bus.setEcho(o.echo);
    SimControl control(bus, loader.get());
    // Startup faults go through the same command path as faults given while running. Any answer
    // other than "ok" ends the program before the port opens.
    for (const std::string &spec : o.faults) {
        bool ignored = false;
        const std::string answer = control.execute("fault " + spec, now(), ignored);
        if (answer != "ok")
            fail("--fault " + spec + ": " + answer);
    }

    SimPort port(bus, o.place, loader.get(), o.log);
    // The hangup control command is passed on to the port, which pulls and restores the wire.
    control.onHangup = [&port](int ms, double at) { return port.hangup(ms, at); };
    ControlClients clients(control, o.readStdin, o.controlPath);
    // The port's location is the first line of output. It is flushed at once so a program reading
    // the pipe gets it without waiting for more output.
    std::printf("%s\n", port.where().c_str());
    std::fflush(stdout);

    std::vector<pollfd> fds;
    while (!clients.quitAsked() && !g_stop) {
        // pump runs before watch, so POLLOUT reflects whatever pump could not write.
        port.pump(now());
        fds.clear();
        port.watch(fds);
        // The index where the port's descriptors end splits the array, so each side is served only
        // its own descriptors.
        const size_t portFds = fds.size();
        clients.watch(fds);
        const timespec timeout = timeUntil(port.nextWake());
        if (ppoll(fds.data(), fds.size(), &timeout, nullptr) < 0) {
            // A signal interrupts ppoll with EINTR. The loop then checks g_stop again.
            if (errno == EINTR)
                continue;
            fail(std::string("poll: ") + std::strerror(errno));
        }
        const std::span<const pollfd> ready(fds);
        // The time read after ppoll returns is the arrival time of the bytes that were read.
        port.serve(ready.first(portFds), now());
        clients.serve(ready.subspan(portFds));
    }
    port.close();
    clients.close();
    return 0;
}
