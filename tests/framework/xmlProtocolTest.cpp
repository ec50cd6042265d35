// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "xmlProtocol.h"

using namespace vexa;

namespace {

// Builds the exact text expected for one record: each attribute is uppercase hex padded to at
// least two digits, the data is appended unchanged, and the record ends with </set> and a CR LF
// pair. For example, line(10, 0, 0x80, 2, 6, 101, d) gives device "0A", command "80" and id "65".
std::string line(int device, int priority, int command, int adrh, int adrl, int id, const std::string &data)
{
    // The fixed attribute text plus six short hex fields fits well within 200 bytes, so snprintf
    // does not cut the head.
    char head[200];
    std::snprintf(head, sizeof head,
                  "<set device = \"%02X\" priority = \"%02X\" command = \"%02X\" adrh = \"%02X\" adrl = \"%02X\" id = \"%02X\" >",
                  device, priority, command, adrh, adrl, id);
    return head + data + "</set>\r\n";
}

// Turns each byte into two uppercase hex digits, high nibble first, so "Hall" becomes eight
// digits. Names are compared in this form.
std::string hexOf(const std::string &text)
{
    static const char *digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Records leave the queue as text in the order they were queued, and takeText empties the queue.
// Because of that, a second take yields an empty string with a length of 0.
TEST(XmlProtocolText, RecordsBecomeLinesInQueueOrder)
{
    XmlProtocol p;
    p.setDeviceId(10);
    p.queueStandby(false, 100);
    // In the expected data, 1000 appears as 03E8, 2 as 0014 (20) and -3.5 as FFDD (-35 in 16
    // bits), which is ten times each value; true appears as 01.
    p.appendEncoded(p.encoder().encodeEqBand(2, 6, 1000, 2, -3.5, true), 101);
    EXPECT_EQ(p.queuedCount(), 2);
    // The standby record uses command C9, and its id 100 shows as "64".
    EXPECT_EQ(p.takeText(), "<set device = \"0A\" priority = \"00\" command = \"C9\" adrh = \"00\" adrl = \"00\" "
                            "id = \"64\" >0019</set>\r\n" +
                                line(10, 0, 0x80, 2, 6, 101, "03E80014FFDD01"));
    EXPECT_EQ(p.queuedCount(), 0);
    EXPECT_EQ(p.takeText(), "");
    EXPECT_EQ(p.lastTextLength(), 0);
}

// %02X pads but never cuts, so preset 300 shows as adrl "12C", while adrh is 01.
TEST(XmlProtocolText, AttributesGrowBeyondTwoDigits)
{
    XmlProtocol p;
    p.setDeviceId(254);
    p.queuePresetNameRequest(300);
    EXPECT_EQ(p.takeText(), "<set device = \"FE\" priority = \"00\" command = \"8E\" adrh = \"01\" adrl = \"12C\" "
                            "id = \"14\" >00</set>\r\n");
}

TEST(XmlProtocolText, RecordsBuiltByTheProtocol)
{
    XmlProtocol p;
    p.setDeviceId(1);
    // The field order here differs from line(): priority comes last, so the loop below reorders
    // the fields when it builds the text.
    struct Case {
        bool queued;
        int command, adrh, adrl, id, priority;
        std::string data;
    } cases[] = {
        {p.queueDeviceInfoRequest(), 0x20, 0, 0, 0, 255, "01"},
        {p.queueCommand7Poll(), 7, 0, 0, 2, 0, "00"},
        {p.queueOperatingTimeRequest(), 0x0B, 0, 0, 3, 0, "00"},
        {p.queueInitialCommand(), 0x0A, 0, 0, 4, 0, "0D"},
        {p.queueReadBackPreparation(), 9, 0xA6, 0, 10, 0, "00"},
        {p.queueReadBackBlock(1), 4, 0, 0, 11, 0, "FD"},
        {p.queueReadBackBlock(2), 4, 1, 0, 12, 0, "FD"},
        {p.queuePresetNameRequest(7), 0x8E, 1, 7, 20, 0, "00"},
        {p.queueProtectStateRequest(), 0xDD, 0, 0, 50, 0, "00"},
        {p.queueTemperatureRequest(), 0xDE, 0, 0, 51, 0, "00"},
        {p.queueLoadRequest(), 0xDF, 0, 0, 52, 0, "00"},
        {p.queueChannelNameRequest(2), 0x94, 2, 1, 60, 0, "00"},
        {p.queueStandby(true, 120), 0xC9, 0, 0, 120, 0, "0119"},
        {p.queueDeviceName("Hall", 121), 0x8F, 2, 0, 121, 0, "0000" + hexOf("Hall               ")},
        {p.queuePresetName("Live", 122), 0x8C, 1, 0, 122, 0, "0000" + hexOf("Live               ")},
        {p.queueChannelName(1, "Sub", 123), 0x95, 1, 1, 123, 0, "0000" + hexOf("Sub                ")},
        {p.appendEncoded(p.encoder().encodeMeterRequest(), 130), 0x8D, 1, 1, 1, 254, "00"},
        {p.appendEncoded(p.encoder().encodeGenerator(3, -80, 1000, 0), 255), 0x91, 4, 1, 255, 0, "FCE003E800"},
    };
    // Elements of a braced initialiser are evaluated left to right, so the records were queued in
    // array order. That lets the expected text be joined in the same order.
    std::string expected;
    for (const Case &c : cases) {
        EXPECT_TRUE(c.queued);
        expected += line(1, c.priority, c.command, c.adrh, c.adrl, c.id, c.data);
    }
    EXPECT_EQ(p.takeText(), expected);
}

// A name's data is "0000" followed by the name cut to 16 characters and padded with spaces to 19.
// A 20-letter name keeps its first 16 letters and gains three spaces.
TEST(XmlProtocolText, NamesAreCutToSixteenAndPadded)
{
    EXPECT_EQ(XmlProtocol::nameData("ABCDEFGHIJKLMNOPQRST"), "0000" + hexOf("ABCDEFGHIJKLMNOP   "));
    EXPECT_EQ(XmlProtocol::nameData(""), "0000" + hexOf(std::string(19, ' ')));
    // The two prefix bytes plus 19 name bytes make 21 bytes, which is 42 hex digits.
    EXPECT_EQ(XmlProtocol::nameData("x").size(), 42u);   // 21 bytes
}

// A second protocol with identical records supplies the whole text in one take, and the chunked
// output must join back into it. The ids cycle through 100..249 because of i % 150.
TEST(XmlProtocolText, WhatDoesNotFitWaitsWholeForTheNextBuffer)
{
    XmlProtocol p;
    p.setDeviceId(3);
    for (int i = 0; i < 200; ++i)
        p.queueDeviceName("Name " + std::to_string(i), 100 + i % 150);
    XmlProtocol reference;
    reference.setDeviceId(3);
    for (int i = 0; i < 200; ++i)
        reference.queueDeviceName("Name " + std::to_string(i), 100 + i % 150);
    const std::string whole = reference.takeText();
    ASSERT_GT(whole.size(), 10000u);

    std::string sent;
    // The extra byte keeps buffer[n] in range when n is 10000. Filling the buffer with 'x' means
    // the NUL check only passes if writeText really wrote the terminator.
    char buffer[10001];
    int rounds = 0;
    while (p.queuedCount() > 0) {
        std::memset(buffer, 'x', sizeof buffer);
        // writeText copies only whole records up to the limit and leaves the rest queued for the
        // next call.
        const int n = p.writeText(buffer, 10000);
        ASSERT_LE(n, 10000);
        ASSERT_GT(n, 0);
        EXPECT_EQ(buffer[n], '\0');
        EXPECT_EQ(std::string(buffer + n - 8, 8), "</set>\r\n");   // never half a record
        // textLeftOver must be true exactly while records are still queued.
        EXPECT_EQ(p.textLeftOver(), p.queuedCount() > 0);
        sent += std::string(buffer, size_t(n));
        ++rounds;
    }
    EXPECT_EQ(sent, whole);
    EXPECT_GE(rounds, 2);
    EXPECT_FALSE(p.textLeftOver());
}

TEST(XmlProtocolText, FullQueueRefusesFurtherRecords)
{
    XmlProtocol p;
    for (int i = 0; i < XmlProtocol::kQueueCapacity; ++i)
        ASSERT_TRUE(p.queueCommand7Poll());
    EXPECT_FALSE(p.queueCommand7Poll());
    EXPECT_EQ(p.queuedCount(), XmlProtocol::kQueueCapacity);
    // The 5000-byte data is accepted but cut to kDataCapacity when appended.
    ParameterRecord huge;
    huge.data = std::string(5000, 'A');
    p.clearQueue();
    ASSERT_TRUE(p.append(huge));
    EXPECT_EQ(p.queued(0).data.size(), size_t(XmlProtocol::kDataCapacity));
}

// settled stays false until the initialisation is marked as sent. After that, the first query
// still returns false and every later one returns true.
TEST(XmlProtocolFlags, SettledAfterInitialisationAndOneQuery)
{
    XmlProtocol p;
    EXPECT_FALSE(p.settled());
    EXPECT_FALSE(p.settled());
    p.setInitialisationSent(true);
    EXPECT_FALSE(p.settled());
    EXPECT_TRUE(p.settled());
    EXPECT_TRUE(p.settled());
}

// ---- parsing ----

struct Call {
    int id;
    std::vector<uint8_t> data;
};

// Wraps a protocol whose set handler records every call. The handler captures this, so each Parsed
// is used where it was constructed.
struct Parsed {
    XmlProtocol p;
    std::vector<Call> calls;
    Parsed()
    {
        p.setSetHandler([this](int id, const uint8_t *data, int count) {
            calls.push_back({id, std::vector<uint8_t>(data, data + count)});
        });
    }
};

// Produces count consecutive byte values from first, wrapping at 256; for example, hexBytes(3,
// 0xFE) gives "FEFF00".
std::string hexBytes(int count, int first = 0)
{
    std::string s;
    char pair[3];
    for (int i = 0; i < count; ++i) {
        std::snprintf(pair, sizeof pair, "%02X", (first + i) & 0xFF);
        s += pair;
    }
    return s;
}

TEST(XmlProtocolParse, ReadBackBlockFillsTheBuffer)
{
    Parsed t;
    // Id 0B (11) is the read-back block, and 253 bytes match the FD count requested by
    // queueReadBackBlock.
    t.p.parse("<set device = \"0A\" id = \"0B\" >" + hexBytes(253) + "</set>\r\n");
    ASSERT_EQ(t.calls.size(), 1u);
    EXPECT_EQ(t.calls[0].id, 11);
    EXPECT_EQ(t.p.dataCount(), 253);
    EXPECT_EQ(t.calls[0].data.size(), 253u);
    EXPECT_EQ(t.calls[0].data[252], 252);
}

TEST(XmlProtocolParse, OnlyListedIdsTakeData)
{
    // Only these ids copy their data into the receive buffer.
    for (int id = 0; id < 256; ++id) {
        const bool listed = (id <= 5) || (id >= 11 && id <= 20) || id == 30 || (id >= 40 && id <= 48) ||
                            (id >= 50 && id <= 52) || id == 60 || id == 70 || id == 71;
        EXPECT_EQ(XmlProtocol::acceptsData(id), listed) << id;
    }
    Parsed t;
    t.p.parse("<set device=\"01\" id=\"01\">0102</set>");
    // Id 100 is not listed, so the handler still fires but sees the buffer left by the previous
    // element.
    t.p.parse("<set device=\"01\" id=\"64\">FFFFFFFF</set>");
    ASSERT_EQ(t.calls.size(), 2u);
    EXPECT_EQ(t.calls[1].id, 100);                               // still reaches the handler
    EXPECT_EQ(t.calls[1].data, (std::vector<uint8_t>{1, 2}));    // buffer unchanged
}

TEST(XmlProtocolParse, DataDecodingRules)
{
    struct Case {
        const char *data;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"0A1B2C", {0x0A, 0x1B, 0x2C}},
        {"0a1bzz44", {0x0A, 0x1B, 0x00, 0x44}},   // a pair that is not hex gives 0
        {"  \r\n0102 \r\n", {1, 2}},              // blanks and line breaks trimmed
        {"ABC", {0xAB, 0x00}},                    // an odd last digit is a pair of its own
        {"", {}},
    };
    for (const Case &c : cases) {
        Parsed t;
        t.p.parse(std::string("<set device=\"01\" id=\"02\">") + c.data + "</set>");
        ASSERT_EQ(t.calls.size(), 1u) << c.data;
        // An empty body gives no bytes, so only the call itself is checked.
        if (*c.data) {
            EXPECT_EQ(t.calls[0].data, c.bytes) << c.data;
        }
    }
}

// The id is read only from the first two attributes; when it is found elsewhere or is not hex, the
// handler gets -1.
TEST(XmlProtocolParse, IdIsTakenFromTheFirstTwoAttributesOnly)
{
    Parsed t;
    t.p.parse("<set device=\"01\" priority=\"00\" id=\"0B\">0102</set>");   // id third
    t.p.parse("<set id=\"zz\" device=\"01\">0102</set>");                   // not hexadecimal
    t.p.parse("<set device=\"01\" id=\"1FF\">0102</set>");                  // outside 0..255
    ASSERT_EQ(t.calls.size(), 3u);
    EXPECT_EQ(t.calls[0].id, -1);
    EXPECT_EQ(t.calls[1].id, -1);
    // 0x1FF passes through as read but is not an accepted id, so no case here stores data.
    EXPECT_EQ(t.calls[2].id, 0x1FF);
    EXPECT_EQ(t.p.dataCount(), 0);   // no data taken from any of them
}

// Only set elements reach the handler, including empty and self-closing ones. Reply and unknown
// elements are skipped.
TEST(XmlProtocolParse, EveryElementReachesTheHandlerWithItsOwnId)
{
    Parsed t;
    // Two replies in one text, an acknowledgement without data, an empty element, a reply
    // element and an unknown element.
    t.p.parse("<set device=\"01\" id=\"00\">1010020500</set>\r\n<set device=\"01\" id=\"66\"></set>"
              "<reply device=\"01\" command=\"20\">0102</reply><x id=\"05\">99</x>"
              "<set device=\"01\" id=\"67\"/><set device=\"01\" id=\"35\">AA</set>");
    ASSERT_EQ(t.calls.size(), 4u);
    EXPECT_EQ(t.calls[0].id, 0);
    EXPECT_EQ(t.calls[0].data, (std::vector<uint8_t>{0x10, 0x10, 0x02, 0x05, 0x00}));
    EXPECT_EQ(t.calls[1].id, 0x66);
    EXPECT_EQ(t.calls[2].id, 0x67);
    EXPECT_EQ(t.calls[3].id, 0x35);
    // 0x35 (53) is not in the accepted list, so the count stays at the five bytes from id 00.
    EXPECT_EQ(t.p.dataCount(), 5);   // 35h takes no data; the reply and x changed nothing
}

TEST(XmlProtocolParse, HostileTextsStayInsideTheBuffer)
{
    Parsed t;
    // 5000 digits are capped at 1024 characters, which gives 512 bytes.
    t.p.parse("<set device=\"01\" id=\"0B\">" + std::string(5000, 'F') + "</set>");
    ASSERT_EQ(t.calls.size(), 1u);
    EXPECT_EQ(t.p.dataCount(), 512);   // 1024 characters at most
    t.p.parse("<set device=\"01\" id=\"0B\">" + std::string(5001, '7'));   // unterminated
    t.p.parse("<set device=\"01\" id=\"0B\"");
    t.p.parse("</set></set><set<<>>\"");
    // Subtracting one from the size drops only the literal's final NUL, so the two embedded zeros
    // reach the parser.
    static const char withZeros[] = "<set id=\"0B\">\0\0AB</set>";
    t.p.parse(std::string(withZeros, sizeof withZeros - 1));
    t.p.parse("");
    EXPECT_LE(t.p.dataCount(), XmlProtocol::kReceiveBufferSize);
    // Whatever the input, no handler call may pass more than the receive buffer holds.
    for (const Call &c : t.calls)
        EXPECT_LE(c.data.size(), size_t(XmlProtocol::kReceiveBufferSize));
}

} // namespace
