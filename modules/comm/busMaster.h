// SPDX-License-Identifier: Apache-2.0
// The half-duplex bus master: one request on the wire at a time, the next after its reply or
// after its wait has ended; no reply is awaited for the broadcast ID. Replies reach the host one
// element per call.
//
// It does no input, output or timing of its own: the caller hands in the bytes that arrive, the
// time (milliseconds of a monotonic clock) with every call, and calls tick() at wakeAt(). So
// the same code runs on the event loop and, in tests, on a clock of the test's own.
//
// Device messages are sent one device after the other, each device's in the order given; a
// scan gets the wire after at most kTrafficPerScan of them.
//
// Matching: a `set` request is answered by a `set` from its device carrying its request `id`, a
// scan request by a `scan` from its device. Anything else ends no request: a reply to an earlier
// request that timed out (delivered while it is recent), an echo of the request (dropped), a
// reply nobody asked for (dropped).
//
// Timing: a request waits for the first byte of its reply for its wire time plus the reply
// timeout; once reply bytes arrive it waits while they keep coming, but never longer than the
// wire time of the longest message on top, however many bytes arrive. A scan waits less once
// devices on this bus have answered: twice the slowest of their recent answers plus a byte gap,
// never more than the reply timeout. Scans of empty IDs are most of the background traffic,
// and each would otherwise hold the wire for the whole timeout while edits queue behind it.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "lineReader.h"
#include "messageLine.h"

namespace vexa::rs485 {

struct BusCounters {
    uint64_t requests = 0;     // written to the wire
    uint64_t replies = 0;      // answers to the request on the wire
    uint64_t lateReplies = 0;  // answers after their request timed out, still delivered
    uint64_t timeouts = 0;     // requests that ended without their reply (scans to empty IDs too)
    uint64_t retries = 0;      // requests sent again after garbage ended their wait
    uint64_t dropped = 0;      // lines from the bus that were not delivered
    uint64_t echoes = 0;       // the adapter's echo of a request, skipped
    uint64_t strayBytes = 0;   // bytes outside any line
    uint64_t refused = 0;      // outgoing messages not queued
};

class BusMaster {
public:
    using Deliver = std::function<void(const char *message)>;
    // Puts the bytes on the wire; false when the link did not take them.
    using Write = std::function<bool(std::string_view bytes)>;

    // Queue limits: above kBackPressure device traffic IS_ACTIVE reports 0, so instances keep
    // their changes; kMaxTraffic is the hard cap for callers that send anyway.
    static constexpr size_t kBackPressure = 512;
    static constexpr size_t kMaxTraffic = 4096;
    // A scan request gets the wire after at most this many device messages.
    static constexpr int kTrafficPerScan = 4;
    // While a reply comes in, the longest pause between its bytes: USB adapters pass them on
    // in bursts up to their latency timer (16 ms by default) apart.
    static constexpr double kByteGapMs = 20.0;
    // Silence after the wire time of a broadcast, so devices can take it in.
    static constexpr double kBroadcastGapMs = 2.0;
    // A reply to a request that timed out is still delivered this long after the request.
    static constexpr double kLateReplyWindowMs = 5000.0;
    static constexpr size_t kMaxUnanswered = 64;
    static constexpr size_t kMaxUndelivered = 1024;
    // Device requests (not scans) in a row without reply before the status says "no reply".
    static constexpr int kNoReplyAfter = 5;
    // After a write the link did not take, the next attempt.
    static constexpr double kWriteRetryMs = 1000.0;

    void setDeliver(Deliver deliver) { deliver_ = std::move(deliver); }
    // Bus speed (bits per second, 10 bits a byte) and the reply timeout.
    void setTiming(int speed, int timeoutMs);

    // The link is up: requests go out through write. A request that was on the wire when the
    // link went down is sent again first; queued messages wait for the link.
    void attach(Write write, double now);
    void detach();
    bool attached() const { return bool(write_); }

    // Takes over a text of one or more lines, one message each.
    void send(const char *text, double now);
    // Drops what is queued for the ID and every reply from it until it is asked again.
    void clear(int id);
    // Bytes from the bus.
    void received(const char *data, size_t size, double now);
    // Ends waits that are over and starts the next request.
    void tick(double now);
    // When tick() must run next; empty while no wait is running.
    std::optional<double> wakeAt() const;

    bool backedUp() const { return trafficCount_ >= kBackPressure; }
    // Device requests went out recently but nothing answered them.
    bool unanswered() const { return consecutiveTimeouts_ >= kNoReplyAfter; }
    size_t queuedCount() const { return trafficCount_ + scans_.size() + (onWire_ ? 1 : 0); }
    // A scan request for the ID is queued or on the wire.
    bool scanWaiting(int id) const;
    // Scan requests to the ID whose wait ended with undecodable bytes instead of an answer:
    // two devices answering at once, or a bad line. Never reset.
    uint32_t garbledScans(int id) const;
    // Requests written since a byte last arrived from the bus.
    int requestsSinceData() const { return requestsSinceData_; }
    double lastDataAt() const { return lastDataAt_; }
    const BusCounters &counters() const { return counters_; }

    double wireMs(size_t bytes) const { return double(bytes) * 10.0 * 1000.0 / speed_; }
    // How long a scan request waits for the first byte of its reply, after its wire time.
    double scanReplyWaitMs() const;
    // How long a request of this many bytes (CR LF included) waits at most.
    double longestWaitMs(size_t requestBytes) const;

private:
    enum class Kind { Scan, Set, Other };
    struct Request {
        std::string line;
        int device = -1;
        Kind kind = Kind::Other;
        std::string element;
        int id = -1;
        bool retried = false;
    };
    struct Wait {
        Request request;
        double sentAt = 0;
        double replyBy = 0;     // the first reply byte must have come by then
        double giveUpAt = 0;    // the bound, whatever arrives
        uint32_t generation = 0;
        bool garbage = false;   // undecodable bytes arrived during the wait
    };
    struct Unanswered {
        int device;
        Kind kind;
        std::string element;
        int id;
        double sentAt;
        uint32_t generation;
    };
    struct Reply {
        std::string line;
        int device;
        uint32_t generation;
    };

    void queueLine(std::string_view line);
    // The next device message: one device after the other, each with its own messages in order.
    std::optional<Request> takeTraffic();
    // A message that must go out before anything else (cut off by the link, sent again).
    void putBackFirst(Request request);
    void pump(double now);
    void endWait(double now);
    void handleLine(std::string line, double now);
    bool answers(const Request &request, const MessageLine &reply) const;
    bool takeUnanswered(const MessageLine &reply, double now, uint32_t &generation);
    void queueDelivery(std::string line, int device, uint32_t generation);
    void deliverAll();
    void noteGarbage();
    void debug(const std::string &text, double now);

    Deliver deliver_;
    Write write_;
    int speed_ = 115200;
    int timeoutMs_ = 100;

    // Device traffic, a queue per ID served in turn, so a device that sends much delays the
    // others by one message at a time, never by its whole backlog. The turn goes round the IDs
    // with traffic in the order they got some: with one message each this is first come,
    // first served.
    std::array<std::deque<Request>, 256> traffic_;
    std::deque<int> turns_;
    size_t trafficCount_ = 0;
    std::deque<Request> scans_;
    std::optional<Wait> onWire_;
    int trafficSinceScan_ = 0;
    std::optional<double> writeRetryAt_;
    std::string lastWritten_;
    bool echoReported_ = false;

    int consecutiveTimeouts_ = 0;
    int requestsSinceData_ = 0;
    double lastDataAt_ = 0;
    double lastByteAt_ = 0;

    // How long devices took from the end of a request to the start of its reply (turnaround
    // plus the adapter's delay), for the last answers; negative until they are filled.
    std::array<double, 32> answerMs_ = unknownAnswers();
    size_t nextAnswer_ = 0;
    static std::array<double, 32> unknownAnswers()
    {
        std::array<double, 32> a;
        a.fill(-1);
        return a;
    }

    LineReader reader_{kMaxLineLength};
    std::array<uint32_t, 256> generation_{};
    std::deque<Unanswered> unanswered_;
    std::deque<Reply> toDeliver_;
    bool delivering_ = false;

    // The debug log takes a burst of lines, then one a second: noise at any rate never
    // floods it.
    double debugWindowStart_ = -1e18;
    int debugLinesInWindow_ = 0;
    int debugLinesSuppressed_ = 0;

    std::array<uint32_t, 256> garbledScans_{};
    BusCounters counters_;
};

} // namespace vexa::rs485
