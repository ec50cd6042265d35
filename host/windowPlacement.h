// SPDX-License-Identifier: Apache-2.0
// Room for a new window in the part of the workspace in view.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>
#include <vector>

namespace vexa {

// The first place, row by row from the top left of the view, where a window of that size lies
// wholly in the view and keeps gap pixels from every open window; nullopt when there is none.
std::optional<QPoint> freePlace(QSize size, const std::vector<QRect> &open, QRect view, int gap = 4);

} // namespace vexa
