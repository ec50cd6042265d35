// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "readBack.h"

using namespace vexa;

namespace {

using Block = std::array<uint8_t, 253>;

// The word is stored big-endian, high byte first; negative values land in two's complement.
void put16(Block &b, int offset, int value)
{
    b[size_t(offset)] = uint8_t((value >> 8) & 0xFF);
    b[size_t(offset + 1)] = uint8_t(value & 0xFF);
}

// A block with a distinct value in every field.
Block syntheticBlock(const char *text)
{
    // Byte 0 holds the preset number, and bytes 2 to 17 hold the name, blank-filled with the text
    // from byte 3. The names read back in the tests come without those blanks.
    Block b{};
    b[0] = 7;
    std::memset(b.data() + 2, ' ', 16);
    std::memcpy(b.data() + 3, text, std::strlen(text));
    for (int band = 1; band <= 10; ++band) {
        // Ten EQ bands of seven bytes each start at byte 40: frequency in Hz, Q and gain in
        // tenths, then the band's on byte. Band 10 thus has 1000 Hz, Q 2.0 and -5.0 dB.
        const int o = 40 + 7 * (band - 1);
        put16(b, o, 100 * band);          // Hz
        put16(b, o + 2, 10 + band);       // Q tenths
        put16(b, o + 4, -5 * band);       // gain tenths
        b[size_t(o + 6)] = band == 4 ? 1 : 0;
    }
    // Input 1 gain is in tenths: -60 reads as -6.0 dB.
    put16(b, 110, -60);
    b[112] = 3;         // input 1 on and inverted
    put16(b, 113, 25);
    b[115] = 2;         // input 2 inverted only
    // Each crossover filter is a frequency, a kind byte (1 high-pass, 2 low-pass) and an on byte;
    // the kind, not the position, decides which filter it fills.
    put16(b, 116, 2500);
    b[118] = 2;         // low-pass first
    b[119] = 1;
    put16(b, 120, 80);
    b[122] = 1;         // then high-pass
    b[123] = 0;
    // Dynamics values are in tenths: limit 24, compression -20, ratio 4, gain -1.5, attack 20 and
    // release 200 ms, gate threshold -80. The gate time at 141 is whole.
    put16(b, 124, 240);
    put16(b, 126, -200);
    put16(b, 128, 40);
    b[130] = 1;
    put16(b, 131, -15);
    put16(b, 134, 200);
    put16(b, 136, 2000);
    put16(b, 138, -800);
    b[140] = 1;
    put16(b, 141, 3);
    // Delay is in hundredths: 1234 reads as 12.34 ms, with its on byte after it.
    put16(b, 145, 1234);
    b[147] = 1;
    b[148] = 0xFF;
    b[149] = 0x38;      // -20.0 dB
    b[150] = 1;         // muted
    return b;
}

TEST(ReadBack, DecodesEveryField)
{
    ReadBack rb;
    Block b = syntheticBlock("Live");
    // Part 1 alone does not complete the read-back, so decode returns false. It fills channel 1
    // only, and channel 2 stays invalid.
    EXPECT_FALSE(rb.decode(b.data(), 253, 1));
    EXPECT_EQ(rb.presetNumber(), 7);
    EXPECT_EQ(rb.presetName(), "Live");
    const ReadBackChannel &ch = rb.channel(1);
    ASSERT_TRUE(ch.eq.valid);
    EXPECT_DOUBLE_EQ(ch.eq.bands[0].freq, 100);
    EXPECT_DOUBLE_EQ(ch.eq.bands[9].freq, 1000);
    EXPECT_DOUBLE_EQ(ch.eq.bands[9].q, 2.0);
    EXPECT_DOUBLE_EQ(ch.eq.bands[9].gain, -5.0);
    EXPECT_TRUE(ch.eq.bands[3].on);
    EXPECT_TRUE(ch.eq.on);
    ASSERT_TRUE(ch.routing.valid);
    EXPECT_DOUBLE_EQ(ch.routing.inputs[0].gain, -6.0);
    EXPECT_TRUE(ch.routing.inputs[0].on && ch.routing.inputs[0].inverted);
    EXPECT_DOUBLE_EQ(ch.routing.inputs[1].gain, 2.5);
    EXPECT_TRUE(!ch.routing.inputs[1].on && ch.routing.inputs[1].inverted);
    ASSERT_TRUE(ch.crossover.valid);
    EXPECT_TRUE(ch.crossover.lowpassGiven && ch.crossover.highpassGiven);
    EXPECT_DOUBLE_EQ(ch.crossover.lowpassFreq, 2500);
    EXPECT_TRUE(ch.crossover.lowpassOn);
    EXPECT_DOUBLE_EQ(ch.crossover.highpassFreq, 80);
    EXPECT_FALSE(ch.crossover.highpassOn);
    ASSERT_TRUE(ch.dynamics.valid);
    EXPECT_DOUBLE_EQ(ch.dynamics.limit, 24);
    EXPECT_DOUBLE_EQ(ch.dynamics.compress, -20);
    EXPECT_DOUBLE_EQ(ch.dynamics.ratio, 4);
    EXPECT_TRUE(ch.dynamics.compressorActive);
    EXPECT_DOUBLE_EQ(ch.dynamics.gain, -1.5);
    EXPECT_DOUBLE_EQ(ch.dynamics.attack, 20);
    EXPECT_DOUBLE_EQ(ch.dynamics.release, 200);
    EXPECT_DOUBLE_EQ(ch.dynamics.gateThreshold, -80);
    EXPECT_TRUE(ch.dynamics.gateOn);
    EXPECT_DOUBLE_EQ(ch.dynamics.gateTime, 3);
    ASSERT_TRUE(ch.delay.valid);
    EXPECT_DOUBLE_EQ(ch.delay.time, 12.34);
    EXPECT_TRUE(ch.delay.on);
    ASSERT_TRUE(ch.gain.valid);
    EXPECT_DOUBLE_EQ(ch.gain.gain, -20.0);
    EXPECT_TRUE(ch.gain.mute);
    EXPECT_FALSE(ch.gain.inverted);
    EXPECT_FALSE(rb.channel(2).eq.valid);
}

TEST(ReadBack, UnknownCrossoverKindsAreIgnored)
{
    ReadBack rb;
    Block b = syntheticBlock("x");
    // Kinds 7 and 0 are neither low-pass nor high-pass, so neither filter counts as given.
    b[118] = 7;
    b[122] = 0;
    rb.decode(b.data(), 253, 2);
    EXPECT_FALSE(rb.channel(2).crossover.highpassGiven);
    EXPECT_FALSE(rb.channel(2).crossover.lowpassGiven);
    // The device name comes from part 2's name field.
    EXPECT_EQ(rb.deviceName(), "x");
}

TEST(ReadBack, WrongLengthIsRefusedAndStoresNothing)
{
    ReadBack rb;
    int refusals = 0;
    rb.onRefused = [&](int count, int part) {
        ++refusals;
        EXPECT_EQ(count, 252);
        EXPECT_EQ(part, 1);
    };
    Block b = syntheticBlock("Live");
    // 252 bytes calls onRefused once with the count and the part, and stores nothing; part 3 and a
    // null block are refused too.
    EXPECT_FALSE(rb.decode(b.data(), 252, 1));
    EXPECT_EQ(refusals, 1);
    EXPECT_FALSE(rb.received(1));
    EXPECT_EQ(rb.presetName(), "");
    EXPECT_FALSE(rb.decode(b.data(), 253, 3));   // no such part
    EXPECT_FALSE(rb.decode(nullptr, 253, 1));
    // The right length is taken, but without part 2 the read-back is still incomplete.
    EXPECT_FALSE(rb.decode(b.data(), 253, 1));   // the same block, right length
    EXPECT_TRUE(rb.received(1));
}

TEST(ReadBack, CompletesWhenBothPartsArrivedInAnyOrder)
{
    ReadBack rb;
    Block b = syntheticBlock("Hall");
    EXPECT_FALSE(rb.decode(b.data(), 253, 2));
    // Order does not matter: part 2 then part 1 completes.
    EXPECT_TRUE(rb.decode(b.data(), 253, 1));
    // Completion stays: a later single part completes again.
    EXPECT_TRUE(rb.decode(b.data(), 253, 2));
    // reset forgets both parts, so the next single part is incomplete again.
    rb.reset();
    EXPECT_FALSE(rb.received(1) || rb.received(2));
    EXPECT_FALSE(rb.decode(b.data(), 253, 1));
}

// The names in the blocks are read as the channel-name replies are: the device's characters
// kept, other bytes (an unset memory's zeros) as blanks.
TEST(ReadBack, NamesKeepTheDevicesCharactersAndReadOtherBytesAsBlanks)
{
    ReadBack rb;
    Block first = syntheticBlock("B\xFC" "hne");
    Block second = syntheticBlock("");
    // Zero bytes and 0x01 fall outside the device's characters and read as blanks; 0xE9 is kept.
    std::memcpy(second.data() + 2, "Hall\0\0\x01X\xE9", 9);
    rb.decode(first.data(), 253, 1);
    rb.decode(second.data(), 253, 2);
    EXPECT_EQ(rb.presetName(), "B\xFC" "hne");
    EXPECT_EQ(rb.deviceName(), "Hall   X\xE9");
}

} // namespace
