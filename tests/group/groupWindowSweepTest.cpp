// SPDX-License-Identifier: Apache-2.0
// Every window of both group models with their real skins, swept layer by layer: clicks that
// show no box and let passive elements through to their window, faders and knobs that take the
// keys and the wheel, a tooltip on every control without a text, fader caps inside their slots.
#include "groupFixture.h"
#include "windowSweep.h"

namespace vexa::test {
namespace {

class GroupWindowSweep : public GroupTest {
protected:
    // The group with every control sending to device 1, so any change makes a remote-send text.
    void make(const group::GroupModel &model)
    {
        makeGroup(model);
        for (int c = 1; c <= model.controls; ++c)
            group->sends().set(c, 1, 1, true);
        group->updateDeviceList(deviceList({1}).data());
        pollText();
    }

    SweptWindow window(const std::string &name, widgets::Block &block)
    {
        return {std::string(group->model().moduleName) + " " + name,
                [&block] {
                    block.hideWindow();
                    block.showWindow();
                    return block.widget();
                },
                [this] { return pollText(); }};
    }

    std::vector<SweptWindow> everyWindow()
    {
        return {window("controls", group->controls()), window("equaliser", group->equaliser()),
                window("graph", group->filterGraph()), window("presets", group->presets())};
    }
};

TEST_F(GroupWindowSweep, NoClickShowsABoxAndPassiveElementsLeaveTheClickToTheirWindow)
{
    for (const group::GroupModel *model : {&group::kOctalink, &group::kDuolink}) {
        make(*model);
        for (const SweptWindow &w : everyWindow())
            clickEveryLayer(w);
    }
}

TEST_F(GroupWindowSweep, EveryFaderAndKnobTakesTheKeysAndTheWheelAsAnEdit)
{
    for (const group::GroupModel *model : {&group::kOctalink, &group::kDuolink}) {
        make(*model);
        for (const SweptWindow &w : everyWindow())
            expectEveryValueControlTakesKeysAndTheWheel(w);
    }
}

TEST_F(GroupWindowSweep, EveryControlWithoutATextIsNamedByItsTooltip)
{
    for (const group::GroupModel *model : {&group::kOctalink, &group::kDuolink}) {
        make(*model);
        for (const SweptWindow &w : everyWindow())
            expectEveryIconOnlyControlNamedByItsTooltip(w);
    }
}

TEST_F(GroupWindowSweep, FaderCapsStayInsideTheirSlotsAtBothEnds)
{
    for (const group::GroupModel *model : {&group::kOctalink, &group::kDuolink}) {
        make(*model);
        for (const SweptWindow &w : everyWindow())
            expectFaderCapsInsideTheirSlots(w);
    }
}

} // namespace
} // namespace vexa::test
