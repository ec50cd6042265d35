// SPDX-License-Identifier: Apache-2.0
#include "faderLayer.h"

namespace vexa::widgets {

FaderLayer::FaderLayer(platform::LayerCollection &collection, const platform::ScaledImage &normalBitmap,
                       const platform::ScaledImage &pressedBitmap)
    : ControlLayer(collection), normal_(normalBitmap), pressed_(pressedBitmap)
{
    setImage(normal_);
    setPosition(20, 40);
}

void FaderLayer::setTravel(int bottom, int top, double min, double max)
{
    // The half bitmap shifts both limits. With bottom 144, top 56 and a 20×20 bitmap, the travel
    // runs from 66 to 154. The fallback tests the raw arguments, not these sums.
    bottomY_ = bottom + bitmapSize().height() / 2;
    topY_ = top + bitmapSize().width() / 2;
    if (!(top < bottom)) {
        bottomY_ = 10;
        topY_ = 1;
    }
    if (!(max > min)) {
        min = -10;
        max = 10;
    }
    min_ = min;
    max_ = max;
}

void FaderLayer::setCentre(int x, int y)
{
    setPosition(x - bitmapSize().width() / 2, y - bitmapSize().height() / 2);
}

int FaderLayer::limitToTravel(int p) const
{
    // Step by step, so that a travel turned upside down by a wide bitmap cannot misbehave.
    if (p < topY_)
        p = topY_;
    // When topY_ lies below bottomY_, the second test wins and every p lands on bottomY_.
    if (p > bottomY_)
        p = bottomY_;
    return p;
}

void FaderLayer::moveTopTo(int p)
{
    const QRectF l = location();
    setLocation(QRectF(l.left(), p, l.width(), l.height()));
}

void FaderLayer::setValue(double x)
{
    if (!locked_)
        show(x);
}

void FaderLayer::show(double x)
{
    // The span is negative because topY_ is smaller than bottomY_. As a result, g = 0 puts the top
    // at bottomY_ and g = 1 puts it at topY_.
    const double span = topY_ - bottomY_;
    const double g = volume() ? curve::volumeTravel(x, min_, max_) : curve::linearTravel(x, min_, max_);
    const int p = limitToTravel(curve::roundWhole(g * span + bottomY_));
    if (p != top())
        moveTopTo(p);
    // The value is stored from x itself, not from the pixel position, so rounding to whole pixels
    // loses nothing.
    value_ = std::isnan(x) ? min_ : std::clamp(x, min_, max_);
}

void FaderLayer::setSteps(double step, double fineStep)
{
    if (step > 0 && fineStep > 0) {
        step_ = step;
        fineStep_ = fineStep;
    }
}

QRectF FaderLayer::focusArea() const
{
    const QRectF cap = location();
    return {cap.left(), double(topY_), cap.width(), double(bottomY_ - topY_) + cap.height()};
}

bool FaderLayer::moveValue(const ValueStep &step)
{
    double x = value_;
    switch (step.kind) {
    case ValueStep::Kind::ToMin:
        x = min_;
        break;
    case ValueStep::Kind::ToMax:
        x = max_;
        break;
    case ValueStep::Kind::Steps:
        x = steppedOnGrid(value_, step_, step.count);
        break;
    case ValueStep::Kind::FineSteps:
        x = steppedOnGrid(value_, fineStep_, step.count);
        break;
    }
    x = std::clamp(x, min_, max_);
    // At an end of the range a further step clamps back to the current value. It then reports no
    // move, so no change follows.
    if (x == value_)
        return false;
    show(x);
    return true;
}

void FaderLayer::setPressedLook(bool pressed)
{
    setImage(pressed ? pressed_ : normal_);
}

void FaderLayer::mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int, int y)
{
    if (button != Qt::LeftButton)
        return;
    raiseMouseLock(shift);
    locked_ = true;
    // The offset keeps the grabbed point of the knob under the pointer, and mouseMove subtracts it
    // again.
    grabOffset_ = y - top();
    setPressedLook(true);
}

void FaderLayer::mouseMove(Qt::KeyboardModifiers, int, int y)
{
    if (!locked_)
        return;
    const int p = limitToTravel(y - grabOffset_);
    // A move that lands on the same pixel changes neither the value nor raises an event.
    if (p == top())
        return;
    moveTopTo(p);
    value_ = valueAtTop(p);
    raiseChange();
}

double FaderLayer::valueAtTop(int p) const
{
    // For a travel of 66 to 154 and p = 110, g = (110 − 154) / (66 − 154) = 0.5. A travel of zero
    // length gives g = 0, the bottom end.
    const double g = topY_ == bottomY_ ? 0.0 : double(p - bottomY_) / double(topY_ - bottomY_);
    return volume() ? curve::volumeValue(g, min_, max_) : curve::linearValue(g, min_, max_);
}

void FaderLayer::mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, int, int)
{
    if (button != Qt::LeftButton)
        return;
    // Releasing the lock lets setValue move the fader again.
    locked_ = false;
    setPressedLook(false);
    raiseMouseRelease();
}

} // namespace vexa::widgets
