// SPDX-License-Identifier: Apache-2.0
#include "simPort.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <arpa/inet.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "firmwareLoader.h"
#include "simProgram.h"

namespace znsim {
namespace {

// What the wire may hold back while the master does not read, before replies are dropped.
constexpr size_t kMaxPendingOut = 1 << 20;

// Puts a terminal descriptor into raw 8-bit mode at the given speed. Any rate not in the switch,
// 115200 included, becomes B115200. A descriptor that is not a terminal fails tcgetattr and is
// left as it was.
void makeRaw(int fd, int baud)
{
    termios t{};
    if (tcgetattr(fd, &t) != 0)
        return;
    cfmakeraw(&t);
    // CLOCAL makes the port ignore the modem control lines, and CREAD turns the receiver on;
    // cfmakeraw sets neither.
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

// Once this is set, read and write return at once instead of waiting, so one slow side cannot
// stall the single poll loop in main.
void setNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

void linkTo(const std::string &link, const std::string &target)
{
    if (link.empty())
        return;
    // symlink() fails when the name already exists, so a link from an earlier run is removed
    // first.
    unlink(link.c_str());
    if (symlink(target.c_str(), link.c_str()) != 0)
        fail("cannot link " + link + ": " + std::strerror(errno));
}

// The traffic as --log prints it: line ends left out, other control bytes as \xNN.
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

} // namespace

// Only the TCP kind leaves wire_ at -1 here. serve() sets it when a master connects.
SimPort::SimPort(SimBus &bus, const Place &place, vexa::sim::FirmwareLoader *loader, bool log)
    : bus_(bus), place_(place), loader_(loader), log_(log)
{
    if (place_.kind == Kind::Pty) {
        pty_ = openPty(place_.baud);
        wire_ = pty_.wire;
        linkTo(place_.path, pty_.slave);
        where_ = "pty " + pty_.slave;
    } else if (place_.kind == Kind::Serial) {
        wire_ = open(place_.path.c_str(), O_RDWR | O_NOCTTY);
        if (wire_ < 0)
            fail("cannot open " + place_.path + ": " + std::strerror(errno));
        makeRaw(wire_, place_.baud);
        where_ = "serial " + place_.path;
    } else {
        openTcp();
    }
    if (wire_ >= 0)
        setNonBlocking(wire_);
}

void SimPort::openTcp()
{
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    // SO_REUSEADDR lets a restarted simulator bind the same port while old connections are still
    // closing.
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(place_.tcpPort));
    if (inet_pton(AF_INET, place_.bind.c_str(), &addr.sin_addr) != 1)
        fail("bad bind address " + place_.bind);
    if (bind(listener_, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || listen(listener_, 4) != 0)
        fail(std::string("cannot listen: ") + std::strerror(errno));
    socklen_t len = sizeof addr;
    getsockname(listener_, reinterpret_cast<sockaddr *>(&addr), &len);
    where_ = "tcp " + place_.bind + ":" + std::to_string(ntohs(addr.sin_port));
}

SimPort::Pty SimPort::openPty(int baud)
{
    Pty p;
    p.wire = posix_openpt(O_RDWR | O_NOCTTY);
    if (p.wire < 0 || grantpt(p.wire) != 0 || unlockpt(p.wire) != 0)
        fail(std::string("no pseudo-terminal: ") + std::strerror(errno));
    // ptsname() returns a buffer the C library may reuse, so the path is copied into the string at
    // once.
    p.slave = ptsname(p.wire);
    p.keepSlave = open(p.slave.c_str(), O_RDWR | O_NOCTTY);
    // If the slave cannot be opened, keepSlave stays -1 and the terminal keeps its default mode.
    if (p.keepSlave >= 0)
        makeRaw(p.keepSlave, baud);
    return p;
}

void SimPort::closePty(Pty &p)
{
    if (p.keepSlave >= 0)
        ::close(p.keepSlave);
    if (p.wire >= 0)
        ::close(p.wire);
    // Resetting to -1 and an empty path means a second closePty on the same Pty closes nothing.
    p = {};
}

std::string SimPort::hangup(int ms, double now)
{
    if (loader_ || place_.kind == Kind::Serial)
        return "error hangup needs --pty or --tcp";
    if (comebackAt_)
        return "error the cable is already pulled";
    // Bytes still in flight on the bus and bytes not yet written are dropped. Nothing sent before
    // the pull reaches the master that connects afterwards.
    bus_.clearWire();
    pendingOut_.clear();
    std::string answer = "ok";
    if (place_.kind == Kind::Pty) {
        // The new one is taken before the old one goes, so it gets another number, as an
        // adapter plugged in again does.
        comingBack_ = openPty(place_.baud);
        closePty(pty_);
        if (!place_.path.empty())
            unlink(place_.path.c_str());
        answer += " " + comingBack_.slave;
    } else if (wire_ >= 0) {
        ::close(wire_);
    }
    wire_ = -1;
    // For example, ms 1500 at now 100.0 sets the comeback to 101.5 s on the monotonic clock.
    comebackAt_ = now + ms / 1000.0;
    return answer;
}

void SimPort::comeBack()
{
    comebackAt_.reset();
    // For TCP, clearing comebackAt_ is all it takes: watch() offers the listener again.
    if (place_.kind != Kind::Pty)
        return;
    pty_ = comingBack_;
    comingBack_ = {};
    wire_ = pty_.wire;
    setNonBlocking(wire_);
    linkTo(place_.path, pty_.slave);
}

void SimPort::pump(double now)
{
    // The wire comes back first, so bytes that fall due in this same call can already go to the
    // new wire.
    if (comebackAt_ && now >= *comebackAt_)
        comeBack();
    const std::string due = bus_.takeDue(now);
    if (!due.empty()) {
        if (log_)
            std::fprintf(stderr, "%.6f < %s\n", now, printable(due).c_str());
        // Due bytes are taken from the bus even with no wire, so they are logged and then lost. A
        // chunk that would push the backlog past 1 MiB is dropped whole.
        if (wire_ >= 0 && pendingOut_.size() + due.size() <= kMaxPendingOut)
            pendingOut_ += due;
    }
    if (wire_ >= 0 && !pendingOut_.empty()) {
        // A partial write erases only the part the wire took, and the rest waits for POLLOUT. A
        // failed write (e.g. EAGAIN) erases nothing.
        const ssize_t n = write(wire_, pendingOut_.data(), pendingOut_.size());
        if (n > 0)
            pendingOut_.erase(0, size_t(n));
    }
}

std::optional<double> SimPort::nextWake() const
{
    std::optional<double> next = bus_.nextDue();
    if (comebackAt_)
        next = next ? std::min(*next, *comebackAt_) : *comebackAt_;
    return next;
}

void SimPort::watch(std::vector<pollfd> &fds) const
{
    if (wire_ >= 0)
        fds.push_back({wire_, short(POLLIN | (pendingOut_.empty() ? 0 : POLLOUT)), 0});
    if (accepting())
        fds.push_back({listener_, POLLIN, 0});
}

void SimPort::serve(std::span<const pollfd> fds, double arrival)
{
    for (const pollfd &p : fds) {
        if (p.fd == wire_) {
            if (p.revents & POLLIN) {
                char buffer[4096];
                const ssize_t n = read(wire_, buffer, sizeof buffer);
                // Only in TCP mode does end-of-file or a real error drop the master. EAGAIN and
                // EINTR are passing conditions. A pty or serial wire is kept whatever read
                // reports.
                if (n > 0)
                    take(buffer, size_t(n), arrival);
                else if (listener_ >= 0 && (n == 0 || (errno != EAGAIN && errno != EINTR)))
                    dropMaster();   // the master went away; wait for the next one
            } else if ((p.revents & (POLLHUP | POLLERR)) && listener_ >= 0) {
                dropMaster();
            }
        } else if (p.fd == listener_ && (p.revents & POLLIN)) {
            const int s = accept(listener_, nullptr, nullptr);
            if (s >= 0) {
                // A second master replaces the first.
                if (wire_ >= 0)
                    ::close(wire_);   // one master at a time, like a gateway
                wire_ = s;
                int one = 1;
                setsockopt(wire_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                setNonBlocking(wire_);
                // The new master does not get replies that were queued for the previous one.
                pendingOut_.clear();
            }
        }
    }
}

void SimPort::take(const char *bytes, size_t size, double arrival)
{
    if (log_)
        std::fprintf(stderr, "%.6f > %s\n", arrival, printable(std::string(bytes, size)).c_str());
    if (!loader_) {
        bus_.receive(bytes, size, arrival);
        return;
    }
    // In loader mode the bus only models the time the bytes take on the wire. The loader's reply
    // goes out as from the end of that time.
    const double end = bus_.carry(size, arrival);
    const auto reply = loader_->consume(std::span<const uint8_t>(reinterpret_cast<const uint8_t *>(bytes), size));
    if (!reply.empty())
        bus_.answer(std::string(reply.begin(), reply.end()), end);
}

void SimPort::dropMaster()
{
    ::close(wire_);
    wire_ = -1;
    // The listener stays open, so the next master can connect.
    pendingOut_.clear();
}

void SimPort::close()
{
    if (place_.kind == Kind::Pty && !place_.path.empty())
        unlink(place_.path.c_str());
    closePty(pty_);
    closePty(comingBack_);
}

} // namespace znsim
