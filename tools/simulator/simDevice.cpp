// SPDX-License-Identifier: Apache-2.0
#include "simDevice.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace znsim {
namespace {

// Center frequencies given to the ten EQ bands of each channel by the constructor, band 1 first.
constexpr std::array<int, 10> kBandFrequencies{31, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};

// Writes the low 16 bits big-endian, so -20 becomes 0xFF 0xEC.
void putWord(Bytes &out, size_t at, int value)
{
    out[at] = uint8_t((value >> 8) & 0xFF);
    out[at + 1] = uint8_t(value & 0xFF);
}

// Missing bytes give 0. With isSigned, a word above 32767 wraps negative: 0xFFEC is 65516, which
// gives -20.
int wordAt(const Bytes &data, size_t at, bool isSigned)
{
    if (data.size() < at + 2)
        return 0;
    int v = (data[at] << 8) | data[at + 1];
    return isSigned && v > 32767 ? v - 65536 : v;
}

int byteAt(const Bytes &data, size_t at) { return data.size() > at ? data[at] : 0; }

// The stored integer is the shown value times scale. A scale of 10 shows one decimal and any other
// scale above 1 shows two: -200 at 10 gives "-20.0", and 150 at 100 gives "1.50".
std::string formatScaled(int value, int scale)
{
    if (scale == 1)
        return std::to_string(value);
    char text[32];
    std::snprintf(text, sizeof text, scale == 10 ? "%.1f" : "%.2f", double(value) / scale);
    return text;
}

// Only spaces are stripped, and an all-space string gives an empty one.
std::string trimmed(const std::string &s)
{
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

} // namespace

// Each band starts as {frequency, q 14 (shown as 1.4), gain 0, on 1}. The filters' members are
// {freq, kind, on}: filter 0 (hp) is 20 with kind 1, and filter 1 (lp) is 20000 with kind 2, both
// off.
SimDevice::SimDevice(int id, int classCode, std::array<int, 3> firmware, bool firmwareHasBuild)
    : id_(id), classCode_(classCode), firmware_(firmware), firmwareHasBuild_(firmwareHasBuild)
{
    for (ChannelParams &c : settings_.channels) {
        for (size_t b = 0; b < c.eq.size(); ++b)
            c.eq[b] = {kBandFrequencies[b], 14, 0, 1};
        c.filters[0] = {20, 1, 0};
        c.filters[1] = {20000, 2, 0};
    }
    channels_[0].name = "Out 1";
    channels_[1].name = "Out 2";
    // presets_ is indexed directly by preset number from 1. Every preset starts with the initial
    // settings; 1 to 10 are named "Factory N" and the rest "Preset N".
    for (int n = 1; n <= kPresets; ++n)
        presets_[size_t(n)] = {(n <= 10 ? "Factory " : "Preset ") + std::to_string(n), settings_};
}

// Four hex digits of class, then two per firmware part. Class 0x1010 with firmware 2.5.0 gives
// "1010020500", or "10100205" without a build; either fits the 16-byte buffer.
std::string SimDevice::scanData() const
{
    char text[16];
    if (firmwareHasBuild_)
        std::snprintf(text, sizeof text, "%04X%02X%02X%02X", classCode_ & 0xFFFF, firmware_[0] & 0xFF,
                      firmware_[1] & 0xFF, firmware_[2] & 0xFF);
    else
        std::snprintf(text, sizeof text, "%04X%02X%02X", classCode_ & 0xFFFF, firmware_[0] & 0xFF,
                      firmware_[1] & 0xFF);
    return text;
}

// The name occupies bytes 2 to 17 of the data; shorter data gives a shorter name before trimming.
std::string SimDevice::nameFrom(const Bytes &data)
{
    std::string name;
    for (size_t i = 2; i < data.size() && i < 18; ++i)
        name += char(data[i]);
    return trimmed(name);
}

void SimDevice::putName(Bytes &out, size_t at, const std::string &name)
{
    // Pads with spaces to exactly 16 bytes and cuts longer names, so out must hold at least at +
    // 16 bytes.
    for (size_t i = 0; i < 16; ++i)
        out[at + i] = uint8_t(i < name.size() ? name[i] : ' ');
}

// Builds one channel's fixed-layout block; the gaps between fields stay zero. channel is 1-based
// here but 0-based in applyChannelCommand.
Bytes SimDevice::readBack(int channel) const
{
    Bytes b(kReadBackSize, 0);
    const ChannelParams &c = settings_.channels[size_t(channel - 1)];
    b[0] = uint8_t(currentPreset_);
    // The channel 1 block carries the current preset's name, and the channel 2 block carries the
    // device name.
    putName(b, 2, channel == 1 ? presets_[size_t(currentPreset_)].name : name_);
    for (size_t k = 0; k < 10; ++k) {
        // Each band takes 7 bytes: freq, q, gain as words, then on. Band k starts at 40 + 7k, so
        // the tenth band ends at byte 109, just before the inputs at 110.
        const size_t at = 40 + 7 * k;
        putWord(b, at, c.eq[k].freq);
        putWord(b, at + 2, c.eq[k].q);
        putWord(b, at + 4, c.eq[k].gain);
        b[at + 6] = uint8_t(c.eq[k].on);
    }
    for (size_t i = 0; i < 2; ++i) {
        putWord(b, 110 + 3 * i, c.inputs[i].gain);
        b[112 + 3 * i] = uint8_t(c.inputs[i].flags);
    }
    for (size_t k = 0; k < 2; ++k) {
        putWord(b, 116 + 4 * k, c.filters[k].freq);
        b[118 + 4 * k] = uint8_t(c.filters[k].kind);
        b[119 + 4 * k] = uint8_t(c.filters[k].on);
    }
    putWord(b, 124, c.limit);
    putWord(b, 126, c.compress);
    putWord(b, 128, c.ratio);
    b[130] = uint8_t(c.compressorOn);
    putWord(b, 131, c.dynGain);
    putWord(b, 134, c.attack);
    putWord(b, 136, c.release);
    putWord(b, 138, c.gate);
    b[140] = uint8_t(c.gateOn);
    putWord(b, 141, c.gateTime);
    putWord(b, 145, c.delay);
    b[147] = uint8_t(c.delayOn);
    putWord(b, 148, c.gain);
    b[150] = uint8_t(c.flags);
    return b;
}

void SimDevice::applyChannelCommand(const Request &r, int channel)
{
    // Writes only settings_, which presets save, except 0x91, which writes the generator state in
    // channels_. A band or input number outside its range leaves everything unchanged.
    ChannelParams &c = settings_.channels[size_t(channel)];
    ChannelState &s = channels_[size_t(channel)];
    const Bytes &d = r.data;
    switch (r.command) {
    case 0x80:
        if (r.adrl >= 1 && r.adrl <= 10)
            c.eq[size_t(r.adrl - 1)] = {wordAt(d, 0, false), wordAt(d, 2, false), wordAt(d, 4, true), byteAt(d, 6)};
        break;
    case 0x81:
        if (r.adrl >= 1 && r.adrl <= 2)
            c.inputs[size_t(r.adrl - 1)] = {wordAt(d, 0, true), byteAt(d, 2)};
        break;
    case 0x82:
        if (r.adrl >= 1 && r.adrl <= 2)
            c.filters[size_t(r.adrl - 1)] = {wordAt(d, 0, false), byteAt(d, 2), byteAt(d, 3)};
        break;
    case 0x83:
        c.limit = wordAt(d, 0, true);
        c.compress = wordAt(d, 2, true);
        c.ratio = wordAt(d, 4, true);
        c.compressorOn = byteAt(d, 6);
        break;
    case 0x84:
        c.dynGain = wordAt(d, 0, true);
        break;
    case 0x85:
        c.attack = wordAt(d, 0, true);
        c.release = wordAt(d, 2, true);
        break;
    case 0x86:
        c.delay = wordAt(d, 0, true);
        c.delayOn = byteAt(d, 2);
        break;
    case 0x87:
        c.gain = wordAt(d, 0, true);
        c.flags = byteAt(d, 2);
        break;
    case 0x89:
        c.gate = wordAt(d, 0, true);
        c.gateOn = byteAt(d, 2);
        break;
    case 0x8A:
        c.gateTime = wordAt(d, 0, true);
        break;
    case 0x91:
        s.genLevel = wordAt(d, 0, true);
        s.genFreq = wordAt(d, 2, false);
        s.genType = byteAt(d, 4);
        break;
    default:
        break;
    }
}

Bytes SimDevice::handle(const Request &r, double nowSeconds)
{
    // The first request of any kind starts the clock used for operating time.
    if (startSeconds_ < 0)
        startSeconds_ = nowSeconds;
    // Every request is counted and its data filed before the reply is chosen, including requests
    // with empty replies.
    ++counts_[r.command];
    lastData_[{r.command, r.adrh}] = r.data;
    lastData_[{r.command, -1}] = r.data;
    // Clamps dB to -128..127 and stores it as a signed byte, so -20 becomes 0xEC.
    auto level = [](int db) { return uint8_t(int8_t(std::clamp(db, -128, 127))); };
    switch (r.command) {
    case 0x20: {
        // The same class and firmware bytes that scanData shows as hex; the build byte is sent
        // only when present.
        Bytes b{uint8_t(classCode_ >> 8), uint8_t(classCode_), uint8_t(firmware_[0]), uint8_t(firmware_[1])};
        if (firmwareHasBuild_)
            b.push_back(uint8_t(firmware_[2]));
        return b;
    }
    case 0x0B: {
        // Stored minutes plus whole minutes since the first request, unless in standby. With
        // optime 125 and 130 s elapsed, this gives 127 minutes, so the reply is 00 00 02 07.
        const int minutes = operatingMinutes_ + (standby_ ? 0 : int((nowSeconds - startSeconds_) / 60));
        const int hours = minutes / 60;
        return {uint8_t(hours >> 16), uint8_t(hours >> 8), uint8_t(hours), uint8_t(minutes % 60)};
    }
    case 0x04:
        // adrh 0 or 1 selects the block for channel 1 or 2. Any other adrh gives an empty reply.
        return r.adrh == 0 || r.adrh == 1 ? readBack(r.adrh + 1) : Bytes{};
    case 0x8E: {
        Bytes b(18, 0);
        if (r.adrl < 1 || r.adrl > kPresets)
            return {};
        b[0] = uint8_t(r.adrl);
        putName(b, 2, presets_[size_t(r.adrl)].name);
        return b;
    }
    case 0x94: {
        if (r.adrh < 1 || r.adrh > 2)
            return {};
        Bytes b(18, 0);
        b[0] = uint8_t(r.adrh);
        putName(b, 2, channels_[size_t(r.adrh - 1)].name);
        return b;
    }
    case 0xDD: {
        // The first byte is 1 when operating and 0 in standby. Four flags per channel follow, 9
        // bytes in all.
        Bytes b{uint8_t(standby_ ? 0 : 1)};
        for (const ChannelState &c : channels_)
            for (int v : {c.protect, c.alert, c.shorted, c.open})
                b.push_back(uint8_t(v));
        return b;
    }
    case 0xDE:
        return {uint8_t(channels_[0].temperature), uint8_t(channels_[1].temperature)};
    case 0xDF: {
        Bytes b(6, 0);
        for (size_t c = 0; c < 2; ++c) {
            // Per channel, the load as a word and then its valid flag: 3 bytes each.
            putWord(b, 3 * c, channels_[c].load);
            b[3 * c + 2] = uint8_t(channels_[c].loadValid);
        }
        return b;
    }
    case 0x8D: {
        Bytes b;
        for (size_t c = 0; c < 2; ++c) {
            const ChannelState &s = channels_[c];
            const ChannelParams &p = settings_.channels[c];
            // With the generator on, the meter shows genLevel/10 + gain/10 in whole dB using
            // integer division: -100 and -200 give -10 + -20 = -30. Otherwise it shows the level
            // set by the meter key. Standby or flags bit 0 (mute) reads -128.
            int out = s.genType ? s.genLevel / 10 + p.gain / 10 : s.outputLevel;
            b.push_back(standby_ || (p.flags & 1) ? level(-128) : level(out));
        }
        for (size_t c = 0; c < 2; ++c)
            b.push_back(level(channels_[c].inputLevel));
        return b;
    }
    case 0xC9:
        // Only a first data byte of exactly 1 enters standby; any other value, or no data, leaves
        // it.
        standby_ = byteAt(r.data, 0) == 1 ? 1 : 0;
        return {};
    case 0x8F:
        name_ = nameFrom(r.data);
        return {};
    case 0x8C:
        // Only remembered here; the name is used by the next save (0x06).
        pendingPresetName_ = nameFrom(r.data);
        return {};
    case 0x05:
        if (r.adrl >= 1 && r.adrl <= kPresets) {
            // Loading replaces every channel setting but leaves channel names, generator and
            // meters, which live in channels_.
            settings_ = presets_[size_t(r.adrl)].settings;
            currentPreset_ = r.adrl;
        }
        return {};
    case 0x06:
        if (r.adrl > 10 && r.adrl <= kPresets) {   // presets 1 to 10 are read-only
            // Saves under the pending name. The pending name is kept afterwards, so a second save
            // without a new 0x8C reuses it.
            presets_[size_t(r.adrl)] = {pendingPresetName_, settings_};
            currentPreset_ = r.adrl;
        }
        return {};
    case 0x95:
        if (r.adrh >= 1 && r.adrh <= 2)
            channels_[size_t(r.adrh - 1)].name = nameFrom(r.data);
        return {};
    default:
        // adrh is a channel mask: bit 0 for channel 1 and bit 1 for channel 2, so 3 addresses
        // both.
        if ((r.command >= 0x80 && r.command <= 0x8A) || r.command == 0x91) {
            // A mask of 4 addresses every channel (the generator's default set).
            for (int c = 0; c < 2; ++c)
                if ((r.adrh & (1 << c)) || r.adrh == 4)
                    applyChannelCommand(r, c);
        }
        return {};
    }
}

int SimDevice::requestCount(int command) const
{
    auto it = counts_.find(command);
    // Commands never received count 0.
    return it == counts_.end() ? 0 : it->second;
}

std::optional<std::string> SimDevice::lastData(int command, int adrh) const
{
    // Any negative adrh looks up the any-address entry that handle files under -1.
    const auto found = lastData_.find({command, adrh < 0 ? -1 : adrh});
    if (found == lastData_.end())
        return std::nullopt;
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    // Two uppercase hex digits per byte, high nibble first.
    for (uint8_t b : found->second) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

std::map<std::string, SimDevice::Field> SimDevice::fields()
{
    // Rebuilt on every call, mapping each key to a member pointer, a scale, and a bit. Bit -1
    // means the whole integer; 0 or more means that one bit of a flags word. The pointers refer to
    // this object.
    std::map<std::string, Field> f;
    f["standby"] = {&standby_, 1, -1};
    f["preset"] = {&currentPreset_, 1, -1};
    f["optime"] = {&operatingMinutes_, 1, -1};
    for (int n = 1; n <= 2; ++n) {
        const std::string ch = "ch" + std::to_string(n) + ".";
        ChannelParams &c = settings_.channels[size_t(n - 1)];
        ChannelState &s = channels_[size_t(n - 1)];
        // Stored in tenths of a dB, so a shown -20.0 is held as -200.
        f[ch + "gain"] = {&c.gain, 10, -1};
        // mute is bit 0 and inv is bit 1 of the same flags word; 0x8D reads bit 0 as mute.
        f[ch + "mute"] = {&c.flags, 1, 0};
        f[ch + "inv"] = {&c.flags, 1, 1};
        for (int b = 1; b <= 10; ++b) {
            const std::string eq = ch + "eq." + std::to_string(b) + ".";
            EqBand &band = c.eq[size_t(b - 1)];
            f[eq + "freq"] = {&band.freq, 1, -1};
            f[eq + "q"] = {&band.q, 10, -1};
            f[eq + "gain"] = {&band.gain, 10, -1};
            f[eq + "on"] = {&band.on, 1, -1};
        }
        for (int i = 1; i <= 2; ++i) {
            const std::string in = ch + "in." + std::to_string(i) + ".";
            f[in + "gain"] = {&c.inputs[size_t(i - 1)].gain, 10, -1};
            // For each input, on is bit 0 and inv is bit 1 of its flags.
            f[in + "on"] = {&c.inputs[size_t(i - 1)].flags, 1, 0};
            f[in + "inv"] = {&c.inputs[size_t(i - 1)].flags, 1, 1};
        }
        f[ch + "hp.freq"] = {&c.filters[0].freq, 1, -1};
        f[ch + "hp.on"] = {&c.filters[0].on, 1, -1};
        f[ch + "lp.freq"] = {&c.filters[1].freq, 1, -1};
        f[ch + "lp.on"] = {&c.filters[1].on, 1, -1};
        f[ch + "limit"] = {&c.limit, 10, -1};
        f[ch + "compress"] = {&c.compress, 10, -1};
        f[ch + "ratio"] = {&c.ratio, 10, -1};
        f[ch + "compressor"] = {&c.compressorOn, 1, -1};
        f[ch + "dyngain"] = {&c.dynGain, 10, -1};
        f[ch + "attack"] = {&c.attack, 10, -1};
        f[ch + "release"] = {&c.release, 10, -1};
        f[ch + "gate"] = {&c.gate, 10, -1};
        f[ch + "gateon"] = {&c.gateOn, 1, -1};
        f[ch + "gatetime"] = {&c.gateTime, 1, -1};
        // Held in hundredths of a millisecond, so a delay of 1.50 ms is stored as 150.
        f[ch + "delay"] = {&c.delay, 100, -1};
        f[ch + "delayon"] = {&c.delayOn, 1, -1};
        f[ch + "gen.level"] = {&s.genLevel, 10, -1};
        f[ch + "gen.freq"] = {&s.genFreq, 1, -1};
        f[ch + "gen.type"] = {&s.genType, 1, -1};
        f[ch + "temp"] = {&s.temperature, 1, -1};
        f[ch + "protect"] = {&s.protect, 1, -1};
        f[ch + "alert"] = {&s.alert, 1, -1};
        f[ch + "short"] = {&s.shorted, 1, -1};
        f[ch + "open"] = {&s.open, 1, -1};
        f[ch + "load"] = {&s.load, 10, -1};
        f[ch + "loadvalid"] = {&s.loadValid, 1, -1};
        f[ch + "meter"] = {&s.outputLevel, 1, -1};
        f[ch + "inmeter"] = {&s.inputLevel, 1, -1};
    }
    return f;
}

std::optional<std::string> SimDevice::get(const std::string &key) const
{
    // fields() hands out pointers to non-const members, and get only reads through them.
    auto *self = const_cast<SimDevice *>(this);
    if (key == "name")
        return name_;
    if (key == "class") {
        char text[8];
        std::snprintf(text, sizeof text, "%04X", classCode_ & 0xFFFF);
        return text;
    }
    if (key == "firmware")
        return std::to_string(firmware_[0]) + "." + std::to_string(firmware_[1])
            + (firmwareHasBuild_ ? "." + std::to_string(firmware_[2]) : "");
    if (key == "ch1.name" || key == "ch2.name")
        return channels_[size_t(key[2] - '1')].name;
    if (key.rfind("presetname.", 0) == 0) {
        // atoi on the text after the prefix: "presetname.7" gives 7. Non-numeric text gives 0,
        // which is refused.
        const int n = std::atoi(key.c_str() + 11);
        if (n < 1 || n > kPresets)
            return std::nullopt;
        return presets_[size_t(n)].name;
    }
    const auto f = self->fields();
    auto it = f.find(key);
    if (it == f.end())
        return std::nullopt;
    const Field &field = it->second;
    // Bit fields read as 0 or 1 with no scaling.
    if (field.bit >= 0)
        return std::to_string((*field.value >> field.bit) & 1);
    return formatScaled(*field.value, field.scale);
}

bool SimDevice::set(const std::string &key, const std::string &value)
{
    if (key == "name") {
        // Names are cut to 16 characters, the width putName sends.
        name_ = value.substr(0, 16);
        return true;
    }
    if (key == "ch1.name" || key == "ch2.name") {
        channels_[size_t(key[2] - '1')].name = value.substr(0, 16);
        return true;
    }
    if (key.rfind("presetname.", 0) == 0) {
        const int n = std::atoi(key.c_str() + 11);
        if (n < 1 || n > kPresets)
            return false;
        presets_[size_t(n)].name = value.substr(0, 16);
        return true;
    }
    char *end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    // Refuses empty text, trailing characters, infinity and NaN before any key is looked up.
    if (value.empty() || *end != '\0' || !std::isfinite(number))
        return false;
    const auto f = fields();
    auto it = f.find(key);
    if (it == f.end())
        return false;
    const Field &field = it->second;
    // Scales and rounds to the nearest integer: "set 1 ch1.gain -20.04" gives -200.4, which stores
    // -200.
    const long scaled = std::lround(number * field.scale);
    if (field.bit >= 0) {
        *field.value = (*field.value & ~(1 << field.bit)) | ((scaled ? 1 : 0) << field.bit);
        return true;
    }
    *field.value = int(std::clamp<long>(scaled, -32768, 65535));
    return true;
}

std::vector<std::string> SimDevice::keys() const
{
    // String-valued keys come first, with presetname.N as a placeholder for the 1..kPresets forms.
    // The fields keys follow in the map's alphabetical order.
    std::vector<std::string> list{"name", "class", "firmware", "ch1.name", "ch2.name", "presetname.N"};
    for (const auto &[key, field] : const_cast<SimDevice *>(this)->fields())
        list.push_back(key);
    return list;
}

} // namespace znsim
