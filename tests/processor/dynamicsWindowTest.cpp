// SPDX-License-Identifier: Apache-2.0
// The dynamics block with the real skin: the eight knobs and boxes with their ranges, the two
// switches, the effective records, the transfer curve in the level graph, reset and sync
// through the popup menu, and values from outside limited to the ranges.
#include <QAction>
#include <QMenu>
#include <QTest>
#include <cmath>
#include <limits>

#include "deviceFixture.h"
#include "dialogs.h"
#include "dynamics.h"
#include "graphControl.h"
#include "knobLayer.h"
#include "valueBox.h"

using namespace vexa;
using namespace vexa::test;
using widgets::Dynamics;
using widgets::DynamicsChannel;
namespace dyn = widgets::dynamics;

namespace {

widgets::BlockImages dynamicsImages()
{
    const Skin &skin = processorSkin();
    return {skin.backgrounds()[skin::BgDynamic], skin.controls(), {skin.font()[0], skin.font()[1], skin.font()[2]}};
}

// Each test gets a fresh workspace and block, with the block's window shown inside it. The
// workspace is declared before the block, so it is built first and destroyed last, after the block
// it parents.
class DynamicsWindow : public ::testing::Test {
protected:
    QWidget workspace;
    Dynamics dynamics{dynamicsImages()};
    // Counts calls to onChannelSwitchedOn; tests that check it per step set it back to 0 first.
    int switchedOn = 0;

    void SetUp() override
    {
        workspace.resize(800, 600);
        // The block is given its parent before showWindow below, and the workspace is shown first.
        dynamics.setParentWindow(&workspace);
        dynamics.onChannelSwitchedOn = [this](widgets::Block *) { ++switchedOn; };
        workspace.show();
        dynamics.showWindow();
        // Every dialog answers Ok, so menu entries that ask first, such as reset, go ahead.
        // TearDown clears the answerer so no later test inherits it.
        platform::setDialogAnswerer({[](auto, const QString &, auto) { return platform::MessageResult::Ok; }, {}});
    }
    void TearDown() override { platform::setDialogAnswerer({}); }
    // Selecting all first makes the typed text replace the shown value instead of adding to it;
    // Return commits it.
    void type(widgets::ValueBox *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // Triggers every popup action whose text matches exactly; an entry not found does nothing.
    void choose(const QString &entry)
    {
        for (QAction *action : dynamics.popupMenu()->actions())
            if (action->text() == entry)
                action->trigger();
    }
    // Press, move and release happen in the block widget's coordinates, starting at the knob's
    // centre, so the offset alone sets how far the knob turns.
    void drag(widgets::KnobLayer *knob, QPoint by)
    {
        const QPoint at = knob->location().center().toPoint();
        QTest::mousePress(dynamics.widget(), Qt::LeftButton, {}, at);
        QTest::mouseMove(dynamics.widget(), at + by);
        QTest::mouseRelease(dynamics.widget(), Qt::LeftButton, {}, at + by);
    }
    void click(widgets::ToggleButtonLayer *button)
    {
        QTest::mouseClick(dynamics.widget(), Qt::LeftButton, {}, button->location().center().toPoint());
    }
};

TEST_F(DynamicsWindow, ControlsSitWhereTheLayoutSays)
{
    // The block widget takes exactly the size of its background image.
    EXPECT_EQ(dynamics.widget()->size(), processorSkin().backgrounds()[skin::BgDynamic].size());
    // Each field is checked against the block's own position and name tables and against the range
    // the shared rangeOf gives.
    for (int f = 0; f < dyn::kFields; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(dynamics.knob(dyn::Field(f))->location().topLeft().toPoint(), Dynamics::kKnobsAt[size_t(f)]);
        widgets::ValueBox *box = dynamics.box(dyn::Field(f));
        EXPECT_EQ(box->objectName(), Dynamics::kBoxNames[size_t(f)]);
        EXPECT_EQ(box->geometry(), QRect(Dynamics::kBoxesAt[size_t(f)], QSize(45, 18)));
        EXPECT_EQ(box->minValue(), dyn::rangeOf(dyn::Field(f)).min);
        EXPECT_EQ(box->maxValue(), dyn::rangeOf(dyn::Field(f)).max);
    }
    // Two boxes are pinned to absolute positions, so a wrong table cannot pass just by agreeing
    // with itself.
    EXPECT_EQ(dynamics.box(dyn::Limit)->geometry().topLeft(), QPoint(12, 83));
    EXPECT_EQ(dynamics.box(dyn::GateTime)->geometry().topLeft(), QPoint(192, 179));
    EXPECT_TRUE(dynamics.box(dyn::GateTime)->wholeNumbers());
    EXPECT_EQ(dynamics.enabledSwitch()->location().topLeft().toPoint(), Dynamics::kEnabledSwitchAt);
    EXPECT_EQ(dynamics.gateSwitch()->location().topLeft().toPoint(), Dynamics::kGateSwitchAt);
    EXPECT_EQ(dynamics.graph()->geometry(), QRect(Dynamics::kGraphAt, Dynamics::kGraphSize));
    EXPECT_EQ(dynamics.graph()->mode(), widgets::GraphControl::Mode::Level);
    // The defaults as the boxes show them.
    EXPECT_EQ(dynamics.box(dyn::Release)->text().replace(',', '.'), "200.0");
    EXPECT_EQ(dynamics.box(dyn::GateTime)->text().replace(',', '.'), "4.0");   // the unit's one decimal
}

TEST_F(DynamicsWindow, TurningTheLimitKnobLinkedChangesBothChannelsAndSwitchesThemOn)
{
    // Changed flags are cleared first, so the flags asserted below come from the drag alone.
    dynamics.clearChanged();
    drag(dynamics.knob(dyn::Limit), {0, 60});   // down: lower
    // Read from channel 1 only; with the default link both channels must hold the same value, as
    // the loop checks.
    const double limit = dynamics.channel(1).limit;
    // The default limit is 24, so any downward turn lands below it.
    EXPECT_LT(limit, 24);
    EXPECT_DOUBLE_EQ(dynamics.knob(dyn::Limit)->value(), limit);
    for (int c : {1, 2}) {
        SCOPED_TRACE(c);
        const DynamicsChannel &ch = dynamics.channel(c);
        EXPECT_DOUBLE_EQ(ch.limit, limit);
        EXPECT_TRUE(ch.enabled);
        EXPECT_TRUE(ch.levelsChanged && ch.channelChanged);
        EXPECT_FALSE(ch.gateEnabled);
    }
    EXPECT_TRUE(dynamics.blockEnabled());
    EXPECT_TRUE(dynamics.blockChanged());
    // At least once, since a drag may report more than one step.
    EXPECT_GE(switchedOn, 1);
    EXPECT_DOUBLE_EQ(dynamics.box(dyn::Limit)->value(), limit);
    EXPECT_TRUE(dynamics.enabledSwitch()->state());
}

TEST_F(DynamicsWindow, EachBoxStoresItsFieldAndMarksItsGroupOnTheActiveChannel)
{
    // The link is cleared and channel 2 made active so that typed values must land on channel 2
    // alone. refresh lets the boxes show channel 2.
    dynamics.setBlockEnabled(true);
    dynamics.setLink(1, false);
    dynamics.setActiveChannel(2);
    dynamics.refresh();
    // Each case names the flag group the field belongs to and the switch that an edit turns on, as
    // pointers to members. For example, "-99" for Compress is raised to the minimum -50, "0.05"
    // for Attack to 0.1, and "1k" is read as 1000.
    struct Case {
        dyn::Field field;
        const char *typed;
        double stored;
        bool DynamicsChannel::*group;
        bool DynamicsChannel::*onFlag;
    };
    const Case cases[] = {
        {dyn::Limit, "-10", -10, &DynamicsChannel::levelsChanged, &DynamicsChannel::enabled},
        {dyn::Compress, "-99", -50, &DynamicsChannel::levelsChanged, &DynamicsChannel::enabled},
        {dyn::Ratio, "4", 4, &DynamicsChannel::levelsChanged, &DynamicsChannel::enabled},
        {dyn::Attack, "0.05", 0.1, &DynamicsChannel::timesChanged, &DynamicsChannel::enabled},
        {dyn::Release, "1k", 1000, &DynamicsChannel::timesChanged, &DynamicsChannel::enabled},
        {dyn::PostGain, "3.5", 3.5, &DynamicsChannel::gainChanged, &DynamicsChannel::enabled},
        {dyn::GateValue, "-60", -60, &DynamicsChannel::gateChanged, &DynamicsChannel::gateEnabled},
        {dyn::GateTime, "3", 3, &DynamicsChannel::gateChanged, &DynamicsChannel::gateEnabled},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Both switches go off and the counters are reset before each case, so every case must
        // switch its channel on again and raise exactly one event.
        dynamics.setChannelEnabled(false);
        dynamics.setGateEnabled(false);
        dynamics.clearChanged();
        switchedOn = 0;
        type(dynamics.box(c.field), c.typed);
        const DynamicsChannel &ch = dynamics.channel(2);
        EXPECT_DOUBLE_EQ(Dynamics::valueOf(ch, c.field), c.stored);
        EXPECT_TRUE(ch.*c.group);
        EXPECT_TRUE(ch.*c.onFlag);
        // Gate fields mark only the gate group; every other field also marks channelChanged.
        EXPECT_EQ(ch.channelChanged, c.group != &DynamicsChannel::gateChanged);
        EXPECT_EQ(switchedOn, 1);
        EXPECT_DOUBLE_EQ(dynamics.knob(c.field)->value(), c.stored);
        // Channel 1 keeps its defaults and its flags, which proves the link is really off.
        EXPECT_FALSE(dynamics.channel(1).levelsChanged || dynamics.channel(1).gateChanged);
        EXPECT_DOUBLE_EQ(Dynamics::valueOf(dynamics.channel(1), c.field),
                         Dynamics::valueOf(DynamicsChannel{}, c.field));
    }
}

TEST_F(DynamicsWindow, TheGateTimeKnobStoresWholeNumbersWhileItTurnsSmoothly)
{
    // Dragging up raises the time above the default 4. The stored value is rounded to a whole
    // number, and the box shows it with one decimal.
    drag(dynamics.knob(dyn::GateTime), {0, -100});
    const double time = dynamics.channel(1).gateTime;
    EXPECT_EQ(time, std::nearbyint(time));
    EXPECT_GT(time, 4);
    EXPECT_EQ(dynamics.box(dyn::GateTime)->text().replace(',', '.'), QString::number(int(time)) + ".0");
}

TEST_F(DynamicsWindow, TheSwitchesMarkTheirGroupsAndOnlySwitchingOnRaisesTheEvent)
{
    dynamics.clearChanged();
    // With the default link, one click switches both channels on. It marks the level, time, gain
    // and channel groups, but not the gate group.
    click(dynamics.enabledSwitch());
    EXPECT_TRUE(dynamics.channel(1).enabled && dynamics.channel(2).enabled);
    EXPECT_TRUE(dynamics.channel(2).levelsChanged && dynamics.channel(2).timesChanged);
    EXPECT_TRUE(dynamics.channel(2).gainChanged && dynamics.channel(2).channelChanged);
    EXPECT_FALSE(dynamics.channel(2).gateChanged);
    EXPECT_EQ(switchedOn, 1);
    // Switching off raises no event, so the count stays at 1.
    click(dynamics.enabledSwitch());
    EXPECT_FALSE(dynamics.channel(1).enabled);
    EXPECT_EQ(switchedOn, 1);
    dynamics.clearChanged();
    // The gate switch raises its own event, bringing the count to 2, and touches only the gate
    // group.
    click(dynamics.gateSwitch());
    EXPECT_TRUE(dynamics.channel(1).gateEnabled && dynamics.channel(2).gateChanged);
    EXPECT_FALSE(dynamics.channel(1).levelsChanged);
    EXPECT_EQ(switchedOn, 2);
}

TEST_F(DynamicsWindow, EffectiveRecordsAreNeutralWhereTheBlockOrChannelIsOff)
{
    // With the default link these edits reach both channels and switch them on.
    dynamics.editValue(dyn::Limit, -10);
    dynamics.editValue(dyn::Compress, -20);
    dynamics.editValue(dyn::PostGain, 6);
    dynamics.editValue(dyn::GateValue, -40);
    dynamics.editValue(dyn::Ratio, 5);
    // Channel 1 enabled, channel 2 not, link cleared.
    dynamics.setLink(1, false);
    dynamics.setActiveChannel(2);
    dynamics.setChannelEnabled(false);
    // A disabled channel reports neutral thresholds (24) and 0 post gain in its effective record.
    // Its gate fields and ratio pass through unchanged.
    auto effective = dynamics.effective();
    EXPECT_DOUBLE_EQ(effective[0].limit, -10);
    EXPECT_DOUBLE_EQ(effective[0].postGain, 6);
    EXPECT_DOUBLE_EQ(effective[1].limit, 24);
    EXPECT_DOUBLE_EQ(effective[1].compress, 24);
    EXPECT_DOUBLE_EQ(effective[1].postGain, 0);
    EXPECT_DOUBLE_EQ(effective[1].gateValue, -40);   // the gate is the gate's own
    EXPECT_TRUE(effective[1].gateEnabled);
    EXPECT_DOUBLE_EQ(effective[1].ratio, 5);
    EXPECT_DOUBLE_EQ(dynamics.channel(2).limit, -10);   // kept for switching on again
    // The block off: every channel neutral, the gate too; the rest passes unchanged.
    dynamics.clearChanged();
    // Switching the block off marks the block, every channel's gate group and every channel's
    // channelChanged.
    dynamics.setBlockEnabled(false);
    EXPECT_TRUE(dynamics.blockChanged() && dynamics.channel(1).gateChanged && dynamics.channel(2).channelChanged);
    // With the block off the gate is neutral too: -80 and disabled. Ratio and gate time still pass
    // unchanged.
    effective = dynamics.effective();
    for (const DynamicsChannel &c : effective) {
        EXPECT_DOUBLE_EQ(c.limit, 24);
        EXPECT_DOUBLE_EQ(c.compress, 24);
        EXPECT_DOUBLE_EQ(c.postGain, 0);
        EXPECT_DOUBLE_EQ(c.gateValue, -80);
        EXPECT_FALSE(c.gateEnabled);
        EXPECT_DOUBLE_EQ(c.ratio, 5);
        EXPECT_DOUBLE_EQ(c.gateTime, 4);
    }
    // Only the values are neutralised; the stored enabled flag is still reported.
    EXPECT_TRUE(effective[0].enabled);
}

TEST_F(DynamicsWindow, TheTransferCurveCompressesLimitsAndIsDrawnInTheLevelGraph)
{
    DynamicsChannel levels;
    levels.compress = -20;
    levels.ratio = 4;
    levels.limit = -10;
    // An input of -8 is 12 above the compress threshold -20, and 12 / 4 = 3 gives -17. An input of
    // 24 would give -20 + 44 / 4 = -9, which the limit holds at -10. An input of -50 lies below
    // compress and passes as it is. A post gain of 2.5 then lifts it to -47.5.
    EXPECT_DOUBLE_EQ(dyn::transferLevel(levels, 0, -8), -17);
    EXPECT_DOUBLE_EQ(dyn::transferLevel(levels, 0, 24), -10);
    EXPECT_DOUBLE_EQ(dyn::transferLevel(levels, 0, -50), -50);
    EXPECT_DOUBLE_EQ(dyn::transferLevel(levels, 2.5, -50), -47.5);
    const auto curve = dyn::transferCurve(levels, 0);
    // The curve has 39 points, whose inputs run from -90 to 24.
    ASSERT_EQ(curve.size(), 39u);
    EXPECT_DOUBLE_EQ(curve.front().x(), -90);
    EXPECT_DOUBLE_EQ(curve.back().x(), 24);
    // Ratio 0 from outside data draws as 1: the line through the origin, no division by zero.
    levels.ratio = 0;
    levels.limit = 24;
    for (const QPointF &p : dyn::transferCurve(levels, 0))
        EXPECT_DOUBLE_EQ(p.y(), p.x());

    // In the window: the effective levels, the channel's own post gain, the graph's mapping.
    dynamics.editValue(dyn::Compress, -20);
    dynamics.editValue(dyn::Ratio, 4);
    dynamics.editValue(dyn::Limit, -10);
    dynamics.editValue(dyn::PostGain, 3);
    const widgets::GraphControl *graph = dynamics.graph();
    const auto &drawn = graph->curve(1);
    ASSERT_EQ(drawn.size(), 39u);
    EXPECT_DOUBLE_EQ(drawn[0].x(), graph->xOfLevel(-90));
    // The input -90 lies below compress and passes unchanged, plus the post gain of 3, giving -87.
    // The input 24 is limited to -10, plus 3, giving -7.
    EXPECT_DOUBLE_EQ(drawn[0].y(), graph->yOfLevel(-87));
    EXPECT_DOUBLE_EQ(drawn[38].x(), graph->xOfLevel(24));
    EXPECT_DOUBLE_EQ(drawn[38].y(), graph->yOfLevel(-7));
    // The block off: the device's neutral thresholds, the curve keeps the post gain.
    dynamics.setBlockEnabled(false);
    // With the block off the thresholds become 24, so the input 24 maps to 24, and the post gain
    // of 3 still drawn gives 27.
    EXPECT_DOUBLE_EQ(graph->curve(2)[38].y(), graph->yOfLevel(27));
}

TEST_F(DynamicsWindow, ResetKeepsTheSwitchesAndSyncCopiesTheActiveChannel)
{
    dynamics.editValue(dyn::Limit, -30);
    dynamics.editValue(dyn::GateTime, 7);
    dynamics.clearChanged();
    // Reset restores the default values (limit 24, gate time 4). The switches stay on, and every
    // group is marked on both channels.
    choose("reset");
    for (int c : {1, 2}) {
        SCOPED_TRACE(c);
        const DynamicsChannel &ch = dynamics.channel(c);
        EXPECT_DOUBLE_EQ(ch.limit, 24);
        EXPECT_DOUBLE_EQ(ch.gateTime, 4);
        EXPECT_TRUE(ch.enabled && ch.gateEnabled);
        EXPECT_TRUE(ch.levelsChanged && ch.timesChanged && ch.gainChanged && ch.channelChanged && ch.gateChanged);
    }
    EXPECT_TRUE(dynamics.enabledSwitch()->state());
    // Unlinked, the attack edit and the gate switch affect channel 1, the active channel, alone.
    // Sync then copies them to channel 2 and marks only channel 2's groups.
    dynamics.setLink(1, false);
    dynamics.editValue(dyn::Attack, 55);
    dynamics.setGateEnabled(false);
    dynamics.clearChanged();
    choose("sync channels");
    EXPECT_DOUBLE_EQ(dynamics.channel(2).attack, 55);
    EXPECT_FALSE(dynamics.channel(2).gateEnabled);
    EXPECT_TRUE(dynamics.channel(2).gateChanged && dynamics.channel(2).timesChanged);
    EXPECT_FALSE(dynamics.channel(1).timesChanged);
    // Abort changes nothing.
    platform::setDialogAnswerer({[](auto, const QString &, auto) { return platform::MessageResult::Abort; }, {}});
    choose("reset");
    EXPECT_DOUBLE_EQ(dynamics.channel(1).attack, 55);
}

TEST_F(DynamicsWindow, ValuesFromOutsideAreLimitedAndOnlyTheGroupsARecordHoldsAreTaken)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    DynamicsChannel wild;
    wild.limit = nan;
    wild.compress = -inf;
    wild.ratio = 0;
    wild.attack = 1e9;
    wild.release = -1;
    wild.postGain = inf;
    wild.gateValue = -3276.8;
    wild.gateTime = 3.4;
    wild.levelsChanged = wild.timesChanged = wild.gainChanged = wild.gateChanged = true;
    // Each value is clamped into its range: NaN goes to 24, -inf to -50, ratio 0 to 1, 1e9 to 200,
    // -1 to 0.1, inf to 12, and -3276.8 to -80. The gate time 3.4 is rounded to 3.
    dynamics.setAll({wild, DynamicsChannel{}});
    const DynamicsChannel &c1 = dynamics.channel(1);
    EXPECT_DOUBLE_EQ(c1.limit, 24);
    EXPECT_DOUBLE_EQ(c1.compress, -50);
    EXPECT_DOUBLE_EQ(c1.ratio, 1);
    EXPECT_DOUBLE_EQ(c1.attack, 200);
    EXPECT_DOUBLE_EQ(c1.release, 0.1);
    EXPECT_DOUBLE_EQ(c1.postGain, 12);
    EXPECT_DOUBLE_EQ(c1.gateValue, -80);
    EXPECT_DOUBLE_EQ(c1.gateTime, 3);
    for (const QPointF &p : dynamics.graph()->curve(1))
        EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()));
    // Only the gate given: the levels stay and the limiter's switch too.
    dynamics.editValue(dyn::Limit, -5);
    DynamicsChannel gateOnly;
    gateOnly.gateValue = -20;
    gateOnly.gateEnabled = true;
    gateOnly.gateChanged = true;
    dynamics.applyToAffected(gateOnly);
    for (int c : {1, 2}) {
        EXPECT_DOUBLE_EQ(dynamics.channel(c).limit, -5);
        EXPECT_TRUE(dynamics.channel(c).enabled);
        EXPECT_DOUBLE_EQ(dynamics.channel(c).gateValue, -20);
    }
    EXPECT_DOUBLE_EQ(dynamics.box(dyn::GateValue)->value(), -20);
}

TEST_F(DynamicsWindow, ClosingAndReopeningKeepsValuesAndPosition)
{
    dynamics.editValue(dyn::Release, 500);
    dynamics.widget()->move(150, 60);
    dynamics.hideWindow();
    // While the window is hidden there is no graph, yet the edit below is still stored.
    EXPECT_FALSE(dynamics.graph());
    dynamics.editValue(dyn::Ratio, 8);   // no window: nothing drawn, nothing lost
    dynamics.showWindow();
    // Reopening keeps the position the window had and shows values that were edited while it was
    // hidden.
    EXPECT_EQ(dynamics.widget()->pos(), QPoint(150, 60));
    EXPECT_DOUBLE_EQ(dynamics.box(dyn::Release)->value(), 500);
    EXPECT_DOUBLE_EQ(dynamics.knob(dyn::Ratio)->value(), 8);
    EXPECT_EQ(dynamics.graph()->curve(2).size(), 39u);
    // Another active channel (as a settings text sets it) shows at once.
    dynamics.setLink(1, false);
    dynamics.editValue(dyn::Release, 700);
    dynamics.setActiveChannel(2);
    EXPECT_DOUBLE_EQ(dynamics.box(dyn::Release)->value(), 500);
}

} // namespace
