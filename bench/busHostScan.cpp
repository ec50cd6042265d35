// SPDX-License-Identifier: Apache-2.0
// A scan as the user starts it from the scan window, carried by the host and rs485 to znsim
// (48 processors on IDs 17 to 64, an adapter with a 1 ms latency timer): elapsed time from the
// requests to the last ID allocated, against the wire time of every request and reply byte
// (10 bits a byte) plus the turnaround.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "mainWindow.h"
#include "simulatedLine.h"

namespace {

constexpr int kFirst = 17;
constexpr int kLast = 64;

template <typename Done> void waitFor(Done done, int ms, vexa::MainWindow *host = nullptr)
{
    QElapsedTimer t;
    t.start();
    QTimer wake;
    wake.start(20);
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (host)
            host->updateTick();   // creates the instances of found devices
    }
}

struct Setup {
    vexa::bench::SimulatedLine line;
    std::unique_ptr<vexa::MainWindow> host;

    // Created by main() after the application object and deleted before it.
    static inline Setup *instance = nullptr;
    static Setup &get() { return *instance; }

    bool useLine(int baud, int latency)
    {
        bool changed = false;
        if (!line.use(QString("%1-%2").arg(kFirst).arg(kLast), baud, latency, &changed))
            return false;
        if (!host) {
            vexa::MainWindowOptions options;
            options.programFolder = QStringLiteral(VEXA_DIST_DIR);
            options.startTimers = false;   // no background scan between the measured requests
            host = std::make_unique<vexa::MainWindow>(options);
            host->setFormsCreated();
            host->pollTick();   // start-up: scans 1 to 16, where nobody answers
            waitFor([] { return false; }, 2500);   // ...and lets those requests time out
        } else if (changed) {
            // The same host on the new bus: the module takes the new port and speed.
            auto setActive = host->devices().communication().setActive;
            setActive(0);
            setActive(1);
        }
        waitFor([this] { return host->devices().communication().isActive() == 1; }, 5000);
        return host->devices().communication().isActive() == 1;
    }

    bool allAllocated() const
    {
        for (int id = kFirst; id <= kLast; ++id)
            if (!host->devices().ids().inUse(id))
                return false;
        return true;
    }

    // Destroys the instances of the last scan so the next one finds them again.
    void forgetDevices()
    {
        for (int id = kFirst; id <= kLast; ++id)
            if (host->devices().ids().inUse(id))
                waitFor([&] { return host->devices().destroyInstance(id) > 0; }, 2000, host.get());
    }
};

double wireLimitSeconds(const vexa::bench::SimulatedLine &line)
{
    double bytes = 0;
    char request[100], reply[120];
    for (int id = kFirst; id <= kLast; ++id) {
        bytes += std::snprintf(request, sizeof request,
                               "<scan device = \"%02X\" command = \"20\" priority = \"FF\" id = \"FF\">01</scan>\r\n", id);
        bytes += std::snprintf(reply, sizeof reply,
                               "<scan device = \"%02X\" command = \"20\" priority = \"FF\" id = \"FF\">1010020500</scan>\r\n", id);
    }
    return line.wireSeconds(bytes) + (kLast - kFirst + 1) * vexa::bench::SimulatedLine::kTurnaroundMs / 1000.0;
}

void BM_HostScan(benchmark::State &state)
{
    Setup &s = Setup::get();
    if (!s.useLine(int(state.range(0)), int(state.range(1)))) {
        state.SkipWithError("znsim or the link did not come up");
        return;
    }
    double elapsed = 0;
    int scans = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.forgetDevices();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        s.host->trafficLoop().sendScanRequests(kFirst, kLast);
        waitFor([&] { return s.allAllocated(); }, 20000);
        elapsed += double(t.nsecsElapsed()) / 1e9;
        ++scans;
        if (!s.allAllocated()) {
            state.SkipWithError("devices missing");
            return;
        }
    }
    const double messages = double(scans) * (kLast - kFirst + 1);
    const double limit = double(scans) * wireLimitSeconds(s.line);
    state.counters["msgs_per_s"] = messages / elapsed;
    state.counters["limit_msgs_per_s"] = messages / limit;
    state.counters["efficiency_pct"] = 100.0 * limit / elapsed;
}

BENCHMARK(BM_HostScan)
    ->ArgNames({"baud", "latency_ms"})
    ->Args({115200, 1})
    ->Args({38400, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

} // namespace

// The host closes as the program does, then znsim stops.
int main(int argc, char **argv) { return vexa::bench::runWithApplication<Setup>(argc, argv); }
