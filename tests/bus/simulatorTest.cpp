// SPDX-License-Identifier: Apache-2.0
// The simulated devices answer as the instances expect; checked without any input or output.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "firmwareLoader.h"
#include "simBus.h"
#include "simControl.h"
#include "xmlScanner.h"

using namespace znsim;

namespace {

// The character data and the attributes of one reply line.
struct Reply {
    // One reply line as parseReplies sees it: name is the start tag's name, device and id are its
    // attribute values or empty when absent, and data joins all character data of the line.
    std::string name, device, id, data;
};

// Cuts the bytes at each CR LF and scans each line with its own XmlScanner, so a line that fails
// to parse cannot spoil the next one. Bytes after the last CR LF are dropped, and an empty line
// still yields a Reply with empty fields. Example: a line "<scan device = \"05\"
// ...>1010020501</scan>\r\n" gives name "scan", device "05" and data "1010020501".
std::vector<Reply> parseReplies(const std::string &bytes)
{
    std::vector<Reply> out;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find("\r\n", pos);
        if (end == std::string::npos)
            break;
        vexa::platform::XmlScanner s;
        s.load(bytes.substr(pos, end - pos));
        Reply r;
        while (s.scan()) {
            if (s.part() == vexa::platform::XmlPart::StartTag) {
                r.name = s.name();
                // An absent attribute leaves the field empty rather than failing, so tests can
                // compare against "" or a value.
                r.device = s.attribute("device") ? *s.attribute("device") : "";
                // The second argument 2 goes with the acknowledgement test, which expects the
                // request ID among the first two attributes.
                r.id = s.attribute("id", 2) ? *s.attribute("id", 2) : "";
            } else if (s.part() == vexa::platform::XmlPart::CharData) {
                r.data += s.content();
            }
        }
        out.push_back(r);
        // Skips both bytes of the CR LF so the next line starts at its '<'.
        pos = end + 2;
    }
    return out;
}

// Builds one request line with every number as two uppercase hex digits and the data appended as
// given. Example: setLine(10, 0xC9, 0, 0, 100, "0119") writes device "0A", command "C9", adrh
// "00", adrl "00" and id "64", then "0119</set>\r\n".
std::string setLine(int device, int command, int adrh, int adrl, int id, const std::string &data)
{
    char head[160];
    std::snprintf(head, sizeof head,
                  "<set device = \"%02X\" priority = \"00\" command = \"%02X\" adrh = \"%02X\" adrl = \"%02X\" id = \"%02X\" >",
                  device, command, adrh, adrl, id);
    // head decays to a char pointer, so adding the std::string data builds the whole line as a
    // std::string.
    return head + data + "</set>\r\n";
}

// Name data as the instances send it: "0000", then the name padded with blanks to 19 characters.
std::string nameData(const std::string &name)
{
    // Every name reply is 4 + 19 * 2 = 42 hex characters long; "Hall" gives "0000" then "48616C6C"
    // then fifteen "20".
    std::string out = "0000";
    char hex[4];
    for (size_t i = 0; i < 19; ++i) {
        // The unsigned char cast keeps bytes above 0x7F at two hex digits instead of a
        // sign-extended negative value.
        std::snprintf(hex, sizeof hex, "%02X", i < name.size() ? (unsigned char)name[i] : 0x20);
        out += hex;
    }
    return out;
}

// A scan request with command 20 and data "01"; for device 5 the line is 72 bytes long.
std::string scanLine(int device)
{
    char text[100];
    std::snprintf(text, sizeof text, "<scan device = \"%02X\" command = \"20\" priority = \"FF\" id = \"FF\">01</scan>\r\n", device);
    return text;
}

class SimBusTest : public ::testing::Test {
protected:
    // No wire time, so every reply is due at once.
    SimBus bus{0, 0, 7};
    // Simulated time in seconds; exchange moves it forward one second per call.
    double t = 100.0;

    // Sends the request at t and takes everything due one second later; with zero wire time every
    // reply is due by then, and replies to several requests come back in order.
    std::vector<Reply> exchange(const std::string &request)
    {
        bus.receive(request.data(), request.size(), t);
        t += 1.0;
        return parseReplies(bus.takeDue(t));
    }
};

TEST_F(SimBusTest, ScanRepliesGiveClassAndFirmwareInEightOrTenDigits)
{
    // The last argument decides whether the scan reply carries the build number: class 1010 and
    // version 2.5 build 1 give "10" "10" "02" "05" "01", while device 6 without it gives only
    // "10300109".
    bus.addDevice(5, 0x1010, {2, 5, 1}, true);
    bus.addDevice(6, 0x1030, {1, 9, 0}, false);
    auto r = exchange(scanLine(5) + scanLine(6) + scanLine(7));
    // Device 7 was never added, so its scan goes unanswered and only two lines come back.
    ASSERT_EQ(r.size(), 2u);   // nobody at 7
    EXPECT_EQ(r[0].name, "scan");
    EXPECT_EQ(r[0].device, "05");
    EXPECT_EQ(r[0].data, "1010020501");
    EXPECT_EQ(r[1].device, "06");
    EXPECT_EQ(r[1].data, "10300109");
}

TEST_F(SimBusTest, EveryCommandIsAcknowledgedWithItsRequestIdAmongTheFirstTwoAttributes)
{
    bus.addDevice(10, 0x1010, {2, 5, 0}, true);
    // Request ID 100 comes back as "64". The second set writes channel mask 2, band 6: 0x03E8 is
    // 1000 (freq), 0x0014 is 20 (q 2.0 in tenths), 0xFFDD is -35 (gain -3.5 in tenths).
    auto r = exchange(setLine(10, 0xC9, 0, 0, 100, "0119") + setLine(10, 0x80, 2, 6, 0x65, "03E80014FFDD01"));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].device, "0A");
    EXPECT_EQ(r[0].id, "64");
    EXPECT_EQ(r[0].data, " ");   // no bytes, but character data, so the ID is read
    EXPECT_EQ(r[1].id, "65");
    EXPECT_EQ(bus.device(10)->get("standby"), "1");
    EXPECT_EQ(bus.device(10)->get("ch2.eq.6.freq"), "1000");
    EXPECT_EQ(bus.device(10)->get("ch2.eq.6.q"), "2.0");
    EXPECT_EQ(bus.device(10)->get("ch2.eq.6.gain"), "-3.5");
    // Channel 1 keeps its default gain, showing that adrh acts as a channel mask and 2 selects
    // only channel 2.
    EXPECT_EQ(bus.device(10)->get("ch1.eq.6.gain"), "0.0");   // mask 2 is channel 2 only
}

TEST_F(SimBusTest, ReadBackBlocksCarryWhatWasSetInTheirLayout)
{
    bus.addDevice(1, 0x1010, {2, 5, 0}, true);
    // FF38 is -200, read as -20.0 dB in tenths; 04D2 is 1234, read as 12.34 ms; 0078 is 120 Hz.
    exchange(setLine(1, 0x87, 1, 1, 100, "FF3801")          // gain -20.0, mute
             + setLine(1, 0x86, 2, 1, 101, "04D201")        // delay 12.34 ms on, channel 2
             + setLine(1, 0x82, 1, 2, 102, "00780201")      // low-pass 120 Hz on
             + setLine(1, 0x8F, 2, 0, 103, nameData("Hall")));
    // The data "FD" is 253, the byte count asked for, which matches the 253-byte block checked
    // below; adrh 0 reads channel 1 and adrh 1 reads channel 2.
    auto r = exchange(setLine(1, 0x09, 0xA6, 0, 10, "00") + setLine(1, 0x04, 0, 0, 11, "FD")
                      + setLine(1, 0x04, 1, 0, 12, "FD"));
    ASSERT_EQ(r.size(), 3u);
    ASSERT_EQ(r[1].id, "0B");
    const std::string &c1 = r[1].data;
    ASSERT_EQ(c1.size(), 506u);   // 253 bytes
    // Turns a byte index into its two hex characters: byte 148 sits at characters 296 and 297.
    auto byteHex = [](const std::string &d, int at) { return d.substr(size_t(at) * 2, 2); };
    EXPECT_EQ(byteHex(c1, 0), "01");   // current preset
    EXPECT_EQ(byteHex(c1, 148) + byteHex(c1, 149) + byteHex(c1, 150), "FF3801");
    EXPECT_EQ(byteHex(c1, 120) + byteHex(c1, 121) + byteHex(c1, 122) + byteHex(c1, 123), "00780201");
    const std::string &c2 = r[2].data;
    EXPECT_EQ(byteHex(c2, 145) + byteHex(c2, 146) + byteHex(c2, 147), "04D201");
    // Characters 4 to 11 are bytes 2 to 5 of the channel 2 block: "48616C6C" is "Hall" in ASCII.
    EXPECT_EQ(c2.substr(4, 8), "48616C6C");   // the device name "Hall" from byte 2
    EXPECT_EQ(bus.device(1)->get("name"), "Hall");
}

TEST_F(SimBusTest, PresetsStoreAndRecallAllSettingsButTheFactoryOnesStay)
{
    bus.addDevice(3, 0x1010, {2, 5, 0}, true);
    SimDevice &d = *bus.device(3);
    const std::string name = nameData("Live");
    // FF88 is -120, so -12.0 dB on both channels (mask 3) with mute off; the name is set before
    // the store so that preset 25 keeps it.
    exchange(setLine(3, 0x87, 3, 1, 100, "FF8800") + setLine(3, 0x8C, 1, 0, 101, name)
             + setLine(3, 0x06, 1, 25, 102, "00")     // store into 25
             + setLine(3, 0x06, 1, 5, 103, "00"));    // 5 is read-only
    // The preset stays 25 because the store into read-only preset 5 had no effect.
    EXPECT_EQ(d.get("preset"), "25");
    EXPECT_EQ(d.get("presetname.25"), "Live");
    EXPECT_EQ(d.get("presetname.5"), "Factory 5");
    // Recalling preset 2 resets the gain to 0.0; recalling 25 then brings back the stored -12.0 on
    // both channels.
    exchange(setLine(3, 0x05, 1, 2, 104, "00"));
    EXPECT_EQ(d.get("ch1.gain"), "0.0");
    exchange(setLine(3, 0x05, 1, 25, 105, "00"));
    EXPECT_EQ(d.get("ch1.gain"), "-12.0");
    EXPECT_EQ(d.get("ch2.gain"), "-12.0");
    auto r = exchange(setLine(3, 0x8E, 1, 25, 20, "00"));
    ASSERT_EQ(r.size(), 1u);
    // The preset read-back starts with the preset number (0x19 is 25) and a zero byte, then the
    // name bytes "Live".
    EXPECT_EQ(r[0].data.substr(0, 4), "1900");
    EXPECT_EQ(r[0].data.substr(4, 8), "4C697665");
}

TEST_F(SimBusTest, StatusRepliesFollowTheConditions)
{
    bus.addDevice(2, 0x1020, {2, 4, 0}, false);
    SimDevice &d = *bus.device(2);
    // set returns whether the key accepted the value, so each state change is checked before the
    // status requests.
    ASSERT_TRUE(d.set("ch1.temp", "95"));
    ASSERT_TRUE(d.set("ch2.short", "1"));
    ASSERT_TRUE(d.set("ch1.load", "8.0"));
    ASSERT_TRUE(d.set("standby", "1"));
    auto r = exchange(setLine(2, 0x20, 0, 0, 0, "01") + setLine(2, 0xDD, 0, 0, 0x32, "00")
                      + setLine(2, 0xDE, 0, 0, 0x33, "00") + setLine(2, 0xDF, 0, 0, 0x34, "00"));
    ASSERT_EQ(r.size(), 4u);
    // Command 0x20 sent with setLine acts as a scan: class 1020 and version 2.4, with no build
    // byte because the device was added with false.
    EXPECT_EQ(r[0].data, "10200204");            // 4 bytes: no build number
    EXPECT_EQ(r[1].data, "000000000000000100");  // standby: not active; channel 2 short
    // 0x5F is 95, the ch1.temp set above.
    EXPECT_EQ(r[2].data, "5F23");
    // 0x0050 is 80, ten times the ch1.load of 8.0.
    EXPECT_EQ(r[3].data.substr(0, 6), "005001");
}

TEST_F(SimBusTest, BroadcastIsAppliedByEveryDeviceAndAnsweredByNone)
{
    bus.addDevice(1, 0x1010, {2, 5, 0}, true);
    bus.addDevice(2, 0x1010, {2, 5, 0}, true);
    // Device 255 is broadcast: both devices apply mask 3 with mute 1, and none replies, so the
    // exchange is empty.
    EXPECT_TRUE(exchange(setLine(255, 0x87, 3, 1, 100, "000001")).empty());
    EXPECT_EQ(bus.device(1)->get("ch2.mute"), "1");
    EXPECT_EQ(bus.device(2)->get("ch1.mute"), "1");
}

TEST_F(SimBusTest, FaultsLoseGarbleSilenceAndCollide)
{
    bus.addDevice(4, 0x1010, {2, 5, 0}, true);
    Faults &f = *bus.faults(4);
    // With lose at {1, 0} only the first scan loses its reply and the second is answered, so the
    // fault used itself up.
    f.lose = {1, 0};
    EXPECT_TRUE(exchange(scanLine(4)).empty());
    EXPECT_EQ(exchange(scanLine(4)).size(), 1u);

    f.garble = {1, 0};
    // The request is sent by hand so that the raw bytes can be checked even when the garbled line
    // no longer parses.
    bus.receive(scanLine(4).data(), scanLine(4).size(), t);
    const std::string garbled = bus.takeDue(t + 1);
    EXPECT_NE(garbled.find("\r\n"), std::string::npos);
    // The only '\n' is the last byte, so garbling kept the line boundary intact.
    EXPECT_EQ(garbled.find('\n'), garbled.size() - 1);   // still one line
    // A garbled line that no longer parses compares as "", which also differs from the clean data.
    EXPECT_NE(parseReplies(garbled).empty() ? "" : parseReplies(garbled)[0].data, "1010020500");

    f.silent = true;
    EXPECT_TRUE(exchange(setLine(4, 0x87, 1, 1, 100, "000001")).empty());
    // The set was not applied, so silence covers both the reply and the request.
    EXPECT_EQ(bus.device(4)->get("ch1.mute"), "0");   // a silent device takes nothing in
    f.silent = false;

    // A twin of class 0x1011 at address 4 answers together with the device; the one line heard no
    // longer carries the clean scan data.
    ASSERT_TRUE(bus.setTwin(4, 0x1011));
    auto r = exchange(scanLine(4));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NE(r[0].data, "1010020500");
}

TEST(SimWire, ReplyTakesRequestWireTimeTurnaroundAndItsOwnWireTime)
{
    SimBus bus(38400, 2.0, 1);
    bus.addDevice(1, 0x1010, {2, 5, 0}, true);
    const std::string request = scanLine(1);
    // At 38400 baud with 10 bits per byte, the 72-byte scan takes 0.01875 s on the wire.
    bus.receive(request.data(), request.size(), 10.0);
    // nextDue gives the time of the earliest pending output; here it is the end of the 80-byte
    // reply: 10 + 0.01875 + 0.0020 + 0.0208333 = 10.0415833 s.
    const double due = *bus.nextDue();
    const std::string reply = bus.takeDue(due);
    const double expected = 10.0 + (double(request.size()) + double(reply.size())) * 10.0 / 38400 + 0.002;
    EXPECT_NEAR(due, expected, 1e-9);
    // One microsecond before the due time nothing is released.
    EXPECT_TRUE(bus.takeDue(due - 1e-6).empty());
    // When the request was on the wire, for measurements.
    EXPECT_NEAR(*bus.lastRequestEnd(1, 0x20), 10.0 + double(request.size()) * 10.0 / 38400, 1e-9);
    EXPECT_FALSE(bus.lastRequestEnd(1, 0x87));
    bool quit = false;
    // Only "ok 10." is compared because the rest of the printed time is the fraction 0.01875 in
    // whatever format the command uses.
    EXPECT_EQ(SimControl(bus).execute("heard 1 20 0", 0, quit).substr(0, 6), "ok 10.");
    EXPECT_EQ(SimControl(bus).execute("heard 1 87", 0, quit), "error nothing heard");
}

TEST_F(SimBusTest, FaultsOnDemandSpoilRepliesAsRealLinesDo)
{
    bus.addDevice(4, 0x1010, {2, 5, 0}, true);
    SimControl control(bus);
    bool quit = false;
    // The exact reply of device 4 (class 1010, version 2.5, build 0) that every case spoils and
    // that "fault 4 none" must bring back.
    const std::string clean = "<scan device = \"04\" command = \"20\" priority = \"FF\" id = \"FF\">1010020500</scan>\r\n";
    struct Case {
        const char *fault;
        std::function<bool(const std::string &)> spoilt;
    } cases[] = {
        {"stray 1", [&](const std::string &r) {
             // A stray fault puts one to three extra bytes before the '<' and leaves the rest of
             // the line unchanged.
             const size_t at = r.find('<');
             return at >= 1 && at <= 3 && r.substr(at) == clean;
         }},
        {"truncate 1", [&](const std::string &r) {
             // A truncated reply is a shorter prefix of the clean line that stops before its final
             // '\n'.
             return !r.empty() && r.size() < clean.size() && clean.compare(0, r.size(), r) == 0 && r.back() != '\n';
         }},
        {"dropbyte 1", [&](const std::string &r) { return r.size() == clean.size() - 1; }},
        {"corrupt 1", [&](const std::string &r) {
             // Still one whole element, with other data.
             const auto parsed = parseReplies(r);
             // Corrupting keeps the length and a parseable element for device 04, but changes the
             // data.
             return r.size() == clean.size() && parsed.size() == 1 && parsed[0].device == "04"
                 && parsed[0].data != "1010020500";
         }},
        {"garble 1", [&](const std::string &r) { return r.size() == clean.size() && r != clean; }},
        {"lose 100%", [&](const std::string &r) { return r.empty(); }},
    };
    // Each fault is followed by "fault 4 none" and a clean scan, so a fault left active would fail
    // the next case.
    for (const Case &c : cases) {
        ASSERT_EQ(control.execute("fault 4 " + std::string(c.fault), t, quit), "ok") << c.fault;
        bus.receive(scanLine(4).data(), scanLine(4).size(), t);
        t += 1.0;
        const std::string reply = bus.takeDue(t);
        EXPECT_TRUE(c.spoilt(reply)) << c.fault << ": " << reply;
        ASSERT_EQ(control.execute("fault 4 none", t, quit), "ok");
        bus.receive(scanLine(4).data(), scanLine(4).size(), t);
        t += 1.0;
        EXPECT_EQ(bus.takeDue(t), clean) << "after " << c.fault;
    }
}

TEST(SimWire, ALateReplyMeetsTheNextRequestAndBothAreDestroyed)
{
    SimBus bus(115200, 2.0, 1);
    bus.addDevice(1, 0x1010, {2, 5, 0}, true);
    bus.addDevice(2, 0x1010, {2, 5, 0}, true);
    SimControl control(bus);
    bool quit = false;
    // Device 1 answers 30 ms late, on top of the request's wire time and the 2 ms turnaround.
    ASSERT_EQ(control.execute("fault 1 late 30", 0, quit), "ok");
    const std::string first = setLine(1, 0x87, 1, 1, 100, "FF3801");
    const std::string second = setLine(2, 0x87, 1, 1, 100, "FF3801");
    bus.receive(first.data(), first.size(), 10.0);
    // The master gave up early and talks while the late reply is on the wire.
    const double lateStart = 10.0 + double(first.size()) * 10 / 115200 + 0.002 + 0.030;
    // The second request starts 1 ms after the late reply begins, while it is still on the wire.
    bus.receive(second.data(), second.size(), lateStart + 0.001);
    const std::string heard = bus.takeDue(11.0);
    // Device 1 heard its request before the collision and applied FF38, which is -20.0 dB.
    EXPECT_EQ(bus.device(1)->get("ch1.gain"), "-20.0");
    EXPECT_EQ(bus.device(2)->get("ch1.gain"), "0.0");   // its request was destroyed
    EXPECT_EQ(bus.stats().collisions, 1);
    // Neither the late reply with ID 64 nor a readable line survives the collision.
    EXPECT_TRUE(parseReplies(heard).empty() || parseReplies(heard)[0].id != "64") << heard;
    // The collision shows up as bytes at 0x80 or above in what the master hears.
    EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [](char c) { return uint8_t(c) >= 0x80; })) << heard;

    // After the late reply has left the wire, requests go through again.
    bus.receive(second.data(), second.size(), 12.0);
    EXPECT_EQ(bus.device(2)->get("ch1.gain"), "-20.0");
}

TEST(SimWire, TheAdapterPassesRepliesOnInBurstsPacedByItsLatencyTimer)
{
    struct Burst {
        double at;
        size_t bytes;
    };
    // Each call builds a fresh bus with zero turnaround and the given adapter latency, sends one
    // scan at 100.0 s and drains the output in the order it comes due, keeping the time and size
    // of each non-empty burst.
    auto bursts = [](double latencyMs) {
        SimBus bus(115200, 0.0, 1);
        bus.setLatency(latencyMs);
        bus.addDevice(1, 0x1010, {2, 5, 0}, true);
        const std::string request = scanLine(1);
        bus.receive(request.data(), request.size(), 100.0);
        std::vector<Burst> out;
        // The loop ends when nextDue returns an empty optional, meaning nothing is pending.
        while (auto next = bus.nextDue()) {
            const std::string bytes = bus.takeDue(*next);
            if (!bytes.empty())
                out.push_back({*next, bytes.size()});
        }
        return out;
    };
    const double perByte = 10.0 / 115200;
    // With zero turnaround the reply starts just as the 72-byte request leaves the wire.
    const double replyStart = 100.0 + double(scanLine(1).size()) * perByte;
    // The clean reply is 80 bytes, so at 115200 baud it takes about 6.94 ms.
    const size_t replySize = std::string("<scan device = \"01\" command = \"20\" priority = \"FF\" id = \"FF\">1010020500</scan>\r\n").size();
    const double replyEnd = replyStart + double(replySize) * perByte;

    const std::vector<Burst> whole = bursts(0);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].bytes, replySize);
    EXPECT_NEAR(whole[0].at, replyEnd, 1e-9);

    // 16 ms: a full packet as soon as 62 bytes wait, the rest when the timer expires.
    const std::vector<Burst> slow = bursts(16);
    ASSERT_EQ(slow.size(), 2u);
    EXPECT_EQ(slow[0].bytes, SimBus::kAdapterPacket);
    EXPECT_NEAR(slow[0].at, replyStart + 62 * perByte, 1e-9);
    // The second burst holds the remaining 18 of the 80 bytes and is released after the reply
    // ends, within the 16 ms timer.
    EXPECT_EQ(slow[1].bytes, replySize - SimBus::kAdapterPacket);
    EXPECT_GT(slow[1].at, replyEnd);
    EXPECT_LE(slow[1].at, replyEnd + 0.016);

    // 1 ms: a burst every millisecond while bytes come in, the last within a millisecond.
    const std::vector<Burst> fast = bursts(1);
    // At 1 ms per burst and 11.52 bytes per millisecond on the wire, 80 bytes need at least 7
    // bursts, each with at most 12 bytes.
    ASSERT_GE(fast.size(), 7u);
    size_t total = 0;
    for (size_t i = 0; i < fast.size(); ++i) {
        total += fast[i].bytes;
        EXPECT_LE(fast[i].bytes, 12u);
        if (i > 0) {
            EXPECT_NEAR(fast[i].at - fast[i - 1].at, 0.001, 1e-9);
        }
    }
    EXPECT_EQ(total, replySize);
    EXPECT_LE(fast.back().at, replyEnd + 0.001);
}

TEST(SimWire, AnAdapterWithoutEchoSuppressionLetsTheMasterHearItself)
{
    SimBus bus(115200, 2.0, 1);
    bus.addDevice(3, 0x1010, {2, 5, 0}, true);
    // With echo on, the master hears its own request ahead of the reply.
    bus.setEcho(true);
    const std::string request = scanLine(3);
    bus.receive(request.data(), request.size(), 5.0);
    const std::string heard = bus.takeDue(6.0);
    ASSERT_EQ(heard.substr(0, request.size()), request);
    EXPECT_EQ(parseReplies(heard.substr(request.size())).size(), 1u);
}

// A command line and the answer it must get.
struct CommandCase {
    const char *command;
    const char *answer;
};

// Runs the commands in order at `now`; true when one of them asked to quit.
bool expectAnswers(SimControl &control, std::initializer_list<CommandCase> cases, double now = 0)
{
    bool quit = false;
    for (const CommandCase &c : cases)
        EXPECT_EQ(control.execute(c.command, now, quit), c.answer) << c.command;
    return quit;
}

TEST(SimControl, CommandsReadAndChangeDevicesAndRejectNonsense)
{
    SimBus bus(0, 0, 1);
    SimControl control(bus);
    // A value may contain blanks ("Left Top"); fault counts accept a number or a percentage up to
    // 100; "count 7 87" counts the 0x87 requests device 7 has seen.
    EXPECT_FALSE(expectAnswers(control, {
        {"add 7 1030 2.4", "ok"},
        {"add 7", "error device 7 exists"},
        {"add 0", "error add needs a device ID from 1 to 254"},
        {"list", "ok 7"},
        {"get 7 class", "ok 1030"},
        {"get 7 firmware", "ok 2.4"},
        {"set 7 ch1.gain -3.5", "ok"},
        {"get 7 ch1.gain", "ok -3.5"},
        {"set 7 ch2.name Left Top", "ok"},
        {"get 7 ch2.name", "ok Left Top"},
        {"set 7 ch1.gain loud", "error cannot set ch1.gain to \"loud\""},
        {"get 7 nothing", "error unknown key nothing"},
        {"get 8 name", "error no device 8"},
        {"fault 7 late 300", "ok"},
        {"fault 7 late", "error fault late needs a number"},
        {"fault 7 late 300 5%", "ok"},
        {"fault 7 stray 10%", "ok"},
        {"fault 7 stray lots", "error fault stray needs a count or a percentage"},
        {"fault all lose 150%", "error fault lose needs a count or a percentage"},
        {"fault all truncate 2", "ok"},
        {"fault 8 lose 1", "error no device 8"},
        {"echo on", "ok"},
        {"echo maybe", "error echo needs on or off"},
        {"latency 16", "ok"},
        {"latency -1", "error latency needs milliseconds from 0 to 255"},
        {"fault 7 none", "ok"},
        {"count 7 87", "ok 0"},
        {"frobnicate 3", "error unknown command frobnicate"},
    }));
    bool quit = false;
    // quit is checked outside expectAnswers, whose whole list above must leave it false.
    control.execute("quit", 0, quit);
    EXPECT_TRUE(quit);
}

TEST(SimControl, LoaderCommandsReachTheLoaderOnlyInItsMode)
{
    SimBus bus(0, 0, 1);
    vexa::sim::FirmwareLoader loader(3);
    // Only control gets the loader; devicesOnly shows that without it the loader commands are
    // unknown.
    SimControl control(bus, &loader);
    SimControl devicesOnly(bus);
    bool quit = false;
    // Frame start, device 3, length 1, device-information command, arguments, one data byte.
    const std::vector<uint8_t> request{0xF0, 0x03, 0x01, 0x1F, 0x00, 0x00, 0x00};

    EXPECT_EQ(control.execute("loader-fault noreply", 0, quit), "ok");
    // The noreply fault swallows one request; the next request is answered again.
    EXPECT_TRUE(loader.consume(request).empty());
    EXPECT_FALSE(loader.consume(request).empty());
    // Both requests count, including the one that got no reply; no write command was sent.
    EXPECT_EQ(control.execute("loader-stats", 0, quit), "ok requests=2 writes=0");
    EXPECT_FALSE(expectAnswers(control, {
        {"loader-fault none", "ok"},
        {"loader-stats ", "error unknown loader command"},
        {"loader-reset", "error unknown loader command"},
        {" loader-stats", "error unknown command loader-stats"},
        {"list", "ok"},
    }));
    EXPECT_EQ(devicesOnly.execute("loader-stats", 0, quit), "error unknown command loader-stats");
}

TEST(SimControl, HangupPassesItsMillisecondsToThePort)
{
    SimBus bus(0, 0, 1);
    SimControl control(bus);
    bool quit = false;
    // Without an onHangup handler, hangup is an unknown command.
    EXPECT_EQ(control.execute("hangup", 0, quit), "error unknown command hangup");

    std::vector<std::pair<int, double>> pulls;
    control.onHangup = [&](int ms, double now) {
        pulls.emplace_back(ms, now);
        return std::string("ok pulled");
    };
    // A bare hangup passes 1000 ms; a double blank before the number is accepted, but a trailing
    // blank, a non-number or 600001 are refused; every call gets the time 7.5.
    EXPECT_FALSE(expectAnswers(control, {
        {"hangup", "ok pulled"},
        {"hangup 250", "ok pulled"},
        {"hangup  0", "ok pulled"},
        {"hangup x", "error hangup needs milliseconds"},
        {"hangup 250 ", "error hangup needs milliseconds"},
        {"hangup 600001", "error hangup needs milliseconds"},
        {" hangup", "error unknown command hangup"},
    }, 7.5));
    const std::vector<std::pair<int, double>> expected{{1000, 7.5}, {250, 7.5}, {0, 7.5}};
    EXPECT_EQ(pulls, expected);
}

} // namespace
