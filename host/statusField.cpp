// SPDX-License-Identifier: Apache-2.0
#include "statusField.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyleOption>
#include <QToolTip>

namespace vexa {

StatusField::StatusField(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    // Plain text, so the width measured in shortened() and paintEvent is that of the text shown.
    setTextFormat(Qt::PlainText);
}

// As narrow as a single ellipsis plus margins, so a layout may squeeze the field that far; the
// height stays QLabel's.
QSize StatusField::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    const int ellipsis = fontMetrics().horizontalAdvance(QChar(0x2026));
    return {margins.left() + ellipsis + margins.right(), QLabel::minimumSizeHint().height()};
}

bool StatusField::shortened() const
{
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

// Painted here instead of by QLabel, so the text can be elided to the contents rectangle.
void StatusField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The background and frame a style sheet gives the field, then the text, shortened to fit.
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    drawFrame(&painter);
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}

bool StatusField::event(QEvent *event)
{
    // This applies only when no tooltip was set. The whole text shows while the field is
    // shortened, any tooltip hides when the text fits, and the event counts as handled either way.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (shortened())
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

} // namespace vexa
