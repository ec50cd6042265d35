// The simulated bus: devices by ID, the wire (a request and its reply take the time of their
// bytes at the chosen baud rate, plus the device's turnaround) and the faults switched on.
// It does no input or output itself: it takes the master's bytes with their arrival time and
// hands back the reply bytes when the wire would have delivered them.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "simDevice.h"

namespace znsim {

struct Faults {
    bool silent = false;     // answers nothing and takes nothing in
    int lose = 0;            // replies still to lose
    int lossPercent = 0;     // chance of losing each reply
    int garble = 0;          // replies still to garble
    int lateMs = 0;          // extra delay of every reply
};

struct BusStats {
    long requests = 0;       // complete lines from the master
    long replies = 0;        // reply lines put on the wire
    long ignored = 0;        // lines not understood or not addressed to a device here
    long lost = 0;
    long garbled = 0;
    double wireSeconds = 0;  // time the wire was busy with requests and replies
};

class SimBus {
public:
    static constexpr size_t kMaxRequestLine = 4096;

    SimBus(int baud, double turnaroundMs, unsigned seed);

    bool addDevice(int id, int classCode, std::array<int, 3> firmware, bool hasBuild);
    bool removeDevice(int id);
    SimDevice *device(int id);
    Faults *faults(int id);
    // A second device on the same ID: it takes every request too, and both answer at once.
    bool setTwin(int id, std::optional<int> classCode);
    std::vector<int> ids() const;

    // Bytes from the master, arriving at `now` (seconds).
    void receive(const char *data, size_t size, double now);
    // For other protocols on the same wire: the master's bytes arriving at `now` take the
    // wire until the returned time; a reply to them follows after the turnaround.
    double carry(size_t size, double now);
    void answer(std::string bytes, double requestEnd) { schedule(std::move(bytes), requestEnd + turnaroundMs_ / 1000.0, 0); }
    // Raw bytes to put on the wire at `now` (tests of the master's bad-input handling).
    void inject(const std::string &bytes, double now);
    // Reply bytes the wire has delivered by `now`, in order.
    std::string takeDue(double now);
    std::optional<double> nextDue() const;

    const BusStats &stats() const { return stats_; }
    void resetStats() { stats_ = {}; }
    int baud() const { return baud_; }
    double turnaroundMs() const { return turnaroundMs_; }

private:
    struct Slot {
        std::unique_ptr<SimDevice> device;
        std::unique_ptr<SimDevice> twin;
        Faults faults;
    };

    void handleLine(const std::string &line, double end);
    std::string replyLine(const std::string &element, int device, const Request &r, const Bytes &data) const;
    void schedule(std::string bytes, double earliest, int extraMs);
    void garble(std::string &line);
    double wireSeconds(size_t bytes) const;

    int baud_;
    double turnaroundMs_;
    std::mt19937 random_;
    std::map<int, Slot> slots_;
    std::string partial_;
    bool discarding_ = false;
    double wireFree_ = 0;
    std::multimap<double, std::string> due_;
    BusStats stats_;
};

} // namespace znsim
