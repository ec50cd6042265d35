// SPDX-License-Identifier: Apache-2.0
#include "parameterEncoder.h"

#include <cmath>

#include "hexNumber.h"

namespace vexa {
namespace {

// As a long double, this constant makes distanceToDelay and delayToDistance compute in long double
// and narrow to double only when they return.
constexpr long double kSpeedOfSound = 343.42L;   // m/s
using platform::appendHexByte;

// The 16-bit word of an integral double, modulo 65536; never converts an out-of-range
// double to an integer (that would be undefined).
unsigned wordOf(double integral)
{
    // NaN and the infinities give 0, because fmod of an infinity yields NaN and casting NaN to an
    // integer is undefined.
    if (!std::isfinite(integral))
        return 0;
    // fmod keeps the sign and stays strictly between -65536 and 65536, so the cast always fits:
    // 70000 gives 4464 (0x1170), and -1 stays -1.
    auto wrapped = static_cast<long long>(std::fmod(integral, 65536.0));
    // Converting a negative value to unsigned wraps it, and the mask keeps the low 16 bits, which
    // gives two's complement: -1 becomes 0xFFFF and -35 becomes 0xFFDD.
    return static_cast<unsigned>(wrapped) & 0xFFFF;
}

// Appends four hex digits, high byte first, which is the order the read-back decoders take their
// high and low bytes in.
void appendWord(std::string &out, double integral)
{
    unsigned w = wordOf(integral);
    appendHexByte(out, w >> 8);
    appendHexByte(out, w & 0xFF);
}

// Tenths round to nearest with ties to even (the default rounding mode), as the device does.
void appendTenths(std::string &out, double value) { appendWord(out, std::nearbyint(value * 10.0)); }
// Truncates toward zero, so 1234.9 Hz gives 04D2 and -0.7 gives 0000.
void appendWhole(std::string &out, double value) { appendWord(out, std::trunc(value)); }
// A flag takes a whole byte, written as 01 or 00.
void appendFlag(std::string &out, bool flag) { appendHexByte(out, flag ? 1 : 0); }

// Sets the command and both address fields; id and priority stay zero and data starts empty, ready
// for the encoder methods to append to.
ParameterRecord record(int command, int adrh, int adrl)
{
    ParameterRecord r;
    r.command = command;
    r.adrh = adrh;
    r.adrl = adrl;
    return r;
}

} // namespace

// Only the low eight bits are kept, so 256 gives "00" and -1 gives "FF".
std::string hexByte(int value)
{
    std::string s;
    appendHexByte(s, unsigned(value) & 0xFF);
    return s;
}

// Truncates before wrapping, so 2.9 gives "0002" and -2.9 gives "FFFE".
std::string hexWord(double value)
{
    std::string s;
    appendWord(s, std::trunc(value));
    return s;
}

std::string tenthsWord(double value)
{
    std::string s;
    // The value times 10 is rounded by nearbyint: 2.25 becomes 22.5, which ties to the even 22
    // (0016), and -3.5 becomes -35 (FFDD).
    appendTenths(s, value);
    return s;
}

std::string wholeWord(double value)
{
    std::string s;
    appendWhole(s, value);
    return s;
}

int channelMask(int channel)
{
    // 2 to the power (channel - 1), truncated: channels below 1 give 0.
    if (channel < 1 || channel > 31)
        return 0;
    // Channel 3 gives 1 << 2 = 4; channel 31 shifts by 30, the largest shift whose result is still
    // a positive int.
    return int(1u << (channel - 1));
}

// Seven data bytes are written: frequency word, Q tenths, gain tenths and on flag, the layout
// decodeEq reads for each band, with the band in adrl. For example 1000 Hz, Q 1.4, -3 dB, on gives
// 03E8000EFFE201.
ParameterRecord ParameterEncoder::encodeEqBand(int channel, int band, double freq, double q, double gain,
                                        bool channelEqOn) const
{
    ParameterRecord r = record(0x80, channelMask(channel), band);
    appendWhole(r.data, freq);
    appendTenths(r.data, q);
    appendTenths(r.data, gain);
    appendFlag(r.data, channelEqOn);
    return r;
}

ParameterRecord ParameterEncoder::encodeRoutingPoint(int output, int input, double inGain, int on, int inv) const
{
    ParameterRecord r = record(0x81, channelMask(output), input);
    appendTenths(r.data, inGain);
    // Bit 0 is set only when on is exactly 1, while any nonzero inv sets bit 1; on 1 with inv 1
    // gives 03, and on 2 leaves bit 0 clear.
    appendHexByte(r.data, (on == 1 ? 1u : 0u) | (inv != 0 ? 2u : 0u));
    return r;
}

ParameterRecord ParameterEncoder::encodeCrossoverFilter(int channel, int filter, double freq, bool enabled) const
{
    ParameterRecord r = record(0x82, channelMask(channel), filter);
    appendWhole(r.data, freq);
    // The filter number is sent twice, as adrl and as this data byte; decodeCrossover tells
    // high-pass from low-pass by this byte.
    appendHexByte(r.data, unsigned(filter) & 0xFF);
    appendFlag(r.data, enabled);
    return r;
}

ParameterRecord ParameterEncoder::encodeCompressor(int channel, double limit, double compress, double ratio,
                                            bool enabled) const
{
    ParameterRecord r = record(0x83, channelMask(channel), 1);
    appendTenths(r.data, limit);
    appendTenths(r.data, compress);
    appendTenths(r.data, ratio);
    appendFlag(r.data, enabled);
    return r;
}

ParameterRecord ParameterEncoder::encodeDynamicsGain(int channel, double postGain) const
{
    ParameterRecord r = record(0x84, channelMask(channel), 1);
    appendTenths(r.data, postGain);
    // A fixed 01 byte follows the gain word; decodeDynamics reads the gain from bytes 131 and 132
    // and skips byte 133.
    r.data += "01";
    return r;
}

ParameterRecord ParameterEncoder::encodeAttackRelease(int channel, double attack, double release) const
{
    ParameterRecord r = record(0x85, channelMask(channel), 1);
    appendTenths(r.data, attack);
    appendTenths(r.data, release);
    return r;
}

ParameterRecord ParameterEncoder::encodeDelay(int channel, double delayMs, bool enabled) const
{
    ParameterRecord r = record(0x86, channelMask(channel), 1);
    // Hundredths of a millisecond: the product is held as a double before the tenths rule.
    double hundredthsOverTen = delayMs * 10.0;
    // This gives hundredths: 1.5 ms becomes 15, then 150 (0096), which decodeDelay divides by 100.
    // Above 327.67 ms the word passes 32767 and is read back as negative.
    appendTenths(r.data, hundredthsOverTen);
    appendFlag(r.data, enabled);
    return r;
}

ParameterRecord ParameterEncoder::encodeChannelGain(int channel, double gain, bool mute, bool inv) const
{
    ParameterRecord r = record(0x87, channelMask(channel), 1);
    appendTenths(r.data, gain);
    // Same bit layout that decodeGain reads: mute is bit 0, inverted is bit 1.
    appendHexByte(r.data, (mute ? 1u : 0u) | (inv ? 2u : 0u));
    return r;
}

ParameterRecord ParameterEncoder::encodeGate(int channel, double value, bool enabled) const
{
    ParameterRecord r = record(0x89, channelMask(channel), 1);
    appendTenths(r.data, value);
    appendFlag(r.data, enabled);
    return r;
}

ParameterRecord ParameterEncoder::encodeGateTime(int channel, double time) const
{
    ParameterRecord r = record(0x8A, channelMask(channel), 1);
    // The time is sent twice: rounded to whole (ties to even), then as tenths. 25 gives 0019 then
    // 00FA; read-back keeps only the whole word.
    appendWord(r.data, std::nearbyint(time));
    appendTenths(r.data, time);
    return r;
}

ParameterRecord ParameterEncoder::encodeMeterRequest() const
{
    // Fixed addresses 1 and 1 and a single 00 byte; no channel is involved.
    ParameterRecord r = record(0x8D, 1, 1);
    r.data = "00";
    return r;
}

ParameterRecord ParameterEncoder::encodeGenerator(int channel, double levelDb, double frequency, int type) const
{
    ParameterRecord r = record(0x91, channelMask(channel), 1);
    appendTenths(r.data, levelDb);
    appendWhole(r.data, frequency);
    appendHexByte(r.data, unsigned(type) & 0xFF);
    return r;
}

ParameterRecord ParameterEncoder::encodePresetRecall(int number) const
{
    // The preset number goes in adrl, with adrh fixed at 1 rather than a channel mask.
    ParameterRecord r = record(0x05, 1, number);
    r.data = "00";
    return r;
}

ParameterRecord ParameterEncoder::encodePresetStore(int number) const
{
    ParameterRecord r = record(0x06, 1, number);
    r.data = "00";
    return r;
}

ParameterRecord ParameterEncoder::encodePreset(int action, int number) const
{
    return action == 2 ? encodePresetStore(number) : encodePresetRecall(number);
}

int levelToLedCount(const uint8_t *levels, int count, int position)
{
    // A null buffer, an empty buffer or a position outside it lights nothing.
    if (!levels || count <= 0 || position < 0 || position >= count)
        return 0;
    // The byte is read as signed: 0xF6 is -10, which fails the < -10 test and lands on 4; 0x05
    // gives 7; 8 and above light all 8.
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

double distanceToDelay(double metres)
{
    // Ten metres give 10 / 343.42 × 1000, about 29.12 ms.
    return double(metres / kSpeedOfSound * 1000.0L);
}

double delayToDistance(double milliseconds)
{
    // The inverse: 29.12 ms gives about 10.0 m.
    return double(milliseconds / 1000.0L * kSpeedOfSound);
}

} // namespace vexa
