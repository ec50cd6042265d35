// SPDX-License-Identifier: Apache-2.0
// A knob drag of a block window must stay smooth (goal: one move with its redraw under 1 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>

#include "knobLayer.h"
#include "processor.h"
#include "processorSkin.h"

using namespace vexa;
using namespace vexa::widgets;

namespace {

// A processor with one block window open.
struct BlockOnScreen {
    BlockOnScreen(ChannelControls::WindowButton button, Block &(*blockOf)(znseries::Processor &))
    {
        workspace.resize(1400, 600);
        workspace.show();
        device.setId(12);
        device.showControls();
        device.controls().setWindowButton(button, true);
        block = &blockOf(device);
        QApplication::processEvents();
    }
    void send(QEvent::Type type, QPoint at)
    {
        QWidget *w = block->widget();
        QMouseEvent event(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }
    // Mouse moves on the knob, up and down so that every move changes the value, each with the
    // update tick and what the window repaints.
    void drag(benchmark::State &state, KnobLayer *knob)
    {
        const QPoint grab = knob->location().center().toPoint();
        send(QEvent::MouseButtonPress, grab);
        int step = 0;
        for (auto _ : state) {
            step = (step + 1) % 200;
            const int dy = step < 100 ? step : 200 - step;
            send(QEvent::MouseMove, grab - QPoint(0, dy));
            device.update();
            QApplication::processEvents();
        }
        send(QEvent::MouseButtonRelease, grab);
        benchmark::DoNotOptimize(knob->value());
    }

    QWidget workspace;
    ViewPosition view;
    znseries::Processor device{&workspace, bench::processorSkin(), view, true, nullptr};
    Block *block = nullptr;
};

void DelayKnobDrag(benchmark::State &state)
{
    BlockOnScreen screen(ChannelControls::WindowDelay, [](znseries::Processor &d) -> Block & { return d.delay(); });
    screen.drag(state, screen.device.delay().knob());
}
BENCHMARK(DelayKnobDrag)->Unit(benchmark::kMicrosecond);

// The compressor's threshold: every move also redraws both transfer curves.
void DynamicsKnobDrag(benchmark::State &state)
{
    BlockOnScreen screen(ChannelControls::WindowDynamics, [](znseries::Processor &d) -> Block & { return d.dynamics(); });
    Dynamics &dynamics = screen.device.dynamics();
    dynamics.editValue(dynamics::Compress, -13);   // mid-travel, so moves both ways change it
    dynamics.editValue(dynamics::Ratio, 4);
    screen.drag(state, dynamics.knob(dynamics::Compress));
}
BENCHMARK(DynamicsKnobDrag)->Unit(benchmark::kMicrosecond);

// The crossover's high-pass knob: each move redraws the knob and both boxes and, on the update
// tick, both channels' curves in the filter graph when its window is open (argument 1).
void CrossoverKnobDrag(benchmark::State &state)
{
    BlockOnScreen screen(ChannelControls::WindowCrossover, [](znseries::Processor &d) -> Block & { return d.crossover(); });
    if (state.range(0) == 1) {
        screen.device.controls().setWindowButton(ChannelControls::WindowGraph, true);
        QApplication::processEvents();
    }
    screen.drag(state, screen.device.crossover().knob(CrossoverFilterKind::Highpass));
}
BENCHMARK(CrossoverKnobDrag)->ArgName("graph")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
