// SPDX-License-Identifier: Apache-2.0
#include "labelLayer.h"

#include <QFont>

namespace vexa::widgets {

// The orange that setText and setHighlight use while highlight_ is on; kNormal is used otherwise.
const QColor LabelLayer::kHighlight(241, 112, 0, 255);
const QColor LabelLayer::kNormal(85, 85, 85, 255);

namespace {
// The bitmap's size in logical pixels; draw builds the bitmap again at this size whenever the
// layer's scale changes.
constexpr int kWidth = 200;
constexpr int kHeight = 17;

QFont captionFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);  // a cell 13 pixels high, as the 17-pixel label expects
    font.setBold(true);
    font.setStyleHint(QFont::SansSerif);
    return font;
}
} // namespace

LabelLayer::LabelLayer(platform::LayerCollection &collection) : BitmapLayer(collection)
{
    setTakesMouse(false);
    bitmap() = platform::newBitmap(kWidth, kHeight);
    setPosition(0, 0);
}

void LabelLayer::setText(const QString &text)
{
    draw(text, highlight_ ? kHighlight : kNormal);
}

void LabelLayer::draw(const QString &text, const QColor &colour)
{
    // The text and colour are stored before drawing, so that rescaled() and setHighlight can draw
    // them again later.
    text_ = text;
    colour_ = colour;
    // The bitmap is only rebuilt when its pixel ratio differs from the layer's scale. Otherwise
    // the existing bitmap is cleared and reused.
    if (bitmap().devicePixelRatio() != scale())
        bitmap() = platform::newBitmap(kWidth, kHeight, scale());
    platform::clearBitmap(bitmap());
    platform::renderText(bitmap(), QPointF(0, 0), text_, captionFont(), colour_, true);
    changed();
}

void LabelLayer::setHighlight(bool on)
{
    highlight_ = on;
    draw(text_, on ? kHighlight : kNormal);
}

} // namespace vexa::widgets
