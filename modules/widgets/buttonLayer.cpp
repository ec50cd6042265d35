#include "buttonLayer.h"

namespace vexa::widgets {

ButtonLayer::ButtonLayer(platform::LayerCollection &collection, const QImage &normalBitmap,
                           const QImage &pressedBitmap)
    : ControlLayer(collection), normal_(normalBitmap), pressedBitmap_(pressedBitmap)
{
    setBitmap(normal_);
    setPosition(0, 0);
}

void ButtonLayer::mouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    setBitmap(pressedBitmap_);
    pressed_ = true;
}

void ButtonLayer::mouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    if (!pressed_)
        return;
    pressed_ = false;
    setBitmap(normal_);
    if (onClick)
        onClick(this);
}

} // namespace vexa::widgets
