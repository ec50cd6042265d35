// SPDX-License-Identifier: Apache-2.0
// The poll, update and scan ticks, the receive function and the signal function, driven
// directly with scripted test modules.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>

#include "deviceListWindow.h"
#include "hostTestSupport.h"
#include "messageWindow.h"
#include "problemWindow.h"

using namespace vexa;
using hosttest::ProgramFolder;
using hosttest::rec;
using Calls = std::vector<std::string>;

namespace {

// The communication module rs485_223 plus five device or group modules. octa_223 is left out of
// the device counters and its buffer is split among devices; duo_223 lacks DEVICE_GET_VERSION.
const char *const kModules[] = {"rs485_223", "zn_230", "octa_223", "duo_223", "null_223", "legacy_180"};

// Writes id as at least two upper-case hex digits, so 12 gives device = "0C".
std::string scanReply(int id, const char *data)
{
    char head[64];
    std::snprintf(head, sizeof head, "<scan device = \"%02X\" command = \"20\">", id);
    return std::string(head) + data + "</scan>";
}

} // namespace

// Starts the full host with all six modules and a main window. clear() empties calls and sent
// texts but keeps scripts and the ID table.
class Traffic : public hosttest::HostFixture {
protected:
    void SetUp() override { start(std::vector<std::string>(std::begin(kModules), std::end(kModules))); }
    void clear()
    {
        rec().calls.clear();
        rec().sent.clear();
    }
    void receive(const std::string &text) { rec().receive(text.c_str()); }
    Calls callsOf(const std::string &prefix) const { return rec().callsStartingWith(prefix); }
};

// Instances 3, 5, 7, 8 and 9 are added, and pollResult is 1 only on 3, 7 and 9.
TEST_F(Traffic, PollTickAsksEveryInstanceInIdOrderAndRoutesGroupTrafficToDevices)
{
    add(3, "znseries");
    add(5, "znseries");
    add(7, "octalink");
    add(8, "duolink");
    add(9, "znseries");
    // This value is passed to every DEVICE_POLL as its first argument.
    rec().linkState = 2;
    auto script = [](int id, int bufferResult, const char *buffer) {
        rec().device(id).pollResult = 1;
        rec().device(id).bufferResult = bufferResult;
        rec().device(id).buffer = buffer;
    };
    script(3, 1, "<set device = \"03\" id = \"64\">01</set>");
    script(7, 0, "<device id = \"9\"><controls/></device>\r\n<device id = \"5\"/>");
    script(9, 0, "<unsent/>");

    // Status and link state are read first. Each instance is then polled in ID order, with link
    // state asked before each poll and the buffer asked only after a poll that answered 1. Buffer
    // result 1 (ID 3) sends the buffer. Result 0 from octalink 7 splits its buffer into device
    // elements and loads each into its device with mode 13, in ID order, each ending in CRLF.
    // Result 0 from device 9 sends nothing.
    main->pollTick();
    EXPECT_EQ(rec().calls, (Calls{
                               "rs485_223.COMMUNICATION_GET_STATUS()",
                               "rs485_223.COMMUNICATION_IS_ACTIVE()",
                               "zn_230.DEVICE_POLL(2,3)",
                               "zn_230.DEVICE_BUFFER(3)",
                               "rs485_223.COMMUNICATION_SEND(<set device = \"03\" id = \"64\">01</set>)",
                               "rs485_223.COMMUNICATION_IS_ACTIVE()",
                               "zn_230.DEVICE_POLL(2,5)",
                               "rs485_223.COMMUNICATION_IS_ACTIVE()",
                               "octa_223.DEVICE_POLL(2,7)",
                               "octa_223.DEVICE_BUFFER(7)",
                               // Only the elements addressed to it, to each processor named.
                               "zn_230.DEVICE_LOAD(5,13,<device id = \"5\"/>\r\n)",
                               "zn_230.DEVICE_LOAD(9,13,<device id = \"9\"><controls/></device>\r\n)",
                               "rs485_223.COMMUNICATION_IS_ACTIVE()",
                               "duo_223.DEVICE_POLL(2,8)",
                               "rs485_223.COMMUNICATION_IS_ACTIVE()",
                               "zn_230.DEVICE_POLL(2,9)",
                               "zn_230.DEVICE_BUFFER(9)",
                           }));
}

TEST_F(Traffic, CommunicationStatusIsShownUpTo32Characters)
{
    // A 40-character status reaches the host as 32 unterminated bytes, and the label shows exactly
    // those 32 characters.
    main->pollTick();
    EXPECT_EQ(main->communicationLabel()->text(), "Communication: ready");
    rec().status = std::string(40, 'S');
    main->pollTick();
    EXPECT_EQ(main->communicationLabel()->text(), "Communication: " + QString(32, 'S'));
}

TEST_F(Traffic, UpdateTickCreatesFoundDevicesPlacesThemAndUpdatesInstances)
{
    receive(scanReply(12, "03100204"));
    EXPECT_TRUE(rec().calls.empty()) << "nothing is created before the update tick";
    // The first update tick gives every module with PLUGIN_SET_VIEW the view (0,0). It then
    // creates the found device with the main window as parent, places it at 20,20 and updates it.
    // The counter lists the device as not yet online.
    main->updateTick();
    EXPECT_EQ(rec().calls, (Calls{
                               "legacy_180.PLUGIN_SET_VIEW(0,0)",
                               "null_223.PLUGIN_SET_VIEW(0,0)",
                               "octa_223.PLUGIN_SET_VIEW(0,0)",
                               "zn_230.PLUGIN_SET_VIEW(0,0)",
                               "zn_230.DEVICE_CREATE(window,12,0)",
                               "zn_230.DEVICE_LOAD(12,2,<controls visible = \"1\" xpos = \"20\" ypos = \"20\" "
                               "link = \"1\">  </controls>)",
                               "zn_230.DEVICE_MAKE_VISIBLE(12)",
                               "zn_230.DEVICE_UPDATE(12)",
                           }));
    EXPECT_TRUE(main->deviceList()->hasRow(12));
    EXPECT_EQ(main->onlineCounterLabel()->text(), "0 of 1 devices online");

    clear();
    // While the view is unchanged, later ticks only update.
    main->updateTick();
    EXPECT_EQ(rec().calls, Calls{"zn_230.DEVICE_UPDATE(12)"});

    clear();
    main->workspaceArea()->resize(300, 200);
    main->workspaceArea()->horizontalScrollBar()->setValue(100);
    // Scrolling the workspace by 100 sends the new offset on the next tick.
    main->updateTick();
    EXPECT_EQ(callsOf("zn_230.PLUGIN_SET_VIEW"), Calls{"zn_230.PLUGIN_SET_VIEW(100,0)"});
}

TEST_F(Traffic, PlacementCascadesUntilTheBackgroundScanWrapsAfterMoreThan21)
{
    for (int id = 1; id <= 23; ++id)
        receive(scanReply(id, "03100204"));
    // 23 devices cascade 20 apart without wrapping: the 23rd is placed at 23 × 20 = 460.
    main->updateTick();
    const Calls placed = callsOf("zn_230.DEVICE_LOAD");
    ASSERT_EQ(placed.size(), 23u);
    EXPECT_EQ(placed[22], "zn_230.DEVICE_LOAD(23,2,<controls visible = \"1\" xpos = \"460\" ypos = \"460\" "
                          "link = \"1\">  </controls>)");

    for (int tick = 0; tick < 9; ++tick)   // the ninth wraps the cursor
        main->scanTick();
    // Once the background scan has wrapped, placement starts again at 20.
    receive(scanReply(40, "03100204"));
    clear();
    main->updateTick();
    EXPECT_EQ(callsOf("zn_230.DEVICE_LOAD"), Calls{"zn_230.DEVICE_LOAD(40,2,<controls visible = \"1\" xpos = "
                                                   "\"20\" ypos = \"20\" link = \"1\">  </controls>)"});
}

TEST_F(Traffic, FailedCreationKeepsTheIdAndStillShowsTheOldFirmwareText)
{
    // A create result of -1 shows an error box and skips the placement load. ID 6 still stays in
    // use, and the old-firmware text still opens.
    rec().device(6).createResult = -1;
    receive(scanReply(6, "03100108"));
    main->updateTick();
    EXPECT_EQ(folder.messages.texts(), std::vector<QString>{"Unknown error creating device! - please restart application! "});
    EXPECT_EQ(callsOf("legacy_180.DEVICE_CREATE"), Calls{"legacy_180.DEVICE_CREATE(window,6,0)"});
    EXPECT_TRUE(callsOf("legacy_180.DEVICE_LOAD").empty());
    EXPECT_TRUE(ids().inUse(6));
    EXPECT_TRUE(main->messageWindow()->isVisible());
    EXPECT_TRUE(main->messageWindow()->textLabel()->text().startsWith(
        "You are using a device with an old firmware. Please update the device with id 6.\r\n"));
}

TEST_F(Traffic, OldFirmwareTextIsShownOnceAfterCreation)
{
    receive(scanReply(4, "03100108"));
    main->updateTick();
    EXPECT_EQ(callsOf("legacy_180.DEVICE_CREATE").size(), 1u);
    ASSERT_TRUE(main->messageWindow()->isVisible());
    EXPECT_EQ(main->messageWindow()->textLabel()->text(),
              "You are using a device with an old firmware. Please update the device with id 4.\r\n"
              "Please close Kalvo Orbita Soft and go to Windows Start Menu -> Kalvo Audio AG -> Updates\r\n"
              " and select the update for your device. \r\n \r\n"
              "Updates are also available at www.kalvo-audio.com.");
    // After OK, the window stays hidden on the next tick, and no blocking message box was ever
    // used.
    main->messageWindow()->okButton()->click();
    main->updateTick();
    EXPECT_FALSE(main->messageWindow()->isVisible());
    EXPECT_TRUE(folder.messages.shown.empty()) << "the message window never blocks";
}

TEST_F(Traffic, ScanTickAsksIds1To16InPairs)
{
    // Each scan tick sends two IDs, so nine ticks send 1 to 16 and wrap to 1 and 2.
    for (int tick = 0; tick < 9; ++tick)
        main->scanTick();
    std::string ids;
    for (const std::string &s : rec().sent)
        ids += s.substr(16, 2) + " ";
    // substr(16, 2) skips the 16 characters of <scan device = " and takes the two hex digits.
    EXPECT_EQ(ids, "01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 01 02 ");
    // The tenth send is ID 10, written 0A.
    EXPECT_EQ(rec().sent[9], "<scan device = \"0A\" command = \"20\" priority = \"FF\" id = \"FF\">01</scan>\r\n");
}

TEST_F(Traffic, ScanWindowSendsTheChosenRangeInAscendingOrder)
{
    ScanDialog *scan = main->deviceScan();
    EXPECT_EQ(scan->windowTitle(), "Find devices");
    EXPECT_EQ(scan->fromBox()->currentText(), "16");
    EXPECT_EQ(scan->toBox()->currentText(), "64");
    // The default range of 16 to 64 sends 64 - 16 + 1 = 49 scans, ascending from 10 to 40 hex. The
    // loop is capped at 200 ticks in case the scan never ends.
    scan->startButton()->click();
    for (int tick = 0; tick < 200 && main->trafficLoop().scanRunning(); ++tick)
        main->pollTick();
    ASSERT_EQ(rec().sent.size(), 49u);
    EXPECT_EQ(rec().sent.front().substr(16, 2), "10");
    EXPECT_EQ(rec().sent.back().substr(16, 2), "40");

    clear();
    // A range given backwards is still sent ascending: 128 down to 16 gives 113 scans, from 10 to
    // 80 hex.
    scan->fromBox()->setCurrentText("128");
    scan->toBox()->setCurrentText("16");
    scan->startButton()->click();
    for (int tick = 0; tick < 200 && main->trafficLoop().scanRunning(); ++tick)
        main->pollTick();
    ASSERT_EQ(rec().sent.size(), 113u);
    EXPECT_EQ(rec().sent.front().substr(16, 2), "10");
    EXPECT_EQ(rec().sent.back().substr(16, 2), "80");
}

TEST_F(Traffic, ScanWindowRestartsThePlacementButNotItsCounter)
{
    receive(scanReply(1, "03100204"));
    receive(scanReply(2, "03100204"));
    main->updateTick();
    // Starting a scan resets placement, so ID 3 goes to 20 even though IDs 1 and 2 already took 20
    // and 40.
    main->deviceScan()->startButton()->click();
    receive(scanReply(3, "03100204"));
    clear();
    main->updateTick();
    EXPECT_EQ(callsOf("zn_230.DEVICE_LOAD"), Calls{"zn_230.DEVICE_LOAD(3,2,<controls visible = \"1\" xpos = "
                                                   "\"20\" ypos = \"20\" link = \"1\">  </controls>)"});
}

// One scan-reply case: the reply data, the expected module label (null when the ID must stay
// free), the version and device text to read back, and whether DEVICE_CREATE is expected.
struct ReplyCase {
    const char *name;
    const char *data;
    const char *module;     // null: the ID stays free
    const char *version;
    const char *device;
    bool created;
};

// Lets GoogleTest print the case name instead of the raw bytes.
void PrintTo(const ReplyCase &c, std::ostream *os) { *os << c.name; }

class ScanReplies : public Traffic, public testing::WithParamInterface<ReplyCase> {};

TEST_P(ScanReplies, PickTheModuleByClassAndFirmwareGeneration)
{
    const ReplyCase &c = GetParam();
    // ID 33 appears as 21 in the reply.
    receive(scanReply(33, c.data));
    main->updateTick();
    // A rejected reply leaves the ID free and creates nothing.
    if (!c.module) {
        EXPECT_FALSE(ids().inUse(33));
        EXPECT_TRUE(callsOf("zn_230.DEVICE_CREATE").empty());
        return;
    }
    ASSERT_TRUE(ids().inUse(33));
    EXPECT_EQ(ids().moduleOf(33), moduleIndex(c.module));
    EXPECT_EQ(ids().version(33), c.version);
    EXPECT_EQ(ids().device(33), c.device);
    // Devices served by the null module are listed but never created.
    EXPECT_EQ(rec().callsWith("DEVICE_CREATE(window,33,0)").size(), c.created ? 1u : 0u);
    EXPECT_EQ(main->deviceList()->hasRow(33), true);
}

// Only eight digits, or ten after trimming blanks and CRLF, are accepted; seven, nine or no digits
// leave the ID free. Replies no module serves go to the null module as an unknown device,
// including one whose non-hex version part reads as -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScanReplies,
    testing::Values(ReplyCase{"EightDigits", "03100204", "znseries", "2.4.0", "ZN-2600", true},
                    ReplyCase{"TenDigitsTrimmed", "  0310020401\r\n", "znseries", "2.4.1", "ZN-2600", true},
                    ReplyCase{"LowBitsIgnored", "031F0204", "znseries", "2.4.0", "ZN-2600", true},
                    ReplyCase{"SecondSupportEntry", "04200203", "znseries", "2.3.0", "ZN-800", true},
                    ReplyCase{"FirmwareOne", "0310010A", "legacy", "1.10.0", "ZN-1600", true},
                    ReplyCase{"NineDigits", "031002040", nullptr, "", "", false},
                    ReplyCase{"SevenDigits", "0310020", nullptr, "", "", false},
                    ReplyCase{"Empty", "", nullptr, "", "", false},
                    ReplyCase{"UnknownClass", "09990204", "null", "2.4.0", "unknown device", false},
                    ReplyCase{"UnservedGeneration", "03100304", "null", "3.4.0", "unknown device", false},
                    ReplyCase{"NonHexMajor", "0310XX04", "null", "-1.4.0", "unknown device", false},
                    ReplyCase{"AllOnesClass", "FFF30204", "null", "2.4.0", "unknown device", false}),
    [](const testing::TestParamInfo<ReplyCase> &info) { return std::string(info.param.name); });

TEST_F(Traffic, ReplyForAnIdInUseChangesNothing)
{
    // ID 12 already belongs to an octalink instance with version 9.9.9, and a new scan reply for
    // it changes neither.
    add(12, "octalink");
    ids().setVersion(12, "9.9.9");
    receive(scanReply(12, "03100204"));
    main->updateTick();
    EXPECT_EQ(ids().moduleOf(12), moduleIndex("octalink"));
    EXPECT_EQ(ids().version(12), "9.9.9");
    EXPECT_TRUE(callsOf("zn_230.DEVICE_CREATE").empty());
}

TEST_F(Traffic, RepliesWithoutAUsableIdAreDroppedWithoutABox)
{
    // A reply with no device attribute, or with 00, FF, a value past 255, a negative or a non-hex
    // value, is dropped. Routing still delivers to an instance with ID 0; only scan replies drop
    // 00.
    for (const char *reply : {"<scan command = \"20\">03100204</scan>", "<scan device = \"00\">03100204</scan>",
                              "<scan device = \"FF\">03100204</scan>", "<scan device = \"1FF\">03100204</scan>",
                              "<scan device = \"-1\">03100204</scan>", "<scan device = \"G1\">03100204</scan>"})
        receive(reply);
    main->updateTick();
    EXPECT_TRUE(folder.messages.shown.empty());
    // All 256 IDs must stay free.
    for (int id = 0; id < 256; ++id)
        EXPECT_FALSE(ids().inUse(id)) << id;
}

// Without a null module, a class that no module serves is dropped at once, with no update tick and
// no box.
TEST(ScanWithoutNullModule, UnservedClassIsDropped)
{
    ProgramFolder folder;
    folder.addModule("rs485_223");
    folder.addModule("zn_230");
    auto main = hosttest::makeMain(folder);
    rec().receive("<scan device = \"05\">09990204</scan>");
    EXPECT_FALSE(main->devices().ids().inUse(5));
    EXPECT_TRUE(folder.messages.shown.empty());
}

// A routing case: the received text and the DEVICE_PUTXML calls it must cause.
struct RouteCase {
    const char *name;
    std::string message;
    Calls delivered;
};

void PrintTo(const RouteCase &c, std::ostream *os) { *os << c.name; }

class Routing : public Traffic, public testing::WithParamInterface<RouteCase> {};

TEST_P(Routing, DeliversAtEndTagsToTheInstanceNamedByTheDeviceAttribute)
{
    // Instances 10, 11 and 0 are present; ID 0 lets Id0InUse reach a real instance.
    add(10, "znseries");
    add(11, "znseries");
    add(0, "znseries");
    receive(GetParam().message);
    EXPECT_EQ(callsOf("zn_230.DEVICE_PUTXML"), GetParam().delivered);
    EXPECT_TRUE(folder.messages.shown.empty());
}

// The 19-character start tag, 999 x characters and the 6-character end tag make exactly 1024
// characters.
const std::string kLong = "<set device = \"0A\">" + std::string(1024 - 19 - 6, 'x') + "</set>";

// An element is delivered when its end tag is read. It goes to the ID in its device attribute if
// that attribute is among the first six, in hex of either case, and at most 255. FF, scan elements
// and elements without an end tag reach nobody. Text is cut at 1024 characters, and each named
// instance gets the whole message once.
INSTANTIATE_TEST_SUITE_P(
    Cases, Routing,
    testing::Values(
        RouteCase{"EmptyElementAlone", "<set device = \"0A\" id = \"64\"/>", {}},
        RouteCase{"ElementTo10", "<set device = \"0A\">01</set>", {"zn_230.DEVICE_PUTXML(10,<set device = \"0A\">01</set>)"}},
        RouteCase{"LowerCase", "<set device = \"0b\">01</set>", {"zn_230.DEVICE_PUTXML(11,<set device = \"0b\">01</set>)"}},
        RouteCase{"BroadcastReachesNobody", "<set device = \"FF\">01</set>", {}},
        RouteCase{"Id0InUse", "<set device = \"00\">01</set>", {"zn_230.DEVICE_PUTXML(0,<set device = \"00\">01</set>)"}},
        RouteCase{"NoDeviceAttribute", "<set command = \"80\">01</set>", {}},
        RouteCase{"SeventhAttribute", "<set a=\"1\" b=\"2\" c=\"3\" d=\"4\" e=\"5\" f=\"6\" device=\"0A\">1</set>", {}},
        RouteCase{"SixthAttribute", "<set a=\"1\" b=\"2\" c=\"3\" d=\"4\" e=\"5\" device=\"0A\">1</set>",
                  {"zn_230.DEVICE_PUTXML(10,<set a=\"1\" b=\"2\" c=\"3\" d=\"4\" e=\"5\" device=\"0A\">1</set>)"}},
        RouteCase{"NotHex", "<set device = \"zz\">01</set>", {}},
        RouteCase{"Negative", "<set device = \"-A\">01</set>", {}},
        RouteCase{"Huge", "<set device = \"10000000A\">01</set>", {}},
        RouteCase{"Beyond255", "<set device = \"10A\">01</set>", {}},
        RouteCase{"Truncated", "<set device = \"0A\">01</se", {}},
        RouteCase{"Exactly1024", kLong, {"zn_230.DEVICE_PUTXML(10," + kLong + ")"}},
        RouteCase{"CutAt1024", kLong + "<set device = \"0B\">1</set>", {"zn_230.DEVICE_PUTXML(10," + kLong + ")"}},
        RouteCase{"EndTagLostByTheCut", "<set device = \"0A\">" + std::string(1100, 'x') + "</set>", {}},
        RouteCase{"TwoElements", "<a device = \"0A\">1</a><b device = \"0B\">2</b>",
                  {"zn_230.DEVICE_PUTXML(10,<a device = \"0A\">1</a><b device = \"0B\">2</b>)",
                   "zn_230.DEVICE_PUTXML(11,<a device = \"0A\">1</a><b device = \"0B\">2</b>)"}},
        RouteCase{"ScanReplyIsNotDelivered", "<scan device = \"0A\">03100204</scan>", {}},
        // Each element by its own start tag, once: not by the element before it, not by one inside it.
        RouteCase{"ElementWithoutDeviceAfterAnother", "<a device = \"0A\">1</a><b>2</b>",
                  {"zn_230.DEVICE_PUTXML(10,<a device = \"0A\">1</a><b>2</b>)"}},
        RouteCase{"NestedElementOnceByItsOwnTag", "<set device = \"0A\"><x device = \"0B\"></x></set>",
                  {"zn_230.DEVICE_PUTXML(10,<set device = \"0A\"><x device = \"0B\"></x></set>)"}}),
    [](const testing::TestParamInfo<RouteCase> &info) { return std::string(info.param.name); });

TEST_F(Traffic, BinaryGarbageNeverCrashesOrChangesTheTable)
{
    add(10, "znseries");
    // A fixed seed repeats the same 2000 texts, each 1 to 1499 characters long, on every run.
    QRandomGenerator random(42);
    for (int i = 0; i < 2000; ++i) {
        std::string text(random.bounded(1, 1500), '\0');
        for (char &c : text) {
            // Six of twelve picks take a character from the 18-character markup set; the rest take
            // any byte from 1 to 255. No text therefore has an embedded zero to cut it short.
            const int pick = random.bounded(12);
            // Mostly markup characters, so the scanner gets deep into the text.
            c = pick < 6 ? "<>/=\" device0Ascan"[random.bounded(18)] : char(random.bounded(1, 256));
        }
        receive(text);
    }
    EXPECT_TRUE(folder.messages.shown.empty());
    // Garbage must neither open a box nor move instance 10 off its module.
    EXPECT_EQ(ids().moduleOf(10), moduleIndex("znseries"));
}

TEST_F(Traffic, AMessageHandedOverWhileRoutingAnotherIsRoutedOnItsOwn)
{
    add(10, "znseries");
    add(11, "znseries");
    add(12, "znseries");
    bool once = false;
    // On the first delivery to 10, the module feeds a second message from inside the host's call,
    // and once keeps this from repeating.
    rec().onCall = [&](const std::string &call) {
        if (!once && call.rfind("zn_230.DEVICE_PUTXML(10", 0) == 0) {
            once = true;
            receive("<c device = \"0C\">3</c>");
        }
    };
    receive("<a device = \"0A\">1</a><b device = \"0B\">2</b>");
    // The nested message is routed in full, to 12, before the outer one goes on to 11.
    EXPECT_EQ(callsOf("zn_230.DEVICE_PUTXML"),
              (Calls{"zn_230.DEVICE_PUTXML(10,<a device = \"0A\">1</a><b device = \"0B\">2</b>)",
                     "zn_230.DEVICE_PUTXML(12,<c device = \"0C\">3</c>)",
                     "zn_230.DEVICE_PUTXML(11,<a device = \"0A\">1</a><b device = \"0B\">2</b>)"}));
}

TEST_F(Traffic, ActivationSignalsEveryInstanceInIdOrder)
{
    add(3, "znseries");
    add(7, "znseries");
    add(12, "octalink");
    // Every instance is signalled in ID order across modules: 2 to the activated one and 3 to the
    // rest.
    rec().signal(7, SignalActivated);
    EXPECT_EQ(rec().callsWith("DEVICE_SIGNAL"),
              (Calls{"zn_230.DEVICE_SIGNAL(3,3)", "zn_230.DEVICE_SIGNAL(7,2)", "octa_223.DEVICE_SIGNAL(12,3)"}));
    EXPECT_EQ(main->trafficLoop().activeDevice(), 7);
    EXPECT_EQ(main->activeDeviceLabel()->text(), "Active device: 7");

    // Hiding another instance keeps the active device; hiding the active one clears it.
    rec().signal(3, SignalHidden);
    EXPECT_EQ(main->trafficLoop().activeDevice(), 7);
    rec().signal(7, SignalHidden);
    EXPECT_EQ(main->trafficLoop().activeDevice(), -1);
    EXPECT_EQ(main->activeDeviceLabel()->text(), "Active device: none");
}

TEST_F(Traffic, OnlineReadsVersionAndDeviceTypeAndStatusChangesNeedAListedRow)
{
    add(3, "znseries");
    add(4, "duolink");
    // A status signal sent before the device list has a row for the ID leaves the device offline.
    rec().signal(3, SignalWarning);
    EXPECT_EQ(ids().status(3), "offline") << "not listed yet";

    main->refreshDeviceList();
    rec().device(3).version = std::string(20, '9');
    // Going online reads the version, here cut to 17 characters, and the trimmed device text into
    // the table and the list row.
    rec().signal(3, SignalOnline);
    EXPECT_EQ(ids().status(3), "online");
    EXPECT_EQ(ids().version(3), QString(17, '9'));
    EXPECT_EQ(ids().device(3), "ZN-2600");
    const int row = main->deviceList()->rowOf(3);
    EXPECT_EQ(main->deviceList()->grid()->item(row, DeviceListWindow::ColumnDevice)->text(), "ZN-2600");
    EXPECT_EQ(main->deviceList()->grid()->item(row, DeviceListWindow::ColumnStatus)->text(), "online");

    rec().signal(4, SignalOnline);   // a module without DEVICE_GET_VERSION
    EXPECT_EQ(ids().status(4), "online");
    EXPECT_EQ(ids().version(4), "");
    // Check and offline signals set those statuses.
    rec().signal(3, SignalCheck);
    EXPECT_EQ(ids().status(3), "check");
    rec().signal(3, SignalOffline);
    EXPECT_EQ(ids().status(3), "offline");
}

TEST_F(Traffic, StatusCountersCountDeviceModulesOnly)
{
    // A lone octalink instance counts as no device: both counters read 0 of 0 and show neither
    // colour.
    add(9, "octalink");
    main->refreshDeviceList();
    EXPECT_EQ(main->okCounterLabel()->text(), "0 of 0 devices ok");
    EXPECT_EQ(main->onlineCounterLabel()->text(), "0 of 0 devices online");
    // No device is no good news: neither green nor red.
    for (const QLabel *counter : {main->okCounterLabel(), main->onlineCounterLabel()})
        EXPECT_FALSE(counter->styleSheet().contains("148, 208, 111") || counter->styleSheet().contains("240, 87, 69"))
            << counter->styleSheet().toStdString();

    add(3, "znseries");
    add(5, "znseries");
    add(7, "znseries");
    main->refreshDeviceList();
    // With three listed znseries devices, 3 online, 5 warning and octalink 9 online outside the
    // count, both counters read 2 of 3. The ok counter is coloured as not all ok. Once 5 and 7 are
    // also online, both read 3 of 3 in the all-ok colour.
    rec().signal(3, SignalOnline);
    rec().signal(5, SignalWarning);
    rec().signal(9, SignalOnline);
    EXPECT_EQ(main->okCounterLabel()->text(), "2 of 3 devices ok");
    EXPECT_EQ(main->onlineCounterLabel()->text(), "2 of 3 devices online");
    EXPECT_TRUE(main->okCounterLabel()->styleSheet().contains("240, 87, 69"));
    rec().signal(5, SignalOnline);
    rec().signal(7, SignalOnline);
    EXPECT_EQ(main->okCounterLabel()->text(), "3 of 3 devices ok");
    EXPECT_EQ(main->onlineCounterLabel()->text(), "3 of 3 devices online");
    EXPECT_TRUE(main->okCounterLabel()->styleSheet().contains("148, 208, 111"));
    EXPECT_TRUE(main->onlineCounterLabel()->styleSheet().contains("148, 208, 111"));
}

TEST_F(Traffic, NameChangeShowsTheNameAndTellsTheGroups)
{
    add(3, "znseries");
    add(9, "octalink");
    main->refreshDeviceList();
    rec().device(3).name = "Main hall left speaker";
    // A name change reads DEVICE_GET_NAME, shows the name in the list row and sends the device
    // list through DEVICE_LIST_UPDATE. Entry 2 of that list holds ID 3, with its name cut to 16
    // characters.
    rec().signal(3, SignalNameChanged);
    EXPECT_EQ(ids().name(3), "Main hall left speaker");
    EXPECT_EQ(main->deviceList()->grid()->item(main->deviceList()->rowOf(3), DeviceListWindow::ColumnName)->text(),
              "Main hall left speaker");
    ASSERT_EQ(rec().lastList.size(), 254u);
    EXPECT_EQ(rec().lastList[2].inUse, 1);
    EXPECT_STREQ(rec().lastList[2].name, "Main hall left s");

    rec().device(3).name = "ignored";
    // A name result of 0 keeps the old name.
    rec().device(3).nameResult = 0;
    rec().signal(3, SignalNameChanged);
    EXPECT_EQ(ids().name(3), "Main hall left speaker");
}

TEST_F(Traffic, InitialisationFailureShowsTheProblemAndRemovesTheDevice)
{
    add(6, "znseries");
    main->refreshDeviceList();
    // An init failure shows the problem window, destroys instance 6 and clears it on the
    // communication module. It also removes the device from the table and the list, without a
    // message box.
    rec().signal(6, SignalInitFailed);
    EXPECT_TRUE(main->problemWindow()->isVisible());
    EXPECT_EQ(main->problemWindow()->problemLabel()->text(),
              "Some devices failed to initialize - probably there are multiple devices with id 6");
    EXPECT_EQ(main->problemWindow()->solutionLabel()->text(),
              "Please assign every id only once, each device must have a unique id.");
    EXPECT_EQ(main->problemWindow()->secondSolutionLabel()->text(), "Also, check if all wires are ok.");
    EXPECT_EQ(rec().callsWith("(6)"), (Calls{"zn_230.DEVICE_DESTROY(6)", "rs485_223.COMMUNICATION_CLEAR(6)"}));
    EXPECT_FALSE(ids().inUse(6));
    EXPECT_FALSE(main->deviceList()->hasRow(6));
    EXPECT_TRUE(folder.messages.shown.empty());
    main->problemWindow()->hideButton()->click();
    EXPECT_FALSE(main->problemWindow()->isVisible());

    add(8, "znseries");
    // When destroy answers 0, an error box appears and ID 8 stays in use, yet the communication
    // module is still cleared.
    rec().device(8).destroyResult = 0;
    rec().signal(8, SignalInitFailed);
    EXPECT_EQ(folder.messages.texts(),
              std::vector<QString>{"unknown error - auto delete device failed - please restart application"});
    EXPECT_TRUE(ids().inUse(8));
    EXPECT_EQ(callsOf("rs485_223.COMMUNICATION_CLEAR"),
              (Calls{"rs485_223.COMMUNICATION_CLEAR(6)", "rs485_223.COMMUNICATION_CLEAR(8)"}));
}

// One clipboard signal; for a copy code, also the DEVICE_SAVE result and text scripted before the
// signal.
struct ClipboardStep {
    ClipboardStep(int c, int result = 1, std::string text = {}) : code(c), saveResult(result), saved(std::move(text)) {}
    int code;
    int saveResult;       // for copies
    std::string saved;    // for copies
};

// The steps, the answer to the overwrite question, the expected box texts and the expected
// DEVICE_LOAD calls.
struct ClipboardCase {
    const char *name;
    std::vector<ClipboardStep> steps;
    platform::MessageResult answer;
    std::vector<QString> messages;
    Calls loads;
};

void PrintTo(const ClipboardCase &c, std::ostream *os) { *os << c.name; }

class Clipboard : public Traffic, public testing::WithParamInterface<ClipboardCase> {};

TEST_P(Clipboard, CopyAndPasteThroughTheBlockClipboard)
{
    const ClipboardCase &c = GetParam();
    add(3, "znseries");
    folder.messages.answer = c.answer;
    for (const ClipboardStep &s : c.steps) {
        rec().device(3).saveResult = s.saveResult;
        rec().device(3).saveText = s.saved;
        // DEVICE_SAVE is scripted before each signal because the host answers copy codes by
        // calling it.
        rec().signal(3, s.code);
    }
    EXPECT_EQ(folder.messages.texts(), c.messages);
    EXPECT_EQ(callsOf("zn_230.DEVICE_LOAD"), c.loads);
}

const QString kEmpty = "Sorry, the clipboard is empty, first copy something.";
const QString kIncompatible = "Sorry, the data in the clipboard is not compatible with this module.";
const QString kOverwrite = "Warning: This will overwrite your current settings, are you sure?";
// 5000 characters, more than the 4095 a paste loads.
const std::string kBig(5000, 'b');

// A paste loads only after an Ok answer, and only when its code is ten above the last copy's: 111
// matches 121, but 112 does not. A failed copy keeps the old text but takes the new code, and a
// failed first copy pastes empty text. Codes 108, 117, 127 and 0 are ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, Clipboard,
    testing::Values(
        ClipboardCase{"PasteBeforeCopy", {{121}}, platform::MessageResult::Ok, {kEmpty}, {}},
        ClipboardCase{"Matching", {{111, 1, "<eq/>"}, {121}}, platform::MessageResult::Ok, {kOverwrite},
                      {"zn_230.DEVICE_LOAD(3,121,<eq/>)"}},
        ClipboardCase{"Aborted", {{111, 1, "<eq/>"}, {121}}, platform::MessageResult::Abort, {kOverwrite}, {}},
        ClipboardCase{"Incompatible", {{112, 1, "<dyn/>"}, {121}}, platform::MessageResult::Ok, {kIncompatible}, {}},
        ClipboardCase{"FailedCopyKeepsOldTextButTakesType", {{112, 1, "<dyn/>"}, {111, 0, "<new/>"}, {121}},
                      platform::MessageResult::Ok, {kOverwrite}, {"zn_230.DEVICE_LOAD(3,121,<dyn/>)"}},
        ClipboardCase{"FailedFirstCopyPastesEmptyText", {{113, 0, "<x/>"}, {123}}, platform::MessageResult::Ok,
                      {kOverwrite}, {"zn_230.DEVICE_LOAD(3,123,)"}},
        ClipboardCase{"LongCopyCutTo4095", {{116, 1, kBig}, {126}}, platform::MessageResult::Ok, {kOverwrite},
                      {"zn_230.DEVICE_LOAD(3,126," + std::string(4095, 'b') + ")"}},
        ClipboardCase{"OtherCodesIgnored", {{108}, {117}, {127}, {0}}, platform::MessageResult::Ok, {}, {}}),
    [](const testing::TestParamInfo<ClipboardCase> &info) { return std::string(info.param.name); });

TEST_F(Traffic, PasteQuestionHasOkAndAbortWithoutIcon)
{
    add(3, "znseries");
    // A copy followed by a matching paste asks a single overwrite question, plain and with Ok and
    // Abort buttons.
    rec().signal(3, 111);
    rec().signal(3, 121);
    ASSERT_EQ(folder.messages.shown.size(), 1u);
    EXPECT_EQ(folder.messages.shown[0].kind, platform::MessageKind::Plain);
    EXPECT_EQ(folder.messages.shown[0].buttons, platform::MessageButtons::OkAbort);
}
