// SPDX-License-Identifier: Apache-2.0
// What the bus carries against its physical limit: rs485 (loaded as the host loads it) talks
// to znsim, which gives every byte its wire time at the chosen baud rate (10 bits a byte),
// every reply a device turnaround, and passes replies on as a USB adapter does: in bursts when
// its latency timer (1 or 16 ms) expires or 62 bytes wait. The limit of an exchange is the
// wire time of its request and reply plus the turnaround; efficiency is that sum over the
// elapsed time. Arguments: baud rate, latency timer in ms.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "library.h"
#include "moduleExports.h"
#include "moduleInterface.h"
#include "simulatedLine.h"

using namespace vexa;

namespace {

std::vector<std::string> g_replies;
void VEXA_CALL receive(const char *message) { g_replies.emplace_back(message); }

struct Bus : CommunicationExports {
    platform::Library library;
    bench::SimulatedLine line;

    static Bus &get()
    {
        static int argc = 1;
        static char name[] = "bus_throughput";
        static char *argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
        static Bus bus;
        return bus;
    }

    Bus()
    {
        qputenv("XDG_CONFIG_HOME", line.home.path().toUtf8());
        if (!library.load(VEXA_MODULE_DIR "/rs485.so"))
            std::abort();
        static_cast<CommunicationExports &>(*this) = bindCommunicationExports(library);
        qputenv("VEXA_RS485_PORT", "/nonexistent");
        init(receive);
    }

    // Sleeps in the event loop (a busy loop would take the CPU from znsim and the module).
    template <typename Done> static void waitFor(Done done, int ms)
    {
        QElapsedTimer t;
        t.start();
        QTimer wake;   // bounds every wait for events
        wake.start(100);
        while (!done() && t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    // znsim with devices 1 to 64 on this line, and the module at the same speed.
    bool useLine(int baud, int latency)
    {
        bool changed = false;
        if (!line.use("1-64", baud, latency, &changed))
            return false;
        if (changed) {   // the module takes the new port and speed
            setActive(0);
            setActive(1);
        }
        waitFor([this] { return isActive() == 1; }, 5000);
        return isActive();
    }

    // Sends the requests as the host does (each its own call) and waits for all replies.
    // Returns the wire limit in seconds of what was exchanged.
    double exchange(const std::vector<std::string> &requests)
    {
        g_replies.clear();
        for (const std::string &r : requests)
            send(r.c_str());
        waitFor([&] { return g_replies.size() >= requests.size(); }, 20000);
        double bytes = 0;
        for (const std::string &r : requests)
            bytes += double(r.size());   // each ends in CR LF already
        for (const std::string &r : g_replies)
            bytes += double(r.size() + 2);
        return line.wireSeconds(bytes) + double(g_replies.size()) * bench::SimulatedLine::kTurnaroundMs / 1000.0;
    }
};

std::vector<std::string> scanRequests()
{
    std::vector<std::string> list;
    char text[100];
    for (int id = 1; id <= 64; ++id) {
        std::snprintf(text, sizeof text,
                      "<scan device = \"%02X\" command = \"20\" priority = \"FF\" id = \"FF\">01</scan>\r\n", id);
        list.emplace_back(text);
    }
    return list;
}

// Ten equaliser bands of both channels of eight devices: one poll's worth of records each.
std::vector<std::string> parameterBurst()
{
    std::vector<std::string> list;
    char text[200];
    for (int device = 1; device <= 8; ++device) {
        std::string batch;
        int id = 100;
        for (int channel = 1; channel <= 2; ++channel)
            for (int band = 1; band <= 10; ++band) {
                std::snprintf(text, sizeof text,
                              "<set device = \"%02X\" priority = \"00\" command = \"80\" adrh = \"%02X\" adrl = \"%02X\" id = \"%02X\" >03E80014FFDD01</set>\r\n",
                              device, 1 << (channel - 1), band, id++);
                list.emplace_back(text);
            }
    }
    return list;
}

void run(benchmark::State &state, const std::vector<std::string> &requests)
{
    Bus &bus = Bus::get();
    if (!bus.useLine(int(state.range(0)), int(state.range(1)))) {
        state.SkipWithError("znsim or the link did not come up");
        return;
    }
    double limit = 0, elapsed = 0;
    size_t messages = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        limit += bus.exchange(requests);
        elapsed += double(t.nsecsElapsed()) / 1e9;
        messages += g_replies.size();
        if (g_replies.size() != requests.size()) {
            state.SkipWithError("replies missing");
            return;
        }
    }
    state.counters["msgs_per_s"] = double(messages) / elapsed;
    state.counters["limit_msgs_per_s"] = double(messages) / limit;
    state.counters["efficiency_pct"] = 100.0 * limit / elapsed;
}

void BM_Scan(benchmark::State &state) { run(state, scanRequests()); }
void BM_ParameterBurst(benchmark::State &state) { run(state, parameterBurst()); }

void lines(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"baud", "latency_ms"});
    for (int baud : {115200, 38400})
        for (int latency : {1, 16})
            b->Args({baud, latency});
    b->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
}

BENCHMARK(BM_Scan)->Apply(lines);
BENCHMARK(BM_ParameterBurst)->Apply(lines);

} // namespace
