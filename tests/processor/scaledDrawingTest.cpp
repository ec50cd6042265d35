// SPDX-License-Identifier: Apache-2.0
// The processor's windows on a screen scaled to 150 % or more: the layers draw the skin's 2x
// images, pixel for pixel, at the 1x images' logical places; a skin without 2x images draws as
// before. The window is rendered into an image of device pixel ratio 2, as a grab on such a
// screen does; `processor.SkinAtScaleFactor2` runs the same tests under QT_SCALE_FACTOR=2.
#include <QTest>

#include "channelControls.h"
#include "deviceFixture.h"
#include "faderLayer.h"
#include "fontLayer.h"

using namespace vexa;
using namespace vexa::test;
using platform::ScaledImage;
using widgets::ChannelControls;

namespace {

// What the window shows on a screen of that device pixel ratio.
QImage renderedAt(QWidget *window, qreal ratio)
{
    QImage image((QSizeF(window->size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    window->render(&image);
    return image;
}

// The image's pixels of a logical rectangle.
QImage pixelsOf(const QImage &image, const QRectF &logical)
{
    const qreal ratio = image.devicePixelRatio();
    QImage part = image.copy(QRectF(logical.topLeft() * ratio, logical.size() * ratio).toRect());
    part.setDevicePixelRatio(1);
    return part.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// How many opaque pixels of `expected` the shot shows exactly, and how many it shows otherwise.
struct Match {
    int same = 0;
    int different = 0;
};
Match opaquePixels(const QImage &shot, QImage expected)
{
    expected.setDevicePixelRatio(1);
    expected = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    Match m;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (qAlpha(expected.pixel(x, y)) == 255)
                ++(shot.pixel(x, y) == expected.pixel(x, y) ? m.same : m.different);
    return m;
}

std::vector<ScaledImage> withoutTwins(const std::vector<ScaledImage> &list)
{
    std::vector<ScaledImage> plain;
    for (const ScaledImage &image : list)
        plain.emplace_back(image.normal());
    return plain;
}

// The channel-controls window of the real skin, or of the same skin without its 2x images (an
// older or a third party's archive).
class ScaledControlsWindow : public ::testing::Test {
protected:
    QWidget workspace;
    std::unique_ptr<ChannelControls> controls;

    void open(bool twins)
    {
        const Skin &skin = processorSkin();
        auto list = [twins](const std::vector<ScaledImage> &l) { return twins ? l : withoutTwins(l); };
        const auto font = list(skin.font());
        controls = std::make_unique<ChannelControls>(widgets::ChannelControlsImages{
            list(skin.backgrounds())[skin::BgControls], list(skin.controls()), list(skin.ledBar()),
            {font[0], font[1], font[2]}});
        controls->setParentWindow(&workspace);
        workspace.resize(800, 600);
        workspace.show();
        controls->showWindow();
    }
    widgets::BlockWindow *window() const { return controls->widget(); }
    const ScaledImage &fader() const { return processorSkin().controls()[skin::Fader]; }
    QRectF faderPlace() const { return controls->fader(1)->location(); }
};

TEST_F(ScaledControlsWindow, AtRatioTwoTheFaderCapIsItsTwinNotTheEnlargedImage)
{
    open(true);
    const QImage shot = pixelsOf(renderedAt(window(), 2), faderPlace());
    ASSERT_EQ(shot.size(), QSize(48, 40));
    const Match twin = opaquePixels(shot, fader().at(2));
    EXPECT_GT(twin.same, 1000);
    EXPECT_EQ(twin.different, 0);
    const Match enlarged = opaquePixels(shot, fader().normal().scaled(48, 40));
    EXPECT_GT(enlarged.different, 100) << "the 1x cap scaled up would look different";
    // At ratio 1 the window is what it always was.
    EXPECT_EQ(opaquePixels(pixelsOf(renderedAt(window(), 1), faderPlace()), fader().normal()).different, 0);
}

TEST_F(ScaledControlsWindow, WithoutTwinsRatioTwoShowsTheEnlarged1xImages)
{
    open(false);
    const QImage shot = pixelsOf(renderedAt(window(), 2), faderPlace());
    const Match enlarged = opaquePixels(shot, fader().normal().scaled(48, 40));
    EXPECT_GT(enlarged.same, 1000);
    EXPECT_EQ(enlarged.different, 0);
}

// The channel names come from the font's twin glyph for glyph: "C" of "Chan 1" is the 16 x 16
// pixels of its cell (x = (67 - 33) * 20 + 6, y = 6, 8 x 8 logical pixels).
TEST_F(ScaledControlsWindow, TheBitmapFontDrawsItsTwinGlyphs)
{
    open(true);
    ASSERT_EQ(controls->channelNames()[1].name, "Chan 1");
    const QImage shot = renderedAt(window(), 2);
    const QRectF name = window()->layers().layer(ChannelControls::LayerName1)->location();
    const QImage glyphs = processorSkin().font()[skin::FontBackground].at(2);
    ASSERT_EQ(glyphs.devicePixelRatio(), 2.0);
    const QImage cell = glyphs.copy(QRect(QPoint((67 - 33) * 20 + 6, 6) * 2, QSize(8, 8) * 2));
    const Match glyph = opaquePixels(pixelsOf(shot, QRectF(name.topLeft(), QSizeF(8, 8))), cell);
    EXPECT_GT(glyph.same, 20);
    EXPECT_EQ(glyph.different, 0);
}

// Painted on its screen, the window draws at the screen's ratio: 1 here, 2 in
// processor.SkinAtScaleFactor2.
TEST_F(ScaledControlsWindow, OnScreenTheWindowDrawsAtItsScreensRatio)
{
    open(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&workspace));
    ASSERT_TRUE(window()->isVisible());
    window()->repaint();
    const QImage &cap = controls->fader(1)->bitmap();
    EXPECT_EQ(cap.devicePixelRatio(), ScaledImage::scaleFor(window()->devicePixelRatioF()));
    EXPECT_EQ(cap, fader().at(ScaledImage::scaleFor(window()->devicePixelRatioF())));
}

// Hit tests stay in logical pixels: after a paint at ratio 2 the cap is grabbed and dragged
// where it always was.
TEST_F(ScaledControlsWindow, TheMouseFindsTheControlsWhereTheyWere)
{
    open(true);
    renderedAt(window(), 2);
    const QPoint grab = faderPlace().center().toPoint();
    const double before = controls->fader(1)->value();
    QTest::mousePress(window(), Qt::LeftButton, {}, grab);
    QTest::mouseMove(window(), grab - QPoint(0, 12));
    QTest::mouseRelease(window(), Qt::LeftButton, {}, grab - QPoint(0, 12));
    EXPECT_GT(controls->fader(1)->value(), before);
    EXPECT_EQ(faderPlace().size(), QSizeF(24, 20));
}

// Every layer of every window with controls draws itself at ratio 2 once the window is painted
// there, at its logical size, and at ratio 1 again when the window comes back to such a screen.
class ScaledWindows : public DeviceTest {};

TEST_F(ScaledWindows, EveryLayerOfEveryWindowFollowsTheScreensRatio)
{
    makeDevice();
    bringOnline();
    for (const auto &[name, block] : controlWindows()) {
        SCOPED_TRACE(name);
        block->showWindow();
        for (const qreal ratio : {2.0, 1.0, 1.5}) {
            renderedAt(block->widget(), ratio);
            const platform::LayerCollection &layers = block->widget()->layers();
            for (int i = 0; i < layers.count(); ++i) {
                const platform::BitmapLayer *layer = layers.layer(i);
                if (layer->bitmap().isNull())
                    continue;
                EXPECT_EQ(layer->bitmap().devicePixelRatio(), ScaledImage::scaleFor(ratio)) << "layer " << i;
                EXPECT_EQ(QSizeF(layer->bitmapSize()), layer->location().size()) << "layer " << i;
            }
        }
        block->hideWindow();
    }
}

} // namespace
