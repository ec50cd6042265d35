// SPDX-License-Identifier: Apache-2.0
// The scan window's progress, Cancel and summary, and the duplicate-ID problem, with test
// communication modules: one that tells which scan requests still wait and how many answers
// were garbled, and one that does not.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

#include "hostTestSupport.h"
#include "problemWindow.h"

using namespace vexa;
using hosttest::rec;

namespace {

std::string scanReply(int id)
{
    char text[64];
    // %02X gives two upper-case hex digits, so ID 20 is sent as "14".
    std::snprintf(text, sizeof text, "<scan device = \"%02X\" command = \"20\">03100204</scan>", id);
    return text;
}

// The IDs of the scan requests sent, in hexadecimal, in order.
std::string scannedIds()
{
    std::string ids;
    for (const std::string &s : rec().sent)
        ids += (ids.empty() ? "" : " ") + s.substr(16, 2);
    return ids;
}

class ScanWindow : public hosttest::HostFixture {
protected:
    void startScan(const char *from, const char *to)
    {
        // The range boxes take decimal text.
        scan()->fromBox()->setCurrentText(from);
        scan()->toBox()->setCurrentText(to);
        scan()->startButton()->click();
    }
    // Poll ticks until the scan ends; false when it does not within that many.
    bool pollUntilEnded(int ticks = 400)
    {
        // The loop stops as soon as the scan ends, so the tick count is only an upper bound.
        for (int i = 0; i < ticks && main->trafficLoop().scanRunning(); ++i)
            main->pollTick();
        return !main->trafficLoop().scanRunning();
    }
    ScanDialog *scan() const { return main->deviceScan(); }
};

class ScanWindowWithoutScanState : public ScanWindow {
protected:
    // rs485_223 does not report which scan requests still wait; rs485_scan, used in the fixture
    // below, does.
    void SetUp() override { start({"rs485_223", "zn_230"}); }
};

class ScanWindowWithScanState : public ScanWindow {
protected:
    void SetUp() override { start({"rs485_scan", "zn_230"}); }
};

TEST_F(ScanWindowWithoutScanState, AsksOneIdPerTickAndSummarisesTheFoundIdsAsRanges)
{
    // 16 to 32 decimal is 0x10 to 0x20, 17 IDs, which is the progress maximum checked later.
    startScan("16", "32");
    for (int id : {16, 17, 20, 32})
        rec().receive(scanReply(id).c_str());
    rec().receive(scanReply(40).c_str());   // outside the range: found, but not by this scan
    main->pollTick();
    // One request is sent at the start and one on this tick, so two.
    EXPECT_EQ(rec().sent.size(), 2u) << "one now, one per poll tick";
    EXPECT_TRUE(scan()->cancelButton()->isEnabled());
    EXPECT_FALSE(scan()->startButton()->isEnabled());
    // 40 was answered but lies outside 16 to 32, so four are counted.
    EXPECT_EQ(scan()->foundLabel()->text(), "Devices found: 4");
    ASSERT_TRUE(pollUntilEnded());
    EXPECT_EQ(scannedIds(), "10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F 20");
    EXPECT_EQ(scan()->progressBar()->value(), 17);
    EXPECT_EQ(scan()->progressBar()->maximum(), 17);
    // The neighbours 16 and 17 join into a range with an en dash, while 20 and 32 stand alone.
    EXPECT_EQ(scan()->summaryLabel()->text(), "found 4: 16\u201317, 20, 32");
    EXPECT_TRUE(scan()->startButton()->isEnabled());
    EXPECT_FALSE(scan()->cancelButton()->isEnabled());
}

TEST_F(ScanWindowWithoutScanState, CancelSendsNoMoreAndKeepsTheDevicesFoundSoFar)
{
    startScan("1", "254");
    for (int i = 0; i < 4; ++i)
        main->pollTick();
    rec().receive(scanReply(3).c_str());
    scan()->cancelButton()->click();
    const size_t sent = rec().sent.size();
    ASSERT_TRUE(pollUntilEnded());
    EXPECT_EQ(rec().sent.size(), sent);
    // One request at the start and one on each of the four ticks make 5 of 254.
    EXPECT_EQ(scan()->summaryLabel()->text(), "cancelled after 5 of 254 IDs; found 1: 3");
    // After an update tick, the device found before the cancel holds its ID.
    main->updateTick();
    EXPECT_TRUE(ids().inUse(3));
}

TEST_F(ScanWindowWithScanState, KeepsAFewRequestsWithTheModuleAndCountsAnIdDoneWhenItsRequestEnded)
{
    startScan("1", "16");
    // This module keeps up to eight requests, so eight go out at once.
    EXPECT_EQ(scannedIds(), "01 02 03 04 05 06 07 08");
    rec().scansWaiting = {1, 2, 3, 4, 5, 6, 7, 8};
    main->pollTick();
    // All eight are still waiting, so no ID is done and nothing more is sent.
    EXPECT_EQ(rec().sent.size(), 8u) << "none ended, none more";
    EXPECT_EQ(scan()->progressBar()->value(), 0);
    rec().scansWaiting = {4, 5, 6, 7, 8};
    rec().receive(scanReply(2).c_str());
    main->pollTick();
    EXPECT_EQ(scannedIds(), "01 02 03 04 05 06 07 08 09 0A 0B");
    // IDs 1 to 3 left the waiting list, so three are counted done and three more requests (09 to
    // 0B) go out.
    EXPECT_EQ(scan()->progressBar()->value(), 3);
    EXPECT_EQ(scan()->foundLabel()->text(), "Devices found: 1");

    scan()->cancelButton()->click();
    main->pollTick();
    EXPECT_TRUE(main->trafficLoop().scanRunning()) << "what the module holds still ends first";
    rec().scansWaiting.clear();
    // Once nothing waits, a single tick ends the cancelled scan.
    ASSERT_TRUE(pollUntilEnded(1));
    EXPECT_EQ(rec().sent.size(), 11u);
    EXPECT_EQ(scan()->summaryLabel()->text(), "cancelled after 11 of 16 IDs; found 1: 2");
}

TEST_F(ScanWindowWithScanState, AnIdAnsweredGarbledIsAskedAgainAndTheRepeatOpensTheProblemWindow)
{
    startScan("16", "32");
    // The value is the module's running count of garbled answers for that ID; a rise means a new
    // garbled answer.
    rec().garbledScans[20] = 1;
    main->pollTick();
    EXPECT_FALSE(main->problemWindow()->isVisible()) << "once may be noise";
    main->pollTick();   // the rest of the range, then 20 once more
    rec().garbledScans[20] = 2;   // garbled again
    ASSERT_TRUE(pollUntilEnded());
    // 14 is ID 20, asked again after the rest of the range.
    EXPECT_EQ(scannedIds(), "10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F 20 14");
    ASSERT_TRUE(main->problemWindow()->isVisible());
    EXPECT_EQ(main->problemWindow()->problemLabel()->text(),
              "Some devices failed to initialize - probably there are multiple devices with id 20");
    EXPECT_EQ(main->problemWindow()->solutionLabel()->text(),
              "Please assign every id only once, each device must have a unique id.");
    EXPECT_EQ(scan()->summaryLabel()->text(),
              "found no device; 1 ID answered garbled \u2014 possibly two devices on one ID");
}

TEST_F(ScanWindowWithScanState, ClosedWhileScanningTheSummaryShowsInTheStatusBar)
{
    scan()->show();
    startScan("1", "16");
    // Closing the window does not stop the scan.
    scan()->closeButton()->click();
    EXPECT_FALSE(scan()->isVisible());
    rec().receive(scanReply(1).c_str());
    rec().receive(scanReply(9).c_str());
    ASSERT_TRUE(pollUntilEnded());
    EXPECT_EQ(main->statusBar()->currentMessage(), "Scan: found 2: 1, 9");
}

TEST_F(ScanWindowWithScanState, TheBackgroundScanOpensTheProblemOnlyForGarbledAnswersInARow)
{
    // The background scan runs on scanTick. The count goes 1, then a clean answer, then 2, so the
    // two garbled answers are not in a row.
    rec().garbledScans[5] = 1;
    main->scanTick();
    rec().receive(scanReply(5).c_str());   // a clean answer between: no repeat
    rec().garbledScans[5] = 2;
    main->scanTick();
    EXPECT_FALSE(main->problemWindow()->isVisible());
    // The count goes from 2 to 3 with no clean answer between, which is the repeat that opens the
    // window.
    rec().garbledScans[5] = 3;
    main->scanTick();
    ASSERT_TRUE(main->problemWindow()->isVisible());
    EXPECT_EQ(main->problemWindow()->problemLabel()->text(),
              "Some devices failed to initialize - probably there are multiple devices with id 5");
    main->problemWindow()->hideButton()->click();
    rec().garbledScans[5] = 5;
    main->scanTick();
    EXPECT_FALSE(main->problemWindow()->isVisible()) << "told once until the ID answers cleanly";
}

} // namespace
