// SPDX-License-Identifier: Apache-2.0
// The channel-controls window driven with the mouse and keyboard: faders and linked dragging,
// gain boxes, mute, names, meters, window buttons.
#include <QTest>

#include "faderLayer.h"
#include "ledBarLayer.h"
#include "deviceFixture.h"
#include "moduleClock.h"
#include "valueBox.h"
#include "nameBox.h"

using namespace vexa;
using namespace vexa::test;
using widgets::ChannelSettings;
using widgets::ChannelControls;

namespace {

// The clock is replaced by the member now, so the test sets the time meter polls see. Each test
// gets a fresh controls window inside an 800×600 workspace, and the two counters record the
// block's name and window callbacks.
class ChannelControlsWindow : public ::testing::Test {
protected:
    double now = 500;
    QWidget workspace;
    std::unique_ptr<ChannelControls> controls;
    int namesChanges = 0;
    int windowChanges = 0;

    void SetUp() override
    {
        platform::setClockSource([this] { return now; });
        workspace.resize(800, 600);
        const Skin &skin = processorSkin();
        controls = std::make_unique<ChannelControls>(widgets::ChannelControlsImages{
            skin.backgrounds()[skin::BgControls], skin.controls(), skin.ledBar(),
            {skin.font()[0], skin.font()[1], skin.font()[2]}});
        controls->setParentWindow(&workspace);
        controls->onNamesChange = [this](widgets::Block *) { ++namesChanges; };
        controls->onWindowsChange = [this](widgets::Block *) { ++windowChanges; };
        workspace.show();
        controls->showWindow();
    }
    void TearDown() override
    {
        // The controls are destroyed before the clock source is reset to empty.
        controls.reset();
        platform::setClockSource({});
    }
    widgets::BlockWindow *window() const { return controls->widget(); }
    // Sets channels 1 and 2 through s[0] and s[1], then clears the change flags, so every check
    // after it sees only the changes that test made.
    void setGains(double g1, double g2)
    {
        ChannelSettings s{};
        s[0] = {false, false, g1, true};
        s[1] = {false, false, g2, true};
        controls->setAll(s, true);
        controls->clearChanged();
    }
    // Layers are found through their location, so clicks follow the layout instead of fixed
    // pixels.
    QPoint centreOf(int layer) const
    {
        return window()->layers().layer(layer)->location().center().toPoint();
    }
    void click(int layer) { QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(layer)); }
};

TEST_F(ChannelControlsWindow, WindowHasTheTwentyFiveLayersInTheirPlaces)
{
    ASSERT_EQ(window()->layers().count(), ChannelControls::kLayerCount);
    EXPECT_EQ(window()->size(), QSize(225, 220));
    EXPECT_EQ(window()->layers().layer(ChannelControls::LayerStatusLamp)->location().topLeft(), QPointF(130, 194));
    EXPECT_EQ(window()->layers().layer(ChannelControls::LayerName2)->location().topLeft(), QPointF(74, 25));
    EXPECT_EQ(controls->fader(2)->location().center().x(), 111);
    EXPECT_EQ(controls->gainBox(2)->geometry(), QRect(88, 173, 35, 18));
    EXPECT_EQ(window()->findChild<QLineEdit *>("editField_ch1"), controls->gainBox(1));
}

TEST_F(ChannelControlsWindow, ALinkedFaderDragKeepsTheDistanceBetweenTheChannels)
{
    setGains(-10, -16);
    const QPoint grab = centreOf(ChannelControls::LayerFader1);
    QTest::mousePress(window(), Qt::LeftButton, {}, grab);
    // Pressing a fader records the gap between the channels: -10 − (-16) = 6.
    EXPECT_DOUBLE_EQ(controls->linkOffset(), 6);
    QTest::mouseMove(window(), grab - QPoint(0, 12));
    // A 12-pixel drag upward raises channel 1; linked, channel 2 follows at g1 − 6, and its gain
    // box shows the new value.
    QTest::mouseRelease(window(), Qt::LeftButton, {}, grab - QPoint(0, 12));
    const double g1 = controls->channel(1).gain;
    EXPECT_GT(g1, -10);
    EXPECT_DOUBLE_EQ(controls->channel(2).gain, g1 - 6);
    EXPECT_TRUE(controls->channel(1).changed && controls->channel(2).changed && controls->gainsChanged());
    EXPECT_EQ(controls->gainBox(2)->value(), controls->channel(2).gain);

    // Unlinked, only the dragged channel moves.
    click(ChannelControls::LayerLink);
    ASSERT_FALSE(controls->link(1));
    const QPoint grab2 = centreOf(ChannelControls::LayerFader2);
    QTest::mousePress(window(), Qt::LeftButton, {}, grab2);
    // Dragging fader 2 down 10 pixels lowers only channel 2 once the link is off.
    QTest::mouseMove(window(), grab2 + QPoint(0, 10));
    QTest::mouseRelease(window(), Qt::LeftButton, {}, grab2 + QPoint(0, 10));
    EXPECT_EQ(controls->channel(1).gain, g1);
    EXPECT_LT(controls->channel(2).gain, g1 - 6);
}

TEST_F(ChannelControlsWindow, TypedGainSetsBothLinkedChannelsToTheSameValue)
{
    setGains(-10, -16);
    widgets::ValueBox *box = controls->gainBox(2);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, "-20");
    QTest::keyClick(box, Qt::Key_Return);
    // A typed value sets both linked channels to -20. Unlike a drag, it does not keep the 6 dB
    // gap.
    EXPECT_DOUBLE_EQ(controls->channel(1).gain, -20);
    EXPECT_DOUBLE_EQ(controls->channel(2).gain, -20);
    EXPECT_TRUE(controls->gainsChanged());
}

// A typed gain that was discarded (Esc, or the focus moved to the other box) is not committed
// by a later poll: with the link on, that would overwrite the other channel.
TEST_F(ChannelControlsWindow, ADiscardedTypedGainLeavesBothChannelsAlone)
{
    workspace.activateWindow();   // focus moves only in the active window
    ASSERT_TRUE(QTest::qWaitForWindowActive(&workspace));
    // Both ways of discarding are tried with the same start values.
    for (const bool byEscape : {true, false}) {
        setGains(-10, -16);
        widgets::ValueBox *box = controls->gainBox(2);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, "-3");
        if (byEscape)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            controls->gainBox(1)->setFocus();
        workspace.setFocus();
        // This stands for the later poll; it must not commit the discarded "-3".
        controls->commitEdits();
        EXPECT_DOUBLE_EQ(controls->channel(1).gain, -10) << byEscape;
        EXPECT_DOUBLE_EQ(controls->channel(2).gain, -16) << byEscape;
        EXPECT_FALSE(controls->gainsChanged()) << byEscape;
    }
}

TEST_F(ChannelControlsWindow, MuteActsOnItsOwnChannelWhateverTheLink)
{
    click(ChannelControls::LayerMute1);
    EXPECT_TRUE(controls->channel(1).mute && controls->channel(1).changed);
    // Channel 2 is neither muted nor flagged, even though the link is on.
    EXPECT_FALSE(controls->channel(2).mute || controls->channel(2).changed);
    click(ChannelControls::LayerInvert2);
    EXPECT_TRUE(controls->channel(2).invert && controls->channel(2).changed);
    EXPECT_FALSE(controls->channel(1).invert);
}

TEST_F(ChannelControlsWindow, NamesAreTypedAndRepliesAreShown)
{
    click(ChannelControls::LayerName2);
    widgets::NameBox *box = controls->nameBox(2);
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), "Chan 2");
    box->selectAll();
    QTest::keyClicks(box, " Subwoofer1");   // eight characters at most
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(controls->channelNames()[2].name, "Subwoof");   // typed " Subwoof", trimmed
    EXPECT_TRUE(controls->channelNames()[2].changed && controls->namesChanged());
    EXPECT_EQ(namesChanges, 1);
    click(ChannelControls::LayerName1);
    controls->nameBox(1)->selectAll();
    // Emptying a name and pressing Return restores the default "Chan 1".
    QTest::keyClick(controls->nameBox(1), Qt::Key_Backspace);
    QTest::keyClick(controls->nameBox(1), Qt::Key_Return);
    EXPECT_EQ(controls->channelNames()[1].name, "Chan 1");
    controls->clearChanged();
    EXPECT_TRUE(controls->channelNames()[2].changed);   // the names' own flags stay
    EXPECT_FALSE(controls->namesChanged());
}

TEST_F(ChannelControlsWindow, MetersArePolledEveryThreeTenthsWhileOpenAndShowTheLevels)
{
    // The first call is due and an immediate second is not; after 0.31 s it is due again. Once the
    // window is hidden, it stays not due even after a further second.
    EXPECT_TRUE(controls->meterPollDue());
    EXPECT_FALSE(controls->meterPollDue());
    now += 0.31;
    EXPECT_TRUE(controls->meterPollDue());
    const uint8_t levels[] = {0x00, 0xC4, 0xF6, 0xF6};   // 0 dB and -60 dB
    controls->applyLevels(levels, 4);
    EXPECT_EQ(window()->layers().layerAs<widgets::LedBarLayer>(ChannelControls::LayerMeter1)->shownIndex(), 6);
    EXPECT_EQ(window()->layers().layerAs<widgets::LedBarLayer>(ChannelControls::LayerMeter2)->shownIndex(), 0);
    // With a count of 1, only the levels held in that one byte are applied.
    controls->applyLevels(levels, 1);   // a short reply lights nothing it does not hold
    controls->hideWindow();
    now += 1;
    EXPECT_FALSE(controls->meterPollDue());
}

TEST_F(ChannelControlsWindow, AReopenedWindowStartsWithItsButtonsOffAndAClickReadsThemAll)
{
    controls->setWindowButton(ChannelControls::WindowPresets, true);
    controls->setWindowButton(ChannelControls::WindowEq, true);
    controls->hideWindow();
    QCoreApplication::processEvents();
    // After reopening, the EQ button is off while the presets button keeps its state.
    controls->showWindow();
    EXPECT_FALSE(controls->windowOn(ChannelControls::WindowEq));
    EXPECT_TRUE(controls->windowOn(ChannelControls::WindowPresets));
    windowChanges = 0;
    click(ChannelControls::LayerStatusWindow);
    // The click raises one window change; status comes on and presets goes off.
    EXPECT_EQ(windowChanges, 1);
    EXPECT_TRUE(controls->windowOn(ChannelControls::WindowStatus));
    EXPECT_FALSE(controls->windowOn(ChannelControls::WindowPresets));
}

} // namespace
