// SPDX-License-Identifier: Apache-2.0
// The status window and the generator inside a processor instance: generator records sent by
// the poll (switching off silences only the running channels), the frequency box's rule, the
// blinking sign, the standby button and the two views of the window.
#include <QTest>

#include "deviceFixture.h"
#include "faderLayer.h"
#include "statusButtonLayer.h"
#include "valueBox.h"

using namespace vexa;
using namespace vexa::test;
using znseries::DeviceStatus;
using znseries::GeneratorChannel;

namespace {

class StatusWindowInDevice : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        bringOnline();
        pollCommands();   // initial sequence
        answer(RequestPresetName, "0100");
        device->status().setLink(1, false);
    }

    // The generator records of one poll as (channel mask, data); the IDs are freed after.
    std::vector<std::pair<int, std::string>> pollGenerator()
    {
        std::vector<std::pair<int, std::string>> records;
        device->poll(1);
        for (int i = 0; i < device->protocol().queuedCount(); ++i) {
            const ParameterRecord &r = device->protocol().queued(i);
            if (r.command == 0x91)
                records.emplace_back(r.adrh, r.data);
        }
        std::string text(size_t(znseries::Processor::kBufferTextLimit) + 1, '\0');
        device->writeBuffer(text.data());
        device->requestIds() = RequestIds();
        return records;
    }
};

TEST_F(StatusWindowInDevice, GeneratorEditsAreSentAndSwitchingOffSilencesTheRunningChannels)
{
    DeviceStatus &s = device->status();
    s.editGeneratorType(GeneratorChannel::Sine, true);
    s.editGeneratorLevel(-20);
    s.editGeneratorFrequency(440, false);
    using Records = std::vector<std::pair<int, std::string>>;
    // Channel 1 only: -20.0 dB (FF38), 440 Hz (01B8), sine.
    EXPECT_EQ(pollGenerator(), (Records{{1, "FF3801B801"}}));
    EXPECT_TRUE(pollGenerator().empty());

    // The box changes a silent channel's frequency without sending it.
    s.setActiveChannel(2);
    s.editGeneratorFrequency(100, true);
    EXPECT_TRUE(pollGenerator().empty());
    EXPECT_EQ(s.generator(2).frequency, 100);
    s.setActiveChannel(1);
    s.editGeneratorFrequency(50000, true);   // limited to 20 kHz
    EXPECT_EQ(pollGenerator(), (Records{{1, "FF384E2001"}}));

    s.setGeneratorView(true);
    s.setGeneratorView(false);
    EXPECT_EQ(pollGenerator(), (Records{{1, "FCE04E2000"}}));   // -80.0 dB, type 0
    EXPECT_EQ(s.generator(2).level, -80);
    EXPECT_EQ(s.generator(1).type, GeneratorChannel::Off);
}

TEST_F(StatusWindowInDevice, TheSignBlinksUntilClickedAgainAndStopsLit)
{
    DeviceStatus &s = device->status();
    device->update();
    EXPECT_TRUE(s.signLit());
    s.toggleSignBlinking();
    std::vector<bool> lit;
    for (int i = 0; i < 4; ++i) {
        advance(0.15);
        device->update();
        lit.push_back(s.signLit());
    }
    EXPECT_EQ(lit, (std::vector<bool>{false, true, false, true}));
    advance(0.05);   // within a blink period nothing changes
    device->update();
    EXPECT_TRUE(s.signLit());
    advance(0.15);
    device->update();
    ASSERT_FALSE(s.signLit());
    s.toggleSignBlinking();
    advance(0.15);
    device->update();
    EXPECT_TRUE(s.signLit());
    advance(0.15);
    device->update();
    EXPECT_TRUE(s.signLit());
}

TEST_F(StatusWindowInDevice, TheWindowSwitchesViewsAndItsControlsEdit)
{
    QWidget workspace;
    DeviceStatus &s = device->status();
    s.setParentWindow(&workspace);
    answer(RequestTemperature, "5F28");   // 95 and 40 degrees
    s.showWindow();
    const QSize statusSize = s.widget()->size();
    auto &layers = s.widget()->layers();
    // The standby button is the first toggle, the generator button the second.
    std::vector<widgets::ToggleButtonLayer *> toggles;
    for (int i = 0; i < layers.count(); ++i)
        if (auto *t = layers.layerAs<widgets::ToggleButtonLayer>(i))
            toggles.push_back(t);
    ASSERT_EQ(toggles.size(), 2u);
    // The sign is the lamp at the top right; a click starts its blinking, a second stops it.
    widgets::StatusButtonLayer *sign = nullptr;
    for (int i = 0; i < layers.count(); ++i)
        if (auto *l = layers.layerAs<widgets::StatusButtonLayer>(i); l && l->location().left() == 153)
            sign = l;
    ASSERT_TRUE(sign);
    QTest::mouseClick(s.widget(), Qt::LeftButton, {}, sign->location().center().toPoint());
    EXPECT_TRUE(s.signBlinking());
    QTest::mouseClick(s.widget(), Qt::LeftButton, {}, sign->location().center().toPoint());
    EXPECT_FALSE(s.signBlinking());
    QTest::mouseClick(s.widget(), Qt::LeftButton, {}, toggles[0]->location().center().toPoint());
    EXPECT_TRUE(s.standby());
    EXPECT_TRUE(s.standbyChanged());
    QTest::mouseClick(s.widget(), Qt::LeftButton, {}, toggles[1]->location().center().toPoint());
    ASSERT_TRUE(s.generatorView());
    QCoreApplication::processEvents();
    EXPECT_NE(s.widget()->size(), statusSize);   // the generator background

    auto *level = s.widget()->findChild<widgets::ValueBox *>("editField_Generator_Gain");
    ASSERT_TRUE(level);
    level->setFocus();
    level->selectAll();
    QTest::keyClicks(level, "-12");
    QTest::keyClick(level, Qt::Key_Return);
    EXPECT_EQ(s.generator(1).level, -12);
    EXPECT_TRUE(s.generatorChanged());
    ASSERT_TRUE(s.widget()->findChild<widgets::ValueBox *>("editField_Generator_Freq"));

    // Its generator button turned off returns to the status view.
    std::vector<widgets::ToggleButtonLayer *> on;
    for (int i = 0; i < s.widget()->layers().count(); ++i)
        if (auto *t = s.widget()->layers().layerAs<widgets::ToggleButtonLayer>(i))
            on.push_back(t);
    ASSERT_GE(on.size(), 2u);
    QTest::mouseClick(s.widget(), Qt::LeftButton, {}, on[1]->location().center().toPoint());
    EXPECT_FALSE(s.generatorView());
    QCoreApplication::processEvents();
    EXPECT_EQ(s.widget()->size(), statusSize);
    s.hideWindow();
}

} // namespace
