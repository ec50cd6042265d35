// SPDX-License-Identifier: Apache-2.0
#include "filterGraph.h"

#include "graphControl.h"

namespace vexa::widgets {

// channels_ is sized from the count Block reports after its own constructor has run, not from the
// raw argument. Each channel starts as a default GraphChannel: neutral bands and disabled
// crossover filters.
FilterGraph::FilterGraph(platform::ScaledImage background, int channelCount)
    : Block(channelCount), background_(std::move(background)), channels_(size_t(this->channelCount()))
{
}

FilterGraph::~FilterGraph() = default;

void FilterGraph::setBand(int c, int band, const EqBand &value)
{
    // An out-of-range channel or band is dropped without notice. The copy is kept even while the
    // window is closed, but nothing is redrawn here: the curve changes only when the owner calls
    // computeCurve.
    if (c < 1 || c > channelCount() || band < 1 || band > eq::kBands)
        return;
    // Stored already limited, so a band with frequency 0 is kept as the neutral band.
    channels_[index(c)].bands[size_t(band - 1)] = response::graphBand(value);
}

void FilterGraph::setBands(int c, const EqChannel &eq)
{
    for (int b = 1; b <= eq::kBands; ++b)
        setBand(c, b, eq.bands[size_t(b - 1)]);
}

void FilterGraph::setCrossoverFilter(int c, int filter, const CrossoverFilter &value)
{
    if (c < 1 || c > channelCount())
        return;
    GraphChannel &ch = channels_[index(c)];
    // Any filter number other than 1 or 2 falls through both branches and changes nothing.
    if (filter == 1)
        ch.highpass = response::graphFilter(value);
    else if (filter == 2)
        ch.lowpass = response::graphFilter(value);
}

void FilterGraph::computeCurve(int c)
{
    // With no graph (window closed) there is nowhere to draw, so the copies simply wait for
    // buildWindow.
    if (!graph_ || c < 1 || c > channelCount())
        return;
    const FilterResponse response(channels_[index(c)]);
    const std::vector<double> &frequencies = response::curveFrequencies();
    // points_ is shared by every channel; drawCurve copies the points into its own per-channel
    // store, so reusing the buffer for the next channel leaves earlier curves intact.
    points_.resize(frequencies.size());
    for (size_t i = 0; i < frequencies.size(); ++i)
        points_[i] = {graph_->xOfFrequency(frequencies[i]), graph_->yOfDb(response.level(frequencies[i]))};
    graph_->drawCurve(c, points_, GraphControl::channelColour(c));
}

void FilterGraph::setChannelNames(const ChannelNames &names)
{
    Block::setChannelNames(names);
    // While the window is closed only Block keeps the names; buildWindow's redrawAll hands them to
    // the graph later.
    redrawAll();
}

void FilterGraph::redrawAll()
{
    if (!graph_)
        return;
    graph_->setChannelNames(channelNames());
    graph_->drawGrid();
    for (int c = 1; c <= channelCount(); ++c)
        computeCurve(c);
}

void FilterGraph::buildWindow()
{
    setWindowBitmap(background_);
    graph_ = new GraphControl(widget(), kGraphSize, channelCount());
    graph_->move(kGraphAt);
    graph_->show();
    createTitleLabel({7, 3});
    // Runs last, once the graph exists, so curves fed while the window was closed are drawn now.
    redrawAll();
}

void FilterGraph::windowClosing()
{
    // Only the pointer is forgotten, so drawing stops; the channel copies stay for the next open.
    graph_ = nullptr;
}

} // namespace vexa::widgets
