// SPDX-License-Identifier: Apache-2.0
// The line of the bus benchmarks: znsim with chosen devices at a baud rate and adapter latency
// timer, and rs485 pointed at it (its settings in a folder of its own, VEXA_RS485_PORT), plus
// the main() of a benchmark that needs an application object around it.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "simProcess.h"

namespace vexa::bench {

struct SimulatedLine {
    static constexpr double kTurnaroundMs = 2.0;

    QTemporaryDir home;
    test::SimProcess sim;
    int baud = 0;
    int latency = -1;

    // Starts znsim anew when the line differs from the running one; false when it does not
    // come up. `changed` tells whether it was started now.
    bool use(const QString &devices, int newBaud, int newLatency, bool *changed = nullptr)
    {
        const bool same = baud == newBaud && latency == newLatency && sim.running();
        if (changed)
            *changed = !same;
        if (same)
            return true;
        baud = newBaud;
        latency = newLatency;
        if (!sim.start({"--devices", devices, "--baud", QString::number(baud), "--turnaround",
                        QString::number(kTurnaroundMs), "--latency", QString::number(latency)}))
            return false;
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        qputenv("VEXA_RS485_PORT", sim.port().toUtf8());
        const QString dir = home.path() + "/Kalvo Audio AG/Orbita Soft";
        QDir().mkpath(dir);
        QFile f(dir + "/rs485.conf");
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(QString("[General]\nspeed=%1\ntimeout=100\n").arg(baud).toUtf8());
        return true;
    }

    // The wire time of these bytes, in seconds.
    double wireSeconds(double bytes) const { return bytes * 10.0 / baud; }
};

// Runs the registered benchmarks offscreen inside a QApplication; `Setup` is created after the
// application and destroyed before it (hosts own windows), reachable as Setup::instance.
template <typename Setup> int runWithApplication(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Setup::instance = new Setup;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete Setup::instance;
    Setup::instance = nullptr;
    return 0;
}

} // namespace vexa::bench
