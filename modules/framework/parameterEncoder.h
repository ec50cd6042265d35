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
std::string HexByte(int value);          // value AND 255, two digits
std::string HexWord(double value);       // 16-bit two's complement (wraps), high byte first
std::string TenthsWord(double value);    // HexWord of value x 10, nearest, ties to even
std::string WholeWord(double value);     // HexWord of value truncated toward zero

// Address of a channel: 1 for channel 1, 2 for channel 2, 4 for the generator's channel 3.
int ChannelMask(int channel);

class ParameterEncoder {
public:
    ParameterRecord EncodeEqBand(int channel, int band, double freq, double q, double gain,
                                 bool channelEqOn) const;
    ParameterRecord EncodeRoutingPoint(int output, int input, double inGain, int on, int inv) const;
    // filter: 1 high-pass, 2 low-pass
    ParameterRecord EncodeCrossoverFilter(int channel, int filter, double freq, bool enabled) const;
    ParameterRecord EncodeCompressor(int channel, double limit, double compress, double ratio,
                                     bool enabled) const;
    ParameterRecord EncodeDynamicsGain(int channel, double postGain) const;
    ParameterRecord EncodeAttackRelease(int channel, double attack, double release) const;
    ParameterRecord EncodeDelay(int channel, double delayMs, bool enabled) const;
    ParameterRecord EncodeChannelGain(int channel, double gain, bool mute, bool inv) const;
    ParameterRecord EncodeGate(int channel, double value, bool enabled) const;
    ParameterRecord EncodeGateTime(int channel, double time) const;
    ParameterRecord EncodeMeterRequest() const;
    ParameterRecord EncodeGenerator(int channel, double levelDb, double frequency, int type) const;
    ParameterRecord EncodePresetRecall(int number) const;
    ParameterRecord EncodePresetStore(int number) const;
    // action 2 stores, anything else recalls.
    ParameterRecord EncodePreset(int action, int number) const;

    // Read-back words, high byte first.
    static int UnsignedWord(uint8_t high, uint8_t low) { return high * 256 + low; }
    static int SignedWord(uint8_t high, uint8_t low) { return int16_t(uint16_t(high * 256 + low)); }
    static double DecodeFrequency(uint8_t high, uint8_t low) { return UnsignedWord(high, low); }
    static double DecodeQ(uint8_t high, uint8_t low) { return UnsignedWord(high, low) / 10.0; }
    static double DecodeTenths(uint8_t high, uint8_t low) { return SignedWord(high, low) / 10.0; }
    static double DecodeDelay(uint8_t high, uint8_t low) { return SignedWord(high, low) / 100.0; }
    static double DecodeWhole(uint8_t high, uint8_t low) { return SignedWord(high, low); }
    static bool DecodeFlag(uint8_t byte) { return byte == 1; }
};

// Lit segments (0..8) of an 8-segment LED bar for the signed dB level at levels[position];
// 0 when the reply holds no such byte.
int LevelToLedCount(const uint8_t *levels, int count, int position);

// Delay in milliseconds for a distance in metres at 343.42 m/s, and back.
double DistanceToDelay(double metres);
double DelayToDistance(double milliseconds);

} // namespace vexa
