// SPDX-License-Identifier: Apache-2.0
// From a fader move to the record's last byte on the wire: the host runs its own timers (the
// 75 ms poll), the znseries instance of a processor on znsim has its channel-controls window
// open (so meter requests share the bus, as they do for a user), and the fader of channel 1 is
// dragged with the mouse. znsim tells when the gain record for channel 1 ended on the wire; both
// sides read the same monotonic clock. Reported: median and 99th percentile in milliseconds,
// against the goal of one poll period plus the record's wire time.
// Arguments: baud rate, the adapter's latency timer in ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "mainWindow.h"
#include "simulatedLine.h"

namespace {

constexpr int kId = 1;
constexpr int kSamples = 60;
constexpr double kPollMs = 75.0;
// A gain record of channel 1 with CR LF, "<set device = ... >FF3801</set>": the bytes whose
// wire time the goal adds.
constexpr int kRecordBytes = 99;

double monotonicSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

struct Setup {
    vexa::bench::SimulatedLine line;
    std::unique_ptr<vexa::MainWindow> host;

    static inline Setup *instance = nullptr;

    QWidget *controlsWindow() const
    {
        auto *box = host->workspace()->findChild<QLineEdit *>("editField_ch1");
        return box && box->isVisible() ? box->parentWidget() : nullptr;
    }

    double gain() const
    {
        return host->workspace()->findChild<QLineEdit *>("editField_ch1")->text().replace(',', '.').toDouble();
    }

    bool useLine(int baud, int latency)
    {
        bool changed = false;
        if (!line.use(QString::number(kId), baud, latency, &changed))
            return false;
        const bool newHost = !host;
        if (newHost) {
            vexa::MainWindowOptions options;
            options.programFolder = QStringLiteral(VEXA_DIST_DIR);
            host = std::make_unique<vexa::MainWindow>(options);
            host->resize(900, 700);
            host->show();
            host->setFormsCreated();
        } else if (changed) {
            auto setActive = host->devices().communication().setActive;
            setActive(0);
            setActive(1);
        }
        // Online on this line and its window open: a new host has done its initial read-back
        // (the channel names are asked last), an old one has asked the new device about itself.
        const QString heardFirst = newHost ? "94" : "20";
        return QTest::qWaitFor([&] {
            return host->devices().ids().inUse(kId) && host->devices().ids().status(kId) == "online"
                && controlsWindow() && line.sim.command(QStringLiteral("count %1 %2").arg(kId).arg(heardFirst)).toInt() >= 1;
        }, 30000);
    }
};

// Where the cap of channel 1's fader is for a gain (the volume curve, travel 39 to 130).
QPoint capOf(double gain)
{
    const double g = gain >= -12 ? (gain - 56.396 + 80) / (92 * 0.387) : (gain + 80) / (92 * 2.27);
    return {25, int(std::nearbyint(g * (39 - 130) + 130)) + 10};
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const size_t at = std::min(v.size() - 1, size_t(std::ceil(p * double(v.size()))) - 1);
    return v[at];
}

void BM_FaderToWire(benchmark::State &state)
{
    Setup &s = *Setup::instance;
    if (!s.useLine(int(state.range(0)), int(state.range(1)))) {
        state.SkipWithError("znsim, the link or the device did not come up");
        return;
    }
    std::vector<double> latencies;
    int missed = 0;
    std::mt19937 random(5);
    auto heard = [&] { return s.line.sim.command(QStringLiteral("heard %1 87 1").arg(kId)).toDouble(); };
    for (auto _ : state) {
        QWidget *window = s.controlsWindow();
        const QPoint grab = capOf(s.gain());
        QTest::mousePress(window, Qt::LeftButton, {}, grab);
        QTest::qWait(200);   // the press alone changes nothing
        double last = heard();
        for (int n = 0; n < kSamples; ++n) {
            // Moves at any point of the poll period, not locked to it.
            QTest::qWait(50 + int(random() % int(kPollMs)));
            const QPoint to = grab - QPoint(0, n % 2 == 0 ? 12 : 0);
            const double moved = monotonicSeconds();
            QTest::mouseMove(window, to);
            double now = last;
            if (QTest::qWaitFor([&] { return (now = heard()) > last; }, 2000))
                latencies.push_back((now - moved) * 1000.0);
            else
                ++missed;
            last = now;
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, grab);
    }
    if (latencies.empty()) {
        state.SkipWithError("no record reached the wire");
        return;
    }
    const double recordMs = s.line.wireSeconds(kRecordBytes) * 1000.0;
    state.counters["median_ms"] = percentile(latencies, 0.5);
    state.counters["p99_ms"] = percentile(latencies, 0.99);
    state.counters["max_ms"] = percentile(latencies, 1.0);
    state.counters["goal_ms"] = kPollMs + recordMs;
    state.counters["samples"] = double(latencies.size());
    state.counters["missed"] = missed;
}

BENCHMARK(BM_FaderToWire)
    ->ArgNames({"baud", "latency_ms"})
    ->Args({115200, 1})
    ->Args({115200, 16})
    ->Args({38400, 1})
    ->Args({38400, 16})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

// The host closes as the program does, then znsim stops.
int main(int argc, char **argv) { return vexa::bench::runWithApplication<Setup>(argc, argv); }
