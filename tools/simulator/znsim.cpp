// znsim: a bus of simulated processors on a pseudo-terminal, a serial port or a TCP port.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <arpa/inet.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "firmwareLoader.h"
#include "programInfo.h"
#include "simBus.h"
#include "simControl.h"

using namespace znsim;

namespace {

volatile sig_atomic_t g_stop = 0;

double now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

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
    enum class Where { Pty, Serial, Tcp } where = Where::Pty;
    std::string path;          // pty link or serial path
    int tcpPort = 0;
    std::string bind = "127.0.0.1";
    int baud = 115200;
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

[[noreturn]] void fail(const std::string &text)
{
    std::fprintf(stderr, "znsim: %s\n", text.c_str());
    std::exit(2);
}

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
            o.where = Options::Where::Pty;
            o.path = optionalValue(i);
        } else if (a == "--serial") {
            o.where = Options::Where::Serial;
            o.path = value(i);
        } else if (a == "--tcp") {
            o.where = Options::Where::Tcp;
            o.tcpPort = toInt(value(i), "TCP port");
            if (o.tcpPort > 65535)
                fail("bad TCP port");
        } else if (a == "--bind") {
            o.bind = value(i);
        } else if (a == "--baud") {
            o.baud = toInt(value(i), "baud rate");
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

void makeRaw(int fd, int baud)
{
    termios t{};
    if (tcgetattr(fd, &t) != 0)
        return;
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    speed_t speed = B115200;
    switch (baud) {
    case 9600: speed = B9600; break;
    case 19200: speed = B19200; break;
    case 38400: speed = B38400; break;
    case 57600: speed = B57600; break;
    case 230400: speed = B230400; break;
    default: break;
    }
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    tcsetattr(fd, TCSANOW, &t);
}

void setNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

std::string printable(const std::string &bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        if (c == '\r' || c == '\n')
            continue;
        if (c >= 0x20 && c < 0x7F)
            out += char(c);
        else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

// A line-based control client (standard input or a socket connection).
struct Client {
    int in = -1;
    int out = -1;
    std::string partial;
    bool closed = false;
};

// A pseudo-terminal: the master side is the wire, the slave side is the port the master
// program opens. Holding the slave open too keeps the wire from seeing a hang-up between
// master programs.
struct Pty {
    int wire = -1;
    int keepSlave = -1;
    std::string slave;
};

Pty openPty(int baud)
{
    Pty p;
    p.wire = posix_openpt(O_RDWR | O_NOCTTY);
    if (p.wire < 0 || grantpt(p.wire) != 0 || unlockpt(p.wire) != 0)
        fail(std::string("no pseudo-terminal: ") + std::strerror(errno));
    p.slave = ptsname(p.wire);
    p.keepSlave = open(p.slave.c_str(), O_RDWR | O_NOCTTY);
    if (p.keepSlave >= 0)
        makeRaw(p.keepSlave, baud);
    return p;
}

void closePty(Pty &p)
{
    if (p.keepSlave >= 0)
        close(p.keepSlave);
    if (p.wire >= 0)
        close(p.wire);
    p = {};
}

void linkTo(const std::string &link, const std::string &target)
{
    if (link.empty())
        return;
    unlink(link.c_str());
    if (symlink(target.c_str(), link.c_str()) != 0)
        fail("cannot link " + link + ": " + std::strerror(errno));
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

    SimBus bus(o.baud, o.turnaroundMs, o.seed);
    std::unique_ptr<vexa::sim::FirmwareLoader> loader;
    if (o.loaderId) {
        loader = std::make_unique<vexa::sim::FirmwareLoader>(*o.loaderId);
    } else {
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
    bus.setLatency(o.latencyMs);
    bus.setEcho(o.echo);
    SimControl control(bus);
    for (const std::string &spec : o.faults) {
        bool ignored = false;
        const std::string answer = control.execute("fault " + spec, now(), ignored);
        if (answer != "ok")
            fail("--fault " + spec + ": " + answer);
    }

    // The wire.
    int wire = -1, listener = -1;
    Pty pty;
    std::string where;
    if (o.where == Options::Where::Pty) {
        pty = openPty(o.baud);
        wire = pty.wire;
        linkTo(o.path, pty.slave);
        where = "pty " + pty.slave;
    } else if (o.where == Options::Where::Serial) {
        wire = open(o.path.c_str(), O_RDWR | O_NOCTTY);
        if (wire < 0)
            fail("cannot open " + o.path + ": " + std::strerror(errno));
        makeRaw(wire, o.baud);
        where = "serial " + o.path;
    } else {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(uint16_t(o.tcpPort));
        if (inet_pton(AF_INET, o.bind.c_str(), &addr.sin_addr) != 1)
            fail("bad bind address " + o.bind);
        if (bind(listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || listen(listener, 4) != 0)
            fail(std::string("cannot listen: ") + std::strerror(errno));
        socklen_t len = sizeof addr;
        getsockname(listener, reinterpret_cast<sockaddr *>(&addr), &len);
        where = "tcp " + o.bind + ":" + std::to_string(ntohs(addr.sin_port));
    }
    if (wire >= 0)
        setNonBlocking(wire);

    int controlListener = -1;
    if (!o.controlPath.empty()) {
        controlListener = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        if (o.controlPath.size() >= sizeof addr.sun_path)
            fail("control socket path too long");
        std::strcpy(addr.sun_path, o.controlPath.c_str());
        unlink(o.controlPath.c_str());
        if (bind(controlListener, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || listen(controlListener, 4) != 0)
            fail("cannot listen on " + o.controlPath + ": " + std::strerror(errno));
    }

    std::printf("%s\n", where.c_str());
    std::fflush(stdout);

    std::vector<Client> clients;
    if (o.readStdin)
        clients.push_back({STDIN_FILENO, STDOUT_FILENO, {}, false});

    std::string pendingOut;     // reply bytes the wire has not taken yet
    constexpr size_t kMaxPendingOut = 1 << 20;
    bool quit = false;
    // A pulled cable: the wire comes back at this time (a new pseudo-terminal, or accepting a
    // TCP master again).
    std::optional<double> comebackAt;
    Pty comingBack;

    auto hangup = [&](const std::string &argument) -> std::string {
        int ms = 1000;
        if (!argument.empty()) {
            char *end = nullptr;
            const long v = std::strtol(argument.c_str(), &end, 10);
            if (*end != '\0' || v < 0 || v > 600000)
                return "error hangup needs milliseconds";
            ms = int(v);
        }
        if (loader || o.where == Options::Where::Serial)
            return "error hangup needs --pty or --tcp";
        if (comebackAt)
            return "error the cable is already pulled";
        bus.clearWire();
        pendingOut.clear();
        std::string answer = "ok";
        if (o.where == Options::Where::Pty) {
            // The new one is taken before the old one goes, so it gets another number, as an
            // adapter plugged in again does.
            comingBack = openPty(o.baud);
            closePty(pty);
            if (!o.path.empty())
                unlink(o.path.c_str());
            answer += " " + comingBack.slave;
        } else if (wire >= 0) {
            close(wire);
        }
        wire = -1;
        comebackAt = now() + ms / 1000.0;
        return answer;
    };
    auto comeBack = [&] {
        comebackAt.reset();
        if (o.where != Options::Where::Pty)
            return;
        pty = comingBack;
        comingBack = {};
        wire = pty.wire;
        setNonBlocking(wire);
        linkTo(o.path, pty.slave);
    };

    auto answer = [&](Client &c, const std::string &line) {
        bool q = false;
        std::string reply;
        if (loader && line.rfind("loader-", 0) == 0) {
            if (line == "loader-stats")
                reply = "ok requests=" + std::to_string(loader->requestsSeen()) + " writes=" + std::to_string(loader->writes().size());
            else if (line.rfind("loader-fault ", 0) == 0) {
                const std::string kind = line.substr(13);
                using F = vexa::sim::FirmwareLoader::Fault;
                if (kind == "noreply") loader->injectFault(F::NoReply);
                else if (kind == "wrongaddress") loader->injectFault(F::WrongAddress);
                else if (kind == "readback") loader->injectFault(F::ReadBackDiffers);
                else if (kind == "none") loader->clearFaults();
                reply = "ok";
            } else
                reply = "error unknown loader command";
        } else if (line == "hangup" || line.rfind("hangup ", 0) == 0) {
            reply = hangup(line.size() > 7 ? line.substr(7) : std::string());
        } else {
            reply = control.execute(line, now(), q);
        }
        quit = quit || q;
        reply += '\n';
        if (write(c.out, reply.data(), reply.size()) < 0)
            c.closed = true;
    };

    while (!quit && !g_stop) {
        if (comebackAt && now() >= *comebackAt)
            comeBack();
        const double t = now();
        std::string due = bus.takeDue(t);
        if (!due.empty()) {
            if (o.log)
                std::fprintf(stderr, "%.6f < %s\n", t, printable(due).c_str());
            if (wire >= 0) {
                if (pendingOut.size() + due.size() <= kMaxPendingOut)
                    pendingOut += due;
            }
        }
        if (wire >= 0 && !pendingOut.empty()) {
            const ssize_t n = write(wire, pendingOut.data(), pendingOut.size());
            if (n > 0)
                pendingOut.erase(0, size_t(n));
        }

        std::vector<pollfd> fds;
        if (wire >= 0)
            fds.push_back({wire, short(POLLIN | (pendingOut.empty() ? 0 : POLLOUT)), 0});
        const bool accepting = listener >= 0 && !comebackAt;
        if (accepting)
            fds.push_back({listener, POLLIN, 0});
        if (controlListener >= 0)
            fds.push_back({controlListener, POLLIN, 0});
        const size_t firstClient = fds.size();
        for (const Client &c : clients)
            fds.push_back({c.in, POLLIN, 0});

        timespec timeout{1, 0};
        std::optional<double> next = bus.nextDue();
        if (comebackAt)
            next = next ? std::min(*next, *comebackAt) : *comebackAt;
        if (next) {
            const double wait = std::max(0.0, *next - now());
            timeout.tv_sec = time_t(wait);
            timeout.tv_nsec = long((wait - double(timeout.tv_sec)) * 1e9);
        }
        if (ppoll(fds.data(), fds.size(), &timeout, nullptr) < 0) {
            if (errno == EINTR)
                continue;
            fail(std::string("poll: ") + std::strerror(errno));
        }
        const double arrival = now();
        size_t k = 0;
        if (wire >= 0) {
            const pollfd &p = fds[k++];
            if (p.revents & POLLIN) {
                char buffer[4096];
                const ssize_t n = read(wire, buffer, sizeof buffer);
                if (n > 0) {
                    if (o.log)
                        std::fprintf(stderr, "%.6f > %s\n", arrival, printable(std::string(buffer, size_t(n))).c_str());
                    if (loader) {
                        const double end = bus.carry(size_t(n), arrival);
                        auto reply = loader->consume(std::span<const uint8_t>(reinterpret_cast<uint8_t *>(buffer), size_t(n)));
                        if (!reply.empty())
                            bus.answer(std::string(reply.begin(), reply.end()), end);
                    } else {
                        bus.receive(buffer, size_t(n), arrival);
                    }
                } else if (listener >= 0 && (n == 0 || (errno != EAGAIN && errno != EINTR))) {
                    close(wire);   // the master went away; wait for the next one
                    wire = -1;
                    pendingOut.clear();
                }
            } else if ((p.revents & (POLLHUP | POLLERR)) && listener >= 0) {
                close(wire);
                wire = -1;
                pendingOut.clear();
            }
        }
        if (accepting) {
            const pollfd &p = fds[k++];
            if (p.revents & POLLIN) {
                const int s = accept(listener, nullptr, nullptr);
                if (s >= 0) {
                    if (wire >= 0)
                        close(wire);   // one master at a time, like a gateway
                    wire = s;
                    int one = 1;
                    setsockopt(wire, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                    setNonBlocking(wire);
                    pendingOut.clear();
                }
            }
        }
        if (controlListener >= 0) {
            const pollfd &p = fds[k++];
            if (p.revents & POLLIN) {
                const int s = accept(controlListener, nullptr, nullptr);
                if (s >= 0)
                    clients.push_back({s, s, {}, false});
            }
        }
        for (size_t i = 0; i < clients.size() && firstClient + i < fds.size(); ++i) {
            Client &c = clients[i];
            if (!(fds[firstClient + i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[4096];
            const ssize_t n = read(c.in, buffer, sizeof buffer);
            if (n <= 0) {
                c.closed = true;
                continue;
            }
            c.partial.append(buffer, size_t(n));
            size_t lf;
            while ((lf = c.partial.find('\n')) != std::string::npos) {
                std::string line = c.partial.substr(0, lf);
                c.partial.erase(0, lf + 1);
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                if (!line.empty())
                    answer(c, line);
            }
            if (c.partial.size() > 65536)
                c.partial.clear();
        }
        for (auto it = clients.begin(); it != clients.end();) {
            if (it->closed) {
                if (it->in != STDIN_FILENO)
                    close(it->in);
                it = clients.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (o.where == Options::Where::Pty && !o.path.empty())
        unlink(o.path.c_str());
    if (!o.controlPath.empty())
        unlink(o.controlPath.c_str());
    closePty(pty);
    closePty(comingBack);
    return 0;
}
