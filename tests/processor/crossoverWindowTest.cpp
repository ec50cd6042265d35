// SPDX-License-Identifier: Apache-2.0
// The crossover block with the real skin: the layout, a frequency edit switching its filter on
// in the affected channels, the on buttons, the effective records with the block switch off,
// sync through the popup menu, and values from outside limited to the ranges.
#include <QAction>
#include <QMenu>
#include <QTest>
#include <cmath>
#include <limits>

#include "crossover.h"
#include "deviceFixture.h"
#include "dialogs.h"
#include "knobLayer.h"
#include "valueBox.h"

using namespace vexa;
using namespace vexa::test;
using widgets::Crossover;
using widgets::CrossoverChannel;
using Kind = widgets::CrossoverFilterKind;

namespace {

constexpr Kind kHighpass = Kind::Highpass;
constexpr Kind kLowpass = Kind::Lowpass;

// True when any of the three change flags of the channel is set.
bool anyChanged(const CrossoverChannel &c)
{
    return c.highpassChanged || c.lowpassChanged || c.channelChanged;
}

// Every dialog is answered Ok, so the confirmation for sync goes through; one test swaps in Abort.
// switchedOn counts onChannelSwitchedOn events.
class CrossoverWindow : public ::testing::Test {
protected:
    QWidget workspace;
    Crossover xover{blockImages(skin::BgXover)};
    int switchedOn = 0;

    void SetUp() override
    {
        workspace.resize(800, 600);
        xover.setParentWindow(&workspace);
        xover.onChannelSwitchedOn = [this](widgets::Block *) { ++switchedOn; };
        // The block is enabled first and the flags are cleared, so each test starts with no change
        // or curve flags.
        xover.setBlockEnabled(true);
        xover.clearChanged();
        xover.clearCurveChanged();
        workspace.show();
        xover.showWindow();
        platform::setDialogAnswerer({[](auto, const QString &, auto) { return platform::MessageResult::Ok; }, {}});
    }
    // The answerer is reset so that no later test inherits it.
    void TearDown() override { platform::setDialogAnswerer({}); }
    void click(widgets::ToggleButtonLayer *button)
    {
        QTest::mouseClick(xover.widget(), Qt::LeftButton, {}, button->location().center().toPoint());
    }
    QStringList menuEntries() const
    {
        QStringList entries;
        for (QAction *action : xover.popupMenu()->actions())
            entries << action->text();
        return entries;
    }
};

TEST_F(CrossoverWindow, ControlsSitWhereTheLayoutSays)
{
    EXPECT_EQ(xover.widget()->size(), processorSkin().backgrounds()[skin::BgXover].size());
    for (Kind f : {kHighpass, kLowpass}) {
        // The filter kind is mapped to its index in kKnobAt and kOnSwitchAt: 0 for the high-pass,
        // 1 for the low-pass.
        const size_t i = f == kHighpass ? 0 : 1;
        EXPECT_EQ(xover.knob(f)->location().topLeft().toPoint(), Crossover::kKnobAt[i]);
        EXPECT_EQ(xover.onSwitch(f)->location().topLeft().toPoint(), Crossover::kOnSwitchAt[i]);
        EXPECT_TRUE(xover.knob(f)->frequencyCurve());
        EXPECT_EQ(xover.box(f)->minValue(), 10);
        EXPECT_EQ(xover.box(f)->maxValue(), 20000);
    }
    EXPECT_EQ(xover.box(kHighpass)->objectName(), "editField_Freq1");
    EXPECT_EQ(xover.box(kHighpass)->geometry(), QRect(27, 83, 45, 18));
    EXPECT_EQ(xover.box(kLowpass)->objectName(), "editField_Freq2");
    EXPECT_EQ(xover.box(kLowpass)->geometry(), QRect(27, 179, 45, 18));
    EXPECT_EQ(menuEntries(), (QStringList{"sync channels", "copy", "paste"}));
    // The defaults, shown.
    EXPECT_DOUBLE_EQ(xover.box(kHighpass)->value(), 200);
    EXPECT_DOUBLE_EQ(xover.knob(kLowpass)->value(), 250);
    EXPECT_FALSE(xover.onSwitch(kHighpass)->state());
}

TEST_F(CrossoverWindow, TypingAFrequencyLinkedSetsAndSwitchesOnThatFilterInBothChannels)
{
    typeInto(xover.box(kHighpass), "80");
    for (int c : {1, 2}) {
        const CrossoverChannel &ch = xover.channel(c);
        EXPECT_DOUBLE_EQ(ch.highpassFreq, 80) << c;
        EXPECT_TRUE(ch.highpassOn && ch.highpassChanged && ch.channelChanged) << c;
        EXPECT_FALSE(ch.lowpassOn || ch.lowpassChanged) << c;   // the other filter is left alone
    }
    EXPECT_TRUE(xover.blockChanged());
    EXPECT_TRUE(xover.curveChanged());
    // One edit raises one event, although two channels switched the filter on.
    EXPECT_EQ(switchedOn, 1);
    EXPECT_TRUE(xover.onSwitch(kHighpass)->state());
    EXPECT_DOUBLE_EQ(xover.knob(kHighpass)->value(), 80);
    // Outside the range the box holds the value at its end.
    typeInto(xover.box(kLowpass), "25000");
    // Typing 25000 gives 20000.
    EXPECT_DOUBLE_EQ(xover.channel(2).lowpassFreq, 20000);
}

TEST_F(CrossoverWindow, AKnobDragUnlinkedSetsTheActiveChannelOnly)
{
    xover.setLink(1, false);
    xover.setActiveChannel(2);
    // Refresh makes the window show channel 2 after the active channel changes.
    xover.refresh();
    const QPoint at = xover.knob(kLowpass)->location().center().toPoint();
    QTest::mousePress(xover.widget(), Qt::LeftButton, {}, at);
    // Dragging the low-pass knob up 60 pixels raises its frequency above the default 250.
    QTest::mouseMove(xover.widget(), at + QPoint(0, -60));
    QTest::mouseRelease(xover.widget(), Qt::LeftButton, {}, at + QPoint(0, -60));
    const double dragged = xover.knob(kLowpass)->value();
    EXPECT_GT(dragged, 250);
    EXPECT_DOUBLE_EQ(xover.channel(2).lowpassFreq, dragged);
    EXPECT_DOUBLE_EQ(xover.box(kLowpass)->value(), dragged);
    EXPECT_TRUE(xover.channel(2).lowpassOn);
    EXPECT_DOUBLE_EQ(xover.channel(1).lowpassFreq, 250);
    EXPECT_FALSE(anyChanged(xover.channel(1)));
}

TEST_F(CrossoverWindow, TheOnButtonsSwitchTheirFilterAndOnlySwitchingOnRaisesTheEvent)
{
    click(xover.onSwitch(kLowpass));
    EXPECT_TRUE(xover.channel(1).lowpassOn && xover.channel(2).lowpassOn);
    EXPECT_TRUE(xover.channel(2).lowpassChanged);
    EXPECT_FALSE(xover.channel(2).highpassChanged);
    EXPECT_EQ(switchedOn, 1);
    xover.clearChanged();
    // The second click switches the filter off in both channels without raising the event, and it
    // keeps the frequency at 250.
    click(xover.onSwitch(kLowpass));
    EXPECT_FALSE(xover.channel(1).lowpassOn);
    EXPECT_TRUE(xover.channel(1).lowpassChanged && xover.blockChanged());
    EXPECT_EQ(switchedOn, 1);
    EXPECT_DOUBLE_EQ(xover.channel(1).lowpassFreq, 250);
}

TEST_F(CrossoverWindow, TheBlockOffSendsBothFiltersOffWithTheirFrequencies)
{
    xover.editFrequency(kHighpass, 120);
    xover.editFrequency(kLowpass, 3000);
    xover.clearChanged();
    xover.clearCurveChanged();
    // With the block switched off, effective() reports both filters off at their edited
    // frequencies, with every flag set; channel() still holds the filter states to restore later.
    xover.setBlockEnabled(false);
    EXPECT_TRUE(xover.blockChanged() && xover.curveChanged());
    for (const CrossoverChannel &c : xover.effective()) {
        EXPECT_TRUE(c.highpassChanged && c.lowpassChanged && c.channelChanged);
        EXPECT_FALSE(c.highpassOn || c.lowpassOn);
        EXPECT_DOUBLE_EQ(c.highpassFreq, 120);
        EXPECT_DOUBLE_EQ(c.lowpassFreq, 3000);
    }
    EXPECT_TRUE(xover.channel(1).highpassOn);   // kept for switching on again
    // Switching a filter off on a block that is off leaves the block as it is.
    xover.setFilterOn(kLowpass, false);
    // Each editFrequency counted once; switching the filter off raises nothing and does not
    // re-enable the block.
    EXPECT_EQ(switchedOn, 2);   // the two edits only
    EXPECT_FALSE(xover.blockEnabled());
    xover.setBlockEnabled(true);
    // Index 1 of effective() is channel 2; its high-pass returns once the block is on.
    EXPECT_TRUE(xover.effective()[1].highpassOn);
}

TEST_F(CrossoverWindow, SyncCopiesTheActiveChannelWithoutSwitchingAnythingOn)
{
    xover.setLink(1, false);
    xover.editFrequency(kHighpass, 90);
    xover.editFrequency(kLowpass, 1800);
    xover.setFilterOn(kLowpass, false);
    xover.clearChanged();
    xover.clearCurveChanged();
    const int before = switchedOn;
    // Channel 1 is copied to channel 2, including the low-pass being off, and switchedOn does not
    // change.
    chooseMenuEntry(xover, "sync channels");
    const CrossoverChannel &c2 = xover.channel(2);
    EXPECT_DOUBLE_EQ(c2.highpassFreq, 90);
    EXPECT_TRUE(c2.highpassOn);
    EXPECT_DOUBLE_EQ(c2.lowpassFreq, 1800);
    EXPECT_FALSE(c2.lowpassOn);
    EXPECT_TRUE(c2.highpassChanged && c2.lowpassChanged && c2.channelChanged);
    EXPECT_FALSE(anyChanged(xover.channel(1)));
    EXPECT_TRUE(xover.blockChanged() && xover.curveChanged());
    EXPECT_EQ(switchedOn, before);
    // Abort changes nothing.
    platform::setDialogAnswerer({[](auto, const QString &, auto) { return platform::MessageResult::Abort; }, {}});
    // With Abort answered, channel 2 keeps 90 and does not take 40.
    xover.editFrequency(kHighpass, 40);
    chooseMenuEntry(xover, "sync channels");
    EXPECT_DOUBLE_EQ(xover.channel(2).highpassFreq, 90);
}

TEST_F(CrossoverWindow, ValuesFromOutsideAreLimitedAndFiltersNotHeldAreKept)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    CrossoverChannel wild;
    // 0 is below the range and becomes 10; infinity becomes 20000.
    wild.take(kHighpass, 0, true);
    wild.take(kLowpass, inf, true);
    CrossoverChannel odd;
    // A NaN frequency falls back to the default 200. The lowpassFreq of 5 is ignored because the
    // low-pass is not held, so the default 250 stays.
    odd.take(kHighpass, nan, false);   // the low-pass is not held
    odd.lowpassFreq = 5;
    xover.setAll({wild, odd});
    EXPECT_DOUBLE_EQ(xover.channel(1).highpassFreq, 10);
    EXPECT_DOUBLE_EQ(xover.channel(1).lowpassFreq, 20000);
    EXPECT_DOUBLE_EQ(xover.channel(2).highpassFreq, 200);   // no number: the default
    EXPECT_DOUBLE_EQ(xover.channel(2).lowpassFreq, 250);
    EXPECT_TRUE(xover.curveChanged() && xover.blockChanged());
    EXPECT_TRUE(xover.channel(1).lowpassChanged);
    // A filter that is not held raises no change flag.
    EXPECT_FALSE(xover.channel(2).lowpassChanged);
    CrossoverChannel pasted;
    pasted.take(kLowpass, -inf, true);
    // -infinity is limited to 10 on channel 2. The high-pass is not held, so it keeps 200, and the
    // box shows the new low-pass value.
    xover.applyToAffected(pasted);
    EXPECT_DOUBLE_EQ(xover.channel(2).lowpassFreq, 10);
    EXPECT_DOUBLE_EQ(xover.channel(2).highpassFreq, 200);
    EXPECT_DOUBLE_EQ(xover.box(kLowpass)->value(), 10);
}

TEST_F(CrossoverWindow, ClosingAndReopeningKeepsValuesAndPosition)
{
    xover.editFrequency(kLowpass, 4000);
    xover.widget()->move(150, 60);
    xover.hideWindow();
    // Hiding the window destroys its layers, so the knob is gone; values and position live in the
    // block and return on showWindow.
    EXPECT_FALSE(xover.knob(kLowpass));
    xover.showWindow();
    EXPECT_EQ(xover.widget()->pos(), QPoint(150, 60));
    EXPECT_DOUBLE_EQ(xover.box(kLowpass)->value(), 4000);
    EXPECT_TRUE(xover.onSwitch(kLowpass)->state());
}

} // namespace
