// SPDX-License-Identifier: Apache-2.0
// The bus master on a clock of the test's own, against a fake device: every request, reply
// and wait happens at a time the test chooses, so nothing depends on how fast the machine is.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>

#include "busMaster.h"
#include "pollAdmission.h"

using namespace vexa::rs485;

namespace {

std::string setLine(int device, int id, const std::string &data = "FF3801")
{
    char head[160];
    std::snprintf(head, sizeof head,
                  "<set device = \"%02X\" priority = \"00\" command = \"87\" adrh = \"01\" adrl = \"01\" id = \"%02X\" >",
                  device, id);
    return head + data + "</set>";
}

std::string ack(int device, int id)
{
    char text[120];
    std::snprintf(text, sizeof text, "<set device = \"%02X\" id = \"%02X\" command = \"87\" adrh = \"01\" adrl = \"01\"> </set>",
                  device, id);
    return text;
}

std::string scanLine(int device)
{
    char text[100];
    std::snprintf(text, sizeof text, "<scan device = \"%02X\" command = \"20\" priority = \"FF\" id = \"FF\">01</scan>", device);
    return text;
}

std::string scanReply(int device)
{
    char text[100];
    std::snprintf(text, sizeof text, "<scan device = \"%02X\" command = \"20\" priority = \"FF\" id = \"FF\">1010020500</scan>",
                  device);
    return text;
}

class BusMasterTest : public ::testing::Test {
protected:
    static constexpr int kTimeoutMs = 100;
    BusMaster master;
    std::vector<std::string> delivered;
    struct Written {
        std::string line;
        double at;
    };
    std::vector<Written> written;
    double now = 1000;

    void SetUp() override
    {
        master.setTiming(115200, kTimeoutMs);
        master.setDeliver([this](const char *m) { delivered.emplace_back(m); });
        master.attach(
            [this](std::string_view bytes) {
                written.push_back({std::string(bytes.substr(0, bytes.size() - 2)), now});
                return true;
            },
            now);
    }

    void send(const std::string &lines) { master.send(lines.c_str(), now); }
    // The clock moves to t; the master does what is due by then.
    void at(double t)
    {
        now = t;
        master.tick(now);
    }
    void wakeUp()
    {
        ASSERT_TRUE(master.wakeAt());
        at(*master.wakeAt());
    }
    void arrive(const std::string &bytes) { master.received(bytes.data(), bytes.size(), now); }
    // When a request written at `sent` gives up waiting for a first reply byte.
    double replyBy(const std::string &line, double sent) const { return sent + master.wireMs(line.size() + 2) + kTimeoutMs; }
};

TEST_F(BusMasterTest, ASetIsEndedOnlyByASetFromItsDeviceWithItsRequestId)
{
    send(setLine(1, 100) + "\r\n" + setLine(1, 101) + "\r\n");
    ASSERT_EQ(written.size(), 1u);
    now += 5;
    for (const std::string &other : {ack(1, 0x65), ack(2, 0x64), scanReply(1)})
        arrive(other + "\r\n");
    EXPECT_EQ(written.size(), 1u);   // none of them answers the request on the wire
    EXPECT_TRUE(delivered.empty());  // nobody asked for them
    arrive(ack(1, 0x64) + "\r\n");
    EXPECT_EQ(delivered, std::vector<std::string>{ack(1, 0x64)});
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[1].line, setLine(1, 101));
    EXPECT_EQ(master.counters().replies, 1u);
}

TEST_F(BusMasterTest, ALateReplyIsDeliveredButNeverEndsANewerRequestToTheSameDevice)
{
    send(setLine(1, 100) + "\r\n" + setLine(1, 101) + "\r\n");
    wakeUp();   // 100 times out
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[1].at, replyBy(setLine(1, 100), written[0].at));
    now += 3;
    arrive(ack(1, 0x64) + "\r\n");   // the late reply to 100
    EXPECT_EQ(delivered, std::vector<std::string>{ack(1, 0x64)});
    EXPECT_EQ(master.counters().lateReplies, 1u);
    EXPECT_EQ(master.queuedCount(), 1u);   // 101 still waits for its own reply
    EXPECT_EQ(master.wakeAt(), replyBy(setLine(1, 101), written[1].at));
    arrive(ack(1, 0x65) + "\r\n");
    EXPECT_EQ(master.queuedCount(), 0u);
    // A second copy of the late reply answers nothing that is open any more.
    arrive(ack(1, 0x64) + "\r\n");
    EXPECT_EQ(delivered.size(), 2u);
}

TEST_F(BusMasterTest, AScanIsEndedByAScanFromItsDevice)
{
    send(scanLine(5) + "\r\n" + scanLine(6) + "\r\n");
    now += 5;
    arrive(scanReply(6) + "\r\n" + setLine(5, 0xFF) + "\r\n");
    EXPECT_EQ(written.size(), 1u);
    arrive(scanReply(5) + "\r\n");
    EXPECT_EQ(delivered, std::vector<std::string>{scanReply(5)});
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[1].line, scanLine(6));
}

TEST_F(BusMasterTest, TheWaitIsBoundedHoweverManyBytesKeepArriving)
{
    const std::string request = setLine(3, 100);
    const double bound = master.longestWaitMs(request.size() + 2);
    struct Case {
        const char *what;
        std::string bytes;   // arriving every 5 ms from 10 ms after the request, without end
        double endsAfter;    // when the next request goes out, after this one
        bool sentAgain;      // and whether that is this one once more
    } cases[] = {
        {"nothing", "", replyBy(request, 0), false},
        // The longest reply may follow the timeout in full, and no more.
        {"a device that streams a line forever", "<set device = \"03\" id = \"64\">0123456789", bound, true},
        // Noise is no reply; it is a sign that the request may have been destroyed.
        {"a device that streams noise forever", "\x80\xFF\x01", replyBy(request, 0), true},
    };
    for (const Case &c : cases) {
        written.clear();
        send(request + "\r\n" + setLine(4, 100) + "\r\n");
        const double sent = now;
        ASSERT_EQ(written.size(), 1u) << c.what;
        for (double t = sent + 10; written.size() == 1 && t < sent + 10 * bound; t += 5) {
            at(t);
            if (written.size() == 1 && !c.bytes.empty())
                arrive(c.bytes);
            if (master.wakeAt() && *master.wakeAt() < t + 5)
                wakeUp();
        }
        ASSERT_EQ(written.size(), 2u) << c.what;
        EXPECT_NEAR(written[1].at - sent, c.endsAfter, 1e-9) << c.what;
        EXPECT_EQ(written[1].line, c.sentAgain ? request : setLine(4, 100)) << c.what;
        master.clear(3);
        master.clear(4);
        while (master.queuedCount() > 0)
            wakeUp();
        now += 1000;
    }
}

TEST_F(BusMasterTest, NoRequestGoesOutWhileTheAwaitedReplyIsStillComingIn)
{
    const std::string reply = ack(2, 0x64) + "\r\n";
    send(setLine(2, 100) + "\r\n" + setLine(2, 101) + "\r\n");
    const double by = replyBy(setLine(2, 100), now);
    at(by - 1);
    arrive(reply.substr(0, 20));   // the reply starts just before the timeout
    at(by);
    at(by + 15);
    EXPECT_EQ(written.size(), 1u);
    arrive(reply.substr(20));
    EXPECT_EQ(delivered, std::vector<std::string>{ack(2, 0x64)});
    ASSERT_EQ(written.size(), 2u);

    // A reply that stops halfway gives the wire back when its bytes stop; the request goes
    // once more, as its reply may have met another talker.
    const double sent = now;
    at(replyBy(setLine(2, 101), sent) - 2);
    arrive(reply.substr(0, 20));
    wakeUp();
    EXPECT_EQ(now, replyBy(setLine(2, 101), sent) - 2 + BusMaster::kByteGapMs);
    EXPECT_EQ(master.counters().timeouts, 1u);
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[2].line, setLine(2, 101));
}

TEST_F(BusMasterTest, WhatALineLeavesBeforeAReplyDoesNotLoseIt)
{
    struct Case {
        const char *what;
        std::string before;
    } cases[] = {
        {"zero and 0xFF bytes", std::string("\0\xFF", 2)},
        {"a lone CR", "\r"},
        {"a lone LF", "\n"},
        {"noise with a <", "\xFE<\x80\x01"},
        {"a reply cut short", "<set device = \"07\" id = \"6"},
        {"the adapter's echo of the request", setLine(7, 100) + "\r\n"},
    };
    for (const Case &c : cases) {
        delivered.clear();
        send(setLine(7, 100) + "\r\n");
        now += 2;
        arrive(c.before);
        now += 2;
        arrive(ack(7, 0x64) + "\r\n");
        EXPECT_EQ(delivered, std::vector<std::string>{ack(7, 0x64)}) << c.what;
        EXPECT_EQ(master.queuedCount(), 0u) << c.what;
    }
    EXPECT_EQ(master.counters().echoes, 1u);
    EXPECT_EQ(master.counters().timeouts, 0u);
}

TEST_F(BusMasterTest, ScanRequestsToEmptyIdsAreNotMissingReplies)
{
    for (int id = 1; id <= 16; ++id)
        send(scanLine(id) + "\r\n");
    while (master.queuedCount() > 0)
        wakeUp();
    EXPECT_EQ(master.counters().timeouts, 16u);
    EXPECT_FALSE(master.unanswered());
    for (int n = 0; n < BusMaster::kNoReplyAfter; ++n)
        send(setLine(9, 100 + n) + "\r\n");
    while (master.queuedCount() > 0)
        wakeUp();
    EXPECT_TRUE(master.unanswered());
    send(setLine(9, 120) + "\r\n");
    now += 3;
    arrive(ack(9, 120) + "\r\n");
    EXPECT_FALSE(master.unanswered());
}

TEST_F(BusMasterTest, AScanWaitsAsLongAsTheDevicesOfThisBusTakeToAnswer)
{
    // How long a scan of an empty ID waits after its wire time.
    const auto scanWait = [this] {
        send(scanLine(40) + "\r\n");
        const double sent = now;
        wakeUp();
        return now - sent - master.wireMs(scanLine(40).size() + 2);
    };
    // Device 9 answers a set this long after the request ended.
    const auto answerAfter = [this](double ms) {
        send(setLine(9, 1) + "\r\n");
        const std::string reply = ack(9, 1) + "\r\n";
        at(now + master.wireMs(setLine(9, 1).size() + 2) + ms + master.wireMs(reply.size()));
        arrive(reply);
    };

    EXPECT_DOUBLE_EQ(scanWait(), kTimeoutMs);   // nothing has answered yet
    answerAfter(3);
    EXPECT_NEAR(scanWait(), 2 * 3 + BusMaster::kByteGapMs, 1e-6);
    answerAfter(60);   // the slowest recent answer counts, up to the timeout
    EXPECT_DOUBLE_EQ(scanWait(), kTimeoutMs);
    for (int n = 0; n < 40; ++n)
        answerAfter(3);
    EXPECT_NEAR(scanWait(), 2 * 3 + BusMaster::kByteGapMs, 1e-6);
    // Another link may be slower: back to the whole timeout until it answers.
    master.attach([](std::string_view) { return true; }, now);
    EXPECT_DOUBLE_EQ(scanWait(), kTimeoutMs);
}

TEST_F(BusMasterTest, GarbageDuringTheWaitSendsTheRequestOnceMore)
{
    // Two talked at once: the request may never have reached its device.
    send(setLine(1, 100) + "\r\n");
    now += 4;
    arrive("<set devi\x85\x9A\xC3 = \"01\"> </set>\r\n");
    wakeUp();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[1].line, setLine(1, 100));
    now += 4;
    arrive("\x80\x80\x80<\x80\r\n");
    wakeUp();
    EXPECT_EQ(written.size(), 2u);   // once is enough
    EXPECT_EQ(master.counters().retries, 1u);

    // Plain silence is no reason: the device may have taken it and lost its reply.
    send(setLine(1, 101) + "\r\n");
    wakeUp();
    EXPECT_EQ(written.size(), 3u);
    EXPECT_EQ(master.queuedCount(), 0u);
}

TEST_F(BusMasterTest, AScanAnsweredWithGarbageIsCountedForItsIdAndWaitsUntilItsWaitEnds)
{
    send(scanLine(7) + "\r\n" + scanLine(8) + "\r\n");
    EXPECT_TRUE(master.scanWaiting(7));   // on the wire
    EXPECT_TRUE(master.scanWaiting(8));   // queued
    EXPECT_FALSE(master.scanWaiting(9));
    now += 4;
    arrive("<scan devi\x85\x9A\xC3\x80\x80</sc\x81\r\n");   // two answers on top of each other
    EXPECT_TRUE(master.scanWaiting(7));
    wakeUp();
    EXPECT_FALSE(master.scanWaiting(7));
    EXPECT_EQ(master.garbledScans(7), 1u);
    wakeUp();   // 8 stays silent: an empty ID, nothing garbled
    EXPECT_FALSE(master.scanWaiting(8));
    EXPECT_EQ(master.garbledScans(8), 0u);

    // Noise without a line, then a clean answer: only the noise counts.
    send(scanLine(7) + "\r\n");
    now += 4;
    arrive("\x80\xFE\x81");
    wakeUp();
    send(scanLine(7) + "\r\n");
    now += 4;
    arrive(scanReply(7) + "\r\n");
    EXPECT_EQ(master.garbledScans(7), 2u);
    EXPECT_FALSE(master.scanWaiting(7));
    EXPECT_EQ(master.garbledScans(300), 0u);
}

TEST_F(BusMasterTest, BroadcastIsNotAwaitedAndNothingAnswersIt)
{
    send(setLine(255, 100) + "\r\n" + setLine(1, 101) + "\r\n");
    ASSERT_EQ(master.wakeAt(), now + master.wireMs(setLine(255, 100).size() + 2) + BusMaster::kBroadcastGapMs);
    arrive(ack(255, 100) + "\r\n");
    wakeUp();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(master.counters().timeouts, 0u);
}

TEST_F(BusMasterTest, TheLongestMessageOfTheProtocolGoesOutAndLongerOnesAreRefused)
{
    const std::string longest = setLine(1, 100, std::string(kMaxDataCharacters, 'A'));
    ASSERT_EQ(longest.size(), kMaxLineLength);
    send(longest + "\r\n" + setLine(1, 101, std::string(kMaxDataCharacters + 1, 'A')) + "\r\n");
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].line, longest);
    EXPECT_EQ(master.counters().refused, 1u);
    // A reply of that length arrives whole, but the host reads no more than its limit.
    now += 20;
    arrive(setLine(1, 100, std::string(kMaxDataCharacters, 'B')) + "\r\n");
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(master.counters().dropped, 1u);
}

TEST_F(BusMasterTest, RepliesFromNoOneAskedAreDropped)
{
    send(setLine(1, 100) + "\r\n");
    now += 3;
    for (const std::string &line : {ack(0, 0x64), ack(255, 0x64), ack(8, 0x64), std::string("<set id = \"64\"> </set>"),
                                    std::string("<set device = \"01\" id = \"64\"/>")})
        arrive(line + "\r\n");
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(master.counters().dropped, 5u);
    EXPECT_EQ(master.queuedCount(), 1u);
}

TEST_F(BusMasterTest, ClearDropsWhatIsQueuedAndWhatStillArrivesForTheId)
{
    send(setLine(1, 100) + "\r\n" + setLine(1, 101) + "\r\n" + setLine(2, 100) + "\r\n");
    master.clear(1);
    now += 3;
    arrive(ack(1, 0x64) + "\r\n");   // ends the request on the wire, reaches nobody
    EXPECT_TRUE(delivered.empty());
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[1].line, setLine(2, 100));
    // Asked again, it is heard again.
    now += 3;
    arrive(ack(2, 0x64) + "\r\n");
    send(setLine(1, 102) + "\r\n");
    now += 3;
    arrive(ack(1, 0x66) + "\r\n");
    EXPECT_EQ(delivered, (std::vector<std::string>{ack(2, 0x64), ack(1, 0x66)}));
}

TEST_F(BusMasterTest, ARequestCutOffByTheLinkGoesFirstOnTheNextLink)
{
    send(setLine(1, 100) + "\r\n" + setLine(1, 101) + "\r\n");
    master.detach();
    EXPECT_FALSE(master.wakeAt());
    written.clear();
    master.attach(
        [this](std::string_view bytes) {
            written.push_back({std::string(bytes.substr(0, bytes.size() - 2)), now});
            return true;
        },
        now);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].line, setLine(1, 100));
}

TEST_F(BusMasterTest, DevicesTakeTurnsAndEachKeepsItsOrder)
{
    std::string backlog;
    for (int n = 0; n < 4; ++n)
        backlog += setLine(1, 0x10 + n) + "\r\n";
    send(backlog);   // 0x10 goes on the wire at once, 0x11 is next in line
    send(setLine(2, 0x20) + "\r\n" + setLine(2, 0x21) + "\r\n");
    send(setLine(3, 0x30) + "\r\n");
    std::vector<std::string> order;
    for (int n = 0; n < 7; ++n) {
        unsigned device = 0, id = 0;
        std::sscanf(written.back().line.c_str(), "<set device = \"%X\" priority = \"00\" command = \"87\" adrh = \"01\" adrl = \"01\" id = \"%X\"", &device, &id);
        char tag[8];
        std::snprintf(tag, sizeof tag, "%02X:%02X", device, id);
        order.push_back(tag);
        arrive(ack(int(device), int(id)) + "\r\n");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"01:10", "01:11", "02:20", "03:30", "01:12", "02:21", "01:13"}));
}

TEST_F(BusMasterTest, AFullQueueHoldsTheInstancesBackAndRefusesBeyondItsCap)
{
    std::string many;
    for (size_t n = 0; n <= BusMaster::kBackPressure; ++n)   // one of them goes on the wire
        many += setLine(1, 100) + "\r\n";
    send(many);
    EXPECT_TRUE(master.backedUp());
    for (size_t n = BusMaster::kBackPressure; n <= BusMaster::kMaxTraffic; ++n)
        send(setLine(1, 100) + "\r\n");
    EXPECT_EQ(master.counters().refused, 1u);
    master.clear(1);
    EXPECT_FALSE(master.backedUp());
}

TEST_F(BusMasterTest, BytesOfAnyKindAtAnyRateNeitherBreakNorPileUp)
{
    std::mt19937 random(7);
    const std::string reply = ack(1, 0x64) + "\r\n";
    for (int round = 0; round < 200; ++round) {
        send(setLine(1, 100) + "\r\n");
        // A burst of up to 64 KB: noise, pieces of replies, line ends, in chunks of any size.
        std::string burst;
        const size_t size = random() % 65536;
        while (burst.size() < size) {
            switch (random() % 4) {
            case 0: burst += char(random() % 256); break;
            case 1: burst += reply.substr(0, random() % reply.size()); break;
            case 2: burst += "\r\n"; break;
            default: burst += std::string(random() % 2000, char('<' + random() % 3)); break;
            }
        }
        for (size_t at = 0; at < burst.size();) {
            const size_t chunk = std::min(burst.size() - at, size_t(1 + random() % 5000));
            master.received(burst.data() + at, chunk, now);
            at += chunk;
            now += 0.5;
        }
        now += 1;
        arrive(reply);   // the real reply still ends the request
        while (master.queuedCount() > 0)
            wakeUp();
    }
    // Whatever came, the host heard only whole elements of IDs that were asked.
    for (const std::string &m : delivered)
        EXPECT_EQ(m, ack(1, 0x64));
    EXPECT_LE(master.queuedCount(), 1u);
}

} // namespace

// The host's poll tick on the test's clock: every 75 ms each instance in ascending order asks
// whether the bus takes traffic and, if so, sends a few requests; every device answers after a
// 2 ms turnaround. Far more traffic than the wire carries, as with 254 processors.
class OverloadedBus : public ::testing::Test {
protected:
    static constexpr int kDevices = 254;
    static constexpr double kPollMs = 75;
    static constexpr double kTurnaroundMs = 2;
    BusMaster master;
    PollAdmission admission;
    double now = 0;
    std::array<int, 256> requestsTo{};
    std::vector<std::pair<double, std::string>> replies;   // due time, reply

    void SetUp() override
    {
        master.setTiming(115200, 100);
        master.attach(
            [this](std::string_view bytes) {
                unsigned device = 0, id = 0;
                const std::string line(bytes);
                if (std::sscanf(line.c_str(), "<set device = \"%X\" priority = \"00\" command = \"87\" adrh = \"01\" adrl = \"01\" id = \"%X\"",
                                &device, &id)
                    == 2) {
                    ++requestsTo[device];
                    const std::string reply = ack(int(device), int(id));
                    replies.emplace_back(now + master.wireMs(bytes.size()) + kTurnaroundMs + master.wireMs(reply.size() + 2),
                                         reply + "\r\n");
                }
                return true;
            },
            now);
    }

    // Runs the host's ticks for `seconds`; `admit` answers the instance's link-state question.
    template <typename Admit> void run(double seconds, Admit admit)
    {
        double nextPoll = 0;
        const double end = seconds * 1000;
        while (now < end) {
            double next = nextPoll;
            if (const auto wake = master.wakeAt())
                next = std::min(next, *wake);
            for (const auto &r : replies)
                next = std::min(next, r.first);
            now = next;
            for (size_t i = 0; i < replies.size();) {
                if (replies[i].first <= now) {
                    const std::string bytes = replies[i].second;
                    replies.erase(replies.begin() + long(i));
                    master.received(bytes.data(), bytes.size(), now);
                } else {
                    ++i;
                }
            }
            master.tick(now);
            if (now >= nextPoll) {
                nextPoll += kPollMs;
                pollTick(admit);
            }
        }
    }

    template <typename Admit> void pollTick(Admit admit)
    {
        admission.tickStarted();
        for (int device = 1; device <= kDevices; ++device) {
            if (!admit(device))
                continue;
            std::string lines;
            for (int n = 0; n < 3; ++n)
                lines += setLine(device, 0x10 + n) + "\r\n";
            master.send(lines.c_str(), now);
        }
    }

    int devicesNeverAsked() const
    {
        return int(std::count(requestsTo.begin() + 1, requestsTo.begin() + kDevices + 1, 0));
    }
};

TEST_F(OverloadedBus, PlainBackPressureLetsOnlyTheFirstInstancesSend)
{
    run(60, [this](int) { return !master.backedUp(); });
    EXPECT_GT(devicesNeverAsked(), 0);   // what the admission below is for
}

TEST_F(OverloadedBus, EveryDeviceGetsItsShareOfTheWire)
{
    run(60, [this](int) { return admission.admit(!master.backedUp()); });
    EXPECT_EQ(devicesNeverAsked(), 0);
    const auto [fewest, most] = std::minmax_element(requestsTo.begin() + 1, requestsTo.begin() + kDevices + 1);
    EXPECT_GE(*fewest * 2, *most) << "fewest " << *fewest << ", most " << *most;
    EXPECT_LE(master.queuedCount(), BusMaster::kBackPressure + 3 * size_t(kDevices));
}
