// SPDX-License-Identifier: Apache-2.0
// The drawn graph: a white image with a grid layer and one curve layer per channel, in one of
// two modes: frequency response (10 Hz to 20 kHz, -12 to +12 dB) or level (-90 to +24 dB on
// both axes, the transfer curve of the dynamics). It shows what it is given and takes no mouse.
#pragma once

#include <QColor>
#include <QPointF>
#include <vector>

#include "block.h"
#include "layers.h"

class QPainter;

namespace vexa::widgets {

class GraphControl : public platform::ImageControl {
public:
    enum class Mode { Frequency = 0, Level = 1 };

    static constexpr int kTopMargin = 5;
    static constexpr int kLeftMargin = 20;
    static constexpr int kRightMargin = 5;
    static constexpr int kBottomMargin = 15;
    // A curve is its first point and at most 500 further points.
    static constexpr int kMaxCurvePoints = 501;
    // Curve points are kept this far around the control, so no drawing sees an absurd number.
    static constexpr double kFarPixels = 100000;

    // The colour of channel n (1 to 8, repeating after 8), alpha first: EED80000, EE000073, ...
    static QRgb channelColour(int channel);

    // A graph of that size with a grid layer and channelCount curve layers, the names
    // "Ch. " followed by the channel number; nothing drawn yet.
    GraphControl(QWidget *parent, QSize size, int channelCount = 2);

    Mode mode() const { return mode_; }
    // Takes effect with the next drawGrid.
    void setMode(Mode mode) { mode_ = mode; }
    int channelCount() const { return int(names_.size()); }
    const std::vector<QString> &channelNames() const { return names_; }
    // Copies the names (as many as there are channels); the next drawGrid shows them.
    void setChannelNames(const ChannelNames &names);

    // Redraws the grid layer: lines and labels of the mode, the channel names in their colours.
    void drawGrid();
    // Redraws channel's curve layer with the polyline through points (pixels) in colour, three
    // times: as given, one pixel lower with alpha XOR 0x99 and one pixel higher with alpha XOR
    // 0x55. Points that are no number or far outside the control are brought to its edges.
    void drawCurve(int channel, const std::vector<QPointF> &points, QRgb colour);
    // The curve last drawn on channel's layer, after the clamping above.
    const std::vector<QPointF> &curve(int channel) const;

    // The plot area: X0, W, the bottom edge and Hp.
    double plotLeft() const { return kLeftMargin; }
    double plotWidth() const { return width() - kLeftMargin - kRightMargin; }
    double plotRight() const { return plotLeft() + plotWidth(); }
    double plotBottom() const { return height() - kBottomMargin; }
    double plotHeight() const { return plotBottom() - kTopMargin; }
    // Frequency mode: pixel column of f Hz, pixel row of a level in dB.
    double xOfFrequency(double f) const;
    double yOfDb(double db) const;
    // Level mode: pixel column and row of a level in dB.
    double xOfLevel(double db) const;
    double yOfLevel(double db) const;

private:
    platform::BitmapLayer *gridLayer() const;
    platform::BitmapLayer *curveLayer(int channel) const;
    void drawFrequencyGrid(QPainter &p) const;
    void drawLevelGrid(QPainter &p) const;

    Mode mode_ = Mode::Frequency;
    std::vector<QString> names_;
    std::vector<std::vector<QPointF>> curves_;
};

} // namespace vexa::widgets
