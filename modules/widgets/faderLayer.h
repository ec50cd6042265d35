// SPDX-License-Identifier: Apache-2.0
// The fader: a knob bitmap that slides vertically between TopY and BottomY, linear or on the
// volume curve ("vol").
#pragma once

#include <QString>

#include "controlLayer.h"

namespace vexa::widgets {

class FaderLayer : public ControlLayer {
public:
    FaderLayer(platform::LayerCollection &collection, const platform::ScaledImage &normalBitmap,
               const platform::ScaledImage &pressedBitmap);

    // The bitmap size enters the limits: BottomY = bottom + height / 2, TopY = top + width / 2.
    // A travel whose top is not above its bottom becomes 10..1; a range whose max is not
    // above its min becomes -10..10.
    void setTravel(int bottom, int top, double min, double max);
    void setCentre(int x, int y);
    // Moves the fader to x (limited to its travel) and stores x limited to Min..Max; no event.
    // Ignored while the user holds the fader, so a refresh cannot move it under the pointer.
    void setValue(double x);
    // The value the fader stands for with its top at p.
    double valueAtTop(int p) const;
    double value() const { return value_; }
    // Shows the pressed or the normal bitmap (a linked partner moving along).
    void setPressedLook(bool pressed);

    // What a key or a wheel notch moves the value by (0.5 and 0.1 dB unless set).
    void setSteps(double step, double fineStep);
    double step() const { return step_; }
    double fineStep() const { return fineStep_; }
    QRectF focusArea() const override;

    void setCurve(const QString &curve) { curve_ = curve; }
    const QString &curve() const { return curve_; }
    double min() const { return min_; }
    double max() const { return max_; }
    int topY() const { return topY_; }
    int bottomY() const { return bottomY_; }
    bool locked() const { return locked_; }
    int top() const { return int(location().top()); }

    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
    void mouseMove(Qt::KeyboardModifiers shift, int x, int y) override;
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;

protected:
    bool stepsValue() const override { return true; }
    bool moveValue(const ValueStep &step) override;

private:
    void show(double x);
    bool volume() const { return curve_ == QLatin1String("vol"); }
    int limitToTravel(int p) const;
    void moveTopTo(int p);

    platform::ScaledImage normal_;
    platform::ScaledImage pressed_;
    QString curve_;
    double value_ = 0;
    double min_ = -10;
    double max_ = 10;
    double step_ = 0.5;
    double fineStep_ = 0.1;
    int bottomY_ = 200;
    int topY_ = 30;
    bool locked_ = false;
    int grabOffset_ = 0;
};

} // namespace vexa::widgets
