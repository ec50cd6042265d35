// SPDX-License-Identifier: Apache-2.0
// Who gives znsim control commands: standard input and the connections to the --control
// socket. Each sends lines and gets one answer line per command from SimControl.
#pragma once

#include <poll.h>

#include <span>
#include <string>
#include <vector>

#include "simControl.h"

namespace znsim {

class ControlClients {
public:
    // Listens on socketPath when it is not empty; a socket that cannot be made ends the program.
    ControlClients(SimControl &control, bool readStdin, const std::string &socketPath);
    ControlClients(const ControlClients &) = delete;
    ControlClients &operator=(const ControlClients &) = delete;

    // The descriptors to wait on, and what they brought: new connections and command lines.
    void watch(std::vector<pollfd> &fds) const;
    void serve(std::span<const pollfd> fds);

    // A client sent "quit".
    bool quitAsked() const { return quit_; }

    // Removes the control socket.
    void close();

private:
    // A line-based client (standard input or a socket connection).
    struct Client {
        int in = -1;
        int out = -1;
        std::string partial;
        bool closed = false;
    };

    void read(Client &client);
    void answer(Client &client, const std::string &line);

    SimControl &control_;
    const std::string socketPath_;
    int listener_ = -1;
    std::vector<Client> clients_;
    bool quit_ = false;
};

} // namespace znsim
