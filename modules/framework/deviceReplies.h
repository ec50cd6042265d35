// SPDX-License-Identifier: Apache-2.0
// Decoding of the short replies a processor sends about itself (identity, protection,
// temperatures, load, operating time) and of its channel-name reply. Replies are untrusted:
// a byte the device did not send reads as 0, and a reply without data decodes to nothing.
// Blocks only apply the records.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vexa {

struct DeviceInfoReply {
    int32_t classCode = 0;
    // "major.minor" or "major.minor.build"; empty when the reply carries no version.
    std::string firmwareVersion;
};

struct AmpProtection {
    bool protect = false;
    bool alert = false;
    bool shortCircuit = false;
    bool openCircuit = false;
};

struct ProtectReply {
    bool active = false;
    std::array<AmpProtection, 2> channels{};
};

struct TemperatureReply {
    std::array<uint8_t, 2> celsius{};   // 0: not measured
};

struct LoadMeasurement {
    double ohms = 0;
    bool valid = false;
};

struct LoadReply {
    std::array<LoadMeasurement, 2> channels{};
};

struct OperatingTimeReply {
    int hours = 0;
    int minutes = 0;
};

struct ChannelNameReply {
    int channel = 1;
    // The device's characters (deviceText.h), blanks trimmed.
    std::string name;
    // The name was never set in the device's memory.
    bool unset = false;
};

struct PresetNameReply {
    int preset = 0;
    // 16 characters: the device's characters kept, other bytes and those a short reply did not
    // send as blanks; trimmed.
    std::string name;
};

std::optional<DeviceInfoReply> decodeDeviceInfo(const uint8_t *data, int count);
std::optional<ProtectReply> decodeProtectState(const uint8_t *data, int count);
std::optional<TemperatureReply> decodeTemperatures(const uint8_t *data, int count);
std::optional<LoadReply> decodeLoad(const uint8_t *data, int count);
std::optional<OperatingTimeReply> decodeOperatingTime(const uint8_t *data, int count);
// Nothing unless the first byte names channel 1 or 2.
std::optional<ChannelNameReply> decodeChannelName(const uint8_t *data, int count);
// Preset numbers outside 1 to 100 are refused.
std::optional<PresetNameReply> decodePresetName(const uint8_t *data, int count);
// The 16-character name field from byte 2 on, as every name reply and read-back block holds it:
// the device's characters (Latin-1) kept; other bytes, and those a short reply did not send,
// as blanks; trimmed.
std::string decodeNameField(const uint8_t *data, int count);

} // namespace vexa
