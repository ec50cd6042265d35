// SPDX-License-Identifier: Apache-2.0
// The firmware update without any window, against a simulated loader on a pseudo-terminal.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <ostream>

#include "firmwareUpdate.h"
#include "loaderExpectations.h"
#include "packageFixture.h"
#include "ptyPeer.h"

using namespace vexa::firmware;
using Fault = vexa::sim::FirmwareLoader::Fault;

namespace vexa::firmware {

// gtest finds these printers by argument-dependent lookup because they live in the namespace of
// the types; the class is printed in hex and std::dec is restored before the version parts.
void PrintTo(const ConnectionCheck &check, std::ostream *out)
{
    *out << (check.connected ? "connected" : "not connected");
    if (check.identity) {
        *out << ", class " << std::hex << check.identity->deviceClass << std::dec << ", version";
        for (int part : check.identity->version)
            *out << ' ' << part;
    }
}

void PrintTo(const UpdateOutcome &outcome, std::ostream *out)
{
    *out << "{aborted " << outcome.aborted << ", timed out " << outcome.timedOut << ", verify failed "
         << outcome.verifyFailed << '}';
}

} // namespace vexa::firmware

namespace {

using vexa::firmware::test::kReplyTimeoutMs;
// More attempts than any test package needs: an update past it would never end on its own.
constexpr int kRunawayAttempts = 30;

// One recordStarted signal: the record index and the estimated bytes still to send; defaulted ==
// allows whole vectors to be compared.
struct Progress {
    int index;
    qint64 remainingBytes;
    bool operator==(const Progress &) const = default;
    friend void PrintTo(const Progress &p, std::ostream *out) { *out << '{' << p.index << ", " << p.remainingBytes << '}'; }
};

class FirmwareUpdateTest : public ::testing::Test {
protected:
    // Each handler records what it gets; after more than 30 record starts the update is aborted so
    // that a test cannot hang, and the optional onRecord hook runs last.
    void SetUp() override
    {
        ASSERT_TRUE(peer.isOpen());
        update.setTiming({kReplyTimeoutMs, 20});
        QObject::connect(&update, &FirmwareUpdate::connectionChecked, &update,
                         [this](const ConnectionCheck &check) { checks.push_back(check); });
        QObject::connect(&update, &FirmwareUpdate::recordStarted, &update, [this](int index, qint64 remaining) {
            progress.push_back({index, remaining});
            if (progress.size() > kRunawayAttempts) {
                ADD_FAILURE() << "the update does not end";
                update.abort();
            }
            if (onRecord)
                onRecord(index);
        });
        QObject::connect(&update, &FirmwareUpdate::ended, &update,
                         [this](const UpdateOutcome &outcome) { outcomes.push_back(outcome); });
    }

    // The check must report through connectionChecked before checkConnection returns; an empty
    // port means the peer's pty.
    ConnectionCheck check(int deviceId, const QString &port = {})
    {
        checks.clear();
        update.checkConnection(port.isEmpty() ? peer.slavePath() : port, deviceId);
        EXPECT_EQ(checks.size(), 1u);
        return checks.empty() ? ConnectionCheck{} : checks.back();
    }

    // run must end with exactly one ended signal before it returns, and isRunning must be false
    // again by then.
    UpdateOutcome run(const std::vector<PackageRecord> &records)
    {
        progress.clear();
        outcomes.clear();
        update.run(records);
        EXPECT_EQ(outcomes.size(), 1u);
        EXPECT_FALSE(update.isRunning());
        return outcomes.empty() ? UpdateOutcome{} : outcomes.back();
    }

    // The connection cases show that the peer's loader answers device 1 and not device 2.
    test::PtyPeer peer{1};
    FirmwareUpdate update;
    std::vector<ConnectionCheck> checks;
    std::vector<Progress> progress;
    std::vector<UpdateOutcome> outcomes;
    std::function<void(int)> onRecord;
};

// No flag set: neither aborted, timed out nor failed to verify.
const UpdateOutcome kFinished{false, false, false};

} // namespace

TEST_F(FirmwareUpdateTest, ConnectionCheckReportsWhoAnswers)
{
    QTemporaryDir dir;
    const struct {
        const char *what;
        int build;  // -1: the short reply without it
        int deviceId;
        std::optional<Fault> fault;
        QString port;  // empty: the loader's
        ConnectionCheck expected;
    } cases[] = {
        {"short identity", -1, 1, {}, {}, {true, DeviceIdentity{0x12A5, {2, 7}}}},
        {"with build", 11, 1, {}, {}, {true, DeviceIdentity{0x12A5, {2, 7, 11}}}},
        {"another device ID", -1, 2, {}, {}, {false, {}}},
        {"a reply naming another device", -1, 1, Fault::WrongAddress, {}, {false, {}}},
        {"no reply", -1, 1, Fault::NoReply, {}, {false, {}}},
        {"a port that does not exist", -1, 1, {}, dir.filePath("ttyMissing"), {false, {}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The build -1 gives the short two-part version; 11 adds a third part.
        peer.loader().setIdentity(0x12A5, 2, 7, c.build);
        if (c.fault)
            peer.loader().injectFault(*c.fault, 1);
        // Each fault is injected once and cleared after the case, so it does not carry over.
        EXPECT_EQ(check(c.deviceId, c.port), c.expected);
        peer.loader().clearFaults();
    }
    // Only the requests to the loader's own port reached it; the missing port got none.
    EXPECT_EQ(peer.loader().requestsSeen(), 4);
}

TEST_F(FirmwareUpdateTest, WritesEveryRecordAndCountsEachAttemptInTheEstimate)
{
    // A one-second pause as header (5 bytes, 20 on the wire) and two records of 128 data
    // bytes (266 each): 552 in all.
    const auto records = test::packageRecords(2);
    const struct {
        const char *what;
        int lostReplies;
        std::vector<Progress> progress;
    } cases[] = {
        {"every reply", 0, {{0, 532}, {1, 266}, {2, 0}}},
        // A repeated record is subtracted again, so the sum runs out before the end.
        {"one lost reply", 1, {{0, 532}, {1, 266}, {1, 0}, {2, -266}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        peer.loader().clearMemory();
        ASSERT_TRUE(check(1).connected);
        // With one lost reply, record 1 is sent again and 266 bytes are subtracted a second time.
        peer.loader().injectFault(Fault::NoReply, c.lostReplies);
        EXPECT_EQ(run(records), kFinished);
        EXPECT_EQ(progress, c.progress);
        test::expectDeviceHolds(peer.loader(), records);
    }
}

TEST_F(FirmwareUpdateTest, AbortStopsBeforeTheNextRequestAndTheNextRunStartsAfresh)
{
    const auto records = test::packageRecords(6);
    // abort returns false when nothing is running.
    EXPECT_FALSE(update.abort());  // nothing runs
    ASSERT_TRUE(check(1).connected);
    onRecord = [this](int index) {
        EXPECT_TRUE(update.isRunning());
        if (index == 3) {
            EXPECT_TRUE(update.abort());
            EXPECT_FALSE(update.abort());  // already stopping
        }
    };
    EXPECT_EQ(run(records), (UpdateOutcome{true, false, false}));
    // The last start is record 3, so the abort took effect before its request.
    EXPECT_EQ(progress.back().index, 3);
    // Record 0 is the header pause, so only records 1 and 2 were written.
    EXPECT_EQ(peer.loader().writes().size(), 2u);  // records 1 and 2

    onRecord = nullptr;
    peer.loader().clearMemory();
    EXPECT_EQ(run(records), kFinished);
    // The second run starts again at record 0, with no leftover from the abort.
    EXPECT_EQ(progress.front().index, 0);
    test::expectDeviceHolds(peer.loader(), records);
}

TEST_F(FirmwareUpdateTest, ThreeFailedAttemptsOfOneRecordEndTheUpdate)
{
    const auto records = test::packageRecords(4);
    const UpdateOutcome timedOut{true, true, false};
    const UpdateOutcome verifyFailed{true, false, true};
    const struct {
        const char *what;
        Fault fault;
        int count;          // from the first request on; -1: for good
        // Case "two unanswered on each of two records" ends finished, so the three-attempt limit
        // holds for each record rather than across the run.
        int againAtRecord;  // the fault once more when this record first starts; 0: no
        UpdateOutcome expected;
    } cases[] = {
        // Every write acknowledged: the replies must not keep the record alive.
        {"read-backs never answered", Fault::ReadBackUnanswered, -1, 0, timedOut},
        {"two read-backs unanswered", Fault::ReadBackUnanswered, 2, 0, kFinished},
        {"two unanswered on each of two records", Fault::ReadBackUnanswered, 2, 3, kFinished},
        {"short read-backs", Fault::ReadBackShort, -1, 0, verifyFailed},
        {"two short read-backs", Fault::ReadBackShort, 2, 0, kFinished},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        peer.loader().clearMemory();
        ASSERT_TRUE(check(1).connected);
        peer.loader().injectFault(c.fault, c.count);
        bool again = c.againAtRecord != 0;
        // The hook injects the fault again only once, when record againAtRecord first starts.
        onRecord = [&](int index) {
            if (again && index == c.againAtRecord) {
                again = false;
                peer.loader().injectFault(c.fault, c.count);
            }
        };
        EXPECT_EQ(run(records), c.expected);
        peer.loader().clearFaults();
        // A finished case must leave every record in the loader's memory.
        if (c.expected == kFinished) {
            test::expectDeviceHolds(peer.loader(), records);
            continue;
        }
        // The first record with data was sent three times, and nothing after it.
        std::vector<int> started;
        for (const Progress &p : progress)
            started.push_back(p.index);
        // Record 1 started three times (the header once, then three attempts) and nothing later.
        EXPECT_EQ(started, (std::vector<int>{0, 1, 1, 1}));
        // Each of the three attempts wrote once and then failed on its read-back.
        EXPECT_EQ(peer.loader().writes().size(), 3u);
    }
}
