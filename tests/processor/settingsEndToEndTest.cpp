// SPDX-License-Identifier: Apache-2.0
// Settings texts end to end: znsim with processors 1 and 2 on a pseudo-terminal, the host with
// the real rs485 and znseries modules and a scripted group module (the host's test module
// octalink), so that the host's own clipboard and its routing of group traffic carry the
// texts, and the simulated devices show what arrived.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "hostOnBus.h"
#include "moduleInterface.h"
#include "testRecorder.h"

using vexa::test::HostOnBus;
using vexa::test::SimProcess;

namespace {

constexpr int kGroupId = 20;

class SettingsOnTheBus : public ::testing::Test {
protected:
    static inline QTemporaryDir *folder = nullptr;
    static inline HostOnBus *bus = nullptr;
    static inline SimProcess *sim = nullptr;
    static inline vexa::MainWindow *host = nullptr;

    static void SetUpTestSuite()
    {
        // A program folder of its own: the real modules beside the scripted group module.
        folder = new QTemporaryDir;
        QDir(folder->path()).mkpath("system/plugins");
        const QString plugins = folder->filePath("system/plugins/");
        for (const char *file : {"rs485.so", "znseries.so", "znseries_2.2.1.vsk"})
            QFile::link(QStringLiteral(VEXA_MODULE_DIR "/") + file, plugins + file);
        QFile::link(QStringLiteral(VEXA_TEST_GROUP_MODULE), plugins + "octalink.so");

        bus = new HostOnBus;
        ASSERT_TRUE(bus->startBus({"--devices", "1-2"},
                                  {"set 1 ch1.gain -14", "set 1 ch2.gain -15", "set 1 ch1.mute 1",
                                   "set 2 ch1.gain -30", "set 2 ch2.gain -30", "set 1 ch1.eq.2.gain 4.5",
                                   "set 1 ch1.eq.7.freq 2500", "set 1 ch1.delay 20", "set 1 ch1.delayon 1",
                                   "set 1 ch1.compress -20", "set 1 ch1.compressor 1", "set 1 ch1.gatetime 6",
                                   "set 1 ch1.hp.freq 80", "set 1 ch1.hp.on 1"}));
        sim = &bus->sim();
        testrec::reset();
        vexa::test::HostStart start;
        start.programFolder = folder->path();
        host = &bus->startHost(start);
    }

    static void TearDownTestSuite()
    {
        delete bus;
        bus = nullptr;
        host = nullptr;
        sim = nullptr;
        delete folder;
    }

    static QString simGet(int id, const char *key) { return bus->simGet(id, key); }
    static bool waitSim(int id, const char *key, const QString &wanted) { return bus->waitSim(id, key, wanted); }
    // The controls window of the device whose channel 1 shows that gain.
    static QWidget *controlsShowing(const QString &gain)
    {
        for (QLineEdit *box : host->workspace()->findChildren<QLineEdit *>("editField_ch1"))
            if (box->text().replace(',', '.') == gain)
                return box->parentWidget();
        return nullptr;
    }
    // The block window whose box shows that value, its window button pressed on every
    // controls window first; a window that also holds a box named notWith is another block's.
    static QWidget *windowShowing(QPoint windowButton, const QString &boxName, const QString &value,
                                  const char *notWith = nullptr)
    {
        const auto boxes = [&] {
            QList<QLineEdit *> own;
            for (QLineEdit *box : host->workspace()->findChildren<QLineEdit *>(boxName))
                if (!notWith || !box->parentWidget()->findChild<QLineEdit *>(notWith))
                    own << box;
            return own;
        };
        if (boxes().size() < 2)
            for (QLineEdit *box : host->workspace()->findChildren<QLineEdit *>("editField_ch1"))
                QTest::mouseClick(box->parentWidget(), Qt::LeftButton, {}, windowButton);
        QWidget *found = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            for (QLineEdit *box : boxes())
                if (box->isVisible() && box->text().replace(',', '.') == value)
                    found = box->parentWidget();
            return found != nullptr;
        }, 5000);
        return shown ? found : nullptr;
    }
    static void choose(QWidget *window, const QString &entry)
    {
        for (QAction *action : window->findChild<QMenu *>()->actions())
            if (action->text() == entry)
                action->trigger();
    }
    // Both devices online, their windows open and their read-back taken in (the channel names
    // are asked last).
    static bool ready()
    {
        const auto online = [](int id) {
            return host->devices().ids().inUse(id) && host->devices().ids().status(id) == "online"
                && sim->command(QStringLiteral("count %1 94").arg(id)).toInt() >= 2;
        };
        const bool up = QTest::qWaitFor([&] {
            return online(1) && online(2) && host->workspace()->findChildren<QLineEdit *>("editField_ch1").size() == 2;
        }, 20000);
        QTest::qWait(300);   // the last name replies on the wire
        return up;
    }
};

TEST_F(SettingsOnTheBus, ChannelControlsCopiedFromOneDeviceArePastedIntoTheOther)
{
    ASSERT_TRUE(ready());
    ASSERT_TRUE(QTest::qWaitFor([] { return controlsShowing("-14.0") && controlsShowing("-30.0"); }, 5000));
    choose(controlsShowing("-14.0"), "copy");
    EXPECT_EQ(host->trafficLoop().clipboardType(), 115);
    choose(controlsShowing("-30.0"), "paste");
    EXPECT_TRUE(waitSim(2, "ch1.gain", "-14.0")) << simGet(2, "ch1.gain").toStdString();
    EXPECT_TRUE(waitSim(2, "ch2.gain", "-15.0")) << simGet(2, "ch2.gain").toStdString();
    EXPECT_EQ(simGet(2, "ch1.mute"), "1");
}

// Each block window's copy on device 1 and paste on device 2 (linked: both its channels take
// device 1's active channel); device 1's second channel stays as it was.
TEST_F(SettingsOnTheBus, BlockCopiesFromOneDeviceArePastedIntoTheOther)
{
    ASSERT_TRUE(ready());
    struct Case {
        QPoint windowButton;
        const char *box;
        const char *onDevice1, *onDevice2;   // what that box shows
        int clipboardType;
        std::vector<std::pair<const char *, const char *>> pasted;   // channel 1 keys, values
        const char *untouchedOnDevice1, *untouchedValue;
    };
    const Case cases[] = {
        {{206, 112}, "editField_Gain2", "4.5", "0", 110, {{"eq.2.gain", "4.5"}, {"eq.7.freq", "2500"}},
         "ch2.eq.2.gain", "0.0"},
        {{206, 157}, "editField_Time", "20.00", "0", 112, {{"delay", "20.00"}, {"delayon", "1"}}, "ch2.delay", "0.00"},
        {{206, 134}, "editField_Compress", "-20.0", "24.0", 111,
         {{"compress", "-20.0"}, {"compressor", "1"}, {"gatetime", "6"}}, "ch2.compress", "24.0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.box);
        QWidget *from = windowShowing(c.windowButton, c.box, c.onDevice1);
        ASSERT_TRUE(from);
        choose(from, "copy");
        EXPECT_EQ(host->trafficLoop().clipboardType(), c.clipboardType);
        QWidget *to = windowShowing(c.windowButton, c.box, c.onDevice2);
        ASSERT_TRUE(to);
        choose(to, "paste");
        for (const auto &[key, value] : c.pasted)
            for (const char *channel : {"ch1.", "ch2."}) {
                const QByteArray k = QByteArray(channel) + key;
                EXPECT_TRUE(waitSim(2, k.constData(), value)) << k.constData() << " " << simGet(2, k.constData()).toStdString();
            }
        EXPECT_EQ(simGet(1, c.untouchedOnDevice1), c.untouchedValue);
    }
}

// The crossover's boxes have the names of the equaliser's first frequency boxes: its windows
// are those without a gain box.
TEST_F(SettingsOnTheBus, TheCrossoverCopiedFromOneDeviceIsPastedIntoTheOther)
{
    ASSERT_TRUE(ready());
    const QPoint xoverButton(206, 180);
    QWidget *from = windowShowing(xoverButton, "editField_Freq1", "80", "editField_Gain1");
    ASSERT_TRUE(from);
    choose(from, "copy");
    EXPECT_EQ(host->trafficLoop().clipboardType(), 113);
    QWidget *to = windowShowing(xoverButton, "editField_Freq1", "20", "editField_Gain1");
    ASSERT_TRUE(to);
    choose(to, "paste");
    for (const char *key : {"ch1.hp.freq", "ch2.hp.freq"})
        EXPECT_TRUE(waitSim(2, key, "80")) << key << " " << simGet(2, key).toStdString();
    for (const char *key : {"ch1.hp.on", "ch2.hp.on"})
        EXPECT_TRUE(waitSim(2, key, "1")) << key;
    EXPECT_EQ(simGet(2, "ch1.lp.freq"), "20000");
    EXPECT_EQ(simGet(2, "ch1.lp.on"), "0");
    EXPECT_TRUE(QTest::qWaitFor([&] { return to->findChild<QLineEdit *>("editField_Freq1")->text() == "80"; }, 2000));
    EXPECT_EQ(simGet(1, "ch2.hp.freq"), "20");
}

TEST_F(SettingsOnTheBus, GroupTrafficChangesOnlyTheDeviceItIsAddressedTo)
{
    ASSERT_TRUE(ready());
    vexa::DeviceInstances &d = host->devices();
    int group = -1;
    for (int i = 0; i < d.modules().count(); ++i)
        if (d.modules().entry(i).moduleName() == "octalink")
            group = i;
    ASSERT_GE(group, 0);
    if (!d.ids().inUse(kGroupId)) {
        ASSERT_EQ(d.ids().allocate(kGroupId, group), kGroupId);
        ASSERT_GE(d.createInstance(host->workspace(), kGroupId, 0), 0);
    }
    testrec::DeviceScript &script = testrec::recorder().device(kGroupId);
    script.buffer = "<device id = \"2\" name = \"octalink\" version = \"2.2\" alias = \"\" > \r\n\r\n"
                    "<controls link = \"0\">\r\n  <gain channel = \"2\" gain = \"-7.5\" mute = \"0\"/>\r\n"
                    "</controls>\r\n\r\n</device>\r\n\r\n";
    script.pollResult = 1;
    const bool routed = QTest::qWaitFor([] { return !testrec::recorder().callsWith("DEVICE_BUFFER(20)").empty(); }, 5000);
    script.pollResult = 0;
    ASSERT_TRUE(routed);
    EXPECT_TRUE(waitSim(2, "ch2.gain", "-7.5")) << simGet(2, "ch2.gain").toStdString();
    QTest::qWait(300);   // a few more polls
    EXPECT_EQ(simGet(1, "ch2.gain"), "-15.0");
}

TEST_F(SettingsOnTheBus, SavedLoadedIntoAFreshInstanceAndSavedAgainGivesTheSameBytes)
{
    ASSERT_TRUE(ready());
    vexa::DeviceInstances &d = host->devices();
    const vexa::DeviceFunctions &f = d.functionsOf(1);
    const int module = d.ids().moduleOf(1);
    std::vector<char> first(vexa::kSaveFileBufferSize), second(vexa::kSaveFileBufferSize);
    ASSERT_EQ(f.save(first.data(), 1, 0), 1);
    // As a project load does it: a new instance with settings, the text, then its windows.
    ASSERT_GE(d.destroyInstance(1), 1);
    ASSERT_EQ(d.ids().allocate(1, module), 1);
    ASSERT_GE(d.createInstance(host->workspace(), 1, 1), 0);
    ASSERT_EQ(f.load(first.data(), 1, vexa::ModeProjectLayoutAndData), 1);
    ASSERT_EQ(f.makeVisible(1), 0);
    ASSERT_EQ(f.save(second.data(), 1, 0), 1);
    EXPECT_STREQ(second.data(), first.data());
    EXPECT_NE(std::string(first.data()).find("<controls link1 = \"1\" visible = \"1\""), std::string::npos) << first.data();
}

} // namespace
