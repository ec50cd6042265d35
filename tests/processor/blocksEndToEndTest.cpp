// SPDX-License-Identifier: Apache-2.0
// Routing and presets end to end: znsim with a processor, the host with the real modules, the
// routing window, the presets window and its load and save windows driven with mouse and keys.
#include <gtest/gtest.h>

#include <cmath>

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "hostOnBus.h"

using vexa::test::HostOnBus;
using vexa::test::SimProcess;

namespace {

constexpr int kStoring = 3;
// Click points in pixels, each relative to the window named in its trailing comment. A button that
// moves in the skin needs its point moved here, or the click lands on nothing.
constexpr QPoint kPresetsButton{140, 38};   // on the controls window
constexpr QPoint kRoutingButton{140, 61};
constexpr QPoint kStatusButton{200, 200};
// Clicked on the status window, this opens the generator view. Clicked again in that view, as the
// generator test and the knob test do, it turns the generator off and returns to the status view.
constexpr QPoint kGeneratorButton{163, 168};   // on the status window
constexpr QPoint kSineButton{283, 43};
constexpr QPoint kSaveButton{143, 76};      // on the presets window
constexpr QPoint kLoadButton{181, 76};

// A single bus, simulator and host are shared by every test in the suite. Each test therefore
// meets the windows and device values that earlier tests left behind, which is why windows are
// opened only when not already visible.
class BlocksOnTheBus : public ::testing::Test {
protected:
    // Only bus is deleted at teardown: sim and host are addresses of objects reached through it,
    // so they are just set to null.
    static inline HostOnBus *bus = nullptr;
    static inline SimProcess *sim = nullptr;
    static inline vexa::MainWindow *host = nullptr;

    static void SetUpTestSuite()
    {
        bus = new HostOnBus;
        // Starts the simulator with one device at id kStoring and sets that device's preset 7 name
        // to "Choir" before the host connects; the names test later expects it as the seventh list
        // entry.
        ASSERT_TRUE(bus->startBus({"--devices", QString::number(kStoring)},
                                  {QStringLiteral("set %1 presetname.7 Choir").arg(kStoring)}));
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

    static QString simGet(int id, const QString &key) { return bus->simGet(id, key); }
    static int simCount(int id, const char *command) { return bus->simCount(id, command); }
    // Waits up to 20 s for three things: the host lists the id as in use, it reports that id as
    // "online", and the simulator has counted at least two "94" commands for it.
    static bool online(int id)
    {
        return QTest::qWaitFor([id] {
            return host->devices().ids().inUse(id) && host->devices().ids().status(id) == "online"
                && simCount(id, "94") >= 2;
        }, 20000);
    }
    static QWidget *controlsWindow() { return windowWith("editField_ch1"); }
    // Returns the parent of the visible line edit with this object name, so a window whose boxes
    // exist but are hidden counts as closed and yields null.
    static QWidget *windowWith(const char *boxName)
    {
        auto *box = host->workspace()->findChild<QLineEdit *>(boxName);
        return box && box->isVisible() ? box->parentWidget() : nullptr;
    }
    // The status window in either view.
    static QWidget *statusWindow()
    {
        // Several widgets may carry this object name, so the first visible one is taken; null
        // means none is shown.
        for (QWidget *w : host->workspace()->findChildren<QWidget *>("statusWindow"))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    static QWidget *presetsWindow()
    {
        for (QWidget *w : host->workspace()->findChildren<QWidget *>("presetsWindow"))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    // Matches by exact window title among the visible dialogs under the workspace; null while the
    // dialog has not appeared yet.
    static QDialog *popup(const QString &caption)
    {
        for (QDialog *d : host->workspace()->findChildren<QDialog *>())
            if (d->isVisible() && d->windowTitle() == caption)
                return d;
        return nullptr;
    }
    // Clicks every button in the dialog's button box whose text matches. The dialog must have a
    // QDialogButtonBox, because the findChild result is used without a null check.
    static void press(QDialog *dialog, const QString &text)
    {
        for (QAbstractButton *b : dialog->findChild<QDialogButtonBox *>()->buttons())
            if (b->text() == text)
                b->click();
    }
    // Every entry of the list has its name.
    static bool allNamesKnown(QComboBox *list)
    {
        // An entry ending in "[wait...]" has no name from the device yet. An empty list returns
        // true.
        for (int i = 0; i < list->count(); ++i)
            if (list->itemText(i).endsWith("[wait...]"))
                return false;
        return true;
    }
};

TEST_F(BlocksOnTheBus, ARoutingChangeReachesTheDeviceAsItsTwoRecords)
{
    ASSERT_TRUE(online(kStoring));
    QWidget *controls = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (controls = controlsWindow()) != nullptr; }, 5000));
    // Opened only if not already shown, because an earlier test may have left the routing window
    // open.
    if (!windowWith("editField_inGain2"))
        QTest::mouseClick(controls, Qt::LeftButton, {}, kRoutingButton);
    QWidget *routing = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (routing = windowWith("editField_inGain2")) != nullptr; }, 2000));
    // Counts "81" commands before the edit, so the check below measures only what this edit sends.
    const int before = simCount(kStoring, "81");
    // A value the device does not hold yet, whatever ran before.
    const QString wanted = simGet(kStoring, "ch1.in.2.gain") == "-4.5" ? "-5.5" : "-4.5";
    auto *box = routing->findChild<QLineEdit *>("editField_inGain2");
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, wanted);
    // Return commits the typed value; without it the box only holds text and nothing reaches the
    // device.
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return simGet(kStoring, "ch1.in.2.gain") == wanted; }, 5000))
        << simGet(kStoring, "ch1.in.2.gain").toStdString();
    // First waits for at least two new "81" commands, then waits 200 ms more and requires exactly
    // two, so a third record sent late still fails the test.
    EXPECT_TRUE(QTest::qWaitFor([&] { return simCount(kStoring, "81") >= before + 2; }, 2000));
    QTest::qWait(200);
    EXPECT_EQ(simCount(kStoring, "81"), before + 2);
    // Neighbouring values stay as they were: input 1 of channel 1 is still on and channel 2's
    // input 2 gain is untouched, so the edit reached only the one input.
    EXPECT_EQ(simGet(kStoring, "ch1.in.1.on"), "1");
    EXPECT_EQ(simGet(kStoring, "ch2.in.2.gain"), "0.0");
    // A screenshot is saved only when the environment variable names a file; otherwise this step
    // is skipped.
    if (const QByteArray file = qgetenv("VEXA_ROUTING_SCREENSHOT"); !file.isEmpty()) {
        EXPECT_TRUE(routing->grab().save(QString::fromLocal8Bit(file)));
    }
}

TEST_F(BlocksOnTheBus, TheGeneratorOnAndOffReachesTheDevice)
{
    ASSERT_TRUE(online(kStoring));
    QWidget *controls = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (controls = controlsWindow()) != nullptr; }, 5000));
    if (!statusWindow())
        QTest::mouseClick(controls, Qt::LeftButton, {}, kStatusButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return statusWindow() != nullptr; }, 2000));
    // The generator view replaces the status view inside the same window, which is why the window
    // is fetched again through statusWindow() below.
    QTest::mouseClick(statusWindow(), Qt::LeftButton, {}, kGeneratorButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowWith("editField_Generator_Gain") != nullptr; }, 2000));
    QWidget *generator = statusWindow();
    auto *level = generator->findChild<QLineEdit *>("editField_Generator_Gain");
    level->setFocus();
    level->selectAll();
    QTest::keyClicks(level, "-20");
    QTest::keyClick(level, Qt::Key_Return);
    QTest::mouseClick(generator, Qt::LeftButton, {}, kSineButton);
    EXPECT_TRUE(QTest::qWaitFor([] { return simGet(kStoring, "ch1.gen.type") == "1"; }, 5000));
    EXPECT_EQ(simGet(kStoring, "ch1.gen.level"), "-20.0");
    if (const QByteArray file = qgetenv("VEXA_GENERATOR_SCREENSHOT"); !file.isEmpty()) {
        EXPECT_TRUE(generator->grab().save(QString::fromLocal8Bit(file)));
    }
    // Turning the generator off makes the device report type "0" and level "-80.0", not the -20
    // typed earlier.
    QTest::mouseClick(generator, Qt::LeftButton, {}, kGeneratorButton);
    EXPECT_TRUE(QTest::qWaitFor([] { return simGet(kStoring, "ch1.gen.type") == "0"; }, 5000));
    EXPECT_EQ(simGet(kStoring, "ch1.gen.level"), "-80.0");
    // Back in the status view.
    ASSERT_TRUE(QTest::qWaitFor([&] { return statusWindow() && !windowWith("editField_Generator_Gain"); }, 2000));
    if (const QByteArray file = qgetenv("VEXA_STATUS_SCREENSHOT"); !file.isEmpty()) {
        EXPECT_TRUE(statusWindow()->grab().save(QString::fromLocal8Bit(file)));
    }
}

// A knob moves the device's value by one degree of its turn a pixel: a touch of the dynamics'
// post gain at 0 dB, and the generator's frequency dragged while the window refreshes after
// every change.
TEST_F(BlocksOnTheBus, KnobsMovedAFewPixelsChangeTheDeviceByAFewStepsOnly)
{
    ASSERT_TRUE(online(kStoring));
    QWidget *controls = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (controls = controlsWindow()) != nullptr; }, 5000));
    // Presses, moves up one pixel per event, then releases, so the control receives every
    // intermediate position. Moving up raises the value, as the checks below expect.
    const auto drag = [](QWidget *window, QPoint at, int pixels) {
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        for (int k = 1; k <= pixels; ++k)
            QTest::mouseMove(window, at - QPoint(0, k));
        QTest::mouseRelease(window, Qt::LeftButton, {}, at - QPoint(0, pixels));
    };

    // The dynamics post gain must start at 0 dB, or the one-pixel bound below would not apply.
    ASSERT_EQ(simGet(kStoring, "ch1.dyngain"), "0.0");
    if (!windowWith("editField_Limit"))
        QTest::mouseClick(controls, Qt::LeftButton, {}, QPoint(206, 134));
    ASSERT_TRUE(QTest::qWaitFor([] { return windowWith("editField_Limit") != nullptr; }, 2000));
    drag(windowWith("editField_Limit"), QPoint(134 + 16, 144 + 16), 1);
    ASSERT_TRUE(QTest::qWaitFor([] { return simGet(kStoring, "ch1.dyngain") != "0.0"; }, 5000));
    const double postGain = simGet(kStoring, "ch1.dyngain").toDouble();
    EXPECT_GT(postGain, 0);
    // One degree is 24 / 265 ≈ 0.0906 dB, so a one-pixel drag must land above 0 and at most 0.1
    // dB.
    EXPECT_LE(postGain, 0.1);   // a degree of 24 dB over 265

    if (!statusWindow())
        QTest::mouseClick(controls, Qt::LeftButton, {}, kStatusButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return statusWindow() != nullptr; }, 2000));
    if (!windowWith("editField_Generator_Freq"))
        QTest::mouseClick(statusWindow(), Qt::LeftButton, {}, kGeneratorButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowWith("editField_Generator_Freq") != nullptr; }, 2000));
    auto *frequency = windowWith("editField_Generator_Freq")->findChild<QLineEdit *>("editField_Generator_Freq");
    frequency->setFocus();
    frequency->selectAll();
    QTest::keyClicks(frequency, "1000");
    QTest::keyClick(frequency, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([] { return simGet(kStoring, "ch1.gen.freq") == "1000"; }, 5000))
        << simGet(kStoring, "ch1.gen.freq").toStdString();
    // The drag starts only after the device holds exactly 1000 Hz, so the change can be measured
    // from a known value.
    drag(statusWindow(), QPoint(287 + 16, 144 + 16), 4);
    ASSERT_TRUE(QTest::qWaitFor([] { return simGet(kStoring, "ch1.gen.freq") != "1000"; }, 5000));
    // Four degrees of 4.31 decades over 265: about 16 %.
    const double hz = simGet(kStoring, "ch1.gen.freq").toDouble();
    EXPECT_GT(hz, 1000);
    // The bound allows one degree of slack. Four degrees give 1000 · 10^(4.31·4/265) ≈ 1162 Hz,
    // and the limit of five degrees is 1000 · 10^(0.0813) ≈ 1206 Hz.
    EXPECT_LT(hz, 1000 * std::pow(10.0, 4.31 * 5 / 265));
    // Closes the generator view again, leaving the status view for later tests.
    QTest::mouseClick(statusWindow(), Qt::LeftButton, {}, kGeneratorButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return statusWindow() && !windowWith("editField_Generator_Freq"); }, 2000));
}

TEST_F(BlocksOnTheBus, NamesAreLearntStoredAndRecalled)
{
    ASSERT_TRUE(online(kStoring));
    // A reply lost while the names are being asked: its name is asked again.
    ASSERT_TRUE(QTest::qWaitFor([] { return simCount(kStoring, "8e") >= 3; }, 10000));
    ASSERT_EQ(sim->command(QStringLiteral("fault %1 lose 1").arg(kStoring)), "");
    ASSERT_TRUE(QTest::qWaitFor([] { return simCount(kStoring, "8e") >= 100; }, 30000));

    QWidget *controls = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (controls = controlsWindow()) != nullptr; }, 5000));
    QTest::mouseClick(controls, Qt::LeftButton, {}, kPresetsButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return presetsWindow() != nullptr; }, 2000));

    QTest::mouseClick(presetsWindow(), Qt::LeftButton, {}, kLoadButton);
    QDialog *load = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (load = popup("Load preset")) != nullptr; }, 2000));
    auto *list = load->findChild<QComboBox *>("presets");
    ASSERT_TRUE(QTest::qWaitFor([&] { return allNamesKnown(list); }, 10000));
    // The load list starts at preset 1, so index 6 holds preset 7, whose name was set when the bus
    // started.
    EXPECT_EQ(list->itemText(6), "7 Choir");
    press(load, "Cancel");

    // Store the device's settings as preset 25 "Live", change them, recall 25.
    ASSERT_EQ(sim->command(QStringLiteral("set %1 ch1.gain -9").arg(kStoring)), "");
    QTest::mouseClick(presetsWindow(), Qt::LeftButton, {}, kSaveButton);
    QDialog *save = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (save = popup("Save preset")) != nullptr; }, 2000));
    // The save list starts at preset 11, so preset 25 sits at index 25 − 11 = 14.
    save->findChild<QComboBox *>("presets")->setCurrentIndex(25 - 11);
    save->findChild<QLineEdit *>()->setText("Live");
    press(save, "OK");
    ASSERT_TRUE(QTest::qWaitFor([] { return simGet(kStoring, "presetname.25") == "Live"; }, 5000));
    // Saving also makes 25 the device's current preset.
    ASSERT_EQ(simGet(kStoring, "preset"), "25");

    // The gain is changed on the simulator directly, so only recalling preset 25 can bring back
    // -9.
    ASSERT_EQ(sim->command(QStringLiteral("set %1 ch1.gain -30").arg(kStoring)), "");
    QTest::mouseClick(presetsWindow(), Qt::LeftButton, {}, kLoadButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return (load = popup("Load preset")) != nullptr; }, 2000));
    // In the load list, preset 25 sits at index 24.
    load->findChild<QComboBox *>("presets")->setCurrentIndex(24);
    press(load, "OK");
    ASSERT_TRUE(QTest::qWaitFor([] { return simGet(kStoring, "ch1.gain") == "-9.0"; }, 5000));
    // The read-back after the recall brings the stored gain into the window.
    auto *gain = controls->findChild<QLineEdit *>("editField_ch1");
    // A decimal comma is turned into a point so the text parses under any locale.
    EXPECT_TRUE(QTest::qWaitFor([&] { return gain->text().replace(',', '.').toDouble() == -9.0; }, 5000))
        << gain->text().toStdString();
    if (const QByteArray file = qgetenv("VEXA_PRESETS_SCREENSHOT"); !file.isEmpty()) {
        EXPECT_TRUE(presetsWindow()->grab().save(QString::fromLocal8Bit(file)));
    }
}

} // namespace
