// The push button: pressed look while held, a click on release.
#pragma once

#include "baseLayer.h"

namespace vexa::widgets {

class TButtonLayer : public TBaseLayer {
public:
    TButtonLayer(platform::TLayerCollection &collection, const QImage &normalBitmap, const QImage &pressedBitmap);

    bool pressed() const { return pressed_; }
    TLayerEvent OnClick;

    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;

private:
    QImage normal_;
    QImage pressedBitmap_;
    bool pressed_ = false;
};

} // namespace vexa::widgets
