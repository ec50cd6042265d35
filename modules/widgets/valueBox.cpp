// SPDX-License-Identifier: Apache-2.0
#include "valueBox.h"

#include <QApplication>
#include <algorithm>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>

#include "decimalNumber.h"

namespace vexa::widgets {

namespace {

QLocale numberLocale(QLocale locale)
{
    // Shown and typed numbers never carry group separators.
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

// Fixed notation with `decimals` decimals after rounding to at most `precision` significant
// digits and at most `decimals` decimals; longer integer parts are shown as they are.
QString formatFixed(double v, int precision, int decimals, const QLocale &locale)
{
    const std::optional<double> rounded = roundedDecimal(v, precision, decimals);
    if (!rounded)
        return locale.toString(v, 'f', decimals);
    return locale.toString(*rounded == 0 ? 0.0 : *rounded, 'f', decimals);
}

} // namespace

QString formatFieldValue(double value, const QString &unit, bool wholeNumbers, const QLocale &locale)
{
    const QLocale l = numberLocale(locale);
    double v = wholeNumbers ? std::nearbyint(value) : value;
    if (v == 0 || std::isnan(v))
        return QStringLiteral("0");
    if (unit == QLatin1String("Q") || unit == QLatin1String("Gain"))
        return formatFixed(v, 4, 1, l);
    if (unit == QLatin1String("Time"))
        return formatFixed(v, 4, 2, l);
    if (v > 999) {
        const double q = v / 1000;
        return formatFixed(q, 5, q <= 9.99 ? 2 : 1, l) + QLatin1Char('k');
    }
    return formatFixed(v, 5, 0, l);
}

QFont fieldFont(const QString &family, int cellHeight)
{
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(1, cellHeight * 5 / 6));
    return font;
}

bool parseFieldText(const QString &text, const QLocale &locale, double &value)
{
    const QLocale l = numberLocale(locale);
    QString t = text.trimmed();
    // "1.5k" and "1k5" are 1500: a "k" at the end or in place of the decimal separator.
    const qsizetype k = t.indexOf(QLatin1Char('k'));
    const bool thousands = k >= 0;
    if (thousands && k == t.size() - 1)
        t.chop(1);
    else if (thousands)
        t.replace(k, 1, l.decimalPoint());
    bool ok = false;
    double v = l.toDouble(t, &ok);
    if (ok && thousands)
        v *= 1000;
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

ValueBox::ValueBox(QWidget *parent) : FieldBox(parent)
{
    redraw(false);
}

void ValueBox::store(double x)
{
    value_ = std::isnan(x) ? min_ : std::clamp(x, min_, max_);
}

void ValueBox::setValue(double x)
{
    store(x);
    redraw(false);
}

bool ValueBox::commitText()
{
    double v = 0;
    edited_ = false;
    // Thousands in a box whose range stays below a thousand (a gain, a Q) are a typo, not a
    // wish for the box's maximum.
    const bool thousandsOutOfReach = max_ < kThousand && text().contains(QLatin1Char('k'));
    if (thousandsOutOfReach || !parseFieldText(text(), QLocale(), v)) {
        redraw(false);
        showRefusal();
        return false;
    }
    store(v);
    redraw(true);
    return true;
}

void ValueBox::stepUp()
{
    const double v = stepMode_ == FactorSteps ? value_ * step_ + 1 : value_ + step_;
    value_ = std::min(v, max_);
    redraw(true);
}

void ValueBox::stepDown()
{
    const double v = stepMode_ == FactorSteps ? value_ / step_ - 1 : value_ - step_;
    value_ = std::max(v, min_);
    redraw(true);
}

void ValueBox::commitIfLeft()
{
    if (!edited_ || hasFocus())
        return;
    // A click into the box's own window can hand the focus to the area around the window
    // first (a scroll area takes click focus before the window's press handling takes it):
    // the text was left for a control of the same window after all.
    if (focusInOwnWindow())
        discardTyping();
    else
        commitText();
}

bool ValueBox::focusInOwnWindow() const
{
    QWidget *focus = QApplication::focusWidget();
    QWidget *home = parentWidget() ? parentWidget() : window();
    return focus && focus != this && (focus == home || home->isAncestorOf(focus));
}

void ValueBox::redraw(bool raise)
{
    setText(formatFieldValue(value_, unit_, wholeNumbers_));
    if (!hasFocus())
        setCursorPosition(0);  // a number wider than its box shows its sign and first digits
    if (raise && onChange)
        onChange(this);
}

void ValueBox::setRange(double min, double max)
{
    if (!(max >= min))
        return;
    min_ = min;
    max_ = max;
}

void ValueBox::setStep(double step, StepMode mode)
{
    // A factor must move the value and an increment must be a number.
    if (!std::isfinite(step) || (mode == FactorSteps && step <= 0))
        return;
    step_ = step;
    stepMode_ = mode;
}

void ValueBox::setUnit(const QString &unit)
{
    unit_ = unit;
    redraw(false);
}

void ValueBox::setWholeNumbers(bool on)
{
    wholeNumbers_ = on;
    redraw(false);
}

bool ValueBox::typable(QChar c)
{
    return (c.isDigit() && c.unicode() < 128) || c == QLatin1Char(',') || c == QLatin1Char('.') || c == QLatin1Char('-')
        || c == QLatin1Char('k') || c == QLatin1Char('K');
}

bool ValueBox::typeText(const QString &text)
{
    if (!std::all_of(text.begin(), text.end(), typable))
        return false;
    const QString before = this->text();
    typeCharacters(text);
    edited_ = edited_ || this->text() != before;
    return true;
}

bool ValueBox::typeCharacters(const QString &typed)
{
    bool taken = true;
    for (const QChar c : typed) {
        if (!typable(c))
            taken = false;
        else if (c.isDigit())
            insert(QString(c));
        else if (c == QLatin1Char(',') || c == QLatin1Char('.'))
            insert(numberLocale(QLocale()).decimalPoint());
        else if (c == QLatin1Char('-'))
            insert(QStringLiteral("-"));
        else
            insert(QStringLiteral("k"));
    }
    return taken;
}

void ValueBox::keyPressEvent(QKeyEvent *event)
{
    const QString before = text();
    if (handleEditingKey(event)) {
        edited_ = edited_ || text() != before;   // Delete edits as Backspace does
        return;
    }
    switch (event->key()) {
    case Qt::Key_PageUp:
        if (commitText())
            stepUp();
        return;
    case Qt::Key_PageDown:
        if (commitText())
            stepDown();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Only typed text is committed: Enter in a box nobody typed into sends nothing again.
        // Committed means done: the box does not commit what it shows (rounded, "1.23k") once
        // the focus leaves, and does not undo a switch the user made meanwhile.
        if (edited_)
            commitText();
        return;
    case Qt::Key_Escape:
        discardTyping();
        return;
    case Qt::Key_Backspace:
        FieldBox::keyPressEvent(event);
        edited_ = true;
        return;
    default:
        break;
    }
    if (event->text().isEmpty())
        return;  // Up, Down, Insert and the other keys without a character are swallowed
    if ((event->modifiers() & Qt::ControlModifier) && !(event->modifiers() & Qt::AltModifier))
        return;  // a shortcut, not a character (no paste either)
    if (!typeCharacters(event->text()))
        showRefusal();
    edited_ = edited_ || text() != before;
}

void ValueBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The whole value with its unit ("20.0k"), not the word under the pointer ("20").
    selectAll();
    event->accept();
}

void ValueBox::wheelEvent(QWheelEvent *event)
{
    const int rotation = event->angleDelta().y();
    if (rotation > 0 && commitText())
        stepUp();
    else if (rotation < 0 && commitText())
        stepDown();
    event->accept();
}

void ValueBox::focusInEvent(QFocusEvent *event)
{
    FieldBox::focusInEvent(event);
    if (onEnter)
        onEnter(this);
}

void ValueBox::focusOutEvent(QFocusEvent *event)
{
    FieldBox::focusOutEvent(event);
    // Focus that moved within the same block window discards the typed text; focus that went
    // to another window keeps it for the next commitIfLeft.
    if (focusInOwnWindow())
        discardTyping();
}

void ValueBox::discardTyping()
{
    // Discarded text must not be committed later by commitIfLeft.
    edited_ = false;
    redraw(false);
}

} // namespace vexa::widgets
