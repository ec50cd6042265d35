// SPDX-License-Identifier: Apache-2.0
// The three-state lamp: shows one of three bitmaps; a completed left click raises onClick. A
// lamp without onClick only shows its state: clicks reach the window below.
#pragma once

#include <array>

#include "controlLayer.h"

namespace vexa::widgets {

class StatusButtonLayer : public ControlLayer {
public:
    StatusButtonLayer(platform::LayerCollection &collection, const platform::ScaledImage &state0,
                      const platform::ScaledImage &state1, const platform::ScaledImage &state2);

    // Limits n to 0..2 and shows its bitmap.
    void setState(int n);
    int state() const { return state_; }
    bool locked() const { return locked_; }

    LayerShiftEvent onClick;

    bool hitTest(int x, int y) const override;
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;

private:
    std::array<platform::ScaledImage, 3> bitmaps_;
    int state_ = 0;
    bool locked_ = false;
};

} // namespace vexa::widgets
