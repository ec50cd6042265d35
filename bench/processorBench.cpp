// SPDX-License-Identifier: Apache-2.0
// One online processor instance turning every changed channel into records and text, its
// settings text saved and loaded, and the host's poll tick over 254 online processor instances
// of the real znseries module.
#include <benchmark/benchmark.h>

#include <QLabel>
#include <cstdio>
#include <algorithm>
#include <memory>
#include <string>

#include "processor.h"
#include "processorSettings.h"
#include "moduleDescription.h"
#include "benchHost.h"

using namespace vexa;

namespace {

vexa::MainWindow *host = nullptr;

std::string reply(int id, int requestId, const char *hex)
{
    char text[96];
    std::snprintf(text, sizeof text, "<set device=\"%02X\" id=\"%02X\">%s</set>", id, requestId, hex);
    return text;
}

const Skin &processorSkin()
{
    static Skin skin(skin::kProcessorLayout);
    if (!skin.isLoaded())
        skin.load(Skin::archivePath(VEXA_MODULE_DIR, znseries::kModuleName, znseries::kMajor, znseries::kMinor,
                                     znseries::kBuild));
    return skin;
}

// A device that answered its identity and protect state, and got its initial sequence.
template <class Receive, class Poll> void bringOnline(int id, Receive receive, Poll poll)
{
    poll();
    receive(reply(id, RequestDeviceInfo, "10100205"));
    poll();
    receive(reply(id, RequestProtectState, "010000000000000000"));
    poll();   // the initial sequence
    poll();
}

void BM_InstancePollAndBufferEveryChannelChanged(benchmark::State &state)
{
    ViewPosition view;
    znseries::Processor device(nullptr, processorSkin(), view, true, nullptr);
    device.setId(12);
    std::string text(size_t(znseries::Processor::kBufferTextLimit) + 1, '\0');
    bringOnline(12, [&](const std::string &r) { device.receive(r); }, [&] {
        device.poll(1);
        device.writeBuffer(text.data());
    });
    widgets::ChannelSettings gains{};
    widgets::ChannelNames names;
    names[1] = {QStringLiteral("Left"), true};
    names[2] = {QStringLiteral("Right"), true};
    size_t bytes = 0;
    double g = -20;
    for (auto _ : state) {
        g = g > 0 ? -20 : g + 0.1;
        gains[0] = {false, false, g, true};
        gains[1] = {true, true, g - 6, true};
        device.controls().setAll(gains, true);
        device.controls().setNames(names);
        device.poll(1);
        bytes += size_t(device.writeBuffer(text.data()));
        // The device's acknowledgements free the request IDs again.
        device.requestIds() = RequestIds();
    }
    state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_InstancePollAndBufferEveryChannelChanged);

// A user's gain edit while the preset names are being learnt: the poll holds block parameters
// back while a name request is outstanding, so the edit goes out with the first poll after the
// name reply. Each iteration: edit, poll (held back), name reply, poll (sent), acknowledgement.
// "held polls" is the number of polls an edit waited (1 means one request period).
void BM_InstancePollWhileLearningPresetNames(benchmark::State &state)
{
    ViewPosition view;
    std::string text(size_t(znseries::Processor::kBufferTextLimit) + 1, '\0');
    std::unique_ptr<znseries::Processor> device;
    int preset = 0;
    const auto fresh = [&] {
        device = std::make_unique<znseries::Processor>(nullptr, processorSkin(), view, true, nullptr);
        device->setId(12);
        bringOnline(12, [&](const std::string &r) { device->receive(r); }, [&] {
            device->poll(1);
            device->writeBuffer(text.data());
        });
        device->requestIds() = RequestIds();
        device->poll(1);   // asks for preset 1
        device->writeBuffer(text.data());
        preset = 1;
    };
    const auto gainQueued = [&] {
        for (int i = 0; i < device->protocol().queuedCount(); ++i)
            if (device->protocol().queued(i).command == 0x87)
                return true;
        return false;
    };
    fresh();
    widgets::ChannelSettings gains{};
    double g = -20;
    int64_t edits = 0;
    int64_t heldPolls = 0;
    for (auto _ : state) {
        if (preset > 100) {
            state.PauseTiming();
            fresh();
            state.ResumeTiming();
        }
        g = g > 0 ? -20 : g + 0.1;
        gains[0] = {false, false, g, true};
        device->controls().setAll(gains, true);
        int held = 0;
        for (;;) {
            device->poll(1);
            const bool sent = gainQueued();
            device->writeBuffer(text.data());
            if (sent || held > 100)
                break;
            ++held;
            char hex[8];
            std::snprintf(hex, sizeof hex, "%02X00", preset);
            device->receive(reply(12, RequestPresetName, (std::string(hex) + "4E616D65").c_str()));
            ++preset;
        }
        heldPolls += held;
        ++edits;
        // The device's acknowledgements and status answers free their IDs (not the name request).
        for (int id = 2; id < 255; ++id)
            if (id != RequestPresetName)
                device->requestIds().free(id);
    }
    state.counters["held polls"] = benchmark::Counter(double(heldPolls) / double(std::max<int64_t>(edits, 1)));
}
BENCHMARK(BM_InstancePollWhileLearningPresetNames);

// An instance with every block that exists filled: names, both channels, every window placed,
// standby, a preset.
struct FilledInstance {
    ViewPosition view;
    znseries::Processor device{nullptr, processorSkin(), view, true, nullptr};
    znseries::ProcessorSettings settings;
    std::string buffer = std::string(kSaveFileBufferSize, '\0');

    FilledInstance()
    {
        device.setId(12);
        settings.load(device,
                      "<device id = \"12\" alias = \"Stage Left\">\r\n"
                      "<channel nr = \"1\" name = \"Main L\"/><channel nr = \"2\" name = \"Sub L\"/>\r\n"
                      "<controls link1 = \"0\" visible = \"1\" xpos = \"120\" ypos = \"20\">\r\n"
                      "  <gain channel = \"1\" gain = \"-12.5\" mute = \"0\" inv = \"0\"/>\r\n"
                      "  <gain channel = \"2\" gain = \"-3.5\" mute = \"1\" inv = \"1\"/>\r\n</controls>\r\n"
                      "<graph xpos = \"345\" ypos = \"20\" visible = \"1\"/>\r\n"
                      "<status xpos = \"345\" ypos = \"320\" visible = \"1\" standby = \"1\"/>\r\n"
                      "<presets xpos = \"600\" ypos = \"20\" visible = \"1\" preset = \"42\" name = \"Concert\"/>\r\n"
                      "</device>\r\n",
                      ModeWholeSettings);
        settings.save(device, ModeWholeSettings, buffer.data());
    }
};

// DEVICE_SAVE of all settings, then DEVICE_LOAD of that text as a settings file (mode 1).
void BM_SettingsSaveAndLoad(benchmark::State &state)
{
    FilledInstance filled;
    size_t bytes = 0;
    for (auto _ : state) {
        filled.settings.save(filled.device, ModeWholeSettings, filled.buffer.data());
        filled.settings.load(filled.device, filled.buffer.c_str(), ModeSettingsFile);
        bytes += filled.settings.lastText().size();
    }
    state.SetBytesProcessed(int64_t(bytes));
    state.counters["text"] = double(filled.settings.lastText().size());
}
BENCHMARK(BM_SettingsSaveAndLoad);

void BM_SettingsSave(benchmark::State &state)
{
    FilledInstance filled;
    for (auto _ : state)
        benchmark::DoNotOptimize(filled.settings.save(filled.device, ModeWholeSettings, filled.buffer.data()));
}
BENCHMARK(BM_SettingsSave);

void BM_SettingsLoadSettingsFile(benchmark::State &state)
{
    FilledInstance filled;
    for (auto _ : state)
        benchmark::DoNotOptimize(filled.settings.load(filled.device, filled.buffer.c_str(), ModeSettingsFile));
}
BENCHMARK(BM_SettingsLoadSettingsFile);

// The host hands a whole project to every instance (mode 10); each reads past the elements of
// the other 253 devices to find its own.
void BM_SettingsLoadOwnElementOfA254DeviceProject(benchmark::State &state)
{
    FilledInstance filled;
    std::string project = "<vexa version = \"2.2.3\">\r\n\r\n";
    for (int id = 1; id <= 254; ++id) {
        filled.device.setId(id);
        filled.settings.save(filled.device, ModeWholeSettings, filled.buffer.data());
        project += filled.buffer.c_str();
    }
    project += "\r\n</vexa>\r\n";
    filled.device.setId(127);
    for (auto _ : state)
        benchmark::DoNotOptimize(filled.settings.load(filled.device, project, ModeProjectLayoutAndData));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(project.size()));
}
BENCHMARK(BM_SettingsLoadOwnElementOfA254DeviceProject);

void BM_HostPollTick254OnlineProcessors(benchmark::State &state)
{
    for (auto _ : state)
        host->pollTick();
}
BENCHMARK(BM_HostPollTick254OnlineProcessors);

void fillWorkspaceWithOnlineProcessors(int module)
{
    DeviceInstances &d = host->devices();
    for (int id = 1; id <= 254; ++id) {
        d.ids().allocate(id, module);
        d.createInstance(host->workspace(), id, 0);
    }
    // Every reply goes through the host's routing to its instance, as from the bus.
    for (int step = 0; step < 2; ++step) {
        host->pollTick();
        for (int id = 1; id <= 254; ++id)
            host->trafficLoop().receive(reply(id, step == 0 ? RequestDeviceInfo : RequestProtectState,
                                step == 0 ? "10100205" : "010000000000000000")
                              .c_str());
    }
    host->pollTick();   // initial sequences
    host->pollTick();
}

} // namespace

int main(int argc, char **argv)
{
    vexa::bench::BenchHost bench(argc, argv, QStringLiteral(VEXA_PROCESSOR_BENCH_DIR));
    host = &bench.host();
    fillWorkspaceWithOnlineProcessors(bench.deviceModule());
    host->refreshDeviceList();
    std::printf("online: %s\n", host->onlineCounterLabel()->text().toLocal8Bit().constData());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    host = nullptr;
    return 0;
}
