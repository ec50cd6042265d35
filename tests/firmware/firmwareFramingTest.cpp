// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "firmwareFraming.h"

using vexa::firmware::FirmwareFraming;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes encoded(int id, std::uint8_t command, std::uint8_t a, std::uint8_t b, const Bytes &data, int length)
{
    FirmwareFraming link;
    FirmwareFraming::Buffer out{};
    // encode fills the fixed Buffer and returns the byte count, which must equal link.count()
    // afterwards; only those bytes are copied out.
    const int n = link.encode(id, command, a, b, data, length, out);
    EXPECT_EQ(n, link.count());
    return Bytes(out.begin(), out.begin() + n);
}

struct Decoded {
    int frames = 0;
    Bytes data;
    int count = 0;
    std::uint8_t address = 0;
};

// Feeds the chunks in order and records each decoded frame from the callback; the last frame wins.
Decoded feedAll(FirmwareFraming &link, const std::vector<Bytes> &chunks)
{
    Decoded d;
    link.onFrameReceived = [&] {
        ++d.frames;
        d.count = link.count();
        d.address = link.addressByte();
        // count() is the index of the last data byte, so count() + 1 bytes are copied, and an
        // address-only frame has count -1.
        d.data.assign(link.frame().begin(), link.frame().begin() + (link.count() + 1));
    };
    for (const Bytes &chunk : chunks)
        link.feed(chunk);
    return d;
}

} // namespace

TEST(FirmwareFraming, EncodesHeaderAndStuffsBodyButNotTheStart)
{
    // Layout: start F0, ID, length, command, A, B, data. Escaping turns FF into FF 01 and F0 into
    // FF 00, but never the leading F0.
    EXPECT_EQ(encoded(5, 0x1F, 0, 0, {0x01}, 1), (Bytes{0xF0, 0x05, 0x01, 0x1F, 0x00, 0x00, 0x01}));
    // ID 0xF0 and data 0xFF, 0xF0 are stuffed; other bytes go as they are.
    EXPECT_EQ(encoded(0xF0, 0x50, 0xFF, 0x02, {0xFF, 0xF0, 0xFE}, 3),
              (Bytes{0xF0, 0xFF, 0x00, 0x03, 0x50, 0xFF, 0x01, 0x02, 0xFF, 0x01, 0xFF, 0x00, 0xFE}));
    // The ID is taken modulo 256.
    EXPECT_EQ(encoded(0x105, 0x1F, 0, 0, {0x01}, 1)[1], 0x05);
}

TEST(FirmwareFraming, LengthZeroMeans256AndTheWorstCaseFitsTheBuffer)
{
    const Bytes allStuffed(256, 0xFF);
    // Start 1 byte + length 1 byte + ID, command, A and B doubled to 8 + 256 FF doubled to 512
    // gives 522.
    const Bytes frame = encoded(0xFF, 0xF0, 0xF0, 0xFF, allStuffed, 0);
    // Everything but the length byte (0 for 256) doubles: one short of 1 + 2 * (5 + 256).
    EXPECT_EQ(frame.size(), 522u);
    // ID FF, length 0 (256), command F0, A F0, B FF.
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 10),
              (Bytes{0xF0, 0xFF, 0x01, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x01}));
}

TEST(FirmwareFraming, RefusesLengthsItHasNoDataFor)
{
    FirmwareFraming link;
    FirmwareFraming::Buffer out{};
    const Bytes three{1, 2, 3};
    // Length 4 asks for more than the three data bytes given.
    EXPECT_EQ(link.encode(1, 0x50, 0, 0, three, 4, out), 0);
    EXPECT_EQ(link.encode(1, 0x50, 0, 0, three, 0, out), 0);  // 0 asks for 256
    EXPECT_EQ(link.encode(1, 0x50, 0, 0, three, 257, out), 0);
    EXPECT_EQ(link.encode(1, 0x50, 0, 0, three, -1, out), 0);
    // A refused encode leaves count at 0.
    EXPECT_EQ(link.count(), 0);
}

TEST(FirmwareFraming, DecodesReplies)
{
    struct Case {
        const char *what;
        std::vector<Bytes> chunks;
        Bytes data;
        std::uint8_t address;
    };
    const Case cases[] = {
        {"stuffed data", {{0x10, 0x20, 0xFF, 0x00, 0x05, 0xF0}}, {0x10, 0x20, 0xF0}, 0x05},
        {"stuffed escape", {{0xFF, 0x01, 0x07, 0xF0}}, {0xFF}, 0x07},
        {"escape before another value stays", {{0xFF, 0x33, 0x07, 0xF0}}, {0xFF, 0x33}, 0x07},
        {"address only", {{0x09, 0xF0}}, {}, 0x09},
        {"split over chunks", {{0x10}, {0x20, 0x05}, {0xF0}}, {0x10, 0x20}, 0x05},
        {"two frame ends: the first is data", {{0x01, 0xF0, 0x02, 0x05, 0xF0, 0x77}}, {0x01, 0xF0, 0x02}, 0x05},
        {"trailing escape is the address", {{0x01, 0xFF, 0xF0}}, {0x01}, 0xFF},
    };
    for (const Case &c : cases) {
        FirmwareFraming link;
        const Decoded d = feedAll(link, c.chunks);
        EXPECT_EQ(d.frames, 1) << c.what;
        EXPECT_EQ(d.data, c.data) << c.what;
        EXPECT_EQ(d.address, c.address) << c.what;
        // count is one less than the data size, so -1 for an address-only frame.
        EXPECT_EQ(d.count, static_cast<int>(c.data.size()) - 1) << c.what;
    }
}

TEST(FirmwareFraming, BytesAfterTheFrameEndAreDroppedAndNoFrameWithoutEnd)
{
    FirmwareFraming link;
    int frames = 0;
    link.onFrameReceived = [&] { ++frames; };
    link.feed(Bytes{0x01, 0x02, 0x03});
    EXPECT_EQ(frames, 0);
    // The frame ends at F0 with address 04, and the rest of that chunk never starts a new frame.
    link.feed(Bytes{0x04, 0xF0, 0xAA, 0xBB});  // AA BB follow the end: dropped
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(link.addressByte(), 0x04);
    link.feed(Bytes{0x05, 0xF0});
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(link.count(), -1);
    EXPECT_EQ(link.addressByte(), 0x05);
}

TEST(FirmwareFraming, ABareFrameEndIsNobodysReply)
{
    FirmwareFraming link;
    int frames = 0;
    link.onFrameReceived = [&] { ++frames; };
    link.feed(Bytes{0x01, 0xF0});
    // An F0 with nothing before it produces no frame and leaves the last address as it was.
    link.feed(Bytes{0xF0});
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(link.addressByte(), 0x01);
}

TEST(FirmwareFraming, AnOverlongRunIsDroppedUpToItsFrameEndAndTheNextFrameDecodes)
{
    FirmwareFraming link;
    Decoded d;
    link.onFrameReceived = [&] { ++d.frames; d.address = link.addressByte(); d.count = link.count(); };
    // 600 bytes overflow the raw buffer; the decoder drops the run up to its F0 instead of
    // reporting a clipped frame.
    link.feed(Bytes(600, 0x42));
    link.feed(Bytes{0x43, 0x05, 0xF0});  // ends the overlong run: no frame
    EXPECT_EQ(d.frames, 0);
    link.feed(Bytes{0x11, 0x22, 0x05, 0xF0});
    EXPECT_EQ(d.frames, 1);
    EXPECT_EQ(d.address, 0x05);
    EXPECT_EQ(d.count, 1);

    // Exactly 523 bytes and the frame end fit the raw buffer.
    Bytes longest(522, 0x30);
    longest.push_back(0x05);
    longest.push_back(0xF0);
    // 522 data bytes + address + F0 fit the buffer, so count is 521, the index of the last data
    // byte.
    link.feed(longest);
    EXPECT_EQ(d.frames, 2);
    EXPECT_EQ(d.count, 521);
}

TEST(FirmwareFraming, NoiseNeverReadsOutsideItsBuffers)
{
    // A fixed seed makes every run feed the same 2000 chunks of up to 1500 bytes.
    std::mt19937 random(8);
    std::uniform_int_distribution<int> size(0, 1500);
    std::uniform_int_distribution<int> byte(0, 255);
    FirmwareFraming link;
    long frames = 0;
    link.onFrameReceived = [&] {
        ++frames;
        ASSERT_GE(link.count(), -1);
        // Any frame must keep count between -1 and kBufferSize - 2 whatever the noise.
        ASSERT_LT(link.count(), FirmwareFraming::kBufferSize - 1);
    };
    for (int round = 0; round < 2000; ++round) {
        Bytes chunk(size(random));
        // Mostly stuffing bytes and frame ends, where the decoder's edges are.
        for (auto &b : chunk) {
            const int r = byte(random);
            // About 40 in 256 bytes are FF and 20 in 256 are F0, with the rest random, so escapes
            // and frame ends are frequent.
            b = r < 40 ? 0xFF : r < 60 ? 0xF0 : static_cast<std::uint8_t>(byte(random));
        }
        // Every seventh chunk has no F0, giving long runs without a frame end that must overflow
        // the buffer.
        if (round % 7 == 0)
            std::erase(chunk, 0xF0);
        link.feed(chunk);
    }
    EXPECT_GT(frames, 0);
}
