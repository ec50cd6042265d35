#include "statusButtonLayer.h"

namespace vexa::widgets {

StatusButtonLayer::StatusButtonLayer(platform::LayerCollection &collection, const QImage &state0,
                                       const QImage &state1, const QImage &state2)
    : ControlLayer(collection), bitmaps_{state0, state1, state2}
{
    setBitmap(bitmaps_[0]);
    setPosition(0, 0);
}

void StatusButtonLayer::setState(int n)
{
    state_ = std::clamp(n, 0, 2);
    setBitmap(bitmaps_[size_t(state_)]);
}

bool StatusButtonLayer::hitTest(int x, int y) const
{
    return onClick && ControlLayer::hitTest(x, y);
}

void StatusButtonLayer::mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int, int)
{
    if (button != Qt::LeftButton)
        return;
    raiseMouseLock(shift);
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
    raiseMouseRelease();
}

} // namespace vexa::widgets
