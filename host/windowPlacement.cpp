// SPDX-License-Identifier: Apache-2.0
#include "windowPlacement.h"

#include <algorithm>

namespace vexa {

std::optional<QPoint> freePlace(QSize size, const std::vector<QRect> &open, QRect view, int gap)
{
    // A free place, moved up and left as far as it goes, touches the view's edge or lies a gap
    // beyond an open window on each axis: those are the only places to try.
    std::vector<int> xs{view.left()}, ys{view.top()};
    for (const QRect &r : open) {
        xs.push_back(r.right() + 1 + gap);
        ys.push_back(r.bottom() + 1 + gap);
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    for (int y : ys)
        for (int x : xs) {
            const QRect candidate(QPoint(x, y), size);
            if (!view.contains(candidate))
                continue;
            const QRect kept = candidate.adjusted(-gap, -gap, gap, gap);
            if (std::none_of(open.begin(), open.end(), [&](const QRect &r) { return r.intersects(kept); }))
                return candidate.topLeft();
        }
    return std::nullopt;
}

} // namespace vexa
