// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <vector>

#include "firmwareFraming.h"
#include "firmwareLoader.h"

using vexa::firmware::FirmwareFraming;
using vexa::sim::FirmwareLoader;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes request(int id, std::uint8_t command, std::uint8_t a, std::uint8_t b, const Bytes &data)
{
    FirmwareFraming link;
    FirmwareFraming::Buffer out{};
    // encode fills the fixed buffer and returns the number of bytes used; only those bytes are
    // copied out.
    const int n = link.encode(id, command, a, b, data, static_cast<int>(data.size()), out);
    return Bytes(out.begin(), out.begin() + n);
}

struct Reply {
    bool received = false;
    Bytes data;
    std::uint8_t address = 0;
};

// decode returns whether a complete frame arrived, and which address it came from and what data it
// held.
Reply decode(const Bytes &bytes)
{
    FirmwareFraming link;
    Reply r;
    // The handler runs when the framing has a complete frame. The payload is copied there, since
    // the frame buffer belongs to link.
    link.onFrameReceived = [&] {
        r.received = true;
        r.address = link.addressByte();
        r.data.assign(link.frame().begin(), link.frame().begin() + link.count() + 1);
    };
    link.feed(bytes);
    return r;
}

} // namespace

TEST(FirmwareLoader, AnswersDeviceInformationInShortAndLongForm)
{
    FirmwareLoader loader(5);
    loader.setIdentity(0x12A0, 2, 7);
    // Command 0x1F with data 0x01 asks for the identity. The reply carries the class as high byte
    // then low byte, then the version parts: 0x12A0 with 2.7 gives 12 A0 02 07.
    Reply r = decode(loader.consume(request(5, 0x1F, 0, 0, {0x01})));
    EXPECT_TRUE(r.received);
    EXPECT_EQ(r.address, 5);
    EXPECT_EQ(r.data, (Bytes{0x12, 0xA0, 2, 7}));

    loader.setIdentity(0xF0FF, 1, 8, 3);  // stuffed on the wire
    r = decode(loader.consume(request(5, 0x1F, 0, 0, {0x01})));
    // Decoding returns the original 0xF0 and 0xFF bytes, so the escaping done for the wire is
    // undone on both sides.
    EXPECT_EQ(r.data, (Bytes{0xF0, 0xFF, 1, 8, 3}));
}

TEST(FirmwareLoader, KeepsWritesAndReadsThemBack)
{
    // ID 0xF0 and data with 0xF0 and 0xFF put escaped bytes into the address as well as the
    // payload.
    FirmwareLoader loader(0xF0);
    const Bytes data{0xF0, 0xFF, 0x00, 0x42};
    Reply r = decode(loader.consume(request(0xF0, 0x50, 0x01, 0xFF, data)));
    EXPECT_TRUE(r.received);
    EXPECT_EQ(r.address, 0xF0);
    ASSERT_EQ(loader.writes().size(), 1u);
    EXPECT_EQ(loader.writes()[0], (FirmwareLoader::Write{0x50, 0x01, 0xFF, data}));

    // Command 0x51 reads back from the same pair of arguments. Its one data byte is the length to
    // read: 4 returns the 4 bytes written.
    r = decode(loader.consume(request(0xF0, 0x51, 0x01, 0xFF, {4})));
    EXPECT_EQ(r.data, data);
    // Unwritten memory reads as zeros.
    r = decode(loader.consume(request(0xF0, 0x51, 0x02, 0x00, {2})));
    EXPECT_EQ(r.data, (Bytes{0, 0}));
}

TEST(FirmwareLoader, IgnoresOtherIdsNoiseAndBrokenFrames)
{
    FirmwareLoader loader(1);
    // A request for ID 2 and bare noise both get no reply at all.
    EXPECT_TRUE(loader.consume(request(2, 0x1F, 0, 0, {0x01})).empty());
    EXPECT_TRUE(loader.consume(Bytes{0x01, 0x02, 0xFF, 0x33}).empty());
    // A new frame start abandons the half-received one.
    Bytes broken = request(1, 0x50, 0, 0, Bytes(100, 0x11));
    broken.resize(50);
    Bytes whole = request(1, 0x1F, 0, 0, {0x01});
    broken.insert(broken.end(), whole.begin(), whole.end());
    // The loader answers the complete identity request that follows the cut-off write. The logged
    // writes stay empty, so the 50 broken bytes left nothing behind.
    EXPECT_TRUE(decode(loader.consume(broken)).received);
    EXPECT_TRUE(loader.writes().empty());
    // Byte by byte works as well as all at once.
    Bytes reply;
    for (std::uint8_t b : request(1, 0x50, 3, 4, {0xFF, 0xF0}))
        for (std::uint8_t out : loader.consume(Bytes{b}))
            reply.push_back(out);
    EXPECT_TRUE(decode(reply).received);
    // Fed one byte at a time, the write still lands at arguments 3 and 4.
    EXPECT_EQ(loader.memory().at({3, 4}), (Bytes{0xFF, 0xF0}));
}

TEST(FirmwareLoader, FaultsLastForTheirCount)
{
    FirmwareLoader loader(1);
    loader.injectFault(FirmwareLoader::Fault::NoReply, 2);
    // A count of 2 swallows exactly two replies, and the third request is answered again.
    EXPECT_TRUE(loader.consume(request(1, 0x1F, 0, 0, {1})).empty());
    EXPECT_TRUE(loader.consume(request(1, 0x50, 0, 0, {9})).empty());
    EXPECT_FALSE(loader.consume(request(1, 0x1F, 0, 0, {1})).empty());
    EXPECT_EQ(loader.writes().size(), 1u);  // a swallowed reply still wrote

    loader.injectFault(FirmwareLoader::Fault::WrongAddress, 1);
    // The fault lasts one reply, which comes from address 2; the next one is from 1 again.
    EXPECT_EQ(decode(loader.consume(request(1, 0x1F, 0, 0, {1}))).address, 2);
    EXPECT_EQ(decode(loader.consume(request(1, 0x1F, 0, 0, {1}))).address, 1);

    loader.injectFault(FirmwareLoader::Fault::ReadBackDiffers, -1);
    decode(loader.consume(request(1, 0x50, 7, 7, {1, 2, 3})));  // writes are not affected
    for (int i = 0; i < 3; ++i) {
        const Reply r = decode(loader.consume(request(1, 0x51, 7, 7, {3})));
        EXPECT_EQ(r.data.size(), 3u);
        // A differing read-back keeps the length and the first bytes but changes the last one,
        // every time until clearFaults.
        EXPECT_EQ((Bytes{r.data[0], r.data[1]}), (Bytes{1, 2}));
        EXPECT_NE(r.data[2], 3);
    }
    loader.clearFaults();
    EXPECT_EQ(decode(loader.consume(request(1, 0x51, 7, 7, {3}))).data, (Bytes{1, 2, 3}));

    loader.injectFault(FirmwareLoader::Fault::ReadBackShort, 1);
    // A short read-back drops the last byte once, then reads whole again.
    EXPECT_EQ(decode(loader.consume(request(1, 0x51, 7, 7, {3}))).data, (Bytes{1, 2}));
    EXPECT_EQ(decode(loader.consume(request(1, 0x51, 7, 7, {3}))).data, (Bytes{1, 2, 3}));

    // A loader that takes writes but never answers a read-back.
    loader.injectFault(FirmwareLoader::Fault::ReadBackUnanswered, -1);
    EXPECT_TRUE(decode(loader.consume(request(1, 0x50, 7, 7, {4, 5, 6}))).received);
    EXPECT_TRUE(loader.consume(request(1, 0x51, 7, 7, {3})).empty());
    // Identity requests are still answered under this fault; only read-backs go unanswered.
    EXPECT_TRUE(decode(loader.consume(request(1, 0x1F, 0, 0, {1}))).received);
    EXPECT_TRUE(loader.consume(request(1, 0x51, 7, 7, {3})).empty());
    EXPECT_EQ(loader.memory().at({7, 7}), (Bytes{4, 5, 6}));
}

TEST(FirmwareLoader, NoiseNeverBreaksTheNextRequest)
{
    // A fixed-seed linear congruential generator makes the noise the same on every run, so a
    // failing round can be reproduced.
    std::uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<std::uint8_t>(state >> 24);
    };
    FirmwareLoader loader(1);
    for (int round = 0; round < 300; ++round) {
        // Noise length is the next byte times 4, from 0 up to 1020 bytes.
        Bytes noise(next() * 4);
        for (auto &b : noise)
            b = next();
        loader.consume(noise);
        // Whatever the noise left half received, a frame start begins afresh.
        const Reply r = decode(loader.consume(request(1, 0x1F, 0, 0, {0x01})));
        // The round number in the message identifies which noise pattern broke the next request.
        ASSERT_TRUE(r.received) << round;
        ASSERT_EQ(r.address, 1) << round;
    }
}
