// SPDX-License-Identifier: Apache-2.0
#include "windowSweep.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <QWheelEvent>
#include <map>
#include <typeinfo>

#include "controlLayer.h"
#include "faderLayer.h"
#include "dialogs.h"
#include "diagnosticLog.h"
#include "fontLayer.h"
#include "channelButtonLayer.h"
#include "knobLayer.h"
#include "statusButtonLayer.h"

namespace vexa::test {

// A text is passive when it has no onChange handler and a lamp when it has no onClick handler;
// these two checks come first, so those layers are judged by their handler alone, whatever the
// final test would say. Any other layer is passive exactly when it is not a ControlLayer.
bool isPassive(const platform::BitmapLayer &layer)
{
    if (const auto *text = dynamic_cast<const widgets::FontLayer *>(&layer))
        return !text->onChange;
    if (const auto *lamp = dynamic_cast<const widgets::StatusButtonLayer *>(&layer))
        return !lamp->onClick;
    return dynamic_cast<const widgets::ControlLayer *>(&layer) == nullptr;
}

// Tries every pixel of the layer's aligned rectangle that lies in the body below the title bar,
// and keeps the free pixel nearest the layer's centre. The cost grows with the layer's area times
// the number of layers.
std::optional<QPoint> uncoveredPoint(const widgets::BlockWindow &window, int index)
{
    const platform::LayerCollection &layers = window.layers();
    const platform::BitmapLayer *target = layers.layer(index);
    // The body starts one row below kTitleHeight. toAlignedRect can round outward past the layer's
    // float rectangle, so each pixel is checked again against location() at the contains test
    // below.
    const QRect area = target->location().toAlignedRect().intersected(
        QRect(0, widgets::BlockWindow::kTitleHeight + 1, window.width(), window.height()));
    // The target itself never counts, and neither do hidden layers or layers that ignore the
    // mouse. So a passive overlay drawn above a layer does not hide it.
    const auto covered = [&](int x, int y) {
        for (int j = 0; j < layers.count(); ++j) {
            const platform::BitmapLayer *other = layers.layer(j);
            if (j != index && other->visible() && other->takesMouse() && other->hitTest(x, y))
                return true;
        }
        return false;
    };
    // The free point nearest the layer's centre.
    std::optional<QPoint> best;
    const QPointF centre = target->location().center();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QPoint p(x, y);
            if (!target->location().contains(p) || covered(x, y))
                continue;
            // The strict comparison keeps the first of several equally near pixels, which is the
            // topmost, then leftmost, in scan order. For example, with the centre at (10.5,10.5),
            // the points (10,10) and (11,11) are both about 0.707 away, and (10,10) is kept.
            if (!best || QLineF(centre, p).length() < QLineF(centre, *best).length())
                best = p;
        }
    return best;
}

// previousLog_ is read in the initializer list, before qputenv overwrites VEXA_LOG. The log is
// then reopened so that lines go to log.txt in the temporary folder. Each box is recorded and
// answered with Ok, so no dialog waits for a user.
ShownMessages::ShownMessages() : previousLog_(qgetenv("VEXA_LOG"))
{
    qputenv("VEXA_LOG", folder_.filePath(QStringLiteral("log.txt")).toUtf8());
    platform::reopenLog();
    platform::setDialogAnswerer({[this](platform::MessageKind, const QString &text, platform::MessageButtons) {
                                     boxes << text;
                                     return platform::MessageResult::Ok;
                                 },
                                 {}});
}

// The answerer is removed and the log reopened on the old target before the members are destroyed.
// That happens before folder_ deletes log.txt. isNull tells a variable that was unset from one
// that was set, so an unset one is removed again rather than left empty.
ShownMessages::~ShownMessages()
{
    platform::setDialogAnswerer({});
    if (previousLog_.isNull())
        qunsetenv("VEXA_LOG");
    else
        qputenv("VEXA_LOG", previousLog_);
    platform::reopenLog();
}

// Rereads the whole file on each call. Callers use its line count as a position, so this works
// only because the log is appended to. SkipEmptyParts keeps a trailing newline from adding an
// empty last line.
QStringList ShownMessages::logLines() const
{
    QFile file(folder_.filePath(QStringLiteral("log.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

namespace {

// Closing the earlier window frees its layers here. Layers and windows from a previous call must
// therefore not be used after this one, which is why the sweeps fetch each layer from the window
// just opened.
widgets::BlockWindow *openAfresh(const SweptWindow &window)
{
    widgets::BlockWindow *w = window.openAfresh();
    // The window closed for it goes now, with its layers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return w;
}

// Gives text such as "Mixer, layer 3 (<typeid name>) at 40,12". The type name is whatever the
// compiler's typeid returns.
std::string describe(const SweptWindow &window, int index, const platform::BitmapLayer &layer, QPoint at)
{
    return window.name + ", layer " + std::to_string(index) + " (" + typeid(layer).name() + ") at "
           + std::to_string(at.x()) + "," + std::to_string(at.y());
}

// A left click at `at`; the layer that held the mouse from the press, or null (the window had it).
const platform::BitmapLayer *click(widgets::BlockWindow &window, QPoint at)
{
    QTest::mousePress(&window, Qt::LeftButton, {}, at);
    // Read between press and release, while the press still decides which layer holds the mouse.
    const platform::BitmapLayer *holder = window.layers().mouseListener();
    QTest::mouseRelease(&window, Qt::LeftButton, {}, at);
    return holder;
}

// Boxes and debug lines about unbound handlers that appeared since `seen` of each.
void expectNothingShown(const ShownMessages &shown, qsizetype &boxesSeen, qsizetype &linesSeen,
                        const std::string &where)
{
    // Starting from the counts seen so far means each box and each log line is reported once,
    // under the input that caused it.
    for (qsizetype i = boxesSeen; i < shown.boxes.size(); ++i)
        ADD_FAILURE() << where << " showed the box \"" << shown.boxes[i].toStdString() << '"';
    boxesSeen = shown.boxes.size();
    const QStringList lines = shown.logLines();
    for (qsizetype i = linesSeen; i < lines.size(); ++i)
        if (lines[i].contains(QLatin1String("not defined")))
            ADD_FAILURE() << where << " logged \"" << lines[i].toStdString() << '"';
    linesSeen = lines.size();
}

} // namespace

// Two passes over the layers. The first covers visible passive layers at an uncovered point and
// checks that the click passes to the window and queues nothing. The second clicks every layer at
// its centre and checks only for boxes and unbound handlers. A failed ASSERT returns from this
// function.
void clickEveryLayer(const SweptWindow &window)
{
    ShownMessages shown;
    qsizetype boxesSeen = 0;
    qsizetype linesSeen = 0;
    const int count = openAfresh(window)->layers().count();
    ASSERT_GT(count, 0) << window.name;

    for (int i = 0; i < count; ++i) {
        widgets::BlockWindow *w = openAfresh(window);
        // Layer i must be the same layer in every fresh window, so a different count stops the
        // sweep.
        ASSERT_EQ(w->layers().count(), count) << window.name;
        const platform::BitmapLayer &layer = *w->layers().layer(i);
        if (!layer.visible() || !isPassive(layer))
            continue;
        const std::optional<QPoint> at = uncoveredPoint(*w, i);
        if (!at)
            continue;
        // Discards whatever opening the window queued, so the check below sees only the click.
        window.takeQueued();
        const std::string where = describe(window, i, layer, *at);
        // A null holder means the press went to the window itself and not to any layer.
        EXPECT_EQ(click(*w, *at), nullptr) << where << " took the click from its window";
        EXPECT_EQ(window.takeQueued(), "") << where << " queued something for the bus";
        expectNothingShown(shown, boxesSeen, linesSeen, where);
    }

    // Hidden layers and controls are clicked as well. The centre may lie under another layer, so
    // the click can land there, but the failure text still names layer i.
    for (int i = 0; i < count; ++i) {
        widgets::BlockWindow *w = openAfresh(window);
        const platform::BitmapLayer &layer = *w->layers().layer(i);
        const QPoint at = layer.location().center().toPoint();
        const std::string where = describe(window, i, layer, at);
        click(*w, at);
        // What a control sends here is allowed and is only cleared.
        window.takeQueued();
        expectNothingShown(shown, boxesSeen, linesSeen, where);
    }
}

namespace {

// The reference cast throws std::bad_cast for any other layer, so callers pass only layers
// accepted by isValueControl.
double valueOf(const platform::BitmapLayer &layer)
{
    if (const auto *fader = dynamic_cast<const widgets::FaderLayer *>(&layer))
        return fader->value();
    return dynamic_cast<const widgets::KnobLayer &>(layer).value();
}

bool isValueControl(const platform::BitmapLayer &layer)
{
    return dynamic_cast<const widgets::FaderLayer *>(&layer) || dynamic_cast<const widgets::KnobLayer *>(&layer);
}

// Over the control where it stands now (a fader's cap moves with its value).
void turnWheel(widgets::BlockWindow &window, int index, int notches)
{
    // The point is recomputed on each call. If no point is free, the event goes to (-1,-1),
    // outside the window. In Qt, 120 units of angle delta is one wheel notch, and negative notches
    // scroll down.
    const QPoint at = uncoveredPoint(window, index).value_or(QPoint(-1, -1));
    QWheelEvent event(QPointF(at), QPointF(window.mapToGlobal(at)), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&window, &event);
}

} // namespace

void expectEveryValueControlTakesKeysAndTheWheel(const SweptWindow &window)
{
    ShownMessages shown;
    qsizetype boxesSeen = 0;
    qsizetype linesSeen = 0;
    const int count = openAfresh(window)->layers().count();
    for (int i = 0; i < count; ++i) {
        widgets::BlockWindow *w = openAfresh(window);
        platform::BitmapLayer &layer = *w->layers().layer(i);
        if (!layer.visible() || !isValueControl(layer))
            continue;
        const std::optional<QPoint> at = uncoveredPoint(*w, i);
        // The description is built before the assert, so even a failure for a missing point names
        // the layer; it then shows 0,0.
        const std::string where = describe(window, i, layer, at.value_or(QPoint()));
        ASSERT_TRUE(at) << where << " has no point to turn the wheel over";
        // Key clicks go to the window, so the layer must hold focus for them to reach it.
        w->layers().setFocused(&layer);
        ASSERT_EQ(w->layers().focused(), &layer) << where << " takes no focus";
        window.takeQueued();

        // Each input after the one before: what it must do to the value, and that it is sent.
        enum class Moves { ToMin, ToMax, Down, Up };
        struct Input {
            const char *name;
            std::function<void()> give;
            Moves moves;
        };
        // The order keeps every move possible. Down keys follow End, starting from the maximum,
        // and Up keys follow the downs. If Down came right after Home, a control at its minimum
        // could not fall, and EXPECT_LT would fail.
        const std::vector<Input> inputs{
            {"Home", [&] { QTest::keyClick(w, Qt::Key_Home); }, Moves::ToMin},
            {"End", [&] { QTest::keyClick(w, Qt::Key_End); }, Moves::ToMax},
            {"Down", [&] { QTest::keyClick(w, Qt::Key_Down); }, Moves::Down},
            {"Page Down", [&] { QTest::keyClick(w, Qt::Key_PageDown); }, Moves::Down},
            {"Shift+Left", [&] { QTest::keyClick(w, Qt::Key_Left, Qt::ShiftModifier); }, Moves::Down},
            {"a wheel notch down", [&] { turnWheel(*w, i, -1); }, Moves::Down},
            {"Up", [&] { QTest::keyClick(w, Qt::Key_Up); }, Moves::Up},
            {"Page Up", [&] { QTest::keyClick(w, Qt::Key_PageUp); }, Moves::Up},
            {"a wheel notch up", [&] { turnWheel(*w, i, 1); }, Moves::Up},
            {"Home again", [&] { QTest::keyClick(w, Qt::Key_Home); }, Moves::ToMin},
        };
        for (const Input &input : inputs) {
            const double before = valueOf(layer);
            input.give();
            const double after = valueOf(layer);
            const std::string what = where + ", " + input.name;
            switch (input.moves) {
            case Moves::ToMin:
            case Moves::ToMax: {
                const auto *fader = dynamic_cast<const widgets::FaderLayer *>(&layer);
                const auto *knob = dynamic_cast<const widgets::KnobLayer *>(&layer);
                // Compared exactly, so Home and End must land on min() and max() themselves. knob
                // is non-null whenever fader is null, because isValueControl admitted the layer.
                const double end = input.moves == Moves::ToMin ? (fader ? fader->min() : knob->min())
                                                               : (fader ? fader->max() : knob->max());
                EXPECT_EQ(after, end) << what;
                break;
            }
            case Moves::Down:
                EXPECT_LT(after, before) << what;
                break;
            case Moves::Up:
                EXPECT_GT(after, before) << what;
                break;
            }
            // Only a change must be sent, since Home at the minimum may change nothing. When the
            // value is unchanged, the queue is not taken, and whatever it holds counts toward the
            // next input.
            if (after != before)
                EXPECT_NE(window.takeQueued(), "") << what << " sent nothing";
            expectNothingShown(shown, boxesSeen, linesSeen, what);
        }
    }
}

// Texts, channel buttons, hidden layers and passive layers are skipped. The map keeps the first
// layer for each tooltip, so a duplicate fails and names that earlier layer. Empty tooltips are
// reported once and never entered, so two empty ones are not also reported as duplicates.
void expectEveryIconOnlyControlNamedByItsTooltip(const SweptWindow &window)
{
    widgets::BlockWindow *w = openAfresh(window);
    std::map<QString, int> named;   // tooltip, first layer with it
    for (int i = 0; i < w->layers().count(); ++i) {
        const platform::BitmapLayer &layer = *w->layers().layer(i);
        const bool hasText = dynamic_cast<const widgets::FontLayer *>(&layer)
                             || dynamic_cast<const widgets::ChannelButtonLayer *>(&layer);
        if (!layer.visible() || isPassive(layer) || hasText)
            continue;
        const std::string where = describe(window, i, layer, layer.location().center().toPoint());
        EXPECT_FALSE(layer.toolTip().isEmpty()) << where << " has no tooltip";
        if (layer.toolTip().isEmpty())
            continue;
        const auto [first, added] = named.emplace(layer.toolTip(), i);
        EXPECT_TRUE(added) << where << " says \"" << layer.toolTip().toStdString() << "\" as layer " << first->second
                           << " does";
    }
}

namespace {

// The rows of the dark slot through `row` in column x of the background, [top, bottom).
std::pair<int, int> slotAround(const QImage &background, int x, int row)
{
    // A pixel is dark when its qGray value is below 128 (0–255). Rows outside the image count as
    // light, which stops both loops at the image edges.
    const auto dark = [&](int y) {
        return y >= 0 && y < background.height() && qGray(background.pixel(x, y)) < 128;
    };
    int top = row;
    int bottom = row;
    // A light starting row yields the empty range {row,row}, which no cap can fit inside. For
    // example, if rows 40 to 99 are dark and row is 70, the result is {40,100}.
    if (!dark(row))
        return {row, row};
    while (dark(top - 1))
        --top;
    while (dark(bottom))
        ++bottom;
    return {top, bottom};
}

} // namespace

// The slot is measured once, from the background under the cap's horizontal centre, and then the
// cap is checked at both ends of the range. The fader is left at its maximum afterwards; this is
// harmless because the window is not used again.
void expectFaderCapsInsideTheirSlots(const SweptWindow &window)
{
    widgets::BlockWindow *w = openAfresh(window);
    for (int i = 0; i < w->layers().count(); ++i) {
        auto *fader = w->layers().layerAs<widgets::FaderLayer>(i);
        if (!fader)
            continue;
        const QRectF cap = fader->location();
        const int x = int(cap.left() + cap.width() / 2);
        // The slot through the middle of the cap's travel.
        const int middle = (fader->topY() + fader->bottomY()) / 2 + int(cap.height() / 2);
        const auto [slotTop, slotBottom] = slotAround(w->background(), x, middle);
        for (const double value : {fader->min(), fader->max()}) {
            fader->setValue(value);
            const QRectF at = fader->location();
            EXPECT_TRUE(at.top() >= slotTop && at.bottom() <= slotBottom)
                << window.name << ", fader " << i << " at " << value << ": cap rows " << at.top() << " to "
                << at.bottom() << ", slot rows " << slotTop << " to " << slotBottom;
        }
    }
}

} // namespace vexa::test
