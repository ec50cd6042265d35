#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "parameterEncoder.h"

using namespace vexa;

namespace {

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
        EXPECT_EQ(TenthsWord(c.value), c.tenths);
        EXPECT_EQ(WholeWord(c.value), c.whole);
    }
    EXPECT_EQ(HexWord(-1), "FFFF");
    EXPECT_EQ(HexWord(65536 + 5), "0005");
    EXPECT_EQ(HexByte(0), "00");
    EXPECT_EQ(HexByte(255), "FF");
    EXPECT_EQ(HexByte(0x1AB), "AB");
}

TEST(Encoder, ValuesOutsideAnyWordNeverMisbehave)
{
    const double odd[] = {1e300, -1e300, std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
    for (double v : odd) {
        EXPECT_EQ(TenthsWord(v).size(), 4u);
        EXPECT_EQ(WholeWord(v).size(), 4u);
    }
    EXPECT_EQ(WholeWord(std::numeric_limits<double>::infinity()), "0000");
}

TEST(Encoder, ChannelMask)
{
    EXPECT_EQ(ChannelMask(1), 1);
    EXPECT_EQ(ChannelMask(2), 2);
    EXPECT_EQ(ChannelMask(3), 4);
    EXPECT_EQ(ChannelMask(0), 0);    // 2^-1 truncated
    EXPECT_EQ(ChannelMask(-5), 0);
}

TEST(Encoder, OperationsMatchTheDeviceCommands)
{
    ParameterEncoder m;
    expectRecord(m.EncodeEqBand(2, 6, 1000, 2.0, -3.5, true), {0x80, 2, 6, "03E80014FFDD01"});
    expectRecord(m.EncodeEqBand(1, 10, 999.9, 0.1, 12, false), {0x80, 1, 10, "03E70001007800"});
    expectRecord(m.EncodeRoutingPoint(2, 1, -6, 1, 1), {0x81, 2, 1, "FFC403"});
    expectRecord(m.EncodeRoutingPoint(1, 2, 0, 2, 0), {0x81, 1, 2, "000000"});   // on must equal 1
    expectRecord(m.EncodeCrossoverFilter(1, 2, 120, true), {0x82, 1, 2, "00780201"});
    expectRecord(m.EncodeCrossoverFilter(1, 2, 120, false), {0x82, 1, 2, "00780200"});
    expectRecord(m.EncodeCrossoverFilter(2, 1, 999.9, true), {0x82, 2, 1, "03E70101"});
    expectRecord(m.EncodeCompressor(1, 24, -20, 4, true), {0x83, 1, 1, "00F0FF38002801"});
    expectRecord(m.EncodeDynamicsGain(2, -1.5), {0x84, 2, 1, "FFF101"});
    expectRecord(m.EncodeAttackRelease(1, 20, 200), {0x85, 1, 1, "00C807D0"});
    expectRecord(m.EncodeDelay(1, 12.34, true), {0x86, 1, 1, "04D201"});
    expectRecord(m.EncodeDelay(2, 116.5, false), {0x86, 2, 1, "2D8200"});
    expectRecord(m.EncodeChannelGain(1, 0, true, false), {0x87, 1, 1, "000001"});
    expectRecord(m.EncodeChannelGain(1, -20, true, true), {0x87, 1, 1, "FF3803"});
    expectRecord(m.EncodeGate(2, -80, true), {0x89, 2, 1, "FCE001"});
    expectRecord(m.EncodeGateTime(1, 3), {0x8A, 1, 1, "0003001E"});
    expectRecord(m.EncodeGateTime(1, 2.5), {0x8A, 1, 1, "00020019"});    // whole part ties to even
    expectRecord(m.EncodeMeterRequest(), {0x8D, 1, 1, "00"});
    expectRecord(m.EncodeGenerator(3, -80.0, 1000, 0), {0x91, 4, 1, "FCE003E800"});
    expectRecord(m.EncodePresetRecall(3), {0x05, 1, 3, "00"});
    expectRecord(m.EncodePresetStore(25), {0x06, 1, 25, "00"});
    expectRecord(m.EncodePreset(2, 25), {0x06, 1, 25, "00"});
    expectRecord(m.EncodePreset(1, 25), {0x05, 1, 25, "00"});
    expectRecord(m.EncodePreset(0, 7), {0x05, 1, 7, "00"});
}

TEST(Encoder, DecodingInvertsEncoding)
{
    EXPECT_DOUBLE_EQ(ParameterEncoder::DecodeTenths(0xFF, 0x38), -20.0);
    EXPECT_DOUBLE_EQ(ParameterEncoder::DecodeFrequency(0x03, 0xE8), 1000.0);
    EXPECT_DOUBLE_EQ(ParameterEncoder::DecodeFrequency(0xFF, 0xFF), 65535.0);   // unsigned
    EXPECT_DOUBLE_EQ(ParameterEncoder::DecodeQ(0x00, 0x14), 2.0);
    EXPECT_DOUBLE_EQ(ParameterEncoder::DecodeDelay(0x04, 0xD2), 12.34);
    EXPECT_DOUBLE_EQ(ParameterEncoder::DecodeWhole(0xFF, 0xFD), -3.0);
    EXPECT_TRUE(ParameterEncoder::DecodeFlag(1));
    EXPECT_FALSE(ParameterEncoder::DecodeFlag(2));
    EXPECT_FALSE(ParameterEncoder::DecodeFlag(0));
}

TEST(Encoder, LevelToLedCount)
{
    struct Case {
        int8_t level;
        int leds;
    } cases[] = {{-128, 0}, {-51, 0}, {-50, 1}, {-31, 1}, {-30, 2}, {-21, 2}, {-20, 3}, {-11, 3},
                 {-10, 4}, {-4, 4}, {-3, 5}, {-1, 5}, {0, 6}, {3, 6}, {4, 7}, {7, 7}, {8, 8}, {127, 8}};
    for (const Case &c : cases) {
        const uint8_t reply[] = {0, uint8_t(c.level), 0};
        EXPECT_EQ(LevelToLedCount(reply, 3, 1), c.leds) << int(c.level);
    }
    const uint8_t reply[] = {8};
    EXPECT_EQ(LevelToLedCount(reply, 0, 0), 0);      // empty reply
    EXPECT_EQ(LevelToLedCount(reply, 1, 3), 0);      // no such byte: nothing read past the reply
    EXPECT_EQ(LevelToLedCount(nullptr, 4, 0), 0);
}

TEST(Encoder, DistanceAndDelay)
{
    EXPECT_NEAR(DistanceToDelay(3.4342), 10.0, 1e-12);
    EXPECT_NEAR(DelayToDistance(10.0), 3.4342, 1e-12);
    EXPECT_NEAR(DistanceToDelay(40), 116.475, 0.001);
    EXPECT_NEAR(DistanceToDelay(3.43), 9.988, 0.001);
}

} // namespace
