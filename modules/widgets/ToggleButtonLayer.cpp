/*
 * A two-state button layer that keeps off and on bitmaps converted to the layer format. A left
 * press locks the mouse and, when the button is clickable, flips the state, redraws and raises the
 * change event. A left release frees the mouse.
 */
#include "ToggleButtonLayer.h"

namespace vexa::widgets {

TToggleButtonLayer::TToggleButtonLayer(platform::TLayerCollection &collection, const QImage &offBitmap,
                                       const QImage &onBitmap)
    : TBaseLayer(collection), off_(platform::toLayerFormat(offBitmap)), on_(platform::toLayerFormat(onBitmap))
{
    setBitmap(off_);
    setPosition(0, 0);
}

void TToggleButtonLayer::setState(bool on)
{
    state_ = on;
    drawState();
}

void TToggleButtonLayer::drawState()
{
    setBitmap(stateBitmap());
}

void TToggleButtonLayer::mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int, int)
{
    if (button != Qt::LeftButton)
        return;
    // The lock is raised even when the button is not clickable, so the left release that raises
    // the release event still has a lock to pair with.
    raiseMouseLock(shift);
    if (!clickable_)
        return;
    setState(!state_);
    raiseChange();
}

void TToggleButtonLayer::mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, int, int)
{
    if (button == Qt::LeftButton)
        raiseMouseRelease();
}

} // namespace vexa::widgets
