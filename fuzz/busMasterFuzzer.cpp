// SPDX-License-Identifier: Apache-2.0
// rs485's bus master on a clock the input moves, against a device the input scripts (see
// busScript.h): the host's requests, answers whole or in pieces, late or never, the adapter's
// echo, foreign IDs, noise, a link that goes down or refuses writes. Checked at every step:
// - the host hears only whole elements from IDs 1 to 254, each answering a request written to
//   its device since the device was last cleared, no more replies than requests, never the
//   echo of a request;
// - an intact answer to a request that is still open (recent, its device not cleared, the link
//   not lost meanwhile) reaches the host;
// - a device's requests go out in the order the host gave them, a waiting scan after at most
//   kTrafficPerScan other messages;
// - the master never asks to be woken later than its request's longest wait, never busily, and
//   once the input ends it sends everything and comes to rest.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "busMaster.h"
#include "busScript.h"
#include "fuzzSupport.h"
#include "messageLine.h"
#include "moduleInterface.h"
#include "rs485Settings.h"

using namespace vexa;
using namespace vexa::rs485;
using fuzz::BusStep;

namespace {

[[noreturn]] void fault(const std::string &what, std::string_view line = {})
{
    std::fprintf(stderr, "bus master: %s%s%s\n", what.c_str(), line.empty() ? "" : ": ",
                 printableExcerpt(line, 200).c_str());
    std::abort();
}

std::string hex2(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02X", unsigned(value));
    return text;
}

std::string trimmedBlanks(std::string_view s)
{
    const size_t end = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

// What a reply must match to answer a request: device, element and, but for scans, request ID.
using Key = std::tuple<int, std::string, int>;
Key keyOf(const MessageLine &m) { return {m.device, m.name, m.name == "scan" ? -1 : m.id}; }

struct Written {
    std::string line;
    MessageLine info;
    double at;
    uint32_t generation;   // of its device when written
    int linkChanges;       // before it was written
};

class Session {
public:
    Session(int speed, int timeoutMs)
    {
        master_.setTiming(speed, timeoutMs);
        master_.setDeliver([this](const char *message) { delivered(message); });
        attach();
        // A reply is delivered as long as its request is recent, or still on the wire.
        window_ = BusMaster::kLateReplyWindowMs + master_.longestWaitMs(kMaxLineLength + 2) + 1;
    }

    void step(fuzz::InputReader &in)
    {
        const auto code = BusStep(in.byte() % uint8_t(BusStep::Count));
        inStep_.clear();
        switch (code) {
        case BusStep::Send: {
            const int device = in.byte();
            const int count = 1 + in.byte() % 2;
            for (int n = 0; n < count; ++n)
                sendRequest(device);
            break;
        }
        case BusStep::SendText:
            freeText_ = true;
            master_.send(std::string(in.bytes(in.word())).c_str(), now_);
            break;
        case BusStep::Scan: {
            const int device = in.byte();
            scanQueued_[size_t(device)] = true;
            master_.send(("<scan device = \"" + hex2(device) + "\" command = \"20\" priority = \"FF\" id = \"FF\">01</scan>\r\n").c_str(), now_);
            break;
        }
        case BusStep::Wait:
            waitFor(in.word() / 4.0);
            break;
        case BusStep::Answer:
            if (const Written *r = latest(in.byte())) {
                const std::string reply = answerTo(r->info);
                const bool open = stillOpen(*r, reply);
                arrive("\r\n" + reply + "\r\n");
                if (open && std::find(inStep_.begin(), inStep_.end(), reply) == inStep_.end())
                    fault("an intact answer to an open request did not reach the host", reply);
            }
            break;
        case BusStep::WrongAnswer:
            if (const Written *r = latest(in.byte()))
                arrive("\r\n" + wrongAnswerTo(r->info, in.byte()) + "\r\n");
            break;
        case BusStep::ChunkedAnswer:
            if (const Written *r = latest(in.byte())) {
                const std::string reply = answerTo(r->info) + "\r\n";
                const size_t cut = std::min<size_t>(in.byte(), reply.size());
                const double gap = in.byte() / 10.0;
                arrive(reply.substr(0, cut));
                waitFor(gap);
                arrive(reply.substr(cut));
            }
            break;
        case BusStep::Echo:
            if (!lastWritten_.empty()) {
                const std::string echoed = lastWritten_;
                arrive(echoed + "\r\n");
                for (const std::string &m : inStep_)
                    if (trimmedBlanks(m) == trimmedBlanks(echoed))
                        fault("the echo of the request just written reached the host", m);
            }
            break;
        case BusStep::Bytes:
            arrive(std::string(in.bytes(in.word())));
            break;
        case BusStep::Clear:
            clear(in.byte());
            break;
        case BusStep::Link:
            if (attached_) {
                master_.detach();
                attached_ = false;
                ++linkChanges_;
            } else {
                attach();
            }
            break;
        case BusStep::FailWrites:
            failWrites_ = in.byte() % 8;
            break;
        case BusStep::Count:
            break;
        }
        checkWake();
    }

    // The input has ended: with the link up and taking every write, all goes out and the
    // master stops asking to be woken.
    void finish()
    {
        if (!attached_)
            attach();
        failWrites_ = 0;
        const size_t queued = master_.queuedCount();
        size_t ticks = 0;
        while (const std::optional<double> wake = master_.wakeAt()) {
            if (++ticks > 4 * queued + 8)
                fault("the master does not come to rest: " + std::to_string(queued) + " requests, "
                      + std::to_string(ticks) + " wake-ups");
            now_ = std::max(now_, *wake);
            master_.tick(now_);
            checkWake();
        }
        if (master_.queuedCount() != 0)
            fault(std::to_string(master_.queuedCount()) + " requests left unsent with the link up");
    }

private:
    void attach()
    {
        attached_ = true;
        ++linkChanges_;
        master_.attach([this](std::string_view bytes) { return written(bytes); }, now_);
    }

    void sendRequest(int device)
    {
        // The request ID counts per device; the data makes every request's line unique.
        const int requestId = nextRequestId_[size_t(device)]++ & 0xFF;
        char data[16];
        std::snprintf(data, sizeof data, "%08X", unsigned(++serial_));
        const std::string line = "<set device = \"" + hex2(device)
            + "\" priority = \"00\" command = \"87\" adrh = \"01\" adrl = \"01\" id = \"" + hex2(requestId) + "\" >"
            + data + "</set>";
        // Known before it is sent: an idle master writes it at once.
        pending_[size_t(device)].push_back(line);
        generated_[line] = device;
        const uint64_t refusedBefore = master_.counters().refused;
        master_.send((line + "\r\n").c_str(), now_);
        if (master_.counters().refused != refusedBefore) {
            pending_[size_t(device)].pop_back();
            generated_.erase(line);
        }
    }

    void clear(int device)
    {
        master_.clear(device);
        ++generation_[size_t(device)];
        pending_[size_t(device)].clear();
        scanQueued_[size_t(device)] = false;
        for (auto it = repliesHeard_.begin(); it != repliesHeard_.end();)
            it = std::get<0>(it->first) == device ? repliesHeard_.erase(it) : std::next(it);
    }

    void arrive(const std::string &bytes) { master_.received(bytes.data(), bytes.size(), now_); }

    // The timer fires at every wake-up the master asks for until then.
    void waitFor(double ms)
    {
        const double until = now_ + ms;
        int atOnce = 0;
        while (const std::optional<double> wake = master_.wakeAt()) {
            if (*wake > until)
                break;
            const double at = std::max(now_, *wake);
            atOnce = at == now_ ? atOnce + 1 : 0;
            if (atOnce > 3)
                fault("the master asks to be woken at once without end");
            now_ = at;
            master_.tick(now_);
        }
        now_ = until;
    }

    void checkWake() const
    {
        const std::optional<double> wake = master_.wakeAt();
        if (!wake)
            return;
        double bound = now_;
        if (lastWrite_)
            bound = std::max(bound, lastWrite_->at + master_.longestWaitMs(lastWrite_->line.size() + 2));
        if (lastFailedWrite_)
            bound = std::max(bound, *lastFailedWrite_ + BusMaster::kWriteRetryMs);
        if (*wake > bound + 1e-6)
            fault("the master waits beyond its request's longest wait");
    }

    bool anyScanQueued() const { return std::find(scanQueued_.begin(), scanQueued_.end(), true) != scanQueued_.end(); }

    bool written(std::string_view bytes)
    {
        if (bytes.size() < 2 || bytes.substr(bytes.size() - 2) != "\r\n")
            fault("a request without CR LF", bytes);
        const std::string line(bytes.substr(0, bytes.size() - 2));
        const MessageLine info = inspectMessage(line);
        // Every attempt counts, as the master counts them.
        if (info.name == "scan") {
            trafficSinceScan_ = 0;
        } else {
            if (anyScanQueued() && trafficSinceScan_ >= BusMaster::kTrafficPerScan && !freeText_)
                fault("a waiting scan let more than " + std::to_string(BusMaster::kTrafficPerScan) + " messages pass");
            ++trafficSinceScan_;
        }
        if (const auto it = generated_.find(line); it != generated_.end() && !freeText_) {
            // The device's next request, or the last one again (cut off, or sent once more).
            const int device = it->second;
            std::deque<std::string> &queue = pending_[size_t(device)];
            if (!queue.empty() && queue.front() == line) {
                queue.pop_front();
                lastOf_[size_t(device)] = line;
            } else if (lastOf_[size_t(device)] != line) {
                fault("a device's requests went out of order", line);
            }
        }
        if (failWrites_ > 0) {
            --failWrites_;
            lastFailedWrite_ = now_;
            return false;
        }
        if (info.name == "scan" && info.device >= 0 && info.device <= 255)
            scanQueued_[size_t(info.device)] = false;
        const int device = info.device >= 0 && info.device <= 255 ? info.device : 0;
        written_.push_back({line, info, now_, generation_[size_t(device)], linkChanges_});
        lastWrite_ = written_.back();
        lastWritten_ = line;
        return true;
    }

    void delivered(const char *message)
    {
        const std::string line(message);
        const MessageLine info = inspectMessage(line);
        if (!info.complete)
            fault("a line that is no whole element reached the host", line);
        if (info.device < 1 || info.device > 254)
            fault("a reply from outside IDs 1 to 254 reached the host", line);
        if (line.size() > size_t(kReceiveLimit))
            fault("a reply longer than the host reads reached it", line);
        const Key key = keyOf(info);
        int copies = 0;
        bool recent = false;
        for (const Written &w : written_)
            if (keyOf(w.info) == key && w.generation == generation_[size_t(info.device)]) {
                ++copies;
                recent = recent || now_ - w.at <= window_;
            }
        if (!recent)
            fault("a reply to no recent request of its device reached the host", line);
        if (++repliesHeard_[key] > copies)
            fault("more replies than requests reached the host", line);
        inStep_.push_back(line);
    }

    // The which-th latest request written (of the last four), if any.
    const Written *latest(uint8_t which) const
    {
        const size_t n = std::min<size_t>(written_.size(), 4);
        return n == 0 ? nullptr : &written_[written_.size() - 1 - which % n];
    }

    static std::string answerTo(const MessageLine &request)
    {
        if (request.name == "scan")
            return "<scan device = \"" + hex2(request.device)
                + "\" command = \"20\" priority = \"FF\" id = \"FF\">1010020500</scan>";
        return "<" + request.name + " device = \"" + hex2(request.device) + "\" id = \"" + hex2(request.id)
            + "\" command = \"87\" adrh = \"01\" adrl = \"01\"> </" + request.name + ">";
    }

    static std::string wrongAnswerTo(const MessageLine &request, uint8_t how)
    {
        MessageLine other = request;
        switch (how % 6) {
        case 0: other.id = (request.id + 1) & 0xFF; break;
        case 1: other.device = (request.device % 254) + 1; break;
        case 2: other.device = 0; break;
        case 3: other.device = 255; break;
        case 4: return "<set device = \"ZZ\" id = \"" + hex2(request.id) + "\"> </set>";
        default: other.name = request.name == "scan" ? "set" : "scan"; break;
        }
        return answerTo(other);
    }

    // Whether the master still holds the request open, so that its intact answer must reach
    // the host: a set request of the host's own, written within the late-reply window with at
    // most a repeat of the same line since, its device not cleared and the link not lost
    // meanwhile, not yet answered, and the answer no copy of the last line written.
    bool stillOpen(const Written &r, const std::string &reply) const
    {
        if (r.info.name != "set" || !generated_.count(r.line) || r.info.device < 1 || r.info.device > 254)
            return false;
        if (r.generation != generation_[size_t(r.info.device)] || reply == lastWritten_)
            return false;
        const Key key = keyOf(r.info);
        int copies = 0;
        size_t first = written_.size();
        for (size_t i = 0; i < written_.size(); ++i) {
            const Written &w = written_[i];
            if (keyOf(w.info) != key || w.generation != r.generation)
                continue;
            if (w.line != r.line)
                return false;
            if (first == written_.size())
                first = i;
            ++copies;
        }
        const Written &oldest = written_[first];
        if (oldest.linkChanges != linkChanges_ || now_ - oldest.at >= BusMaster::kLateReplyWindowMs - 1
            || written_.size() - first >= BusMaster::kMaxUnanswered - 4)
            return false;
        const auto heard = repliesHeard_.find(key);
        return copies > (heard == repliesHeard_.end() ? 0 : heard->second);
    }

    BusMaster master_;
    double now_ = 1000;
    double window_ = 0;
    bool attached_ = false;
    int linkChanges_ = 0;
    int failWrites_ = 0;
    std::optional<double> lastFailedWrite_;
    // The host sent texts of the input's own: they may copy the lines checked for order.
    bool freeText_ = false;

    uint32_t serial_ = 0;
    std::array<int, 256> nextRequestId_{};
    std::map<std::string, int> generated_;           // the host's own requests, by line
    std::array<std::deque<std::string>, 256> pending_; // of those, not yet on the wire
    std::array<std::string, 256> lastOf_;            // the last of them that went out
    std::array<uint32_t, 256> generation_{};
    std::array<bool, 256> scanQueued_{};
    int trafficSinceScan_ = 0;

    std::vector<Written> written_;
    std::optional<Written> lastWrite_;
    std::string lastWritten_;
    std::map<Key, int> repliesHeard_;   // since the device was last cleared
    std::vector<std::string> inStep_;   // delivered during the current step
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv, false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2 || size > VEXA_FUZZ_MAX_LEN)
        return -1;
    fuzz::InputReader in(data, size);
    const QList<int> &speeds = Rs485Settings::speeds();
    const int speed = speeds[in.byte() % speeds.size()];
    const int timeoutMs = std::min(Rs485Settings::kMinTimeoutMs + 20 * in.byte(), Rs485Settings::kMaxTimeoutMs);
    Session session(speed, timeoutMs);
    while (in.more())
        session.step(in);
    session.finish();
    return 0;
}
