// SPDX-License-Identifier: Apache-2.0
// The delay block with the real skin: time and distance linked at the speed of sound, the
// knob, the on switch, the effective records, reset and sync through the popup menu, and
// values from outside limited to the ranges.
#include <QTest>
#include <cmath>
#include <limits>

#include "delay.h"
#include "deviceFixture.h"
#include "dialogs.h"
#include "knobLayer.h"
#include "valueBox.h"

using namespace vexa;
using namespace vexa::test;
using widgets::Delay;
using widgets::DelayChannel;

namespace {

// Each test gets a Delay block built from the skin's delay background and parented to a shown
// workspace. Before the test, the block is switched on and its change marks are cleared, and every
// dialog is answered Ok so that menu entries that ask still go ahead.
class DelayWindow : public ::testing::Test {
protected:
    QWidget workspace;
    Delay delay{blockImages(skin::BgDelay)};
    // Counts calls of onChannelSwitchedOn; the linking test expects one call even though both
    // linked channels switch on at once.
    int switchedOn = 0;

    void SetUp() override
    {
        workspace.resize(800, 600);
        delay.setParentWindow(&workspace);
        delay.onChannelSwitchedOn = [this](widgets::Block *) { ++switchedOn; };
        delay.setBlockEnabled(true);
        // Cleared after enabling the block, so a test's changed checks see only its own edits and
        // not the switch-on.
        delay.clearChanged();
        workspace.show();
        delay.showWindow();
        // The answerer is a platform-wide setting, so TearDown empties it again and later tests do
        // not inherit Ok.
        platform::setDialogAnswerer({[](auto, const QString &, auto) { return platform::MessageResult::Ok; }, {}});
    }
    void TearDown() override { platform::setDialogAnswerer({}); }
    void type(widgets::ValueBox *box, const QString &text) { typeInto(box, text); }
    void choose(const QString &entry) { chooseMenuEntry(delay, entry); }
};

TEST_F(DelayWindow, ControlsSitWhereTheLayoutSays)
{
    EXPECT_EQ(delay.widget()->size(), processorSkin().backgrounds()[skin::BgDelay].size());
    EXPECT_EQ(delay.knob()->location().topLeft().toPoint(), Delay::kKnobAt);
    EXPECT_EQ(delay.onSwitch()->location().topLeft().toPoint(), Delay::kOnSwitchAt);
    EXPECT_EQ(delay.timeBox()->geometry(), QRect(41, 128, 45, 18));
    EXPECT_EQ(delay.distanceBox()->geometry(), QRect(41, 149, 45, 18));
}

TEST_F(DelayWindow, DistanceAndTimeAreOneValueAtTheSpeedOfSound)
{
    // Worked numbers: 3.43 m becomes 9.988 ms, which is about 343.4 m/s; both channels take the
    // value because they are linked.
    type(delay.distanceBox(), "3.43");
    EXPECT_NEAR(delay.channel(1).time, 9.988, 0.001);
    // The boxes show two decimals, and replace turns a locale's decimal comma into a point so the
    // check holds in any locale.
    EXPECT_EQ(delay.timeBox()->text().replace(',', '.'), "9.99");
    EXPECT_EQ(delay.distanceBox()->text().replace(',', '.'), "3.43");
    // Linked: both channels, switched on, marked to be sent.
    for (int c : {1, 2}) {
        EXPECT_TRUE(delay.channel(c).on) << c;
        EXPECT_TRUE(delay.channel(c).changed) << c;
    }
    EXPECT_EQ(switchedOn, 1);
    type(delay.timeBox(), "116.5");
    // The reverse direction at the same speed: 116.5 ms gives about 40 m.
    EXPECT_NEAR(delay.distanceBox()->value(), 40.0, 0.01);
}

TEST_F(DelayWindow, AKnobDragUnlinkedSetsTheActiveChannelOnly)
{
    delay.setLink(1, false);
    delay.setActiveChannel(2);
    delay.refresh();
    // The drag starts at the knob's centre and moves 60 pixels up, which the test expects to raise
    // the value above 0.
    const QPoint at = delay.knob()->location().center().toPoint();
    QTest::mousePress(delay.widget(), Qt::LeftButton, {}, at);
    QTest::mouseMove(delay.widget(), at + QPoint(0, -60));
    QTest::mouseRelease(delay.widget(), Qt::LeftButton, {}, at + QPoint(0, -60));
    EXPECT_GT(delay.channel(2).time, 0);
    EXPECT_DOUBLE_EQ(delay.channel(2).time, delay.knob()->value());
    EXPECT_DOUBLE_EQ(delay.timeBox()->value(), delay.channel(2).time);
    // Channel 1 stays at 0 with no change mark, so an unlinked drag leaves the inactive channel
    // out of what is sent.
    EXPECT_DOUBLE_EQ(delay.channel(1).time, 0);
    EXPECT_FALSE(delay.channel(1).changed);
}

TEST_F(DelayWindow, EffectiveRecordsAreSilentWhereTheBlockOrChannelIsOff)
{
    delay.editTime(12.34);
    delay.setActiveChannel(2);
    delay.setLink(1, false);
    delay.setChannelOn(false);
    // effective() gives the records as sent: channel 2 is off and reads time 0, while channel 1
    // keeps 12.34.
    const auto effective = delay.effective();
    EXPECT_DOUBLE_EQ(effective[0].time, 12.34);
    EXPECT_DOUBLE_EQ(effective[1].time, 0);
    EXPECT_FALSE(effective[1].on);
    EXPECT_DOUBLE_EQ(delay.channel(2).time, 12.34);   // kept for switching on again
    delay.clearChanged();
    // Switching the block off marks both channels and the block as changed, because every
    // effective record then drops to 0.
    delay.setBlockEnabled(false);
    EXPECT_TRUE(delay.channel(1).changed && delay.channel(2).changed && delay.blockChanged());
    for (const DelayChannel &c : delay.effective())
        EXPECT_DOUBLE_EQ(c.time, 0);
}

TEST_F(DelayWindow, ResetKeepsTheOnFlagsAndSyncCopiesTheActiveChannel)
{
    delay.editTime(20);
    choose("reset");
    for (int c : {1, 2}) {
        EXPECT_DOUBLE_EQ(delay.channel(c).time, 0) << c;
        EXPECT_TRUE(delay.channel(c).on) << c;
    }
    delay.setLink(1, false);
    delay.editTime(7.5);
    delay.setChannelOn(false);
    delay.clearChanged();
    // Channel 1 is active here. Sync copies its time and its off flag onto channel 2 and marks
    // only channel 2 as changed.
    choose("sync channels");
    EXPECT_DOUBLE_EQ(delay.channel(2).time, 7.5);
    EXPECT_FALSE(delay.channel(2).on);
    EXPECT_TRUE(delay.channel(2).changed);
    EXPECT_FALSE(delay.channel(1).changed);
    // Abort changes nothing.
    platform::setDialogAnswerer({[](auto, const QString &, auto) { return platform::MessageResult::Abort; }, {}});
    choose("reset");
    EXPECT_DOUBLE_EQ(delay.channel(1).time, 7.5);
}

TEST_F(DelayWindow, ValuesFromOutsideAreLimited)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN is limited to 0 and +inf to kMaxTime rather than being stored as they come.
    delay.setAll({{nan, true, true}, {inf, true, true}});
    EXPECT_DOUBLE_EQ(delay.channel(1).time, 0);
    EXPECT_DOUBLE_EQ(delay.channel(2).time, widgets::delay::kMaxTime);
    // -inf is limited to the low end, 0.
    delay.applyToAffected({-inf, false, true});
    EXPECT_DOUBLE_EQ(delay.channel(1).time, 0);
    // 500 is above the range and becomes kMaxTime; channel 2's 5 is not taken, and its time reads
    // 0.
    delay.setAll({{500, true, true}, {5, true, false}});   // channel 2 holds no data
    EXPECT_DOUBLE_EQ(delay.channel(1).time, widgets::delay::kMaxTime);
    EXPECT_DOUBLE_EQ(delay.channel(2).time, 0);
    // The distance derived from the limited times stays finite.
    EXPECT_TRUE(std::isfinite(delay.distanceBox()->value()));
}

TEST_F(DelayWindow, ClosingAndReopeningKeepsValuesAndPosition)
{
    delay.editTime(3);
    delay.widget()->move(150, 60);
    delay.hideWindow();
    // Hiding destroys the controls, so knob() is null while the window is closed.
    EXPECT_FALSE(delay.knob());
    delay.showWindow();
    // Reopening rebuilds the window at its old position, with the time kept by the block.
    EXPECT_EQ(delay.widget()->pos(), QPoint(150, 60));
    EXPECT_DOUBLE_EQ(delay.timeBox()->value(), 3);
}

} // namespace
