// SPDX-License-Identifier: Apache-2.0
// The drawn controls: knob and fader curves, button rules, bitmap-font placement, passive
// layers, unbound handlers.
#include <gtest/gtest.h>

#include <QStringList>
#include <functional>

#include "knobLayer.h"
#include "buttonLayer.h"
#include "faderLayer.h"
#include "fontLayer.h"
#include "labelLayer.h"
#include "ledBarLayer.h"
#include "statusButtonLayer.h"
#include "toggleButtonLayer.h"
#include "channelButtonLayer.h"
#include "testImages.h"
#include "windowSweep.h"

using namespace vexa::widgets;
using namespace vexa::widgets::test;
using vexa::platform::LayerCollection;

namespace {

// Binds the three drag handlers of any layer type so that each appends its event name to the
// caller's log, and a test can compare the exact order of lock, change and release. The log is
// captured by reference, so it must outlive every event the test sends to the layer.
template <class Layer>
void bindLock(Layer *layer, QStringList &log)
{
    layer->onMouseLock = [&log](ControlLayer *, Qt::KeyboardModifiers) { log << "lock"; };
    layer->onMouseRelease = [&log](ControlLayer *) { log << "release"; };
    layer->onChange = [&log](ControlLayer *) { log << "change"; };
}

} // namespace

// Angles are degrees of a 265-degree turn, with 0 at the minimum and negative values going
// clockwise. The frequency cases fit f = 9 + 10^(4.31·a/265): 1000 Hz gives log10(991)·265/4.31 ≈
// 184.2, so -184, and 20000 Hz gives about 264.4, so -264. On the volume curve, 0 dB sits at 176
// of 265 degrees.
TEST(Knob, SetValueGivesTheAngleOfEachCurve)
{
    struct Case {
        const char *name;
        double min, max;
        bool volume, frequency;
        double value;
        int angle;
    };
    const Case cases[] = {
        {"linear at min", -50, 24, false, false, -50, 0},
        {"linear at max", -50, 24, false, false, 24, -265},
        {"linear above max is limited", -50, 24, false, false, 99, -265},
        {"frequency 1000 Hz", 10, 20000, false, true, 1000, -184},
        {"frequency at the bottom", 10, 20000, false, true, 10, 0},
        {"frequency at the top, short of the turn's end (20426 Hz)", 10, 20000, false, true, 20000, -264},
        {"volume 0 dB, upper part", -80, 12, true, false, 0, -176},
        {"volume -30 dB, lower part", -80, 12, true, false, -30, -63},
        {"volume at max", -80, 12, true, false, 12, -265},
    };
    // A fresh collection for each case keeps the curve flags and range of one case out of the
    // next.
    for (const Case &c : cases) {
        LayerCollection layers;
        auto *k = layers.add<KnobLayer>(knob(40));
        k->setRange(c.min, c.max);
        k->setVolumeCurve(c.volume);
        k->setFrequencyCurve(c.frequency);
        k->setValue(c.value);
        EXPECT_EQ(k->angle(), c.angle) << c.name;
        // The value reads back the input limited to the range, not the value of the whole degree
        // the knob is drawn at.
        EXPECT_DOUBLE_EQ(k->value(), std::clamp(c.value, c.min, c.max)) << c.name;
    }
}

TEST(Knob, DraggingRightAndUpRaisesTheValueOneDegreePerPixel)
{
    LayerCollection layers;
    auto *k = layers.add<KnobLayer>(knob(40));
    QStringList log;
    bindLock(k, log);
    k->setRange(-50, 24);
    k->setValue(-50);
    k->setPosition(80, 80);

    // The press at (100, 100) lands inside the 40-pixel knob placed at (80, 80), so the knob
    // locks.
    layers.mouseDown(Qt::LeftButton, {}, 100, 100);
    EXPECT_TRUE(k->locked());
    layers.mouseMove({}, 110, 90);  // 10 right and 10 up
    // Ten right plus ten up is 20 degrees, and 20/265 of the 74-wide range added to -50 gives
    // about -44.415.
    EXPECT_NEAR(k->value(), -50 + 20.0 / 265 * 74, 1e-9);
    EXPECT_NEAR(k->value(), -44.42, 0.005);
    // A move to the point already reached adds no second change, so the log holds a single change.
    layers.mouseMove({}, 110, 90);  // same place: no second change
    layers.mouseUp(Qt::LeftButton, {}, 110, 90);
    EXPECT_EQ(k->angle(), -20);
    EXPECT_FALSE(k->locked());
    EXPECT_EQ(log, QStringList({"lock", "change", "release"}));

    // The next drag starts from the stored angle and stops at the end of the travel.
    layers.mouseDown(Qt::LeftButton, {}, 100, 100);
    // The drag starts again from -20 degrees; 800 pixels right overshoots the travel and stops at
    // the maximum.
    layers.mouseMove({}, 900, 100);
    EXPECT_DOUBLE_EQ(k->value(), 24);
    layers.mouseMove({}, -900, 100);
    EXPECT_DOUBLE_EQ(k->value(), -50);
    layers.mouseUp(Qt::LeftButton, {}, 100, 100);

    // Other buttons do not take the knob.
    log.clear();
    // Only the left button locks the knob, so a right-button press and move raise no events.
    layers.mouseDown(Qt::RightButton, {}, 100, 100);
    layers.mouseMove({}, 150, 100);
    EXPECT_FALSE(k->locked());
    EXPECT_TRUE(log.isEmpty());
    layers.mouseUp(Qt::RightButton, {}, 150, 100);
}

TEST(Knob, FrequencyKnobKeepsItsValueOnAClickAndTurnsOneDegreeAPixel)
{
    LayerCollection layers;
    auto *k = layers.add<KnobLayer>(knob(40));
    k->setRange(10, 20000);
    k->setFrequencyCurve(true);
    k->setValue(1000);
    QStringList log;
    bindLock(k, log);
    int changes = 0;
    k->onChange = [&](ControlLayer *) { ++changes; };
    // A press and release without movement must not round the value to its drawn angle.
    layers.mouseDown(Qt::LeftButton, {}, 5, 5);
    layers.mouseMove({}, 5, 5);
    layers.mouseUp(Qt::LeftButton, {}, 5, 5);
    EXPECT_EQ(changes, 0);
    EXPECT_DOUBLE_EQ(k->value(), 1000);
    // The angle the knob is drawn at reads back the value it was set to, within a degree.
    EXPECT_NEAR(k->valueAtAngle(k->angle()), 1000, 1000 * (std::pow(10.0, 4.31 / 265) - 1));
    layers.mouseDown(Qt::LeftButton, {}, 5, 5);
    // One pixel up is one degree. From 1000 Hz, the expected value is 991·1.038 + 9 ≈ 1037.8, not
    // the value of degree -185.
    layers.mouseMove({}, 5, 4);
    layers.mouseUp(Qt::LeftButton, {}, 5, 4);
    // One degree's worth from the value, not from the whole degree it is drawn at.
    EXPECT_EQ(changes, 1);
    EXPECT_NEAR(k->value(), (1000 - 9) * std::pow(10.0, 4.31 / 265) + 9, 1e-9);
}

TEST(Knob, TurnsClockwiseAboutItsCentreAsTheValueRises)
{
    LayerCollection layers;
    // With a 41-pixel image the centre is (20, 20), and the bright pointer starts at (20, 5).
    auto *k = layers.add<KnobLayer>(knob(41));
    k->setRange(0, 265);
    const auto brightness = [k](int x, int y) { return k->bitmap().pixelColor(x, y).lightness(); };
    EXPECT_GT(brightness(20, 5), 200);  // pointer up at the start
    // A quarter turn clockwise moves the bright pixel to (35, 20) and leaves the top and left
    // points dark.
    k->setValue(90);                    // 90 degrees clockwise: pointer to the right
    EXPECT_EQ(k->angle(), -90);
    EXPECT_GT(brightness(35, 20), 200);
    EXPECT_LT(brightness(20, 5), 100);
    EXPECT_LT(brightness(5, 20), 100);
}

TEST(Fader, TravelAndValuesFollowTheBitmapSizeAndCurve)
{
    LayerCollection layers;
    // A 20×10 cap without travel set stands at (20, 40).
    auto *f = layers.add<FaderLayer>(solid(20, 10, Qt::gray), solid(20, 10, Qt::white));
    EXPECT_EQ(f->location(), QRectF(20, 40, 20, 10));
    f->setCurve("vol");
    // The call gives bottom 120 and top 27 for a -80..12 range. The cap centre runs from 120 +
    // 10/2 = 125 up to 27 + 20/2 = 37, an 88-pixel travel.
    f->setTravel(120, 27, -80, 12);
    EXPECT_EQ(f->bottomY(), 125);  // bottom + half the height
    EXPECT_EQ(f->topY(), 37);      // top + half the width
    f->setCentre(25, 37);
    // Centring at x 25 puts the 20-pixel cap's left edge at 15.
    EXPECT_EQ(f->location().left(), 15);
    f->setValue(0);
    // 0 dB sits at 66.3 % of the travel above the bottom.
    EXPECT_EQ(f->top(), 67);
    EXPECT_NEAR(double(f->bottomY() - f->top()) / (f->bottomY() - f->topY()), 0.663, 0.01);
    f->setValue(-80);
    EXPECT_EQ(f->top(), 125);
    f->setValue(40);  // above the range: top of the travel, value limited
    EXPECT_EQ(f->top(), 37);
    EXPECT_DOUBLE_EQ(f->value(), 12);

    f->setCurve("");
    // On the linear curve the travel runs from 149 up to 66, 83 pixels, and 0 is the midpoint,
    // 107.5, which rounds to 108.
    f->setTravel(144, 56, -12, 12);
    f->setValue(0);
    EXPECT_EQ(f->top(), 108);  // round(149 - 83 / 2) with ties to even

    // A top that is not above the bottom and a range with min equal to max both fall back to the
    // values checked below.
    f->setTravel(50, 60, 5, 5);  // top not above bottom, empty range: the fallbacks
    EXPECT_EQ(f->bottomY(), 10);
    EXPECT_EQ(f->topY(), 1);
    EXPECT_EQ(f->min(), -10);
    EXPECT_EQ(f->max(), 10);
}

TEST(Fader, DragMovesWithinTheTravelAndShowsThePressedLook)
{
    LayerCollection layers;
    auto *f = layers.add<FaderLayer>(solid(20, 10, Qt::gray), solid(20, 10, Qt::white));
    QStringList log;
    bindLock(f, log);
    f->setCurve("vol");
    f->setTravel(120, 27, -80, 12);
    // At -80 the cap's top is 125.
    f->setCentre(25, 100);
    f->setValue(-80);
    ASSERT_EQ(f->top(), 125);

    // The press lands 3 pixels below the cap's top. The grab offset is kept, and the cap shows its
    // second bitmap while held.
    layers.mouseDown(Qt::LeftButton, {}, 25, 128);  // grabbed 3 pixels below its top
    EXPECT_EQ(f->bitmap().pixelColor(0, 0), QColor(Qt::white));
    // Pointer y 0 less the offset is far above the travel, so the cap stops at 37 and the value is
    // the maximum, 12.
    layers.mouseMove({}, 25, 0);  // far above: stops at the top
    EXPECT_EQ(f->top(), 37);
    EXPECT_NEAR(f->value(), 12, 1e-9);
    // A move that stays beyond the end changes nothing, so the log later shows only two changes.
    layers.mouseMove({}, 25, 10);  // still above: no move, no event
    // 128 - 29 less the 3-pixel offset puts the top at 96, 29 of 88 pixels above the bottom.
    layers.mouseMove({}, 25, 40 + 88 - 29);  // to 29 pixels above the bottom: g = 1/3
    EXPECT_EQ(f->top(), 96);
    EXPECT_NEAR(f->value(), -80 + 29.0 / 88 * 92 * 0.387 + 56.396, 1e-9);
    // The release restores the gray bitmap and ends the drag with a release event.
    layers.mouseUp(Qt::LeftButton, {}, 25, 99);
    EXPECT_EQ(f->bitmap().pixelColor(0, 0), QColor(Qt::gray));
    EXPECT_EQ(log, QStringList({"lock", "change", "change", "release"}));

    // The pressed look can be forced without a press.
    f->setPressedLook(true);
    EXPECT_EQ(f->bitmap().pixelColor(0, 0), QColor(Qt::white));
}

TEST(Buttons, ToggleFlipsOnlyWhenClickable)
{
    LayerCollection layers;
    auto *t = layers.add<ToggleButtonLayer>(solid(10, 10, Qt::black), solid(10, 10, Qt::green));
    QStringList log;
    bindLock(t, log);
    // A press flips the toggle and raises change between lock and release.
    layers.mouseDown(Qt::LeftButton, {}, 2, 2);
    layers.mouseUp(Qt::LeftButton, {}, 2, 2);
    EXPECT_TRUE(t->state());
    EXPECT_EQ(t->bitmap().pixelColor(1, 1), QColor(Qt::green));
    EXPECT_EQ(log, QStringList({"lock", "change", "release"}));

    log.clear();
    // A toggle that is not clickable still locks and releases but neither flips nor raises change.
    t->setClickable(false);
    layers.mouseDown(Qt::LeftButton, {}, 2, 2);
    layers.mouseUp(Qt::LeftButton, {}, 2, 2);
    EXPECT_TRUE(t->state());
    EXPECT_EQ(log, QStringList({"lock", "release"}));

    log.clear();
    // Setting the state in code redraws the button and raises no event.
    t->setState(false);  // no event
    EXPECT_EQ(t->bitmap().pixelColor(1, 1), QColor(Qt::black));
    EXPECT_TRUE(log.isEmpty());
}

TEST(Buttons, PushButtonClicksOnReleaseAfterAPress)
{
    LayerCollection layers;
    auto *b = layers.add<ButtonLayer>(solid(10, 10, Qt::black), solid(10, 10, Qt::green));
    int clicks = 0;
    b->onClick = [&clicks](ControlLayer *) { ++clicks; };
    // A release with no press before it is not a click.
    layers.mouseUp(Qt::LeftButton, {}, 2, 2);  // a release without press
    EXPECT_EQ(clicks, 0);
    // Any mouse button presses a push button, and the click comes on the release.
    layers.mouseDown(Qt::RightButton, {}, 2, 2);  // any button
    EXPECT_TRUE(b->pressed());
    EXPECT_EQ(b->bitmap().pixelColor(1, 1), QColor(Qt::green));
    layers.mouseUp(Qt::RightButton, {}, 2, 2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->bitmap().pixelColor(1, 1), QColor(Qt::black));
}

TEST(Buttons, StatusLampLimitsItsStateAndClicksAfterALock)
{
    LayerCollection layers;
    // Three images give states 0..2, so setState limits 5 to 2 (red) and -1 to 0.
    auto *s = layers.add<StatusButtonLayer>(solid(8, 8, Qt::green), solid(8, 8, QColor(255, 165, 0)), solid(8, 8, Qt::red));
    QStringList log;
    bindLock(s, log);
    s->onClick = [&log](ControlLayer *, Qt::KeyboardModifiers shift) { log << (shift & Qt::ShiftModifier ? "click+shift" : "click"); };
    s->setState(5);
    EXPECT_EQ(s->state(), 2);
    EXPECT_EQ(s->bitmap().pixelColor(1, 1), QColor(Qt::red));
    s->setState(-1);
    EXPECT_EQ(s->state(), 0);
    // A release without a lock still raises release but no click.
    layers.mouseUp(Qt::LeftButton, {}, 1, 1);  // not locked: release only
    layers.mouseDown(Qt::LeftButton, {}, 1, 1);
    // The click takes the modifiers of the release, so Shift here logs click+shift.
    layers.mouseUp(Qt::LeftButton, Qt::ShiftModifier, 1, 1);
    EXPECT_EQ(log, QStringList({"release", "lock", "click+shift", "release"}));
}

TEST(Buttons, LedBarIndexFromValue)
{
    // The nine images are told apart by their red, n·30, so the shown index can be read from a
    // pixel.
    std::vector<vexa::platform::ScaledImage> images;
    for (int n = 0; n <= 8; ++n)
        images.push_back(solid(4, 4, QColor(n * 30, 0, 0)));
    LayerCollection layers;
    auto *bar = layers.add<LedBarLayer>(images);
    // The call sets 8 segments over 0..8. Values round to the nearest segment and are limited to
    // 0..8, and NaN gives 0.
    bar->setRange(8, 0, 8);
    const std::pair<double, int> cases[] = {{-1, 0}, {0, 0}, {3.4, 3}, {3.6, 4}, {8, 8}, {12, 8}, {NAN, 0}};
    for (auto [value, index] : cases) {
        EXPECT_EQ(bar->setValue(value), index) << value;
        EXPECT_EQ(bar->bitmap().pixelColor(0, 0).red(), index * 30) << value;
    }
    // An empty range falls back to -10..10, where 0 is half way, segment 4 of 8.
    bar->setRange(8, 3, 3);  // empty range: -10..10
    EXPECT_EQ(bar->setValue(0), 4);
    // With 20 segments the top of the range reports 20, while the image index stops at the last
    // image, red 240.
    bar->setRange(20, 0, 8);  // more segments than images: index reported, last image shown
    EXPECT_EQ(bar->setValue(8), 20);
    EXPECT_EQ(bar->bitmap().pixelColor(0, 0).red(), 240);
}

TEST(BitmapFont, ChannelButtonCentresItsShortenedText)
{
    LayerCollection layers;
    auto *b = layers.add<ChannelButtonLayer>(solid(66, 18, Qt::black), solid(66, 18, Qt::blue), bitmapFont());
    // Text longer than eight characters keeps six and gains "..".
    b->setText("Subwoofer");
    EXPECT_EQ(b->text(), "Subwoo..");
    b->setText("Mid High");  // eight characters stay
    EXPECT_EQ(b->text(), "Mid High");

    b->setText("A B");
    // For "A B", i = 0 and 2 give x 21 and 35, and the blank's cell shows the background.
    b->setState(true);  // selected: glyph image "on" (tag 3), x = 7 i - 4 * 3 + 33
    const QImage &img = b->bitmap();
    EXPECT_EQ(img.pixelColor(21, 5), glyphColour('A', 3));
    EXPECT_EQ(img.pixelColor(28, 12), glyphColour('A', 3));
    EXPECT_EQ(img.pixelColor(21, 13), QColor(Qt::blue));  // glyphs are 8 rows high here
    EXPECT_EQ(img.pixelColor(30, 5), QColor(Qt::blue));   // the blank leaves its place empty
    EXPECT_EQ(img.pixelColor(35, 5), glyphColour('B', 3));
    // Unselected, the glyphs come from image tag 2 and the background is black.
    b->setState(false);
    EXPECT_EQ(b->bitmap().pixelColor(21, 5), glyphColour('A', 2));
    EXPECT_EQ(b->bitmap().pixelColor(30, 5), QColor(Qt::black));
}

TEST(BitmapFont, FontLayerCopiesGlyphsLeftAligned)
{
    LayerCollection layers;
    auto *t = layers.add<FontLayer>(glyphSheet(1));
    // The default text "." yields a 65×10 bitmap.
    EXPECT_EQ(t->text(), ".");
    EXPECT_EQ(t->bitmap().size(), QSize(65, 10));
    EXPECT_EQ(t->bitmap().pixelColor(0, 0), glyphColour('.', 1));
    // Cells are 7 pixels wide: H at 0, é at 7, ~ at 14. A character outside 33..126 leaves its
    // cell transparent.
    t->setText(QString::fromUtf8("H\u00e9~ and more text than fits"));
    EXPECT_EQ(t->bitmap().pixelColor(0, 9), glyphColour('H', 1));  // ten rows
    EXPECT_EQ(t->bitmap().pixelColor(8, 0).alpha(), 0);           // outside 33..126: empty
    EXPECT_EQ(t->bitmap().pixelColor(14, 0), glyphColour('~', 1));
    QStringList log;
    bindLock(t, log);
    // Once handlers are bound, a font layer takes clicks and raises the usual three events.
    layers.mouseDown(Qt::LeftButton, {}, 1, 1);
    layers.mouseUp(Qt::LeftButton, {}, 1, 1);
    EXPECT_EQ(log, QStringList({"lock", "change", "release"}));
}

TEST(Caption, DrawsGreyOrOrangeAndLetsClicksThrough)
{
    LayerCollection layers;
    auto *label = layers.add<LabelLayer>();
    // A label never takes the mouse, so hit testing at its place finds nothing.
    EXPECT_FALSE(label->takesMouse());
    EXPECT_EQ(label->bitmap().size(), QSize(200, 17));
    label->setText("Stage id:12");
    EXPECT_EQ(label->colour(), QColor(85, 85, 85, 255));
    label->setHighlight(true);
    EXPECT_EQ(label->colour(), QColor(241, 112, 0, 255));
    bool orange = false;
    // Scans the whole bitmap for at least one pixel in the highlight colour, showing the text was
    // redrawn orange.
    for (int y = 0; y < 17 && !orange; ++y)
        for (int x = 0; x < 200 && !orange; ++x)
            orange = label->bitmap().pixelColor(x, y) == QColor(241, 112, 0);
    EXPECT_TRUE(orange);
    label->setHighlight(false);
    EXPECT_EQ(label->text(), "Stage id:12");
    EXPECT_EQ(layers.layerAt(3, 3), nullptr);
}

TEST(Overlay, ClicksReachTheKnobBelow)
{
    LayerCollection layers;
    auto *k = layers.add<KnobLayer>(knob(40));
    k->setPosition(18, 48);
    // The translucent overlay is added after the knob and covers it.
    auto *overlay = layers.add<KnobOverlayLayer>(solid(46, 46, QColor(0, 0, 0, 60)));
    overlay->setPosition(15, 45);
    // Hit testing passes through the overlay to the knob beneath.
    EXPECT_EQ(layers.layerAt(30, 60), k);
}

TEST(PassiveLayers, TextsAndLampsTakeClicksOnlyWithAClickActionAndMetersNever)
{
    LayerCollection layers;
    auto *text = layers.add<FontLayer>(glyphSheet(1));
    auto *lamp = layers.add<StatusButtonLayer>(solid(8, 8, Qt::green), solid(8, 8, Qt::yellow), solid(8, 8, Qt::red));
    lamp->setPosition(0, 20);
    auto *meter = layers.add<LedBarLayer>(std::vector<vexa::platform::ScaledImage>{solid(8, 8, Qt::black)});
    meter->setPosition(0, 40);
    // With no handler bound, none of the three layers is hit.
    for (const int y : {1, 21, 41})
        EXPECT_EQ(layers.layerAt(1, y), nullptr) << y;
    // Binding onChange to the text and onClick to the lamp makes them hit. The meter stays
    // passive.
    text->onChange = [](ControlLayer *) {};
    lamp->onClick = [](ControlLayer *, Qt::KeyboardModifiers) {};
    EXPECT_EQ(layers.layerAt(1, 1), text);
    EXPECT_EQ(layers.layerAt(1, 21), lamp);
    EXPECT_EQ(layers.layerAt(1, 41), nullptr);
}

TEST(UnboundHandlers, AreLoggedForSupportNeverShownAndTheControlCarriesOn)
{
    // Collects message boxes and log lines so the test can check that a missing handler is logged
    // and never shown.
    vexa::test::ShownMessages shown;
    LayerCollection layers;
    auto *t = layers.add<ToggleButtonLayer>(solid(10, 10, Qt::black), solid(10, 10, Qt::green));
    // The toggle has no handlers at all yet still flips; its missing lock and release are logged.
    layers.mouseDown(Qt::LeftButton, {}, 1, 1);
    layers.mouseUp(Qt::LeftButton, {}, 1, 1);
    EXPECT_TRUE(t->state());
    auto *f = layers.add<FaderLayer>(solid(20, 10, Qt::gray), solid(20, 10, Qt::white));
    // Only the lock is bound, so just the fader's missing release adds the third log line.
    f->onMouseLock = [](ControlLayer *, Qt::KeyboardModifiers) {};
    layers.mouseDown(Qt::LeftButton, {}, 25, 45);
    EXPECT_TRUE(f->locked());
    layers.mouseUp(Qt::LeftButton, {}, 25, 45);
    EXPECT_TRUE(shown.boxes.isEmpty()) << shown.boxes.join('|').toStdString();
    EXPECT_EQ(shown.logLines(), QStringList({"debug: Kalvo debug message: MouseLock not defined! ",
                                             "debug: Kalvo debug message: MouseRelease not defined! ",
                                             "debug: Kalvo debug message: MouseRelease not defined! "}));
}

// Keys and wheel notches, each from the value the case starts at: the value they leave and
// the events they raise, which are a short drag's (lock, change, release), without the change
// when the value stays.
TEST(Fader, KeysAndTheWheelStepOnTheGridAndRaiseADragsEvents)
{
    struct Case {
        const char *name;
        double from;
        std::function<bool(ControlLayer &)> give;
        double to;
    };
    // Wraps a key press as a case action. The result tells whether the layer took the key.
    const auto key = [](int k, Qt::KeyboardModifiers m = {}) {
        return [k, m](ControlLayer &c) { return c.keyPress(k, m); };
    };
    const auto wheel = [](int notches, Qt::KeyboardModifiers m = {}) {
        return [notches, m](ControlLayer &c) { return c.wheel(notches, m); };
    };
    // Steps are 0.5, fine steps (Shift or Ctrl) 0.1, and Page keys ten steps. An off-grid value
    // first moves to the grid in the step's direction: -3.14 goes to -3.5 down and -3 up. A wheel
    // notch is one step times its count.
    const Case cases[] = {
        {"Up", 0, key(Qt::Key_Up), 0.5},
        {"Right", 0, key(Qt::Key_Right), 0.5},
        {"Down", 0, key(Qt::Key_Down), -0.5},
        {"Left off the grid goes to the grid", -3.14, key(Qt::Key_Left), -3.5},
        {"Up off the grid goes to the grid", -3.14, key(Qt::Key_Up), -3},
        {"Shift+Up is fine", -3.14, key(Qt::Key_Up, Qt::ShiftModifier), -3.1},
        {"Ctrl+Down is fine", 1, key(Qt::Key_Down, Qt::ControlModifier), 0.9},
        {"Page Up is ten steps", -20, key(Qt::Key_PageUp), -15},
        {"Page Down stops at the bottom", -78, key(Qt::Key_PageDown), -80},
        {"Home", 3, key(Qt::Key_Home), -80},
        {"End", 3, key(Qt::Key_End), 12},
        {"a notch up", 0, wheel(1), 0.5},
        {"three notches down", 0, wheel(-3), -1.5},
        {"a fine notch", 0, wheel(1, Qt::ShiftModifier), 0.1},
    };
    for (const Case &c : cases) {
        LayerCollection layers;
        auto *f = layers.add<FaderLayer>(solid(20, 10, Qt::gray), solid(20, 10, Qt::white));
        f->setCurve("vol");
        f->setTravel(120, 27, -80, 12);
        f->setValue(c.from);
        QStringList log;
        bindLock(f, log);
        EXPECT_TRUE(c.give(*f)) << c.name;
        EXPECT_NEAR(f->value(), c.to, 1e-9) << c.name;
        EXPECT_EQ(log, QStringList({"lock", "change", "release"})) << c.name;
        // A second fader set straight to the expected value gives the cap position that a key step
        // must match.
        auto *set = layers.add<FaderLayer>(solid(20, 10, Qt::gray), solid(20, 10, Qt::white));
        set->setCurve("vol");
        set->setTravel(120, 27, -80, 12);
        set->setValue(c.to);
        EXPECT_EQ(f->top(), set->top()) << c.name << ": the cap stands where its value puts it";
        EXPECT_FALSE(f->locked()) << c.name << ": a refresh may move it again";
    }

    LayerCollection layers;
    auto *f = layers.add<FaderLayer>(solid(20, 10, Qt::gray), solid(20, 10, Qt::white));
    f->setTravel(120, 27, -80, 12);
    f->setValue(12);
    QStringList log;
    bindLock(f, log);
    // At the end of the range, End is still taken and raises lock and release, but no change.
    EXPECT_TRUE(f->keyPress(Qt::Key_End, {}));
    EXPECT_EQ(log, QStringList({"lock", "release"})) << "at the end: no change";
    log.clear();
    // An unhandled key returns false and raises nothing.
    EXPECT_FALSE(f->keyPress(Qt::Key_A, {}));
    EXPECT_TRUE(log.isEmpty());
    // Changes the step to 1 and the fine step to 0.25, so Shift+Down from 12 gives 11.75.
    f->setSteps(1, 0.25);
    EXPECT_TRUE(f->keyPress(Qt::Key_Down, Qt::ShiftModifier));
    EXPECT_DOUBLE_EQ(f->value(), 11.75);
}

TEST(Knob, KeysAndTheWheelTurnItByDetentsAndDegreesAsADragWould)
{
    LayerCollection layers;
    auto *k = layers.add<KnobLayer>(knob(40));
    QStringList log;
    bindLock(k, log);
    k->setRange(10, 20000);
    k->setFrequencyCurve(true);
    k->setValue(1000);
    const int start = k->angle();
    ASSERT_EQ(start, -184);

    // Detents are 5 degrees apart, so Up from -184 reaches the next detent, -185.
    EXPECT_TRUE(k->keyPress(Qt::Key_Up, {}));
    EXPECT_EQ(k->angle(), -185) << "to the next detent";
    EXPECT_DOUBLE_EQ(k->value(), k->valueAtAngle(-185));
    // Two notches are two detents: -185 to -195.
    EXPECT_TRUE(k->wheel(2, {}));
    EXPECT_EQ(k->angle(), -195);
    // A fine step is one degree, as one pixel of a drag is.
    EXPECT_TRUE(k->keyPress(Qt::Key_Left, Qt::ShiftModifier));
    EXPECT_EQ(k->angle(), -194) << "a fine step is a degree, a drag's pixel";
    // From -194 the first step snaps to the detent -190, and nine more detents give -145.
    EXPECT_TRUE(k->keyPress(Qt::Key_PageDown, {}));
    EXPECT_EQ(k->angle(), -145);
    EXPECT_TRUE(k->keyPress(Qt::Key_End, {}));
    EXPECT_DOUBLE_EQ(k->value(), 20000);
    EXPECT_TRUE(k->keyPress(Qt::Key_Home, {}));
    EXPECT_DOUBLE_EQ(k->value(), 10);
    EXPECT_EQ(k->angle(), 0);
    // Each of the six key and wheel actions above changed the value, so each raised the full lock,
    // change, release sequence.
    EXPECT_EQ(log.count("lock"), 6);
    EXPECT_EQ(log.count("change"), 6);
    EXPECT_EQ(log.count("release"), 6);

    // A value the block keeps in whole numbers: a step turns on to the next one.
    k->setFrequencyCurve(false);
    k->setRange(1, 10);
    k->setValue(1);
    // With a smallest change of 1, a one-degree step (9/265 ≈ 0.034) turns on until the value
    // reaches the next whole number.
    k->setSmallestChange(1);
    EXPECT_TRUE(k->keyPress(Qt::Key_Up, Qt::ShiftModifier));
    EXPECT_GE(k->value(), 2);
    EXPECT_LT(k->value(), 2.05);
    k->setValue(10);
    EXPECT_TRUE(k->wheel(-1, {}));
    EXPECT_LE(k->value(), 9);
    // Home leaves the knob at angle 0, where the drag below starts.
    EXPECT_TRUE(k->keyPress(Qt::Key_Home, {}));

    // A drag goes on from where the keys left the knob.
    k->setPosition(80, 80);
    layers.mouseDown(Qt::LeftButton, {}, 100, 100);
    layers.mouseMove({}, 110, 100);
    layers.mouseUp(Qt::LeftButton, {}, 110, 100);
    // Ten pixels right from angle 0 gives -10, so the drag continues from the angle the keys left.
    EXPECT_EQ(k->angle(), -10);
}

TEST(Buttons, TheSpaceKeyClicksAButtonAndOtherKeysPassOn)
{
    LayerCollection layers;
    auto *toggle = layers.add<ToggleButtonLayer>(solid(10, 10, Qt::gray), solid(10, 10, Qt::white));
    QStringList log;
    bindLock(toggle, log);
    // Buttons take the keyboard focus. Space clicks them, and other keys and the wheel are passed
    // on with false.
    EXPECT_TRUE(toggle->takesFocus());
    EXPECT_TRUE(toggle->keyPress(Qt::Key_Space, {}));
    EXPECT_TRUE(toggle->state());
    EXPECT_EQ(log, QStringList({"lock", "change", "release"}));
    EXPECT_FALSE(toggle->keyPress(Qt::Key_Up, {}));
    EXPECT_FALSE(toggle->wheel(1, {}));

    auto *push = layers.add<ButtonLayer>(solid(10, 10, Qt::gray), solid(10, 10, Qt::white));
    int clicks = 0;
    push->onClick = [&clicks](ControlLayer *) { ++clicks; };
    // Space clicks a push button and leaves it released.
    EXPECT_TRUE(push->keyPress(Qt::Key_Space, {}));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(push->pressed());
}
