// SPDX-License-Identifier: Apache-2.0
#include "fieldBox.h"

#include <QClipboard>
#include <QGuiApplication>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace vexa::widgets {

namespace {
const QColor kBorder(0x98, 0x9F, 0xA9);
const QColor kFocusBorder(0xF1, 0x70, 0x00);
const QColor kRefusalBorder(0xD0, 0x10, 0x10);

bool isCursorKey(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End
        || key == Qt::Key_Delete;
}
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

void FieldBox::showRefusal()
{
    if (!refusalTimer_) {
        refusalTimer_ = new QTimer(this);
        refusalTimer_->setSingleShot(true);
        refusalTimer_->setInterval(kRefusalMilliseconds);
        QObject::connect(refusalTimer_, &QTimer::timeout, this, [this] {
            refusing_ = false;
            update();
        });
    }
    refusing_ = true;
    refusalTimer_->start();   // a refusal while one shows starts the time again
    update();
}

bool FieldBox::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
            key->setAccepted(holdsTyping());
            return true;
        }
    }
    return QLineEdit::event(event);
}

bool FieldBox::handleEditingKey(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        if (holdsTyping())
            undoTyping();
        return true;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return true;
    }
    if (!isCursorKey(event->key()))
        return false;
    QLineEdit::keyPressEvent(event);
    return true;
}

void FieldBox::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor border = refusing_ ? kRefusalBorder : hasFocus() ? kFocusBorder : kBorder;
    painter.setPen(QPen(border, refusing_ ? 2 : 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
}

void FieldBox::focusInEvent(QFocusEvent *event)
{
    // Tab and Backtab select the whole text in QLineEdit itself; a click does so on its press.
    QLineEdit::focusInEvent(event);
    focusByClick_ = event->reason() == Qt::MouseFocusReason;
}

void FieldBox::focusOutEvent(QFocusEvent *event)
{
    focusByClick_ = enteringClick_ = false;
    QLineEdit::focusOutEvent(event);
}

void FieldBox::mousePressEvent(QMouseEvent *event)
{
    const bool selecting = clickSelectsAll() && event->button() == Qt::LeftButton;
    focusByClick_ = false;
    if (!selecting) {
        QLineEdit::mousePressEvent(event);
        return;
    }
    // The click selects the whole text; its drag does not make the selection smaller.
    enteringClick_ = true;
    selectAll();
    event->accept();
}

void FieldBox::mouseMoveEvent(QMouseEvent *event)
{
    if (enteringClick_)
        event->accept();
    else
        QLineEdit::mouseMoveEvent(event);
}

void FieldBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (enteringClick_ && event->button() == Qt::LeftButton) {
        enteringClick_ = false;
        event->accept();
        return;
    }
    if (event->button() == Qt::MiddleButton) {
        // QLineEdit would insert the selection as it is, past the box's rules.
        const QClipboard *clipboard = QGuiApplication::clipboard();
        if (clipboard->supportsSelection() && !isReadOnly()) {
            const QString pasted = clipboard->text(QClipboard::Selection);
            if (!pasted.isEmpty() && !typeText(pasted))
                showRefusal();
        }
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

} // namespace vexa::widgets
