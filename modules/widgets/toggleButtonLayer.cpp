// SPDX-License-Identifier: Apache-2.0
#include "toggleButtonLayer.h"

namespace vexa::widgets {

ToggleButtonLayer::ToggleButtonLayer(platform::LayerCollection &collection, const platform::ScaledImage &offBitmap,
                                     const platform::ScaledImage &onBitmap)
    : ControlLayer(collection), off_(offBitmap), on_(onBitmap)
{
    // Starts on the off bitmap, which matches state_'s default of false.
    setImage(off_);
    setPosition(0, 0);
}

void ToggleButtonLayer::setState(bool on)
{
    state_ = on;
    drawState();
}

void ToggleButtonLayer::drawState()
{
    // Subclasses that override drawState change the look for both setState and rescaling.
    setImage(stateBitmap());
}

void ToggleButtonLayer::mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int, int)
{
    if (button != Qt::LeftButton)
        return;
    raiseMouseLock(shift);
    // The mouse lock is raised even when the button is not clickable, so mouseUp's release still
    // pairs with it; only the flip is skipped.
    if (!clickable_)
        return;
    setState(!state_);
    // The new state is already shown when listeners hear of the change.
    raiseChange();
}

void ToggleButtonLayer::mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, int, int)
{
    if (button == Qt::LeftButton)
        raiseMouseRelease();
}

} // namespace vexa::widgets
