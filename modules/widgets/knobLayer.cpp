#include "knobLayer.h"

namespace vexa::widgets {

KnobLayer::KnobLayer(platform::LayerCollection &collection, const QImage &knobBitmap)
    : ControlLayer(collection), knob_(platform::toLayerFormat(knobBitmap))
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
}

void KnobLayer::setValue(double x)
{
    x = std::isnan(x) ? min_ : std::clamp(x, min_, max_);
    value_ = x;
    double raw;
    if (volumeCurve_)
        raw = -kTurn * curve::volumeTravel(x, min_, max_);
    else if (frequencyCurve_)
        // 4.3 here against 4.31 in valueAt: a knob set to 1000 Hz reads back about 1030 Hz.
        raw = -(std::log10(std::max(x - 9, 1.0)) / 4.3) * kTurn;
    else
        raw = -kTurn * curve::linearTravel(x, min_, max_);
    // Kept inside the travel so that the next drag starts where the knob is drawn.
    angle_ = std::clamp(curve::roundWhole(raw), -kTurn, 0);
    draw(angle_);
}

int KnobLayer::dragAngle(int x, int y) const
{
    return std::clamp(angle_ + (lockX_ - x) + (y - lockY_), -kTurn, 0);
}

double KnobLayer::valueAt(int angle) const
{
    const double g = angle / double(-kTurn);
    double v;
    if (volumeCurve_)
        v = curve::volumeValue(g, min_, max_);
    else if (frequencyCurve_)
        v = std::pow(10.0, 4.31 * -angle / kTurn) + 9;
    else
        v = curve::linearValue(g, min_, max_);
    return std::clamp(v, min_, max_);
}

void KnobLayer::draw(int angle)
{
    if (angle == drawnAngle_)
        return;
    drawnAngle_ = angle;
    platform::clearBitmap(bitmap());
    platform::drawRotated(bitmap(), knob_, angle);
    changed();
}

void KnobLayer::mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    if (button != Qt::LeftButton)
        return;
    raiseMouseLock(shift);
    lockX_ = x;
    lockY_ = y;
    locked_ = true;
}

void KnobLayer::mouseMove(Qt::KeyboardModifiers, int x, int y)
{
    if (!locked_)
        return;
    const int d = dragAngle(x, y);
    draw(d);
    const double v = valueAt(d);
    if (v != value_) {
        value_ = v;
        raiseChange();
    }
}

void KnobLayer::mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y)
{
    if (button != Qt::LeftButton)
        return;
    if (locked_)
        angle_ = dragAngle(x, y);
    locked_ = false;
    raiseMouseRelease();
}

KnobOverlayLayer::KnobOverlayLayer(platform::LayerCollection &collection, const QImage &bitmap)
    : BitmapLayer(collection)
{
    setTakesMouse(false);
    setBitmap(bitmap);
    setPosition(0, 0);
}

} // namespace vexa::widgets
