// SPDX-License-Identifier: Apache-2.0
// The on/off button: a left press flips the state when the button is clickable.
#pragma once

#include "controlLayer.h"

namespace vexa::widgets {

class ToggleButtonLayer : public ControlLayer {
public:
    ToggleButtonLayer(platform::LayerCollection &collection, const platform::ScaledImage &offBitmap,
                      const platform::ScaledImage &onBitmap);

    // Stores and shows the state; raises no event.
    void setState(bool on);
    bool state() const { return state_; }
    bool clickable() const { return clickable_; }
    void setClickable(bool on) { clickable_ = on; }

    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;

protected:
    bool clickedBySpace() const override { return true; }
    // Draws the look of the current state.
    virtual void drawState();
    const platform::ScaledImage &stateBitmap() const { return state_ ? on_ : off_; }
    void rescaled() override { drawState(); }

private:
    platform::ScaledImage off_;
    platform::ScaledImage on_;
    bool state_ = false;
    bool clickable_ = true;
};

} // namespace vexa::widgets
