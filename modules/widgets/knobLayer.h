// SPDX-License-Identifier: Apache-2.0
// The knob: turned by dragging (one pixel is one degree, right or up raises the value) over
// 265 degrees, with a linear, volume or frequency curve. It is always drawn at its value, but
// while the user holds it: then it stays under the pointer and values set from outside wait.
#pragma once

#include "controlLayer.h"

namespace vexa::widgets {

class KnobLayer : public ControlLayer {
public:
    static constexpr int kTurn = 265;
    // A key or wheel step turns the knob by a detent; a fine step by a degree, a drag's pixel.
    static constexpr int kDetent = 5;

    KnobLayer(platform::LayerCollection &collection, const platform::ScaledImage &knobBitmap);

    // When max is not above min the range becomes -80..6. The value is limited to it.
    void setRange(double min, double max);
    // Limits x to Min..Max and turns the knob to it; raises no event. Ignored while the user
    // holds the knob, so a refresh during a drag cannot move it under the pointer.
    void setValue(double x);
    // The value the knob stands for at an angle (0 to -265; a drag keeps fractions of a degree,
    // so each pixel changes the value by one degree's worth from where the value was).
    double valueAtAngle(double angle) const;
    double value() const { return value_; }
    double min() const { return min_; }
    double max() const { return max_; }
    // Where the knob is drawn: 0 at Min, -265 at Max.
    int angle() const { return drawnAngle_; }
    bool locked() const { return locked_; }
    bool volumeCurve() const { return volumeCurve_; }
    void setVolumeCurve(bool on);
    bool frequencyCurve() const { return frequencyCurve_; }
    void setFrequencyCurve(bool on);
    const QImage &knobBitmap() const { return knob_.normal(); }
    // The smallest change the block keeps (a value of whole numbers: 1); a key or wheel step
    // turns on until the value changes by that much, so no step is rounded away.
    void setSmallestChange(double change) { smallestChange_ = std::max(change, 0.0); }

    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
    void mouseMove(Qt::KeyboardModifiers shift, int x, int y) override;
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;

protected:
    void rescaled() override;
    bool stepsValue() const override { return true; }
    bool moveValue(const ValueStep &step) override;

private:
    double dragAngle(int x, int y) const;
    void draw(int angle);

    platform::ScaledImage knob_;
    double value_ = -80;
    double min_ = -80;
    double max_ = 6;
    bool locked_ = false;
    bool turned_ = false;   // the held knob left the angle it was taken at
    int lockX_ = 0;
    int lockY_ = 0;
    double exactAngle_ = 0;   // the value's angle unrounded, where a drag starts
    int drawnAngle_ = 1;  // none drawn yet
    bool volumeCurve_ = false;
    bool frequencyCurve_ = false;
    double smallestChange_ = 0;
};

// Decoration over a knob; clicks pass through to the knob below.
class KnobOverlayLayer : public platform::BitmapLayer {
public:
    // Where the overlay sits against the knob's top left.
    static constexpr QPoint kOffset{-3, -3};
    KnobOverlayLayer(platform::LayerCollection &collection, const platform::ScaledImage &bitmap);
};

} // namespace vexa::widgets
