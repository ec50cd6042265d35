#include "parameterEncoder.h"

#include <cmath>

namespace vexa {
namespace {

constexpr long double kSpeedOfSound = 343.42L;   // m/s
constexpr char kHexDigits[] = "0123456789ABCDEF";

void appendHexByte(std::string &out, unsigned value)
{
    out += kHexDigits[(value >> 4) & 0xF];
    out += kHexDigits[value & 0xF];
}

// The 16-bit word of an integral double, modulo 65536; never converts an out-of-range
// double to an integer (that would be undefined).
unsigned wordOf(double integral)
{
    if (!std::isfinite(integral))
        return 0;
    auto wrapped = static_cast<long long>(std::fmod(integral, 65536.0));
    return static_cast<unsigned>(wrapped) & 0xFFFF;
}

void appendWord(std::string &out, double integral)
{
    unsigned w = wordOf(integral);
    appendHexByte(out, w >> 8);
    appendHexByte(out, w & 0xFF);
}

// Tenths round to nearest with ties to even (the default rounding mode), as the device does.
void appendTenths(std::string &out, double value) { appendWord(out, std::nearbyint(value * 10.0)); }
void appendWhole(std::string &out, double value) { appendWord(out, std::trunc(value)); }
void appendFlag(std::string &out, bool flag) { appendHexByte(out, flag ? 1 : 0); }

ParameterRecord record(int command, int adrh, int adrl)
{
    ParameterRecord r;
    r.command = command;
    r.adrh = adrh;
    r.adrl = adrl;
    return r;
}

} // namespace

std::string HexByte(int value)
{
    std::string s;
    appendHexByte(s, unsigned(value) & 0xFF);
    return s;
}

std::string HexWord(double value)
{
    std::string s;
    appendWord(s, std::trunc(value));
    return s;
}

std::string TenthsWord(double value)
{
    std::string s;
    appendTenths(s, value);
    return s;
}

std::string WholeWord(double value)
{
    std::string s;
    appendWhole(s, value);
    return s;
}

int ChannelMask(int channel)
{
    // 2 to the power (channel - 1), truncated: channels below 1 give 0.
    if (channel < 1 || channel > 31)
        return 0;
    return int(1u << (channel - 1));
}

ParameterRecord ParameterEncoder::EncodeEqBand(int channel, int band, double freq, double q, double gain,
                                        bool channelEqOn) const
{
    ParameterRecord r = record(0x80, ChannelMask(channel), band);
    appendWhole(r.data, freq);
    appendTenths(r.data, q);
    appendTenths(r.data, gain);
    appendFlag(r.data, channelEqOn);
    return r;
}

ParameterRecord ParameterEncoder::EncodeRoutingPoint(int output, int input, double inGain, int on, int inv) const
{
    ParameterRecord r = record(0x81, ChannelMask(output), input);
    appendTenths(r.data, inGain);
    appendHexByte(r.data, (on == 1 ? 1u : 0u) | (inv != 0 ? 2u : 0u));
    return r;
}

ParameterRecord ParameterEncoder::EncodeCrossoverFilter(int channel, int filter, double freq, bool enabled) const
{
    ParameterRecord r = record(0x82, ChannelMask(channel), filter);
    appendWhole(r.data, freq);
    appendHexByte(r.data, unsigned(filter) & 0xFF);
    appendFlag(r.data, enabled);
    return r;
}

ParameterRecord ParameterEncoder::EncodeCompressor(int channel, double limit, double compress, double ratio,
                                            bool enabled) const
{
    ParameterRecord r = record(0x83, ChannelMask(channel), 1);
    appendTenths(r.data, limit);
    appendTenths(r.data, compress);
    appendTenths(r.data, ratio);
    appendFlag(r.data, enabled);
    return r;
}

ParameterRecord ParameterEncoder::EncodeDynamicsGain(int channel, double postGain) const
{
    ParameterRecord r = record(0x84, ChannelMask(channel), 1);
    appendTenths(r.data, postGain);
    r.data += "01";
    return r;
}

ParameterRecord ParameterEncoder::EncodeAttackRelease(int channel, double attack, double release) const
{
    ParameterRecord r = record(0x85, ChannelMask(channel), 1);
    appendTenths(r.data, attack);
    appendTenths(r.data, release);
    return r;
}

ParameterRecord ParameterEncoder::EncodeDelay(int channel, double delayMs, bool enabled) const
{
    ParameterRecord r = record(0x86, ChannelMask(channel), 1);
    // Hundredths of a millisecond: the product is held as a double before the tenths rule.
    double hundredthsOverTen = delayMs * 10.0;
    appendTenths(r.data, hundredthsOverTen);
    appendFlag(r.data, enabled);
    return r;
}

ParameterRecord ParameterEncoder::EncodeChannelGain(int channel, double gain, bool mute, bool inv) const
{
    ParameterRecord r = record(0x87, ChannelMask(channel), 1);
    appendTenths(r.data, gain);
    appendHexByte(r.data, (mute ? 1u : 0u) | (inv ? 2u : 0u));
    return r;
}

ParameterRecord ParameterEncoder::EncodeGate(int channel, double value, bool enabled) const
{
    ParameterRecord r = record(0x89, ChannelMask(channel), 1);
    appendTenths(r.data, value);
    appendFlag(r.data, enabled);
    return r;
}

ParameterRecord ParameterEncoder::EncodeGateTime(int channel, double time) const
{
    ParameterRecord r = record(0x8A, ChannelMask(channel), 1);
    appendWord(r.data, std::nearbyint(time));
    appendTenths(r.data, time);
    return r;
}

ParameterRecord ParameterEncoder::EncodeMeterRequest() const
{
    ParameterRecord r = record(0x8D, 1, 1);
    r.data = "00";
    return r;
}

ParameterRecord ParameterEncoder::EncodeGenerator(int channel, double levelDb, double frequency, int type) const
{
    ParameterRecord r = record(0x91, ChannelMask(channel), 1);
    appendTenths(r.data, levelDb);
    appendWhole(r.data, frequency);
    appendHexByte(r.data, unsigned(type) & 0xFF);
    return r;
}

ParameterRecord ParameterEncoder::EncodePresetRecall(int number) const
{
    ParameterRecord r = record(0x05, 1, number);
    r.data = "00";
    return r;
}

ParameterRecord ParameterEncoder::EncodePresetStore(int number) const
{
    ParameterRecord r = record(0x06, 1, number);
    r.data = "00";
    return r;
}

ParameterRecord ParameterEncoder::EncodePreset(int action, int number) const
{
    return action == 2 ? EncodePresetStore(number) : EncodePresetRecall(number);
}

int LevelToLedCount(const uint8_t *levels, int count, int position)
{
    if (!levels || count <= 0 || position < 0 || position >= count)
        return 0;
    int a = int8_t(levels[position]);
    if (a < -50) return 0;
    if (a < -30) return 1;
    if (a < -20) return 2;
    if (a < -10) return 3;
    if (a < -3) return 4;
    if (a < 0) return 5;
    if (a < 4) return 6;
    if (a < 8) return 7;
    return 8;
}

double DistanceToDelay(double metres)
{
    return double(metres / kSpeedOfSound * 1000.0L);
}

double DelayToDistance(double milliseconds)
{
    return double(milliseconds / 1000.0L * kSpeedOfSound);
}

} // namespace vexa
