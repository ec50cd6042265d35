// SPDX-License-Identifier: Apache-2.0
// The parameter encoder: the one place where a block's display value becomes the payload of
// a device command, the inverse rules used on read-back, and two small display conversions.
#pragma once

#include <cstdint>
#include <string>

namespace vexa {

// One outgoing device message. The encoder fills command, addresses and data; the message
// queue adds the request ID and the priority.
struct ParameterRecord {
    int32_t command = 0;
    int32_t adrh = 0;
    int32_t adrl = 0;
    int32_t id = 0;
    int32_t priority = 0;
    std::string data;   // pairs of upper-case hexadecimal digits
};

// Payload fields, upper-case hexadecimal.
std::string hexByte(int value);          // value AND 255, two digits
std::string hexWord(double value);       // 16-bit two's complement (wraps), high byte first
std::string tenthsWord(double value);    // hexWord of value x 10, nearest, ties to even
std::string wholeWord(double value);     // hexWord of value truncated toward zero

// Address of a channel: 1 for channel 1, 2 for channel 2, 4 for the generator's channel 3.
int channelMask(int channel);

class ParameterEncoder {
public:
    ParameterRecord encodeEqBand(int channel, int band, double freq, double q, double gain,
                                 bool channelEqOn) const;
    ParameterRecord encodeRoutingPoint(int output, int input, double inGain, int on, int inv) const;
    // filter: 1 high-pass, 2 low-pass
    ParameterRecord encodeCrossoverFilter(int channel, int filter, double freq, bool enabled) const;
    ParameterRecord encodeCompressor(int channel, double limit, double compress, double ratio,
                                     bool enabled) const;
    ParameterRecord encodeDynamicsGain(int channel, double postGain) const;
    ParameterRecord encodeAttackRelease(int channel, double attack, double release) const;
    ParameterRecord encodeDelay(int channel, double delayMs, bool enabled) const;
    ParameterRecord encodeChannelGain(int channel, double gain, bool mute, bool inv) const;
    ParameterRecord encodeGate(int channel, double value, bool enabled) const;
    ParameterRecord encodeGateTime(int channel, double time) const;
    ParameterRecord encodeMeterRequest() const;
    ParameterRecord encodeGenerator(int channel, double levelDb, double frequency, int type) const;
    ParameterRecord encodePresetRecall(int number) const;
    ParameterRecord encodePresetStore(int number) const;
    // action 2 stores, anything else recalls.
    ParameterRecord encodePreset(int action, int number) const;

    // Read-back words, high byte first.
    static int unsignedWord(uint8_t high, uint8_t low) { return high * 256 + low; }
    static int signedWord(uint8_t high, uint8_t low) { return int16_t(uint16_t(high * 256 + low)); }
    static double decodeFrequency(uint8_t high, uint8_t low) { return unsignedWord(high, low); }
    static double decodeQ(uint8_t high, uint8_t low) { return unsignedWord(high, low) / 10.0; }
    static double decodeTenths(uint8_t high, uint8_t low) { return signedWord(high, low) / 10.0; }
    static double decodeDelay(uint8_t high, uint8_t low) { return signedWord(high, low) / 100.0; }
    static double decodeWhole(uint8_t high, uint8_t low) { return signedWord(high, low); }
    static bool decodeFlag(uint8_t byte) { return byte == 1; }
};

// Lit segments (0..8) of an 8-segment LED bar for the signed dB level at levels[position];
// 0 when the reply holds no such byte.
int levelToLedCount(const uint8_t *levels, int count, int position);

// Delay in milliseconds for a distance in metres at 343.42 m/s, and back.
double distanceToDelay(double metres);
double delayToDistance(double milliseconds);

} // namespace vexa
