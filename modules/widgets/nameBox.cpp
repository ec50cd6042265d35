// SPDX-License-Identifier: Apache-2.0
#include "nameBox.h"

#include <QKeyEvent>
#include <algorithm>

namespace vexa::widgets {

NameBox::NameBox(QWidget *parent) : FieldBox(parent) {}

void NameBox::countDown()
{
    if (hideCountdown_ >= 0)
        --hideCountdown_;   // stops below 0: every device's activation counts down every box
    // Also hides when the countdown was set negative directly, without any call having lowered it.
    if (hideCountdown_ < 0 && !isHidden())
        hide();
}

// Only ASCII letters, digits, blank and minus pass; any other character, including accented
// letters, is refused.
bool NameBox::allowed(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == ' ' || u == '-';
}

void NameBox::keyPressEvent(QKeyEvent *event)
{
    // When handleEditingKey takes the key, nothing below runs.
    if (handleEditingKey(event))
        return;
    switch (event->key()) {
    case Qt::Key_Backspace:
        FieldBox::keyPressEvent(event);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter first hides the box when hideOnEnter_ is set. It reports the name only when the
        // name is at most kLongestName characters and a handler is set; a longer name is dropped
        // without a refusal.
        if (hideOnEnter_)
            hide();
        if (text().size() <= kLongestName && onNameEntered)
            onNameEntered(this);
        return;
    case Qt::Key_Escape:
        hide();
        return;
    default:
        break;
    }
    // Other keys without a character (Shift+Insert pastes) are swallowed.
    const QString typed = event->text();
    if (typed.isEmpty())
        return;
    if ((event->modifiers() & Qt::ControlModifier) && !(event->modifiers() & Qt::AltModifier))
        return;   // a shortcut, not a character (no paste either)
    // Text of more than one character, or a character or length that typeText refuses, ends in
    // showRefusal.
    if (typed.size() != 1 || !typeText(typed))
        showRefusal();
}

bool NameBox::typeText(const QString &typed)
{
    // The length check counts the selection as replaced. With 16 characters, 2 of them selected,
    // and maxLength_ 16, one typed character is taken: 16 - 2 + 1 = 15.
    if (!std::all_of(typed.begin(), typed.end(), allowed)
        || text().size() - selectedText().size() + typed.size() > maxLength_)
        return false;
    insert(typed);
    return true;
}

void NameBox::focusOutEvent(QFocusEvent *event)
{
    // onExit runs after the base focus-out handling.
    FieldBox::focusOutEvent(event);
    if (onExit)
        onExit(this);
}

} // namespace vexa::widgets
