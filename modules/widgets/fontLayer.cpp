// SPDX-License-Identifier: Apache-2.0
#include "fontLayer.h"

namespace vexa::widgets {

void drawBitmapText(QImage &dest, const QImage &glyphs, const QString &text, QPoint origin, int glyphHeight)
{
    // The dest's device pixel ratio, truncated to a whole number, sets how many image pixels make
    // one logical pixel.
    const int scale = int(dest.devicePixelRatio());
    QImage source = glyphs;
    // A glyph image of another ratio is resized to its logical size times scale, so cell
    // coordinates times scale address it directly.
    if (int(glyphs.devicePixelRatio()) != scale)
        source = glyphs.scaled(glyphs.deviceIndependentSize().toSize() * scale);
    for (int i = 0; i < text.size(); ++i) {
        const int c = text.at(i).unicode();
        // The place of a skipped character is still counted, because each x position comes from
        // its index i.
        if (c < 33 || c > 126)
            continue;
        // Example: 'A' (65) has its cell at x = (65 - 33) × 20 + 6 = 646, y = 6.
        const QRect cell((c - 33) * 20 + 6, 6, 8, glyphHeight);
        platform::drawBitmap(dest, QPoint(origin.x() + kGlyphAdvance * i, origin.y()) * scale, source,
                             QRect(cell.topLeft() * scale, cell.size() * scale));
    }
}

FontLayer::FontLayer(platform::LayerCollection &collection, const platform::ScaledImage &glyphs, int width)
    : ControlLayer(collection), glyphs_(glyphs), width_(width)
{
    bitmap() = platform::newBitmap(width_, kGlyphHeight);
    setPosition(0, 0);
    draw();
}

void FontLayer::setText(const QString &text)
{
    // Equal text skips the clear, the redraw and changed().
    if (text == text_)
        return;
    text_ = text;
    draw();
}

void FontLayer::draw()
{
    // After a scale change the bitmap is recreated at the new ratio before drawing.
    if (bitmap().devicePixelRatio() != scale())
        bitmap() = platform::newBitmap(width_, kGlyphHeight, scale());
    platform::clearBitmap(bitmap());
    drawBitmapText(bitmap(), platform::toLayerFormat(glyphs_.at(scale())), text_, QPoint(0, 0), kGlyphHeight);
    changed();
}

bool FontLayer::hitTest(int x, int y) const
{
    // Without onChange the layer lets clicks pass through to the window below.
    return onChange && ControlLayer::hitTest(x, y);
}

void FontLayer::mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int, int)
{
    if (button != Qt::LeftButton)
        return;
    // The mouse lock is raised before the change, so the release from mouseUp pairs with it.
    raiseMouseLock(shift);
    raiseChange();
}

void FontLayer::mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, int, int)
{
    if (button == Qt::LeftButton)
        raiseMouseRelease();
}

} // namespace vexa::widgets
