// SPDX-License-Identifier: Apache-2.0
// The layer service: clipping, blending, rotation about the centre, mouse routing, the focus,
// keys, the wheel and tooltips.
#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QPainter>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>
#include <limits>

#include "layers.h"
#include "testImages.h"

using namespace vexa::platform;
using vexa::widgets::test::solid;

namespace {

// Fills itself red at the size of its location and logs every mouse call it gets, with the
// coordinates exactly as passed in, so a test can tell which layer received a press and in which
// coordinate system.
class RecordingLayer : public BitmapLayer {
public:
    // The width and height are cut to whole pixels by int(), so a location 10.5 wide gets a bitmap
    // 10 pixels wide.
    RecordingLayer(LayerCollection &c, QRectF at) : BitmapLayer(c)
    {
        setBitmap(solid(int(at.width()), int(at.height()), Qt::red));
        setLocation(at);
    }
    void mouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) override { events.push_back({'d', x, y}); }
    void mouseMove(Qt::KeyboardModifiers, int x, int y) override { events.push_back({'m', x, y}); }
    void mouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) override { events.push_back({'u', x, y}); }
    // The kind is 'd' for a press, 'm' for a move and 'u' for a release.
    struct Event {
        char kind;
        int x, y;
    };
    std::vector<Event> events;
};

// A control that takes the focus, and keys and the wheel when it is asked to.
class FocusLayer : public RecordingLayer {
public:
    FocusLayer(LayerCollection &c, QRectF at) : RecordingLayer(c, at) {}
    // Returning true puts the layer into the collection's focus order; a plain RecordingLayer
    // stays out of it, as the Tab test relies on.
    bool takesFocus() const override { return true; }
    // Every key is logged, but only Escape is reported as not handled.
    bool keyPress(int key, Qt::KeyboardModifiers) override
    {
        keys.push_back(key);
        return key != Qt::Key_Escape;
    }
    bool wheel(int notches, Qt::KeyboardModifiers) override
    {
        // this-> is needed because the parameter has the same name as the member; the member keeps
        // a running sum across calls.
        this->notches += notches;
        return true;
    }
    std::vector<int> keys;
    int notches = 0;
};

// Builds a wheel event whose vertical angle delta is `eighths` (120 is one notch), with no pixel
// delta and no inversion. It is sent synchronously, so `accepted` shows whether the control kept
// the event.
void sendWheel(QWidget &widget, QPoint at, int eighths, bool &accepted)
{
    QWheelEvent event(QPointF(at), QPointF(widget.mapToGlobal(at)), QPoint(), QPoint(0, eighths), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&widget, &event);
    accepted = event.isAccepted();
}

} // namespace

TEST(Layers, DrawBitmapClipsToBothBitmapsAndBlends)
{
    QImage dest = solid(10, 10, Qt::blue);
    const QImage src = solid(6, 6, QColor(255, 0, 0, 255));
    // Partly outside the destination on the left and top, and a source rectangle larger than
    // the source: nothing outside either is touched (the sanitizer build would see it).
    drawBitmap(dest, QPoint(-3, -2), src, QRect(0, 0, 50, 50));
    // The source lands at (-3, -2), so its pixels 3 to 5 across and 2 to 5 down cover destination
    // columns 0 to 2 and rows 0 to 3; (3, 3) and (2, 4) would need source pixel 6, which does not
    // exist.
    EXPECT_EQ(dest.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(dest.pixelColor(2, 3), QColor(Qt::red));
    EXPECT_EQ(dest.pixelColor(3, 3), QColor(Qt::blue));
    EXPECT_EQ(dest.pixelColor(2, 4), QColor(Qt::blue));
    // Only a 2×2 corner of the 4×4 source rectangle fits at (8, 8). At alpha 128, red over blue
    // gives about 255×128/255 = 128 red and 255×127/255 = 127 blue.
    drawBitmap(dest, QPoint(8, 8), src, QRect(2, 2, 4, 4), true, 128);
    const QColor mixed = dest.pixelColor(9, 9);
    EXPECT_NEAR(mixed.red(), 128, 2);
    EXPECT_NEAR(mixed.blue(), 127, 2);
    drawBitmap(dest, QPoint(100, 100), src, src.rect());  // entirely outside: no effect
    // A null source image with a non-empty rectangle must leave the destination untouched.
    drawBitmap(dest, QPoint(0, 0), QImage(), QRect(0, 0, 5, 5));
}

TEST(Layers, APolylineBlendsEachOfItsPixelsOnceAndStaysInsideTheBitmap)
{
    QImage dest = newBitmap(20, 10);
    // Corners shared by two segments are blended once.
    const QPointF corner[] = {{2, 2}, {10, 2}, {10, 8}, {4, 8}};
    // Blending the same 0x77 pixel twice with source-over would raise its alpha to about 0xB6, so
    // an exact 0x77 at each corner shows that each pixel is drawn once.
    drawPolyline(dest, corner, 4, qRgba(255, 0, 0, 0x77));
    for (const QPoint p : {QPoint(2, 2), QPoint(6, 2), QPoint(10, 2), QPoint(10, 5), QPoint(10, 8), QPoint(4, 8)})
        EXPECT_EQ(qAlpha(dest.pixel(p)), 0x77) << p.x() << "," << p.y();
    EXPECT_EQ(qAlpha(dest.pixel(3, 3)), 0);
    EXPECT_EQ(qAlpha(dest.pixel(3, 8)), 0);   // the end point is the last pixel
    // Points rounded to the nearest pixel; far and non-finite ones never reach outside.
    dest = newBitmap(20, 10);
    const double inf = std::numeric_limits<double>::infinity();
    // The first segment rounds y 4.4 to 4 and fills row 4. The three points at x 5 fill column 5
    // from edge to edge. The last point rounds to (1, 0).
    const QPointF wild[] = {{-1e9, 4.4}, {1e9, 4.4}, {5, inf}, {5, 1e12}, {5, -1e12}, {0.6, 0.4}};
    drawPolyline(dest, wild, 6, 0xFF00FF00);
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(dest.pixel(x, 4), 0xFF00FF00u) << x;
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(dest.pixel(5, y), 0xFF00FF00u) << y;
    EXPECT_EQ(dest.pixel(1, 0), 0xFF00FF00u);
    // A single point is one pixel.
    dest = newBitmap(4, 4);
    const QPointF dot{1, 2};
    drawPolyline(dest, &dot, 1, 0xFF0000FF);
    EXPECT_EQ(dest.pixel(1, 2), 0xFF0000FFu);
    EXPECT_EQ(qAlpha(dest.pixel(2, 2)), 0);
}

// In a 21×21 image the centre pixel is (10, 10), so a quarter turn moves the mark at (10, 0),
// which lies 10 pixels above the centre, to (0, 10) or (20, 10).
TEST(Layers, RotationTurnsAboutThePixelCentreCounterClockwise)
{
    QImage src = solid(21, 21, Qt::transparent);
    src.setPixelColor(10, 0, Qt::white);   // a mark straight above the centre pixel (10, 10)
    src.setPixelColor(10, 10, Qt::green);  // the centre itself
    QImage dest = newBitmap(21, 21);
    drawRotated(dest, src, 90);
    EXPECT_GT(dest.pixelColor(10, 10).green(), 240);
    EXPECT_GT(dest.pixelColor(0, 10).alpha(), 200);   // top turned to the left
    EXPECT_EQ(dest.pixelColor(20, 10).alpha(), 0);
    clearBitmap(dest);
    drawRotated(dest, src, -90);
    EXPECT_GT(dest.pixelColor(20, 10).alpha(), 200);  // and clockwise for negative angles
    clearBitmap(dest);
    // At 45 degrees the mark lands near (2.93, 2.93), between pixels, so some pixel left of column
    // 10 must gain alpha.
    drawRotated(dest, src, 45);  // between pixels: resampled, not dropped
    int lit = 0;
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 10; ++x)
            lit += dest.pixelColor(x, y).alpha() > 0;
    EXPECT_GT(lit, 0);
}

TEST(Layers, TheLayerThatTookThePressHoldsTheMouseUntilRelease)
{
    LayerCollection layers;
    auto *below = layers.add<RecordingLayer>(QRectF(0, 0, 50, 50));
    auto *above = layers.add<RecordingLayer>(QRectF(10, 10, 20, 20));
    // This layer is added last and covers the other two, but it declines the mouse, so presses
    // fall through to the layers beneath it.
    auto *glass = layers.add<RecordingLayer>(QRectF(0, 0, 50, 50));
    glass->setTakesMouse(false);
    EXPECT_EQ(layers.count(), 3);
    // Indexes follow the order of adding, from 0; with three layers, index 3 is empty.
    EXPECT_EQ(above->index(), 1);
    EXPECT_EQ(layers.layer(3), nullptr);

    EXPECT_EQ(layers.mouseDown(Qt::LeftButton, {}, 15, 15), above);
    layers.mouseMove({}, 45, 45);  // outside the layer, still its
    layers.mouseUp(Qt::LeftButton, {}, 45, 45);
    // The expected log is the press, the move and the release, all delivered to the layer that
    // took the press.
    ASSERT_EQ(above->events.size(), 3u);
    EXPECT_EQ(above->events[1].kind, 'm');
    EXPECT_EQ(above->events[2].x, 45);  // control coordinates, not layer coordinates
    EXPECT_TRUE(below->events.empty());
    EXPECT_EQ(layers.mouseListener(), nullptr);

    above->setVisible(false);
    EXPECT_EQ(layers.mouseDown(Qt::LeftButton, {}, 15, 15), below);
    layers.mouseUp(Qt::LeftButton, {}, 15, 15);
    EXPECT_EQ(layers.layerAt(60, 60), nullptr);
    // The right and bottom edges lie outside a location.
    EXPECT_EQ(layers.layerAt(50, 10), nullptr);
}

// Setting the position replaces the 10.5 from the constructor with whole coordinates. A master
// alpha of 0 leaves the background showing where the layer lies.
TEST(Layers, ImageControlPaintsBackgroundThenLayersWithMasterAlpha)
{
    ImageControl image;
    image.resize(40, 30);
    image.setBackground(solid(40, 30, Qt::blue));
    auto *layer = image.layers().add<RecordingLayer>(QRectF(10.5, 5, 10, 10));
    layer->setMasterAlpha(255);
    layer->setPosition(10, 5);
    EXPECT_EQ(layer->location(), QRectF(10, 5, 10, 10));
    QImage shot = image.grab().toImage();
    EXPECT_EQ(shot.pixelColor(12, 7), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(5, 7), QColor(Qt::blue));
    layer->setMasterAlpha(0);
    shot = image.grab().toImage();
    EXPECT_EQ(shot.pixelColor(12, 7), QColor(Qt::blue));
}

// At ratio 2 the control draws the background's and the layers' twins pixel for pixel, at the
// same logical places; images without a twin are enlarged; at ratio 1 the 1x images again.
TEST(Layers, ImageControlDrawsTheTwinsOfItsImagesAtRatioTwo)
{
    ImageControl control;
    control.resize(40, 30);
    QImage twin = solid(80, 60, Qt::green);
    // The twin's corner pixel is black, while the enlarged 1x background would be blue there, so
    // device pixel (0, 0) shows which image was drawn.
    QPainter(&twin).fillRect(QRect(0, 0, 1, 1), Qt::black);   // one pixel only a twin can show
    control.setBackground(ScaledImage(solid(40, 30, Qt::blue), twin));
    struct ImageLayer : BitmapLayer {
        explicit ImageLayer(LayerCollection &c, const ScaledImage &image) : BitmapLayer(c) { setImage(image); }
    };
    auto *withTwin = control.layers().add<ImageLayer>(ScaledImage(solid(10, 10, Qt::red), solid(20, 20, Qt::yellow)));
    withTwin->setPosition(10, 5);
    control.layers().add<ImageLayer>(solid(5, 5, Qt::white))->setPosition(30, 20);

    // The shot is sized in device pixels and tagged with the ratio, so render() paints in logical
    // coordinates at that ratio.
    auto shotAt = [&control](qreal ratio) {
        QImage shot((QSizeF(control.size()) * ratio).toSize(), QImage::Format_RGB32);
        shot.setDevicePixelRatio(ratio);
        control.render(&shot);
        return shot;
    };
    const QImage doubled = shotAt(2);
    EXPECT_EQ(doubled.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(doubled.pixelColor(1, 0), QColor(Qt::green));
    EXPECT_EQ(doubled.pixelColor(79, 59), QColor(Qt::green));
    // The layer at logical (10, 5), size 10, covers device pixels 20 to 39 by 10 to 29 with its
    // yellow twin. The white 5×5 layer without a twin covers device pixels 60 to 69 by 40 to 49.
    EXPECT_EQ(doubled.pixelColor(20, 10), QColor(Qt::yellow));
    EXPECT_EQ(doubled.pixelColor(39, 29), QColor(Qt::yellow));
    EXPECT_EQ(doubled.pixelColor(40, 30), QColor(Qt::green));
    EXPECT_EQ(doubled.pixelColor(60, 40), QColor(Qt::white));
    EXPECT_EQ(doubled.pixelColor(69, 49), QColor(Qt::white));
    EXPECT_EQ(withTwin->location(), QRectF(10, 5, 10, 10));
    EXPECT_EQ(control.layers().layerAt(19, 14), withTwin) << "hit tests stay in logical pixels";

    const QImage normal = shotAt(1);
    EXPECT_EQ(normal.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(normal.pixelColor(12, 7), QColor(Qt::red));
}

TEST(Layers, TabWalksTheFocusableLayersAlongRowsThenDownAndAPressFocusesToo)
{
    LayerCollection layers;
    // Added out of order; a row is what lies beside its first layer, whatever the heights.
    auto *row1c = layers.add<FocusLayer>(QRectF(50, 10, 10, 10));
    auto *row2b = layers.add<FocusLayer>(QRectF(20, 42, 10, 10));
    // This layer spans y from 8 to 38, so the layers at y 10 and 12 join its row. The layers at 40
    // and 42 start below it and form the second row. Each row runs left to right.
    auto *row1a = layers.add<FocusLayer>(QRectF(10, 8, 10, 30));
    auto *row1b = layers.add<FocusLayer>(QRectF(30, 12, 10, 10));
    auto *row2a = layers.add<FocusLayer>(QRectF(0, 40, 10, 10));
    layers.add<RecordingLayer>(QRectF(40, 40, 10, 10));   // takes no focus
    layers.add<FocusLayer>(QRectF(60, 40, 10, 10))->setVisible(false);
    const std::vector<BitmapLayer *> expected{row1a, row1b, row1c, row2a, row2b};
    EXPECT_EQ(layers.focusOrder(), expected);

    std::vector<BitmapLayer *> walked;
    // focusNext returns true while the focus moves, so the loop ends after the last layer.
    while (layers.focusNext(true))
        walked.push_back(layers.focused());
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(layers.focused(), row2b) << "past the end the focus stays for the control to pass on";
    ASSERT_TRUE(layers.focusNext(false));
    EXPECT_EQ(layers.focused(), row2a);

    // A press at (45, 45) hits only the layer that takes no focus, so the focus stays where it
    // was. A press at (55, 15) hits row1c and focuses it.
    layers.mouseDown(Qt::LeftButton, {}, 45, 45);   // the layer that takes no focus
    layers.mouseUp(Qt::LeftButton, {}, 45, 45);
    EXPECT_EQ(layers.focused(), row2a);
    layers.mouseDown(Qt::LeftButton, {}, 55, 15);
    layers.mouseUp(Qt::LeftButton, {}, 55, 15);
    EXPECT_EQ(layers.focused(), row1c);
    layers.setFocused(nullptr);
    ASSERT_TRUE(layers.focusNext(false));
    EXPECT_EQ(layers.focused(), row2b) << "Shift+Tab comes in at the last";
}

TEST(Layers, KeysGoToTheFocusedLayerAndTheWheelToTheLayerUnderThePointerOrOnToTheParent)
{
    ImageControl control;
    control.resize(80, 60);
    auto *first = control.layers().add<FocusLayer>(QRectF(10, 10, 10, 10));
    auto *second = control.layers().add<FocusLayer>(QRectF(30, 10, 10, 10));
    control.layers().setFocused(second);
    // The key goes to the focused layer, not to the first layer added.
    QTest::keyClick(&control, Qt::Key_Up);
    EXPECT_TRUE(first->keys.empty());
    EXPECT_EQ(second->keys, std::vector<int>{Qt::Key_Up});

    bool accepted = false;
    // The wheel goes to the layer under the pointer, which here is `first` although `second` has
    // the focus. 120 is one notch, the two -60s together make -1, and -240 makes -2.
    sendWheel(control, {15, 15}, 120, accepted);
    EXPECT_TRUE(accepted);
    sendWheel(control, {15, 15}, -60, accepted);   // a touchpad's half notches add up
    sendWheel(control, {15, 15}, -60, accepted);
    sendWheel(control, {15, 15}, -240, accepted);
    EXPECT_EQ(first->notches, 1 - 1 - 2);
    EXPECT_EQ(second->notches, 0);
    // No layer lies under (70, 50), so the event is left unaccepted for the parent.
    sendWheel(control, {70, 50}, 120, accepted);
    EXPECT_FALSE(accepted) << "beside the controls the wheel scrolls the workspace";
}

TEST(Layers, TheFocusedLayerShowsAFrameInTheFocusColourAtRatioOneAndTwo)
{
    ImageControl control;
    control.resize(40, 30);
    control.setBackground(solid(40, 30, Qt::blue));
    control.setFocusColour(QColor(241, 112, 0));
    auto *layer = control.layers().add<FocusLayer>(QRectF(10, 10, 10, 10));
    control.show();
    // The window must be active before setFocus() takes effect, and the frame shows only while the
    // control has the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&control));
    control.setFocus();
    auto shotAt = [&control](qreal ratio) {
        QImage shot((QSizeF(control.size()) * ratio).toSize(), QImage::Format_RGB32);
        shot.setDevicePixelRatio(ratio);
        control.render(&shot);
        return shot;
    };
    EXPECT_EQ(shotAt(1).pixelColor(8, 12), QColor(Qt::blue)) << "no mark without a focused layer";
    control.layers().setFocused(layer);
    const QImage normal = shotAt(1);
    // One pixel outside the layer, all round; the layer itself and what is beyond untouched.
    for (const QPoint p : {QPoint(8, 12), QPoint(21, 15), QPoint(15, 8), QPoint(15, 21), QPoint(8, 8)})
        EXPECT_EQ(normal.pixelColor(p), QColor(241, 112, 0)) << p.x() << "," << p.y();
    for (const QPoint p : {QPoint(7, 12), QPoint(9, 12), QPoint(22, 15)})
        EXPECT_EQ(normal.pixelColor(p), QColor(Qt::blue)) << p.x() << "," << p.y();
    EXPECT_EQ(normal.pixelColor(10, 12), QColor(Qt::red));
    const QImage doubled = shotAt(2);
    // At ratio 2 the frame is two device pixels wide: logical column 8 becomes device columns 16
    // and 17, and logical 21 becomes device 42 and 43.
    for (const QPoint p : {QPoint(16, 24), QPoint(17, 24), QPoint(42, 30), QPoint(43, 30)})
        EXPECT_EQ(doubled.pixelColor(p), QColor(241, 112, 0)) << p.x() << "," << p.y();
    for (const QPoint p : {QPoint(15, 24), QPoint(18, 24), QPoint(44, 30)})
        EXPECT_EQ(doubled.pixelColor(p), QColor(Qt::blue)) << p.x() << "," << p.y();

    control.clearFocus();
    EXPECT_EQ(shotAt(1).pixelColor(8, 12), QColor(Qt::blue)) << "the mark shows only while the control has the focus";
}

TEST(Layers, ATooltipNamesTheLayerUnderThePointerAndNoneShowsBesideIt)
{
    ImageControl control;
    control.resize(80, 60);
    control.layers().add<FocusLayer>(QRectF(10, 10, 10, 10))->setToolTip(QStringLiteral("Mute Out 1"));
    control.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
    // The tooltip event is sent directly, and the result is read from whether QToolTip is showing
    // at that moment. An empty string means no tooltip is shown.
    auto askAt = [&control](QPoint at) {
        QHelpEvent event(QEvent::ToolTip, at, control.mapToGlobal(at));
        QCoreApplication::sendEvent(&control, &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(askAt({50, 50}), QString());
    EXPECT_EQ(askAt({15, 15}), QStringLiteral("Mute Out 1"));
}
