// SPDX-License-Identifier: Apache-2.0
// The traffic loop on its own: the test modules bound as the host binds them, the module
// callbacks pointed at the loop, its events recorded, and no main window.
#include <gtest/gtest.h>

#include "hostTestSupport.h"
#include "moduleCallbacks.h"
#include "trafficLoop.h"

using namespace vexa;
using hosttest::ProgramFolder;
using hosttest::rec;
using Calls = std::vector<std::string>;
using Events = std::vector<std::string>;

// Builds the host's device instances from a program folder of four test modules and binds them to
// the shared module callbacks. It then runs a TrafficLoop with no main window. Binding must
// succeed before the loop is made, and the calls made so far are cleared so each test sees only
// its own.
class LoopAlone : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char *m : {"rs485_223", "zn_230", "legacy_180", "null_223"})
            folder.addModule(m);
        devices = std::make_unique<DeviceInstances>(folder.moduleFolder(), CommunicationModuleChoice{});
        ASSERT_EQ(devices->bind(signalFunction, receiveFunction), 0);
        loop = std::make_unique<TrafficLoop>(*devices, nullptr);
        record(*loop);
        // From here on, replies fed through rec().receive and signals fed through rec().signal
        // reach this loop.
        setCallTarget(loop.get());
        rec().calls.clear();
    }

    // Turns each loop callback into a line in events. It is also used on a second loop made inside
    // a test.
    void record(TrafficLoop &l)
    {
        l.onStartupFailed = [this] { events.push_back("start-up failed"); };
        l.onCommunicationStatus = [this](const QString &s) { events.push_back("communication " + s.toStdString()); };
        l.onDeviceListChanged = [this] { events.push_back("list"); };
        l.onActiveDeviceChanged = [this](std::optional<int> id) {
            events.push_back("active " + (id ? std::to_string(*id) : std::string("none")));
        };
        l.onStatusChanged = [this](int id, const QString &s) {
            events.push_back("status " + std::to_string(id) + " " + s.toStdString());
        };
        l.onVisibilityChanged = [this](int id, bool visible) {
            events.push_back((visible ? "shown " : "hidden ") + std::to_string(id));
        };
        l.onDeviceIdentified = [this](int id) { events.push_back("identified " + std::to_string(id)); };
        // Only the first CRLF-separated line of a notice is kept, so long texts are compared by
        // their first sentence.
        l.onNotice = [this](const QString &text) { events.push_back("notice " + text.section("\r\n", 0, 0).toStdString()); };
    }

    int moduleIndex(const QString &name) const { return hosttest::moduleIndex(devices->modules(), name); }

    ProgramFolder folder;
    std::unique_ptr<DeviceInstances> devices;
    std::unique_ptr<TrafficLoop> loop;
    Events events;
};

TEST_F(LoopAlone, ScanRepliesBecomeDevicesOnTheNextUpdateTick)
{
    // IDs are taken from the hexadecimal device attribute (0C is 12) as each reply arrives. No
    // module call happens until the update tick.
    rec().receive("<scan device = \"0C\" command = \"20\">03100204</scan>");
    rec().receive("<scan device = \"04\" command = \"20\">03100108</scan>");   // old firmware
    rec().receive("<scan device = \"05\" command = \"20\">09990204</scan>");   // nobody serves the class
    EXPECT_EQ(devices->ids().moduleOf(12), moduleIndex("znseries"));
    EXPECT_EQ(devices->ids().moduleOf(4), moduleIndex("legacy"));
    EXPECT_EQ(devices->ids().moduleOf(5), moduleIndex("null"));
    EXPECT_TRUE(rec().calls.empty()) << "nothing is created before the update tick";
    EXPECT_EQ(events, Events{"list"}) << "the null module's device is listed at once";

    // The first tick gives each module with the export its view, then creates found devices in ID
    // order, placing each 20 further on: ID 4 at 20, ID 12 at 40. The null module's ID 5 is only
    // updated, never created.
    loop->updateTick();
    EXPECT_EQ(rec().calls, (Calls{
                               "legacy_180.PLUGIN_SET_VIEW(0,0)",
                               "null_223.PLUGIN_SET_VIEW(0,0)",
                               "zn_230.PLUGIN_SET_VIEW(0,0)",
                               "legacy_180.DEVICE_CREATE(null,4,0)",
                               "legacy_180.DEVICE_LOAD(4,2,<controls visible = \"1\" xpos = \"20\" ypos = \"20\" "
                               "link = \"1\">  </controls>)",
                               "legacy_180.DEVICE_MAKE_VISIBLE(4)",
                               "legacy_180.DEVICE_UPDATE(4)",
                               "null_223.DEVICE_UPDATE(5)",
                               "zn_230.DEVICE_CREATE(null,12,0)",
                               "zn_230.DEVICE_LOAD(12,2,<controls visible = \"1\" xpos = \"40\" ypos = \"40\" "
                               "link = \"1\">  </controls>)",
                               "zn_230.DEVICE_MAKE_VISIBLE(12)",
                               "zn_230.DEVICE_UPDATE(12)",
                           }));
    EXPECT_EQ(events, (Events{"list", "list", "notice You are using a device with an old firmware. Please update the device with id 4.", "list"}));

    rec().calls.clear();
    events.clear();
    loop->updateTick();
    // A second tick only updates: no device is created twice and no event repeats.
    EXPECT_TRUE(rec().callsWith("DEVICE_CREATE").empty()) << "each found device is created once";
    EXPECT_TRUE(events.empty());
}

TEST_F(LoopAlone, RoutesRepliesToInstancesAndTakesTheirSignals)
{
    // allocate returns the ID it was given when that ID is free.
    ASSERT_EQ(devices->ids().allocate(10, moduleIndex("znseries")), 10);
    ASSERT_EQ(devices->ids().allocate(11, moduleIndex("znseries")), 11);
    const char *reply = "<set device = \"0A\">01</set><set device = \"0B\">02</set>";
    // The message holds elements for 0A and 0B, so the whole text goes to both instance 10 and
    // instance 11.
    rec().receive(reply);
    EXPECT_EQ(rec().callsWith("DEVICE_PUTXML"), (Calls{"zn_230.DEVICE_PUTXML(10," + std::string(reply) + ")",
                                                       "zn_230.DEVICE_PUTXML(11," + std::string(reply) + ")"}));

    // Activation signals every instance, the activated one with 2 and the others with 3. Going
    // online reads the version and the trimmed device text. Hiding the active instance clears the
    // active device.
    rec().signal(11, SignalActivated);
    rec().signal(11, SignalOnline);
    rec().signal(11, SignalHidden);
    EXPECT_EQ(rec().callsWith("DEVICE_SIGNAL"), (Calls{"zn_230.DEVICE_SIGNAL(10,3)", "zn_230.DEVICE_SIGNAL(11,2)"}));
    EXPECT_EQ(events, (Events{"active 11", "status 11 online", "identified 11", "hidden 11", "active none"}));
    EXPECT_EQ(devices->ids().version(11), "2.4.1");
    EXPECT_EQ(devices->ids().device(11), "ZN-2600");
    EXPECT_FALSE(devices->ids().visible(11));
    EXPECT_EQ(loop->activeDevice(), -1);
}

TEST_F(LoopAlone, FirstPollTickScansOrReportsTheFailedStartUp)
{
    // Two poll ticks start the scan and send IDs 1 to 16 once each; the last is 16, which is 10 in
    // hexadecimal.
    loop->pollTick();
    loop->pollTick();
    ASSERT_EQ(rec().sent.size(), 16u) << "IDs 1 to 16, once";
    EXPECT_EQ(rec().sent.back(), "<scan device = \"10\" command = \"20\" priority = \"FF\" id = \"FF\">01</scan>\r\n");
    rec().status = "lost";
    // Status is reported on the first tick and afterwards only when its text changes.
    loop->pollTick();
    EXPECT_EQ(events, (Events{"communication ready", "communication lost"})) << "only changes are reported";

    events.clear();
    rec().sent.clear();
    TrafficLoop stopped(*devices, nullptr);
    record(stopped);
    // A loop stopped before its first tick reports the failed start-up once and sends no scan, on
    // poll ticks or scan ticks.
    stopped.stop();
    stopped.pollTick();
    stopped.pollTick();
    stopped.scanTick();
    EXPECT_EQ(events, Events{"start-up failed"});
    EXPECT_TRUE(rec().sent.empty());
}

TEST_F(LoopAlone, ACommandLineProjectIsHandedOnOnceInsteadOfTheScan)
{
    // A project set for start-up is handed over once on the first poll ticks, and no start-up scan
    // is sent.
    loop->setStartupProject("/shows/tour.vproj");
    std::vector<QString> projects;
    loop->onStartupProject = [&](const QString &path) { projects.push_back(path); };
    loop->pollTick();
    loop->pollTick();
    EXPECT_EQ(projects, std::vector<QString>{"/shows/tour.vproj"});
    EXPECT_TRUE(rec().sent.empty());
}
