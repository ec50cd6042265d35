// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "parameterEncoder.h"

using namespace vexa;

namespace {

// A record as the device takes it: command byte, two address bytes and the data field as uppercase
// hex.
struct Expected {
    int command, adrh, adrl;
    const char *data;
};

void expectRecord(const ParameterRecord &r, Expected e)
{
    EXPECT_EQ(r.command, e.command);
    EXPECT_EQ(r.adrh, e.adrh);
    EXPECT_EQ(r.adrl, e.adrl);
    EXPECT_EQ(r.data, e.data);
}

TEST(Encoder, FieldFormats)
{
    // tenthsWord takes ten times the value, rounded half to even, as a 16-bit two's-complement
    // word: -12.0 gives -120, FF88. wholeWord drops the fraction toward zero: 31.9 gives 31, 001F,
    // and -999.9 gives -999, FC19.
    struct Case {
        double value;
        const char *tenths;
        const char *whole;
    } cases[] = {
        {-12.0, "FF88", "FFF4"},
        {12.0, "0078", "000C"},
        {0.25, "0002", "0000"},   // ties to even: 2.5 -> 2
        {0.75, "0008", "0000"},   // 7.5 -> 8
        {-0.25, "FFFE", "0000"},  // -2.5 -> -2
        {16000, "7100" /* 160000 wraps */, "3E80"},
        {31.9, "013F", "001F"},
        {999.9, "270F", "03E7"},
        {-999.9, "D8F1", "FC19"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(tenthsWord(c.value), c.tenths);
        EXPECT_EQ(wholeWord(c.value), c.whole);
    }
    // hexWord keeps the low 16 bits and hexByte the low 8, so 65541 gives 0005 and 0x1AB gives AB.
    EXPECT_EQ(hexWord(-1), "FFFF");
    EXPECT_EQ(hexWord(65536 + 5), "0005");
    EXPECT_EQ(hexByte(0), "00");
    EXPECT_EQ(hexByte(255), "FF");
    EXPECT_EQ(hexByte(0x1AB), "AB");
}

TEST(Encoder, ValuesOutsideAnyWordNeverMisbehave)
{
    const double odd[] = {1e300, -1e300, std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
    for (double v : odd) {
        EXPECT_EQ(tenthsWord(v).size(), 4u);
        EXPECT_EQ(wholeWord(v).size(), 4u);
    }
    // Infinity as a whole word comes out as 0000.
    EXPECT_EQ(wholeWord(std::numeric_limits<double>::infinity()), "0000");
}

TEST(Encoder, channelMask)
{
    // channelMask(n) is 2 to the power n - 1, one bit per channel.
    EXPECT_EQ(channelMask(1), 1);
    EXPECT_EQ(channelMask(2), 2);
    EXPECT_EQ(channelMask(3), 4);
    EXPECT_EQ(channelMask(0), 0);    // 2^-1 truncated
    EXPECT_EQ(channelMask(-5), 0);
}

TEST(Encoder, OperationsMatchTheDeviceCommands)
{
    ParameterEncoder m;
    // The data holds frequency 1000 as a whole word (03E8), Q 2.0 in tenths (0014) and gain -3.5
    // in tenths (FFDD), then the on byte.
    expectRecord(m.encodeEqBand(2, 6, 1000, 2.0, -3.5, true), {0x80, 2, 6, "03E80014FFDD01"});
    expectRecord(m.encodeEqBand(1, 10, 999.9, 0.1, 12, false), {0x80, 1, 10, "03E70001007800"});
    // The last byte holds on in bit 0 and inverted in bit 1: 1 and 1 give 03, while an on of 2
    // sets nothing.
    expectRecord(m.encodeRoutingPoint(2, 1, -6, 1, 1), {0x81, 2, 1, "FFC403"});
    expectRecord(m.encodeRoutingPoint(1, 2, 0, 2, 0), {0x81, 1, 2, "000000"});   // on must equal 1
    expectRecord(m.encodeCrossoverFilter(1, 2, 120, true), {0x82, 1, 2, "00780201"});
    expectRecord(m.encodeCrossoverFilter(1, 2, 120, false), {0x82, 1, 2, "00780200"});
    expectRecord(m.encodeCrossoverFilter(2, 1, 999.9, true), {0x82, 2, 1, "03E70101"});
    // Limit 24 and compression -20 go in tenths (00F0, FF38), as does ratio 4 (0028), followed by
    // the active flag.
    expectRecord(m.encodeCompressor(1, 24, -20, 4, true), {0x83, 1, 1, "00F0FF38002801"});
    expectRecord(m.encodeDynamicsGain(2, -1.5), {0x84, 2, 1, "FFF101"});
    expectRecord(m.encodeAttackRelease(1, 20, 200), {0x85, 1, 1, "00C807D0"});
    // Delay goes in hundredths of a millisecond: 12.34 gives 1234, 04D2; 116.5 gives 11650, 2D82.
    expectRecord(m.encodeDelay(1, 12.34, true), {0x86, 1, 1, "04D201"});
    expectRecord(m.encodeDelay(2, 116.5, false), {0x86, 2, 1, "2D8200"});
    expectRecord(m.encodeChannelGain(1, 0, true, false), {0x87, 1, 1, "000001"});
    // The flag byte carries the third argument in bit 0 and the fourth in bit 1.
    expectRecord(m.encodeChannelGain(1, -20, true, true), {0x87, 1, 1, "FF3803"});
    expectRecord(m.encodeGate(2, -80, true), {0x89, 2, 1, "FCE001"});
    // The gate time goes out twice: as a whole word (0003) and in tenths (001E is 30).
    expectRecord(m.encodeGateTime(1, 3), {0x8A, 1, 1, "0003001E"});
    expectRecord(m.encodeGateTime(1, 2.5), {0x8A, 1, 1, "00020019"});    // whole part ties to even
    expectRecord(m.encodeMeterRequest(), {0x8D, 1, 1, "00"});
    // Channel 3 goes out as its mask, 4, in the first address byte.
    expectRecord(m.encodeGenerator(3, -80.0, 1000, 0), {0x91, 4, 1, "FCE003E800"});
    expectRecord(m.encodePresetRecall(3), {0x05, 1, 3, "00"});
    expectRecord(m.encodePresetStore(25), {0x06, 1, 25, "00"});
    // Mode 2 stores; the other modes shown recall.
    expectRecord(m.encodePreset(2, 25), {0x06, 1, 25, "00"});
    expectRecord(m.encodePreset(1, 25), {0x05, 1, 25, "00"});
    expectRecord(m.encodePreset(0, 7), {0x05, 1, 7, "00"});
}

TEST(Encoder, DecodingInvertsEncoding)
{
    // Decoders take the high and low byte. Tenths are signed (FF38 is -20.0), frequency is
    // unsigned and delay is in hundredths. A flag is true only for 1.
    EXPECT_DOUBLE_EQ(ParameterEncoder::decodeTenths(0xFF, 0x38), -20.0);
    EXPECT_DOUBLE_EQ(ParameterEncoder::decodeFrequency(0x03, 0xE8), 1000.0);
    EXPECT_DOUBLE_EQ(ParameterEncoder::decodeFrequency(0xFF, 0xFF), 65535.0);   // unsigned
    EXPECT_DOUBLE_EQ(ParameterEncoder::decodeQ(0x00, 0x14), 2.0);
    EXPECT_DOUBLE_EQ(ParameterEncoder::decodeDelay(0x04, 0xD2), 12.34);
    EXPECT_DOUBLE_EQ(ParameterEncoder::decodeWhole(0xFF, 0xFD), -3.0);
    EXPECT_TRUE(ParameterEncoder::decodeFlag(1));
    EXPECT_FALSE(ParameterEncoder::decodeFlag(2));
    EXPECT_FALSE(ParameterEncoder::decodeFlag(0));
}

TEST(Encoder, levelToLedCount)
{
    struct Case {
        int8_t level;
        int leds;
    } cases[] = {{-128, 0}, {-51, 0}, {-50, 1}, {-31, 1}, {-30, 2}, {-21, 2}, {-20, 3}, {-11, 3},
                 {-10, 4}, {-4, 4}, {-3, 5}, {-1, 5}, {0, 6}, {3, 6}, {4, 7}, {7, 7}, {8, 8}, {127, 8}};
    // The LED count steps up at -50, -30, -20, -10, -3, 0, 4 and 8 dB: a level below -50 lights
    // none, and 8 or more lights all eight.
    for (const Case &c : cases) {
        const uint8_t reply[] = {0, uint8_t(c.level), 0};
        // The level is the signed byte at index 1 of a three-byte reply.
        EXPECT_EQ(levelToLedCount(reply, 3, 1), c.leds) << int(c.level);
    }
    const uint8_t reply[] = {8};
    EXPECT_EQ(levelToLedCount(reply, 0, 0), 0);      // empty reply
    EXPECT_EQ(levelToLedCount(reply, 1, 3), 0);      // no such byte: nothing read past the reply
    EXPECT_EQ(levelToLedCount(nullptr, 4, 0), 0);
}

TEST(Encoder, DistanceAndDelay)
{
    // 3.4342 m gives 10 ms, so sound covers 0.34342 m per millisecond; 40 m gives about 116.475
    // ms.
    EXPECT_NEAR(distanceToDelay(3.4342), 10.0, 1e-12);
    EXPECT_NEAR(delayToDistance(10.0), 3.4342, 1e-12);
    EXPECT_NEAR(distanceToDelay(40), 116.475, 0.001);
    EXPECT_NEAR(distanceToDelay(3.43), 9.988, 0.001);
}

} // namespace
