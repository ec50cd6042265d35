// SPDX-License-Identifier: Apache-2.0
// The LED bar: one image per number of lit segments. A meter: clicks reach the window below.
#pragma once

#include <vector>

#include "layers.h"

namespace vexa::widgets {

class LedBarLayer : public platform::BitmapLayer {
public:
    // images[n] shows n lit segments.
    LedBarLayer(platform::LayerCollection &collection, std::vector<platform::ScaledImage> images);

    // When max is not above min the range becomes -10..10.
    void setRange(int count, double min, double max);
    // Shows the image for x and returns its index.
    int setValue(double x);
    int segmentCount() const { return segmentCount_; }
    int firstIndex() const { return firstIndex_; }
    void setFirstIndex(int index) { firstIndex_ = index; }
    int shownIndex() const { return shown_; }

private:
    std::vector<platform::ScaledImage> images_;
    int segmentCount_ = 8;
    int firstIndex_ = 0;
    double min_ = -10;
    double max_ = 10;
    int shown_ = 0;
};

} // namespace vexa::widgets
