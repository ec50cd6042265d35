// SPDX-License-Identifier: Apache-2.0
// The host's poll tick with groups: 250 online processors and 4 octalink groups (IDs 251 to
// 254), each group's 64 sends on 32 processors of its own, its eight controls linked. Per tick
// every group has a linked fader move pending (a gain line per send), or additionally every
// band of every control (the equaliser switched), which is the longest text the limits allow.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "benchHost.h"
#include "groupTraffic.h"
#include "xmlProtocol.h"

using namespace vexa;

namespace {

constexpr int kProcessors = 250;
constexpr int kGroups = 4;
constexpr int kFirstGroup = 251;
MainWindow *host = nullptr;

std::string reply(int id, int requestId, const char *hex)
{
    char text[96];
    std::snprintf(text, sizeof text, "<set device=\"%02X\" id=\"%02X\">%s</set>", id, requestId, hex);
    return text;
}

int moduleNamed(const char *name)
{
    const ModuleRegistry &modules = host->devices().modules();
    for (int i = 0; i < modules.count(); ++i)
        if (modules.entry(i).moduleName() == name)
            return i;
    return -1;
}

// The controls windows of the groups, in ID order (each is 685 pixels wide).
std::vector<QWidget *> groupWindows()
{
    std::vector<QWidget *> windows;
    for (QLineEdit *box : host->workspace()->findChildren<QLineEdit *>("editField_ch8"))
        windows.push_back(box->parentWidget());
    return windows;
}

std::vector<QTableWidget *> sendsGrids(int control)
{
    std::vector<QTableWidget *> grids;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == "remoteSends")
            grids.push_back(w->findChild<QTableWidget *>(QStringLiteral("list%1").arg(control)));
    return grids;
}

void fillWorkspace()
{
    DeviceInstances &d = host->devices();
    const int processor = moduleNamed("znseries");
    for (int id = 1; id <= kProcessors; ++id) {
        d.ids().allocate(id, processor);
        d.createInstance(host->workspace(), id, 0);
    }
    host->refreshDeviceList();   // a status is kept only for a device the list shows
    for (int step = 0; step < 2; ++step) {
        host->pollTick();
        for (int id = 1; id <= kProcessors; ++id)
            host->trafficLoop().receive(reply(id, step == 0 ? RequestDeviceInfo : RequestProtectState,
                                              step == 0 ? "10100205" : "010000000000000000")
                                            .c_str());
    }
    host->pollTick();   // initial sequences
    host->pollTick();
    const int group = moduleNamed("octalink");
    for (int id = kFirstGroup; id < kFirstGroup + kGroups; ++id) {
        d.addDevice(host->workspace(), id, group, 0);
        d.functionsOf(id).show(id);
    }
    host->refreshDeviceList();
    // Group g: control c to both outputs of processors 32 g + 4 (c - 1) + 1 to + 4.
    for (int c = 1; c <= 8; ++c) {
        const std::vector<QTableWidget *> grids = sendsGrids(c);
        for (size_t g = 0; g < grids.size(); ++g)
            for (int n = 0; n < 4; ++n)
                for (int output = 1; output <= 2; ++output) {
                    grids[g]->setCurrentCell(int(32 * g) + 4 * (c - 1) + n, output + 1);
                    QTest::keyClick(grids[g], Qt::Key_Space);
                }
    }
    for (QWidget *w : groupWindows())
        for (int k = 1; k < 8; ++k)
            QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(72 * k - 19 + 6, 175 + 5));
    host->pollTick();
}

// A linked fader move on every group: a value typed into control 1's box moves all eight.
void moveEveryGroup(int step, bool everyBand)
{
    for (QWidget *w : groupWindows()) {
        auto *box = w->findChild<QLineEdit *>("editField_ch1");
        box->setText(QString::number(-20 + step % 10));
        QTest::keyClick(box, Qt::Key_Return);
        if (everyBand)
            QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(575, 118));   // the EQ switch
    }
}

void BM_HostPollTickWithGroups(benchmark::State &state)
{
    const bool everyBand = state.range(0) != 0;
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        moveEveryGroup(++step, everyBand);
        state.ResumeTiming();
        host->pollTick();
    }
}
BENCHMARK(BM_HostPollTickWithGroups)->Arg(0)->Arg(1)->ArgNames({"everyBand"})->Unit(benchmark::kMillisecond);

// For comparison: one group's longest text handed whole to every processor, as each poll
// would without splitting it by addressee.
void BM_OneGroupTextWholeToEveryProcessor(benchmark::State &state)
{
    DeviceInstances &d = host->devices();
    moveEveryGroup(1, true);
    std::vector<char> text(kGroupBufferSize);
    d.functionsOf(kFirstGroup).poll(1, kFirstGroup);
    d.functionsOf(kFirstGroup).buffer(text.data(), kFirstGroup);
    state.counters["text bytes"] = double(std::strlen(text.data()));
    for (auto _ : state)
        for (int id = 1; id <= kProcessors; ++id)
            d.functionsOf(id).load(text.data(), id, ModeGroupTraffic);
    host->pollTick();
}
BENCHMARK(BM_OneGroupTextWholeToEveryProcessor)->Unit(benchmark::kMillisecond);

// The two halves of handing on that text: the host's split, and the processors reading their
// parts of it.
std::vector<char> longestGroupText()
{
    DeviceInstances &d = host->devices();
    moveEveryGroup(1, true);
    std::vector<char> text(kGroupBufferSize);
    d.functionsOf(kFirstGroup).poll(1, kFirstGroup);
    d.functionsOf(kFirstGroup).buffer(text.data(), kFirstGroup);
    host->pollTick();
    return text;
}

void BM_SplitOneGroupText(benchmark::State &state)
{
    const std::vector<char> text = longestGroupText();
    GroupTraffic traffic;
    for (auto _ : state)
        benchmark::DoNotOptimize(traffic.split(text.data()));
}
BENCHMARK(BM_SplitOneGroupText)->Unit(benchmark::kMillisecond);

void BM_ProcessorsLoadTheirPartsOfOneGroupText(benchmark::State &state)
{
    const std::vector<char> text = longestGroupText();
    GroupTraffic traffic;
    traffic.split(text.data());
    DeviceInstances &d = host->devices();
    for (auto _ : state)
        for (int id = 1; id <= kProcessors; ++id)
            if (const std::string *mine = traffic.textFor(id))
                d.functionsOf(id).load(mine->c_str(), id, ModeGroupTraffic);
    host->pollTick();
}
BENCHMARK(BM_ProcessorsLoadTheirPartsOfOneGroupText)->Unit(benchmark::kMillisecond);

void BM_HostPollTickWithIdleGroups(benchmark::State &state)
{
    for (auto _ : state)
        host->pollTick();
}
BENCHMARK(BM_HostPollTickWithIdleGroups)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    vexa::bench::BenchHost bench(argc, argv, QStringLiteral(VEXA_GROUP_BENCH_DIR));
    host = &bench.host();
    fillWorkspace();
    std::printf("online: %s, groups: %zu\n", host->onlineCounterLabel()->text().toLocal8Bit().constData(),
                groupWindows().size());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    host = nullptr;
    return 0;
}
