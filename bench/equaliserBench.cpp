// SPDX-License-Identifier: Apache-2.0
// A curve recomputation must stay well inside one update tick (goal: both channels under
// 0.2 ms); a band fader move, with the graph recomputed and both windows repainted, must stay
// smooth (goal: under 1 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>

#include "faderLayer.h"
#include "filterResponse.h"
#include "graphControl.h"
#include "moduleDescription.h"
#include "processor.h"
#include "processorSkin.h"

using namespace vexa;
using namespace vexa::widgets;
using vexa::bench::processorSkin;

namespace {

// Ten shaping bands per channel and both crossover filters on.
EqChannel shapedChannel(int c)
{
    EqChannel channel;
    channel.on = true;
    for (int b = 1; b <= eq::kBands; ++b)
        channel.bands[size_t(b - 1)] = {true, eq::kDefaultFrequencies[size_t(b - 1)] * 1.1, (c == 1 ? 1 : -1) * b * 1.1,
                                        0.5 + b};
    return channel;
}

// A processor with its equaliser and graph windows open, every band shaping.
struct EqualiserOnScreen {
    EqualiserOnScreen()
    {
        workspace.resize(1400, 600);
        workspace.show();
        device.setId(12);
        device.showControls();
        device.controls().setWindowButton(ChannelControls::WindowEq, true);
        device.controls().setWindowButton(ChannelControls::WindowGraph, true);
        device.filterGraph().setLeft(345 + 560);
        device.equaliser().setAll({shapedChannel(1), shapedChannel(2)});
        device.controls().setBlockSwitch(ChannelControls::SwitchEq, true);
        device.update();
        QApplication::processEvents();
    }
    void send(QEvent::Type type, QPoint at)
    {
        QWidget *w = device.equaliser().widget();
        QMouseEvent event(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }

    QWidget workspace;
    ViewPosition view;
    znseries::Processor device{&workspace, processorSkin(), view, true, nullptr};
};

void CurveMathBothChannels(benchmark::State &state)
{
    GraphChannel channels[2];
    for (int c = 0; c < 2; ++c) {
        const EqChannel eq = shapedChannel(c + 1);
        for (int b = 0; b < eq::kBands; ++b)
            channels[c].bands[size_t(b)] = eq.bands[size_t(b)];
        channels[c].highpass = {80, true};
        channels[c].lowpass = {12000, true};
    }
    double sum = 0;
    for (auto _ : state)
        for (const GraphChannel &channel : channels) {
            const FilterResponse response(channel);
            for (double f : response::curveFrequencies())
                sum += response.level(f);
        }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(CurveMathBothChannels)->Unit(benchmark::kMicrosecond);

// What one update tick does when the equaliser changed: both curves computed and drawn into
// their layers.
void CurveRecomputationBothChannels(benchmark::State &state)
{
    EqualiserOnScreen screen;
    FilterGraph &graph = screen.device.filterGraph();
    for (auto _ : state) {
        graph.computeCurve(1);
        graph.computeCurve(2);
    }
    benchmark::DoNotOptimize(graph.graph()->curve(2).size());
}
BENCHMARK(CurveRecomputationBothChannels)->Unit(benchmark::kMicrosecond);

// One mouse move on band 6's fader, the update tick that redraws the graph, and what both
// windows repaint of it.
void FaderMoveWithGraphRedraw(benchmark::State &state)
{
    EqualiserOnScreen screen;
    FaderLayer *fader = screen.device.equaliser().fader(6);
    const QPoint grab = fader->location().center().toPoint();
    screen.send(QEvent::MouseButtonPress, grab);
    int step = 0;
    for (auto _ : state) {
        // Sweep up and down so that every move changes the gain.
        step = (step + 1) % 120;
        const int dy = step < 60 ? step : 120 - step;
        screen.send(QEvent::MouseMove, grab - QPoint(0, dy - 30));
        screen.device.update();
        QApplication::processEvents();
    }
    screen.send(QEvent::MouseButtonRelease, grab);
    benchmark::DoNotOptimize(screen.device.equaliser().channel(1).bands[5].gain);
}
BENCHMARK(FaderMoveWithGraphRedraw)->Unit(benchmark::kMicrosecond);

} // namespace
