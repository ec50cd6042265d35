// SPDX-License-Identifier: Apache-2.0
#include "controlLayer.h"

#include <string>

#include "diagnosticLog.h"
#include "maker.h"

namespace vexa::widgets {

namespace {
// A block that forgot a handler is the developer's fault, never the user's business.
void reportUnbound(const char *handler)
{
    // The message is the prefix, the handler's name and " not defined! ", sent through
    // platform::debugOutput; the caller carries on as if the event had been handled.
    platform::debugOutput(std::string(kDebugMessagePrefix) + handler + " not defined! ");
}
} // namespace

std::optional<ValueStep> valueStepForKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Either Shift or Ctrl turns arrow-key steps into fine steps, but Page Up and Page Down always
    // take ten normal steps whatever the modifiers.
    const bool fine = modifiers & (Qt::ShiftModifier | Qt::ControlModifier);
    const ValueStep::Kind steps = fine ? ValueStep::Kind::FineSteps : ValueStep::Kind::Steps;
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Right:
        return ValueStep{steps, 1};
    case Qt::Key_Down:
    case Qt::Key_Left:
        return ValueStep{steps, -1};
    case Qt::Key_PageUp:
        return ValueStep{ValueStep::Kind::Steps, 10};
    case Qt::Key_PageDown:
        return ValueStep{ValueStep::Kind::Steps, -10};
    // Home and End carry a count of 0; the kind alone says which end of the range to go to.
    case Qt::Key_Home:
        return ValueStep{ValueStep::Kind::ToMin, 0};
    case Qt::Key_End:
        return ValueStep{ValueStep::Kind::ToMax, 0};
    default:
        return std::nullopt;
    }
}

ValueStep valueStepForWheel(int notches, Qt::KeyboardModifiers modifiers)
{
    const bool fine = modifiers & (Qt::ShiftModifier | Qt::ControlModifier);
    return {fine ? ValueStep::Kind::FineSteps : ValueStep::Kind::Steps, notches};
}

double steppedOnGrid(double x, double step, int steps)
{
    // A step that is zero, negative or NaN, an x that is infinite or NaN, or a zero count returns
    // x unchanged.
    if (!(step > 0) || !std::isfinite(x) || steps == 0)
        return x;
    // A value just off the grid (a dragged one) goes to the next grid value in the step's
    // direction; the tolerance keeps a value on the grid from counting as off it.
    const double units = x / step;
    // Example: x 0.25, step 0.1, one step up gives units 2.5, floor 2 and result 0.3, while one
    // step down gives ceil 3 and result 0.2. With x 0.3 the division gives just under 3, and the
    // tolerance lets floor give 3, so one step up reaches 0.4 instead of staying at 0.3.
    const double start = steps > 0 ? std::floor(units + 1e-6) : std::ceil(units - 1e-6);
    return (start + steps) * step;
}

bool ControlLayer::keyPress(int key, Qt::KeyboardModifiers modifiers)
{
    // Space stands for a full left click at the centre of the control's location: a press, then a
    // release, so the control's own mouse handling does the work.
    if (key == Qt::Key_Space && clickedBySpace()) {
        const QPoint centre = location().center().toPoint();
        mouseDown(Qt::LeftButton, modifiers, centre.x(), centre.y());
        mouseUp(Qt::LeftButton, modifiers, centre.x(), centre.y());
        return true;
    }
    const std::optional<ValueStep> step = valueStepForKey(key, modifiers);
    // Unmapped keys return false, leaving the key unconsumed.
    return step && takeStep(*step, modifiers);
}

bool ControlLayer::wheel(int notches, Qt::KeyboardModifiers modifiers)
{
    return takeStep(valueStepForWheel(notches, modifiers), modifiers);
}

bool ControlLayer::takeStep(const ValueStep &step, Qt::KeyboardModifiers modifiers)
{
    // A control without a steppable value declines the event. Otherwise the event counts as taken
    // even when moveValue leaves the value where it is, such as at an end of the range.
    if (!stepsValue())
        return false;
    raiseMouseLock(modifiers);
    // Lock and release are raised around the move whether or not it changed anything; only a real
    // change raises onChange.
    if (moveValue(step))
        raiseChange();
    raiseMouseRelease();
    return true;
}

void ControlLayer::raiseChange()
{
    // Unlike lock and release, a missing onChange handler is passed over without a debug line.
    if (onChange)
        onChange(this);
}

void ControlLayer::raiseMouseLock(Qt::KeyboardModifiers shift)
{
    if (onMouseLock)
        onMouseLock(this, shift);
    else
        reportUnbound("MouseLock");
}

void ControlLayer::raiseMouseRelease()
{
    if (onMouseRelease)
        onMouseRelease(this);
    else
        reportUnbound("MouseRelease");
}

} // namespace vexa::widgets
