// SPDX-License-Identifier: Apache-2.0
// The whole system on a simulated bus: znsim with processors on a pseudo-terminal, the host
// with the real modules of the build (rs485, znseries, ...) running its own timers.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QScrollArea>
#include <QTest>

#include "dialogs.h"
#include "hostOnBus.h"
#include "problemWindow.h"

using vexa::test::HostOnBus;
using vexa::test::SimProcess;

namespace {

// Devices 1 to 3 and 20 and 64 of a class znseries serves; 5 of a class nobody serves; 9 with
// a firmware generation no module serves.
const QStringList kBus{"--devices", "1-3,20,64", "--device", "5:2000", "--device", "9:1010:1.9.0"};

// One bus, one simulator and one host serve the whole suite. Each test therefore sees what earlier
// ones left, and waits for devices rather than assuming a fresh start.
class EndToEnd : public ::testing::Test {
protected:
    // Raw pointers created in SetUpTestSuite and deleted in TearDownTestSuite. The host and the
    // simulator belong to the bus.
    static inline HostOnBus *bus = nullptr;
    static inline SimProcess *sim = nullptr;
    static inline vexa::MainWindow *host = nullptr;
    static inline QStringList *boxes = nullptr;

    static void SetUpTestSuite()
    {
        // Created before the answerer is installed, because the answerer appends to it.
        boxes = new QStringList;
        bus = new HostOnBus;
        // The command list gives device 2 the name that
        // CreatedDevicesComeOnlineAndTakeTheSettingsTheyReadBack later reads back through the
        // host.
        ASSERT_TRUE(bus->startBus(kBus, {"set 2 name Stage Left"}));
        sim = &bus->sim();
        // Every message box is recorded and answered Ok. An empty boxes list then shows that no
        // message was shown.
        vexa::platform::setDialogAnswerer({[](auto, const QString &text, auto) {
                                                boxes->append(text);
                                                return vexa::platform::MessageResult::Ok;
                                            },
                                            {}});
        vexa::test::HostStart start;
        start.size = {};
        start.answerWithOk = false;
        host = &bus->startHost(start);
    }

    static void TearDownTestSuite()
    {
        // The answerer is cleared after the host is gone and before boxes is freed, so no call can
        // reach the deleted list.
        delete bus;   // the host first, as the program ends
        bus = nullptr;
        host = nullptr;
        sim = nullptr;
        vexa::platform::setDialogAnswerer({});
        delete boxes;
    }

    // The ID is allocated to znseries and its instance exists.
    static bool created(int id)
    {
        auto &devices = host->devices();
        if (!devices.ids().inUse(id))
            return false;
        const auto &f = devices.functionsOf(id);
        // A device that has no instance would not give 0 here, so this proves both the allocation
        // and the instance.
        return f.signal && f.signal(id, 4) == 0;   // -1 would mean no such instance
    }

    static bool waitCreated(std::initializer_list<int> ids, int ms)
    {
        // qWaitFor processes events while it polls, so the host's timers and the simulator's
        // replies keep running.
        return QTest::qWaitFor([&] {
            for (int id : ids)
                if (!created(id))
                    return false;
            return true;
        }, ms);
    }
};

TEST_F(EndToEnd, StartUpScanFindsAndCreatesTheDevicesOfIdsOneToSixteen)
{
    ASSERT_TRUE(waitCreated({1, 2, 3}, 10000)) << host->communicationLabel()->text().toStdString();
    auto &ids = host->devices().ids();
    EXPECT_EQ(ids.device(2), "ZN-B DSP");
    EXPECT_EQ(ids.version(2), "2.5.0");
    // The start-up scan covers IDs 1 to 16, so 20 is never asked. The simulator's count of 0
    // confirms it.
    EXPECT_FALSE(ids.inUse(20));   // not asked at start
    EXPECT_NE(sim->command("count 3 scan"), "0");
    EXPECT_EQ(sim->command("count 20 scan"), "0");
    // The label text is streamed on failure, to show what the host reported.
    EXPECT_TRUE(host->communicationLabel()->text().endsWith(" ok")) << host->communicationLabel()->text().toStdString();
    EXPECT_TRUE(boxes->isEmpty()) << boxes->join(" | ").toStdString();
}

TEST_F(EndToEnd, CreatedDevicesComeOnlineAndTakeTheSettingsTheyReadBack)
{
    ASSERT_TRUE(waitCreated({1, 2, 3}, 10000));
    auto &ids = host->devices().ids();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ids.status(2) == "online"; }, 10000)) << ids.status(2).toStdString();
    // Both read-back blocks were asked for and answered.
    EXPECT_TRUE(QTest::qWaitFor([] { return sim->command("count 2 4").toInt() >= 2; }, 10000));
    // Zeroed, so a getName that writes nothing compares as an empty name.
    char name[vexa::kNameBufferSize] = {};
    EXPECT_TRUE(QTest::qWaitFor([&] {
        host->devices().functionsOf(2).getName(name, 2);
        return std::string(name) == "Stage Left";
    }, 10000)) << name;
}

TEST_F(EndToEnd, DevicesNoModuleServesAreLeftOutWithoutAMessage)
{
    ASSERT_TRUE(waitCreated({1, 2, 3}, 10000));
    // Both answer the start-up scan; give the host time to take the replies in.
    ASSERT_TRUE(QTest::qWaitFor([] { return sim->command("count 9 scan") != "0"; }, 10000));
    EXPECT_NE(sim->command("count 5 scan"), "0");
    // Both IDs have answered. The pause gives the host time to act on the replies before the
    // checks show it did not take them.
    QTest::qWait(300);
    EXPECT_FALSE(host->devices().ids().inUse(5));
    EXPECT_FALSE(host->devices().ids().inUse(9));
    EXPECT_TRUE(boxes->isEmpty()) << boxes->join(" | ").toStdString();
}

TEST_F(EndToEnd, BackgroundScanFindsADeviceThatJoinsTheBusLater)
{
    ASSERT_TRUE(waitCreated({1, 2, 3}, 10000));
    // An empty reply means the simulator took the command.
    ASSERT_EQ(sim->command("add 12"), "");
    // The scan timer asks two IDs per tick and all of 1 to 16 within eight ticks.
    for (int tick = 0; tick < 8 && !created(12); ++tick) {
        // The tick is driven by hand rather than waiting for the host's timer. The loop stops as
        // soon as 12 exists.
        host->scanTick();
        (void)QTest::qWaitFor([] { return created(12); }, 300);
    }
    EXPECT_TRUE(waitCreated({12}, 3000));
    EXPECT_EQ(host->devices().ids().device(12), "ZN-B DSP");
}

TEST_F(EndToEnd, ScanOfAChosenRangeFindsDevicesAboveSixteen)
{
    ASSERT_TRUE(waitCreated({1, 2, 3}, 10000));
    vexa::ScanDialog *scan = host->deviceScan();
    // The host swaps the range to 16..64, which takes in 20 and 64. The count of "1" shows that 20
    // was asked exactly once.
    scan->fromBox()->setCurrentText("64");   // the window swaps a reversed range
    scan->toBox()->setCurrentText("16");
    QTest::mouseClick(scan->startButton(), Qt::LeftButton);
    EXPECT_TRUE(waitCreated({20, 64}, 15000));
    EXPECT_EQ(sim->command("count 20 scan"), "1");
    EXPECT_TRUE(boxes->isEmpty()) << boxes->join(" | ").toStdString();
}

// A scan window's scan on its own bus: two devices answer on ID 40 at once.
TEST(ScanWindowOnTheBus, ShowsProgressAndSummaryAndTellsOfTwoDevicesOnOneId)
{
    HostOnBus bus;
    // The fault makes ID 40 answer as two devices at once.
    ASSERT_TRUE(bus.startBus({"--devices", "1,20-22,33,40"}, {"fault 40 twin"}));
    vexa::test::HostStart start;
    start.size = {};
    vexa::MainWindow &host = bus.startHost(start);
    vexa::ScanDialog *scan = host.deviceScan();
    scan->fromBox()->setCurrentText("16");
    scan->toBox()->setCurrentText("64");
    QTest::mouseClick(scan->startButton(), Qt::LeftButton);
    EXPECT_TRUE(host.trafficLoop().scanRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host.trafficLoop().scanRunning(); }, 60000))
        << scan->progressBar()->value();
    // 16 to 64 inclusive is 49 IDs. That is the maximum of the progress bar and its final value.
    EXPECT_EQ(scan->progressBar()->value(), 49);
    EXPECT_EQ(scan->progressBar()->maximum(), 49);
    // 20, 21, 22 and 33 are found. 1 lies outside the range, and 40 only answers garbled.
    EXPECT_EQ(scan->foundLabel()->text(), "Devices found: 4");
    EXPECT_EQ(scan->summaryLabel()->text(),
              "found 4: 20\u201322, 33; 1 ID answered garbled \u2014 possibly two devices on one ID");
    EXPECT_EQ(bus.sim().command("count 40 scan"), "2") << "asked once more after the first garbled answer";
    ASSERT_TRUE(host.problemWindow()->isVisible());
    EXPECT_EQ(host.problemWindow()->problemLabel()->text(),
              "Some devices failed to initialize - probably there are multiple devices with id 40");
}

TEST(ScanWindowOnTheBus, CancelStopsTheScanAndKeepsTheDevicesFoundSoFar)
{
    HostOnBus bus;
    // From 16 to 254 is 239 IDs. Cancelling once 20 is found leaves 200 unasked, which its count
    // of "0" proves.
    ASSERT_TRUE(bus.startBus({"--devices", "1,20,200"}));
    vexa::test::HostStart start;
    start.size = {};
    vexa::MainWindow &host = bus.startHost(start);
    vexa::ScanDialog *scan = host.deviceScan();
    scan->fromBox()->setCurrentText("16");
    scan->toBox()->setCurrentText("254");
    QTest::mouseClick(scan->startButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return scan->foundLabel()->text() == "Devices found: 1"; }, 30000));
    QTest::mouseClick(scan->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host.trafficLoop().scanRunning(); }, 30000));
    EXPECT_TRUE(scan->summaryLabel()->text().startsWith("cancelled after ")) << scan->summaryLabel()->text().toStdString();
    EXPECT_TRUE(scan->summaryLabel()->text().endsWith(" of 239 IDs; found 1: 20")) << scan->summaryLabel()->text().toStdString();
    EXPECT_EQ(bus.sim().command("count 200 scan"), "0");
    // The device found before the cancel is still taken by the host.
    EXPECT_TRUE(QTest::qWaitFor([&] { return host.devices().ids().inUse(20); }, 5000));
}

TEST(ScanWindowOnTheBus, FoundDevicesOpenWhereTheyCoverNoOpenWindowWhileThereIsRoom)
{
    HostOnBus bus;
    ASSERT_TRUE(bus.startBus({"--devices", "1-3"}));
    vexa::test::HostStart start;
    // A workspace this large leaves room for three windows side by side.
    start.size = {1400, 900};
    vexa::MainWindow &host = bus.startHost(start);
    QWidget *workspace = host.workspace();
    auto openWindows = [&] {
        std::vector<QRect> open;
        // Only direct, visible children of the workspace count as open windows.
        for (QWidget *w : workspace->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (w->isVisible())
                open.push_back(w->geometry());
        return open;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return openWindows().size() >= 3; }, 20000)) << openWindows().size();
    const std::vector<QRect> open = openWindows();
    // Each window must lie within the viewport and overlap no other, checked pair by pair.
    const QRect view(QPoint(0, 0), host.workspaceArea()->viewport()->size());
    for (size_t i = 0; i < open.size(); ++i) {
        EXPECT_TRUE(view.contains(open[i])) << i;
        for (size_t j = i + 1; j < open.size(); ++j)
            EXPECT_FALSE(open[i].intersects(open[j])) << i << " " << j;
    }
}

// The program itself, as the demo runs it.
TEST(EndToEndProgram, VexaScansTheSimulatedBusAtStart)
{
    // The built program runs as its own process against a simulator with one device, at ID 4.
    SimProcess bus;
    ASSERT_TRUE(bus.start({"--devices", "4"}));
    QTemporaryDir home;
    QProcess vexa;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Offscreen display, automatic dialogs, and a temporary config home and log, so the run leaves
    // the user's settings untouched.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VEXA_DIALOGS", "auto");
    env.insert("VEXA_LOG", home.filePath("vexa.log"));
    env.insert("XDG_CONFIG_HOME", home.path());
    env.insert("VEXA_RS485_PORT", bus.port());
    vexa.setProcessEnvironment(env);
    vexa.start(QStringLiteral(VEXA_DIST_DIR "/vexa"), {});
    ASSERT_TRUE(vexa.waitForStarted(5000));
    // A nonzero scan count for device 4 shows that the program scanned the bus at start.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bus.command("count 4 scan") != "0"; }, 10000));
    EXPECT_EQ(vexa.state(), QProcess::Running);
    // The program is stopped first so that its log is complete before it is read.
    vexa.terminate();
    vexa.waitForFinished(5000);
    QFile log(home.filePath("vexa.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains("rs485: bus open on " + bus.port())) << text.toStdString();
    // An error line may start the log or follow a newline. Both places are checked.
    EXPECT_FALSE(text.contains("\nerror:") || text.startsWith("error:")) << text.toStdString();
}

} // namespace
