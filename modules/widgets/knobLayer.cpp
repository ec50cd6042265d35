// SPDX-License-Identifier: Apache-2.0
#include "knobLayer.h"

namespace vexa::widgets {

namespace {
// The frequency curve: 10 Hz at the start, a decade every 265 / 4.31 degrees.
constexpr double kFrequencyDecades = 4.31;
constexpr double kFrequencyOffset = 9;

// Drawn at whole degrees, halves up, so that a drag by k pixels turns the drawing by k.
int drawnAngleOf(double angle)
{
    return int(std::floor(angle + 0.5));
}
} // namespace

KnobLayer::KnobLayer(platform::LayerCollection &collection, const platform::ScaledImage &knobBitmap)
    : ControlLayer(collection), knob_(knobBitmap)
{
    bitmap() = platform::newBitmap(knob_.width(), knob_.height());
    setPosition(0, 0);
    draw(0);
}

void KnobLayer::setRange(double min, double max)
{
    if (!(max > min)) {
        min = -80;
        max = 6;
    }
    min_ = min;
    max_ = max;
    setValue(value_);
}

void KnobLayer::setVolumeCurve(bool on)
{
    volumeCurve_ = on;
    setValue(value_);
}

void KnobLayer::setFrequencyCurve(bool on)
{
    frequencyCurve_ = on;
    setValue(value_);
}

void KnobLayer::setValue(double x)
{
    if (locked_)
        return;
    x = std::isnan(x) ? min_ : std::clamp(x, min_, max_);
    value_ = x;
    double raw;
    if (volumeCurve_)
        raw = -kTurn * curve::volumeTravel(x, min_, max_);
    else if (frequencyCurve_)
        raw = -(std::log10(std::max(x - kFrequencyOffset, 1.0)) / kFrequencyDecades) * kTurn;
    else
        raw = -kTurn * curve::linearTravel(x, min_, max_);
    // Kept inside the travel so that the next drag starts where the value is.
    exactAngle_ = std::isfinite(raw) ? std::clamp(raw, double(-kTurn), 0.0) : 0.0;
    draw(drawnAngleOf(exactAngle_));
}

double KnobLayer::dragAngle(int x, int y) const
{
    return std::clamp(exactAngle_ + (lockX_ - x) + (y - lockY_), double(-kTurn), 0.0);
}

double KnobLayer::valueAtAngle(double angle) const
{
    const double g = angle / double(-kTurn);
    double v;
    if (volumeCurve_)
        v = curve::volumeValue(g, min_, max_);
    else if (frequencyCurve_)
        v = std::pow(10.0, kFrequencyDecades * -angle / kTurn) + kFrequencyOffset;
    else
        v = curve::linearValue(g, min_, max_);
    return std::clamp(v, min_, max_);
}

bool KnobLayer::moveValue(const ValueStep &step)
{
    // Turned as a drag turns it: by angle, so every curve steps evenly along the travel.
    double angle = exactAngle_;
    switch (step.kind) {
    case ValueStep::Kind::ToMin:
        angle = 0;
        break;
    case ValueStep::Kind::ToMax:
        angle = -kTurn;
        break;
    case ValueStep::Kind::Steps:
        angle = -steppedOnGrid(-exactAngle_, kDetent, step.count);
        break;
    case ValueStep::Kind::FineSteps:
        angle = -steppedOnGrid(-exactAngle_, 1, step.count);
        break;
    }
    angle = std::clamp(angle, double(-kTurn), 0.0);
    const double towards = angle < exactAngle_ ? -1 : 1;   // degrees: negative raises
    while (std::abs(valueAtAngle(angle) - value_) < smallestChange_ && angle > -kTurn && angle < 0)
        angle = std::clamp(angle + towards, double(-kTurn), 0.0);
    const double v = valueAtAngle(angle);
    exactAngle_ = angle;
    draw(drawnAngleOf(angle));
    if (v == value_)
        return false;
    value_ = v;
    return true;
}

void KnobLayer::draw(int angle)
{
    if (angle == drawnAngle_)
        return;
    drawnAngle_ = angle;
    if (bitmap().devicePixelRatio() != scale())
        bitmap() = platform::newBitmap(knob_.width(), knob_.height(), scale());
    platform::clearBitmap(bitmap());
    platform::drawRotated(bitmap(), knob_.at(scale()), angle);
    changed();
}

void KnobLayer::rescaled()
{
    const int angle = drawnAngle_;
    drawnAngle_ = angle + 1;   // drawn again, at the new scale
    draw(angle);
}

void KnobLayer::mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    if (button != Qt::LeftButton)
        return;
    raiseMouseLock(shift);
    lockX_ = x;
    lockY_ = y;
    locked_ = true;
    turned_ = false;
}

void KnobLayer::mouseMove(Qt::KeyboardModifiers, int x, int y)
{
    if (!locked_)
        return;
    const double d = dragAngle(x, y);
    // A click that does not turn the knob keeps the value it was set to.
    if (d == exactAngle_ && !turned_)
        return;
    turned_ = true;
    draw(drawnAngleOf(d));
    const double v = valueAtAngle(d);
    if (v != value_) {
        value_ = v;
        raiseChange();
    }
}

void KnobLayer::mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y)
{
    if (button != Qt::LeftButton)
        return;
    if (locked_ && turned_)
        exactAngle_ = dragAngle(x, y);
    locked_ = false;
    raiseMouseRelease();
}

KnobOverlayLayer::KnobOverlayLayer(platform::LayerCollection &collection, const platform::ScaledImage &bitmap)
    : BitmapLayer(collection)
{
    setTakesMouse(false);
    setImage(bitmap);
    setPosition(0, 0);
}

} // namespace vexa::widgets
