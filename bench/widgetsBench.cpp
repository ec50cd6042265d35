// SPDX-License-Identifier: Apache-2.0
// A knob drag must stay smooth (well under 2 ms per mouse move, layer redraw and window
// repaint included); a block window repaints whole when opened or unfolded.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include "knobLayer.h"
#include "faderLayer.h"
#include "toggleButtonLayer.h"
#include "blockWindow.h"

using namespace vexa::widgets;

namespace {

// Draws a dark disc inset by one pixel on a transparent square, with an orange pointer from the
// centre to the quarter point; for side 32 the line runs from (16,16) to (8,8).
QImage knobImage(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(60, 64, 70));
    p.drawEllipse(QRectF(1, 1, side - 2, side - 2));
    p.setPen(QPen(QColor(241, 112, 0), 2.4));
    p.drawLine(QPointF(side / 2.0, side / 2.0), QPointF(side / 4.0, side / 4.0));
    return image;
}

QImage solid(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// A window shaped like the dynamics block: eight knobs with overlays, buttons, faders.
struct KnobWindow {
    // Knobs sit on a four-column grid 58 px apart in two rows 96 px apart, e.g. knob 5 at
    // (76,144); each overlay is 38 px and offset by -3,-3, so it covers its 32 px knob with a 3 px
    // margin.
    KnobWindow()
    {
        window.setBitmap(solid({260, 230}, QColor(226, 229, 233)));
        auto &layers = window.layers();
        for (int i = 0; i < 8; ++i) {
            auto *k = layers.add<KnobLayer>(knobImage(32));
            k->setRange(-50, 24);
            k->setPosition(18 + 58 * (i % 4), 48 + 96 * (i / 4));
            k->onMouseLock = [](ControlLayer *, Qt::KeyboardModifiers) {};
            k->onMouseRelease = [](ControlLayer *) {};
            knobs.push_back(k);
            layers.add<KnobOverlayLayer>(solid({38, 38}, QColor(255, 255, 255, 40)))
                ->setPosition(15 + 58 * (i % 4), 45 + 96 * (i / 4));
        }
        // Every button lands at y 200, in columns 62 px apart.
        for (int i = 0; i < 6; ++i)
            layers.add<ToggleButtonLayer>(solid({58, 20}, Qt::gray), solid({58, 20}, Qt::green))
                ->setPosition(10 + 62 * (i % 4), 200 + (i / 4) * 0);
        window.resize(260, 230);
        window.show();
        // Handles the pending events of showing the window here, so they fall outside the timed
        // loops.
        QApplication::processEvents();
    }
    void send(QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        // Moves carry no button of their own, presses and releases the left one; `buttons` gives
        // the buttons held.
        QMouseEvent event(type, at, window.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(&window, &event);
    }
    vexa::widgets::BlockWindow window;
    std::vector<KnobLayer *> knobs;
};

void KnobDragMove(benchmark::State &state)
{
    KnobWindow block;
    // The centre of the first knob: its corner (18,48) plus half of 32.
    const QPoint grab(34, 64);
    block.send(QEvent::MouseButtonPress, grab, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        // Sweep back and forth so that every move turns the knob.
        step = (step + 1) % 200;
        // A triangle wave: steps 1 to 99 give dx equal to the step, steps 100 to 199 give 200
        // minus it, e.g. step 150 gives 50.
        const int dx = step < 100 ? step : 200 - step;
        block.send(QEvent::MouseMove, grab + QPoint(dx, 0), Qt::LeftButton);
        // Repaints only the first knob's 32 px square, the part the drag changes.
        block.window.repaint(QRect(18, 48, 32, 32));
    }
    block.send(QEvent::MouseButtonRelease, grab, Qt::NoButton);
    // Reading the value keeps the drag's result from being optimised away.
    benchmark::DoNotOptimize(block.knobs[0]->value());
}
BENCHMARK(KnobDragMove)->Unit(benchmark::kMicrosecond);

void BlockWindowRepaint(benchmark::State &state)
{
    KnobWindow block;
    for (auto _ : state)
        block.window.repaint();
}
BENCHMARK(BlockWindowRepaint)->Unit(benchmark::kMicrosecond);

void KnobSetValue(benchmark::State &state)
{
    KnobWindow block;
    double v = -50;
    for (auto _ : state) {
        // Climbs by 0.7 from -50 to about 24.2 after 106 steps, then wraps back to -50.
        v = v >= 24 ? -50 : v + 0.7;
        block.knobs[3]->setValue(v);
    }
}
BENCHMARK(KnobSetValue)->Unit(benchmark::kMicrosecond);

} // namespace
