// SPDX-License-Identifier: Apache-2.0
#include "xmlProtocol.h"

#include <algorithm>
#include <cstring>

#include "diagnosticLog.h"
#include "hexNumber.h"
#include "trimText.h"

namespace vexa {
namespace {

using platform::kHexDigits;

// Upper-case hexadecimal with at least two digits.
char *putHex(char *out, int32_t value)
{
    // Negative values are written as their 32-bit two's complement, so -1 gives FFFFFFFF. Eight
    // digits is the most a uint32_t can need, which is why digits holds eight.
    auto v = static_cast<uint32_t>(value);
    char digits[8];
    int n = 0;
    // Digits are collected lowest first, one per nibble, and written back reversed. The do loop
    // makes 0 give one digit.
    do {
        digits[n++] = kHexDigits[v & 0xF];
        v >>= 4;
    } while (v != 0);
    // A single digit gets a leading zero: 5 becomes 05, while 0x1A stays 1A.
    if (n < 2)
        digits[n++] = '0';
    while (n > 0)
        *out++ = digits[--n];
    return out;
}

char *putText(char *out, std::string_view text)
{
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// The prefix ends with the opening quote. The value 11 therefore comes out as the prefix, then 0B,
// then the closing quote.
char *putAttribute(char *out, std::string_view prefix, int32_t value)
{
    out = putText(out, prefix);
    out = putHex(out, value);
    *out++ = '"';
    return out;
}

} // namespace

// queueStorage_ is declared before queue_, so the heap array exists when the reference is bound.
// The 1025 records live on the heap, not inside the object.
XmlProtocol::XmlProtocol()
    : queueStorage_(std::make_unique<std::array<ParameterRecord, kQueueCapacity>>()),
      queue_(*queueStorage_)
{
}

bool XmlProtocol::append(const ParameterRecord &record)
{
    // A full queue drops only the new record. Records already queued are kept.
    if (count_ >= kQueueCapacity) {
        platform::debugOutput("message queue full, record dropped: command " + std::to_string(record.command) +
                              " of device " + std::to_string(deviceId_));
        return false;
    }
    // Slots past count_ still hold earlier records. Each field is overwritten, so nothing of the
    // old record survives.
    ParameterRecord &slot = queue_[size_t(count_)];
    slot.command = record.command;
    slot.adrh = record.adrh;
    slot.adrl = record.adrl;
    slot.id = record.id;
    slot.priority = record.priority;
    // assign keeps the slot's capacity, so a warm queue allocates nothing.
    slot.data.assign(record.data, 0, std::min<size_t>(record.data.size(), kDataCapacity));
    ++count_;
    return true;
}

// The record is taken by value, so setting its ID and priority leaves the caller's copy unchanged.
bool XmlProtocol::appendEncoded(ParameterRecord record, int requestId)
{
    // Command 0x8D goes out with RequestMeter and the meter priority, whatever requestId the
    // caller gave.
    if (record.command == 0x8D) {
        record.id = RequestMeter;
        record.priority = kMeterPriority;
    } else {
        record.id = requestId;
        record.priority = 0;
    }
    return append(record);
}

bool XmlProtocol::queueSimple(int command, int adrh, int adrl, int requestId, int priority, const char *data)
{
    ParameterRecord r;
    r.command = command;
    r.adrh = adrh;
    r.adrl = adrl;
    r.id = requestId;
    r.priority = priority;
    r.data = data;
    return append(r);
}

bool XmlProtocol::queueDeviceInfoRequest() { return queueSimple(0x20, 0, 0, RequestDeviceInfo, kRequestPriority, "01"); }
bool XmlProtocol::queueCommand7Poll() { return queueSimple(7, 0, 0, RequestCommand7, 0, "00"); }
bool XmlProtocol::queueOperatingTimeRequest() { return queueSimple(0x0B, 0, 0, RequestOperatingTime, 0, "00"); }
bool XmlProtocol::queueInitialCommand() { return queueSimple(0x0A, 0, 0, RequestInitialCommand, 0, "0D"); }
bool XmlProtocol::queueReadBackPreparation() { return queueSimple(9, 0xA6, 0, RequestReadBackPreparation, 0, "00"); }
bool XmlProtocol::queueReadBackBlock(int channel)
{
    // Channel c goes with adrh c - 1 and request ID 10 + c. Channel 1 gives adrh 0 and ID 11,
    // RequestReadBackChannel1.
    return queueSimple(4, channel - 1, 0, RequestReadBackPreparation + channel, 0, "FD");
}
bool XmlProtocol::queuePresetNameRequest(int preset) { return queueSimple(0x8E, 1, preset, RequestPresetName, 0, "00"); }
bool XmlProtocol::queueProtectStateRequest() { return queueSimple(0xDD, 0, 0, RequestProtectState, 0, "00"); }
bool XmlProtocol::queueTemperatureRequest() { return queueSimple(0xDE, 0, 0, RequestTemperature, 0, "00"); }
bool XmlProtocol::queueLoadRequest() { return queueSimple(0xDF, 0, 0, RequestLoad, 0, "00"); }
bool XmlProtocol::queueChannelNameRequest(int channel)
{
    return queueSimple(0x94, channel, 1, RequestChannelName, 0, "00");
}
bool XmlProtocol::queueStandby(bool on, int requestId)
{
    return queueSimple(0xC9, 0, 0, requestId, 0, on ? "0119" : "0019");
}

bool XmlProtocol::queueReadBackRequest(int channel)
{
    // The preparation is queued first. The block is called before queued is tested, so it is
    // attempted even when the preparation was dropped. The result is true only when both were
    // queued.
    bool queued = queueReadBackPreparation();
    return queueReadBackBlock(channel) && queued;
}

std::string XmlProtocol::nameData(std::string_view name)
{
    // 19 characters follow the four zeros. A name longer than 16 is cut to 16 and still gets three
    // blanks. A 3-character name gets 16 blanks, giving 4 + 38 = 42 characters.
    constexpr size_t kPadded = 19;
    std::string data = "0000";
    data.reserve(4 + 2 * kPadded);
    const size_t used = std::min<size_t>(name.size(), kNameLength);
    for (size_t i = 0; i < kPadded; ++i) {
        platform::appendHexByte(data, static_cast<unsigned char>(i < used ? name[i] : ' '));
    }
    return data;
}

bool XmlProtocol::queueDeviceName(std::string_view name, int requestId)
{
    return queueSimple(0x8F, 2, 0, requestId, 0, nameData(name).c_str());
}

bool XmlProtocol::queuePresetName(std::string_view name, int requestId)
{
    return queueSimple(0x8C, 1, 0, requestId, 0, nameData(name).c_str());
}

bool XmlProtocol::queueChannelName(int channel, std::string_view name, int requestId)
{
    return queueSimple(0x95, channel, 1, requestId, 0, nameData(name).c_str());
}

int XmlProtocol::formatLine(const ParameterRecord &r, char *out) const
{
    char *p = out;
    // Attributes are written in a fixed order, device first and id last, each in hex. The line
    // ends with CR LF and has no terminating zero.
    p = putAttribute(p, "<set device = \"", deviceId_);
    p = putAttribute(p, " priority = \"", r.priority);
    p = putAttribute(p, " command = \"", r.command);
    p = putAttribute(p, " adrh = \"", r.adrh);
    p = putAttribute(p, " adrl = \"", r.adrl);
    p = putAttribute(p, " id = \"", r.id);
    p = putText(p, " >");
    // append cut r.data to kDataCapacity, which keeps the line within kMaxLineLength, the size of
    // the callers' line buffers.
    p = putText(p, r.data);
    p = putText(p, "</set>\r\n");
    return int(p - out);
}

int XmlProtocol::writeText(char *buffer, int maxChars)
{
    char line[kMaxLineLength];
    int length = 0;
    int taken = 0;
    while (taken < count_) {
        const int n = formatLine(queue_[size_t(taken)], line);
        // A record goes in only whole. With maxChars 300 and lines of 120, two lines fill 240. The
        // third would need 360, so it stays queued.
        if (length + n > maxChars) {
            if (length == 0) {
                // Larger than the whole buffer: it can never be sent.
                platform::debugOutput("message longer than the send buffer dropped, device " +
                                      std::to_string(deviceId_));
                // This happens only while nothing is written yet. A line that does not fit an
                // empty buffer fits no later call either, so keeping it would stall the queue.
                ++taken;
                continue;
            }
            break;
        }
        std::memcpy(buffer + length, line, size_t(n));
        length += n;
        ++taken;
    }
    // The zero goes at buffer[length], which can be buffer[maxChars], so the buffer needs maxChars
    // + 1 characters.
    buffer[length] = '\0';
    // What did not fit moves to the front, in order.
    std::rotate(queue_.begin(), queue_.begin() + taken, queue_.begin() + count_);
    count_ -= taken;
    leftOver_ = count_ > 0;
    lastTextLength_ = length;
    return length;
}

std::string XmlProtocol::takeText()
{
    // There is room for count_ lines of the greatest length, so every queued record fits and the
    // queue ends empty.
    std::string text(size_t(count_) * kMaxLineLength, '\0');
    const int n = writeText(text.data(), int(text.size()));
    text.resize(size_t(n));
    return text;
}

bool XmlProtocol::acceptsData(int id)
{
    // Any ID not listed, including -1, 10 and 255, leaves the data buffer and count as the last
    // decoded element left them.
    return (id >= 0 && id <= 5) || (id >= 11 && id <= 20) || id == 30 || (id >= 40 && id <= 48) ||
           (id >= 50 && id <= 52) || id == 60 || id == 70 || id == 71;
}

void XmlProtocol::takeRequestId()
{
    currentRequestId_ = -1;
    // Only the first two attributes are searched. An ID elsewhere, or none, leaves -1. The value
    // is read as hex.
    for (int i = 0; i < 2 && i < scanner_.attributeCount(); ++i)
        if (scanner_.attributeName(i) == "id")
            currentRequestId_ = platform::parseHex(scanner_.attributeValue(i));
}

void XmlProtocol::decodeData(std::string_view text)
{
    // Blanks and line breaks around the digits are trimmed. At most 1024 characters, 512 bytes,
    // are then decoded, which fits the 1004-byte buffer.
    text = trimBlanks(text);
    text = text.substr(0, std::min<size_t>(text.size(), kReceiveTextLimit));
    int count = 0;
    for (size_t i = 0; i < text.size(); i += 2, ++count) {
        int byte = 0;
        if (i + 1 < text.size()) {
            int hi = platform::hexDigitValue(text[i]);
            int lo = platform::hexDigitValue(text[i + 1]);
            // A pair with a non-hex digit gives 0 instead of stopping: "0G1A" gives the bytes 0
            // and 0x1A.
            if (hi >= 0 && lo >= 0)
                byte = hi * 16 + lo;
        }
        // An odd last digit forms a pair of its own and gives 0.
        data_[size_t(count)] = uint8_t(byte);
    }
    dataCount_ = count;
}

void XmlProtocol::finishSet()
{
    if (setHandler_)
        setHandler_(currentRequestId_, data_.data(), dataCount_);
    // The next element never inherits this one's ID.
    currentRequestId_ = -1;
}

void XmlProtocol::parse(std::string_view text)
{
    using platform::XmlPart;
    currentRequestId_ = -1;
    scanner_.load(text);
    // setOpen is true only between a set start tag and the next end or empty tag, so text outside
    // a set element is not decoded.
    bool setOpen = false;
    while (scanner_.scan()) {
        const bool isSet = scanner_.name() == "set";
        switch (scanner_.part()) {
        case XmlPart::StartTag:
            setOpen = isSet;
            // The ID is taken from the element's own tag, so that an acknowledgement without
            // data frees its request ID.
            if (isSet)
                takeRequestId();
            break;
        case XmlPart::EmptyTag:
            // An empty set element reports at once. It has no content, so the data buffer stays as
            // before.
            if (isSet) {
                takeRequestId();
                finishSet();
            }
            setOpen = false;
            break;
        case XmlPart::CharData:
        case XmlPart::Cdata:
            if (setOpen && isSet) {
                takeRequestId();
                if (acceptsData(currentRequestId_))
                    decodeData(scanner_.content());
            }
            break;
        case XmlPart::EndTag:
            if (isSet)
                finishSet();
            setOpen = false;
            break;
        default:
            break;
        }
    }
}

bool XmlProtocol::settled()
{
    // Before initialisationSent_ every call gives false. After it, the first call gives false and
    // sets settledAsked_, and each later call gives true.
    if (!initialisationSent_)
        return false;
    if (!settledAsked_) {
        settledAsked_ = true;
        return false;
    }
    return true;
}

} // namespace vexa
