/*
 * A toggle button that also prints a text on its look, using the font's off or on glyphs by state.
 * Each redraw copies the state bitmap, prints the text onto the copy and sets the copy.
 */
#include "ToggleButtonLayerText.h"

namespace vexa::widgets {

TToggleButtonLayerText::TToggleButtonLayerText(platform::TLayerCollection &collection, const QImage &normalBitmap,
                                               const QImage &selectedBitmap, const TBitmapFont &font)
    : TToggleButtonLayer(collection, normalBitmap, selectedBitmap), glyphsOff_(platform::toLayerFormat(font.off)),
      glyphsOn_(platform::toLayerFormat(font.on))
{
}

QString TToggleButtonLayerText::shortened(const QString &text)
{
    // Texts longer than 8 characters keep 6 and gain "..", so "Channel 10" becomes "Channe..",
    // which is still 8.
    return text.size() <= 8 ? text : text.left(6) + QStringLiteral("..");
}

void TToggleButtonLayerText::setText(const QString &text)
{
    text_ = shortened(text);
    drawState();
}

void TToggleButtonLayerText::drawState()
{
    // The deep copy keeps the text out of the stored state bitmap.
    QImage look = platform::toLayerFormat(stateBitmap()).copy();
    const int length = int(text_.size());
    // A text of n characters starts 4n left of x 33, so 4 characters start at 17.
    drawBitmapText(look, state() ? glyphsOn_ : glyphsOff_, text_, QPoint(33 - 4 * length, 5), 8);
    setBitmap(look);
}

} // namespace vexa::widgets
