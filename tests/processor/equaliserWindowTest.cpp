// SPDX-License-Identifier: Apache-2.0
// The equaliser and filter-graph windows with the real skin, driven with mouse and keyboard:
// where the controls sit, a fader drag, typed and stepped values, the channel buttons, the on
// switch, the popup menu and its question, closing and reopening.
#include <QAction>
#include <QMenu>
#include <QTest>
#include <QWheelEvent>

#include "deviceFixture.h"
#include "dialogs.h"
#include "equaliser.h"
#include "faderLayer.h"
#include "filterGraph.h"
#include "graphControl.h"
#include "valueBox.h"

using namespace vexa;
using namespace vexa::test;
using widgets::Equaliser;
using Field = Equaliser::BandField;

namespace {

// Takes the equaliser background, the shared control images and the first three font images from
// the processor skin, in the order BlockImages is built from.
widgets::BlockImages equaliserImages()
{
    const Skin &skin = processorSkin();
    return {skin.backgrounds()[skin::BgEq], skin.controls(), {skin.font()[0], skin.font()[1], skin.font()[2]}};
}

// Each test starts with the equaliser window shown inside an 800 by 600 workspace. switchedOn
// counts the calls of onChannelSwitchedOn, so a test can see the equaliser switch a channel on by
// itself.
class EqualiserWindow : public ::testing::Test {
protected:
    QWidget workspace;
    Equaliser eq{equaliserImages()};
    int switchedOn = 0;

    // The parent and the callback are set before showWindow, so a switching on caused by the first
    // interaction is already counted.
    void SetUp() override
    {
        workspace.resize(800, 600);
        eq.setParentWindow(&workspace);
        eq.onChannelSwitchedOn = [this](widgets::Block *) { ++switchedOn; };
        workspace.show();
        eq.showWindow();
    }
    // Removes any answerer that answerAll installed, so a canned answer does not reach the next
    // test.
    void TearDown() override { platform::setDialogAnswerer({}); }
    widgets::BlockWindow *window() const { return eq.widget(); }
    // Walks the window's layers in layer order. layerAs gives null for a layer of another type,
    // and such layers are skipped.
    template <class Layer> std::vector<Layer *> layersOf() const
    {
        std::vector<Layer *> found;
        for (int i = 0; i < window()->layers().count(); ++i)
            if (auto *layer = window()->layers().layerAs<Layer>(i))
                found.push_back(layer);
        return found;
    }
    // Layers have a location but are not widgets. The click therefore goes to the window, at the
    // centre of the layer's rectangle.
    void click(platform::BitmapLayer *layer)
    {
        QTest::mouseClick(window(), Qt::LeftButton, {}, layer->location().center().toPoint());
    }
    // Focusing the box and selecting all of it first lets the typed keys replace the shown value
    // rather than add to it. Return then commits the text.
    void type(widgets::ValueBox *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // Every dialog gets the same result. The lambda ignores the kind, the text and the third
    // argument of the question.
    void answerAll(platform::MessageResult result)
    {
        platform::setDialogAnswerer({[result](auto, const QString &, auto) { return result; }, {}});
    }
    // Triggers each popup action whose text matches exactly. An entry that does not exist triggers
    // nothing, and the test goes on silently.
    void choose(const QString &entry)
    {
        for (QAction *action : eq.popupMenu()->actions())
            if (action->text() == entry)
                action->trigger();
    }
};

TEST_F(EqualiserWindow, ControlsSitWhereTheLayoutSays)
{
    EXPECT_EQ(window()->size(), processorSkin().backgrounds()[skin::BgEq].size());
    for (int band = 1; band <= 10; ++band) {
        SCOPED_TRACE(band);
        widgets::FaderLayer *fader = eq.fader(band);
        ASSERT_TRUE(fader);
        // Faders stand 41 pixels apart. Band 1 is centred at x 56 and band 10 at x 425.
        EXPECT_EQ(fader->location().center().x(), 41 * band + 15);
        EXPECT_EQ(fader->value(), 0);
        EXPECT_EQ(fader->min(), -12);
        EXPECT_EQ(fader->max(), 12);
        const QString n = QString::number(band);
        // The boxes start 4 pixels left of the band's step, at x 37 for band 1. The Q box is at y
        // 26 and the frequency box at y 48, both above the fader; the gain box is at y 195, below
        // it.
        EXPECT_EQ(window()->findChild<QLineEdit *>("editField_Q" + n)->geometry(), QRect(41 * band - 4, 26, 36, 17));
        EXPECT_EQ(window()->findChild<QLineEdit *>("editField_Freq" + n)->geometry(), QRect(41 * band - 4, 48, 36, 17));
        // The gain box found by its object name must be the very widget that box() returns.
        EXPECT_EQ(window()->findChild<QLineEdit *>("editField_Gain" + n), eq.box(band, Field::Gain));
        EXPECT_EQ(eq.box(band, Field::Gain)->geometry(), QRect(41 * band - 4, 195, 36, 17));
    }
    // Frequencies of 1000 and above are shown with a k and two decimals. Band 1's 31 is shown as a
    // plain number.
    EXPECT_EQ(eq.box(6, Field::Freq)->text(), "1.00k");
    EXPECT_EQ(eq.box(1, Field::Freq)->text(), "31");
    EXPECT_EQ(eq.onSwitch()->location().topLeft(), QPointF(508, 194));
    // Two channel buttons stand 22 pixels apart. The first starts pressed, because channel 1 is
    // the one being edited.
    const auto buttons = layersOf<widgets::ChannelButtonLayer>();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->location().topLeft(), QPointF(447, 27));
    EXPECT_EQ(buttons[1]->location().topLeft(), QPointF(447, 49));
    EXPECT_TRUE(buttons[0]->state());
    QStringList entries;
    for (QAction *action : eq.popupMenu()->actions())
        entries << action->text();
    EXPECT_EQ(entries, (QStringList{"flat", "reset", "sync channels", "copy", "paste"}));
}

TEST_F(EqualiserWindow, AFaderDragSetsTheBandOfBothLinkedChannelsAndSwitchesThemOn)
{
    widgets::FaderLayer *fader = eq.fader(3);
    const QPoint grab = fader->location().center().toPoint();
    QTest::mousePress(window(), Qt::LeftButton, {}, grab);
    QTest::mouseMove(window(), grab - QPoint(0, 20));
    QTest::mouseRelease(window(), Qt::LeftButton, {}, grab - QPoint(0, 20));
    // Travel 68 (top) to 154 (bottom): 20 pixels up from the middle (111).
    const double expected = -12 + 24 * (154.0 - 91) / (154 - 68);
    // bands is zero-based: bands[2] is band 3. Both channels change because they start linked.
    EXPECT_DOUBLE_EQ(eq.channel(1).bands[2].gain, expected);
    EXPECT_DOUBLE_EQ(eq.channel(2).bands[2].gain, expected);
    EXPECT_DOUBLE_EQ(eq.box(3, Field::Gain)->value(), expected);
    EXPECT_TRUE(eq.channel(1).on && eq.channel(2).on);
    EXPECT_TRUE(eq.onSwitch()->state());
    // The callback may fire once per linked channel, so only a lower bound is checked.
    EXPECT_GE(switchedOn, 1);
    EXPECT_TRUE(eq.blockChanged() && eq.graphPending());
    EXPECT_EQ(eq.channel(1).bands[3].gain, 0);   // the neighbour stays
}

TEST_F(EqualiserWindow, TypedAndSteppedValuesGoToTheirBand)
{
    // "1k5" is read with k as the thousands separator, giving 1500 for both linked channels.
    type(eq.box(3, Field::Freq), "1k5");
    EXPECT_EQ(eq.channel(1).bands[2].freq, 1500);
    EXPECT_EQ(eq.channel(2).bands[2].freq, 1500);
    // Out-of-range input is clamped rather than refused. A Q of 0 becomes the lowest Q, 0.1.
    type(eq.box(4, Field::Q), "0");   // below the range
    EXPECT_DOUBLE_EQ(eq.channel(1).bands[3].q, 0.1);
    // A gain of -30 is clamped to the fader's -12, and the fader follows the box.
    type(eq.box(5, Field::Gain), "-30");
    EXPECT_EQ(eq.channel(1).bands[4].gain, -12);
    EXPECT_EQ(eq.fader(5)->value(), -12);

    // Band 6 starts at 1000, the "1.00k" checked above.
    widgets::ValueBox *freq = eq.box(6, Field::Freq);
    freq->setFocus();
    // A single wheel notch upwards: an angle delta of 120 with no buttons or modifiers.
    QWheelEvent up(QPointF(5, 5), freq->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(freq, &up);
    EXPECT_DOUBLE_EQ(eq.channel(1).bands[5].freq, 1021);   // 1000 x 1.02 + 1
}

TEST_F(EqualiserWindow, TheChannelButtonsShowEachChannelAndTheOnSwitchActsOnTheEditedOnes)
{
    // Unlinking and refreshing first makes the typed 3 land in channel 1 only, because channel 1
    // is being edited.
    eq.setLink(1, false);
    eq.refresh();
    type(eq.box(2, Field::Gain), "3");
    const auto buttons = layersOf<widgets::ChannelButtonLayer>();
    // The second channel button makes channel 2 the edited one. The boxes then show channel 2's
    // own values, and the on switch shows channel 2's state.
    click(buttons[1]);
    EXPECT_EQ(eq.activeChannel(), 2);
    EXPECT_EQ(eq.box(2, Field::Gain)->value(), 0);
    EXPECT_FALSE(eq.onSwitch()->state());
    // The on switch toggles only the edited channel, so two clicks leave channel 2 off again.
    click(eq.onSwitch());
    EXPECT_TRUE(eq.channel(2).on);
    click(eq.onSwitch());
    EXPECT_FALSE(eq.channel(2).on);
    EXPECT_TRUE(eq.channel(1).on);   // not linked
    // Going back to channel 1 brings back its gain of 3 and its on state.
    click(buttons[0]);
    EXPECT_EQ(eq.box(2, Field::Gain)->value(), 3);
    EXPECT_TRUE(eq.onSwitch()->state());
}

TEST_F(EqualiserWindow, TheMenuAsksBeforeFlatteningAndAReopenedWindowKeepsPositionAndValues)
{
    type(eq.box(7, Field::Gain), "5");
    // "flat" asks a question first. An Abort answer leaves the bands untouched.
    answerAll(platform::MessageResult::Abort);
    choose("flat");
    EXPECT_EQ(eq.channel(1).bands[6].gain, 5);
    // With Ok the gain is zeroed both in the data and in the box.
    answerAll(platform::MessageResult::Ok);
    choose("flat");
    EXPECT_EQ(eq.channel(1).bands[6].gain, 0);
    EXPECT_EQ(eq.box(7, Field::Gain)->value(), 0);
    int copies = 0;
    eq.onCopy = [&](widgets::Block *) { ++copies; };
    choose("copy");
    EXPECT_EQ(copies, 1);

    type(eq.box(8, Field::Q), "4.5");
    // The position is set while the window is open, and it must survive hide and show.
    eq.setLeft(140);
    eq.setTop(90);
    eq.hideWindow();
    // After the pending events run, the hidden window's boxes are gone, so box() returns null.
    QCoreApplication::processEvents();
    EXPECT_FALSE(eq.box(8, Field::Q));
    // The reopened window comes back at the stored position, and its boxes are rebuilt with the
    // stored values.
    eq.showWindow();
    EXPECT_EQ(window()->pos(), QPoint(140, 90));
    EXPECT_EQ(eq.box(8, Field::Q)->value(), 4.5);
}

TEST(FilterGraphWindow, OpensOnTheGraphBackgroundWithTheGraphInItsFrame)
{
    QWidget workspace;
    workspace.resize(800, 600);
    widgets::FilterGraph graph(processorSkin().backgrounds()[skin::BgGraph]);
    graph.setParentWindow(&workspace);
    // The caption and the number are joined as "Stage id:12", as the title check below expects.
    graph.setCaption("Stage", 12);
    workspace.show();
    graph.showWindow();
    EXPECT_EQ(graph.widget()->size(), processorSkin().backgrounds()[skin::BgGraph].size());
    ASSERT_TRUE(graph.graph());
    // The graph is inset 15 pixels from the left and 34 from the top, at 520 by 170.
    EXPECT_EQ(graph.graph()->geometry(), QRect(15, 34, 520, 170));
    EXPECT_EQ(graph.titleLabel()->text(), "Stage id:12");
    EXPECT_EQ(graph.titleLabel()->location().topLeft(), QPointF(7, 3));
    // A display only: a right click on the graph reaches the window below it.
    EXPECT_TRUE(graph.graph()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

} // namespace
