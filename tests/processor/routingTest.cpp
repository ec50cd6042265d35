// SPDX-License-Identifier: Apache-2.0
// The routing block inside a processor instance: its defaults, the two records of each changed
// output, reset, the read-back, the input meters from meter replies of any length, and its
// window driven with the mouse and keyboard.
#include <QTest>

#include "deviceFixture.h"
#include "dialogs.h"
#include "faderLayer.h"
#include "ledBarLayer.h"
#include "valueBox.h"

using namespace vexa;
using namespace vexa::test;
using widgets::Routing;

namespace {

class RoutingInDevice : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        bringOnline();
        pollCommands();   // initial sequence
        answer(RequestPresetName, "0100");   // the first name request out of the way
    }
    void TearDown() override
    {
        platform::setDialogAnswerer({});
        DeviceTest::TearDown();
    }

    // The routing records of one poll as (output mask, input, data); the IDs are freed after.
    std::vector<std::tuple<int, int, std::string>> pollRouting()
    {
        std::vector<std::tuple<int, int, std::string>> records;
        device->poll(1);
        for (int i = 0; i < device->protocol().queuedCount(); ++i) {
            const ParameterRecord &r = device->protocol().queued(i);
            if (r.command == 0x81)
                records.emplace_back(r.adrh, r.adrl, r.data);
        }
        std::string text(size_t(znseries::Processor::kBufferTextLimit) + 1, '\0');
        device->writeBuffer(text.data());
        device->requestIds() = RequestIds();
        return records;
    }
};

TEST_F(RoutingInDevice, ANewDeviceRoutesEachInputToItsOwnOutput)
{
    const widgets::RoutingOutputs &o = device->routing().outputs();
    EXPECT_TRUE(o[0].inputs[0].on);
    EXPECT_FALSE(o[0].inputs[1].on);
    EXPECT_FALSE(o[1].inputs[0].on);
    EXPECT_TRUE(o[1].inputs[1].on);
    for (const auto &output : o)
        for (const auto &in : output.inputs) {
            EXPECT_EQ(in.gain, 0);
            EXPECT_FALSE(in.inverted);
        }
    EXPECT_TRUE(pollRouting().empty());
}

TEST_F(RoutingInDevice, AnEditSendsBothInputsOfTheSelectedOutputOnly)
{
    Routing &r = device->routing();
    r.editGain(2, -12.5);
    using Record = std::tuple<int, int, std::string>;
    // Output 1 (mask 1): input 1 at 0 dB on, input 2 at -12.5 dB off.
    EXPECT_EQ(pollRouting(), (std::vector<Record>{{1, 1, "000001"}, {1, 2, "FF8300"}}));
    EXPECT_TRUE(pollRouting().empty());

    r.setActiveChannel(2);
    r.editGain(1, -6);
    r.editOn(1, true);
    r.editInvert(1, true);
    const auto records = pollRouting();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], Record(2, 1, "FFC403"));   // on and inverted: flags 3
    EXPECT_EQ(r.output(1).inputs[1].gain, -12.5);
    // Gains outside -80 to 12 are limited.
    r.editGain(2, 40);
    EXPECT_EQ(r.output(2).inputs[1].gain, 12);
}

TEST_F(RoutingInDevice, ResetAsksAndResetsBothOutputs)
{
    Routing &r = device->routing();
    r.setActiveChannel(2);
    r.editGain(1, -20);
    r.setActiveChannel(1);
    r.editOn(2, true);
    pollRouting();
    platform::setDialogAnswerer({[](auto, const QString &, auto) { return platform::MessageResult::Abort; }, {}});
    r.reset();
    EXPECT_FALSE(r.blockChanged());
    platform::setDialogAnswerer({[](auto, const QString &, auto) { return platform::MessageResult::Ok; }, {}});
    r.setActiveChannel(2);
    r.reset();
    for (int o = 1; o <= 2; ++o)
        EXPECT_EQ(r.output(o).inputs, Routing::defaults()[size_t(o - 1)].inputs);
    EXPECT_EQ(pollRouting().size(), 4u);
}

TEST_F(RoutingInDevice, TheReadBackIsAdoptedAndNotSentBack)
{
    for (int c = 1; c <= 2; ++c) {
        std::vector<uint8_t> b(253, 0);
        // Input 1 at -3.0 dB inverted and off, input 2 at +1.5 dB on.
        const uint8_t routing[] = {0xFF, 0xE2, 0x02, 0x00, 0x0F, 0x01};
        std::copy(std::begin(routing), std::end(routing), b.begin() + 110);
        answer(10 + c, hexOf(b));
    }
    const widgets::RoutingOutput &o = device->routing().output(2);
    EXPECT_EQ(o.inputs[0].gain, -3);
    EXPECT_TRUE(o.inputs[0].inverted);
    EXPECT_FALSE(o.inputs[0].on);
    EXPECT_EQ(o.inputs[1].gain, 1.5);
    EXPECT_TRUE(o.inputs[1].on);
    EXPECT_TRUE(pollRouting().empty());
}

TEST_F(RoutingInDevice, TheWindowEditsTheSelectedOutputAndShowsTheInputMeters)
{
    QWidget workspace;
    device = std::make_unique<znseries::Processor>(&workspace, processorSkin(), view, true, nullptr);
    device->setId(kId);
    Routing &r = device->routing();
    r.showWindow();
    ASSERT_TRUE(r.box(2));
    EXPECT_EQ(r.box(1)->objectName(), "editField_inGain1");
    r.box(2)->setFocus();
    r.box(2)->selectAll();
    QTest::keyClicks(r.box(2), "-7.5");
    QTest::keyClick(r.box(2), Qt::Key_Return);
    EXPECT_EQ(r.output(1).inputs[1].gain, -7.5);
    EXPECT_DOUBLE_EQ(r.fader(2)->value(), -7.5);
    QTest::mouseClick(r.widget(), Qt::LeftButton, {}, r.onButton(2)->location().center().toPoint());
    EXPECT_TRUE(r.output(1).inputs[1].on);
    QTest::mouseClick(r.widget(), Qt::LeftButton, {}, r.invertButton(1)->location().center().toPoint());
    EXPECT_TRUE(r.output(1).inputs[0].inverted);
    EXPECT_FALSE(r.output(2).inputs[0].inverted);

    // Meter replies of any length: positions 2 and 3 light the input meters, missing ones none.
    const uint8_t full[] = {0, 0, 0xFF, 0x10, 0};
    r.applyLevels(full, int(sizeof full));
    EXPECT_GT(r.meter(1)->shownIndex(), 0);
    EXPECT_GT(r.meter(2)->shownIndex(), 0);
    for (int count : {2, 1, 0}) {
        r.applyLevels(full, int(sizeof full));
        r.applyLevels(full, count);
        EXPECT_EQ(r.meter(1)->shownIndex(), 0) << count;
        EXPECT_EQ(r.meter(2)->shownIndex(), 0) << count;
    }
    r.applyLevels(full, 3);   // input 2's level missing
    EXPECT_GT(r.meter(1)->shownIndex(), 0);
    EXPECT_EQ(r.meter(2)->shownIndex(), 0);
    r.applyLevels(nullptr, 5);
    r.hideWindow();
    r.applyLevels(full, int(sizeof full));   // closed: nothing to light
}

} // namespace
