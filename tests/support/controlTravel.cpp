// SPDX-License-Identifier: Apache-2.0
#include "controlTravel.h"

#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <cmath>
#include <vector>

#include "block.h"
#include "faderLayer.h"
#include "knobLayer.h"

namespace vexa::test {

namespace {

using widgets::FaderLayer;
using widgets::KnobLayer;

struct Control {
    int index;
    KnobLayer *knob = nullptr;
    FaderLayer *fader = nullptr;

    widgets::ControlLayer *layer() const
    {
        return knob ? static_cast<widgets::ControlLayer *>(knob) : static_cast<widgets::ControlLayer *>(fader);
    }
    double value() const { return knob ? knob->value() : fader->value(); }
    double min() const { return knob ? knob->min() : fader->min(); }
    double max() const { return knob ? knob->max() : fader->max(); }
    // The knob's angle or the fader's top: one unit is one pixel of a drag.
    int position() const { return knob ? knob->angle() : fader->top(); }
    int first() const { return knob ? -KnobLayer::kTurn : fader->topY(); }
    int last() const { return knob ? 0 : fader->bottomY(); }
    double valueAt(int p) const { return knob ? knob->valueAtAngle(p) : fader->valueAtTop(p); }
    // What the control shows where it is drawn.
    double shown() const { return valueAt(position()); }
    // The larger change one unit of travel makes from where the control stands.
    double stepAt(int p) const
    {
        double step = 0;
        for (int q : {p - 1, p + 1})
            if (q >= std::min(first(), last()) && q <= std::max(first(), last()))
                step = std::max(step, std::abs(valueAt(q) - valueAt(p)));
        return step;
    }
    // As the control's own change: the block takes the value through its handler.
    void setThroughControl(double x) const
    {
        if (knob)
            knob->setValue(x);
        else
            fader->setValue(x);
        if (layer()->onChange)
            layer()->onChange(layer());
    }
};

std::vector<Control> controlsOf(platform::ImageControl &window)
{
    std::vector<Control> controls;
    for (int i = 0; i < window.layers().count(); ++i) {
        platform::BitmapLayer *layer = window.layers().layer(i);
        if (auto *knob = dynamic_cast<KnobLayer *>(layer))
            controls.push_back({i, knob, nullptr});
        else if (auto *fader = dynamic_cast<FaderLayer *>(layer))
            controls.push_back({i, nullptr, fader});
    }
    return controls;
}

// Drawn within one step of travel of the value it holds.
void expectDrawnAtValue(const Control &c, const std::string &what)
{
    const double tolerance = c.stepAt(c.position()) * 1.001 + 1e-9;
    EXPECT_NEAR(c.shown(), c.value(), tolerance) << what << ": drawn at " << c.position();
}

} // namespace

void expectControlsTravelTrue(widgets::Block &block, const std::string &window)
{
    auto *image = dynamic_cast<platform::ImageControl *>(block.widget());
    ASSERT_NE(image, nullptr) << window << ": the window is not open";
    // Linked channels move together on purpose; each control is met on its own here.
    for (int k = 1; k < block.channelCount(); ++k)
        block.setLink(k, false);
    const std::vector<Control> controls = controlsOf(*image);
    ASSERT_FALSE(controls.empty()) << window;

    for (const Control &c : controls) {
        const std::string name = window + ", layer " + std::to_string(c.index);
        expectDrawnAtValue(c, name + " as the window opened");
        std::vector<double> values{c.min(), (c.min() + c.max()) / 2, c.max()};
        if (c.min() < 0 && c.max() > 0)
            values.push_back(0);
        for (double x : values) {
            c.setThroughControl(x);
            block.refresh();
            expectDrawnAtValue(c, name + " set to " + std::to_string(x));
        }
    }

    for (const Control &c : controls) {
        const std::string name = window + ", layer " + std::to_string(c.index);
        c.setThroughControl((c.min() + c.max()) / 2);
        block.refresh();
        std::vector<int> others;
        for (const Control &o : controls)
            others.push_back(o.position());
        const QPoint grab = c.layer()->location().center().toPoint();
        const int start = c.position();
        QTest::mousePress(image, Qt::LeftButton, {}, grab);
        for (int k = 1; k <= 8; ++k) {
            const double before = c.value();
            const int from = c.position();
            QTest::mouseMove(image, grab - QPoint(0, k));
            // Up raises a knob's angle and lifts a fader's top, one unit a pixel.
            EXPECT_EQ(c.position(), start - k) << name << ": move " << k;
            // A step measured between whole degrees or pixels; a knob moves from its exact value.
            EXPECT_LE(std::abs(c.value() - before), c.stepAt(from) * 1.05 + 1e-9) << name << ": move " << k;
        }
        QTest::mouseRelease(image, Qt::LeftButton, {}, grab - QPoint(0, 8));
        for (size_t i = 0; i < controls.size(); ++i)
            if (controls[i].layer() != c.layer())
                EXPECT_EQ(controls[i].position(), others[i]) << name << " moved layer " << controls[i].index;
    }
}

} // namespace vexa::test
