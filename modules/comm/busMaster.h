// The half-duplex bus master: one request on the wire at a time, the next after its reply
// (the reply's `device` matches) or after a timeout; no reply is awaited for the broadcast ID.
// Replies reach the host one element per call, on the thread that owns this object.
#pragma once

#include <QElapsedTimer>
#include <QIODevice>
#include <QObject>
#include <QTimer>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "lineReader.h"
#include "messageLine.h"

class QIODevice;

namespace vexa::rs485 {

struct BusCounters {
    uint64_t requests = 0;     // written to the wire
    uint64_t replies = 0;      // answers to the request on the wire
    uint64_t lateReplies = 0;  // answers after their request timed out, still delivered
    uint64_t timeouts = 0;
    uint64_t dropped = 0;      // lines from the bus that were not delivered
    uint64_t refused = 0;      // outgoing messages not queued
};

class BusMaster : public QObject {
    Q_OBJECT
public:
    using Deliver = std::function<void(const char *message)>;

    // Queue limits: above kBackPressure device traffic IS_ACTIVE reports 0, so instances keep
    // their changes; kMaxTraffic is the hard cap for callers that send anyway.
    static constexpr size_t kBackPressure = 512;
    static constexpr size_t kMaxTraffic = 4096;
    // A scan request gets the wire after at most this many device messages.
    static constexpr int kTrafficPerScan = 4;

    explicit BusMaster(QObject *parent = nullptr);

    void setDeliver(Deliver deliver) { deliver_ = std::move(deliver); }
    // Bus speed (bits per second, for the wire time of a request) and reply timeout.
    void setTiming(int speed, int timeoutMs);

    // The link is up (device open) or down. A request that was on the wire when the link went
    // down is sent again first; queued messages wait for the link.
    void attach(QIODevice *device);
    void detach();

    // Takes over a text of one or more lines, one message each.
    void send(const char *text);
    // Drops what is queued for the ID and every reply from it until it is asked again.
    void clear(int id);

    bool backedUp() const { return traffic_.size() >= kBackPressure; }
    // Requests went out recently but nothing answered.
    bool unanswered() const { return consecutiveTimeouts_ >= 5; }
    size_t queuedCount() const { return traffic_.size() + scans_.size() + (onWire_ ? 1 : 0); }
    const BusCounters &counters() const { return counters_; }

private:
    struct Request {
        std::string line;
        int device = -1;
        bool scan = false;
    };
    struct Reply {
        std::string line;
        int device;
        uint32_t generation;
    };

    void queueLine(std::string_view line);
    void pump();
    void readAvailable();
    void onDeadline();
    void handleLine(std::string line);
    void finishRequest();
    void deliverAll();
    void armDeadline(double ms);
    double wireMs(size_t bytes) const;

    Deliver deliver_;
    QIODevice *device_ = nullptr;
    std::function<void()> flush_;
    int speed_ = 115200;
    int timeoutMs_ = 100;

    std::deque<Request> traffic_;
    std::deque<Request> scans_;
    std::optional<Request> onWire_;
    int trafficSinceScan_ = 0;

    QElapsedTimer clock_;
    QTimer deadlineTimer_;
    double deadlineMs_ = 0;
    int consecutiveTimeouts_ = 0;

    LineReader reader_{kMaxLineLength};
    std::array<bool, 256> asked_{};
    std::array<uint32_t, 256> generation_{};
    std::deque<Reply> toDeliver_;
    bool delivering_ = false;
    bool readScheduled_ = false;

    BusCounters counters_;
};

} // namespace vexa::rs485
