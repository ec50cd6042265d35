#include "busMaster.h"

#include <QAbstractSocket>
#include <QIODevice>
#include <QSerialPort>

#include <algorithm>
#include <cstring>

#include "diagnosticLog.h"
#include "messageLine.h"
#include "moduleInterface.h"

namespace vexa::rs485 {
namespace {

// Bytes read per event-loop turn; a flood from a fast link cannot hold the user interface.
constexpr qint64 kReadChunk = 16384;
constexpr size_t kMaxUndelivered = 1024;
// Silence after the wire time of a broadcast, so devices can take it in.
constexpr double kBroadcastGapMs = 2.0;

void debug(const std::string &text) { platform::debugOutput("rs485: " + text); }

} // namespace

BusMaster::BusMaster(QObject *parent) : QObject(parent)
{
    clock_.start();
    deadlineTimer_.setSingleShot(true);
    deadlineTimer_.setTimerType(Qt::PreciseTimer);
    connect(&deadlineTimer_, &QTimer::timeout, this, &BusMaster::onDeadline);
}

void BusMaster::setTiming(int speed, int timeoutMs)
{
    speed_ = std::max(speed, 300);
    timeoutMs_ = std::max(timeoutMs, 1);
}

double BusMaster::wireMs(size_t bytes) const { return double(bytes) * 10.0 * 1000.0 / speed_; }

void BusMaster::attach(QIODevice *device)
{
    detach();
    device_ = device;
    if (auto *serial = qobject_cast<QSerialPort *>(device))
        flush_ = [serial] { serial->flush(); };
    else if (auto *socket = qobject_cast<QAbstractSocket *>(device))
        flush_ = [socket] { socket->flush(); };
    connect(device, &QIODevice::readyRead, this, &BusMaster::readAvailable);
    pump();
}

void BusMaster::detach()
{
    if (device_)
        disconnect(device_, nullptr, this, nullptr);
    device_ = nullptr;
    flush_ = nullptr;
    deadlineTimer_.stop();
    if (onWire_ && !onWire_->scan && onWire_->device != kBroadcastId)
        traffic_.push_front(std::move(*onWire_));
    onWire_.reset();
    reader_.dropPartial();
    reader_.takeOverlongCount();
}

void BusMaster::send(const char *text)
{
    if (!text)
        return;
    // The host's buffers hold at most 100000 characters; never run past that.
    std::string_view all(text, strnlen(text, kGroupBufferSize));
    while (!all.empty()) {
        size_t end = all.find_first_of("\r\n");
        std::string_view line = all.substr(0, end);
        all.remove_prefix(end == std::string_view::npos ? all.size() : end + 1);
        if (line.find_first_not_of(" \t") != std::string_view::npos)
            queueLine(line);
    }
    pump();
}

void BusMaster::queueLine(std::string_view line)
{
    if (line.size() > kMaxLineLength) {
        ++counters_.refused;
        debug("message longer than " + std::to_string(kMaxLineLength) + " characters not sent: "
              + printableExcerpt(line));
        return;
    }
    const MessageLine info = inspectMessage(line);
    if (info.device < 0 || info.device > kBroadcastId) {
        ++counters_.refused;
        debug("message without a device address not sent: " + printableExcerpt(line));
        return;
    }
    Request request{std::string(line), info.device, info.name == "scan"};
    if (request.scan) {
        // The host repeats scans; a second copy for an ID already waiting would only delay
        // the traffic, so this queue never holds more than one per ID.
        bool waiting = std::any_of(scans_.begin(), scans_.end(),
                                   [&](const Request &r) { return r.device == request.device; });
        if (!waiting)
            scans_.push_back(std::move(request));
        return;
    }
    if (traffic_.size() >= kMaxTraffic) {
        ++counters_.refused;
        debug("send queue full, message dropped: " + printableExcerpt(line));
        return;
    }
    traffic_.push_back(std::move(request));
}

void BusMaster::clear(int id)
{
    if (id < 0 || id > 255)
        return;
    auto forId = [id](const Request &r) { return r.device == id; };
    traffic_.erase(std::remove_if(traffic_.begin(), traffic_.end(), forId), traffic_.end());
    scans_.erase(std::remove_if(scans_.begin(), scans_.end(), forId), scans_.end());
    asked_[size_t(id)] = false;
    ++generation_[size_t(id)];
}

void BusMaster::pump()
{
    if (!device_ || onWire_)
        return;
    std::deque<Request> *from = nullptr;
    if (!scans_.empty() && (traffic_.empty() || trafficSinceScan_ >= kTrafficPerScan)) {
        from = &scans_;
        trafficSinceScan_ = 0;
    } else if (!traffic_.empty()) {
        from = &traffic_;
        ++trafficSinceScan_;
    } else {
        return;
    }
    onWire_ = std::move(from->front());
    from->pop_front();

    std::string bytes = onWire_->line + "\r\n";
    if (device_->write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
        debug("write failed: " + device_->errorString().toStdString());
        // The link reports the failure and detaches; keep the request for the reopened link.
        deadlineMs_ = clock_.nsecsElapsed() / 1e6 + 1000.0;
        armDeadline(1000.0);
        return;
    }
    if (flush_)
        flush_();
    ++counters_.requests;
    const int device = onWire_->device;
    if (device != kBroadcastId)
        asked_[size_t(device)] = true;
    const double wait = wireMs(bytes.size()) + (device == kBroadcastId ? kBroadcastGapMs : timeoutMs_);
    deadlineMs_ = clock_.nsecsElapsed() / 1e6 + wait;
    armDeadline(wait);
}

void BusMaster::armDeadline(double ms)
{
    deadlineTimer_.start(std::max(0, int(ms + 0.999)));
}

void BusMaster::onDeadline()
{
    if (!onWire_)
        return;
    const double now = clock_.nsecsElapsed() / 1e6;
    if (now < deadlineMs_) {   // a reply is still coming in
        armDeadline(deadlineMs_ - now);
        return;
    }
    if (onWire_->device != kBroadcastId) {
        ++counters_.timeouts;
        ++consecutiveTimeouts_;
        std::string partial = reader_.dropPartial();
        if (!partial.empty()) {
            ++counters_.dropped;
            debug("unfinished reply dropped: " + printableExcerpt(partial));
        }
    }
    finishRequest();
}

void BusMaster::finishRequest()
{
    deadlineTimer_.stop();
    onWire_.reset();
    pump();
}

void BusMaster::readAvailable()
{
    readScheduled_ = false;
    if (!device_)
        return;
    char buffer[kReadChunk];
    const qint64 n = device_->read(buffer, kReadChunk);
    if (n <= 0)
        return;
    std::vector<std::string> lines;
    reader_.feed(buffer, size_t(n), lines);
    if (int overlong = reader_.takeOverlongCount()) {
        counters_.dropped += uint64_t(overlong);
        debug(std::to_string(overlong) + " overlong line(s) from the bus dropped");
    }
    if (onWire_ && reader_.hasPartial()) {
        // Bytes of a reply are arriving: wait while they keep coming (USB adapters deliver
        // them in chunks up to their latency timer apart).
        const double gap = wireMs(64) + 20.0;
        deadlineMs_ = std::max(deadlineMs_, clock_.nsecsElapsed() / 1e6 + gap);
    }
    for (std::string &line : lines)
        handleLine(std::move(line));
    if (device_ && device_->bytesAvailable() > 0 && !readScheduled_) {
        readScheduled_ = true;
        QMetaObject::invokeMethod(this, &BusMaster::readAvailable, Qt::QueuedConnection);
    }
    deliverAll();
}

void BusMaster::handleLine(std::string line)
{
    const MessageLine info = inspectMessage(line);
    if (!info.complete) {
        ++counters_.dropped;
        debug("garbled line from the bus dropped: " + printableExcerpt(line));
        return;
    }
    const int device = info.device;
    if (device < 0 || device >= kBroadcastId) {
        ++counters_.dropped;
        debug("reply without a valid device address dropped: " + printableExcerpt(line));
        return;
    }
    const bool answersWire = onWire_ && onWire_->device == device;
    if (!asked_[size_t(device)]) {
        ++counters_.dropped;
        debug("reply from an ID that was not asked dropped: " + printableExcerpt(line));
    } else if (toDeliver_.size() >= kMaxUndelivered) {
        ++counters_.dropped;
        debug("receiver busy, reply dropped: " + printableExcerpt(line));
    } else {
        toDeliver_.push_back({std::move(line), device, generation_[size_t(device)]});
        if (!answersWire)
            ++counters_.lateReplies;
    }
    if (answersWire) {
        ++counters_.replies;
        consecutiveTimeouts_ = 0;
        finishRequest();
    }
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
        if (reply.generation == generation_[size_t(reply.device)] && deliver_)
            deliver_(reply.line.c_str());
    }
    delivering_ = false;
}

} // namespace vexa::rs485
