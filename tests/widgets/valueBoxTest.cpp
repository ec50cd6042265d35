// SPDX-License-Identifier: Apache-2.0
// Value box and name box: formats, parser, steps, keyboard, mouse, wheel and focus rules, and the
// refusal of text that cannot be read. These run under the C locale and under a decimal-comma
// locale.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QKeyEvent>
#include <QWheelEvent>

#include "valueBox.h"
#include "fieldBox.h"
#include "nameBox.h"
#include "testImages.h"

using namespace vexa::widgets;

namespace {

// Writes "." where the locale has its decimal separator.
QString local(QString text)
{
    return text.replace('.', QLocale().decimalPoint());
}

// A value box with another one beside it, to take the focus away.
struct BoxBeside {
    explicit BoxBeside(double min = 20, double max = 20000)
    {
        window.resize(200, 100);
        box = new ValueBox(&window);
        other = new ValueBox(&window);
        other->move(0, 40);
        box->setRange(min, max);
        box->onChange = [this](ValueBox *) {
            ++changes;
        };
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        box->setFocus();
    }
    void type(const char *keys) { QTest::keyClicks(box, QString::fromLatin1(keys)); }
    QWidget window;
    ValueBox *box;
    ValueBox *other;
    int changes = 0;
};

void wheel(QWidget *w, int delta)
{
    QWheelEvent event(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
}

} // namespace

TEST(ValueBox, TheLocaleUnderTestIsTheOneAsked)
{
    if (qgetenv("LC_ALL").startsWith("de_DE"))
        EXPECT_EQ(QLocale().decimalPoint(), ",");
    else
        EXPECT_EQ(QLocale().decimalPoint(), ".");
}

TEST(ValueBox, DisplayFormatsByUnit)
{
    struct Case {
        const char *unit;
        double value;
        bool whole;
        const char *shown;  // "." stands for the locale's separator
    };
    const Case cases[] = {
        {"Freq", 1000, false, "1.00k"},   {"Freq", 12500, false, "12.5k"}, {"Freq", 999, false, "999"},
        {"Freq", 0, false, "0"},          {"Freq", 20, false, "20"},       {"Freq", 2500, false, "2.50k"},
        {"Freq", 20000, false, "20.0k"},  {"Freq", 9990, false, "9.99k"},  {"Freq", 999.6, false, "1.00k"}, {"Freq", 998.7, false, "999"},
        {"Freq", 1234.5, false, "1.23k"}, {"Freq", 19.98, false, "20"},    {"Gain", -12, false, "-12.0"},
        {"Gain", 0.5, false, "0.5"},      {"Gain", 1000, false, "1000.0"}, {"Gain", 0.25, false, "0.3"},
        {"Gain", -0.04, false, "0.0"},    {"Gain", 0, false, "0"},         {"Q", 2, false, "2.0"},
        {"Q", 12.345, false, "12.3"},     {"Time", 116.5, false, "116.50"}, {"Time", 3.43, false, "3.43"},
        {"Time", 116.48, false, "116.50"}, {"Time", 0.1, false, "0.10"},   {"Gain", 2.6, true, "3.0"},
        {"Gain", 0.4, true, "0"},         {"Freq", 1499.7, true, "1.50k"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatFieldValue(c.value, c.unit, c.whole), local(c.shown)) << c.unit << " " << c.value;
}

TEST(ValueBox, TypedTextIsReadWithThousands)
{
    struct Case {
        const char *text;  // "." stands for the locale's separator
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"2k", true, 2000},      {"1k5", true, 1500},     {"1.5k", true, 1500},  {"12k", true, 12000},
        {" 1.5 ", true, 1.5},    {"-12.5", true, -12.5},  {"1.00k", true, 1000}, {"20.0k", true, 20000},
        {"k", false, 0},         {"1k5k", false, 0},      {"", false, 0},        {"abc", false, 0},
        {"--1", false, 0},       {"1e400", false, 0},     {"1..2", false, 0},    {"1.5.k", false, 0},
    };
    for (const Case &c : cases) {
        double v = -1;
        EXPECT_EQ(parseFieldText(local(c.text), QLocale(), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

TEST(ValueBox, EnterCommitsTypedTextClampedIntoTheRange)
{
    const std::pair<const char *, double> cases[] = {
        {"2k", 2000}, {"1k5", 1500}, {"50k", 20000}, {"1,5k", 1500}, {"300.7", 300.7}, {"-4", 20},
    };
    for (auto [keys, value] : cases) {
        BoxBeside f;
        f.box->clear();
        f.type(keys);
        EXPECT_TRUE(f.box->edited()) << keys;
        QTest::keyClick(f.box, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(f.box->value(), value) << keys;
        EXPECT_EQ(f.changes, 1) << keys;
        EXPECT_FALSE(f.box->edited()) << keys;
    }
}

// A gain or a Q never reaches a thousand: "k" there is a typo, not a wish for the maximum.
TEST(ValueBox, ThousandsAreReadOnlyWhereTheRangeReachesAThousand)
{
    struct Case {
        double min, max;
        const char *unit, *typed;
        bool taken;
        double value;
    };
    const Case cases[] = {
        {10, 20000, "Freq", "12k", true, 12000}, {0.1, 1000, "Gain", "1k", true, 1000},
        {0.1, 1000, "Gain", "0.5k", true, 500},  {-80, 12, "Gain", "1k", false, 0},
        {0.1, 100, "Q", "0.01k", false, 0},      {0, 116.5, "Time", "0.1k", false, 0},
    };
    for (const Case &c : cases) {
        BoxBeside f(c.min, c.max);
        f.box->setUnit(c.unit);
        f.box->setValue(c.min);
        f.box->selectAll();
        f.type(c.typed);
        QTest::keyClick(f.box, Qt::Key_Return);
        EXPECT_EQ(f.changes, c.taken ? 1 : 0) << c.typed << " " << c.max;
        EXPECT_DOUBLE_EQ(f.box->value(), c.taken ? c.value : c.min) << c.typed << " " << c.max;
        EXPECT_EQ(f.box->showsRefusal(), !c.taken) << c.typed << " " << c.max;
    }
}

// What Enter committed stays: the box does not commit what it shows when the focus leaves.
TEST(ValueBox, AValueCommittedByEnterIsNotCommittedAgainRoundedWhenTheFocusLeaves)
{
    BoxBeside f;
    f.box->clear();
    f.type("1234");
    QTest::keyClick(f.box, Qt::Key_Return);
    EXPECT_EQ(f.box->text(), formatFieldValue(1234, "Freq", false));   // shown rounded
    QWidget elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    elsewhere.setFocus();
    f.box->commitIfLeft();
    EXPECT_DOUBLE_EQ(f.box->value(), 1234);
    EXPECT_EQ(f.changes, 1);
}

TEST(ValueBox, KeyboardRefusesOtherCharactersAndSwallowsOtherKeys)
{
    BoxBeside f;
    f.box->clear();
    f.type("1a.b,2K x-");
    EXPECT_EQ(f.box->text(), QString("1") + QLocale().decimalPoint() + QLocale().decimalPoint() + "2k-");
    f.box->setText("123");
    f.box->setCursorPosition(3);
    QTest::keyClick(f.box, Qt::Key_Left);
    QTest::keyClick(f.box, Qt::Key_Backspace);
    EXPECT_EQ(f.box->text(), "13");
    QTest::keyClick(f.box, Qt::Key_Home);
    QTest::keyClick(f.box, Qt::Key_Delete);
    EXPECT_EQ(f.box->text(), "3");
    QTest::keyClick(f.box, Qt::Key_Up);
    QTest::keyClick(f.box, Qt::Key_Insert, Qt::ShiftModifier);  // no paste either
    QTest::keyClick(f.box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.box->text(), "3");
    EXPECT_EQ(f.changes, 0);

    f.box->setValue(440);
    f.type("99");
    QTest::keyClick(f.box, Qt::Key_Escape);  // back to the value, no event
    EXPECT_EQ(f.box->text(), "440");
    EXPECT_DOUBLE_EQ(f.box->value(), 440);
    EXPECT_EQ(f.changes, 0);
}

TEST(ValueBox, FactorAndIncrementSteps)
{
    BoxBeside f;  // 20..20000, factor 1.02
    f.box->setValue(20);
    wheel(f.box, 120);  // commits the shown text, then one step up
    EXPECT_NEAR(f.box->value(), 21.4, 1e-9);
    EXPECT_EQ(f.changes, 2);
    f.box->stepDown();  // 21.4 / 1.02 - 1 = 19.98..., limited to 20
    EXPECT_DOUBLE_EQ(f.box->value(), 20);
    f.box->setValue(19700);
    wheel(f.box, 15);  // the size of the rotation does not matter
    EXPECT_DOUBLE_EQ(f.box->value(), 20000);

    BoxBeside g(-50, 24);
    g.box->setUnit("Gain");
    g.box->setStep(0.1, ValueBox::IncrementSteps);
    g.box->setValue(-50);
    g.changes = 0;
    QTest::keyClick(g.box, Qt::Key_PageDown);
    EXPECT_DOUBLE_EQ(g.box->value(), -50);
    EXPECT_EQ(g.changes, 2);  // the commit and the step both report
    QTest::keyClick(g.box, Qt::Key_PageUp);
    EXPECT_NEAR(g.box->value(), -49.9, 1e-9);
    EXPECT_EQ(g.box->text(), local("-49.9"));
    g.box->clear();
    g.type("3");
    wheel(g.box, -120);  // typed text first, then the step
    EXPECT_NEAR(g.box->value(), 2.9, 1e-9);
}

TEST(ValueBox, FocusRulesForTypedText)
{
    BoxBeside f;
    f.box->setValue(440);
    f.type("5");
    EXPECT_EQ(f.box->text(), "4405");
    f.box->commitIfLeft();  // still focused: nothing
    EXPECT_DOUBLE_EQ(f.box->value(), 440);
    f.other->setFocus();  // another box of the same window: typed text discarded
    EXPECT_EQ(f.box->text(), "440");

    // Focus that leaves for another window keeps the text for commitIfLeft.
    f.box->setFocus();
    f.box->clear();
    f.type("1k");
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QApplication::setActiveWindow(&elsewhere);
    elsewhere.setFocus();
    EXPECT_FALSE(f.box->hasFocus());
    EXPECT_EQ(f.box->text(), "1k");
    f.box->commitIfLeft();
    EXPECT_DOUBLE_EQ(f.box->value(), 1000);
    EXPECT_FALSE(f.box->edited());
    EXPECT_EQ(f.changes, 1);
}

// Text discarded by Esc or by moving to another box of the window is gone for good: a later
// commitIfLeft (every poll) must not commit it, nor even the value shown.
TEST(ValueBox, DiscardedTextIsNeverCommittedLater)
{
    for (const bool byEscape : {true, false}) {
        BoxBeside f;
        f.box->setValue(440);
        f.type("5");
        if (byEscape)
            QTest::keyClick(f.box, Qt::Key_Escape);
        else
            f.other->setFocus();
        EXPECT_EQ(f.box->text(), "440") << byEscape;
        EXPECT_FALSE(f.box->edited()) << byEscape;
        QWidget elsewhere;
        elsewhere.show();
        QApplication::setActiveWindow(&elsewhere);
        elsewhere.setFocus();
        f.box->commitIfLeft();
        EXPECT_EQ(f.changes, 0) << byEscape;
        EXPECT_DOUBLE_EQ(f.box->value(), 440) << byEscape;
    }
}

// In the host a click into a block window gives the focus to the workspace's scroll area
// first, then the window's press handling takes it: the typed text was left within the window.
TEST(ValueBox, AClickIntoItsOwnWindowThroughTheAreaAroundItDiscardsTheText)
{
    QScrollArea area;
    area.resize(300, 200);
    auto *window = new QWidget;
    window->resize(200, 100);
    auto *box = new ValueBox(window);
    box->setValue(440);
    int changes = 0;
    box->onChange = [&](ValueBox *) { ++changes; };
    area.setWidget(window);
    area.show();
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, "1k5");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(changes, 1);
    QTest::keyClicks(box, "2");   // typed on after the commit, then the click into the window
    area.setFocus(Qt::MouseFocusReason);
    window->setFocus(Qt::MouseFocusReason);
    box->commitIfLeft();
    EXPECT_EQ(changes, 1);
    EXPECT_DOUBLE_EQ(box->value(), 1500);
    EXPECT_FALSE(box->edited());
}

TEST(ValueBox, SetValueClampsWithoutEvent)
{
    BoxBeside f(-80, 12);
    f.box->setUnit("Gain");
    f.box->setValue(40);
    EXPECT_DOUBLE_EQ(f.box->value(), 12);
    f.box->setValue(NAN);
    EXPECT_DOUBLE_EQ(f.box->value(), -80);
    EXPECT_EQ(f.box->text(), local("-80.0"));
    EXPECT_EQ(f.changes, 0);
}

// A text that cannot be read is refused however it would be committed: the box shows its value
// again, raises nothing (a typo must never send 0 dB) and shows for a moment that it refused.
TEST(ValueBox, TextThatCannotBeReadIsRefusedAndCommitsNothing)
{
    enum Commit { Enter, LeavingTheWindow, Wheel, PageDown };
    for (const Commit how : {Enter, LeavingTheWindow, Wheel, PageDown})
        for (const char *text : {"--20", "1..2", "-", "1k", ""}) {
            BoxBeside f(-80, 12);
            f.box->setUnit("Gain");
            f.box->setValue(-6);
            f.box->selectAll();
            f.type(text);
            if (!*text)
                QTest::keyClick(f.box, Qt::Key_Backspace);
            QWidget elsewhere;
            switch (how) {
            case Enter: QTest::keyClick(f.box, Qt::Key_Return); break;
            case LeavingTheWindow:
                elsewhere.show();
                QApplication::setActiveWindow(&elsewhere);
                elsewhere.setFocus();
                f.box->commitIfLeft();
                break;
            case Wheel: wheel(f.box, -120); break;
            case PageDown: QTest::keyClick(f.box, Qt::Key_PageDown); break;
            }
            EXPECT_DOUBLE_EQ(f.box->value(), -6) << text << " " << how;
            EXPECT_EQ(f.box->text(), local("-6.0")) << text << " " << how;
            EXPECT_EQ(f.changes, 0) << text << " " << how;
            EXPECT_FALSE(f.box->edited()) << text << " " << how;
            EXPECT_TRUE(f.box->showsRefusal()) << text << " " << how;
        }

    // Letters never reach the text: the keys show the refusal and Enter has nothing to commit.
    BoxBeside f(-80, 12);
    f.box->setUnit("Gain");
    f.box->setValue(-6);
    f.box->selectAll();
    f.type("abc");
    QTest::keyClick(f.box, Qt::Key_Return);
    EXPECT_EQ(f.box->text(), local("-6.0"));
    EXPECT_EQ(f.changes, 0);
    ASSERT_TRUE(f.box->showsRefusal());

    // The mark goes by itself, and a readable text is taken again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.box->showsRefusal(); }, 60000));
    f.box->selectAll();
    f.type("-20");
    QTest::keyClick(f.box, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(f.box->value(), -20);
    EXPECT_EQ(f.changes, 1);
    EXPECT_FALSE(f.box->showsRefusal());
}

// Enter commits what was typed; a box nobody typed into sends nothing again.
TEST(ValueBox, EnterWithoutTypingCommitsNothing)
{
    BoxBeside f;
    f.box->setValue(440);
    QTest::keyClick(f.box, Qt::Key_Return);
    EXPECT_EQ(f.changes, 0);
    f.box->setCursorPosition(3);
    QTest::keyClick(f.box, Qt::Key_Backspace);
    QTest::keyClick(f.box, Qt::Key_Backspace);
    f.type("5");
    QTest::keyClick(f.box, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(f.box->value(), 45);
    EXPECT_EQ(f.changes, 1);
    // Delete edits as Backspace does.
    f.box->selectAll();
    QTest::keyClick(f.box, Qt::Key_Delete);
    QTest::keyClick(f.box, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(f.box->value(), 45);
    EXPECT_EQ(f.box->text(), "45");
    EXPECT_TRUE(f.box->showsRefusal());
    EXPECT_EQ(f.changes, 1);
}

// As in any text field that holds a number: the click or Tab that enters the box selects the
// whole text, so typing replaces it instead of landing inside the old number.
TEST(ValueBox, AClickOrTabIntoTheBoxSelectsTheWholeTextSoTypingReplacesIt)
{
    BoxBeside f(-80, 12);
    f.box->setUnit("Gain");
    f.box->setValue(0);
    f.other->setFocus();
    const QPoint end(f.box->width() - 3, f.box->height() / 2);
    QTest::mouseClick(f.box, Qt::LeftButton, {}, end);
    ASSERT_TRUE(f.box->hasFocus());
    EXPECT_EQ(f.box->selectedText(), "0");
    f.type("-4.5");
    QTest::keyClick(f.box, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(f.box->value(), -4.5);
    EXPECT_EQ(f.changes, 1);

    // So does a click into a box that kept the focus after Enter: it shows its value again...
    QTest::mouseClick(f.box, Qt::LeftButton, {}, end);
    EXPECT_EQ(f.box->selectedText(), f.box->text());
    // ...while a click into typed text places the cursor, as in any text field.
    f.type("-3");
    QTest::mouseClick(f.box, Qt::LeftButton, {}, QPoint(1, f.box->height() / 2));
    EXPECT_FALSE(f.box->hasSelectedText());
    EXPECT_EQ(f.box->cursorPosition(), 0);

    // A drag of the entering click does not shrink the selection.
    f.other->setFocus();
    QTest::mousePress(f.box, Qt::LeftButton, {}, end);
    QTest::mouseMove(f.box, QPoint(3, f.box->height() / 2));
    QTest::mouseRelease(f.box, Qt::LeftButton, {}, QPoint(3, f.box->height() / 2));
    EXPECT_EQ(f.box->selectedText(), f.box->text());

    f.other->setFocus();
    QTest::keyClick(f.other, Qt::Key_Tab);
    ASSERT_TRUE(f.box->hasFocus());
    EXPECT_EQ(f.box->selectedText(), f.box->text());
}

TEST(ValueBox, CtrlASelectsEverythingAndADoubleClickTheWholeValueWithItsUnit)
{
    BoxBeside f;
    f.box->setValue(20000);
    ASSERT_EQ(f.box->text(), local("20.0k"));
    f.box->setCursorPosition(1);
    QTest::keyClick(f.box, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(f.box->selectedText(), local("20.0k"));
    EXPECT_FALSE(f.box->edited());

    f.box->setCursorPosition(1);
    vexa::widgets::test::doubleClick(f.box, QPoint(4, f.box->height() / 2));   // on the "20"
    EXPECT_EQ(f.box->selectedText(), local("20.0k"));
    f.type("1k5");
    QTest::keyClick(f.box, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(f.box->value(), 1500);
    EXPECT_EQ(f.changes, 1);
}

TEST(NameBox, LettersDigitsBlankAndMinusUpToMaxLength)
{
    QWidget window;
    auto *box = new NameBox(&window);
    window.show();
    box->show();
    box->setFocus();
    box->setMaxLength(8);
    QTest::keyClicks(box, "Sub-Woof");
    EXPECT_EQ(box->text(), "Sub-Woof");
    QTest::keyClicks(box, "x");  // ninth character refused
    EXPECT_EQ(box->text(), "Sub-Woof");
    box->setSelection(0, 1);
    QTest::keyClicks(box, "T");  // replaces the selection
    EXPECT_EQ(box->text(), "Tub-Woof");
    box->clear();
    QTest::keyClicks(box, "a_b.c/d e");
    QKeyEvent umlaut(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("\u00e4"));
    QApplication::sendEvent(box, &umlaut);
    EXPECT_EQ(box->text(), "abcd e");
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "abcd e");
}

TEST(NameBox, TheEnteringClickAndCtrlASelectTheWholeNameAndARefusedCharacterShows)
{
    QWidget window;
    window.resize(200, 100);
    auto *box = new NameBox(&window);
    auto *other = new QLineEdit(&window);
    other->move(0, 40);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    box->setText("Stage");
    other->setFocus();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 3, box->height() / 2));
    EXPECT_EQ(box->selectedText(), "Stage");
    QTest::keyClicks(box, "Hall");
    EXPECT_EQ(box->text(), "Hall");
    box->setCursorPosition(1);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(box->selectedText(), "Hall");
    EXPECT_FALSE(box->showsRefusal());
    QTest::keyClicks(box, "_");
    EXPECT_EQ(box->text(), "Hall");
    EXPECT_TRUE(box->showsRefusal());
}

TEST(NameBox, EnterAppliesOnlyNamesOfSixteenCharactersAtMost)
{
    QWidget window;
    auto *box = new NameBox(&window);
    window.show();
    int entered = 0;
    box->onNameEntered = [&entered](NameBox *) { ++entered; };
    box->show();
    box->setText("Sixteen chars ok");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(entered, 1);
    EXPECT_FALSE(box->isVisible());
    box->show();
    box->setText("Seventeen chars x");  // can arrive from a device, is never applied by Enter
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(entered, 1);
    box->setHideOnEnter(false);
    box->show();
    box->setText("Stage");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(entered, 2);
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(entered, 2);

    box->show();
    box->setHideCountdown(1);
    box->countDown();
    EXPECT_TRUE(box->isVisible());
    box->countDown();
    EXPECT_FALSE(box->isVisible());
}

// A middle-click paste of the selection (X11) meets the rule typing meets: taken whole when the
// box takes every character, refused whole with the red frame otherwise. Platforms without a
// selection clipboard paste nothing; the test runs once more under Xvfb, where
// VEXA_REQUIRE_SELECTION makes a missing selection clipboard a failure.
TEST(FieldBoxPaste, AMiddleClickPasteMeetsTheTypingRuleOfTheBox)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection()) {
        if (qEnvironmentVariableIsSet("VEXA_REQUIRE_SELECTION"))
            FAIL() << "no selection clipboard on " << QGuiApplication::platformName().toStdString();
        GTEST_SKIP() << "no selection clipboard on this platform";
    }
    const QString hostile = QString::fromUtf8("X<&>\"\u00fc\u00e9\u20ac\u65e5\u672c");
    struct Case {
        const char *box;
        QString pasted;
        QString shown;   // the box's text after the paste; empty when refused
    };
    const Case cases[] = {
        {"name", QStringLiteral("Main-L 2"), QStringLiteral("Main-L 2")},
        {"name", hostile, {}},
        {"name", QStringLiteral("Seventeen chars!!"), {}},
        {"name", QStringLiteral("A very long name"), QStringLiteral("A very long name")},
        {"name", QStringLiteral("A very long name!"), {}},
        {"value", QStringLiteral("-12.5"), local(QStringLiteral("-12.5"))},
        {"value", hostile, {}},
        {"value", QStringLiteral("12 dB"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.pasted.toStdString());
        QWidget window;
        FieldBox *box = nullptr;
        if (QByteArray(c.box) == "name")
            box = new NameBox(&window);
        else
            box = new ValueBox(&window);
        box->resize(160, 20);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        ASSERT_TRUE(box->text().isEmpty());
        clipboard->setText(c.pasted, QClipboard::Selection);
        QTest::mouseClick(box, Qt::MiddleButton, {}, QPoint(5, 10));
        EXPECT_EQ(box->text(), c.shown);
        EXPECT_EQ(box->showsRefusal(), c.shown.isEmpty());
    }
}
