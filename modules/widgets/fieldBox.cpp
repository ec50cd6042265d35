#include "fieldBox.h"

#include <QPainter>

namespace vexa::widgets {

namespace {
const QColor kBorder(0x98, 0x9F, 0xA9);
const QColor kFocusBorder(0xF1, 0x70, 0x00);
} // namespace

FieldBox::FieldBox(QWidget *parent) : QLineEdit(parent)
{
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // The palette and a border drawn here, not a style sheet: a style sheet gives every box a
    // style object of its own, and a rig of 254 devices has thousands of boxes.
    setFrame(false);
    setTextMargins(2, 1, 2, 1);
    QPalette p = palette();
    p.setColor(QPalette::Base, QColor(0xF7, 0xF8, 0xFA));
    p.setColor(QPalette::Text, QColor(0x30, 0x33, 0x38));
    p.setColor(QPalette::Highlight, kFocusBorder);
    p.setColor(QPalette::HighlightedText, Qt::white);
    setPalette(p);
}

void FieldBox::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(hasFocus() ? kFocusBorder : kBorder, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
}

} // namespace vexa::widgets
