// SPDX-License-Identifier: Apache-2.0
// The reply decoders on their own: untrusted lengths and bytes.
#include <gtest/gtest.h>

#include <vector>

#include "deviceReplies.h"

using namespace vexa;

namespace {

using Bytes = std::vector<uint8_t>;

// A null pointer, or a length of 0 or less, decodes to nothing for every decoder. One byte 0x10
// gives class code 0x1000: it is the high byte, and the missing low byte reads as zero.
TEST(DeviceReplies, NoDataDecodesToNothingAndMissingBytesReadAsZero)
{
    EXPECT_FALSE(decodeDeviceInfo(nullptr, 5));
    EXPECT_FALSE(decodeProtectState(Bytes{1}.data(), 0));
    EXPECT_FALSE(decodeTemperatures(nullptr, 0));
    EXPECT_FALSE(decodeLoad(Bytes{1}.data(), -3));
    EXPECT_FALSE(decodeOperatingTime(nullptr, 0));

    const Bytes one{0x10};
    const auto info = decodeDeviceInfo(one.data(), 1);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->classCode, 0x1000);
    EXPECT_EQ(info->firmwareVersion, "");   // neither 4 nor 5 bytes: no version

    // With bytes 1, 1, 0, 1, channel 0 reports protect and short circuit but not open circuit.
    // Channel 1 lies past the end, so it reports nothing.
    const Bytes protect{1, 1, 0, 1};
    const auto p = decodeProtectState(protect.data(), int(protect.size()));
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->active);
    EXPECT_TRUE(p->channels[0].protect && p->channels[0].shortCircuit);
    EXPECT_FALSE(p->channels[0].openCircuit || p->channels[1].protect);

    // 0xFFF6 read as a signed 16-bit value is -10, which gives the -1.0 ohm expected here.
    const Bytes load{0xFF, 0xF6, 1};   // -1.0 ohm, valid; channel 2 missing
    const auto l = decodeLoad(load.data(), int(load.size()));
    ASSERT_TRUE(l);
    EXPECT_DOUBLE_EQ(l->channels[0].ohms, -1.0);
    EXPECT_TRUE(l->channels[0].valid);
    EXPECT_FALSE(l->channels[1].valid);

    // The first three bytes form the hours high byte first: 0x010002 = 65536 + 2 = 65538. The
    // fourth byte is the minutes.
    const Bytes time{0x01, 0x00, 0x02, 59};
    const auto t = decodeOperatingTime(time.data(), int(time.size()));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->hours, 65538);
    EXPECT_EQ(t->minutes, 59);
}

// The device's characters are printable ASCII and Latin-1's upper half ("\xFC" is u-umlaut);
// other bytes read as blanks.
TEST(DeviceReplies, ChannelNamesAreTheDevicesCharactersTrimmedAndBounded)
{
    struct Case {
        Bytes bytes;
        bool decoded;
        int channel;
        std::string name;
        bool unset;
    };
    // A reply is the channel byte, one more byte, then the text.
    auto named = [](uint8_t channel, std::string text) {
        Bytes b{channel, 0};
        b.insert(b.end(), text.begin(), text.end());
        return b;
    };
    // Control bytes 0x01 and 0x85 become blanks while 0xFC and 0xFF stay. Names are trimmed at
    // both ends and cut to 16 characters. Only channels 1 and 2 decode, and a lone channel byte
    // gives an empty name.
    const Case cases[] = {
        {named(2, "  Sub  "), true, 2, "Sub", false},
        {named(1, "A\x01\x85\xFF" "B"), true, 1, "A  \xFF" "B", false},
        {named(1, "B\xFC" "hne"), true, 1, "B\xFC" "hne", false},
        {named(1, "0123456789ABCDEFGHIJ"), true, 1, "0123456789ABCDEF", false},
        {named(1, "Name         }  "), true, 1, "Name         }", true},
        {named(3, "Out"), false, 0, "", false},
        {Bytes{1}, true, 1, "", false},
    };
    for (const Case &c : cases) {
        const auto r = decodeChannelName(c.bytes.data(), int(c.bytes.size()));
        // ASSERT stops the test when decoding itself goes the wrong way, since the field checks
        // below would then be meaningless.
        ASSERT_EQ(bool(r), c.decoded) << c.name;
        if (!r)
            continue;
        EXPECT_EQ(r->channel, c.channel);
        EXPECT_EQ(r->name, c.name);
        EXPECT_EQ(r->unset, c.unset) << c.name;
    }
}

} // namespace
