// SPDX-License-Identifier: Apache-2.0
// The block window: title bar buttons, activation order, dragging inside the workspace,
// Alt-drag, renaming by double-click.
#include <gtest/gtest.h>

#include <QStringList>
#include <QTest>

#include "toggleButtonLayer.h"
#include "blockWindow.h"
#include "testImages.h"

using namespace vexa::widgets;
using namespace vexa::widgets::test;

namespace {

constexpr int kW = 240;  // fold button W - 59 < x < W - 30, close button W - 30 < x < W - 4

struct Workspace {
    Workspace()
    {
        area.resize(800, 700);
        window = makeWindow();
        area.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&area));
    }
    BlockWindow *makeWindow()
    {
        auto *w = new BlockWindow(&area);
        w->setBitmap(solid(kW, 220, Qt::darkGray));
        w->onClose = [this](BlockWindow *) { log << "close"; };
        w->onActivate = [this](BlockWindow *) { log << "activate"; };
        w->onAnyMouseDown = [this](BlockWindow *) { log << "any"; };
        w->onContextMenu = [this](BlockWindow *) { log << "menu"; };
        w->move(100, 100);
        w->show();
        return w;
    }
    QWidget area;
    BlockWindow *window;
    QStringList log;
};

} // namespace

TEST(BlockWindow, TitleBarButtonsAndActivationOrder)
{
    struct Case {
        const char *name;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        QPoint at;
        QStringList log;
        int height;
        bool raised;
    };
    const Case cases[] = {
        {"fold", Qt::LeftButton, {}, {kW - 45, 10}, {"activate", "any"}, 19, true},
        {"close", Qt::LeftButton, {}, {kW - 15, 10}, {"close", "any"}, 220, false},
        {"close with the right button", Qt::RightButton, {}, {kW - 15, 10}, {"activate", "any"}, 220, true},
        {"body, right button", Qt::RightButton, {}, {60, 100}, {"menu", "activate", "any"}, 220, true},
        {"title, right button", Qt::RightButton, {}, {60, 10}, {"activate", "any"}, 220, true},
        {"fold with Alt is a drag", Qt::LeftButton, Qt::AltModifier, {kW - 45, 10}, {"activate", "any"}, 220, true},
        {"between fold and close", Qt::LeftButton, {}, {kW - 30, 10}, {"activate", "any"}, 220, true},
    };
    for (const Case &c : cases) {
        Workspace ws;
        BlockWindow *cover = ws.makeWindow();  // on top of the window under test
        cover->setFocus();   // windows take Tab, so one of them has the focus before the press
        ws.log.clear();
        QTest::mousePress(ws.window, c.button, c.modifiers, c.at);
        QTest::mouseRelease(ws.window, c.button, c.modifiers, c.at);
        EXPECT_EQ(ws.log, c.log) << c.name;
        EXPECT_EQ(ws.window->height(), c.height) << c.name;
        EXPECT_EQ(ws.area.childAt(150, 105) == ws.window, c.raised) << c.name;
        EXPECT_EQ(ws.window->hasFocus(), c.raised) << c.name;
    }
}

TEST(BlockWindow, FoldTogglesBetweenTitleBarAndFullHeight)
{
    Workspace ws;
    QTest::mouseClick(ws.window, Qt::LeftButton, {}, {kW - 45, 10});
    EXPECT_TRUE(ws.window->folded());
    QTest::mouseClick(ws.window, Qt::LeftButton, {}, {kW - 45, 10});
    EXPECT_EQ(ws.window->height(), 220);
}

TEST(BlockWindow, DraggingStopsAtTheWorkspaceEdges)
{
    Workspace ws;
    BlockWindow *w = ws.window;
    w->move(10, 10);
    QTest::mousePress(w, Qt::LeftButton, {}, {50, 10});
    EXPECT_TRUE(w->dragging());
    EXPECT_TRUE(w->titleClicked());
    QTest::mouseMove(w, {20, 0});  // 30 left and 10 up: past workspace column 0 and row 0
    EXPECT_EQ(w->pos(), QPoint(0, 0));
    QTest::mouseMove(w, {25, 10});  // the pointer 5 further left: the window stays
    EXPECT_EQ(w->pos(), QPoint(0, 0));
    QTest::mouseMove(w, {30, 10});  // 5 back right: follows at once
    EXPECT_EQ(w->pos(), QPoint(5, 0));
    QTest::mouseRelease(w, Qt::LeftButton, {}, {30, 10});
    EXPECT_FALSE(w->dragging());

    // The far edges: 3200 - 240 and 2400 - 220.
    w->move(2900, 2150);
    QTest::mousePress(w, Qt::LeftButton, {}, {50, 10});
    QTest::mouseMove(w, {450, 300});
    EXPECT_EQ(w->pos(), QPoint(2960, 2180));
    QTest::mouseMove(w, {380, 260});  // 10 back up and left: follows at once
    EXPECT_EQ(w->pos(), QPoint(2950, 2170));
    QTest::mouseRelease(w, Qt::LeftButton, {}, {380, 260});
}

TEST(BlockWindow, AltDragsFromTheBodyWithoutReachingTheLayers)
{
    Workspace ws;
    BlockWindow *w = ws.window;
    auto *toggle = w->layers().add<ToggleButtonLayer>(solid(30, 30, Qt::black), solid(30, 30, Qt::green));
    toggle->setPosition(40, 80);
    toggle->onMouseLock = [](ControlLayer *, Qt::KeyboardModifiers) {};
    toggle->onMouseRelease = [](ControlLayer *) {};
    QTest::mousePress(w, Qt::LeftButton, Qt::AltModifier, {50, 90});
    QTest::mouseMove(w, {70, 100});
    QTest::mouseRelease(w, Qt::LeftButton, Qt::AltModifier, {70, 100});
    EXPECT_EQ(w->pos(), QPoint(120, 110));
    EXPECT_FALSE(toggle->state());
    EXPECT_FALSE(w->titleClicked());

    // Without Alt the same press reaches the layer and does not drag.
    QTest::mousePress(w, Qt::LeftButton, {}, {50, 90});
    QTest::mouseMove(w, {70, 100});
    QTest::mouseRelease(w, Qt::LeftButton, {}, {70, 100});
    EXPECT_TRUE(toggle->state());
    EXPECT_EQ(w->pos(), QPoint(120, 110));
}

TEST(BlockWindow, DoubleClickOnTheTitleRenames)
{
    Workspace ws;
    BlockWindow *w = ws.window;
    int renamed = 0;
    w->onNameChanged = [&renamed](BlockWindow *) { ++renamed; };
    w->setName("Stage");
    doubleClick(w, {60, 100});  // body: nothing
    EXPECT_FALSE(w->nameBox()->isVisible());
    doubleClick(w, {60, 10});
    ASSERT_TRUE(w->nameBox()->isVisible());
    EXPECT_EQ(w->nameBox()->text(), "Stage");
    EXPECT_EQ(w->nameBox()->hideCountdown(), 1);
    w->nameBox()->selectAll();
    QTest::keyClicks(w->nameBox(), "Left Top");
    QTest::keyClick(w->nameBox(), Qt::Key_Return);
    EXPECT_EQ(w->name(), "Left Top");
    EXPECT_EQ(renamed, 1);
    EXPECT_FALSE(w->nameBox()->isVisible());
}

// A layer that opens a box on its press (a channel name) hands the keyboard focus to it: the
// window's own press handling must not take it back, or the typing goes to the host's shortcuts.
TEST(BlockWindow, ABoxALayerOpensOnItsPressKeepsTheKeyboardFocus)
{
    Workspace ws;
    BlockWindow *w = ws.window;
    auto *box = new NameBox(w);
    box->setGeometry(40, 40, 80, 21);
    box->hide();
    auto *name = w->layers().add<ToggleButtonLayer>(solid(30, 30, Qt::black), solid(30, 30, Qt::green));
    name->setPosition(40, 80);
    name->onMouseLock = [](ControlLayer *, Qt::KeyboardModifiers) {};
    name->onMouseRelease = [](ControlLayer *) {};
    name->onChange = [box](ControlLayer *) {
        box->show();
        box->setFocus();
    };
    QTest::mouseClick(w, Qt::LeftButton, {}, {50, 90});
    ASSERT_TRUE(box->isVisible());
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(ws.log, QStringList({"activate", "any"}));

    // A press elsewhere in the body still takes the focus from the box.
    QTest::mouseClick(w, Qt::LeftButton, {}, {150, 150});
    EXPECT_TRUE(w->hasFocus());
}
