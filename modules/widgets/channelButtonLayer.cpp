// SPDX-License-Identifier: Apache-2.0
#include "channelButtonLayer.h"

namespace vexa::widgets {

ChannelButtonLayer::ChannelButtonLayer(platform::LayerCollection &collection, const platform::ScaledImage &normalBitmap,
                                       const platform::ScaledImage &selectedBitmap, const BitmapFont &font)
    : ToggleButtonLayer(collection, normalBitmap, selectedBitmap), glyphsOff_(font.off), glyphsOn_(font.on)
{
}

QString ChannelButtonLayer::shortened(const QString &text)
{
    // Texts of up to 8 characters stay whole; "Output Left" (11 characters) becomes "Output..",
    // again 8.
    return text.size() <= 8 ? text : text.left(6) + QStringLiteral("..");
}

void ChannelButtonLayer::setText(const QString &text)
{
    text_ = shortened(text);
    drawState();
}

void ChannelButtonLayer::drawState()
{
    // QImage::copy gives a detached image, so drawing the text leaves the state bitmap itself
    // unchanged.
    QImage look = platform::toLayerFormat(stateBitmap().at(scale())).copy();
    const int length = int(text_.size());
    // Glyphs advance 8 pixels, so n characters span 8n pixels and starting at 33 - 4n centres them
    // on x = 33; "Output.." starts at x = 1.
    drawBitmapText(look, (state() ? glyphsOn_ : glyphsOff_).at(scale()), text_, QPoint(33 - 4 * length, 5), 8);
    setBitmap(look);
}

} // namespace vexa::widgets
