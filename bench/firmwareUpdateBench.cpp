// SPDX-License-Identifier: Apache-2.0
// A whole firmware update of N records against the simulated loader, which holds every reply
// back for the wire time of the request and the reply at the given baud rate (0: no pacing).
// Reports the measured time against the wire time of all bytes and the updater's own estimate.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "dialogs.h"
#include "packageFixture.h"
#include "progressWindow.h"
#include "ptyPeer.h"
#include "updaterWindow.h"

using namespace vexa::firmware;

namespace {

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "firmwareUpdateBench";
    static char *argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
    }
}

void firmwareUpdate(benchmark::State &state)
{
    ensureApplication();
    const int recordCount = static_cast<int>(state.range(0));
    const int baud = static_cast<int>(state.range(1));
    QTemporaryDir dir;
    const auto records = test::packageRecords(recordCount - 1);
    QFile file(dir.filePath("bench.fwpak"));
    file.open(QIODevice::WriteOnly);
    file.write(FirmwarePackage::build(records));
    file.close();
    long long estimateBytes = 0;
    for (const PackageRecord &r : records)
        estimateBytes += (r.dataLength + 5) * 2;

    QStringList messages;
    vexa::platform::setDialogAnswerer({[&messages](auto, const QString &text, auto) {
                                           messages << text;
                                           return vexa::platform::MessageResult::Ok;
                                       },
                                       {}});
    for (auto _ : state) {
        test::PtyPeer peer(1);
        peer.setBaudRate(baud);
        const QString path = peer.slavePath();
        UpdaterWindow window(dir.path(), [path] { return SystemPorts{{path}, {{"bench (" + path + ")", path}}}; });
        window.startUp({});
        window.loadPackage(file.fileName());
        const long long before = peer.bytesToDevice() + peer.bytesFromDevice();
        messages.clear();
        QElapsedTimer timer;
        timer.start();
        window.runUpdate();
        const double seconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        const long long bytes = peer.bytesToDevice() + peer.bytesFromDevice() - before;
        const double wireSeconds = baud > 0 ? bytes * 10.0 / baud : 0.0;
        state.counters["bytes"] = static_cast<double>(bytes);
        state.counters["wire_s"] = wireSeconds;
        state.counters["measured_s"] = seconds;
        state.counters["overhead_s"] = seconds - wireSeconds;
        state.counters["estimate_s"] = estimatedSeconds(estimateBytes);
        if (messages != QStringList{"Your firmware update has successfully finished!"})
            state.SkipWithError(messages.join(" | ").toStdString().c_str());
    }
    vexa::platform::setDialogAnswerer({});
}

} // namespace

// Without pacing: the updater's own cost per record. Paced: a short and the full-size package.
BENCHMARK(firmwareUpdate)
    ->Args({2000, 0})
    ->Args({200, 19200})
    ->Args({2000, 19200})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
