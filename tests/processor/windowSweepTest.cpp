// SPDX-License-Identifier: Apache-2.0
// Every window of a processor with the real skin, swept layer by layer: clicks that show no box
// and let passive elements through to their window, faders and knobs that take the keys and
// the wheel, a tooltip on every control without a text, fader caps inside their slots.
#include "deviceFixture.h"
#include "windowSweep.h"

#include <QWidget>

using namespace vexa;
using namespace vexa::test;

namespace {

class ProcessorWindowSweep : public DeviceTest {
protected:
    QWidget workspace;

    void SetUp() override
    {
        DeviceTest::SetUp();
        workspace.resize(3200, 2400);
        workspace.show();
        device = std::make_unique<znseries::Processor>(&workspace, processorSkin(), view, true,
                                                       [](int32_t id, int32_t code) { sent.push_back({id, code}); });
        device->setId(kId);
        bringOnline();
        pollCommands();   // the initial sequence
        // Every preset name known, so no poll asks for one.
        for (int n = widgets::Presets::kFirst; n <= widgets::Presets::kLast; ++n)
            device->presets().nameReply(n, "P" + std::to_string(n));
        takeQueued();
    }

    // The commands of one poll; their request IDs are free again, so nothing waits for a reply.
    std::string takeQueued()
    {
        std::string commands;
        for (int command : pollCommands())
            commands += std::to_string(command) + ' ';
        device->requestIds() = RequestIds();
        return commands;
    }

    SweptWindow window(const std::string &name, widgets::Block &block)
    {
        return {name,
                [&block] {
                    block.hideWindow();
                    block.showWindow();
                    return block.widget();
                },
                [this] { return takeQueued(); }};
    }

    SweptWindow statusWindow(bool generatorView)
    {
        znseries::DeviceStatus &status = device->status();
        return {generatorView ? "generator view" : "status view",
                [&status, generatorView] {
                    status.hideWindow();
                    status.setGeneratorView(generatorView);
                    status.showWindow();
                    return status.widget();
                },
                [this] { return takeQueued(); }};
    }

    std::vector<SweptWindow> everyWindow()
    {
        return {window("channel controls", device->controls()),
                window("equaliser", device->equaliser()),
                window("dynamics", device->dynamics()),
                window("delay", device->delay()),
                window("crossover", device->crossover()),
                window("routing", device->routing()),
                statusWindow(false),
                statusWindow(true),
                window("presets", device->presets()),
                window("filter graph", device->filterGraph())};
    }
};

TEST_F(ProcessorWindowSweep, NoClickShowsABoxAndPassiveElementsLeaveTheClickToTheirWindow)
{
    for (const SweptWindow &w : everyWindow())
        clickEveryLayer(w);
}

TEST_F(ProcessorWindowSweep, EveryFaderAndKnobTakesTheKeysAndTheWheelAsAnEdit)
{
    for (const SweptWindow &w : everyWindow())
        expectEveryValueControlTakesKeysAndTheWheel(w);
}

TEST_F(ProcessorWindowSweep, EveryControlWithoutATextIsNamedByItsTooltip)
{
    for (const SweptWindow &w : everyWindow())
        expectEveryIconOnlyControlNamedByItsTooltip(w);
}

TEST_F(ProcessorWindowSweep, FaderCapsStayInsideTheirSlotsAtBothEnds)
{
    for (const SweptWindow &w : everyWindow())
        expectFaderCapsInsideTheirSlots(w);
}

} // namespace
