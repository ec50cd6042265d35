// SPDX-License-Identifier: Apache-2.0
// Inside one processor instance: what its polls queue and in which order, what survives the
// pre-send step, replies applied to the blocks, status sent and the windows.
#include <QAction>
#include <QMenu>
#include <QTest>
#include <map>

#include "deviceFixture.h"
#include "nameBox.h"
#include "valueBox.h"

using namespace vexa;
using namespace vexa::test;
using znseries::Processor;
using znseries::DeviceStatus;
using widgets::ChannelSettings;
using widgets::ChannelControls;

namespace {

// A read-back block: preset number and name (channel 1's block) or device name (channel 2's), and the channel
// gain, mute and invert of its channel.
std::string readBackBlock(int presetNumber, const std::string &name, int gainTenths, int flags, int length = 253)
{
    std::vector<uint8_t> b(size_t(length), 0);
    if (length >= 18) {
        b[0] = uint8_t(presetNumber);
        for (size_t i = 0; i < 16; ++i)
            b[2 + i] = i < name.size() ? uint8_t(name[i]) : ' ';
    }
    if (length > 150) {
        b[148] = uint8_t((gainTenths >> 8) & 0xFF);
        b[149] = uint8_t(gainTenths & 0xFF);
        b[150] = uint8_t(flags);
    }
    return hexOf(b);
}

// A channel-name reply as the device writes it: channel, a zero, the name padded with blanks.
std::string channelNameReply(int channel, const std::string &name)
{
    std::vector<uint8_t> b{uint8_t(channel), 0};
    for (size_t i = 0; i < 16; ++i)
        b.push_back(i < name.size() ? uint8_t(name[i]) : ' ');
    return hexOf(b);
}

ChannelSettings gains(double g1, double g2)
{
    ChannelSettings s{};
    s[0] = {false, false, g1, true};
    s[1] = {false, false, g2, true};
    return s;
}

class DeviceModel : public DeviceTest {};

TEST_F(DeviceModel, AScannedDeviceGetsExactlyTheInitialSequenceOnceOnline)
{
    // No link: nothing at all, not even the identity request.
    EXPECT_TRUE(pollCommands(0).empty());
    bringOnline();
    const std::vector<int> initial{0x09, 0x04, 0x09, 0x04, 0x0A, 0x91, 0x94, 0x94};
    ASSERT_EQ(device->poll(1), true);
    std::vector<int> commands;
    for (int i = 0; i < device->protocol().queuedCount(); ++i)
        commands.push_back(device->protocol().queued(i).command);
    EXPECT_EQ(commands, initial);
    const ParameterRecord &generator = device->protocol().queued(5);
    EXPECT_EQ(generator.adrh, 4);
    EXPECT_EQ(generator.id, RequestGenerator);
    EXPECT_EQ(device->protocol().queued(1).id, 11);
    EXPECT_EQ(device->protocol().queued(3).id, 12);
    EXPECT_EQ(device->protocol().queued(7).adrh, 2);
    EXPECT_EQ(device->protocol().queued(7).id, RequestChannelName);
    std::string text(10001, '\0');
    device->writeBuffer(text.data());
    // Once only: the next poll asks for the first preset name, status and nothing of the sequence.
    const std::vector<int> next = pollCommands();
    EXPECT_EQ(std::count(next.begin(), next.end(), 0x09), 0);
    EXPECT_EQ(next, (std::vector<int>{0x8E, 0x07, 0x0B, 0xDE, 0xDF}));
}

TEST_F(DeviceModel, APollWithEverythingDueQueuesInItsFixedOrder)
{
    QWidget workspace;   // the meters are asked only while the controls window is open
    device = std::make_unique<Processor>(&workspace, processorSkin(), view, true, nullptr);
    device->setId(kId);
    device->showControls();
    bringOnline();
    pollCommands();   // initial sequence
    answer(11, readBackBlock(0, "Live", 0, 0));
    answer(12, readBackBlock(0, "Hall", 0, 0));
    answer(RequestChannelName, channelNameReply(1, "Out 1"));
    answer(RequestChannelName, channelNameReply(2, "Out 2"));
    pollCommands();
    advance(61);      // every timer is due again
    device->controls().setAll(gains(-3, -4), true);
    widgets::ChannelNames names;
    names[1] = {"Left", true};
    names[2] = {"Right", true};
    device->controls().setNames(names);
    device->rename("Stage", true);
    device->routing().editOn(2, true);
    device->status().editGeneratorLevel(-30);   // both channels, linked
    EXPECT_EQ(pollCommands(), (std::vector<int>{0x20, 0xDD, 0x87, 0x87, 0x81, 0x81, 0x8E, 0x8F, 0x8D, 0x07, 0x0B,
                                                0x91, 0x91, 0xDE, 0xDF, 0x95, 0x95}));
    device.reset();
}

TEST_F(DeviceModel, OfflineInStandbyOrInactiveOnlyTheStatusIsAsked)
{
    EXPECT_EQ(pollCommands(), std::vector<int>{0x20});
    answer(RequestDeviceInfo, "10100205");
    device->controls().setAll(gains(-3, -3), true);
    answer(RequestProtectState, "000000000000000000");   // not active: standby
    EXPECT_TRUE(device->status().standby());
    advance(6);
    EXPECT_EQ(pollCommands(), (std::vector<int>{0x20, 0xDD}));
    EXPECT_TRUE(device->controls().gainsChanged());
}

TEST_F(DeviceModel, AnEditMadeWhileARequestIsBusyIsKeptForALaterPoll)
{
    bringOnline();
    pollCommands();   // initial sequence
    pollCommands();   // the first buffer after it clears nothing
    advance(3);       // the identity request is due: the host fetches the buffer
    device->requestIds().mark(150);   // an earlier record still waits for its answer
    device->controls().setAll(gains(-12.5, -6), true);
    EXPECT_EQ(pollCommands(), std::vector<int>{0x20});
    EXPECT_TRUE(device->controls().gainsChanged());
    device->receive(reply(kId, 150, ""));   // the answer frees the ID
    const std::string text = pollText();
    EXPECT_NE(text.find("command = \"87\" adrh = \"01\""), std::string::npos) << text;
    EXPECT_NE(text.find("command = \"87\" adrh = \"02\""), std::string::npos) << text;
    EXPECT_FALSE(device->controls().gainsChanged());
    EXPECT_EQ(pollText().find("\"87\""), std::string::npos);   // sent once
}

TEST_F(DeviceModel, ARenameWhileOfflineIsSentAfterTheInitialSequence)
{
    device->rename("Stage", true);
    EXPECT_EQ(pollCommands(), std::vector<int>{0x20});   // offline: no name
    answer(RequestDeviceInfo, "10100205");
    EXPECT_EQ(pollCommands(), std::vector<int>{0xDD});   // online, not active yet
    answer(RequestProtectState, "010000000000000000");
    const std::vector<int> initial = pollCommands();
    EXPECT_EQ(std::count(initial.begin(), initial.end(), 0x8F), 0);
    EXPECT_TRUE(device->namePending());
    const std::vector<int> next = pollCommands();
    EXPECT_EQ(std::count(next.begin(), next.end(), 0x8F), 1);
    EXPECT_FALSE(device->namePending());
}

TEST_F(DeviceModel, StatusDrivesTheLampAndTheSignals)
{
    bringOnline();
    // Identified before the protect state said active: check first (and the type name), then online.
    EXPECT_EQ(signalCodes(), (std::vector<int>{SignalNameChanged, SignalCheck, SignalOnline}));
    EXPECT_EQ(device->name(), "ZN-B DSP");
    EXPECT_EQ(device->controls().statusLamp(), 0);
    struct Case {
        const char *temperatures;
        int signal;
        int lamp;
    } cases[] = {{"5F28", SignalCheck, 1}, {"6528", SignalWarning, 2}, {"FF00", SignalWarning, 2}, {"2828", SignalOnline, 0}};
    for (const Case &c : cases) {
        sent.clear();
        answer(RequestTemperature, c.temperatures);
        EXPECT_EQ(signalCodes(), std::vector<int>{c.signal}) << c.temperatures;
        EXPECT_EQ(device->controls().statusLamp(), c.lamp) << c.temperatures;
    }
    // Silence: one period later check, another later offline; an answer brings it back.
    sent.clear();
    for (int period = 0; period < 3; ++period) {   // the first still counts the answers above
        advance(3);
        pollCommands();
    }
    EXPECT_EQ(signalCodes(), (std::vector<int>{SignalCheck, SignalOffline}));
    EXPECT_EQ(device->controls().statusLamp(), 2);
    sent.clear();
    answer(RequestDeviceInfo, "10100205");
    EXPECT_EQ(signalCodes(), std::vector<int>{SignalOnline});
}

TEST_F(DeviceModel, ACompletedReadBackFillsTheControlsAndIsNotSentBack)
{
    bringOnline();
    pollCommands();
    answer(11, readBackBlock(7, "Live", -205, 1));   // -20.5 dB, muted
    EXPECT_EQ(device->controls().channel(1).gain, 0);   // one part is not enough
    answer(12, readBackBlock(0, "Hall", 35, 2));     // +3.5 dB, inverted
    EXPECT_DOUBLE_EQ(device->controls().channel(1).gain, -20.5);
    EXPECT_TRUE(device->controls().channel(1).mute);
    EXPECT_DOUBLE_EQ(device->controls().channel(2).gain, 3.5);
    EXPECT_TRUE(device->controls().channel(2).invert);
    for (int k = 1; k <= 4; ++k)
        EXPECT_TRUE(device->controls().blockOn(k)) << k;
    EXPECT_EQ(device->name(), "Hall");
    EXPECT_EQ(device->presetLabel(), "Hall 007 Live");
    const std::vector<int> next = pollCommands();
    EXPECT_EQ(std::count(next.begin(), next.end(), 0x87), 0);
    EXPECT_EQ(std::count(next.begin(), next.end(), 0x8F), 0);
}

TEST_F(DeviceModel, AProjectInstanceKeepsAndSendsItsOwnSettings)
{
    makeDevice(false);
    bringOnline();
    device->controls().setAll(gains(-1, -2), true);
    pollCommands();
    answer(11, readBackBlock(0, "Live", -205, 0));
    answer(12, readBackBlock(0, "Hall", -205, 0));
    EXPECT_DOUBLE_EQ(device->controls().channel(1).gain, -1);
    const std::vector<int> next = pollCommands();
    EXPECT_EQ(std::count(next.begin(), next.end(), 0x87), 2);
}

widgets::ChannelNames givenNames(const QString &first, const QString &second)
{
    widgets::ChannelNames names;
    names[1] = {first, true};
    names[2] = {second, true};
    return names;
}

// The device answers a name question with what it held when asked. A project's names go
// out right after the initial sequence asked for the device's, so those answers are older
// than what the device then holds: the window keeps the project's names.
TEST_F(DeviceModel, AProjectsChannelNamesOutliveTheDevicesOlderAnswers)
{
    makeDevice(false);
    device->controls().setNames(givenNames("A1", "A2"));   // as a project load applies them
    bringOnline();
    const std::vector<int> initial = pollCommands();
    EXPECT_EQ(std::count(initial.begin(), initial.end(), 0x94), 2);
    const std::vector<int> next = pollCommands();
    EXPECT_EQ(std::count(next.begin(), next.end(), 0x95), 2) << "the project's names are sent";
    answer(11, readBackBlock(0, "Live", -205, 0));
    answer(12, readBackBlock(0, "Hall", -205, 0));
    answer(RequestChannelName, channelNameReply(1, "Out 1"));
    answer(RequestChannelName, channelNameReply(2, "Out 2"));
    EXPECT_EQ(device->controls().channelNames()[1].name, "A1");
    EXPECT_EQ(device->controls().channelNames()[2].name, "A2");
    EXPECT_EQ(device->equaliser().channelNames()[1].name, "A1") << "the other blocks follow the controls";

    // Asked again later, the device's answer is what it holds now, and is taken.
    pollCommands();
    device->startReadBack();
    pollCommands();
    answer(RequestChannelName, channelNameReply(1, "Sub"));
    EXPECT_EQ(device->controls().channelNames()[1].name, "Sub");

    // A name typed (or loaded) after the question and not yet sent stays as well.
    device->startReadBack();
    pollCommands();
    device->controls().setNames(givenNames("Top", "Bottom"));
    answer(RequestChannelName, channelNameReply(2, "Out 2"));
    EXPECT_EQ(device->controls().channelNames()[2].name, "Bottom");
    advance(RequestIds::kExpirySeconds + 1);   // the earlier writes were never answered
    const std::vector<int> last = pollCommands();
    EXPECT_EQ(std::count(last.begin(), last.end(), 0x95), 2);
}

// The device answers the read-back with what it held when asked. Gains and a name that went
// out after the question, or were given after it and wait to go out, are newer: they stay in
// the window and go (again) to the device. What waited before the question gives way.
TEST_F(DeviceModel, EditsNewerThanTheReadBackQuestionOutliveItsAnswer)
{
    bringOnline();
    pollCommands();   // the initial sequence asks for the device's settings
    device->controls().setAll(gains(-6, 0), true);
    device->rename("Stage", true);
    const std::vector<int> sentAfterQuestion = pollCommands();
    EXPECT_EQ(std::count(sentAfterQuestion.begin(), sentAfterQuestion.end(), 0x87), 2);
    ChannelSettings later{};
    later[1] = {true, false, -9, true};   // channel 2 muted at -9 dB, not sent yet
    device->controls().setAll(later, true);
    answer(11, readBackBlock(7, "Live", -205, 1));
    answer(12, readBackBlock(0, "Hall", 35, 2));
    EXPECT_DOUBLE_EQ(device->controls().channel(1).gain, -6);
    EXPECT_DOUBLE_EQ(device->controls().channel(2).gain, -9);
    EXPECT_TRUE(device->controls().channel(2).mute);
    EXPECT_EQ(device->name(), "Stage");
    EXPECT_EQ(device->presetLabel(), "Stage 007 Live") << "the rest is the device's";
    advance(RequestIds::kExpirySeconds + 1);
    const std::vector<int> next = pollCommands();
    EXPECT_EQ(std::count(next.begin(), next.end(), 0x87), 2);
    EXPECT_EQ(std::count(next.begin(), next.end(), 0x95), 0);

    // Asked on purpose (DEVICE_READBACK), the device's settings replace what had not gone out.
    pollCommands();
    device->controls().setAll(gains(-1, -1), true);
    device->startReadBack();
    pollCommands();
    answer(11, readBackBlock(7, "Live", -205, 1));
    answer(12, readBackBlock(0, "Hall", 35, 2));
    EXPECT_DOUBLE_EQ(device->controls().channel(1).gain, -20.5);
}

// A lost answer to the device's settings or a channel name is asked again, and a device that
// never answers is asked three times in all.
TEST_F(DeviceModel, LostAnswersToTheInitialQuestionsAreAskedAgainThreeTimesInAll)
{
    bringOnline();
    pollCommands();
    answer(RequestChannelName, channelNameReply(1, "Left"));
    auto count = [](const std::vector<int> &v, int command) { return std::count(v.begin(), v.end(), command); };
    EXPECT_EQ(count(pollCommands(), 0x04), 0) << "not before the answers had their time";
    advance(Processor::kDeviceAnswerWaitSeconds + 1);
    std::vector<int> again = pollCommands();
    EXPECT_EQ(count(again, 0x04), 2) << "both read-back blocks";
    EXPECT_EQ(count(again, 0x94), 1) << "only channel 2's name";
    answer(11, readBackBlock(7, "Live", -205, 1));
    answer(12, readBackBlock(0, "Hall", 35, 2));
    EXPECT_DOUBLE_EQ(device->controls().channel(1).gain, -20.5);
    EXPECT_EQ(device->controls().channelNames()[1].name, "Left");
    advance(Processor::kDeviceAnswerWaitSeconds + 1);
    again = pollCommands();
    EXPECT_EQ(count(again, 0x04), 0);
    EXPECT_EQ(count(again, 0x94), 1) << "the third time";
    advance(Processor::kDeviceAnswerWaitSeconds + 1);
    EXPECT_EQ(count(pollCommands(), 0x94), 0);
}

// Device replies are untrusted: every request ID with no, short or odd data.
TEST_F(DeviceModel, ShortEmptyAndOddRepliesNeverCrashAndChangeNothingWrongly)
{
    bringOnline();
    pollCommands();
    const int ids[] = {0, 1, 3, 11, 12, 20, 50, 51, 52, 60};
    for (int id : ids) {
        answer(id, "");
        answer(id, "0");
        answer(id, "03");
    }
    EXPECT_EQ(device->status().onlineState(), DeviceStatus::Online);
    EXPECT_EQ(device->status().classCode(), 0x1010);
    // Channel numbers other than 1 and 2 change no name; "}" as 14th character means unset.
    answer(RequestChannelName, "0300" + std::string(32, '4'));
    EXPECT_EQ(device->controls().channelNames()[1].name, "Chan 1");
    answer(RequestChannelName, "0100" + std::string("4C656674") + std::string(18, '2') + "7D" + "2020");
    EXPECT_EQ(device->controls().channelNames()[1].name, "Chan 1");
    answer(RequestChannelName, "0200" + std::string("53756220") + std::string(24, '0'));
    EXPECT_EQ(device->controls().channelNames()[2].name, "Sub");
    EXPECT_FALSE(device->controls().namesChanged());
    // A read-back block of the wrong length is refused: nothing applied.
    answer(11, readBackBlock(1, "X", -300, 0, 200));
    answer(12, readBackBlock(1, "X", -300, 0));
    EXPECT_EQ(device->controls().channel(1).gain, 0);
    // Temperature 255 is a fault, never a crash or a wrapped number.
    sent.clear();
    answer(RequestTemperature, "FF");
    EXPECT_EQ(signalCodes(), std::vector<int>{SignalWarning});
    EXPECT_EQ(device->status().amp(1).temperatureText, "255");
    EXPECT_EQ(device->status().amp(2).temperatureText, "n/a");
}

TEST_F(DeviceModel, ClosingTheControlsClosesEverythingAndSignalsOnceAtTheNextUpdate)
{
    QWidget workspace;
    workspace.resize(1200, 800);
    device = std::make_unique<Processor>(&workspace, processorSkin(), view, true,
                                          [](int32_t id, int32_t code) { sent.push_back({id, code}); });
    device->setId(kId);
    EXPECT_EQ(device->showControls(), Processor::ShowResult::Opened);
    EXPECT_EQ(device->controls().left(), 120);
    EXPECT_EQ(device->controls().top(), 20);
    EXPECT_EQ(device->showControls(), Processor::ShowResult::AlreadyOpen);
    // The status button opens the status window beside the controls.
    device->controls().setWindowButton(ChannelControls::WindowStatus, true);
    ASSERT_TRUE(device->status().windowOpen());
    EXPECT_EQ(device->status().left(), 120 + 225);
    sent.clear();
    device->controls().onClose(&device->controls());
    EXPECT_TRUE(sent.empty());
    device->update();
    EXPECT_EQ(signalCodes(), std::vector<int>{SignalHidden});
    EXPECT_FALSE(device->controls().windowOpen());
    EXPECT_FALSE(device->status().windowOpen());
    device->update();
    EXPECT_EQ(signalCodes(), std::vector<int>{SignalHidden});
    // Closing the status window in itself turns its button off at the next update.
    device->showControls();
    device->controls().setWindowButton(ChannelControls::WindowStatus, true);
    device->status().onClose(&device->status());
    device->update();
    EXPECT_FALSE(device->controls().windowOn(ChannelControls::WindowStatus));
    EXPECT_FALSE(device->status().windowOpen());
    device.reset();   // destroys with open windows
}

TEST_F(DeviceModel, AnInstanceOutlivingItsWorkspaceIsDestroyedCleanly)
{
    auto workspace = std::make_unique<QWidget>();
    device = std::make_unique<Processor>(workspace.get(), processorSkin(), view, true,
                                          [](int32_t id, int32_t code) { sent.push_back({id, code}); });
    device->setId(kId);
    device->showControls();
    for (int w : {ChannelControls::WindowStatus, ChannelControls::WindowEq, ChannelControls::WindowDelay})
        device->controls().setWindowButton(w, true);
    workspace.reset();   // takes the open windows along
    device->setActive(true);
    device->update();
    device.reset();
}

TEST_F(DeviceModel, ThePopupMenuResetsWindowPositionsAndCopiesThroughTheHost)
{
    QWidget workspace;
    device = std::make_unique<Processor>(&workspace, processorSkin(), view, true,
                                          [](int32_t id, int32_t code) { sent.push_back({id, code}); });
    device->setId(kId);
    device->showControls();
    device->controls().setWindowButton(ChannelControls::WindowStatus, true);
    device->status().hideWindow();
    device->status().setLeft(600);
    device->controls().setWindowButton(ChannelControls::WindowStatus, true);
    ASSERT_TRUE(device->status().windowOpen());
    auto choose = [&](const QString &text) {
        for (QAction *action : device->controls().popupMenu()->actions())
            if (action->text() == text)
                action->trigger();
    };
    sent.clear();
    choose("copy");
    choose("paste");
    EXPECT_EQ(signalCodes(), (std::vector<int>{115, 125}));
    choose("reset window positions");
    EXPECT_FALSE(device->status().windowOpen());
    EXPECT_FALSE(device->controls().windowOn(ChannelControls::WindowStatus));
    EXPECT_TRUE(device->status().positionIsDefault());
    device->controls().setWindowButton(ChannelControls::WindowStatus, true);
    EXPECT_EQ(device->status().left(), 120 + 225);   // beside the controls again
    device.reset();
}

// Names live in the device's own character set, Latin-1: "B\xFChne" is five bytes on the wire
// and the same five letters in every window, whether read back, loaded or renamed there.
TEST_F(DeviceModel, NamesAreSentReadBackAndShownInTheDevicesCharacterSet)
{
    const QString buehne = QString::fromUtf16(u"B\u00fchne");
    const std::string latin1 = "B\xFC" "hne";
    QWidget workspace;
    device = std::make_unique<Processor>(&workspace, processorSkin(), view, true, nullptr);
    device->setId(kId);
    device->showControls();
    device->controls().setWindowButton(ChannelControls::WindowEq, true);
    bringOnline();
    pollCommands();
    answer(11, readBackBlock(0, "Live", 0, 0));
    answer(12, readBackBlock(0, latin1, 0, 0));
    answer(RequestChannelName, channelNameReply(1, latin1));
    EXPECT_EQ(device->name(), latin1);
    EXPECT_EQ(device->controls().caption(), buehne + " id:5");
    EXPECT_EQ(device->equaliser().caption(), buehne + " id:5");
    EXPECT_EQ(device->controls().channelNames()[1].name, buehne);
    EXPECT_EQ(device->equaliser().channelNames()[1].name, buehne);
    pollCommands();

    // Renamed in the title's name box, names given as a load gives them.
    widgets::NameBox *rename = device->controls().widget()->nameBox();
    rename->setText(buehne + " 2");
    QTest::keyClick(rename, Qt::Key_Return);
    EXPECT_EQ(device->name(), latin1 + " 2");
    EXPECT_EQ(device->equaliser().caption(), buehne + " 2 id:5");
    device->controls().setNames(givenNames(buehne, QString::fromUtf16(u"S\u00fcd")));
    std::map<std::pair<int, int>, std::string> names;
    device->requestIds() = RequestIds();   // the questions asked meanwhile count as answered
    device->poll(1);
    for (int i = 0; i < device->protocol().queuedCount(); ++i) {
        const ParameterRecord &r = device->protocol().queued(i);
        if (r.command == 0x8F || r.command == 0x95)
            names[{r.command, r.adrh}] = r.data;
    }
    EXPECT_EQ(names[std::make_pair(0x8F, 2)], XmlProtocol::nameData(latin1 + " 2"));
    EXPECT_EQ(names[std::make_pair(0x95, 1)], XmlProtocol::nameData(latin1));
    EXPECT_EQ(names[std::make_pair(0x95, 2)], XmlProtocol::nameData("S\xFC" "d"));
    device.reset();
}

} // namespace

// Housekeeping without a link, the preset label and the type name.
#include <gtest/gtest.h>

#include "processor.h"
#include "moduleClock.h"
#include "moduleDescription.h"
#include "viewPosition.h"

using namespace vexa;
using znseries::Processor;

namespace {

const Skin skin;
const ViewPosition view;

TEST(ProcessorInstance, PollWithoutLinkStillExpiresRequestIds)
{
    double now = 5000;
    platform::setClockSource([&] { return now; });
    Processor device(nullptr, skin, view, true, nullptr);
    device.setId(4);
    device.requestIds().mark(150);
    now = 5003;
    EXPECT_FALSE(device.poll(0));
    EXPECT_FALSE(device.requestIds().busy(150));
    EXPECT_EQ(device.protocol().queuedCount(), 0);
    platform::setClockSource({});
}

TEST(ProcessorInstance, AnswersFreeTheirRequestIds)
{
    Processor device(nullptr, skin, view, true, nullptr);
    device.setId(4);
    ASSERT_EQ(device.requestIds().allocate(), 100);
    device.receive("<set device=\"04\" id=\"64\"></set>");   // acknowledgement without data
    EXPECT_FALSE(device.requestIds().busy(100));
    device.requestIds().mark(255);
    device.receive("<set device=\"04\" id=\"1FF\"></set>");   // outside 0..255: frees nothing
    EXPECT_TRUE(device.requestIds().busy(255));
}

TEST(ProcessorInstance, PresetLabelPadsTheNumber)
{
    Processor device(nullptr, skin, view, true, nullptr);
    device.rename(" Hall ", false);
    EXPECT_EQ(device.presetLabel(), "Hall 000 ");
    EXPECT_EQ(device.deviceTypeName(), "ZN Series");
}

TEST(ProcessorInstance, ClassCodesMatchInAllButTheLowestFourBits)
{
    EXPECT_STREQ(znseries::deviceTypeName(0x1010), "ZN-B DSP");
    EXPECT_STREQ(znseries::deviceTypeName(0x101F), "ZN-B DSP");
    EXPECT_STREQ(znseries::deviceTypeName(0x1030), "ZN-D DSP");
    EXPECT_EQ(znseries::deviceTypeName(0x1040), nullptr);
    EXPECT_EQ(znseries::deviceTypeName(0xFFFF), nullptr);   // empty rows match nothing
}

} // namespace
