#include "toggleButtonLayer.h"

namespace vexa::widgets {

ToggleButtonLayer::ToggleButtonLayer(platform::LayerCollection &collection, const QImage &offBitmap,
                                       const QImage &onBitmap)
    : ControlLayer(collection), off_(platform::toLayerFormat(offBitmap)), on_(platform::toLayerFormat(onBitmap))
{
    setBitmap(off_);
    setPosition(0, 0);
}

void ToggleButtonLayer::setState(bool on)
{
    state_ = on;
    drawState();
}

void ToggleButtonLayer::drawState()
{
    setBitmap(stateBitmap());
}

void ToggleButtonLayer::mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int, int)
{
    if (button != Qt::LeftButton)
        return;
    raiseMouseLock(shift);
    if (!clickable_)
        return;
    setState(!state_);
    raiseChange();
}

void ToggleButtonLayer::mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, int, int)
{
    if (button == Qt::LeftButton)
        raiseMouseRelease();
}

} // namespace vexa::widgets
