// SPDX-License-Identifier: Apache-2.0
// Every value box of every window of a processor, typed into as the user does: a text that
// cannot be read puts no record into the protocol's queue.
#include <QTest>

#include "deviceFixture.h"
#include "everyValueBox.h"

using namespace vexa;
using namespace vexa::test;
using widgets::ChannelControls;

namespace {

class ProcessorBoxes : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        workspace.resize(1600, 1200);
        device = std::make_unique<znseries::Processor>(&workspace, processorSkin(), view, true, nullptr);
        device->setId(kId);
        workspace.show();
        workspace.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&workspace));
        device->showControls();
        bringOnline();
        pollCommands();   // initial sequence
        // The generator's frequency goes out only while a sine runs.
        device->status().editGeneratorType(znseries::GeneratorChannel::Sine, true);
        device->status().setGeneratorView(true);
        for (int button : {ChannelControls::WindowEq, ChannelControls::WindowDynamics, ChannelControls::WindowDelay,
                           ChannelControls::WindowCrossover, ChannelControls::WindowRouting, ChannelControls::WindowStatus})
            device->controls().setWindowButton(button, true);
        settingsRecords();
    }
    void TearDown() override
    {
        device.reset();
        DeviceTest::TearDown();
    }

    // The commands of the settings records (parameter records, with IDs from the allocated
    // range) of one poll; the IDs are freed after, so the next edit can go out at once.
    std::vector<int> settingsRecords()
    {
        std::vector<int> commands;
        device->poll(1);
        for (int i = 0; i < device->protocol().queuedCount(); ++i) {
            const ParameterRecord &r = device->protocol().queued(i);
            if (r.id >= RequestIds::kFirstAllocated && r.id <= RequestIds::kLastAllocated)
                commands.push_back(r.command);
        }
        std::string text(size_t(znseries::Processor::kBufferTextLimit) + 1, '\0');
        device->writeBuffer(text.data());
        device->requestIds() = RequestIds();
        return commands;
    }

    QWidget workspace;
};

TEST_F(ProcessorBoxes, UnreadableTextSendsNothingAndATypedValueReplacesTheOldText)
{
    for (const auto &[name, block] : controlWindows()) {
        ASSERT_TRUE(block->windowOpen()) << name;
        widgets::test::checkEveryValueBox(block->widget(), name, [this] { return !settingsRecords().empty(); });
    }
}

} // namespace
