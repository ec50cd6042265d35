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
    const std::pair<const char *, widgets::Block *> windows[] = {
        {"channel controls", &device->controls()}, {"equaliser", &device->equaliser()},
        {"dynamics", &device->dynamics()},         {"delay", &device->delay()},
        {"crossover", &device->crossover()},       {"routing", &device->routing()},
        {"generator", &device->status()},
    };
    for (const auto &[name, block] : windows) {
        block->showWindow();
        expectControlsTravelTrue(*block, name);
        block->hideWindow();
    }
}

} // namespace
} // namespace vexa::test
