// SPDX-License-Identifier: Apache-2.0
// The filter-graph block: its own copy of each channel's equaliser bands and crossover
// filters, and a window with the frequency-response graph of every channel. The owner feeds
// the copies (also while the window is closed); curves are computed only while it is open.
#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <algorithm>
#include <vector>

#include "block.h"
#include "filterResponse.h"

namespace vexa::widgets {

class GraphControl;

class FilterGraph : public Block {
public:
    static constexpr QPoint kGraphAt{15, 34};
    static constexpr QSize kGraphSize{520, 170};

    explicit FilterGraph(platform::ScaledImage background, int channelCount = 2);
    ~FilterGraph() override;

    const GraphChannel &channel(int c) const { return channels_[index(c)]; }
    // Band b (1 to 10) of channel c; kept as the graph keeps bands (response::graphBand).
    void setBand(int c, int band, const EqBand &value);
    // The ten bands of an equaliser channel.
    void setBands(int c, const EqChannel &eq);
    // filter 1 is the high-pass, 2 the low-pass (response::graphFilter); others are ignored.
    void setCrossoverFilter(int c, int filter, const CrossoverFilter &value);
    // Draws channel c's curve from the copies; nothing while the window is closed.
    void computeCurve(int c);
    // The names go to the legend; grid and curves are drawn again.
    void setChannelNames(const ChannelNames &names) override;

    // The graph of the open window, else null.
    GraphControl *graph() const { return graph_; }

protected:
    QSize windowSize() const override { return background_.size(); }
    void buildWindow() override;
    void windowClosing() override;

private:
    size_t index(int c) const { return size_t(std::clamp(c, 1, channelCount()) - 1); }
    void redrawAll();

    platform::ScaledImage background_;
    std::vector<GraphChannel> channels_;
    GraphControl *graph_ = nullptr;
    std::vector<QPointF> points_;   // reused by every curve
};

} // namespace vexa::widgets
