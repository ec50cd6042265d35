// SPDX-License-Identifier: Apache-2.0
// The common base of the drawn controls: a bitmap layer with change, lock and release events.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "layers.h"

namespace vexa::widgets {

// Travel fraction g (0 at Min, 1 at Max) to value and back, for knobs and faders. The volume
// curve is matched to -80..+12 dB: the lower 32.6 % of the travel covers -80 to about -12 dB.
namespace curve {
inline double volumeValue(double g, double min, double max)
{
    return g < 0.326 ? min + g * (max - min) * 2.27 : min + g * (max - min) * 0.387 + 56.396;
}
inline double volumeTravel(double value, double min, double max)
{
    return value >= -12 ? (value - 56.396 - min) / ((max - min) * 0.387) : (value - min) / ((max - min) * 2.27);
}
inline double linearValue(double g, double min, double max) { return min + g * (max - min); }
inline double linearTravel(double value, double min, double max) { return (value - min) / (max - min); }
// Whole pixels and degrees round half to even, like the values sent to the devices.
inline int roundWhole(double x) { return std::isfinite(x) ? int(std::nearbyint(std::clamp(x, -1e9, 1e9))) : 0; }
} // namespace curve

class ControlLayer;
using LayerEvent = std::function<void(ControlLayer *sender)>;
using LayerShiftEvent = std::function<void(ControlLayer *sender, Qt::KeyboardModifiers shift)>;

// What a key or the wheel asks of a value control.
struct ValueStep {
    enum class Kind : unsigned char { Steps, FineSteps, ToMin, ToMax };
    Kind kind = Kind::Steps;
    int count = 0;   // steps up (negative: down)
};

// Arrow Up/Right and Down/Left one step (fine with Shift or Ctrl), Page Up/Down ten, Home/End
// the ends of the range; none for other keys.
std::optional<ValueStep> valueStepForKey(int key, Qt::KeyboardModifiers modifiers);
// A wheel notch is a step in its direction, fine with Shift or Ctrl.
ValueStep valueStepForWheel(int notches, Qt::KeyboardModifiers modifiers);
// `steps` steps of size `step` from x, landing on whole multiples of the step.
double steppedOnGrid(double x, double step, int steps);

class ControlLayer : public platform::BitmapLayer {
public:
    explicit ControlLayer(platform::LayerCollection &collection) : BitmapLayer(collection) {}

    LayerEvent onChange;              // the user changed the value or state
    LayerShiftEvent onMouseLock;      // the left button went down on the control
    LayerEvent onMouseRelease;        // the left button was released after a lock

    // Value controls take the focus, keys and the wheel and go the way of a short drag: lock,
    // change, release, so the block treats the step exactly as the mouse's edit. Buttons take
    // the focus and the space key as a click.
    bool takesFocus() const override { return stepsValue() || clickedBySpace(); }
    bool keyPress(int key, Qt::KeyboardModifiers modifiers) override;
    bool wheel(int notches, Qt::KeyboardModifiers modifiers) override;

protected:
    // Whether the control has a value that keys and the wheel step.
    virtual bool stepsValue() const { return false; }
    virtual bool clickedBySpace() const { return false; }
    // Moves the value as asked; true when it changed.
    virtual bool moveValue(const ValueStep &) { return false; }
    bool takeStep(const ValueStep &step, Qt::KeyboardModifiers modifiers);

    void raiseChange();
    // Without a handler these write a debug line to the diagnostic log (a block forgot to bind
    // them) and carry on; the user never sees it.
    void raiseMouseLock(Qt::KeyboardModifiers shift);
    void raiseMouseRelease();
};

} // namespace vexa::widgets
