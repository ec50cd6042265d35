// One online processor instance turning every changed channel into records and text, and the
// host's poll tick over 254 online processor instances of the real znseries module.
#include <benchmark/benchmark.h>

#include <QLabel>
#include <cstdio>
#include <string>

#include "processor.h"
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
    static Skin skin(skin::kProcessorLayout);
    if (!skin.isLoaded())
        skin.load(Skin::archivePath(VEXA_MODULE_DIR, znseries::kModuleName, znseries::kMajor, znseries::kMinor,
                                     znseries::kBuild));
    ViewPosition view;
    znseries::Processor device(nullptr, skin, view, true, nullptr);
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
