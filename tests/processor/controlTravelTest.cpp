// SPDX-License-Identifier: Apache-2.0
// Every knob and fader of every processor window, as a user meets them (see controlTravel.h).
#include <gtest/gtest.h>

#include "controlTravel.h"
#include "deviceFixture.h"

namespace vexa::test {
namespace {

using ControlTravel = DeviceTest;

TEST_F(ControlTravel, EveryKnobAndFaderIsDrawnAtItsValueAndStaysUnderThePointer)
{
    makeDevice();
    device->status().setGeneratorView(true);
    for (const auto &[name, block] : controlWindows()) {
        block->showWindow();
        expectControlsTravelTrue(*block, name);
        block->hideWindow();
    }
}

} // namespace
} // namespace vexa::test
