// SPDX-License-Identifier: Apache-2.0
// The host's own work per tick with all 254 IDs in use, and the routing of short replies.
#include <benchmark/benchmark.h>

#include "benchHost.h"

namespace {

// Set by main before any benchmark runs and cleared after they finish.
vexa::MainWindow *host = nullptr;

void fillWorkspace(int deviceModule)
{
    // Only allocates IDs 1 to 254 to the module; no instance is created here.
    for (int id = 1; id <= 254; ++id)
        host->devices().ids().allocate(id, deviceModule);
}

void setPollResult(int result)
{
    const vexa::DeviceInstances &d = host->devices();
    // Calls BENCH_SET_POLL_RESULT of every module whose kind is "device". The idle module's
    // DEVICE_POLL then returns that value for every instance.
    for (int i = 0; i < d.modules().count(); ++i)
        if (d.modules().entry(i).kind() == "device")
            d.modules().entry(i).library->function<void (*)(int32_t)>("BENCH_SET_POLL_RESULT")(result);
}

void BM_PollTickIdle(benchmark::State &state)
{
    // With 0, every instance's poll reports nothing to send.
    setPollResult(0);
    for (auto _ : state)
        host->pollTick();
}
BENCHMARK(BM_PollTickIdle);

void BM_PollTickAllSending(benchmark::State &state)
{
    // With 1, every instance reports traffic, and its buffer holds one set line.
    setPollResult(1);
    for (auto _ : state)
        host->pollTick();
    // Put back to 0 so the benchmarks after this one see idle instances.
    setPollResult(0);
}
BENCHMARK(BM_PollTickAllSending);

void BM_UpdateTick(benchmark::State &state)
{
    for (auto _ : state)
        host->updateTick();
}
BENCHMARK(BM_UpdateTick);

void BM_ReceiveSetReply(benchmark::State &state)
{
    // The same short reply is routed on every iteration.
    const char *reply = "<set device = \"0C\" command = \"80\" id = \"65\">01</set>";
    for (auto _ : state)
        host->trafficLoop().receive(reply);
}
BENCHMARK(BM_ReceiveSetReply);

} // namespace

int main(int argc, char **argv)
{
    vexa::bench::BenchHost bench(argc, argv, QStringLiteral(VEXA_BENCH_PROGRAM_DIR));
    host = &bench.host();
    fillWorkspace(bench.deviceModule());
    // The device list is refreshed once, after all IDs have been allocated.
    host->refreshDeviceList();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    host = nullptr;
    return 0;
}
