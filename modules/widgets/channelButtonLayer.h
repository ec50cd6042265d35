// SPDX-License-Identifier: Apache-2.0
// The channel button: an on/off button with a short name drawn in the bitmap font, centred
// around x = 33.
#pragma once

#include <QString>

#include "fontLayer.h"
#include "toggleButtonLayer.h"

namespace vexa::widgets {

class ChannelButtonLayer : public ToggleButtonLayer {
public:
    ChannelButtonLayer(platform::LayerCollection &collection, const platform::ScaledImage &normalBitmap,
                       const platform::ScaledImage &selectedBitmap, const BitmapFont &font);

    // Texts longer than 8 characters are cut to 6 followed by "..".
    void setText(const QString &text);
    const QString &text() const { return text_; }

    static QString shortened(const QString &text);

protected:
    void drawState() override;

private:
    platform::ScaledImage glyphsOff_;
    platform::ScaledImage glyphsOn_;
    QString text_;
};

} // namespace vexa::widgets
