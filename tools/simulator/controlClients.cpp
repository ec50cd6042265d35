// SPDX-License-Identifier: Apache-2.0
#include "controlClients.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "simProgram.h"

namespace znsim {
namespace {

// A line longer than this is nonsense; it is dropped rather than kept growing.
constexpr size_t kMaxPartialLine = 65536;

} // namespace

// When a socket path is given, binds a Unix stream socket there and listens with a backlog of 4.
// Standard input, when asked for, becomes a client whose answers go to standard output.
ControlClients::ControlClients(SimControl &control, bool readStdin, const std::string &socketPath)
    : control_(control), socketPath_(socketPath)
{
    if (!socketPath_.empty()) {
        listener_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // sun_path also needs room for the terminating null, so a path exactly as long as the
        // array is refused too.
        if (socketPath_.size() >= sizeof addr.sun_path)
            fail("control socket path too long");
        std::strcpy(addr.sun_path, socketPath_.c_str());
        // A file left at the path from an earlier run would make bind fail, so it is removed
        // first.
        unlink(socketPath_.c_str());
        if (bind(listener_, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || listen(listener_, 4) != 0)
            fail("cannot listen on " + socketPath_ + ": " + std::strerror(errno));
    }
    if (readStdin)
        clients_.push_back({STDIN_FILENO, STDOUT_FILENO, {}, false});
}

// The listener comes first, then one entry per client in clients_ order; serve matches revents
// back to clients by exactly this layout.
void ControlClients::watch(std::vector<pollfd> &fds) const
{
    if (listener_ >= 0)
        fds.push_back({listener_, POLLIN, 0});
    for (const Client &c : clients_)
        fds.push_back({c.in, POLLIN, 0});
}

void ControlClients::serve(std::span<const pollfd> fds)
{
    // k walks fds as watch laid them out: entry 0 belongs to the listener when there is one.
    size_t k = 0;
    if (listener_ >= 0 && k < fds.size()) {
        if (fds[k++].revents & POLLIN) {
            const int s = accept(listener_, nullptr, nullptr);
            if (s >= 0)
                clients_.push_back({s, s, {}, false});
        }
    }
    // Connections accepted just now were not watched; their turn comes next time.
    for (size_t i = 0; i < clients_.size() && k + i < fds.size(); ++i) {
        // A hangup or error also goes to read, where the 0 or -1 from the read call marks the
        // client closed.
        if (fds[k + i].revents & (POLLIN | POLLHUP | POLLERR))
            read(clients_[i]);
    }
    // Closed clients are erased only after every read, so the positions in fds still matched
    // clients_ in the loop above; standard input is never closed, and a socket's single descriptor
    // serves as both in and out.
    for (auto it = clients_.begin(); it != clients_.end();) {
        if (it->closed) {
            if (it->in != STDIN_FILENO)
                ::close(it->in);
            it = clients_.erase(it);
        } else {
            ++it;
        }
    }
}

// Reads once per ready descriptor, answers every complete line, and keeps the rest in partial for
// the next read; for example "a\r\nb" answers "a" and keeps "b".
void ControlClients::read(Client &c)
{
    char buffer[4096];
    const ssize_t n = ::read(c.in, buffer, sizeof buffer);
    if (n <= 0) {
        c.closed = true;
        return;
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
    // A line that has grown past kMaxPartialLine without a line end is thrown away; its later
    // bytes start a new line.
    if (c.partial.size() > kMaxPartialLine)
        c.partial.clear();
}

// Once any command asks to quit, quit_ stays set. A failed write marks the client closed, so the
// next serve removes it.
void ControlClients::answer(Client &c, const std::string &line)
{
    bool quit = false;
    std::string reply = control_.execute(line, now(), quit);
    quit_ = quit_ || quit;
    reply += '\n';
    if (write(c.out, reply.data(), reply.size()) < 0)
        c.closed = true;
}

void ControlClients::close()
{
    if (!socketPath_.empty())
        unlink(socketPath_.c_str());
}

} // namespace znsim
