// SPDX-License-Identifier: Apache-2.0
#include "busMaster.h"

#include <algorithm>
#include <cstring>

#include "diagnosticLog.h"
#include "moduleInterface.h"

namespace vexa::rs485 {
namespace {

// Requests to this address get no reply. The wait covers only their wire time plus
// kBroadcastGapMs, and they are never counted as timeouts or kept as unanswered.
constexpr int kBroadcastId = 255;
constexpr double kDebugWindowMs = 1000.0;
// At most 20 lines are logged per 1000 ms window. The rest are counted and summed up in one line
// when the next window opens, which happens at the first message after it.
constexpr int kDebugLinesPerWindow = 20;

// Only 1 to 254 can answer: 0 and the broadcast address 255 are refused as reply sources.
bool isDeviceId(int id) { return id >= 1 && id < kBroadcastId; }

} // namespace

void BusMaster::setTiming(int speed, int timeoutMs)
{
    // Clamped: a speed below 300 becomes 300, and a timeout below 1 ms becomes 1.
    speed_ = std::max(speed, 300);
    timeoutMs_ = std::max(timeoutMs, 1);
}

double BusMaster::scanReplyWaitMs() const
{
    // Measured answer times are stored as 0 or more, so a negative maximum means no slot holds a
    // measurement yet. The full timeout is used then.
    const double slowest = *std::max_element(answerMs_.begin(), answerMs_.end());
    if (slowest < 0)
        return timeoutMs_;
    // With timeoutMs_ 100 and a slowest answer of 12 ms, a scan waits min(100, 24 + kByteGapMs).
    // Scans for absent IDs then cost little once the bus has answered a few times.
    return std::min(double(timeoutMs_), 2 * slowest + kByteGapMs);
}

double BusMaster::longestWaitMs(size_t requestBytes) const
{
    // The hard bound for a request: its own wire time, plus the timeout, plus the time a longest
    // allowed line with CR LF takes to arrive.
    return wireMs(requestBytes) + timeoutMs_ + wireMs(kMaxLineLength + 2);
}

void BusMaster::debug(const std::string &text, double now)
{
    // The window starts at the message that opens it, not on a fixed clock.
    if (now - debugWindowStart_ >= kDebugWindowMs) {
        if (debugLinesSuppressed_ > 0)
            platform::debugOutput("rs485: " + std::to_string(debugLinesSuppressed_) + " more bus messages not logged");
        debugWindowStart_ = now;
        debugLinesInWindow_ = 0;
        debugLinesSuppressed_ = 0;
    }
    if (debugLinesInWindow_++ < kDebugLinesPerWindow)
        platform::debugOutput("rs485: " + text);
    else
        ++debugLinesSuppressed_;
}

void BusMaster::attach(Write write, double now)
{
    detach();
    write_ = std::move(write);
    // Answer times learnt on the previous link are discarded, so scans wait the full timeout until
    // new answers are measured.
    answerMs_ = unknownAnswers();   // another link may answer slower
    lastDataAt_ = now;
    requestsSinceData_ = 0;
    echoReported_ = false;
    // Anything queued while detached goes out at once.
    pump(now);
}

void BusMaster::detach()
{
    write_ = nullptr;
    writeRetryAt_.reset();
    // The request that was on the wire is put back at the front unless it was a broadcast or its
    // device was cleared since it was sent (generation changed). Scans return to scans_ and other
    // requests to their device's queue.
    if (onWire_ && onWire_->request.device != kBroadcastId && onWire_->generation == generation_[size_t(onWire_->request.device)]) {
        if (onWire_->request.kind == Kind::Scan)
            scans_.push_front(std::move(onWire_->request));
        else
            putBackFirst(std::move(onWire_->request));
    }
    onWire_.reset();
    // A half line or stray bytes from the old link cannot start a reply on the new one, so they
    // are discarded without being counted.
    reader_.dropPartial();
    reader_.takeDropped();
}

void BusMaster::send(const char *text, double now)
{
    if (!text)
        return;
    // The host's buffers hold at most 100000 characters; never run past that.
    std::string_view all(text, strnlen(text, kGroupBufferSize));
    while (!all.empty()) {
        const size_t end = all.find_first_of("\r\n");
        const std::string_view line = all.substr(0, end);
        // Splits on CR or LF alone, so "a\r\nb" yields "a", an empty line and "b". The empty line
        // is skipped by the blank test below.
        all.remove_prefix(end == std::string_view::npos ? all.size() : end + 1);
        if (line.find_first_not_of(" \t") != std::string_view::npos)
            queueLine(line);
    }
    pump(now);
}

void BusMaster::queueLine(std::string_view line)
{
    // Lines are refused here rather than shortened, so a truncated setting never reaches a device.
    if (line.size() > kMaxLineLength) {
        ++counters_.refused;
        platform::debugOutput("rs485: message longer than " + std::to_string(kMaxLineLength)
                              + " characters not sent: " + printableExcerpt(line));
        return;
    }
    const MessageLine info = inspectMessage(line);
    // inspectMessage gives a negative device when the line names none. Anything above 255 is
    // refused too, which keeps every index into the per-ID arrays below 256.
    if (info.device < 0 || info.device > kBroadcastId) {
        ++counters_.refused;
        platform::debugOutput("rs485: message without a device address not sent: " + printableExcerpt(line));
        return;
    }
    Request request{std::string(line), info.device, Kind::Other, info.name, info.id};
    request.kind = info.name == "scan" ? Kind::Scan : info.name == "set" ? Kind::Set : Kind::Other;
    if (request.kind == Kind::Scan) {
        // The host repeats scans; a second copy for an ID already waiting would only delay
        // the traffic, so this queue never holds more than one per ID.
        const bool waiting = std::any_of(scans_.begin(), scans_.end(),
                                         [&](const Request &r) { return r.device == request.device; });
        if (!waiting)
            scans_.push_back(std::move(request));
        return;
    }
    // The bound covers all devices' queues together; scans are not counted, since at most one per
    // ID waits.
    if (trafficCount_ >= kMaxTraffic) {
        ++counters_.refused;
        platform::debugOutput("rs485: send queue full, message dropped: " + printableExcerpt(line));
        return;
    }
    std::deque<Request> &queue = traffic_[size_t(request.device)];
    // A device joins turns_ only when its queue goes from empty to one request, so it appears in
    // turns_ at most once.
    if (queue.empty())
        turns_.push_back(request.device);
    queue.push_back(std::move(request));
    ++trafficCount_;
}

// Round robin over devices: with two requests for device 3 and one for device 7, the order sent is
// 3, 7, 3, so one busy device cannot starve the others.
std::optional<BusMaster::Request> BusMaster::takeTraffic()
{
    if (turns_.empty())
        return std::nullopt;
    const int device = turns_.front();
    turns_.pop_front();
    std::deque<Request> &queue = traffic_[size_t(device)];
    Request request = std::move(queue.front());
    queue.pop_front();
    --trafficCount_;
    // The device goes to the back of turns_ only while requests remain for it.
    if (!queue.empty())
        turns_.push_back(device);
    return request;
}

// Counts both the scan on the wire and one still queued.
bool BusMaster::scanWaiting(int id) const
{
    if (onWire_ && onWire_->request.kind == Kind::Scan && onWire_->request.device == id)
        return true;
    return std::any_of(scans_.begin(), scans_.end(), [id](const Request &r) { return r.device == id; });
}

uint32_t BusMaster::garbledScans(int id) const
{
    // An ID outside 0 to 255 reads as 0. The count grows when a scan timed out with garbage in its
    // wait.
    return id >= 0 && id <= kBroadcastId ? garbledScans_[size_t(id)] : 0;
}

// Makes this request the very next traffic. Its device's old place in turns_ exists exactly when
// the queue is non-empty, and is removed so the device is listed once. kMaxTraffic is not checked,
// so a request put back is never dropped.
void BusMaster::putBackFirst(Request request)
{
    const int device = request.device;
    std::deque<Request> &queue = traffic_[size_t(device)];
    if (!queue.empty())
        turns_.erase(std::find(turns_.begin(), turns_.end(), device));
    turns_.push_front(device);
    queue.push_front(std::move(request));
    ++trafficCount_;
}

// Drops everything queued or awaiting a late reply for the ID. A request already on the wire keeps
// the wire until it is answered or times out. Bumping the generation makes detach, endWait,
// queueDelivery and deliverAll discard whatever belongs to the older generation.
void BusMaster::clear(int id)
{
    if (id < 0 || id > 255)
        return;
    auto forId = [id](const auto &r) { return r.device == id; };
    trafficCount_ -= traffic_[size_t(id)].size();
    traffic_[size_t(id)].clear();
    turns_.erase(std::remove(turns_.begin(), turns_.end(), id), turns_.end());
    scans_.erase(std::remove_if(scans_.begin(), scans_.end(), forId), scans_.end());
    unanswered_.erase(std::remove_if(unanswered_.begin(), unanswered_.end(), forId), unanswered_.end());
    ++generation_[size_t(id)];
}

void BusMaster::pump(double now)
{
    // One request at a time: nothing goes out while a reply is awaited or no link is attached.
    if (!write_ || onWire_)
        return;
    if (writeRetryAt_) {
        if (now < *writeRetryAt_)
            return;
        writeRetryAt_.reset();
    }
    Request request;
    // A scan goes out when no traffic waits or when kTrafficPerScan traffic requests have gone out
    // since the last scan. Scans cannot be starved, and traffic keeps most of the bus.
    if (!scans_.empty() && (trafficCount_ == 0 || trafficSinceScan_ >= kTrafficPerScan)) {
        request = std::move(scans_.front());
        scans_.pop_front();
        trafficSinceScan_ = 0;
    } else if (std::optional<Request> next = takeTraffic()) {
        request = std::move(*next);
        ++trafficSinceScan_;
    } else {
        return;
    }

    const std::string bytes = request.line + "\r\n";
    // On failure the request goes back to the front of its queue, and writeRetryAt_ holds pump off
    // for kWriteRetryMs.
    if (!write_(bytes)) {
        // The link reports the failure and goes down; until then try again now and then.
        debug("write failed, message kept for later", now);
        if (request.kind == Kind::Scan)
            scans_.push_front(std::move(request));
        else
            putBackFirst(std::move(request));
        writeRetryAt_ = now + kWriteRetryMs;
        return;
    }
    ++counters_.requests;
    ++requestsSinceData_;
    // Bytes that came before the request cannot begin its reply.
    counters_.strayBytes += reader_.dropPartial().size();
    const LineReader::Dropped dropped = reader_.takeDropped();
    counters_.dropped += uint64_t(dropped.overlongLines);
    counters_.strayBytes += uint64_t(dropped.strayBytes);
    // Kept so that an adapter echoing the request can be recognised in handleLine.
    lastWritten_ = request.line;
    Wait wait;
    wait.sentAt = now;
    wait.generation = generation_[size_t(request.device)];
    const double wire = wireMs(bytes.size());
    if (request.device == kBroadcastId) {
        // A broadcast expects no reply, so both deadlines are its wire time plus the gap.
        wait.replyBy = wait.giveUpAt = now + wire + kBroadcastGapMs;
    } else {
        // replyBy is when silence counts as a timeout. giveUpAt is the hard bound that even a
        // reply still arriving cannot pass.
        wait.replyBy = now + wire + (request.kind == Kind::Scan ? scanReplyWaitMs() : timeoutMs_);
        wait.giveUpAt = now + longestWaitMs(bytes.size());
    }
    wait.request = std::move(request);
    onWire_ = std::move(wait);
}

// Tells the caller when tick must run next. While a reply is coming in, the wait stretches to the
// later of replyBy and the last byte plus kByteGapMs, but never past giveUpAt. For example, with
// replyBy 100 and a last byte at 98, it is max(100, 98 + kByteGapMs).
std::optional<double> BusMaster::wakeAt() const
{
    if (onWire_) {
        if (!reader_.hasPartial())
            return onWire_->replyBy;
        return std::min(onWire_->giveUpAt, std::max(onWire_->replyBy, lastByteAt_ + kByteGapMs));
    }
    // A write retry time matters only while a link is attached and something is waiting to be
    // sent.
    if (writeRetryAt_ && write_ && (trafficCount_ > 0 || !scans_.empty()))
        return writeRetryAt_;
    return std::nullopt;
}

void BusMaster::tick(double now)
{
    // Past replyBy, the wait ends unless bytes arrived within kByteGapMs. Past giveUpAt, it ends
    // either way.
    if (onWire_ && now >= onWire_->replyBy) {
        // A reply coming in keeps the wire until its bytes stop or the bound is reached.
        const bool replyArriving = reader_.hasPartial() && now < lastByteAt_ + kByteGapMs;
        if (now >= onWire_->giveUpAt || !replyArriving)
            endWait(now);
    }
    // Delivery comes after pump, so the next request is already on the wire while the host handles
    // replies.
    pump(now);
    deliverAll();
}

void BusMaster::endWait(double now)
{
    Wait wait = std::move(*onWire_);
    onWire_.reset();
    // A reply cut off by the timeout is dropped and marks the wait as garbage.
    if (reader_.hasPartial()) {
        const std::string partial = reader_.dropPartial();
        reader_.takeDropped();
        ++counters_.dropped;
        wait.garbage = true;
        debug("unfinished reply dropped: " + printableExcerpt(partial), now);
    }
    const Request &r = wait.request;
    if (r.device == kBroadcastId)
        return;
    ++counters_.timeouts;
    // Scans for absent IDs time out routinely, so only other requests add to consecutiveTimeouts_.
    // For scans, garbled waits are counted per device instead.
    if (r.kind != Kind::Scan)
        ++consecutiveTimeouts_;
    else if (wait.garbage)
        ++garbledScans_[size_t(r.device)];
    // The list of unanswered requests keeps at most kMaxUnanswered entries, dropping the oldest,
    // so a reply that comes after its timeout can still be delivered.
    if (unanswered_.size() >= kMaxUnanswered)
        unanswered_.pop_front();
    unanswered_.push_back({r.device, r.kind, r.element, r.id, wait.sentAt, wait.generation});
    // Garbage in the wait means two talked at once, and the request may never have reached
    // its device. Requests carry settings, so sending one twice does no harm; once is enough.
    if (wait.garbage && r.kind == Kind::Set && !r.retried && wait.generation == generation_[size_t(r.device)]) {
        ++counters_.retries;
        Request again = r;
        again.retried = true;
        putBackFirst(std::move(again));
    }
}

// Only the wait on the wire is marked; garbage with no request outstanding changes nothing.
void BusMaster::noteGarbage()
{
    if (onWire_)
        onWire_->garbage = true;
}

void BusMaster::received(const char *data, size_t size, double now)
{
    if (size == 0)
        return;
    // Any received byte resets requestsSinceData_ and moves lastByteAt_, which keeps a reply still
    // arriving from timing out in tick.
    lastDataAt_ = now;
    lastByteAt_ = now;
    requestsSinceData_ = 0;
    std::vector<std::string> lines;
    reader_.feed(data, size, lines);
    const LineReader::Dropped dropped = reader_.takeDropped();
    if (dropped.overlongLines > 0) {
        counters_.dropped += uint64_t(dropped.overlongLines);
        noteGarbage();
        debug(std::to_string(dropped.overlongLines) + " line(s) longer than " + std::to_string(kMaxLineLength)
                  + " characters from the bus dropped",
              now);
    }
    if (dropped.strayBytes > 0) {
        counters_.strayBytes += uint64_t(dropped.strayBytes);
        noteGarbage();
    }
    // Lines that came with these bytes were on the wire before any request written now, so
    // the next request goes out only after all of them are handled.
    for (std::string &line : lines)
        handleLine(std::move(line), now);
    // pump runs only after every line is handled, because a line that ended a wait frees the wire.
    pump(now);
    deliverAll();
}

bool BusMaster::answers(const Request &request, const MessageLine &reply) const
{
    // Device and element name must match. Any reply of the right element answers a scan, whatever
    // its ID. Other requests need the same ID too.
    if (reply.device != request.device || reply.name != request.element)
        return false;
    if (request.kind == Kind::Scan)
        return true;
    return reply.id == request.id;
}

bool BusMaster::takeUnanswered(const MessageLine &reply, double now, uint32_t &generation)
{
    // Entries are in send order, so pruning from the front removes each entry older than
    // kLateReplyWindowMs.
    while (!unanswered_.empty() && now - unanswered_.front().sentAt > kLateReplyWindowMs)
        unanswered_.pop_front();
    for (auto it = unanswered_.begin(); it != unanswered_.end(); ++it) {
        const Request asked{{}, it->device, it->kind, it->element, it->id};
        if (answers(asked, reply)) {
            generation = it->generation;
            // Only the first match is taken, so two identical unanswered requests consume two late
            // replies.
            unanswered_.erase(it);
            return true;
        }
    }
    return false;
}

void BusMaster::handleLine(std::string line, double now)
{
    // The host gets the element alone, without what a line may carry after it.
    line.erase(line.find_last_not_of(" \t\r") + 1);
    // Overlong lines are not inspected and go on to salvage, where only a complete last element
    // can save them.
    MessageLine info = line.size() <= kMaxLineLength ? inspectMessage(line) : MessageLine{};
    if (!info.complete) {
        // The rest of a reply cut short, then a whole one: keep the whole one.
        const std::string_view last = lastElement(line);
        const MessageLine lastInfo = last.empty() ? MessageLine{} : inspectMessage(last);
        if (!lastInfo.complete) {
            ++counters_.dropped;
            noteGarbage();
            debug("garbled line from the bus dropped: " + printableExcerpt(line), now);
            return;
        }
        // The cut-off part before the last element counts as stray bytes, not as a dropped line.
        counters_.strayBytes += line.size() - last.size();
        line = std::string(last);
        info = lastInfo;
    }
    // The echo of the request, also behind the rest of a reply cut short: it names the
    // request's own device and ID, and would otherwise pass for its answer.
    if (line == lastWritten_) {
        ++counters_.echoes;
        if (!echoReported_) {
            echoReported_ = true;
            debug("the adapter echoes what is sent; echoes are skipped", now);
        }
        return;
    }
    if (!isDeviceId(info.device)) {
        ++counters_.dropped;
        debug("reply without a device ID from 1 to 254 dropped: " + printableExcerpt(line), now);
        return;
    }
    // Checked only after salvage, on the line that would be delivered.
    if (line.size() > size_t(kReceiveLimit)) {
        ++counters_.dropped;
        debug("reply longer than the " + std::to_string(kReceiveLimit) + " characters the host reads dropped: "
                  + printableExcerpt(line),
              now);
        return;
    }
    if (onWire_ && answers(onWire_->request, info)) {
        ++counters_.replies;
        consecutiveTimeouts_ = 0;
        // Bytes handed on late only make the answer look slower: on the safe side.
        const double requestEnd = onWire_->sentAt + wireMs(onWire_->request.line.size() + 2);
        answerMs_[nextAnswer_] = std::max(0.0, now - wireMs(line.size() + 2) - requestEnd);
        // answerMs_ is a ring, overwritten oldest first, which scanReplyWaitMs reads for its
        // slowest entry.
        nextAnswer_ = (nextAnswer_ + 1) % answerMs_.size();
        const uint32_t generation = onWire_->generation;
        onWire_.reset();
        queueDelivery(std::move(line), info.device, generation);
        return;
    }
    uint32_t generation = 0;
    if (takeUnanswered(info, now, generation)) {
        ++counters_.lateReplies;
        queueDelivery(std::move(line), info.device, generation);
        return;
    }
    ++counters_.dropped;
    debug("reply to no request sent dropped: " + printableExcerpt(line), now);
}

void BusMaster::queueDelivery(std::string line, int device, uint32_t generation)
{
    // The generation recorded when the request was sent is compared with the current one for that
    // device.
    if (generation != generation_[size_t(device)])
        return;   // cleared since it was asked
    // The queue holds at most kMaxUndelivered replies, so a host that stops returning from its
    // receive function cannot make memory grow.
    if (toDeliver_.size() >= kMaxUndelivered) {
        ++counters_.dropped;
        platform::debugOutput("rs485: receiver busy, reply dropped: " + printableExcerpt(line));
        return;
    }
    toDeliver_.push_back({std::move(line), device, generation});
}

void BusMaster::deliverAll()
{
    // The host may open a modal window from inside its receive function; its event loop then
    // runs our handlers again, which only queue replies here for this loop to deliver in order.
    if (delivering_)
        return;
    delivering_ = true;
    while (!toDeliver_.empty()) {
        Reply reply = std::move(toDeliver_.front());
        toDeliver_.pop_front();
        // The generation is checked again because a deliver_ call earlier in this loop may have
        // cleared the device. A reply with no deliver_ set is discarded.
        if (reply.generation == generation_[size_t(reply.device)] && deliver_)
            deliver_(reply.line.c_str());
    }
    delivering_ = false;
}

} // namespace vexa::rs485
