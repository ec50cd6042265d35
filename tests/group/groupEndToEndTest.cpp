// SPDX-License-Identifier: Apache-2.0
// A group end to end: znsim with processors 1 and 2 on a pseudo-terminal, the host with the real
// rs485, znseries and octalink modules. The group is added with Ctrl+G, its remote sends are
// switched in its sends window, and what the user does on the group reaches both simulated
// devices through the host's group traffic and each processor's own poll.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include "addDeviceWizard.h"
#include "controlLayer.h"
#include "skin.h"
#include "deviceListWindow.h"
#include "loadProjectDialog.h"
#include "onlineChangesDialog.h"
#include "dialogs.h"
#include "hostOnBus.h"
#include "workspaceFiles.h"

using vexa::test::HostOnBus;
using vexa::test::SimProcess;

namespace {

constexpr int kGroupId = 254;
// On the octalink controls window.
constexpr QPoint kMute1{18 + 8, 194 + 6};
constexpr QPoint kPresetsSwitch{575, 39};
constexpr QPoint kSendsSwitch{575, 62};
constexpr QPoint kEqWindowSwitch{638, 118};
constexpr QPoint kLink1{53 + 6, 175 + 5};
constexpr QPoint kLoadButton{181, 76};   // on the presets window

class GroupOnTheBus : public ::testing::Test {
protected:
    static inline QTemporaryDir *folder = nullptr;
    static inline HostOnBus *bus = nullptr;
    static inline SimProcess *sim = nullptr;
    static inline vexa::MainWindow *host = nullptr;

    // A host in a fresh home over the test's own program folder.
    static void startHost(const QString &project = {})
    {
        vexa::test::HostStart start;
        start.programFolder = folder->path();
        start.projectPath = project;
        start.size = {1000, 700};
        host = &bus->startHost(start);
    }

    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        QDir(folder->path()).mkpath("system/plugins");
        const QString plugins = folder->filePath("system/plugins/");
        for (const char *file : {"rs485.so", "znseries.so", "znseries_2.2.1.vsk", "octalink.so", "octalink_2.2.0.vsk"})
            QFile::link(QStringLiteral(VEXA_MODULE_DIR "/") + file, plugins + file);
        bus = new HostOnBus;
        ASSERT_TRUE(bus->startBus({"--devices", "1-2"}, {"set 1 ch2.gain -14", "set 2 ch1.gain -20", "set 2 ch2.gain -33"}));
        sim = &bus->sim();
        startHost();
    }

    static void TearDownTestSuite()
    {
        delete bus;
        bus = nullptr;
        host = nullptr;
        sim = nullptr;
        vexa::platform::setModalAnswerer({});
        delete folder;
    }

    static QString simGet(int id, const char *key) { return bus->simGet(id, key); }
    static bool waitSim(int id, const char *key, const QString &wanted) { return bus->waitSim(id, key, wanted); }
    static int simCount(int id, const char *command) { return bus->simCount(id, command); }
    // The group's controls window: one with eight gain boxes, kGroupId's when another group
    // shows its own.
    static QWidget *groupWindow()
    {
        QWidget *found = nullptr;
        for (QLineEdit *box : host->workspace()->findChildren<QLineEdit *>("editField_ch8"))
            if (box->isVisible() && (!found || box->parentWidget()->windowTitle().contains(QString::number(kGroupId))))
                found = box->parentWidget();
        return found;
    }
    static QWidget *sendsWindow()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "remoteSends")
                return w;
        return nullptr;
    }
    // Where the knob of fader k stands at that gain: the fader's travel (120 to 27, -80 to
    // +12 dB on the volume curve) with the skin's knob.
    static QPoint faderKnobCentre(int k, double gain)
    {
        vexa::Skin skin(vexa::skin::kGroupLayout);
        EXPECT_TRUE(skin.load(folder->filePath("system/plugins/octalink_2.2.0.vsk")));
        const QSize knob = skin.controls()[vexa::skin::Fader].size();
        const int bottom = 120 + knob.height() / 2;
        const int top = 27 + knob.width() / 2;
        const double g = vexa::widgets::curve::volumeTravel(gain, -80, 12);
        const int knobTop = std::clamp(vexa::widgets::curve::roundWhole(g * (top - bottom) + bottom), top, bottom);
        return {72 * k - 33, knobTop + knob.height() / 2};
    }
    static void choose(QWidget *window, const QString &entry)
    {
        for (QAction *action : window->findChild<QMenu *>()->actions())
            if (action->text() == entry)
                action->trigger();
    }
    static void typeInto(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // The send of a control to an output, switched on in the sends window with the space key.
    static void switchSend(int control, int id, int output)
    {
        auto *grid = sendsWindow()->findChild<QTableWidget *>(QStringLiteral("list%1").arg(control));
        ASSERT_TRUE(grid);
        if (grid->item(id - 1, output + 1)->text().endsWith("On"))
            return;
        grid->setCurrentCell(id - 1, output + 1);
        QTest::keyClick(grid, Qt::Key_Space);
        ASSERT_EQ(grid->item(id - 1, output + 1)->text(), QStringLiteral("Ch%1 On").arg(output));
    }
    // Both processors online and read back, the group added with Ctrl+G, its control 1 sent to
    // output 2 of device 1 and output 1 of device 2, control 2 to output 2 of device 2.
    static bool ready()
    {
        const auto online = [](int id) {
            return host->devices().ids().inUse(id) && host->devices().ids().status(id) == "online"
                && sim->command(QStringLiteral("count %1 94").arg(id)).toInt() >= 2;
        };
        if (!QTest::qWaitFor([&] { return online(1) && online(2); }, 20000))
            return false;
        QTest::qWait(300);   // the last name replies on the wire
        if (!host->devices().ids().inUse(kGroupId)) {
            vexa::AddDeviceWizard *wizard = host->addDeviceWizard();
            vexa::platform::setModalAnswerer([wizard](QDialog &) {
                wizard->nextButton()->click();
                wizard->addButton()->click();
                return wizard->result();
            });
            QTest::keySequence(host, QKeySequence("Ctrl+G"));
            vexa::platform::setModalAnswerer({});
        }
        if (!QTest::qWaitFor([] { return groupWindow() != nullptr; }, 5000))
            return false;
        if (!sendsWindow()->isVisible())
            QTest::mouseClick(groupWindow(), Qt::LeftButton, {}, kSendsSwitch);
        switchSend(1, 1, 2);
        switchSend(1, 2, 1);
        switchSend(2, 2, 2);
        return sendsWindow()->isVisible();
    }
};

TEST_F(GroupOnTheBus, AddNewGroupTakesTheHighestFreeId)
{
    ASSERT_TRUE(ready());
    EXPECT_EQ(host->devices().ids().device(kGroupId), "8 channel group");
    EXPECT_EQ(host->devices().ids().status(kGroupId), "");
    EXPECT_EQ(sendsWindow()->findChild<QTableWidget *>("list1")->item(0, 0)->text(), host->devices().ids().name(1));
}

TEST_F(GroupOnTheBus, LinkedGroupFadersMoveBothDevicesAndKeepTheirDifference)
{
    ASSERT_TRUE(ready());
    QWidget *group = groupWindow();
    // Control 1 at -10 dB and control 2 at -16 dB, then linked.
    typeInto(group->findChild<QLineEdit *>("editField_ch1"), "-10");
    typeInto(group->findChild<QLineEdit *>("editField_ch2"), "-16");
    ASSERT_TRUE(waitSim(1, "ch2.gain", "-10.0")) << simGet(1, "ch2.gain").toStdString();
    ASSERT_TRUE(waitSim(2, "ch1.gain", "-10.0")) << simGet(2, "ch1.gain").toStdString();
    ASSERT_TRUE(waitSim(2, "ch2.gain", "-16.0")) << simGet(2, "ch2.gain").toStdString();
    QTest::mouseClick(group, Qt::LeftButton, {}, kLink1);

    // A drag of fader 1: both of its outputs and control 2's output move by the same step.
    const QPoint grab = faderKnobCentre(1, -10);
    QTest::mousePress(group, Qt::LeftButton, {}, grab);
    QTest::mouseMove(group, grab - QPoint(0, 12));
    QTest::mouseRelease(group, Qt::LeftButton, {}, grab - QPoint(0, 12));
    const double control1 = group->findChild<QLineEdit *>("editField_ch1")->text().replace(',', '.').toDouble();
    ASSERT_GT(control1, -10);
    const QString moved = QString::number(control1, 'f', 1);
    const QString kept = QString::number(control1 - 6, 'f', 1);
    EXPECT_TRUE(waitSim(1, "ch2.gain", moved)) << simGet(1, "ch2.gain").toStdString() << " " << moved.toStdString();
    EXPECT_TRUE(waitSim(2, "ch1.gain", moved)) << simGet(2, "ch1.gain").toStdString();
    EXPECT_TRUE(waitSim(2, "ch2.gain", kept)) << simGet(2, "ch2.gain").toStdString() << " " << kept.toStdString();
    EXPECT_EQ(simGet(1, "ch1.gain"), "0.0");   // no send, untouched
    QTest::mouseClick(group, Qt::LeftButton, {}, kLink1);

    if (const QByteArray file = qgetenv("VEXA_GROUP_SCREENSHOT"); !file.isEmpty()) {
        EXPECT_TRUE(group->grab().save(QString::fromLocal8Bit(file)));
    }
    if (const QByteArray file = qgetenv("VEXA_SENDS_SCREENSHOT"); !file.isEmpty()) {
        sendsWindow()->findChild<QTabWidget *>()->setCurrentIndex(0);
        auto *grid = sendsWindow()->findChild<QTableWidget *>("list1");
        grid->setCurrentItem(nullptr);
        grid->clearSelection();
        EXPECT_TRUE(sendsWindow()->grab().save(QString::fromLocal8Bit(file)));
    }
}

// "-20" typed over a selection that left the box's minus gives "--20": it is refused, and no
// receiving amplifier gets the 0 dB that text once meant.
TEST_F(GroupOnTheBus, ATypoInAGroupGainBoxReachesNoReceivingAmplifier)
{
    ASSERT_TRUE(ready());
    QWidget *group = groupWindow();
    QLineEdit *control1 = group->findChild<QLineEdit *>("editField_ch1");
    typeInto(control1, "-30");
    ASSERT_TRUE(waitSim(1, "ch2.gain", "-30.0")) << simGet(1, "ch2.gain").toStdString();
    ASSERT_TRUE(waitSim(2, "ch1.gain", "-30.0")) << simGet(2, "ch1.gain").toStdString();
    const int gainRecords1 = simCount(1, "87");

    control1->setFocus();
    control1->setSelection(1, int(control1->text().size()) - 1);   // "30.0" of "-30.0"
    QTest::keyClicks(control1, "-20");
    QTest::keyClick(control1, Qt::Key_Return);
    EXPECT_EQ(control1->text().replace(',', '.'), "-30.0");

    // Control 2's edit goes out after anything control 1 would have sent.
    typeInto(group->findChild<QLineEdit *>("editField_ch2"), "-7");
    ASSERT_TRUE(waitSim(2, "ch2.gain", "-7.0")) << simGet(2, "ch2.gain").toStdString();
    EXPECT_EQ(simGet(1, "ch2.gain"), "-30.0");
    EXPECT_EQ(simGet(2, "ch1.gain"), "-30.0");
    EXPECT_EQ(simCount(1, "87"), gainRecords1);
}

// A group's step is undone on the group: its windows show the old gain and the receiving
// devices get it through the group's traffic, as from any edit; redo sends the new one again.
TEST_F(GroupOnTheBus, UndoOfAGroupEditPutsTheReceivingDevicesBack)
{
    ASSERT_TRUE(ready());
    QLineEdit *control1 = groupWindow()->findChild<QLineEdit *>("editField_ch1");
    QUndoStack &steps = host->editHistory().stack();
    typeInto(control1, "-22");
    ASSERT_TRUE(waitSim(1, "ch2.gain", "-22.0")) << simGet(1, "ch2.gain").toStdString();
    ASSERT_TRUE(waitSim(2, "ch1.gain", "-22.0")) << simGet(2, "ch1.gain").toStdString();
    const int before = steps.index();
    typeInto(control1, "-5");
    ASSERT_TRUE(waitSim(1, "ch2.gain", "-5.0")) << simGet(1, "ch2.gain").toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps.index() == before + 1; }, 5000)) << steps.index() - before;
    const QString undoText = steps.undoText();
    EXPECT_TRUE(undoText.startsWith("gain ") && undoText.endsWith(QStringLiteral(" on ID %1").arg(kGroupId)))
        << undoText.toStdString();

    steps.undo();
    EXPECT_EQ(control1->text().replace(',', '.'), "-22.0");
    EXPECT_TRUE(waitSim(1, "ch2.gain", "-22.0")) << simGet(1, "ch2.gain").toStdString();
    EXPECT_TRUE(waitSim(2, "ch1.gain", "-22.0")) << simGet(2, "ch1.gain").toStdString();
    steps.redo();
    EXPECT_TRUE(waitSim(1, "ch2.gain", "-5.0")) << simGet(1, "ch2.gain").toStdString();
    EXPECT_TRUE(waitSim(2, "ch1.gain", "-5.0")) << simGet(2, "ch1.gain").toStdString();
    // What the group sent the processors is no step of theirs.
    EXPECT_EQ(steps.index(), before + 1);
}

TEST_F(GroupOnTheBus, MuteMutesBothOutputsAndABandEditReachesBothAsBandRecords)
{
    ASSERT_TRUE(ready());
    QWidget *group = groupWindow();
    QTest::mouseClick(group, Qt::LeftButton, {}, kMute1);
    EXPECT_TRUE(waitSim(1, "ch2.mute", "1"));
    EXPECT_TRUE(waitSim(2, "ch1.mute", "1"));
    EXPECT_EQ(simGet(2, "ch2.mute"), "0");
    QTest::mouseClick(group, Qt::LeftButton, {}, kMute1);
    EXPECT_TRUE(waitSim(1, "ch2.mute", "0"));
    EXPECT_TRUE(waitSim(2, "ch1.mute", "0"));

    const int bands1 = simCount(1, "80");
    const int bands2 = simCount(2, "80");
    QTest::mouseClick(group, Qt::LeftButton, {}, kEqWindowSwitch);
    QLineEdit *gain3 = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QLineEdit *box : host->workspace()->findChildren<QLineEdit *>("editField_Gain3"))
            if (box->isVisible())   // no processor's equaliser window is open
                gain3 = box;
        return gain3 != nullptr;
    }, 3000));
    typeInto(gain3, "-7.5");
    EXPECT_TRUE(waitSim(1, "ch2.eq.3.gain", "-7.5")) << simGet(1, "ch2.eq.3.gain").toStdString();
    EXPECT_TRUE(waitSim(2, "ch1.eq.3.gain", "-7.5")) << simGet(2, "ch1.eq.3.gain").toStdString();
    EXPECT_GT(simCount(1, "80"), bands1);
    EXPECT_GT(simCount(2, "80"), bands2);
    EXPECT_EQ(simGet(1, "ch1.eq.3.gain"), "0.0");
    QTest::mouseClick(group, Qt::LeftButton, {}, kEqWindowSwitch);
}

TEST_F(GroupOnTheBus, AGroupPresetRecallRecallsOnBothDevicesAndReadsThemBack)
{
    ASSERT_TRUE(ready());
    ASSERT_EQ(sim->command("set 1 ch1.gain -41"), "");
    const int readBacks1 = simCount(1, "94");
    const int readBacks2 = simCount(2, "94");
    QTest::mouseClick(groupWindow(), Qt::LeftButton, {}, kPresetsSwitch);
    QWidget *presets = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (presets = host->workspace()->findChild<QWidget *>("presetsWindow")); }, 3000));
    // The group's presets window is the one without a save button: its load button is at the same place.
    for (QWidget *w : host->workspace()->findChildren<QWidget *>("presetsWindow")) {
        if (w->isVisible())
            presets = w;
    }
    QTest::mouseClick(presets, Qt::LeftButton, {}, kLoadButton);
    QDialog *load = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->windowTitle() == "Load preset" && w->isVisible())
                load = qobject_cast<QDialog *>(w);
        return load != nullptr;
    }, 3000));
    auto *list = load->findChild<QComboBox *>("presets");
    EXPECT_EQ(list->itemText(6), "7 Load all Presets Nr. 7");
    list->setCurrentIndex(6);
    load->accept();
    EXPECT_TRUE(waitSim(1, "preset", "7"));
    EXPECT_TRUE(waitSim(2, "preset", "7"));
    // The recall set the devices' stored settings; each processor reads itself back.
    EXPECT_TRUE(QTest::qWaitFor([&] { return simCount(1, "94") > readBacks1 && simCount(2, "94") > readBacks2; }, 8000));
    EXPECT_NE(simGet(1, "ch1.gain"), "-41.0");
    QTest::mouseClick(groupWindow(), Qt::LeftButton, {}, kPresetsSwitch);
}

TEST_F(GroupOnTheBus, ADeviceRemovedFromTheWorkspaceLeavesTheSendsWindow)
{
    ASSERT_TRUE(ready());
    auto *grid = sendsWindow()->findChild<QTableWidget *>("list1");
    const QString name = host->devices().ids().name(2);
    ASSERT_FALSE(name.isEmpty());
    ASSERT_EQ(grid->item(1, 0)->text(), name);
    vexa::DeviceListWindow *list = host->deviceList();
    host->refreshDeviceList();
    bool selected = false;
    for (int row = 0; row < list->findChild<QTableWidget *>()->rowCount(); ++row)
        if (list->findChild<QTableWidget *>()->item(row, 3) && list->findChild<QTableWidget *>()->item(row, 3)->text() == "2") {
            list->findChild<QTableWidget *>()->selectRow(row);
            selected = true;
        }
    ASSERT_TRUE(selected);
    vexa::platform::setDialogAnswerer({[](auto, const QString &, auto) { return vexa::platform::MessageResult::Yes; }, {}});
    list->removeButton()->click();
    vexa::platform::setDialogAnswerer({[](auto, const QString &, auto) { return vexa::platform::MessageResult::Ok; }, {}});
    EXPECT_FALSE(host->devices().ids().inUse(2));
    EXPECT_EQ(grid->item(1, 0)->text(), "Device 2");
    EXPECT_EQ(grid->item(0, 0)->text(), host->devices().ids().name(1));
}

// The rig is saved as a project with the group, the program closed and the project loaded in a
// fresh home: the group drives both devices through the restored sends.
TEST_F(GroupOnTheBus, AReloadedProjectKeepsTheGroupDrivingBothDevices)
{
    ASSERT_TRUE(ready());
    typeInto(groupWindow()->findChild<QLineEdit *>("editField_ch1"), "-12");
    ASSERT_TRUE(waitSim(2, "ch1.gain", "-12.0")) << simGet(2, "ch1.gain").toStdString();
    const QString project = folder->filePath("rig.vproj");
    ASSERT_TRUE(host->workspaceFiles().saveProject(project));
    bus->stopHost();
    host = nullptr;
    ASSERT_EQ(sim->command("set 1 ch2.gain -40"), "");
    // The load-project dialog: layout and data; the devices, as they come online holding other
    // settings than the project, take the project's.
    vexa::platform::setModalAnswerer([](QDialog &dialog) {
        if (auto *load = dynamic_cast<vexa::LoadProjectDialog *>(&dialog)) {
            load->layoutBox()->setChecked(true);
            load->dataBox()->setChecked(true);
            load->okButton()->click();
        }
        if (auto *online = dynamic_cast<vexa::OnlineChangesDialog *>(&dialog))
            online->sendButton()->click();
        return dialog.result();
    });
    startHost(project);
    const bool loaded = QTest::qWaitFor([] { return host->devices().ids().inUse(kGroupId) && groupWindow(); }, 10000);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(host->devices().ids().device(kGroupId), "8 channel group");
    EXPECT_EQ(groupWindow()->findChild<QLineEdit *>("editField_ch1")->text().replace(',', '.'), "-12.0");
    ASSERT_TRUE(QTest::qWaitFor([] {
        return host->devices().ids().status(1) == "online" && host->devices().ids().status(2) == "online";
    }, 20000));
    // The project's values are on the devices: each question came and was answered (devices
    // that come online at different moments are asked about one after the other), and neither
    // holds anything back any more.
    ASSERT_TRUE(bus->waitSim(1, "ch2.gain", "-12.0", 30000)) << simGet(1, "ch2.gain").toStdString();
    const auto holdsNothing = [](int id) {
        char summary[vexa::kCompareSummaryBufferSize] = {};
        const vexa::DeviceFunctions &f = host->devices().functionsOf(id);
        return f.getHeld && f.getHeld(id, summary) == 0;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return holdsNothing(1) && holdsNothing(2); }, 30000));
    QWidget *group = groupWindow();
    const QPoint grab = faderKnobCentre(1, -12);
    QTest::mousePress(group, Qt::LeftButton, {}, grab);
    QTest::mouseMove(group, grab - QPoint(0, 10));
    QTest::mouseRelease(group, Qt::LeftButton, {}, grab - QPoint(0, 10));
    const double control1 = group->findChild<QLineEdit *>("editField_ch1")->text().replace(',', '.').toDouble();
    ASSERT_GT(control1, -12);
    const QString moved = QString::number(control1, 'f', 1);
    EXPECT_TRUE(waitSim(1, "ch2.gain", moved)) << simGet(1, "ch2.gain").toStdString() << " " << moved.toStdString();
    EXPECT_TRUE(waitSim(2, "ch1.gain", moved)) << simGet(2, "ch1.gain").toStdString();
    vexa::platform::setModalAnswerer({});
}

TEST_F(GroupOnTheBus, AGroupCopiedIntoAnotherCarriesItsControlsAndEqualiser)
{
    ASSERT_TRUE(ready());
    QWidget *from = groupWindow();
    typeInto(from->findChild<QLineEdit *>("editField_ch3"), "-17");
    vexa::DeviceInstances &d = host->devices();
    const int second = kGroupId - 1;
    if (!d.ids().inUse(second)) {
        ASSERT_GE(d.addDevice(host->workspace(), second, d.ids().moduleOf(kGroupId), 0), 0);
        d.functionsOf(second).show(second);
    }
    QWidget *to = nullptr;
    for (QLineEdit *box : host->workspace()->findChildren<QLineEdit *>("editField_ch8"))
        if (box->isVisible() && box->parentWidget() != from)
            to = box->parentWidget();
    ASSERT_TRUE(to);
    choose(from, "copy");
    EXPECT_EQ(host->trafficLoop().clipboardType(), 115);
    choose(to, "paste");
    EXPECT_EQ(to->findChild<QLineEdit *>("editField_ch3")->text().replace(',', '.'), "-17.0");

    // The equaliser: a band typed on the first group, its copy pasted into the second.
    QTest::mouseClick(from, Qt::LeftButton, {}, kEqWindowSwitch);
    QLineEdit *gain5 = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QLineEdit *box : host->workspace()->findChildren<QLineEdit *>("editField_Gain5"))
            if (box->isVisible())
                gain5 = box;
        return gain5 != nullptr;
    }, 3000));
    typeInto(gain5, "4.5");
    choose(gain5->parentWidget(), "copy");
    EXPECT_EQ(host->trafficLoop().clipboardType(), 110);
    QTest::mouseClick(from, Qt::LeftButton, {}, kEqWindowSwitch);
    QTest::mouseClick(to, Qt::LeftButton, {}, kEqWindowSwitch);
    QWidget *toEq = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QLineEdit *box : host->workspace()->findChildren<QLineEdit *>("editField_Gain5"))
            if (box->isVisible())
                toEq = box->parentWidget();
        return toEq != nullptr;
    }, 3000));
    choose(toEq, "paste");
    EXPECT_EQ(toEq->findChild<QLineEdit *>("editField_Gain5")->text().replace(',', '.'), "4.5");
    QTest::mouseClick(to, Qt::LeftButton, {}, kEqWindowSwitch);
}

// A paste into a group that drives online devices asks first, without Read (the group cannot take
// its devices' settings): Cancel takes the paste back and nothing of it reaches the devices;
// Send hands it on.
TEST_F(GroupOnTheBus, APasteIntoAGroupAsksBeforeItChangesItsOnlineDevices)
{
    vexa::DeviceInstances &d = host->devices();
    const int other = kGroupId - 1;
    // The driving group's window is the only group window while ready() sets its sends up.
    if (d.ids().inUse(other))
        ASSERT_GE(d.destroyInstance(other), 1);
    ASSERT_TRUE(ready());
    QWidget *driving = groupWindow();
    ASSERT_GE(d.addDevice(host->workspace(), other, d.ids().moduleOf(kGroupId), 0), 0);
    d.functionsOf(other).show(other);
    QWidget *source = nullptr;
    for (QLineEdit *box : host->workspace()->findChildren<QLineEdit *>("editField_ch8"))
        if (box->isVisible() && box->parentWidget() != driving)
            source = box->parentWidget();
    ASSERT_TRUE(source);
    typeInto(source->findChild<QLineEdit *>("editField_ch1"), "-17");
    choose(source, "copy");

    QStringList lists;
    bool readOffered = true;
    vexa::OnlineChangesDialog::Choice answer = vexa::OnlineChangesDialog::Choice::Cancel;
    vexa::platform::setModalAnswerer([&](QDialog &dialog) {
        if (auto *online = dynamic_cast<vexa::OnlineChangesDialog *>(&dialog)) {
            lists << online->list()->text();
            readOffered = !online->readButton()->isHidden();
            (answer == vexa::OnlineChangesDialog::Choice::Send ? online->sendButton() : online->cancelButton())->click();
        }
        return dialog.result();
    });
    QLineEdit *control1 = driving->findChild<QLineEdit *>("editField_ch1");
    const QString shown = control1->text();
    const QString gain1 = simGet(1, "ch2.gain"), gain2 = simGet(2, "ch1.gain");
    ASSERT_NE(gain1, "-17.0");
    const int gainRecords = simCount(1, "87") + simCount(2, "87");

    choose(driving, "paste");
    ASSERT_EQ(lists.size(), 1);
    EXPECT_TRUE(lists.front().contains("ID 1 ") && lists.front().contains("ID 2 ")) << lists.front().toStdString();
    EXPECT_FALSE(readOffered);
    EXPECT_EQ(control1->text(), shown);
    // Both devices asked their status twice more: the polls since the paste sent no gain.
    const int status1 = simCount(1, "DD"), status2 = simCount(2, "DD");
    ASSERT_TRUE(QTest::qWaitFor([&] { return simCount(1, "DD") >= status1 + 2 && simCount(2, "DD") >= status2 + 2; }, 20000));
    EXPECT_EQ(simCount(1, "87") + simCount(2, "87"), gainRecords);
    EXPECT_EQ(simGet(1, "ch2.gain"), gain1);
    EXPECT_EQ(simGet(2, "ch1.gain"), gain2);

    answer = vexa::OnlineChangesDialog::Choice::Send;
    choose(driving, "paste");
    EXPECT_EQ(lists.size(), 2);
    EXPECT_TRUE(waitSim(1, "ch2.gain", "-17.0")) << simGet(1, "ch2.gain").toStdString();
    EXPECT_TRUE(waitSim(2, "ch1.gain", "-17.0")) << simGet(2, "ch1.gain").toStdString();
    vexa::platform::setModalAnswerer({});
    d.destroyInstance(other);
}

} // namespace
