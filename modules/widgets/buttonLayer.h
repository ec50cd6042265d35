// SPDX-License-Identifier: Apache-2.0
// The push button: pressed look while held, a click on release.
#pragma once

#include "controlLayer.h"

namespace vexa::widgets {

class ButtonLayer : public ControlLayer {
public:
    ButtonLayer(platform::LayerCollection &collection, const platform::ScaledImage &normalBitmap,
                const platform::ScaledImage &pressedBitmap);

    // True from mouseDown until the matching mouseUp.
    bool pressed() const { return pressed_; }
    // Raised only by a mouseUp that follows a recorded press; left unset, clicks go unreported.
    LayerEvent onClick;

    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;

protected:
    // Answers true to ControlLayer's clickedBySpace query.
    bool clickedBySpace() const override { return true; }

private:
    // The unpressed look, set at construction and again on each release.
    platform::ScaledImage normal_;
    // The look shown while the button is held.
    platform::ScaledImage pressedBitmap_;
    bool pressed_ = false;
};

} // namespace vexa::widgets
