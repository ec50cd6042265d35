// SPDX-License-Identifier: Apache-2.0
// The response curve against closed forms that do not share its formula, values from outside
// that must never reach the curve as infinities or NaN, the graph control's grid, curve passes
// and layers, and the filter-graph block with its window closed and open.
#include <gtest/gtest.h>

#include <QTest>
#include <cmath>
#include <limits>

#include "filterGraph.h"
#include "filterResponse.h"
#include "graphControl.h"
#include "testImages.h"

using namespace vexa::widgets;
using namespace vexa::widgets::test;

namespace {

const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

GraphChannel withBands(std::initializer_list<EqBand> bands)
{
    GraphChannel channel;
    size_t i = 0;
    for (const EqBand &b : bands)
        channel.bands[i++] = b;
    return channel;
}

TEST(ResponseCurve, Has258PointsFrom10HzTo19914Hz)
{
    const std::vector<double> &f = response::curveFrequencies();
    ASSERT_EQ(f.size(), 258u);
    EXPECT_EQ(f.front(), 10);
    EXPECT_NEAR(f.back(), 19914, 1);
    EXPECT_NEAR(f[100] / f[99], 1.03, 1e-12);
}

// A peaking band of G dB reaches G at its centre and G / 2 where (f/f0)^2 solves
// (x - 1)^2 = 4x / Q^2, that is f = f0 (sqrt(1 + 1/Q^2) +- 1/Q), and a cut of the same size
// undoes it everywhere.
TEST(ResponseCurve, APeakingBandMeetsItsClosedForms)
{
    struct Case {
        double f0, gain, q;
    };
    const Case cases[] = {{1000, 6, 2}, {31, -12, 0.1}, {16000, 12, 100}, {250, -3.5, 1.4}, {63, 0.5, 7}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.f0);
        const FilterResponse r(withBands({{false, c.f0, c.gain, c.q}}));
        EXPECT_NEAR(r.level(c.f0), c.gain, 1e-9);
        const double half = std::sqrt(1 + 1 / (c.q * c.q));
        EXPECT_NEAR(r.level(c.f0 * (half + 1 / c.q)), c.gain / 2, 1e-9);
        EXPECT_NEAR(r.level(c.f0 * (half - 1 / c.q)), c.gain / 2, 1e-9);
        const FilterResponse undone(withBands({{false, c.f0, c.gain, c.q}, {false, c.f0, -c.gain, c.q}}));
        for (double f : response::curveFrequencies())
            ASSERT_NEAR(undone.level(f), 0, 1e-9) << f;
    }
}

// The crossover shapes are the square of a fourth-order Butterworth:
// high-pass -20 log10(1 + (fc/f)^8), low-pass -20 log10(1 + (f/fc)^8). The device's damping
// constant 0.7071 moves them by less than 0.001 dB.
TEST(ResponseCurve, CrossoverFiltersMeetTheButterworthSquare)
{
    GraphChannel channel;
    channel.highpass = {100, true};
    const FilterResponse highpass(channel);
    EXPECT_NEAR(highpass.level(100), -6.0206, 1e-3);
    EXPECT_NEAR(highpass.level(50), -48.1987, 1e-3);
    EXPECT_NEAR(highpass.level(25) - highpass.level(50), -48.16, 0.05);   // 48 dB per octave
    channel = GraphChannel();
    channel.lowpass = {2500, true};
    const FilterResponse lowpass(channel);
    channel.highpass = {100, true};
    const FilterResponse both(channel);
    for (double f : response::curveFrequencies()) {
        ASSERT_NEAR(highpass.level(f), -20 * std::log10(1 + std::pow(100 / f, 8)), 1e-3) << f;
        ASSERT_NEAR(lowpass.level(f), -20 * std::log10(1 + std::pow(f / 2500, 8)), 1e-3) << f;
        ASSERT_NEAR(both.level(f), highpass.level(f) + lowpass.level(f), 1e-9) << f;
    }
}

TEST(ResponseCurve, ValuesFromOutsideNeverMakeTheCurveInfiniteOrNan)
{
    const EqBand neutral = response::neutralBand();
    struct Case {
        EqBand band;
        bool peaking;   // still a peaking band (not the neutral one) after keeping it in range
    };
    const Case cases[] = {
        {{false, 0, 6, 2}, false},       {{false, 1000, 6, 0}, false},     {{false, -100, 6, 2}, false},
        {{false, 1000, 6, -1}, false},   {{false, kNan, 6, 2}, false},     {{false, 1000, 6, kNan}, false},
        {{false, kInf, 6, 2}, true},     {{false, 1000, kInf, 2}, true},   {{false, 1000, kNan, 2}, true},
        {{false, 1e300, 1e300, 1e300}, true}, {{false, 1e-300, -1e300, 1e-300}, true},
    };
    for (const Case &c : cases) {
        const EqBand kept = response::graphBand(c.band);
        if (!c.peaking) {
            EXPECT_TRUE(kept.freq == neutral.freq && kept.q == neutral.q && kept.gain == 0) << c.band.freq << " " << c.band.q;
        }
        EXPECT_GE(kept.freq, 10);
        EXPECT_LE(kept.freq, 20000);
        EXPECT_LE(std::fabs(kept.gain), 12);
        if (std::isnan(c.band.gain)) {
            EXPECT_EQ(kept.gain, 0);
        }
        const FilterResponse r(withBands({c.band}));
        for (double f : response::curveFrequencies())
            ASSERT_TRUE(std::isfinite(r.level(f))) << c.band.freq << " " << c.band.gain << " " << c.band.q << " at " << f;
    }
    // A crossover filter at 0 Hz or no number is off; one far out is held to 10 to 20000 Hz.
    for (double freq : {0.0, -5.0, kNan}) {
        const CrossoverFilter kept = response::graphFilter({freq, true});
        EXPECT_EQ(kept.freq, 10);
        EXPECT_FALSE(kept.enabled);
    }
    EXPECT_EQ(response::graphFilter({1e9, true}).freq, 20000);
    // The steepest case: a low-pass at 10 Hz leaves hundreds of dB at the top, still finite.
    GraphChannel steep;
    steep.lowpass = {10, true};
    steep.highpass = {20000, true};
    const FilterResponse r(steep);
    for (double f : response::curveFrequencies())
        ASSERT_TRUE(std::isfinite(r.level(f))) << f;
    EXPECT_LT(r.level(19914), -500);
}

// ---- the graph control ----

class Graph : public ::testing::Test {
protected:
    QWidget window;
    GraphControl *graph = new GraphControl(&window, {520, 170});

    QRgb pixel(int layer, int x, int y) const { return graph->layers().layer(layer)->bitmap().pixel(x, y); }
    std::vector<QPointF> flatLine() const
    {
        std::vector<QPointF> points;
        for (double f : response::curveFrequencies())
            points.push_back({graph->xOfFrequency(f), graph->yOfDb(0)});
        return points;
    }
};

TEST_F(Graph, FrequencyGridSpansTheMarginsOfThePlot)
{
    EXPECT_EQ(graph->yOfDb(12), GraphControl::kTopMargin);
    EXPECT_EQ(graph->yOfDb(0), 80);
    EXPECT_EQ(graph->yOfDb(-12), 155);
    EXPECT_EQ(graph->xOfFrequency(10), 20);
    EXPECT_NEAR(graph->xOfFrequency(20000), 515, 1e-9);   // the right margin's edge
    EXPECT_NEAR(graph->xOfFrequency(1000), 20 + 495 * 2 / (std::log10(20000) - 1), 1e-9);
    graph->drawGrid();
    const QRgb line = 0xFF9090A0;
    EXPECT_EQ(pixel(0, 300, 5), line);     // +12 dB
    EXPECT_EQ(pixel(0, 300, 80), line);    // 0 dB
    EXPECT_EQ(pixel(0, 515, 100), line);   // 20 kHz
    EXPECT_EQ(pixel(0, 320, 100), line);   // 1 kHz at 319.9
    EXPECT_EQ(qAlpha(pixel(0, 300, 81)), 0);
    EXPECT_EQ(qAlpha(pixel(0, 517, 100)), 0);
}

TEST_F(Graph, LevelGridRunsFromMinus90ToPlus24)
{
    graph->setMode(GraphControl::Mode::Level);
    graph->drawGrid();
    EXPECT_EQ(graph->yOfLevel(-90), 155);
    EXPECT_EQ(graph->xOfLevel(-90), 20);
    EXPECT_NEAR(graph->xOfLevel(24), 515, 1e-9);
    const int x20 = int(std::lround(graph->xOfLevel(20)));
    const int y0 = int(std::lround(graph->yOfLevel(0)));
    EXPECT_EQ(qAlpha(pixel(0, 300, y0)), 0xAA);
    EXPECT_EQ(qAlpha(pixel(0, x20, 60)), 0xAA);
    EXPECT_EQ(qAlpha(pixel(0, x20, 157)), 0xAA);   // an odd line runs 3 pixels lower
    EXPECT_EQ(qAlpha(pixel(0, 20, 157)), 0);       // an even one stops at the bottom
}

TEST_F(Graph, ACurveIsDrawnInThreePassesOnItsOwnLayer)
{
    graph->drawGrid();
    const QImage grid = graph->layers().layer(0)->bitmap().copy();
    graph->drawCurve(1, flatLine(), GraphControl::channelColour(1));
    EXPECT_EQ(graph->layers().layer(0)->bitmap(), grid);   // the grid is not touched
    EXPECT_EQ(qAlpha(pixel(1, 200, 80)), 0xEE);
    EXPECT_EQ(qAlpha(pixel(1, 200, 81)), 0x77);
    EXPECT_EQ(qAlpha(pixel(1, 200, 79)), 0xBB);
    EXPECT_EQ(qAlpha(pixel(1, 200, 82)), 0);
    EXPECT_EQ(qAlpha(pixel(2, 200, 80)), 0);   // channel 2 untouched
    // Redrawn, the layer holds only the new curve.
    std::vector<QPointF> high = flatLine();
    for (QPointF &p : high)
        p.setY(graph->yOfDb(4));
    graph->drawCurve(1, high, GraphControl::channelColour(1));
    EXPECT_EQ(qAlpha(pixel(1, 200, 80)), 0);
    EXPECT_EQ(qAlpha(pixel(1, 200, 55)), 0xEE);
    EXPECT_EQ(graph->layers().count(), 3);
}

TEST_F(Graph, PointsThatAreNoNumberOrFarAwayAreBroughtToTheEdges)
{
    std::vector<QPointF> points = flatLine();
    points[10].setY(kNan);
    points[11].setY(kInf);
    points[12].setY(-1e300);
    points.resize(700, points.back());
    graph->drawCurve(2, points, GraphControl::channelColour(2));
    const std::vector<QPointF> &kept = graph->curve(2);
    ASSERT_EQ(kept.size(), size_t(GraphControl::kMaxCurvePoints));
    for (const QPointF &p : kept) {
        ASSERT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()));
        ASSERT_LE(std::fabs(p.y()), GraphControl::kFarPixels);
    }
    EXPECT_EQ(kept[11].y(), GraphControl::kFarPixels);
    // Channels the graph does not have draw nothing.
    graph->drawCurve(3, points, 0xFF000000);
    graph->drawCurve(0, points, 0xFF000000);
    EXPECT_TRUE(graph->curve(3).empty());
}

TEST_F(Graph, LegendNamesTheChannelsInTheirColoursAndNeverPilesUpLayers)
{
    graph->drawGrid();
    // Whether a line of the legend has a pixel of that hue (the grid is grey).
    auto hasHue = [&](int top, bool red) {
        for (int y = top; y < top + 13; ++y)
            for (int x = 25; x < 90; ++x) {
                const QRgb p = pixel(0, x, y);
                if (red ? qRed(p) > 0x80 && qGreen(p) < 0x40 && qBlue(p) < 0x40
                        : qBlue(p) > 0x40 && qRed(p) < 0x30 && qGreen(p) < 0x30)
                    return true;
            }
        return false;
    };
    EXPECT_EQ(graph->channelNames()[0], "Ch. 1");
    ChannelNames names;
    names[1].name = "Left";
    names[2].name = "Sub";
    for (int i = 0; i < 5; ++i) {
        graph->setChannelNames(names);
        graph->drawGrid();
    }
    EXPECT_EQ(graph->channelNames()[1], "Sub");
    EXPECT_EQ(graph->layers().count(), 3);
    EXPECT_TRUE(hasHue(6, true));
    EXPECT_FALSE(hasHue(6, false));
    EXPECT_TRUE(hasHue(19, false));
    EXPECT_FALSE(hasHue(19, true));
    EXPECT_EQ(GraphControl::channelColour(1), 0xEED80000u);
    EXPECT_EQ(GraphControl::channelColour(2), 0xEE000073u);
    EXPECT_EQ(GraphControl::channelColour(8), 0xEE000000u);
    EXPECT_EQ(GraphControl::channelColour(9), GraphControl::channelColour(1));
}

// ---- the filter-graph block ----

class FilterGraphBlock : public ::testing::Test {
protected:
    QWidget workspace;
    FilterGraph block{solid(550, 220, Qt::lightGray)};

    FilterGraphBlock()
    {
        workspace.resize(800, 600);
        block.setParentWindow(&workspace);
        workspace.show();
    }
};

TEST_F(FilterGraphBlock, KeepsItsCopiesWhileClosedAndDrawsThemWhenOpened)
{
    EqChannel eq;
    eq.bands[5] = {false, 1000, 6, 2};
    eq.bands[6] = {false, 0, 9, 2};    // no frequency: shapes nothing
    block.setBands(1, eq);
    block.setCrossoverFilter(2, 1, {100, true});
    block.setCrossoverFilter(2, 2, {0, true});
    block.setCrossoverFilter(2, 3, {50, true});   // no such filter
    EXPECT_EQ(block.channel(1).bands[6].freq, 20);
    EXPECT_EQ(block.channel(1).bands[6].gain, 0);
    EXPECT_EQ(block.channel(2).lowpass.freq, 10);
    EXPECT_FALSE(block.channel(2).lowpass.enabled);
    block.computeCurve(1);   // closed: nothing to draw on
    EXPECT_EQ(block.graph(), nullptr);

    block.showWindow();
    GraphControl *graph = block.graph();
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->geometry(), QRect(15, 34, 520, 170));
    EXPECT_EQ(block.widget()->size(), QSize(550, 220));
    EXPECT_EQ(graph->layers().count(), 3);
    const std::vector<QPointF> &c1 = graph->curve(1);
    const std::vector<QPointF> &c2 = graph->curve(2);
    ASSERT_EQ(c1.size(), 258u);
    ASSERT_EQ(c2.size(), 258u);
    // Channel 1 touches +6 dB at 1 kHz; channel 2 is flat above its high-pass.
    double peak = 1e9;
    for (const QPointF &p : c1)
        peak = std::min(peak, p.y());
    EXPECT_NEAR(peak, graph->yOfDb(6), 0.05);
    EXPECT_NEAR(c2.back().y(), 80, 1e-6);
    EXPECT_GT(c2.front().y(), 155);   // 10 Hz lies far below the plot
    EXPECT_EQ(c1.front().x(), 20);
    EXPECT_NEAR(c1.front().y(), 80, 0.01);

    // Names redraw the legend and both curves on the same three layers.
    ChannelNames names;
    names[1].name = "Main";
    block.setChannelNames(names);
    EXPECT_EQ(graph->channelNames()[0], "Main");
    EXPECT_EQ(graph->layers().count(), 3);
    block.hideWindow();
    EXPECT_EQ(block.graph(), nullptr);
}

TEST_F(FilterGraphBlock, AGroupGraphHasACurveAndALegendLinePerControlChannel)
{
    FilterGraph group(solid(550, 220, Qt::lightGray), 8);
    group.setParentWindow(&workspace);
    for (int c = 1; c <= 8; ++c) {
        EqChannel eq;
        eq.bands[0] = {false, 100.0 * c, 1.0 * c, 2};
        group.setBands(c, eq);
    }
    group.showWindow();
    ASSERT_TRUE(group.graph());
    EXPECT_EQ(group.graph()->layers().count(), 9);
    for (int c = 1; c <= 8; ++c) {
        const std::vector<QPointF> &curve = group.graph()->curve(c);
        ASSERT_EQ(curve.size(), 258u) << c;
        double peak = 1e9;
        for (const QPointF &p : curve)
            peak = std::min(peak, p.y());
        EXPECT_NEAR(peak, group.graph()->yOfDb(c), 0.2) << c;
    }
}

} // namespace
