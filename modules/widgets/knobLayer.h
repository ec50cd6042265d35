// The knob: turned by dragging (one pixel is one degree, right or up raises the value) over
// 265 degrees, with a linear, volume or frequency curve.
#pragma once

#include "controlLayer.h"

namespace vexa::widgets {

class KnobLayer : public ControlLayer {
public:
    static constexpr int kTurn = 265;

    KnobLayer(platform::LayerCollection &collection, const QImage &knobBitmap);

    // When max is not above min the range becomes -80..6.
    void setRange(double min, double max);
    // Limits x to Min..Max and turns the knob to it; raises no event.
    void setValue(double x);
    double value() const { return value_; }
    double min() const { return min_; }
    double max() const { return max_; }
    int angle() const { return angle_; }
    bool locked() const { return locked_; }
    bool volumeCurve() const { return volumeCurve_; }
    void setVolumeCurve(bool on) { volumeCurve_ = on; }
    bool frequencyCurve() const { return frequencyCurve_; }
    void setFrequencyCurve(bool on) { frequencyCurve_ = on; }
    const QImage &knobBitmap() const { return knob_; }

    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
    void mouseMove(Qt::KeyboardModifiers shift, int x, int y) override;
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;

private:
    int dragAngle(int x, int y) const;
    double valueAt(int angle) const;
    void draw(int angle);

    QImage knob_;
    double value_ = 0;
    double min_ = -80;
    double max_ = 6;
    bool locked_ = false;
    int lockX_ = 0;
    int lockY_ = 0;
    int angle_ = 0;       // 0 at Min, -265 at Max
    int drawnAngle_ = 1;  // none drawn yet
    bool volumeCurve_ = false;
    bool frequencyCurve_ = false;
};

// Decoration over a knob; clicks pass through to the knob below.
class KnobOverlayLayer : public platform::BitmapLayer {
public:
    KnobOverlayLayer(platform::LayerCollection &collection, const QImage &bitmap);
};

} // namespace vexa::widgets
