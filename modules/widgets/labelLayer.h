// SPDX-License-Identifier: Apache-2.0
// The caption: anti-aliased text on a 200 x 17 bitmap, grey or highlighted orange. It does
// not take the mouse.
#pragma once

#include <QColor>
#include <QString>

#include "layers.h"

namespace vexa::widgets {

class LabelLayer : public platform::BitmapLayer {
public:
    static const QColor kHighlight;  // (255, 241, 112, 0)
    static const QColor kNormal;     // (255, 85, 85, 85)

    explicit LabelLayer(platform::LayerCollection &collection);

    // Stores the text and draws it in the colour of the current highlight.
    void setText(const QString &text);
    void draw(const QString &text, const QColor &colour);
    void setHighlight(bool on);
    const QString &text() const { return text_; }
    bool highlighted() const { return highlight_; }
    QColor colour() const { return colour_; }

protected:
    void rescaled() override { draw(text_, colour_); }

private:
    QString text_;
    QColor colour_ = kNormal;
    bool highlight_ = false;
};

} // namespace vexa::widgets
