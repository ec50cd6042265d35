// SPDX-License-Identifier: Apache-2.0
#include "statusButtonLayer.h"

namespace vexa::widgets {

StatusButtonLayer::StatusButtonLayer(platform::LayerCollection &collection, const platform::ScaledImage &state0,
                                     const platform::ScaledImage &state1, const platform::ScaledImage &state2)
    : ControlLayer(collection), bitmaps_{state0, state1, state2}
{
    // Starts on the state-0 bitmap, which matches state_'s default, at the collection's origin
    // until it is placed.
    setImage(bitmaps_[0]);
    setPosition(0, 0);
}

void StatusButtonLayer::setState(int n)
{
    // An out-of-range n goes to the nearest end, so -1 shows state 0 and 5 shows state 2, and
    // bitmaps_ is never indexed past its three entries.
    state_ = std::clamp(n, 0, 2);
    setImage(bitmaps_[size_t(state_)]);
}

bool StatusButtonLayer::hitTest(int x, int y) const
{
    // Without onClick the lamp refuses hits, so presses fall through to the layer below.
    return onClick && ControlLayer::hitTest(x, y);
}

void StatusButtonLayer::mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int, int)
{
    if (button != Qt::LeftButton)
        return;
    raiseMouseLock(shift);
    // Marks a press that began on this lamp; mouseUp raises onClick only after such a press.
    locked_ = true;
}

void StatusButtonLayer::mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int, int)
{
    if (button != Qt::LeftButton)
        return;
    if (locked_) {
        locked_ = false;
        if (onClick)
            onClick(this, shift);
    }
    // Raised on every left release, even one with no press here, which ends the lock taken in
    // mouseDown.
    raiseMouseRelease();
}

} // namespace vexa::widgets
