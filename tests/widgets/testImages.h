// SPDX-License-Identifier: Apache-2.0
// Synthetic skin bitmaps and input helpers for the widget tests.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>

class QWidget;

#include "fontLayer.h"

namespace vexa::widgets::test {

QImage solid(int width, int height, QColor colour);
// A knob: opaque disc with a one-pixel pointer line from the centre to the top.
QImage knob(int size);
// A glyph sheet: the cell of character c is filled with colour (c, tag, 0).
QImage glyphSheet(int tag);
BitmapFont bitmapFont();
// The colour of a glyph cell, or transparent.
QColor glyphColour(int character, int tag);

// A double-click as the window system delivers it: press, release, double-click, release.
void doubleClick(QWidget *w, QPoint at);

} // namespace vexa::widgets::test
