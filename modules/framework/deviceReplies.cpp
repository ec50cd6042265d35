// SPDX-License-Identifier: Apache-2.0
#include "deviceReplies.h"

#include "deviceText.h"
#include "trimText.h"

namespace vexa {
namespace {

uint8_t byteAt(const uint8_t *data, int count, int i)
{
    // Bytes past count, or with no data, read as 0, so a short reply decodes with zeros.
    return data && i >= 0 && i < count ? data[i] : 0;
}

bool hasData(const uint8_t *data, int count)
{
    return data && count > 0;
}

} // namespace

std::optional<DeviceInfoReply> decodeDeviceInfo(const uint8_t *data, int count)
{
    if (!hasData(data, count))
        return std::nullopt;
    DeviceInfoReply r;
    // The class code is big-endian: bytes 0x01 0x2C give 300.
    r.classCode = byteAt(data, count, 0) * 256 + byteAt(data, count, 1);
    auto number = [&](int i) { return std::to_string(byteAt(data, count, i)); };
    // Only 4- or 5-byte replies carry a version. Bytes 1, 2, 3 after the code give "1.2.3"; other
    // counts leave it empty.
    if (count == 5)
        r.firmwareVersion = number(2) + '.' + number(3) + '.' + number(4);
    else if (count == 4)
        r.firmwareVersion = number(2) + '.' + number(3);
    return r;
}

std::optional<ProtectReply> decodeProtectState(const uint8_t *data, int count)
{
    if (!hasData(data, count))
        return std::nullopt;
    ProtectReply r;
    // A flag is set only by the value 1; any other byte reads as false.
    r.active = byteAt(data, count, 0) == 1;
    for (int c = 0; c < 2; ++c) {
        AmpProtection &p = r.channels[size_t(c)];
        // Channel 0's four flags are bytes 1 to 4, and channel 1's are bytes 5 to 8.
        const int at = 1 + 4 * c;
        p.protect = byteAt(data, count, at) == 1;
        p.alert = byteAt(data, count, at + 1) == 1;
        p.shortCircuit = byteAt(data, count, at + 2) == 1;
        p.openCircuit = byteAt(data, count, at + 3) == 1;
    }
    return r;
}

std::optional<TemperatureReply> decodeTemperatures(const uint8_t *data, int count)
{
    if (!hasData(data, count))
        return std::nullopt;
    return TemperatureReply{{byteAt(data, count, 0), byteAt(data, count, 1)}};
}

std::optional<LoadReply> decodeLoad(const uint8_t *data, int count)
{
    if (!hasData(data, count))
        return std::nullopt;
    LoadReply r;
    for (int c = 0; c < 2; ++c) {
        const int at = 3 * c;
        // Signed big-endian tenths of an ohm: 0x00 0x50 gives 8.0 ohms, and 0xFF 0xFF gives -0.1.
        // The third byte of each triple is the valid flag.
        const int16_t raw = int16_t(uint16_t(byteAt(data, count, at) << 8 | byteAt(data, count, at + 1)));
        r.channels[size_t(c)] = {raw / 10.0, byteAt(data, count, at + 2) == 1};
    }
    return r;
}

std::optional<OperatingTimeReply> decodeOperatingTime(const uint8_t *data, int count)
{
    if (!hasData(data, count))
        return std::nullopt;
    // Hours are a 24-bit big-endian number in bytes 0 to 2, and minutes are byte 3.
    return OperatingTimeReply{
        byteAt(data, count, 0) * 65536 + byteAt(data, count, 1) * 256 + byteAt(data, count, 2),
        byteAt(data, count, 3)};
}

std::string decodeNameField(const uint8_t *data, int count)
{
    constexpr int kFirst = 2;
    constexpr int kLength = 16;
    std::string name;
    // Bytes 2 to 17 at most; a shorter reply gives fewer characters before trimming.
    for (int i = kFirst; i < std::min(count, kFirst + kLength); ++i)
        name += isDeviceCharacter(data[i]) ? char(data[i]) : ' ';
    return std::string(trimBlanks(name));
}

std::optional<ChannelNameReply> decodeChannelName(const uint8_t *data, int count)
{
    // The channel byte must be present and be 1 or 2.
    if (!hasData(data, count) || (data[0] != 1 && data[0] != 2))
        return std::nullopt;
    ChannelNameReply r;
    r.channel = data[0];
    r.name = decodeNameField(data, count);
    // An unset name in the device's memory reads back with "}" as its 14th character.
    r.unset = count > 15 && data[15] == '}';
    return r;
}

std::optional<PresetNameReply> decodePresetName(const uint8_t *data, int count)
{
    constexpr int kLastPreset = 100;
    // Preset 0 and anything above 100 give nothing.
    if (!hasData(data, count) || data[0] < 1 || data[0] > kLastPreset)
        return std::nullopt;
    return PresetNameReply{data[0], decodeNameField(data, count)};
}

} // namespace vexa
