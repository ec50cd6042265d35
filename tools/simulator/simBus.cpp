#include "simBus.h"

#include <algorithm>
#include <cstdio>

#include "hexNumber.h"
#include "xmlScanner.h"

namespace znsim {
namespace {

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

std::string hex2(int v)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X", v & 0xFF);
    return text;
}

// Two devices talking at once: where their bytes differ the wire carries neither.
std::string collide(const std::string &a, const std::string &b)
{
    std::string out = a.size() >= b.size() ? a : b;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            out[i] = char(uint8_t(a[i]) & uint8_t(b[i]) & 0xF7);   // never a line feed
    return out;
}

} // namespace

SimBus::SimBus(int baud, double turnaroundMs, unsigned seed)
    : baud_(baud), turnaroundMs_(turnaroundMs), random_(seed)
{
}

double SimBus::wireSeconds(size_t bytes) const { return baud_ > 0 ? double(bytes) * 10.0 / baud_ : 0.0; }

bool SimBus::addDevice(int id, int classCode, std::array<int, 3> firmware, bool hasBuild)
{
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

void SimBus::receive(const char *data, size_t size, double now)
{
    double t = std::max(now, wireFree_);
    const double perByte = wireSeconds(1);
    for (size_t i = 0; i < size; ++i) {
        t += perByte;
        const char c = data[i];
        if (c != '\n') {
            if (partial_.size() >= kMaxRequestLine)
                discarding_ = true;
            if (!discarding_)
                partial_ += c;
            continue;
        }
        if (!partial_.empty() && partial_.back() == '\r')
            partial_.pop_back();
        wireFree_ = t;
        if (discarding_)
            ++stats_.ignored;
        else if (!partial_.empty())
            handleLine(partial_, t);
        partial_.clear();
        discarding_ = false;
    }
    wireFree_ = std::max(wireFree_, t);
    stats_.wireSeconds += perByte * double(size);
}

void SimBus::handleLine(const std::string &line, double end)
{
    ++stats_.requests;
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
        if (slot->faults.silent)
            continue;
        std::string reply;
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
            }
            reply = reply.empty() ? own : collide(reply, own);
        }
        if (target == 255)
            continue;   // nobody answers the broadcast
        Faults &f = slot->faults;
        if (f.lose > 0 || (f.lossPercent > 0 && int(random_() % 100) < f.lossPercent)) {
            if (f.lose > 0)
                --f.lose;
            ++stats_.lost;
            continue;
        }
        if (f.garble > 0) {
            --f.garble;
            garble(reply);
        }
        schedule(std::move(reply), end + turnaroundMs_ / 1000.0, f.lateMs);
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

void SimBus::garble(std::string &line)
{
    ++stats_.garbled;
    if (line.size() < 8)
        return;
    for (int n = 0; n < 4; ++n) {
        const size_t at = 1 + random_() % (line.size() - 4);
        uint8_t noise = uint8_t(random_() % 256);
        if (noise == '\n')
            noise = 0xFF;
        line[at] = char(noise);
    }
}

void SimBus::schedule(std::string bytes, double earliest, int extraMs)
{
    ++stats_.replies;
    const double start = std::max(earliest, wireFree_);
    const double end = start + wireSeconds(bytes.size());
    stats_.wireSeconds += wireSeconds(bytes.size());
    if (extraMs > 0) {
        // A late reply leaves the wire to the master, who has given up on it by then.
        due_.emplace(end + extraMs / 1000.0, std::move(bytes));
        return;
    }
    wireFree_ = end;
    due_.emplace(end, std::move(bytes));
}

double SimBus::carry(size_t size, double now)
{
    wireFree_ = std::max(now, wireFree_) + wireSeconds(size);
    stats_.wireSeconds += wireSeconds(size);
    return wireFree_;
}

void SimBus::inject(const std::string &bytes, double now)
{
    const double start = std::max(now, wireFree_);
    wireFree_ = start + wireSeconds(bytes.size());
    due_.emplace(wireFree_, bytes);
}

std::string SimBus::takeDue(double now)
{
    std::string out;
    while (!due_.empty() && due_.begin()->first <= now) {
        out += due_.begin()->second;
        due_.erase(due_.begin());
    }
    return out;
}

std::optional<double> SimBus::nextDue() const
{
    if (due_.empty())
        return std::nullopt;
    return due_.begin()->first;
}

} // namespace znsim
