// SPDX-License-Identifier: Apache-2.0
// A processor on the simulated bus, end to end: znsim on a pseudo-terminal, the host with the
// real rs485 and znseries modules, the channel-controls and equaliser windows driven with mouse
// and keyboard, and the simulated device's own parameters read back through znsim's control
// channel.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <cmath>

#include "hostOnBus.h"

using vexa::test::HostOnBus;
using vexa::test::SimProcess;

namespace {

constexpr int kId = 7;

class ProcessorOnTheBus : public ::testing::Test {
protected:
    static inline HostOnBus *bus = nullptr;
    static inline SimProcess *sim = nullptr;
    static inline vexa::MainWindow *host = nullptr;

    static void SetUpTestSuite()
    {
        bus = new HostOnBus;
        QStringList settings{"ch1.gain -20", "ch2.gain -26", "ch2.name Sub",
                             // a few equaliser bands, the delay, the dynamics and the crossover for the read-back
                             "ch1.eq.2.gain 4.5", "ch1.eq.5.gain -6", "ch1.eq.5.q 0.8", "ch1.eq.8.gain 3",
                             "ch1.eq.8.q 4", "ch1.eq.8.freq 3150", "ch2.eq.1.gain 6", "ch2.eq.9.gain -9.5",
                             "ch1.delay 12.34", "ch1.delayon 1", "ch2.delay 12.34", "ch2.delayon 1",
                             "ch1.hp.freq 80", "ch1.hp.on 1", "ch2.hp.freq 80", "ch2.hp.on 1", "ch1.lp.freq 5000",
                             "ch2.lp.freq 5000"};
        for (const char *channel : {"ch1.", "ch2."})
            for (const char *dynamics : {"limit -10", "compress -20", "ratio 4", "compressor 1", "dyngain 3", "attack 15",
                                         "release 250", "gate -60", "gateon 1", "gatetime 3"})
                settings << QString(channel) + dynamics;
        for (QString &s : settings)
            s = QStringLiteral("set %1 %2").arg(kId).arg(s);
        ASSERT_TRUE(bus->startBus({"--devices", QString::number(kId)}, settings));
        sim = &bus->sim();
        host = &bus->startHost();
    }

    static void TearDownTestSuite()
    {
        delete bus;
        bus = nullptr;
        host = nullptr;
        sim = nullptr;
    }

    static QString status() { return host->devices().ids().status(kId); }
    static bool waitStatus(const QString &wanted, int ms)
    {
        return QTest::qWaitFor([&] { return host->devices().ids().inUse(kId) && status() == wanted; }, ms);
    }
    static QString simGet(const QString &key) { return bus->simGet(kId, key); }
    static bool waitSim(const QString &key, const QString &wanted, int ms = 5000) { return bus->waitSim(kId, key, wanted, ms); }
    static QLineEdit *box(const char *name) { return host->workspace()->findChild<QLineEdit *>(name); }
    static QWidget *controlsWindow()
    {
        QLineEdit *b = box("editField_ch1");
        return b ? b->parentWidget() : nullptr;
    }
    // Online, its window open, and the read-back of the initial sequence taken in (the channel
    // names are asked last); each test can run on its own.
    static bool ready()
    {
        if (!waitStatus("online", 20000))
            return false;
        const bool asked = QTest::qWaitFor([] {
            return controlsWindow() && controlsWindow()->isVisible()
                && sim->command(QStringLiteral("count %1 94").arg(kId)).toInt() >= 2;
        }, 10000);
        QTest::qWait(300);   // the last name reply on the wire
        return asked;
    }
    static double boxValue(const char *name) { return box(name)->text().replace(',', '.').toDouble(); }
    static int simCount(const char *command) { return bus->simCount(kId, command); }
    // The window a window button of the controls opens, found by one of its value boxes.
    static QWidget *openWindow(QPoint button, const char *boxName)
    {
        if (!box(boxName) || !box(boxName)->isVisible())
            QTest::mouseClick(controlsWindow(), Qt::LeftButton, {}, button);
        return QTest::qWaitFor([&] { return box(boxName) && box(boxName)->isVisible(); }, 2000)
            ? box(boxName)->parentWidget() : nullptr;
    }
    static QWidget *equaliserWindow() { return openWindow({206, 112}, "editField_Gain1"); }
    static QWidget *delayWindow() { return openWindow({206, 157}, "editField_Time"); }
    static QWidget *dynamicsWindow() { return openWindow({206, 134}, "editField_Limit"); }
    // The data of the last record of that command (hex) to the channel.
    static QString lastRecord(const char *command, int channel)
    {
        return sim->command(QStringLiteral("last %1 %2 %3").arg(kId).arg(command).arg(channel));
    }
    static bool waitRecord(const char *command, const QString &data)
    {
        return QTest::qWaitFor([&] { return lastRecord(command, 1) == data && lastRecord(command, 2) == data; }, 5000);
    }
    // The crossover window: its boxes have the names of the equaliser's first two frequency
    // boxes, so it is the window of those without a gain box.
    static QWidget *crossoverWindow()
    {
        auto find = [] {
            for (QLineEdit *b : host->workspace()->findChildren<QLineEdit *>("editField_Freq1"))
                if (b->isVisible() && !b->parentWidget()->findChild<QLineEdit *>("editField_Gain1"))
                    return b->parentWidget();
            return static_cast<QWidget *>(nullptr);
        };
        if (!find())
            QTest::mouseClick(controlsWindow(), Qt::LeftButton, {}, {206, 180});
        return QTest::qWaitFor([&] { return find() != nullptr; }, 2000) ? find() : nullptr;
    }
    // The filter-graph window, found by its 520 x 170 graph.
    static QWidget *graphWindow()
    {
        auto find = [] {
            for (QWidget *w : host->workspace()->findChildren<QWidget *>())
                if (w->isVisible() && w->size() == QSize(520, 170))
                    return w->parentWidget();
            return static_cast<QWidget *>(nullptr);
        };
        if (!find())
            QTest::mouseClick(controlsWindow(), Qt::LeftButton, {}, {159, 85});
        return QTest::qWaitFor([&] { return find() != nullptr; }, 2000) ? find() : nullptr;
    }
    static void type(QLineEdit *target, const QString &text)
    {
        target->setFocus();
        target->selectAll();
        QTest::keyClicks(target, text);
        QTest::keyClick(target, Qt::Key_Return);
    }
};

TEST_F(ProcessorOnTheBus, AScannedDeviceGoesOnlineAndReadsBackItsChannels)
{
    ASSERT_TRUE(waitStatus("online", 20000)) << status().toStdString();
    auto &ids = host->devices().ids();
    EXPECT_EQ(ids.version(kId), "2.5.0");
    EXPECT_EQ(ids.device(kId), "ZN-B DSP");
    ASSERT_TRUE(QTest::qWaitFor([] { return controlsWindow() && controlsWindow()->isVisible(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([] { return boxValue("editField_ch1") == -20; }, 5000))
        << box("editField_ch1")->text().toStdString();
    EXPECT_EQ(boxValue("editField_ch2"), -26);
    // The initial sequence went out once: two read-back preparations, one initial command, both
    // channel-name requests
    // (the rest of it is still on its way when the read-back has filled the window).
    auto count = [](const char *command) { return sim->command(QStringLiteral("count %1 %2").arg(kId).arg(command)); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return count("94") == "2"; }, 5000)) << count("94").toStdString();
    EXPECT_EQ(count("0A"), "1");
    EXPECT_EQ(count("09"), "2");
    // Nothing adopted went back to the device.
    EXPECT_EQ(sim->command(QStringLiteral("count %1 87").arg(kId)), "0");

    const QByteArray shot = qgetenv("VEXA_PROCESSOR_SCREENSHOT");
    if (!shot.isEmpty()) {
        QTest::qWait(1000);   // a few meter replies
        controlsWindow()->grab().save(QString::fromLocal8Bit(shot));
    }
}

TEST_F(ProcessorOnTheBus, FaderDragAndTypedGainReachTheDevice)
{
    ASSERT_TRUE(ready());
    QWidget *w = controlsWindow();
    ASSERT_TRUE(w);
    const double v1 = boxValue("editField_ch1");
    const double distance = v1 - boxValue("editField_ch2");
    ASSERT_LT(v1, 0);
    // The fader cap (24 x 20) of channel 1 on the volume curve, travel 39 (top) to 130.
    const double g = v1 >= -12 ? (v1 - 56.396 + 80) / (92 * 0.387) : (v1 + 80) / (92 * 2.27);
    const QPoint grab(25, int(std::nearbyint(g * (39 - 130) + 130)) + 10);
    QTest::mousePress(w, Qt::LeftButton, {}, grab);
    QTest::mouseMove(w, grab - QPoint(0, 15));
    QTest::mouseRelease(w, Qt::LeftButton, {}, grab - QPoint(0, 15));
    const double dragged = boxValue("editField_ch1");
    ASSERT_GT(dragged, v1);
    // Linked: channel 2 keeps its distance. The device holds the encoded tenths.
    const QString expected1 = QString::number(std::nearbyint(dragged * 10) / 10, 'f', 1);
    EXPECT_TRUE(waitSim("ch1.gain", expected1)) << simGet("ch1.gain").toStdString() << " " << dragged;
    EXPECT_TRUE(waitSim("ch2.gain", QString::number(std::nearbyint((dragged - distance) * 10) / 10, 'f', 1)))
        << simGet("ch2.gain").toStdString();

    type(box("editField_ch2"), "-6.5");
    EXPECT_TRUE(waitSim("ch1.gain", "-6.5")) << simGet("ch1.gain").toStdString();
    EXPECT_TRUE(waitSim("ch2.gain", "-6.5")) << simGet("ch2.gain").toStdString();
}

TEST_F(ProcessorOnTheBus, ChannelNamesComeFromTheDeviceAndARenameReachesIt)
{
    ASSERT_TRUE(ready());
    QWidget *w = controlsWindow();
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(80, 29));   // channel 2's name text
    QLineEdit *name2 = box("nameEdit_ch2");
    ASSERT_TRUE(name2 && name2->isVisible());
    EXPECT_EQ(name2->text(), "Sub");
    QTest::keyClick(name2, Qt::Key_Escape);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(20, 29));
    QLineEdit *name1 = box("nameEdit_ch1");
    ASSERT_TRUE(name1 && name1->isVisible());
    name1->selectAll();
    QTest::keyClicks(name1, "Left");
    QTest::keyClick(name1, Qt::Key_Return);
    EXPECT_TRUE(waitSim("ch1.name", "Left")) << simGet("ch1.name").toStdString();
}

// An edit whose request the device never took in (a collision on the line destroys a request
// as surely as an answer) goes out again once its answer is overdue: a gain record and a
// channel name, each lost once on its way.
TEST_F(ProcessorOnTheBus, AnEditWhoseRequestIsLostOnTheLineGoesOutAgain)
{
    ASSERT_TRUE(ready());
    QWidget *w = controlsWindow();
    ASSERT_TRUE(w);
    struct Case {
        const char *command;   // of the record that is lost
        std::function<void()> edit;
        const char *key;
        const char *value;
    };
    const Case cases[] = {
        {"87", [] { type(box("editField_ch1"), "-7.5"); }, "ch1.gain", "-7.5"},
        {"95",
         [w] {
             QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(20, 29));
             QLineEdit *name = box("nameEdit_ch1");
             ASSERT_TRUE(name && name->isVisible());
             name->selectAll();
             QTest::keyClicks(name, "Lost");
             QTest::keyClick(name, Qt::Key_Return);
         },
         "ch1.name", "Lost"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_EQ(sim->command(QStringLiteral("fault %1 unheard 1 %2").arg(kId).arg(c.command)), "");
        c.edit();
        EXPECT_TRUE(waitSim(c.key, c.value, 30000)) << simGet(c.key).toStdString();
    }
}

TEST_F(ProcessorOnTheBus, TemperatureGivesCheckAndWarning)
{
    ASSERT_TRUE(ready());
    sim->command(QStringLiteral("set %1 ch1.temp 95").arg(kId));
    EXPECT_TRUE(waitStatus("check", 10000)) << status().toStdString();
    sim->command(QStringLiteral("set %1 ch1.temp 101").arg(kId));
    EXPECT_TRUE(waitStatus("warning", 10000)) << status().toStdString();
    sim->command(QStringLiteral("set %1 ch1.temp 40").arg(kId));
    EXPECT_TRUE(waitStatus("online", 10000)) << status().toStdString();
}

TEST_F(ProcessorOnTheBus, ASilentDeviceGoesOfflineAndGetsTheEditsMadeMeanwhile)
{
    ASSERT_TRUE(ready());
    const QString before = simGet("ch1.gain");
    ASSERT_NE(before, "-3.0");
    sim->command(QStringLiteral("fault %1 silent").arg(kId));
    EXPECT_TRUE(waitStatus("offline", 15000)) << status().toStdString();
    type(box("editField_ch1"), "-3");
    QTest::qWait(500);
    EXPECT_EQ(simGet("ch1.gain"), before);   // nothing reaches a silent device
    sim->command(QStringLiteral("fault %1 answer").arg(kId));
    EXPECT_TRUE(waitStatus("online", 15000)) << status().toStdString();
    EXPECT_TRUE(waitSim("ch1.gain", "-3.0", 8000)) << simGet("ch1.gain").toStdString();
    EXPECT_TRUE(waitSim("ch2.gain", "-3.0", 8000)) << simGet("ch2.gain").toStdString();
}

TEST_F(ProcessorOnTheBus, TheEqualiserShowsTheBandsReadBackFromTheDevice)
{
    ASSERT_TRUE(ready());
    QWidget *eq = equaliserWindow();
    ASSERT_TRUE(eq);
    EXPECT_EQ(boxValue("editField_Gain2"), 4.5);
    EXPECT_EQ(boxValue("editField_Gain5"), -6);
    EXPECT_EQ(boxValue("editField_Q5"), 0.8);
    EXPECT_EQ(box("editField_Freq8")->text().replace(',', '.'), "3.15k");
    EXPECT_EQ(boxValue("editField_Q1"), 1.4);   // the simulated device's own Q

    QWidget *graph = graphWindow();
    ASSERT_TRUE(graph);
    const QByteArray eqShot = qgetenv("VEXA_EQUALISER_SCREENSHOT");
    const QByteArray graphShot = qgetenv("VEXA_GRAPH_SCREENSHOT");
    QTest::qWait(100);   // the graph is drawn on the next update tick
    if (!eqShot.isEmpty())
        eq->grab().save(QString::fromLocal8Bit(eqShot));
    if (!graphShot.isEmpty())
        graph->grab().save(QString::fromLocal8Bit(graphShot));
}

TEST_F(ProcessorOnTheBus, ABandFaderDragReachesTheDeviceAsItsBandRecord)
{
    ASSERT_TRUE(ready());
    QWidget *eq = equaliserWindow();
    ASSERT_TRUE(eq);
    const double before = boxValue("editField_Gain3");
    const int sent = simCount("80");
    // The cap (24 x 20) of band 3 at x 138, its top on the travel 68 (+12 dB) to 154 (-12 dB).
    const int top = int(std::nearbyint((before + 12) / 24 * (68 - 154) + 154));
    const QPoint grab(138, top + 10);
    QTest::mousePress(eq, Qt::LeftButton, {}, grab);
    QTest::mouseMove(eq, grab - QPoint(0, 20));
    QTest::mouseRelease(eq, Qt::LeftButton, {}, grab - QPoint(0, 20));
    const double dragged = -12 + 24 * (154.0 - (top - 20)) / 86;
    ASSERT_NEAR(boxValue("editField_Gain3"), dragged, 0.051);
    // Linked: both channels, each as one band record with the frequency, Q, gain and on flag.
    const QString gain = QString::number(std::nearbyint(dragged * 10) / 10, 'f', 1);
    EXPECT_TRUE(waitSim("ch1.eq.3.gain", gain)) << simGet("ch1.eq.3.gain").toStdString() << " " << dragged;
    EXPECT_TRUE(waitSim("ch2.eq.3.gain", gain)) << simGet("ch2.eq.3.gain").toStdString();
    EXPECT_EQ(simGet("ch1.eq.3.freq"), "125");
    EXPECT_EQ(simGet("ch1.eq.3.q"), "1.4");
    EXPECT_EQ(simGet("ch1.eq.3.on"), "1");
    QTest::qWait(200);
    EXPECT_EQ(simCount("80") - sent, 2);
}

TEST_F(ProcessorOnTheBus, TheEqSwitchSendsFlatBandsAndThenTheStoredGains)
{
    ASSERT_TRUE(ready());
    ASSERT_TRUE(waitSim("ch1.eq.2.gain", "4.5"));
    const int sent = simCount("80");
    const QPoint eqSwitch(159, 112);
    QTest::mouseClick(controlsWindow(), Qt::LeftButton, {}, eqSwitch);
    EXPECT_TRUE(waitSim("ch1.eq.2.gain", "0.0")) << simGet("ch1.eq.2.gain").toStdString();
    EXPECT_TRUE(waitSim("ch2.eq.9.gain", "0.0")) << simGet("ch2.eq.9.gain").toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return simCount("80") - sent == 20; }, 5000)) << simCount("80") - sent;
    EXPECT_EQ(simGet("ch1.eq.8.freq"), "3150");   // frequency and Q travel unchanged
    QTest::mouseClick(controlsWindow(), Qt::LeftButton, {}, eqSwitch);
    EXPECT_TRUE(waitSim("ch1.eq.2.gain", "4.5")) << simGet("ch1.eq.2.gain").toStdString();
    EXPECT_TRUE(waitSim("ch2.eq.9.gain", "-9.5")) << simGet("ch2.eq.9.gain").toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return simCount("80") - sent == 40; }, 5000)) << simCount("80") - sent;
}

TEST_F(ProcessorOnTheBus, TheDelayShowsTheReadBackAndSendsItsEditsAndItsSwitch)
{
    ASSERT_TRUE(ready());
    QWidget *delay = delayWindow();
    ASSERT_TRUE(delay);
    EXPECT_EQ(box("editField_Time")->text().replace(',', '.'), "12.34");
    const QByteArray shot = qgetenv("VEXA_DELAY_SCREENSHOT");
    if (!shot.isEmpty())
        delay->grab().save(QString::fromLocal8Bit(shot));
    // Linked: both channels, each as its delay record.
    type(box("editField_Distance"), "3.43");
    EXPECT_TRUE(waitSim("ch1.delay", "9.99")) << simGet("ch1.delay").toStdString();
    EXPECT_TRUE(waitSim("ch2.delay", "9.99")) << simGet("ch2.delay").toStdString();
    EXPECT_EQ(simGet("ch1.delayon"), "1");
    // A box keeps its edited mark after Enter and commits again once the focus has left its
    // window, which would switch the delay on again: the focus stays in the window.
    box("editField_Time")->setFocus();
    // The delay switch off sends no delay, on again the stored one.
    const QPoint delaySwitch(159, 157);
    QTest::mouseClick(controlsWindow(), Qt::LeftButton, {}, delaySwitch);
    EXPECT_TRUE(waitSim("ch1.delay", "0.00")) << simGet("ch1.delay").toStdString();
    EXPECT_TRUE(waitSim("ch2.delay", "0.00")) << simGet("ch2.delay").toStdString();
    QTest::mouseClick(controlsWindow(), Qt::LeftButton, {}, delaySwitch);
    EXPECT_TRUE(waitSim("ch1.delay", "9.99")) << simGet("ch1.delay").toStdString();
    EXPECT_TRUE(waitSim("ch2.delay", "9.99")) << simGet("ch2.delay").toStdString();
}

TEST_F(ProcessorOnTheBus, TheDynamicsShowTheReadBackAndSendEachControlAsItsRecord)
{
    ASSERT_TRUE(ready());
    QWidget *dynamics = dynamicsWindow();
    ASSERT_TRUE(dynamics);
    EXPECT_EQ(box("editField_Limit")->text().replace(',', '.'), "-10.0");
    EXPECT_EQ(box("editField_Release")->text().replace(',', '.'), "250.0");
    EXPECT_EQ(box("editField_GateTime")->text().replace(',', '.'), "3.0");
    const QByteArray shot = qgetenv("VEXA_DYNAMICS_SCREENSHOT");
    if (!shot.isEmpty())
        dynamics->grab().save(QString::fromLocal8Bit(shot));

    // Each box, linked: both channels get the record of its group, whole.
    struct Edit {
        const char *box, *typed, *command, *data;
    };
    const Edit edits[] = {
        {"editField_Limit", "-5", "83", "FFCEFF38002801"},    {"editField_Compress", "-30", "83", "FFCEFED4002801"},
        {"editField_Ratio", "8", "83", "FFCEFED4005001"},     {"editField_Attack", "2.5", "85", "001909C4"},
        {"editField_Release", "500", "85", "00191388"},       {"editField_Gain", "-6", "84", "FFC401"},
        {"editField_Gate", "-45", "89", "FE3E01"},            {"editField_GateTime", "7", "8A", "00070046"},
    };
    for (const Edit &e : edits) {
        SCOPED_TRACE(e.box);
        type(box(e.box), e.typed);
        EXPECT_TRUE(waitRecord(e.command, e.data)) << lastRecord(e.command, 1).toStdString();
    }
    EXPECT_EQ(simGet("ch2.gate"), "-45.0");
    EXPECT_EQ(simGet("ch2.gatetime"), "7");
    // A knob: its value as the box shows it, in the record.
    box("editField_Limit")->setFocus();
    const QPoint ratioKnob(134 + 16, 48 + 16);
    QTest::mousePress(dynamics, Qt::LeftButton, {}, ratioKnob);
    QTest::mouseMove(dynamics, ratioKnob + QPoint(0, -20));
    QTest::mouseRelease(dynamics, Qt::LeftButton, {}, ratioKnob + QPoint(0, -20));
    const double ratio = boxValue("editField_Ratio");
    EXPECT_GT(ratio, 8);
    EXPECT_TRUE(waitSim("ch2.ratio", QString::number(ratio, 'f', 1))) << simGet("ch2.ratio").toStdString();

    // The switches, each off and on again; the focus stays in the window (see the delay).
    struct Switch {
        QWidget *window;
        QPoint at;
        const char *command;
        QString offData;
    };
    const QString ratioHex = QStringLiteral("%1").arg(int(std::lround(ratio * 10)), 4, 16, QLatin1Char('0')).toUpper();
    const Switch switches[] = {
        {dynamics, {508 + 16, 194 + 8}, "83", "00F000F0" + ratioHex + "00"},
        {dynamics, {448 + 16, 194 + 8}, "89", "FE3E00"},
        {controlsWindow(), {159, 134}, "89", "FCE000"},   // the block switch: neutral
    };
    for (const Switch &sw : switches) {
        SCOPED_TRACE(sw.command);
        const QString on = lastRecord(sw.command, 1);
        QTest::mouseClick(sw.window, Qt::LeftButton, {}, sw.at);
        EXPECT_TRUE(waitRecord(sw.command, sw.offData)) << lastRecord(sw.command, 1).toStdString();
        QTest::mouseClick(sw.window, Qt::LeftButton, {}, sw.at);
        EXPECT_TRUE(waitRecord(sw.command, on)) << lastRecord(sw.command, 1).toStdString();
    }
    EXPECT_EQ(simGet("ch1.limit"), "-5.0");
    EXPECT_EQ(simGet("ch1.dyngain"), "-6.0");
}

TEST_F(ProcessorOnTheBus, TheCrossoverShowsTheReadBackAndSendsEachControlsRecordAndItsSwitch)
{
    ASSERT_TRUE(ready());
    QWidget *xover = crossoverWindow();
    ASSERT_TRUE(xover);
    auto *highpass = xover->findChild<QLineEdit *>("editField_Freq1");
    auto *lowpass = xover->findChild<QLineEdit *>("editField_Freq2");
    EXPECT_EQ(highpass->text(), "80");
    EXPECT_EQ(lowpass->text().replace(',', '.'), "5.00k");
    if (const QByteArray shot = qgetenv("VEXA_CROSSOVER_SCREENSHOT"); !shot.isEmpty())
        xover->grab().save(QString::fromLocal8Bit(shot));
    // Each change goes to both channels (linked), as one record per channel and filter.
    auto sentSince = [](int before, int wanted) {
        return QTest::qWaitFor([&] { return simCount("82") - before >= wanted; }, 5000)
            && (QTest::qWait(200), simCount("82") - before == wanted);
    };
    int before = simCount("82");
    type(lowpass, "999.9");
    for (const char *channel : {"ch1.", "ch2."}) {
        EXPECT_TRUE(waitSim(QString(channel) + "lp.freq", "999")) << simGet(QString(channel) + "lp.freq").toStdString();
        EXPECT_EQ(simGet(QString(channel) + "lp.on"), "1");
        EXPECT_EQ(simGet(QString(channel) + "hp.freq"), "80");
    }
    EXPECT_TRUE(sentSince(before, 2)) << simCount("82") - before;

    // The low-pass button off, right after typing: the box does not commit what it shows
    // ("1.00k") again, which would switch the low-pass on at 1000 Hz.
    before = simCount("82");
    QTest::mouseClick(xover, Qt::LeftButton, {}, {176 + 10, 194 + 8});
    EXPECT_TRUE(waitSim("ch1.lp.on", "0"));
    EXPECT_TRUE(waitSim("ch2.lp.on", "0"));
    EXPECT_EQ(simGet("ch1.lp.freq"), "999");
    EXPECT_TRUE(sentSince(before, 2)) << simCount("82") - before;

    // A high-pass knob drag: the device holds the knob's frequency in whole hertz (the box
    // rounds it, the record cuts the fraction off).
    before = simCount("82");
    const QPoint knob(35 + 16, 48 + 16);
    QTest::mousePress(xover, Qt::LeftButton, {}, knob);
    QTest::mouseMove(xover, knob - QPoint(0, 30));
    QTest::mouseRelease(xover, Qt::LeftButton, {}, knob - QPoint(0, 30));
    const double shown = highpass->text().toDouble();
    ASSERT_GT(shown, 100);
    ASSERT_TRUE(QTest::qWaitFor([] { return simGet("ch1.hp.freq") != "80" && simGet("ch2.hp.freq") != "80"; }, 5000));
    const QString dragged = simGet("ch1.hp.freq");
    EXPECT_NEAR(dragged.toDouble(), shown, 1.0);
    EXPECT_TRUE(waitSim("ch2.hp.freq", dragged)) << simGet("ch2.hp.freq").toStdString();
    EXPECT_EQ(simGet("ch2.hp.on"), "1");
    EXPECT_GE(simCount("82") - before, 2);

    // The crossover switch off sends both filters of both channels off, with their frequencies;
    // on again, their own states.
    const QPoint xoverSwitch(159, 180);
    before = simCount("82");
    QTest::mouseClick(controlsWindow(), Qt::LeftButton, {}, xoverSwitch);
    EXPECT_TRUE(waitSim("ch1.hp.on", "0"));
    EXPECT_TRUE(waitSim("ch2.hp.on", "0"));
    EXPECT_TRUE(sentSince(before, 4)) << simCount("82") - before;
    EXPECT_EQ(simGet("ch2.hp.freq"), dragged);
    EXPECT_EQ(simGet("ch2.lp.freq"), "999");
    QTest::mouseClick(controlsWindow(), Qt::LeftButton, {}, xoverSwitch);
    EXPECT_TRUE(waitSim("ch1.hp.on", "1"));
    EXPECT_TRUE(waitSim("ch2.hp.on", "1"));
    EXPECT_EQ(simGet("ch2.lp.on"), "0");
}

} // namespace
