// SPDX-License-Identifier: Apache-2.0
#include "simBus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "hexNumber.h"
#include "xmlScanner.h"

namespace znsim {
namespace {

// Hex digits are read in pairs once spaces and tabs are removed; a pair parseHex rejects becomes
// 0, and an odd trailing digit is passed to parseHex alone.
Bytes hexBytes(const std::string &text)
{
    Bytes out;
    std::string digits;
    for (char c : text)
        if (c != ' ' && c != '\t')
            digits += c;
    for (size_t i = 0; i < digits.size(); i += 2) {
        const int v = vexa::platform::parseHex(std::string_view(digits).substr(i, 2));
        out.push_back(uint8_t(v < 0 ? 0 : v));
    }
    return out;
}

// The result is the low 8 bits as two uppercase digits: -1 gives "FF" and 0x1A3 gives "A3".
std::string hex2(int v)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X", v & 0xFF);
    return text;
}

// Two devices answering at once: where their bytes differ the wire carries neither.
std::string mixed(const std::string &a, const std::string &b)
{
    // The longer string's tail survives unchanged. Differing bytes get the high bit set: 'A'
    // (0x41) against 'C' (0x43) gives 0x82.
    std::string out = a.size() >= b.size() ? a : b;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            out[i] = char(0x80 | ((uint8_t(a[i]) ^ uint8_t(b[i])) & 0x7F));   // never a message byte
    return out;
}

} // namespace

SimBus::SimBus(int baud, double turnaroundMs, unsigned seed)
    : baud_(baud), turnaroundMs_(turnaroundMs), random_(seed)
{
}

// Each byte takes 10 bits: at 9600 baud that is about 1.04 ms. A baud of 0 or less makes the wire
// take no time.
double SimBus::wireSeconds(size_t bytes) const { return baud_ > 0 ? double(bytes) * 10.0 / baud_ : 0.0; }

bool SimBus::addDevice(int id, int classCode, std::array<int, 3> firmware, bool hasBuild)
{
    // 255 is the broadcast address in handleLine, so only 1 to 254 can be devices; an ID already
    // in use is refused.
    if (id < 1 || id > 254 || slots_.count(id))
        return false;
    slots_[id].device = std::make_unique<SimDevice>(id, classCode, firmware, hasBuild);
    return true;
}

bool SimBus::removeDevice(int id) { return slots_.erase(id) > 0; }

SimDevice *SimBus::device(int id)
{
    auto it = slots_.find(id);
    return it == slots_.end() ? nullptr : it->second.device.get();
}

Faults *SimBus::faults(int id)
{
    auto it = slots_.find(id);
    return it == slots_.end() ? nullptr : &it->second.faults;
}

bool SimBus::setTwin(int id, std::optional<int> classCode)
{
    auto it = slots_.find(id);
    if (it == slots_.end())
        return false;
    if (!classCode) {
        it->second.twin.reset();
        return true;
    }
    // A twin always reports firmware 2.0.0 with a build, under the class it is given.
    std::array<int, 3> fw{2, 0, 0};
    it->second.twin = std::make_unique<SimDevice>(id, *classCode, fw, true);
    return true;
}

std::vector<int> SimBus::ids() const
{
    std::vector<int> list;
    for (const auto &[id, slot] : slots_)
        list.push_back(id);
    return list;
}


std::optional<double> SimBus::lastRequestEnd(int id, int command, int adrh) const
{
    std::optional<double> last;
    // Keys sort by (id, command, adrh) and handleLine clamps adrh to 0 or more, so lower_bound at
    // adrh 0 finds the first entry for this device and command. With adrh -1 the latest over every
    // adrh is taken.
    for (auto it = lastRequestEnd_.lower_bound({id, command, 0}); it != lastRequestEnd_.end(); ++it) {
        if (it->first[0] != id || it->first[1] != command)
            break;
        if ((adrh < 0 || it->first[2] == adrh) && (!last || it->second > *last))
            last = it->second;
    }
    return last;
}

// ---- the master's side ----

void SimBus::receive(const char *data, size_t size, double now)
{
    const double pb = perByte();
    // The master's bytes queue behind its earlier ones still on the wire.
    const double first = std::max(now, masterFree_);
    double t = first;
    for (size_t i = 0; i < size; ++i) {
        // partialStart_ is when the line's first byte begins on the wire; t after the increment is
        // when the current byte ends, so the newline's end is the line's end.
        if (partial_.empty() && !discarding_)
            partialStart_ = t;
        t += pb;
        const char c = data[i];
        if (c != '\n') {
            // Once a line reaches kMaxRequestLine characters, the rest up to its newline is
            // dropped, and the whole line counts as ignored once.
            if (partial_.size() >= kMaxRequestLine)
                discarding_ = true;
            if (!discarding_)
                partial_ += c;
            continue;
        }
        if (!partial_.empty() && partial_.back() == '\r')
            partial_.pop_back();
        if (discarding_)
            ++stats_.ignored;
        else if (!partial_.empty())
            handleLine(partial_, partialStart_, t);
        partial_.clear();
        discarding_ = false;
    }
    masterFree_ = t;
    stats_.wireSeconds += pb * double(size);
    // With echo on, the master's own bytes join wire_ so that advance hands them back. upper_bound
    // keeps wire_ sorted by start, after any equal starts.
    if (echo_) {
        Transmission heard;
        heard.start = first;
        heard.bytes.assign(data, size);
        heard.fromMaster = true;
        wire_.insert(std::upper_bound(wire_.begin(), wire_.end(), first,
                                      [](double at, const Transmission &x) { return at < x.start; }),
                     std::move(heard));
    }
}

double SimBus::carry(size_t size, double now)
{
    // Only reserves the wire: unlike receive, no collision is checked and nothing is parsed.
    masterFree_ = std::max(now, masterFree_) + wireSeconds(size);
    stats_.wireSeconds += wireSeconds(size);
    return masterFree_;
}

void SimBus::answer(std::string bytes, double requestEnd)
{
    ++stats_.replies;
    schedule(std::move(bytes), requestEnd + turnaroundMs_ / 1000.0);
}

void SimBus::handleLine(const std::string &line, double start, double end)
{
    ++stats_.requests;
    // Replies overlapping the request's time lose their bytes in collide, and no device takes the
    // request.
    if (collide(start, end, nullptr)) {
        // Someone talked while the master did: no device understood the request.
        ++stats_.collisions;
        ++stats_.ignored;
        return;
    }
    vexa::platform::XmlScanner scanner;
    scanner.load(line);
    if (!scanner.scan() || scanner.part() != vexa::platform::XmlPart::StartTag) {
        ++stats_.ignored;
        return;
    }
    const std::string element = scanner.name();
    auto attribute = [&](const char *name) {
        const std::string *v = scanner.attribute(name);
        return v ? vexa::platform::parseHex(*v, 6) : -1;
    };
    // A missing attribute reads as -1; adrh and adrl then become 0, while a missing device or
    // command makes the line ignored below.
    Request r;
    const int target = attribute("device");
    r.command = attribute("command");
    r.adrh = std::max(0, attribute("adrh"));
    r.adrl = std::max(0, attribute("adrl"));
    r.id = attribute("id");
    std::string content;
    bool closed = false;
    while (scanner.scan()) {
        if (scanner.part() == vexa::platform::XmlPart::CharData)
            content += scanner.content();
        else if (scanner.part() == vexa::platform::XmlPart::EndTag && scanner.name() == element) {
            closed = true;
            break;
        }
    }
    if (!closed || target < 0 || r.command < 0 || (element != "set" && element != "scan")) {
        ++stats_.ignored;
        return;
    }
    r.data = hexBytes(content);

    std::vector<Slot *> addressed;
    // 255 addresses every slot, in ID order.
    if (target == 255) {
        for (auto &[id, slot] : slots_)
            addressed.push_back(&slot);
    } else if (auto it = slots_.find(target); it != slots_.end()) {
        addressed.push_back(&it->second);
    }
    if (addressed.empty()) {
        ++stats_.ignored;
        return;
    }
    for (Slot *slot : addressed) {
        // A silent slot does not even record the request's end time.
        if (slot->faults.silent)
            continue;
        const Faults &heard = slot->faults;
        // Unheard faults spare broadcasts, and with unheardCommand set only requests of that
        // command use up a count.
        if (target != 255 && (heard.unheardCommand < 0 || heard.unheardCommand == r.command)
            && strikes(slot->faults.unheard)) {
            ++stats_.lost;
            continue;
        }
        // This is recorded before any reply is built, so it counts even when the reply is later
        // lost, faulted or never sent.
        if (slot->device)
            lastRequestEnd_[{slot->device->id(), r.command, r.adrh}] = end;
        std::string reply;
        // The device and its twin both handle the request, so both change state; their replies are
        // merged with mixed.
        for (SimDevice *d : {slot->device.get(), slot->twin.get()}) {
            if (!d)
                continue;
            std::string own;
            if (element == "scan") {
                d->countScan();
                own = "<scan device = \"" + hex2(target) + "\" command = \"20\" priority = \"FF\" id = \"FF\">"
                    + d->scanData() + "</scan>\r\n";
            } else {
                own = replyLine(element, target, r, d->handle(r, end));
                // The device still handled the request; only its reply is discarded.
                if (r.command == slot->faults.unansweredCommand)
                    own.clear();
            }
            reply = reply.empty() ? own : mixed(reply, own);
        }
        if (target == 255 || reply.empty())
            continue;   // nobody answers the broadcast, nor an unanswered command
        Faults &f = slot->faults;
        // A lost reply is dropped before applyFaults, so it uses up none of the other fault
        // counts.
        if (strikes(f.lose)) {
            ++stats_.lost;
            continue;
        }
        double delay = 0;
        applyFaults(f, reply, delay);
        ++stats_.replies;
        schedule(std::move(reply), end + turnaroundMs_ / 1000.0 + delay);
    }
}

std::string SimBus::replyLine(const std::string &element, int device, const Request &r, const Bytes &data) const
{
    // The request ID comes second: the instances read it from the first two attributes.
    std::string line = "<" + element + " device = \"" + hex2(device) + "\" id = \"" + hex2(r.id)
        + "\" command = \"" + hex2(r.command) + "\" adrh = \"" + hex2(r.adrh) + "\" adrl = \""
        + hex2(r.adrl) + "\">";
    if (data.empty())
        line += ' ';   // an acknowledgement: character data without bytes
    for (uint8_t b : data)
        line += hex2(b);
    return line + "</" + element + ">\r\n";
}

// ---- faults ----

bool SimBus::strikes(FaultRate &rate)
{
    // Counted strikes are used up first; percent applies only after the count is exhausted, and
    // 100 strikes every time.
    if (rate.count > 0) {
        --rate.count;
        return true;
    }
    return rate.percent > 0 && int(random_() % 100) < rate.percent;
}

void SimBus::applyFaults(Faults &f, std::string &reply, double &delay)
{
    // The kept length runs from 1 to size - 3: a 10-byte reply keeps 1 to 7 bytes, so the CR LF
    // and at least one more byte are always lost. Faults apply in this order, and several may
    // strike one reply.
    if (strikes(f.truncate) && reply.size() > 3)
        reply.resize(1 + random_() % (reply.size() - 3));   // the line end is lost with the rest
    if (strikes(f.dropByte) && !reply.empty())
        reply.erase(random_() % reply.size(), 1);
    if (strikes(f.garble))
        garble(reply);
    if (strikes(f.corrupt))
        corrupt(reply);
    if (strikes(f.stray)) {
        // What a transceiver leaves when it switches direction, and noise.
        static const char kStray[] = {'\0', '\xFF', '\xFE', '\x80', '\r', '\n'};
        std::string before;
        for (int n = 1 + int(random_() % 3); n > 0; --n)
            before += kStray[random_() % sizeof kStray];
        reply.insert(0, before);
    }
    if (strikes(f.late))
        delay = f.lateMs / 1000.0;
}

void SimBus::garble(std::string &line)
{
    ++stats_.garbled;
    // A reply is counted as garbled even when it is too short to change.
    if (line.size() < 8)
        return;
    for (int n = 0; n < 4; ++n) {
        // Positions run from 1 to size - 4, so the first byte and the last three (the closing '>'
        // and CR LF) survive; the same position may be hit twice.
        const size_t at = 1 + random_() % (line.size() - 4);
        uint8_t noise = uint8_t(random_() % 256);
        if (noise == '\n')
            noise = 0xFF;
        line[at] = char(noise);
    }
}

void SimBus::corrupt(std::string &line)
{
    // Only the data between the start tag and the end tag: the element stays well formed.
    const size_t from = line.find('>');
    const size_t to = line.rfind("</");
    if (from == std::string::npos || to == std::string::npos || to <= from + 1)
        return;
    std::vector<size_t> digits;
    for (size_t i = from + 1; i < to; ++i)
        if (vexa::platform::hexDigitValue(line[i]) >= 0)
            digits.push_back(i);
    if (digits.empty())
        return;
    ++stats_.garbled;
    static const char kHex[] = "0123456789ABCDEF";
    for (int n = 0; n < 2; ++n) {
        // Both picks may land on the same digit, but each one changes the character it finds.
        const size_t at = digits[random_() % digits.size()];
        const char was = line[at];
        do
            line[at] = kHex[random_() % 16];
        while (line[at] == was);
    }
}

// ---- the wire ----

void SimBus::schedule(std::string bytes, double start)
{
    stats_.wireSeconds += wireSeconds(bytes.size());
    Transmission t;
    t.start = start;
    t.bytes = std::move(bytes);
    // Only device transmissions already on the wire are damaged, and this one loses its
    // overlapping bytes too. The request check in handleLine passes no transmission, so there only
    // replies suffer.
    if (collide(start, t.end(perByte()), &t))
        ++stats_.collisions;
    wire_.insert(std::upper_bound(wire_.begin(), wire_.end(), start,
                                  [](double at, const Transmission &x) { return at < x.start; }),
                 std::move(t));
}

void SimBus::inject(const std::string &bytes, double now)
{
    schedule(bytes, now);
}

// Only bytes the adapter has not yet taken can be destroyed. A byte is hit when its byte time
// overlaps [from, to): with 1 ms per byte, a start at 0 and a range of 2.5 to 4 ms, bytes 2 and 3
// change and byte 4 does not.
bool SimBus::collide(double start, double end, Transmission *own)
{
    const double pb = perByte();
    auto destroy = [pb](Transmission &t, double from, double to) {
        for (size_t k = t.taken; k < t.bytes.size(); ++k) {
            const double a = t.start + pb * double(k);
            if (a + pb > from && a < to)
                t.bytes[k] = char(0x80 | (uint8_t(t.bytes[k]) ^ 0x5A));   // never a message byte
        }
    };
    bool hit = false;
    for (Transmission &other : wire_) {
        // The master's echoed bytes are never destroyed and never destroy anything.
        if (other.fromMaster)
            continue;
        const double otherEnd = other.end(pb);
        if (otherEnd <= start || other.start >= end)
            continue;
        hit = true;
        destroy(other, start, end);
        if (own)
            destroy(*own, other.start, otherEnd);
    }
    return hit;
}

// Each timer tick passes the buffer on if it holds anything. With an empty buffer, nextTick_ jumps
// to the first tick after upTo: with a 16 ms period, nextTick_ at 0.010 and upTo at 0.050,
// floor(0.040 / 0.016) + 1 = 3 periods give 0.058.
void SimBus::flushTicks(double upTo)
{
    const double period = latencyMs_ / 1000.0;
    while (nextTick_ <= upTo) {
        if (!adapterBuffer_.empty()) {
            passedOn_.emplace_back(nextTick_, std::move(adapterBuffer_));
            adapterBuffer_.clear();
            nextTick_ += period;
            continue;
        }
        nextTick_ += (std::floor((upTo - nextTick_) / period) + 1) * period;
    }
}

void SimBus::advance(double now)
{
    const double pb = perByte();
    // Without echo, the master's bytes are marked taken so they are never passed on; prune removes
    // them once they have ended.
    for (Transmission &t : wire_)
        if (t.fromMaster && !echo_)
            t.taken = t.bytes.size();   // an adapter that suppresses its echo
    // With no latency, a transmission's untaken bytes pass on together at its end.
    if (latencyMs_ <= 0) {
        for (Transmission &t : wire_) {
            const double end = t.end(pb);
            if (t.taken < t.bytes.size() && end <= now) {
                passedOn_.emplace_back(end, t.bytes.substr(t.taken));
                t.taken = t.bytes.size();
            }
        }
    } else {
        // Bytes leave one at a time in order of their end times across all transmissions; due
        // timer ticks fire before each byte is buffered.
        for (;;) {
            // The next byte to leave the wire, over every transmission.
            Transmission *next = nullptr;
            double nextEnd = 0;
            for (Transmission &t : wire_) {
                if (t.taken >= t.bytes.size())
                    continue;
                const double end = t.start + pb * double(t.taken + 1);
                if (end <= now && (!next || end < nextEnd)) {
                    next = &t;
                    nextEnd = end;
                }
            }
            if (!next)
                break;
            flushTicks(nextEnd);
            adapterBuffer_ += next->bytes[next->taken++];
            // A full packet goes out at once and restarts the timer from that moment.
            if (adapterBuffer_.size() >= kAdapterPacket) {
                passedOn_.emplace_back(nextEnd, std::move(adapterBuffer_));
                adapterBuffer_.clear();
                nextTick_ = nextEnd + latencyMs_ / 1000.0;
            }
        }
        flushTicks(now);
    }
    prune(now);
}

void SimBus::prune(double now)
{
    const double pb = perByte();
    // A transmission is dropped only when every byte has been taken and it has ended.
    wire_.erase(std::remove_if(wire_.begin(), wire_.end(),
                               [&](const Transmission &t) { return t.taken >= t.bytes.size() && t.end(pb) <= now; }),
                wire_.end());
}

std::string SimBus::takeDue(double now)
{
    advance(now);
    std::string out;
    // Each burst is released once its time has passed, in order.
    while (!passedOn_.empty() && passedOn_.front().first <= now) {
        out += passedOn_.front().second;
        passedOn_.pop_front();
    }
    return out;
}

std::optional<double> SimBus::nextDue() const
{
    if (!passedOn_.empty())
        return passedOn_.front().first;
    const double pb = perByte();
    std::optional<double> nextByte;   // the end of the next byte to leave the wire
    std::optional<double> nextWhole;  // the end of the next whole transmission
    for (const Transmission &t : wire_) {
        if (t.taken >= t.bytes.size() || (t.fromMaster && !echo_))
            continue;
        const double byteEnd = t.start + pb * double(t.taken + 1);
        if (!nextByte || byteEnd < *nextByte)
            nextByte = byteEnd;
        if (!nextWhole || t.end(pb) < *nextWhole)
            nextWhole = t.end(pb);
    }
    if (latencyMs_ <= 0)
        return nextWhole;
    if (adapterBuffer_.empty())
        return nextByte;
    // The timer, or the byte that fills a packet if that comes first.
    double due = nextTick_;
    if (nextByte)
        due = std::min(due, *nextByte + pb * double(kAdapterPacket - adapterBuffer_.size() - 1));
    return due;
}

void SimBus::clearWire()
{
    // Devices, faults, statistics, the timer's phase and masterFree_ are kept.
    wire_.clear();
    adapterBuffer_.clear();
    passedOn_.clear();
    partial_.clear();
    discarding_ = false;
}

} // namespace znsim
