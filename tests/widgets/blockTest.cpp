// SPDX-License-Identifier: Apache-2.0
// The block base: links and affected channels for 2 and N channels, captions and selection,
// channel buttons, window lifecycle and position, popup menu and its questions.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>

#include "dialogs.h"
#include "block.h"
#include "testImages.h"
#include "messageAnswers.h"

using namespace vexa::widgets;
using namespace vexa::widgets::test;
using vexa::platform::MessageResult;

namespace {

// A minimal block. buildWindow lays out a 560 by 220 window whose layer positions the tests click.
// The counters show refreshes, confirmed resets and closings.
class TestBlock : public Block {
public:
    TestBlock(int channels = 2, bool linked = true) : Block(channels, linked) {}
    ToggleButtonLayer *toggle = nullptr;
    int refreshes = 0;
    int resets = 0;
    int closings = 0;

    void refresh() override
    {
        Block::refresh();
        ++refreshes;
    }

protected:
    void buildWindow() override
    {
        setWindowBitmap(solid(560, 220, Qt::darkGray));
        addCopyPasteEntries();
        addMenuEntry("-", {});
        addMenuEntry("reset", [this] {
            if (confirmReset())
                ++resets;
        });
        addMenuEntry("reset window positions", [this] { hideWindow(); });
        // Channel ch's button covers x 447 to 513 and y 22*ch+5 plus 18, so channel 2 spans y 49
        // to 67, which the click at (460, 52) hits.
        for (int ch = 1; ch <= channelCount(); ++ch)
            createChannelButton(ch, solid(66, 18, Qt::black), solid(66, 18, Qt::blue), bitmapFont(),
                                QPointF(447, 22 * ch + 5));
        // Link k sits at (520, 22*k+9) and is 12 pixels wide, so link 1 covers (525, 35).
        for (int k = 1; k < channelCount(); ++k)
            createLinkButton(k, solid(12, 12, Qt::black), solid(12, 12, Qt::green), QPointF(520, 22 * k + 9));
        // The toggle covers x 40 to 70 and y 80 to 110, which the press at (50, 90) hits; added
        // after the buttons, it is not one of layers 0 to 2.
        toggle = widget()->layers().add<ToggleButtonLayer>(solid(30, 30, Qt::black), solid(30, 30, Qt::green));
        toggle->setPosition(40, 80);
        bindMouseLock(toggle);
        createTitleLabel({7, 3});
    }
    void windowClosing() override
    {
        // The toggle layer goes with the window, so the pointer is dropped here and nothing points
        // at it while the window is closed.
        toggle = nullptr;
        ++closings;
    }
};

using Answers = vexa::test::MessageAnswers;

// A two-channel block whose window lives in a workspace area.
class BlockInWorkspace : public ::testing::Test {
protected:
    BlockInWorkspace()
    {
        area.resize(800, 600);
        area.show();
        block.setParentWindow(&area);
    }
    QWidget area;
    TestBlock block;
};

void flushDeletes()
{
    // Closed windows and menus are deleted later; this runs those deletions so a QPointer can be
    // checked for null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QAction *menuEntry(Block &block, const QString &text)
{
    // Separators have empty text, so they never match; with no match the result is nullptr.
    for (QAction *a : block.popupMenu()->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

} // namespace

TEST(BlockBase, AffectedChannelsFollowTheLinksToTheActiveChannel)
{
    struct Case {
        const char *name;
        int channels;
        std::vector<int> linksSet;
        int active;
        std::vector<int> affected;
    };
    // Link k joins channels k and k+1. With links 2 and 3 set, control 3 reaches 2 to 4. With link
    // 4 unset, control 6 reaches only 5 to 8.
    const Case cases[] = {
        {"two linked", 2, {1}, 2, {1, 2}},
        {"two unlinked", 2, {}, 2, {2}},
        {"eight, links 2 and 3, control 3", 8, {2, 3}, 3, {2, 3, 4}},
        {"eight, links 2 and 3, control 1", 8, {2, 3}, 1, {1}},
        {"eight, gap at 4", 8, {1, 2, 3, 5, 6, 7}, 6, {5, 6, 7, 8}},
        {"eight, all", 8, {1, 2, 3, 4, 5, 6, 7}, 8, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case &c : cases) {
        TestBlock block(c.channels, false);
        for (int k : c.linksSet)
            block.setLink(k, true);
        block.setActiveChannel(c.active);
        std::vector<int> affected;
        // Channels 0 and channels+1 are checked too, and must never be affected.
        for (int ch = 0; ch <= c.channels + 1; ++ch)
            if (block.isAffected(ch))
                affected.push_back(ch);
        EXPECT_EQ(affected, c.affected) << c.name;
    }
}

TEST(BlockBase, LinksAndActiveChannelAreCorrectedSilently)
{
    TestBlock two;
    EXPECT_TRUE(two.link(1));  // linked by default
    int loaded = 0;
    two.onStateLoaded = [&loaded](Block *) { ++loaded; };
    // Links outside 1 to channels-1 are ignored without reporting a state change.
    two.setLink(2, false);
    two.setLink(0, false);
    EXPECT_EQ(loaded, 0);
    EXPECT_TRUE(two.link(1));
    two.setLink(1, false);
    EXPECT_FALSE(two.link(1));
    two.setActiveChannel(7);
    EXPECT_EQ(two.activeChannel(), 2);
    two.setActiveChannel(-3);
    EXPECT_EQ(two.activeChannel(), 1);
    // One change of link 1 and two clamped active channels make three reports.
    EXPECT_EQ(loaded, 3);

    TestBlock eight(8, false);
    EXPECT_EQ(eight.channelNames()[8].name, "Chan 8");
    // For eight channels link 7 is the last one; link 8 is ignored.
    eight.setLink(7, true);
    eight.setLink(8, true);
    EXPECT_TRUE(eight.link(7));
    EXPECT_FALSE(eight.link(8));
}

TEST_F(BlockInWorkspace, CaptionHighlightAndNameBoxCountdown)
{
    block.setCaption("Stage", 12);
    // The caption is the name followed by " id:" and the ID; deviceName keeps the name alone.
    EXPECT_EQ(block.caption(), "Stage id:12");
    EXPECT_EQ(block.deviceName(), "Stage");
    EXPECT_TRUE(block.showWindow());
    EXPECT_EQ(block.titleLabel()->text(), "Stage id:12");
    EXPECT_EQ(block.titleLabel()->colour(), QColor(85, 85, 85));
    EXPECT_EQ(block.widget()->name(), "Stage");

    block.setSelected(true);
    EXPECT_EQ(block.titleLabel()->colour(), QColor(241, 112, 0));
    block.setCaption("Sub", 3);
    EXPECT_EQ(block.titleLabel()->text(), "Sub id:3");
    // The selection colour stays when the caption changes.
    EXPECT_EQ(block.titleLabel()->colour(), QColor(241, 112, 0));
    block.setSelected(false);
    EXPECT_EQ(block.titleLabel()->colour(), QColor(85, 85, 85));

    // An open name box goes away by itself on the second selection refresh.
    doubleClick(block.widget(), {60, 10});
    ASSERT_TRUE(block.widget()->nameBox()->isVisible());
    block.setSelected(false);
    EXPECT_TRUE(block.widget()->nameBox()->isVisible());
    block.setSelected(false);
    EXPECT_FALSE(block.widget()->nameBox()->isVisible());

    // A name typed into the box reaches the block.
    int named = 0;
    block.onNameChange = [&named](Block *) { ++named; };
    doubleClick(block.widget(), {60, 10});
    block.widget()->nameBox()->selectAll();
    QTest::keyClicks(block.widget()->nameBox(), "Fill");
    QTest::keyClick(block.widget()->nameBox(), Qt::Key_Return);
    EXPECT_EQ(block.editedName(), "Fill");
    EXPECT_EQ(named, 1);
    block.hideWindow();
}

TEST_F(BlockInWorkspace, ChannelButtonsShowShortNamesAndSwitchTheActiveChannel)
{
    block.setLink(1, false);
    block.showWindow();
    ChannelNames names;
    names[1].name = "Subwoofer";
    names[2].name = "Top";
    block.setChannelNames(names);
    auto *b1 = block.widget()->layers().layerAs<ChannelButtonLayer>(0);
    auto *b2 = block.widget()->layers().layerAs<ChannelButtonLayer>(1);
    auto *link = block.widget()->layers().layerAs<ToggleButtonLayer>(2);
    ASSERT_TRUE(b1 && b2 && link);
    // For this name the button shows the first six letters followed by "..".
    EXPECT_EQ(b1->text(), "Subwoo..");
    // Channel 1 starts active, and an active button cannot be clicked.
    EXPECT_TRUE(b1->state());
    EXPECT_FALSE(b1->clickable());
    EXPECT_TRUE(b2->clickable());
    EXPECT_FALSE(link->state());

    const int before = block.refreshes;
    QTest::mouseClick(block.widget(), Qt::LeftButton, {}, {460, 52});  // channel 2's button
    EXPECT_EQ(block.activeChannel(), 2);
    EXPECT_GT(block.refreshes, before);
    EXPECT_TRUE(b2->state());
    EXPECT_FALSE(b1->state());
    EXPECT_TRUE(b1->clickable());
    QTest::mouseClick(block.widget(), Qt::LeftButton, {}, {460, 52});  // active: not clickable
    EXPECT_EQ(block.activeChannel(), 2);

    QTest::mouseClick(block.widget(), Qt::LeftButton, {}, {525, 35});  // the link button
    EXPECT_TRUE(block.link(1));
    EXPECT_TRUE(block.isAffected(1));
    block.hideWindow();
}

TEST_F(BlockInWorkspace, ClosingAndReopeningKeepsThePosition)
{
    int activations = 0;
    block.onActivate = [&activations](Block *) { ++activations; };
    EXPECT_TRUE(block.positionIsDefault());
    block.setLeft(120);
    block.setTop(20);
    EXPECT_FALSE(block.positionIsDefault());
    // After resetPosition the stored left and top still open the window at (120, 20).
    block.resetPosition();
    EXPECT_TRUE(block.showWindow());
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(block.widget()->pos(), QPoint(120, 20));
    EXPECT_EQ(block.widget()->size(), QSize(560, 220));
    EXPECT_TRUE(block.widget()->isVisible());
    // showWindow returns true only when it creates the window, and onActivate fires only then.
    EXPECT_FALSE(block.showWindow());  // already open: only shown and raised
    EXPECT_EQ(activations, 1);

    QTest::mouseClick(block.widget(), Qt::LeftButton, {}, {200, 100});  // any click
    EXPECT_FALSE(block.positionIsDefault());
    block.setLeft(300);
    // setLeft moves an open window at once.
    EXPECT_EQ(block.widget()->x(), 300);
    QPointer<BlockWindow> old = block.widget();
    block.hideWindow();
    EXPECT_FALSE(block.windowOpen());
    // widget() is null straight after hideWindow, although the widget itself lives until the
    // deferred delete runs.
    EXPECT_EQ(block.widget(), nullptr);
    EXPECT_EQ(block.closings, 1);
    EXPECT_EQ(block.left(), 300);
    EXPECT_EQ(block.top(), 20);
    flushDeletes();
    EXPECT_TRUE(old.isNull());
    block.hideWindow();  // closed already: nothing
    EXPECT_EQ(block.closings, 1);

    EXPECT_TRUE(block.showWindow());
    EXPECT_EQ(block.widget()->pos(), QPoint(300, 20));
    block.hideWindow();
}

TEST_F(BlockInWorkspace, CloseButtonClosesFromInsideItsOwnEvent)
{
    block.onClose = [](Block *b) { b->hideWindow(); };
    block.showWindow();
    QPointer<BlockWindow> w = block.widget();
    // The close button lies 15 pixels in from the right edge; onClose closes the window inside the
    // click's own event, so deletion must wait until the event returns.
    QTest::mouseClick(w, Qt::LeftButton, {}, {560 - 15, 10});
    EXPECT_FALSE(block.windowOpen());
    flushDeletes();
    EXPECT_TRUE(w.isNull());
}

TEST_F(BlockInWorkspace, PopupMenuEntriesAndQuestions)
{
    block.showWindow();
    QStringList texts;
    for (QAction *a : block.popupMenu()->actions())
        texts << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(texts, QStringList({"copy", "paste", "-", "reset", "reset window positions"}));

    int copies = 0, pastes = 0;
    block.onCopy = [&copies](Block *) { ++copies; };
    block.onPaste = [&pastes](Block *) { ++pastes; };
    menuEntry(block, "copy")->trigger();
    menuEntry(block, "paste")->trigger();
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(pastes, 1);
    {
        // Each Answers object answers the questions asked while it is in scope and records them.
        Answers abort(MessageResult::Abort);
        menuEntry(block, "reset")->trigger();
        // Abort leaves the reset undone.
        EXPECT_EQ(block.resets, 0);
        EXPECT_EQ(abort.asked, QStringList({"Warning: Your current settings will be lost."}));
        EXPECT_TRUE(abort.okAbort);
    }
    {
        Answers ok(MessageResult::Ok);
        menuEntry(block, "reset")->trigger();
        EXPECT_EQ(block.resets, 1);
        // With OK as the answer, confirmSync asks about overwriting the other channel and returns
        // true.
        EXPECT_TRUE(Block::confirmSync());
        EXPECT_EQ(ok.asked.last(),
                  "Warning: All filters in the other channel will be overwritten, your current settings will be lost.");
    }
    block.hideWindow();
    EXPECT_EQ(block.popupMenu(), nullptr);

    // An entry that closes the window from inside the menu's own signal.
    block.showWindow();
    QPointer<QMenu> menu = block.popupMenu();
    // The entry closes the window from inside the menu's signal; the menu is deleted only later.
    menuEntry(block, "reset window positions")->trigger();
    EXPECT_FALSE(block.windowOpen());
    flushDeletes();
    EXPECT_TRUE(menu.isNull());
}

TEST_F(BlockInWorkspace, ContextMenuIsSuspendedWhileALayerHoldsTheMouse)
{
    block.showWindow();
    BlockWindow *w = block.widget();
    EXPECT_TRUE(bool(w->onContextMenu));
    // While the toggle holds the mouse, the window's context-menu handler is cleared, and release
    // puts it back.
    QTest::mousePress(w, Qt::LeftButton, {}, {50, 90});  // on the toggle layer
    EXPECT_TRUE(block.toggle->state());
    EXPECT_FALSE(bool(w->onContextMenu));
    QTest::mouseRelease(w, Qt::LeftButton, {}, {50, 90});
    EXPECT_TRUE(bool(w->onContextMenu));
    QTest::mouseClick(w, Qt::RightButton, {}, {300, 150});
    EXPECT_TRUE(block.popupMenu()->isVisible());
    block.popupMenu()->hide();
    block.hideWindow();
    // With the window closed this call has nothing to act on.
    block.suspendContextMenu();  // closed: nothing to do
}
