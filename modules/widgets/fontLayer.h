// SPDX-License-Identifier: Apache-2.0
// Text drawn from the skin's bitmap font: glyph images hold the characters 33..126 in cells
// 20 pixels apart starting at (6, 6); text advances 7 pixels per character.
#pragma once

#include <QString>

#include "controlLayer.h"

namespace vexa::widgets {

// The three glyph images of the skin's font list.
struct BitmapFont {
    platform::ScaledImage plain;  // "gui_font_bg.png", free text
    platform::ScaledImage off;    // "gui_font_off.png", an unselected button's text
    platform::ScaledImage on;     // "gui_font_on.png", a selected button's text
};

inline constexpr int kGlyphAdvance = 7;

// Copies each character's glyph (width 8, the given height) so that character i lands at
// (origin.x + 7 i, origin.y); characters outside 33..126, blank included, leave their place
// empty. Glyphs are blended over what is in dest. Cells and places are logical pixels: a 2x
// dest takes the glyphs of a 2x image pixel for pixel (a 1x image is enlarged to it).
void drawBitmapText(QImage &dest, const QImage &glyphs, const QString &text, QPoint origin, int glyphHeight);

// A line of text, 65 pixels wide unless given: passive (clicks reach the window below) until a
// block gives it onChange, which a left click then raises.
class FontLayer : public ControlLayer {
public:
    static constexpr int kDefaultWidth = 65;
    static constexpr int kGlyphHeight = 10;

    FontLayer(platform::LayerCollection &collection, const platform::ScaledImage &glyphs, int width = kDefaultWidth);

    // Redraws only when the text changed.
    void setText(const QString &text);
    const QString &text() const { return text_; }

    bool hitTest(int x, int y) const override;
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;

protected:
    void rescaled() override { draw(); }

private:
    void draw();
    platform::ScaledImage glyphs_;
    int width_;
    QString text_ = QStringLiteral(".");
};

} // namespace vexa::widgets
