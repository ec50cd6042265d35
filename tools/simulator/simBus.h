// SPDX-License-Identifier: Apache-2.0
// The simulated bus: devices by ID, the wire and the USB adapter between the wire and the
// master, and the faults switched on. It does no input or output itself: it takes the master's
// bytes with their arrival time and hands back the bytes the adapter passes on by a given time.
//
// The wire: every byte takes 10 bits at the baud rate. The master's bytes go out one after the
// other from their arrival; a device answers a request after its turnaround. Devices do not
// listen before they talk, so a late reply can meet the master's next request or another
// reply: where two transmissions overlap, both are destroyed (a request hit so is taken by no
// device).
//
// The adapter: with a latency timer of 0 every transmission reaches the master whole when its
// last byte is on the wire. Otherwise bytes collect in the adapter and are passed on in bursts
// when the timer expires (every latency milliseconds) or 62 bytes are waiting, as FTDI chips do.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "simDevice.h"

namespace znsim {

// How often a fault strikes: the next `count` replies, or `percent` of them at random.
struct FaultRate {
    int count = 0;
    int percent = 0;
    bool active() const { return count > 0 || percent > 0; }
};

struct Faults {
    bool silent = false;     // answers nothing and takes nothing in
    FaultRate lose;          // the reply is not sent
    FaultRate unheard;       // the request is not taken in, as if a collision destroyed it
    int unheardCommand = -1; // only requests of this command are (-1: any)
    FaultRate garble;        // random bytes of the reply replaced by noise
    FaultRate corrupt;       // hexadecimal digits of the reply's data changed; the element stays whole
    FaultRate stray;         // a few stray bytes (0x00, 0xFF, a lone CR or LF) before the reply
    FaultRate truncate;      // the reply ends early, without its line end
    FaultRate dropByte;      // one byte of the reply lost
    FaultRate late;          // the reply comes lateMs later, and takes the wire then
    int lateMs = 0;
    int unansweredCommand = -1;   // requests of this command are taken in and never answered
};

struct BusStats {
    long requests = 0;       // complete lines from the master
    long replies = 0;        // reply lines put on the wire
    long ignored = 0;        // lines not understood or not addressed to a device here
    long lost = 0;
    long garbled = 0;        // garbled or corrupted replies
    long collisions = 0;     // overlapping transmissions
    double wireSeconds = 0;  // time the wire was busy with requests and replies
};

class SimBus {
public:
    static constexpr size_t kMaxRequestLine = 4096;
    static constexpr size_t kAdapterPacket = 62;   // payload bytes of a full USB packet

    SimBus(int baud, double turnaroundMs, unsigned seed);

    bool addDevice(int id, int classCode, std::array<int, 3> firmware, bool hasBuild);
    bool removeDevice(int id);
    SimDevice *device(int id);
    Faults *faults(int id);
    // A second device on the same ID: it takes every request too, and both answer at once.
    bool setTwin(int id, std::optional<int> classCode);
    std::vector<int> ids() const;

    // The adapter's latency timer in milliseconds; 0 passes transmissions on whole.
    void setLatency(double ms) { latencyMs_ = ms; }
    double latency() const { return latencyMs_; }
    // An adapter without echo suppression: the master hears its own bytes.
    void setEcho(bool on) { echo_ = on; }
    bool echo() const { return echo_; }

    // Bytes from the master, arriving at `now` (seconds).
    void receive(const char *data, size_t size, double now);
    // For other protocols on the same wire: the master's bytes arriving at `now` take the
    // wire until the returned time; a reply to them follows after the turnaround.
    double carry(size_t size, double now);
    void answer(std::string bytes, double requestEnd);
    // Raw bytes put on the wire at `now` by something on the bus (noise, a test's injection).
    void inject(const std::string &bytes, double now);
    // Bytes the adapter has passed on by `now`, in order.
    std::string takeDue(double now);
    // When takeDue() next has something, or must run to move bytes on.
    std::optional<double> nextDue() const;
    // Forgets everything on the wire and in the adapter (the line was cut).
    void clearWire();

    const BusStats &stats() const { return stats_; }
    void resetStats() { stats_ = {}; }
    int baud() const { return baud_; }
    double turnaroundMs() const { return turnaroundMs_; }
    // When the master's last request line of this command (and address high part, -1 for any)
    // to the device ended on the wire, in seconds; for measuring how soon an edit gets there.
    std::optional<double> lastRequestEnd(int id, int command, int adrh = -1) const;

private:
    struct Slot {
        std::unique_ptr<SimDevice> device;
        std::unique_ptr<SimDevice> twin;
        Faults faults;
    };
    // Bytes on the wire from `start`, one byte time each.
    struct Transmission {
        double start = 0;
        std::string bytes;
        bool fromMaster = false;   // heard back by the master only through an echo
        size_t taken = 0;          // bytes the adapter has taken in
        double end(double perByte) const { return start + perByte * double(bytes.size()); }
    };

    void handleLine(const std::string &line, double start, double end);
    std::string replyLine(const std::string &element, int device, const Request &r, const Bytes &data) const;
    void applyFaults(Faults &f, std::string &reply, double &delay);
    bool strikes(FaultRate &rate);
    void schedule(std::string bytes, double start);
    // Destroys what overlaps [start, end) of a transmission; true when anything did.
    bool collide(double start, double end, Transmission *own);
    void garble(std::string &line);
    void corrupt(std::string &line);
    double wireSeconds(size_t bytes) const;
    double perByte() const { return wireSeconds(1); }
    // Moves the bytes on the wire by `now` into the adapter and out of it.
    void advance(double now);
    void flushTicks(double upTo);
    void prune(double now);

    int baud_;
    double turnaroundMs_;
    double latencyMs_ = 0;
    bool echo_ = false;
    std::mt19937 random_;
    std::map<int, Slot> slots_;
    std::string partial_;
    double partialStart_ = 0;
    bool discarding_ = false;
    double masterFree_ = 0;          // the master's last byte leaves the wire
    std::vector<Transmission> wire_; // by start
    // The adapter.
    std::string adapterBuffer_;
    double nextTick_ = 0;
    std::deque<std::pair<double, std::string>> passedOn_;
    std::map<std::array<int, 3>, double> lastRequestEnd_;   // by ID, command, adrh
    BusStats stats_;
};

} // namespace znsim
