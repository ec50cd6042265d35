// SPDX-License-Identifier: Apache-2.0
// The layer service: clipping, blending, rotation about the centre, mouse routing.
#include <gtest/gtest.h>

#include <QPainter>
#include <limits>

#include "layers.h"
#include "testImages.h"

using namespace vexa::platform;
using vexa::widgets::test::solid;

namespace {

class RecordingLayer : public BitmapLayer {
public:
    RecordingLayer(LayerCollection &c, QRectF at) : BitmapLayer(c)
    {
        setBitmap(solid(int(at.width()), int(at.height()), Qt::red));
        setLocation(at);
    }
    void mouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) override { events.push_back({'d', x, y}); }
    void mouseMove(Qt::KeyboardModifiers, int x, int y) override { events.push_back({'m', x, y}); }
    void mouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) override { events.push_back({'u', x, y}); }
    struct Event {
        char kind;
        int x, y;
    };
    std::vector<Event> events;
};

} // namespace

TEST(Layers, DrawBitmapClipsToBothBitmapsAndBlends)
{
    QImage dest = solid(10, 10, Qt::blue);
    const QImage src = solid(6, 6, QColor(255, 0, 0, 255));
    // Partly outside the destination on the left and top, and a source rectangle larger than
    // the source: nothing outside either is touched (the sanitizer build would see it).
    drawBitmap(dest, QPoint(-3, -2), src, QRect(0, 0, 50, 50));
    EXPECT_EQ(dest.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(dest.pixelColor(2, 3), QColor(Qt::red));
    EXPECT_EQ(dest.pixelColor(3, 3), QColor(Qt::blue));
    EXPECT_EQ(dest.pixelColor(2, 4), QColor(Qt::blue));
    drawBitmap(dest, QPoint(8, 8), src, QRect(2, 2, 4, 4), true, 128);
    const QColor mixed = dest.pixelColor(9, 9);
    EXPECT_NEAR(mixed.red(), 128, 2);
    EXPECT_NEAR(mixed.blue(), 127, 2);
    drawBitmap(dest, QPoint(100, 100), src, src.rect());  // entirely outside: no effect
    drawBitmap(dest, QPoint(0, 0), QImage(), QRect(0, 0, 5, 5));
}

TEST(Layers, APolylineBlendsEachOfItsPixelsOnceAndStaysInsideTheBitmap)
{
    QImage dest = newBitmap(20, 10);
    // Corners shared by two segments are blended once.
    const QPointF corner[] = {{2, 2}, {10, 2}, {10, 8}, {4, 8}};
    drawPolyline(dest, corner, 4, qRgba(255, 0, 0, 0x77));
    for (const QPoint p : {QPoint(2, 2), QPoint(6, 2), QPoint(10, 2), QPoint(10, 5), QPoint(10, 8), QPoint(4, 8)})
        EXPECT_EQ(qAlpha(dest.pixel(p)), 0x77) << p.x() << "," << p.y();
    EXPECT_EQ(qAlpha(dest.pixel(3, 3)), 0);
    EXPECT_EQ(qAlpha(dest.pixel(3, 8)), 0);   // the end point is the last pixel
    // Points rounded to the nearest pixel; far and non-finite ones never reach outside.
    dest = newBitmap(20, 10);
    const double inf = std::numeric_limits<double>::infinity();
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
    auto *glass = layers.add<RecordingLayer>(QRectF(0, 0, 50, 50));
    glass->setTakesMouse(false);
    EXPECT_EQ(layers.count(), 3);
    EXPECT_EQ(above->index(), 1);
    EXPECT_EQ(layers.layer(3), nullptr);

    EXPECT_EQ(layers.mouseDown(Qt::LeftButton, {}, 15, 15), above);
    layers.mouseMove({}, 45, 45);  // outside the layer, still its
    layers.mouseUp(Qt::LeftButton, {}, 45, 45);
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
    QPainter(&twin).fillRect(QRect(0, 0, 1, 1), Qt::black);   // one pixel only a twin can show
    control.setBackground(ScaledImage(solid(40, 30, Qt::blue), twin));
    struct ImageLayer : BitmapLayer {
        explicit ImageLayer(LayerCollection &c, const ScaledImage &image) : BitmapLayer(c) { setImage(image); }
    };
    auto *withTwin = control.layers().add<ImageLayer>(ScaledImage(solid(10, 10, Qt::red), solid(20, 20, Qt::yellow)));
    withTwin->setPosition(10, 5);
    control.layers().add<ImageLayer>(solid(5, 5, Qt::white))->setPosition(30, 20);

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
