// SPDX-License-Identifier: Apache-2.0
#include "testImages.h"

#include <QPainter>
#include <QTest>

namespace vexa::widgets::test {

QImage solid(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

QImage knob(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(QRectF(0, 0, size, size));
    // The pointer is two pixels wide and size/2 rows tall, starting one row below the top; for
    // size 20 it covers x 9..10 and y 1..10.
    p.fillRect(QRect(size / 2 - 1, 1, 2, size / 2), Qt::white);
    return image;
}

QColor glyphColour(int character, int tag)
{
    // Red holds the character code (33..126 on a sheet) and green holds the tag, so a sampled
    // pixel tells which character and which sheet it came from.
    return QColor(character, tag, 0);
}

QImage glyphSheet(int tag)
{
    // The sheet has 94 cells of 20 pixels for codes 33..126 plus a 6-pixel margin; 'A' (65) fills
    // x 646..653, y 6..15.
    QImage image(94 * 20 + 6, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    for (int c = 33; c <= 126; ++c)
        p.fillRect(QRect((c - 33) * 20 + 6, 6, 8, 10), glyphColour(c, tag));
    return image;
}

BitmapFont bitmapFont()
{
    // Tags 1, 2 and 3 make each of the three sheets tell apart by green.
    return {glyphSheet(1), glyphSheet(2), glyphSheet(3)};
}

void doubleClick(QWidget *w, QPoint at)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    QTest::mouseDClick(w, Qt::LeftButton, {}, at);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
}

} // namespace vexa::widgets::test
