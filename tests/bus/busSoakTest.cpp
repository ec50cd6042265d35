// SPDX-License-Identifier: Apache-2.0
// Eight processors on a faulty line, for a while: znsim loses 10% of the replies, sends 5% so
// late that they meet the master's next request, garbles 5% and puts stray bytes before 5%,
// behind an adapter with a 1 ms latency timer; halfway the cable is pulled and plugged in
// again. Meanwhile random edits of channel gains, mutes, names and the dynamics' values go to
// the instances of an in-process host through their windows, and crossover edits through the
// crossover windows. At the end every simulated device holds exactly what
// the host shows, and neither the host's nor znsim's memory has grown.
//
// VEXA_SOAK_SECONDS sets the length of the edit phase (20 s by default; bench/bus_soak.sh runs
// it for 10 minutes), VEXA_SOAK_SEED the seed of the edits and faults.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <random>

#include "hostOnBus.h"
#include "soakWindow.h"

using vexa::test::HostOnBus;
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

// The dynamics boxes the soak types into, with their ranges, and the znsim key of each.
struct DynamicsBox {
    const char *name;
    double min, max;
    const char *key;
};
constexpr std::array<DynamicsBox, 8> kDynamicsBoxes{{
    {"editField_Limit", -50, 24, "limit"},     {"editField_Compress", -50, 24, "compress"},
    {"editField_Ratio", 1, 20, "ratio"},       {"editField_Attack", 0.1, 200, "attack"},
    {"editField_Release", 0.1, 1000, "release"}, {"editField_Gain", -12, 12, "dyngain"},
    {"editField_Gate", -80, 12, "gate"},       {"editField_GateTime", 1, 10, "gatetime"},
}};
constexpr size_t kGateBoxes = 6;   // the last two boxes are the gate's

// What the host shows of one device, as the test set it.
struct DeviceView : vexa::test::SoakWindow {
    QWidget *dynamics = nullptr;   // its dynamics window
    bool limiterOn = false;        // a dynamics edit switched the limiter or the gate on
    bool gateOn = false;
    QWidget *crossover = nullptr;   // its crossover window
    std::array<int, 2> filterFreq{20, 20000};   // high-pass, low-pass as read back from znsim
    std::array<bool, 2> filterOn{};
    bool crossoverSwitch = true;    // a read-back switches every block on
};

class BusSoak : public ::testing::Test {
protected:
    QTemporaryDir dir;
    HostOnBus bus;
    SimProcess &sim = bus.sim();
    vexa::MainWindow *host = nullptr;
    std::array<DeviceView, kDevices> devices;
    std::mt19937 random{unsigned(setting("VEXA_SOAK_SEED", 12))};

    void SetUp() override
    {
        QStringList names;
        for (int id = 1; id <= kDevices; ++id)
            names << QStringLiteral("set %1 name Soak %1").arg(id);
        ASSERT_TRUE(bus.startBus({"--pty", dir.filePath("bus"), "--devices", QStringLiteral("1-%1").arg(kDevices),
                                  "--latency", "1", "--seed", QString::number(setting("VEXA_SOAK_SEED", 12))},
                                 names));
        // The link the cable pull renews, not the terminal it names now.
        vexa::test::HostStart start;
        start.port = dir.filePath("bus");
        host = &bus.startHost(start);
    }

    QString simGet(int id, const QString &key) { return bus.simGet(id, key); }

    // Every device online, its window open under the name it read back.
    bool findWindows()
    {
        return QTest::qWaitFor([&] {
            const std::vector<SoakWindow> found = vexa::test::findSoakWindows(host->workspace(), kDevices);
            for (const SoakWindow &w : found)
                static_cast<vexa::test::SoakWindow &>(devices[size_t(w.id - 1)]) = w;
            if (found.size() < size_t(kDevices))
                return false;
            for (int id = 1; id <= kDevices; ++id)
                if (host->devices().ids().status(id) != "online")
                    return false;
            return true;
        }, 30000);
    }

    // Every device's dynamics window open, found by its title (the device's name).
    bool openDynamicsWindows()
    {
        for (DeviceView &d : devices)
            QTest::mouseClick(d.window, Qt::LeftButton, {}, QPoint(206, 134));
        return QTest::qWaitFor([&] {
            int found = 0;
            for (QLineEdit *limit : host->workspace()->findChildren<QLineEdit *>("editField_Limit")) {
                QWidget *window = limit->parentWidget();
                bool ok = false;
                const int id = window->windowTitle().mid(5).toInt(&ok);
                if (ok && id >= 1 && id <= kDevices && window->isVisible()) {
                    devices[size_t(id - 1)].dynamics = window;
                    ++found;
                }
            }
            return found == kDevices;
        }, 10000);
    }

    // Each device's crossover window, opened from its controls window. Its boxes have the names
    // of the equaliser's first frequency boxes; it is the window of those without a gain box.
    bool openCrossoverWindows()
    {
        const auto crossoverWindows = [&] {
            QList<QWidget *> windows;
            for (QLineEdit *b : host->workspace()->findChildren<QLineEdit *>("editField_Freq1"))
                if (b->isVisible() && !b->parentWidget()->findChild<QLineEdit *>("editField_Gain1"))
                    windows << b->parentWidget();
            return windows;
        };
        for (DeviceView &d : devices) {
            const QList<QWidget *> before = crossoverWindows();
            QTest::mouseClick(d.window, Qt::LeftButton, {}, QPoint(206, 180));
            const bool opened = QTest::qWaitFor([&] {
                for (QWidget *w : crossoverWindows())
                    if (!before.contains(w))
                        d.crossover = w;
                return d.crossover != nullptr;
            }, 5000);
            if (!opened)
                return false;
        }
        return true;
    }

    // One random crossover edit of one random device: a typed frequency (which switches its
    // filter and the block on), a filter's on button, or the crossover switch of the controls.
    void editCrossover()
    {
        DeviceView &d = devices[random() % kDevices];
        const size_t filter = random() % 2;
        switch (random() % 3) {
        case 0: {
            // Frequencies that the box shows as they are.
            const int freq = random() % 2 ? 20 + int(random() % 980) : 1000 * (1 + int(random() % 19));
            DeviceView::type(d.crossover->findChild<QLineEdit *>(filter == 0 ? "editField_Freq1" : "editField_Freq2"),
                 QString::number(freq));
            // A click into the window's empty part, so that the box does not commit again later.
            QTest::mouseClick(d.crossover, Qt::LeftButton, {}, QPoint(200, 120));
            d.filterFreq[filter] = freq;
            d.filterOn[filter] = d.crossoverSwitch = true;
            break;
        }
        case 1:
            QTest::mouseClick(d.crossover, Qt::LeftButton, {}, QPoint(filter == 0 ? 123 : 186, 202));
            d.filterOn[filter] = !d.filterOn[filter];
            d.crossoverSwitch = d.crossoverSwitch || d.filterOn[filter];
            break;
        default:
            QTest::mouseClick(d.window, Qt::LeftButton, {}, QPoint(159, 180));
            d.crossoverSwitch = !d.crossoverSwitch;
            break;
        }
    }

    // One random edit of one random device, as a user makes it.
    void edit()
    {
        DeviceView &d = devices[random() % kDevices];
        const int channel = 1 + int(random() % 2);
        switch (random() % 5) {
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
        case 3: {
            // A dynamics value, linked: both channels, the limiter or the gate switched on.
            const size_t b = random() % kDynamicsBoxes.size();
            const DynamicsBox &box = kDynamicsBoxes[b];
            const double value = box.min + (box.max - box.min) * double(random() % 1001) / 1000.0;
            DeviceView::type(d.dynamics->findChild<QLineEdit *>(box.name), QString::number(value, 'f', b == 7 ? 0 : 1));
            (b >= kGateBoxes ? d.gateOn : d.limiterOn) = true;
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
        for (DeviceView &d : devices) {
            char name[vexa::kNameBufferSize] = {};
            host->devices().functionsOf(d.id).getName(name, d.id);
            auto differ = [&](const QString &what, const QString &shown, const QString &held) {
                if (shown != held)
                    out << QStringLiteral("device %1 %2: host %3, device %4").arg(d.id).arg(what, shown, held);
            };
            differ("name", QString::fromLatin1(name), simGet(d.id, "name"));
            out << d.differences(sim);
            for (int c = 1; c <= 2; ++c) {
                const QString ch = QStringLiteral("ch%1.").arg(c);
                // The dynamics as the device gets them: neutral levels while the limiter is off.
                for (const DynamicsBox &b : kDynamicsBoxes) {
                    double shown = d.dynamics->findChild<QLineEdit *>(b.name)->text().replace(',', '.').toDouble();
                    const QString key(b.key);
                    if (!d.limiterOn && (key == "limit" || key == "compress"))
                        shown = 24;
                    if (!d.limiterOn && key == "dyngain")
                        shown = 0;
                    const double held = simGet(d.id, ch + key).toDouble();
                    if (std::abs(shown - held) > 0.01)
                        differ(ch + key, QString::number(shown), simGet(d.id, ch + key));
                }
                differ(ch + "compressor", d.limiterOn ? "1" : "0", simGet(d.id, ch + "compressor"));
                differ(ch + "gateon", d.gateOn ? "1" : "0", simGet(d.id, ch + "gateon"));
                for (size_t f = 0; f < 2; ++f) {
                    const QString filter = ch + (f == 0 ? "hp." : "lp.");
                    differ(filter + "freq", QString::number(d.filterFreq[f]), simGet(d.id, filter + "freq"));
                    differ(filter + "on", d.filterOn[f] && d.crossoverSwitch ? "1" : "0", simGet(d.id, filter + "on"));
                }
            }
        }
        return out;
    }
};

TEST_F(BusSoak, EveryDeviceEndsWithTheHostsValuesAndMemoryStaysFlat)
{
    const int seconds = setting("VEXA_SOAK_SECONDS", 20);
    ASSERT_TRUE(findWindows());
    ASSERT_TRUE(openDynamicsWindows());
    ASSERT_TRUE(openCrossoverWindows());
    // The faults begin once every device has answered its initial read-back (the channel names
    // are asked last): the soak is about edits on a faulty line, not a lost start.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (const DeviceView &d : devices)
            if (bus.simCount(d.id, "94") < 2)
                return false;
        return true;
    }, 20000));
    QTest::qWait(300);   // the last name reply on the wire
    for (const char *fault : {"lose 10%", "late 250 5%", "garble 5%", "stray 5%"}) {
        ASSERT_EQ(sim.command(QStringLiteral("fault all %1").arg(fault)), "") << fault;
    }

    const qint64 simPid = sim.processId();
    const int edits = seconds * 1000 / kEditIntervalMs;
    double hostBaseline = 0, simBaseline = 0, hostPeak = 0, simPeak = 0;
    for (int n = 0; n < edits; ++n) {
        edit();
        if (n % 2 == 0)
            editCrossover();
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
