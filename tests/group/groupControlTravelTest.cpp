// SPDX-License-Identifier: Apache-2.0
// Every knob and fader of both group modules' windows, as a user meets them (see
// controlTravel.h).
#include <gtest/gtest.h>

#include "controlTravel.h"
#include "groupFixture.h"

namespace vexa::test {
namespace {

using GroupControlTravel = GroupTest;

TEST_F(GroupControlTravel, EveryFaderIsDrawnAtItsValueAndStaysUnderThePointer)
{
    for (const group::GroupModel *model : {&group::kOctalink, &group::kDuolink}) {
        makeGroup(*model);
        const std::string module = model->moduleName;
        const std::pair<std::string, widgets::Block *> windows[] = {
            {module + " controls", &group->controls()},
            {module + " equaliser", &group->equaliser()},
        };
        for (const auto &[name, block] : windows) {
            block->showWindow();
            expectControlsTravelTrue(*block, name);
            block->hideWindow();
        }
        group.reset();
    }
}

} // namespace
} // namespace vexa::test
