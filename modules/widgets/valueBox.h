// SPDX-License-Identifier: Apache-2.0
// The numeric value box: its own range, step rule and unit-dependent display, a typed-text
// parser in which "k" means thousands (1k5 is 1500) where the range reaches a thousand, wheel and
// Page Up/Down stepping. A typed text that cannot be read is refused: the box shows its value
// again and raises nothing, so a typo never reaches a device.
#pragma once

#include <QFont>
#include <QLocale>
#include <functional>

#include "fieldBox.h"

namespace vexa::widgets {

// Display text of a value for a unit ("Freq", "Gain", "Q", "Time"; others as "Freq").
QString formatFieldValue(double value, const QString &unit, bool wholeNumbers, const QLocale &locale = QLocale());
// The box font the blocks ask for by family and cell height ("Verdana", 12): the height
// counts the internal leading, so the glyphs themselves are about five sixths of it.
QFont fieldFont(const QString &family, int cellHeight);
// Reads typed text ("k" for thousands: 1.5k and 1k5 are 1500); false when it is no number.
bool parseFieldText(const QString &text, const QLocale &locale, double &value);

class ValueBox : public FieldBox {
public:
    enum StepMode : unsigned char { FactorSteps = 0, IncrementSteps = 1 };
    // A typed "k" is read only in boxes whose range reaches this.
    static constexpr double kThousand = 1000;
    // The boxes under the knobs of the delay, dynamics and crossover windows.
    static constexpr int kKnobBoxWidth = 45;
    static constexpr int kKnobBoxHeight = 18;

    explicit ValueBox(QWidget *parent = nullptr);

    double value() const { return value_; }
    // Clamps into the range, stores and shows x; raises no event.
    void setValue(double x);
    // Reads the text, clamps, stores, shows, raises onChange, clears Edited. A text that cannot
    // be read is refused: the value is shown again, nothing is raised, and false is returned.
    bool commitText();
    void stepUp();
    void stepDown();
    // Commits typed text of a box that no longer has the keyboard focus.
    void commitIfLeft();
    // Shows Value; raises onChange when raise is set.
    void redraw(bool raise);

    double minValue() const { return min_; }
    double maxValue() const { return max_; }
    void setRange(double min, double max);
    double step() const { return step_; }
    StepMode stepMode() const { return stepMode_; }
    void setStep(double step, StepMode mode);
    const QString &unit() const { return unit_; }
    void setUnit(const QString &unit);
    bool wholeNumbers() const { return wholeNumbers_; }
    void setWholeNumbers(bool on);
    bool edited() const { return edited_; }

    std::function<void(ValueBox *)> onChange;
    std::function<void(ValueBox *)> onEnter;  // the box got the keyboard focus

protected:
    // Every click into a box that shows its value selects it; a click into typed text places
    // the cursor.
    bool clickSelectsAll() const override { return !edited_ || FieldBox::clickSelectsAll(); }
    bool holdsTyping() const override { return edited_; }
    void undoTyping() override { discardTyping(); }
    bool typeText(const QString &text) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // A character the box takes as typed: a digit, a decimal separator, minus, k.
    static bool typable(QChar c);
    // Inserts what the box takes of the typed text; false when it refused a character.
    bool typeCharacters(const QString &text);
    // Shows Value again and forgets the typed text (Esc, focus moved within the window).
    void discardTyping();
    // The keyboard focus is on another control of the box's window, or on the window.
    bool focusInOwnWindow() const;
    void store(double x);

    double value_ = 0;
    double min_ = 20;
    double max_ = 20000;
    double step_ = 1.02;
    StepMode stepMode_ = FactorSteps;
    QString unit_ = QStringLiteral("Freq");
    bool wholeNumbers_ = false;
    bool edited_ = false;
};

} // namespace vexa::widgets
