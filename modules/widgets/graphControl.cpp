// SPDX-License-Identifier: Apache-2.0
#include "graphControl.h"

#include <QCoreApplication>
#include <QFont>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

#include "controlLayer.h"

namespace vexa::widgets {

namespace {

// channelColour cycles through these eight entries.
constexpr std::array<QRgb, 8> kChannelColours{0xEED80000, 0xEE000073, 0xEEDFDD00, 0xEE007300,
                                              0xEEDC7700, 0xEE7D005D, 0xEE9E9E9E, 0xEE000000};
constexpr QRgb kFrequencyGridColour = 0xFF9090A0;
constexpr QRgb kLevelGridColour = 0xAA9090A0;
constexpr QRgb kLabelColour = 0xFF9090A0;
constexpr double kMinDb = -12;
constexpr double kMaxDb = 12;
constexpr double kMinLevel = -90;
constexpr double kLevelSpan = 114;   // -90 to +24 dB
// The number of decades from 10 Hz to 20 kHz, about 3.30; xOfFrequency divides by it.
const double kDecades = std::log10(20000.0) - 1;

// A transparent layer over the whole graph that leaves the mouse to the window.
class PlotLayer : public platform::BitmapLayer {
public:
    PlotLayer(platform::LayerCollection &collection, QSize size) : BitmapLayer(collection)
    {
        // Both the grid layer and the curve layers are drawn on this transparent bitmap and leave
        // every mouse event to the control.
        setTakesMouse(false);
        bitmap() = platform::newBitmap(size.width(), size.height());
        setPosition(0, 0);
    }
};

QFont labelFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(9);
    return font;
}

QFont nameFont()
{
    QFont font = labelFont();
    font.setPixelSize(10);
    font.setBold(true);
    return font;
}

int px(double v) { return curve::roundWhole(v); }

double safePixel(double v)
{
    // NaN goes to 0, and infinities or huge values are clamped to ±kFarPixels before rounding or
    // drawing.
    return std::isnan(v) ? 0 : std::clamp(v, -GraphControl::kFarPixels, GraphControl::kFarPixels);
}

QRgb withAlpha(QRgb colour, int alpha) { return qRgba(qRed(colour), qGreen(colour), qBlue(colour), alpha); }

// A grid line in colour, its ends rounded to pixels.
void line(QPainter &p, QRgb colour, double x1, double y1, double x2, double y2)
{
    // A QPen of width 0 is cosmetic: one pixel wide whatever the painter's transform.
    p.setPen(QPen(QColor::fromRgba(colour), 0));
    p.drawLine(QPoint(px(x1), px(y1)), QPoint(px(x2), px(y2)));
}

// A grid label with its top-left corner at (x, y), rounded to pixels.
void label(QPainter &p, double x, double y, const QString &text)
{
    p.setPen(QColor::fromRgba(kLabelColour));
    // Labels are clipped to a 40 × 12 box from their corner.
    p.drawText(QRectF(px(x), px(y), 40, 12), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

} // namespace

QRgb GraphControl::channelColour(int channel)
{
    // Channel 0 or below uses channel 1's colour; channel 9 gives n = 8, which wraps to index 0.
    const int n = std::max(channel, 1) - 1;
    return kChannelColours[size_t(n % int(kChannelColours.size()))];
}

// At least one curve is kept even for a channel count of 0 or below, and names_ and the layers
// follow curves_.
GraphControl::GraphControl(QWidget *parent, QSize size, int channelCount)
    : ImageControl(parent), curves_(size_t(std::max(channelCount, 1)))
{
    // A display only: clicks, drags and the context menu belong to the window below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(size);
    QImage white(size, QImage::Format_RGB32);
    white.fill(Qt::white);
    setBackground(white);
    for (int c = 1; c <= int(curves_.size()); ++c)
        names_.push_back(QCoreApplication::translate("GraphControl", "Ch. %1").arg(c));
    // The grid and the curves each have their one layer for the graph's whole life.
    for (size_t i = 0; i <= curves_.size(); ++i)
        layers().add<PlotLayer>(size);
}

void GraphControl::setChannelNames(const ChannelNames &names)
{
    // Names beyond the graph's channels are ignored, and channels without a given name keep their
    // current name.
    for (int c = 1; c <= std::min(channelCount(), names.count()); ++c)
        names_[size_t(c - 1)] = names[c].name;
}

platform::BitmapLayer *GraphControl::gridLayer() const
{
    return layers().layer(0);
}

platform::BitmapLayer *GraphControl::curveLayer(int channel) const
{
    return channel >= 1 && channel <= channelCount() ? layers().layer(channel) : nullptr;
}

double GraphControl::xOfFrequency(double f) const
{
    // Example with width 520: plotWidth is 495, so 10 Hz sits at 20, 20 kHz at 515, and 1 kHz at
    // 20 + 495 × 2 / 3.30 ≈ 320.
    return plotLeft() + plotWidth() * (std::log10(f) - 1) / kDecades;
}

double GraphControl::yOfDb(double db) const
{
    // Example with height 170: plotBottom is 155 and plotHeight is 150, so -12 dB is at row 155,
    // +12 dB at row 5, and 0 dB at row 80.
    return kTopMargin + plotHeight() - plotHeight() * (db - kMinDb) / (kMaxDb - kMinDb);
}

double GraphControl::xOfLevel(double db) const
{
    // -90 dB maps to the left edge and +24 dB to the right edge; yOfLevel does the same from
    // bottom to top.
    return plotLeft() + plotWidth() * (db - kMinLevel) / kLevelSpan;
}

double GraphControl::yOfLevel(double db) const
{
    return kTopMargin + plotHeight() - plotHeight() * (db - kMinLevel) / kLevelSpan;
}

void GraphControl::drawGrid()
{
    platform::BitmapLayer *grid = gridLayer();
    QImage &bitmap = grid->bitmap();
    // The old grid and names are cleared first. The painter's scope ends before renderText draws
    // the names into the same bitmap.
    platform::clearBitmap(bitmap);
    {
        QPainter p(&bitmap);
        p.setFont(labelFont());
        if (mode_ == Mode::Frequency)
            drawFrequencyGrid(p);
        else
            drawLevelGrid(p);
    }
    // Names are stacked 13 pixels apart: in frequency mode channel 1 is at (25, 6) and channel 2
    // at (25, 19).
    const QPointF nameAt = mode_ == Mode::Frequency ? QPointF(25, -7) : QPointF(21, -13);
    for (int c = 1; c <= channelCount(); ++c)
        platform::renderText(bitmap, nameAt + QPointF(0, 13 * c), names_[size_t(c - 1)], nameFont(),
                             QColor::fromRgba(channelColour(c)));
    grid->changed();
}

void GraphControl::drawFrequencyGrid(QPainter &p) const
{
    // Thirteen level lines, -12 to +12 dB, each labelled 18 pixels left of the plot.
    for (int v = -12; v <= 12; v += 2) {
        line(p, kFrequencyGridColour, plotLeft(), yOfDb(v), plotRight(), yOfDb(v));
        label(p, plotLeft() - 18, yOfDb(v) - 5, QString::number(v));
    }
    // m runs to 10 inside each decade, so 100 Hz and 1 kHz are drawn twice. The lines span 10 Hz
    // to 10 kHz, labelled 10, 20, 50, 100, 200, 500, 1k, 2k, 5k and 10k.
    for (int decade = 10; decade <= 1000; decade *= 10)
        for (int m = 1; m <= 10; ++m) {
            const double x = xOfFrequency(m * decade);
            line(p, kFrequencyGridColour, x, plotBottom(), x, kTopMargin);
            // 10, 20, 50, 100, ... 5k; the ten of a decade is the next decade's one, but 10k.
            if (m == 1 || m == 2 || m == 5 || (m == 10 && decade == 1000))
                label(p, x - 5, plotBottom() + 3, decade < 1000 ? QString::number(m * decade) : QString::number(m) + 'k');
        }
    // The 20 kHz line closes the plot at its right edge.
    line(p, kFrequencyGridColour, xOfFrequency(20000), plotBottom(), xOfFrequency(20000), kTopMargin);
}

void GraphControl::drawLevelGrid(QPainter &p) const
{
    for (int i = 0; i < 12; ++i) {
        // Twelve values, -90 to +20 dB; the odd ones are -80, -60 and so on up to +20.
        const int v = -90 + 10 * i;
        const bool odd = i % 2 == 1;
        line(p, kLevelGridColour, plotLeft(), yOfLevel(v), plotRight(), yOfLevel(v));
        label(p, plotLeft() - 18, yOfLevel(v) - 5, QString::number(v));
        // Odd lines reach 3 pixels below the plot and carry their value there.
        line(p, kLevelGridColour, xOfLevel(v), odd ? plotBottom() + 3 : plotBottom(), xOfLevel(v), kTopMargin);
        if (odd)
            label(p, xOfLevel(v) - 3, plotBottom() + 3, QString::number(v));
    }
}

void GraphControl::drawCurve(int channel, const std::vector<QPointF> &points, QRgb colour)
{
    platform::BitmapLayer *layer = curveLayer(channel);
    if (!layer)
        return;
    std::vector<QPointF> &kept = curves_[size_t(channel - 1)];
    // Longer inputs are cut to the first 501 points; shorter ones are kept whole.
    kept.assign(points.begin(), points.begin() + std::min<ptrdiff_t>(ptrdiff_t(points.size()), kMaxCurvePoints));
    for (QPointF &point : kept)
        point = {safePixel(point.x()), safePixel(point.y())};

    QImage &bitmap = layer->bitmap();
    platform::clearBitmap(bitmap);
    const int alpha = qAlpha(colour);
    // Example with alpha 0xEE: the lower pass uses 0xEE ^ 0x99 = 0x77 and the upper pass uses 0xEE
    // ^ 0x55 = 0xBB.
    const struct { double dy; int alpha; } passes[] = {{0, alpha}, {1, alpha ^ 0x99}, {-1, alpha ^ 0x55}};
    // Only this copy is shifted, so kept still holds the unshifted points that curve() returns.
    std::vector<QPointF> shifted(kept);
    for (const auto &pass : passes) {
        for (size_t i = 0; i < kept.size(); ++i)
            shifted[i].setY(kept[i].y() + pass.dy);
        platform::drawPolyline(bitmap, shifted.data(), int(shifted.size()), withAlpha(colour, pass.alpha));
    }
    layer->changed();
}

const std::vector<QPointF> &GraphControl::curve(int channel) const
{
    // A channel out of range returns this shared empty curve instead of indexing curves_.
    static const std::vector<QPointF> none;
    return channel >= 1 && channel <= channelCount() ? curves_[size_t(channel - 1)] : none;
}

} // namespace vexa::widgets
