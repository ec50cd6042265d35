// SPDX-License-Identifier: Apache-2.0
#include "buttonLayer.h"

namespace vexa::widgets {

// Both looks are taken at construction; the layer starts unpressed, at the collection's origin.
ButtonLayer::ButtonLayer(platform::LayerCollection &collection, const platform::ScaledImage &normalBitmap,
                         const platform::ScaledImage &pressedBitmap)
    : ControlLayer(collection), normal_(normalBitmap), pressedBitmap_(pressedBitmap)
{
    setImage(normal_);
    setPosition(0, 0);
}

// Any mouse button and any position press the button; only mouseUp decides whether a click
// happened.
void ButtonLayer::mouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    setImage(pressedBitmap_);
    pressed_ = true;
}

void ButtonLayer::mouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    // A release with no recorded press gives no click, so a second release after one click stays
    // silent.
    if (!pressed_)
        return;
    pressed_ = false;
    setImage(normal_);
    // The look is restored and pressed_ cleared before onClick runs, so the handler already sees
    // the button up.
    if (onClick)
        onClick(this);
}

} // namespace vexa::widgets
