// Eight processors on a faulty line, for a while: znsim loses 10% of the replies, sends 5% so
// late that they meet the master's next request, garbles 5% and puts stray bytes before 5%,
// behind an adapter with a 1 ms latency timer; halfway the cable is pulled and plugged in
// again. Meanwhile random edits of channel gains, mutes and names go to the instances of an
// in-process host through their windows. At the end every simulated device holds exactly what
// the host shows, and neither the host's nor znsim's memory has grown.
//
// VEXA_SOAK_SECONDS sets the length of the edit phase (20 s by default; bench/bus_soak.sh runs
// it for 10 minutes), VEXA_SOAK_SEED the seed of the edits and faults.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <random>

#include "dialogs.h"
#include "mainWindow.h"
#include "simProcess.h"
#include "soakWindow.h"

using vexa::test::residentMb;
using vexa::test::SimProcess;
using vexa::test::SoakWindow;

namespace {

constexpr int kDevices = 8;
constexpr int kEditIntervalMs = 150;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryIsMeaningful = false;   // the sanitizer keeps freed memory in quarantine
#else
constexpr bool kMemoryIsMeaningful = true;
#endif
// Growth allowed after the warm-up: Qt's caches and the allocator's arenas settle, a leak of
// the bus (a queue or buffer per message) would pass it within minutes.
constexpr double kMemoryGrowthMb = 16;

int setting(const char *name, int fallback)
{
    const QByteArray value = qgetenv(name);
    bool ok = false;
    const int n = value.toInt(&ok);
    return ok && n > 0 ? n : fallback;
}

class BusSoak : public ::testing::Test {
protected:
    QTemporaryDir config;
    QTemporaryDir dir;
    SimProcess sim;
    std::unique_ptr<vexa::MainWindow> host;
    std::array<SoakWindow, kDevices> devices;
    std::mt19937 random{unsigned(setting("VEXA_SOAK_SEED", 12))};

    void SetUp() override
    {
        ASSERT_TRUE(sim.start({"--pty", dir.filePath("bus"), "--devices", QStringLiteral("1-%1").arg(kDevices),
                               "--latency", "1", "--seed", QString::number(setting("VEXA_SOAK_SEED", 12))}));
        for (int id = 1; id <= kDevices; ++id)
            ASSERT_EQ(sim.command(QStringLiteral("set %1 name Soak %1").arg(id)), "");
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        qputenv("VEXA_RS485_PORT", dir.filePath("bus").toUtf8());
        vexa::platform::setDialogAnswerer({[](auto, const QString &, auto) { return vexa::platform::MessageResult::Ok; }, {}});
        vexa::MainWindowOptions options;
        options.programFolder = QStringLiteral(VEXA_DIST_DIR);
        host = std::make_unique<vexa::MainWindow>(options);
        host->resize(900, 700);
        host->show();
        host->setFormsCreated();
    }

    void TearDown() override
    {
        host.reset();
        vexa::platform::setDialogAnswerer({});
    }

    QString simGet(int id, const QString &key) { return sim.command(QStringLiteral("get %1 %2").arg(id).arg(key)); }

    // Every device online, its window open under the name it read back.
    bool findWindows()
    {
        return QTest::qWaitFor([&] {
            const std::vector<SoakWindow> found = vexa::test::findSoakWindows(host->workspace(), kDevices);
            for (const SoakWindow &w : found)
                devices[size_t(w.id - 1)] = w;
            if (found.size() < size_t(kDevices))
                return false;
            for (int id = 1; id <= kDevices; ++id)
                if (host->devices().ids().status(id) != "online")
                    return false;
            return true;
        }, 30000);
    }

    // One random edit of one random device, as a user makes it.
    void edit()
    {
        SoakWindow &d = devices[random() % kDevices];
        const int channel = 1 + int(random() % 2);
        switch (random() % 4) {
        case 0:
            d.typeGain(channel, -40.0 + double(random() % 93) * 0.5);
            break;
        case 1:
            d.clickMute(channel);
            break;
        case 2: {
            const std::string name = "Dev" + std::to_string(d.id) + "-" + std::to_string(random() % 1000);
            host->devices().functionsOf(d.id).setName(d.id, name.c_str());
            break;
        }
        default:
            d.typeChannelName(channel, "C" + QString::number(random() % 1000));
            break;
        }
    }

    // Where the host and the device differ, one line each; empty when they agree.
    QStringList differences()
    {
        QStringList out;
        for (SoakWindow &d : devices) {
            char name[vexa::kNameBufferSize] = {};
            host->devices().functionsOf(d.id).getName(name, d.id);
            if (const QString shown = QString::fromLatin1(name), held = simGet(d.id, "name"); shown != held)
                out << QStringLiteral("device %1 name: host %2, device %3").arg(d.id).arg(shown, held);
            out << d.differences(sim);
        }
        return out;
    }
};

TEST_F(BusSoak, EveryDeviceEndsWithTheHostsValuesAndMemoryStaysFlat)
{
    const int seconds = setting("VEXA_SOAK_SECONDS", 20);
    ASSERT_TRUE(findWindows());
    for (const char *fault : {"lose 10%", "late 250 5%", "garble 5%", "stray 5%"}) {
        ASSERT_EQ(sim.command(QStringLiteral("fault all %1").arg(fault)), "") << fault;
    }

    const qint64 simPid = sim.processId();
    const int edits = seconds * 1000 / kEditIntervalMs;
    double hostBaseline = 0, simBaseline = 0, hostPeak = 0, simPeak = 0;
    for (int n = 0; n < edits; ++n) {
        edit();
        QTest::qWait(kEditIntervalMs);
        if (n == edits / 2) {
            ASSERT_TRUE(sim.command("hangup 1500").startsWith("/dev/")) << "cable pull";
        }
        // The first quarter warms up: windows drawn, caches filled.
        if (n == edits / 4) {
            hostBaseline = residentMb(QCoreApplication::applicationPid());
            simBaseline = residentMb(simPid);
        }
        if (n > edits / 4) {
            hostPeak = std::max(hostPeak, residentMb(QCoreApplication::applicationPid()));
            simPeak = std::max(simPeak, residentMb(simPid));
        }
        if (n % (60000 / kEditIntervalMs) == 0 && n > 0) {
            std::printf("soak: %d s, host %.1f MB, znsim %.1f MB\n", n * kEditIntervalMs / 1000,
                        residentMb(QCoreApplication::applicationPid()), residentMb(simPid));
            std::fflush(stdout);
        }
    }

    // The faults go on; what the instances still hold goes out, and both sides agree.
    QStringList last;
    const bool agreed = QTest::qWaitFor([&] {
        QTest::qWait(500);
        last = differences();
        return last.isEmpty();
    }, 30000);
    EXPECT_TRUE(agreed) << last.join("\n").toStdString();
    const QString stats = sim.command("stats");
    std::printf("soak: %s\n", qPrintable(stats));
    EXPECT_TRUE(stats.contains(" collisions=")) << stats.toStdString();

    std::printf("soak: host %.1f -> %.1f MB, znsim %.1f -> %.1f MB\n", hostBaseline, hostPeak, simBaseline, simPeak);
    if (kMemoryIsMeaningful) {
        EXPECT_LT(hostPeak - hostBaseline, kMemoryGrowthMb);
        EXPECT_LT(simPeak - simBaseline, kMemoryGrowthMb);
    }
}

} // namespace
