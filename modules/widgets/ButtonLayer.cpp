/*
 * A push button layer: any press shows the pressed bitmap and marks the button held, and a release
 * after such a press restores the normal bitmap and raises OnClick with this layer as sender.
 */
#include "ButtonLayer.h"

namespace vexa::widgets {

TButtonLayer::TButtonLayer(platform::TLayerCollection &collection, const QImage &normalBitmap,
                           const QImage &pressedBitmap)
    : TBaseLayer(collection), normal_(normalBitmap), pressedBitmap_(pressedBitmap)
{
    setBitmap(normal_);
    setPosition(0, 0);
}

void TButtonLayer::mouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    setBitmap(pressedBitmap_);
    pressed_ = true;
}

void TButtonLayer::mouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    // A release with no press first changes nothing and raises no click.
    if (!pressed_)
        return;
    pressed_ = false;
    setBitmap(normal_);
    if (OnClick)
        OnClick(this);
}

} // namespace vexa::widgets
