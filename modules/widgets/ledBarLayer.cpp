// SPDX-License-Identifier: Apache-2.0
#include "ledBarLayer.h"

#include "controlLayer.h"

namespace vexa::widgets {

LedBarLayer::LedBarLayer(platform::LayerCollection &collection, std::vector<platform::ScaledImage> images)
    : BitmapLayer(collection), images_(std::move(images))
{
    setTakesMouse(false);
    if (!images_.empty())
        setImage(images_.front());
    setPosition(0, 0);
}

// The count is stored as given. A NaN, equal or inverted range falls back to -10..10.
void LedBarLayer::setRange(int count, double min, double max)
{
    segmentCount_ = count;
    if (!(max > min)) {
        min = -10;
        max = 10;
    }
    min_ = min;
    max_ = max;
}

int LedBarLayer::setValue(double x)
{
    int index = firstIndex_;
    // A NaN value, or one below min, shows firstIndex_. Any other value is scaled linearly from
    // firstIndex_ up to segmentCount_, rounded, and capped at the count. Example: count 8, first
    // 0, range 0..8: x 3 gives 3, and x 20 gives 8.
    if (!(x < min_) && !std::isnan(x))
        index = std::min(curve::roundWhole((x - min_) * (segmentCount_ - firstIndex_) / (max_ - min_) + firstIndex_),
                         segmentCount_);
    // shown_ keeps the computed index even when the clamp below shows a different image.
    shown_ = index;
    // A count or first index beyond the images shows the nearest image there is.
    if (!images_.empty())
        setImage(images_[size_t(std::clamp(index, 0, int(images_.size()) - 1))]);
    return index;
}

} // namespace vexa::widgets
