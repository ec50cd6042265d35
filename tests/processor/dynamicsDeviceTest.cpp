// SPDX-License-Identifier: Apache-2.0
// The dynamics inside a processor instance: what a read-back brings, the exact records a poll
// sends and where in the poll, the block switch sending neutral values, and the window,
// copy and paste through the controls and the host's signals.
#include <QAction>
#include <QMenu>
#include <algorithm>

#include "deviceFixture.h"
#include "graphControl.h"

using namespace vexa;
using namespace vexa::test;
using znseries::Processor;
using widgets::ChannelControls;
namespace dyn = widgets::dynamics;

namespace {

void putWord(std::vector<uint8_t> &b, size_t at, int value)
{
    b[at] = uint8_t((value >> 8) & 0xFF);
    b[at + 1] = uint8_t(value & 0xFF);
}

// The dynamics part of a read-back block, in device units.
struct DeviceDynamics {
    int limit, compress, ratio, active, gain, attack, release, gate, gateOn, gateTime;
};

class DynamicsInDevice : public DeviceTest {
protected:
    // Online, the initial sequence sent, and both channels read back with these dynamics.
    void readBack(const DeviceDynamics &ch1, const DeviceDynamics &ch2)
    {
        bringOnline();
        pollCommands();
        for (int c : {1, 2}) {
            const DeviceDynamics &d = c == 1 ? ch1 : ch2;
            std::vector<uint8_t> b(253, 0);
            putWord(b, 124, d.limit);
            putWord(b, 126, d.compress);
            putWord(b, 128, d.ratio);
            b[130] = uint8_t(d.active);
            putWord(b, 131, d.gain);
            putWord(b, 134, d.attack);
            putWord(b, 136, d.release);
            putWord(b, 138, d.gate);
            b[140] = uint8_t(d.gateOn);
            putWord(b, 141, d.gateTime);
            answer(10 + c, hexOf(b));
        }
    }
    // A poll: every record it queued, then the buffer as the host fetches it and the device's
    // acknowledgements, so that the next poll may send again.
    std::vector<ParameterRecord> poll()
    {
        std::vector<ParameterRecord> queued;
        device->poll(1);
        for (int i = 0; i < device->protocol().queuedCount(); ++i)
            queued.push_back(device->protocol().queued(i));
        std::string text(size_t(Processor::kBufferTextLimit) + 1, '\0');
        device->writeBuffer(text.data());
        for (const ParameterRecord &r : queued)
            if (r.id >= 1 && r.id <= 254)
                answer(r.id, "");
        return queued;
    }
    // The dynamics records of a poll as command, channel mask and data.
    static std::vector<std::string> dynamicsRecords(const std::vector<ParameterRecord> &queued)
    {
        std::vector<std::string> out;
        char head[16];
        for (const ParameterRecord &r : queued)
            if ((r.command >= 0x83 && r.command <= 0x85) || r.command == 0x89 || r.command == 0x8A) {
                std::snprintf(head, sizeof head, "%02X/%d ", r.command, r.adrh);
                out.push_back(head + r.data);
            }
        return out;
    }
    static constexpr DeviceDynamics kPlain{-100, -200, 40, 1, 30, 150, 2500, -600, 1, 3};
};

TEST_F(DynamicsInDevice, AReadBackFillsTheBlockLimitedAndIsNotSentBack)
{
    // Channel 2 beyond every range, with ratio 0.
    readBack(kPlain, {1000, -32768, 0, 0, 500, 0, 32767, -900, 0, 100});
    const widgets::Dynamics &d = device->dynamics();
    const widgets::DynamicsChannel &c1 = d.channel(1);
    EXPECT_DOUBLE_EQ(c1.limit, -10);
    EXPECT_DOUBLE_EQ(c1.compress, -20);
    EXPECT_DOUBLE_EQ(c1.ratio, 4);
    EXPECT_TRUE(c1.enabled);
    EXPECT_DOUBLE_EQ(c1.postGain, 3);
    EXPECT_DOUBLE_EQ(c1.attack, 15);
    EXPECT_DOUBLE_EQ(c1.release, 250);
    EXPECT_DOUBLE_EQ(c1.gateValue, -60);
    EXPECT_TRUE(c1.gateEnabled);
    EXPECT_DOUBLE_EQ(c1.gateTime, 3);
    const widgets::DynamicsChannel &c2 = d.channel(2);
    EXPECT_DOUBLE_EQ(c2.limit, 24);
    EXPECT_DOUBLE_EQ(c2.compress, -50);
    EXPECT_DOUBLE_EQ(c2.ratio, 1);
    EXPECT_FALSE(c2.enabled);
    EXPECT_DOUBLE_EQ(c2.postGain, 12);
    EXPECT_DOUBLE_EQ(c2.attack, 0.1);
    EXPECT_DOUBLE_EQ(c2.release, 1000);
    EXPECT_DOUBLE_EQ(c2.gateValue, -80);
    EXPECT_DOUBLE_EQ(c2.gateTime, 10);
    EXPECT_TRUE(d.blockEnabled());
    EXPECT_TRUE(device->controls().blockOn(ChannelControls::SwitchDynamics));
    EXPECT_TRUE(dynamicsRecords(poll()).empty());
}

TEST_F(DynamicsInDevice, EditsGoOutAsTheirGroupsAfterTheEqualiserAndBeforeTheDelay)
{
    readBack(kPlain, kPlain);
    device->delay().editTime(1);
    device->dynamics().editValue(dyn::Compress, -30);
    device->equaliser().editBand(1, widgets::Equaliser::BandField::Gain, 3);
    const auto queued = poll();
    const auto at = [&](int command) {
        return std::find_if(queued.begin(), queued.end(), [&](const ParameterRecord &r) { return r.command == command; })
            - queued.begin();
    };
    EXPECT_LT(at(0x80), at(0x83));
    EXPECT_LT(at(0x83), at(0x86));
    EXPECT_LT(size_t(at(0x86)), queued.size());
    // Linked: the levels of both channels, nothing else of the dynamics.
    EXPECT_EQ(dynamicsRecords(queued), (std::vector<std::string>{"83/1 FF9CFED4002801", "83/2 FF9CFED4002801"}));

    device->dynamics().setLink(1, false);
    device->dynamics().setActiveChannel(2);
    struct Case {
        dyn::Field field;
        double value;
        std::vector<std::string> records;
    };
    const Case cases[] = {
        {dyn::Limit, 12, {"83/2 0078FED4002801"}},
        {dyn::Ratio, 20, {"83/2 0078FED400C801"}},
        {dyn::Attack, 0.1, {"85/2 000109C4"}},
        {dyn::Release, 1000, {"85/2 00012710"}},
        {dyn::PostGain, -12, {"84/2 FF8801"}},
        {dyn::GateValue, 12, {"89/2 007801", "8A/2 0003001E"}},
        {dyn::GateTime, 3, {"89/2 007801", "8A/2 0003001E"}},
        {dyn::GateTime, 10, {"89/2 007801", "8A/2 000A0064"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.records.front());
        device->dynamics().editValue(c.field, c.value);
        EXPECT_EQ(dynamicsRecords(poll()), c.records);
    }
}

TEST_F(DynamicsInDevice, TheBlockOrAChannelSwitchedOffIsSentNeutral)
{
    readBack(kPlain, kPlain);
    // Channel 2's limiter off: its levels and gain neutral, its times and gate as they are.
    device->dynamics().setLink(1, false);
    device->dynamics().setActiveChannel(2);
    device->dynamics().setChannelEnabled(false);
    EXPECT_EQ(dynamicsRecords(poll()),
              (std::vector<std::string>{"83/2 00F000F0002800", "85/2 009609C4", "84/2 000001"}));
    // The block off: both channels neutral, the gate at -80 and off.
    device->controls().setBlockSwitch(ChannelControls::SwitchDynamics, false);
    EXPECT_EQ(dynamicsRecords(poll()),
              (std::vector<std::string>{"83/1 00F000F0002801", "85/1 009609C4", "84/1 000001", "89/1 FCE000",
                                        "8A/1 0003001E", "83/2 00F000F0002800", "85/2 009609C4", "84/2 000001",
                                        "89/2 FCE000", "8A/2 0003001E"}));
    // On again: the stored values.
    device->controls().setBlockSwitch(ChannelControls::SwitchDynamics, true);
    const auto on = dynamicsRecords(poll());
    ASSERT_EQ(on.size(), 10u);
    EXPECT_EQ(on[0], "83/1 FF9CFF38002801");
    EXPECT_EQ(on[3], "89/1 FDA801");
}

TEST_F(DynamicsInDevice, AnEditWithTheBlockOffSwitchesItOnAndSendsEverything)
{
    readBack(kPlain, kPlain);
    device->controls().setBlockSwitch(ChannelControls::SwitchDynamics, false);
    poll();
    // One channel's gate: the device still holds the neutral values of the block switched off.
    device->dynamics().setLink(1, false);
    device->dynamics().editValue(dyn::GateValue, -50);
    EXPECT_TRUE(device->controls().blockOn(ChannelControls::SwitchDynamics));
    const auto records = dynamicsRecords(poll());
    ASSERT_EQ(records.size(), 10u);
    EXPECT_EQ(records[3], "89/1 FE0C01");
    EXPECT_EQ(records[5], "83/2 FF9CFF38002801");
    EXPECT_EQ(records[8], "89/2 FDA801");
}

TEST_F(DynamicsInDevice, ATimeEditThatSwitchesAChannelsLimiterOnSendsItsLevelsAndGainToo)
{
    // The block on, channel 1's limiter off: the device holds neutral levels and gain for it.
    const DeviceDynamics off{-100, -200, 40, 0, 30, 150, 2500, -600, 1, 3};
    readBack(off, kPlain);
    device->dynamics().setLink(1, false);
    device->dynamics().editValue(dyn::Attack, 2);
    // The on flag travels in the levels, and the thresholds and post gain leave neutral.
    EXPECT_EQ(dynamicsRecords(poll()), (std::vector<std::string>{"83/1 FF9CFF38002801", "85/1 001409C4", "84/1 001E01"}));
    device->dynamics().editValue(dyn::Attack, 3);   // already on: the times alone
    EXPECT_EQ(dynamicsRecords(poll()), (std::vector<std::string>{"85/1 001E09C4"}));
}

TEST_F(DynamicsInDevice, TheWindowFollowsItsButtonAndCopiesAndPastesThroughTheHost)
{
    QWidget workspace;
    workspace.resize(1400, 800);
    device = std::make_unique<Processor>(&workspace, processorSkin(), view, true,
                                          [](int32_t id, int32_t code) { sent.push_back({id, code}); });
    device->setId(kId);
    device->showControls();
    device->controls().setWindowButton(ChannelControls::WindowDynamics, true);
    widgets::Dynamics &d = device->dynamics();
    ASSERT_TRUE(d.windowOpen());
    EXPECT_EQ(d.left(), device->controls().left() + 225);
    d.editValue(dyn::Ratio, 3);
    EXPECT_TRUE(device->controls().blockOn(ChannelControls::SwitchDynamics));
    // Channel names reach the graph's legend.
    widgets::ChannelNames names;
    names[1] = {"Top", true};
    device->controls().setNames(names);
    EXPECT_EQ(d.graph()->channelNames()[0], "Top");
    sent.clear();
    for (const char *entry : {"copy", "paste"})
        for (QAction *action : d.popupMenu()->actions())
            if (action->text() == entry)
                action->trigger();
    EXPECT_EQ(signalCodes(), (std::vector<int>{111, 121}));
    d.onClose(&d);   // its close button
    device->update();
    EXPECT_FALSE(device->controls().windowOn(ChannelControls::WindowDynamics));
    EXPECT_FALSE(d.windowOpen());
    device.reset();
}

} // namespace
