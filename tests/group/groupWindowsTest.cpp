// SPDX-License-Identifier: Apache-2.0
// The group's windows with the real skins, driven as the user drives them: the controls window
// with its linked faders, gain boxes, mutes, names and window switches; the presets; the
// remote-sends window with its limit and the host's device list.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "dialogs.h"
#include "faderLayer.h"
#include "groupFixture.h"
#include "nameBox.h"
#include "valueBox.h"

namespace vexa::test {
namespace {

using group::GroupControls;
using group::RemoteSends;
using group::RemoteSendsWindow;

// Opens the controls window of a fresh group and records every message box text in place of a
// dialog, answering Ok; TearDown takes the answerer away again.
class GroupWindows : public GroupTest {
protected:
    void open(const group::GroupModel &model = group::kOctalink)
    {
        makeGroup(model);
        ASSERT_EQ(group->showControls(), group::Group::ShowResult::Opened);
        messages.clear();
        // Every message text is stored, so tests can compare the exact messages a user would have
        // seen.
        platform::setDialogAnswerer({[this](platform::MessageKind, const QString &text, platform::MessageButtons) {
                                         messages.push_back(text);
                                         return platform::MessageResult::Ok;
                                     },
                                     {}});
    }
    void TearDown() override
    {
        // The answerer is cleared before the base TearDown, so no later test calls a lambda that
        // holds this destroyed fixture.
        platform::setDialogAnswerer({});
        GroupTest::TearDown();
    }
    GroupControls &controls() { return group->controls(); }
    QWidget *window() { return controls().widget(); }
    // Gains go to controls 1, 2 and so on in order; clearPending then drops them, so only the
    // test's later edits count as changes.
    void setGains(std::initializer_list<double> gains)
    {
        int k = 1;
        for (double g : gains)
            controls().typeGain(k++, g);
        controls().clearPending();
    }
    void click(QPointF at) { QTest::mouseClick(window(), Qt::LeftButton, {}, at.toPoint()); }
    // Clicks the close button 15 pixels in from the right edge; qWait(0) runs the pending events
    // so the close takes effect before the caller checks.
    static void closeByTitleBar(QWidget *w)
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() - 15, 10));
        QTest::qWait(0);
    }
    std::vector<QString> messages;
};

TEST_F(GroupWindows, LinkedFadersMoveAlongTheChainOfLinksKeepingTheirDifferences)
{
    open();
    setGains({-5, -10, -20, -30, -40, -6, -7, -8});
    // Links 2 and 3 chain controls 2, 3 and 4; controls 1 and 5 to 8 stay apart.
    controls().setLink(2, true);
    controls().setLink(3, true);
    widgets::FaderLayer *fader3 = controls().fader(3);
    const QPoint grab = fader3->location().center().toPoint();
    // Controls are 72 pixels apart, so the fader of control 3 is centred at x = 216 - 33 = 183.
    EXPECT_EQ(grab.x(), 72 * 3 - 33);
    QTest::mousePress(window(), Qt::LeftButton, {}, grab);
    EXPECT_EQ(controls().activeChannel(), 3);
    QTest::mouseMove(window(), grab - QPoint(0, 15));
    QTest::mouseRelease(window(), Qt::LeftButton, {}, grab - QPoint(0, 15));
    // The drag's change is derived from control 3's move away from -20; both linked neighbours
    // must move by the same amount.
    const double step = controls().control(3).gain + 20;
    EXPECT_GT(step, 0);
    EXPECT_DOUBLE_EQ(controls().control(2).gain, -10 + step);
    EXPECT_DOUBLE_EQ(controls().control(4).gain, -30 + step);
    // Unlinked controls are not marked changed, so nothing for them goes to the host.
    for (int k : {1, 5, 6, 7, 8})
        EXPECT_FALSE(controls().control(k).changed) << k;
    EXPECT_TRUE(controls().control(2).changed && controls().control(4).changed && controls().controlsChanged());
    EXPECT_EQ(controls().gainBox(4)->value(), controls().control(4).gain);
}

TEST_F(GroupWindows, ATypedGainSetsEveryLinkedControlAndMuteStaysOnItsOwnControl)
{
    open();
    setGains({-3, -10});
    // Link 1 joins controls 1 and 2, so typing into box 2 sets control 1 as well.
    controls().setLink(1, true);
    widgets::ValueBox *box = window()->findChild<widgets::ValueBox *>("editField_ch2");
    ASSERT_EQ(box, controls().gainBox(2));
    EXPECT_EQ(box->geometry(), QRect(90, 173, 35, 18));
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, "-20");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(controls().control(1).gain, -20);
    EXPECT_DOUBLE_EQ(controls().control(2).gain, -20);
    EXPECT_EQ(controls().control(3).gain, 0);

    // With every link on, a mute click still changes only control 5.
    for (int k = 1; k < 8; ++k)
        controls().setLink(k, true);
    controls().clearPending();
    click(controls().muteButton(5)->location().center());
    for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(controls().control(k).mute, k == 5) << k;
        EXPECT_EQ(controls().control(k).changed, k == 5) << k;
    }
}

TEST_F(GroupWindows, NamesOfEightCharactersReachTheEqualiserGraphAndSendsPages)
{
    open();
    // The point x = 216 - 63 + 5 = 158, y = 29 lies in control 3's name field and opens its name
    // box.
    click(QPointF(72 * 3 - 63 + 5, 25 + 4));
    widgets::NameBox *box = controls().nameBox(3);
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), "Ctrl 3");
    box->selectAll();
    // Nine characters are typed; the name keeps only the first eight.
    QTest::keyClicks(box, "Left hang");   // eight characters at most
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(controls().channelNames()[3].name, "Left han");
    EXPECT_EQ(group->equaliser().channelNames()[3].name, "Left han");
    EXPECT_EQ(group->filterGraph().channelNames()[3].name, "Left han");
    // Tab 2 is control 3, since tabs count from 0.
    EXPECT_EQ(group->sendsWindow().pages()->tabText(2), "Left han");

    click(QPointF(72 * 3 - 63 + 5, 25 + 4));
    box->selectAll();
    // An emptied name falls back to the default "Ctrl 3" everywhere.
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(controls().channelNames()[3].name, "Ctrl 3");
    EXPECT_EQ(group->sendsWindow().pages()->tabText(2), "Ctrl 3");
    EXPECT_EQ(group->equaliser().channelNames()[3].name, "Ctrl 3");
}

TEST_F(GroupWindows, WindowSwitchesOpenTheBlockWindowsBesideTheControlsAndCloseResetsThem)
{
    struct Case {
        const group::GroupModel &model;
        int switchLeft, eqWindowLeft;
    };
    // Each model has its own x for the column of window switches and for the equaliser window
    // switch.
    for (const Case &c : {Case{group::kOctalink, 570, 633}, Case{group::kDuolink, 130, 193}}) {
        SCOPED_TRACE(c.model.moduleName);
        open(c.model);
        EXPECT_EQ(window()->size(), c.model.controls == 8 ? QSize(685, 220) : QSize(225, 220));
        const int left = controls().left();
        click(QPointF(c.eqWindowLeft + 5, 113 + 5));
        ASSERT_TRUE(group->equaliser().windowOpen());
        // The equaliser window opens beside the controls: at the model's blockWindowOffset from
        // their left edge, at the same top.
        EXPECT_EQ(group->equaliser().left(), left + c.model.blockWindowOffset);
        EXPECT_EQ(group->equaliser().top(), controls().top());
        click(QPointF(c.switchLeft + 5, 80 + 5));
        EXPECT_TRUE(group->filterGraph().windowOpen());
        click(QPointF(c.switchLeft + 5, 34 + 5));
        EXPECT_TRUE(group->presets().windowOpen());
        click(QPointF(c.switchLeft + 5, 57 + 5));
        EXPECT_TRUE(group->sendsWindow().isVisible());
        // Clicking the switch column at y 118 turns on the equaliser switch, which enables the
        // block.
        click(QPointF(c.switchLeft + 5, 113 + 5));
        EXPECT_TRUE(controls().eqSwitch());
        EXPECT_TRUE(group->equaliser().blockEnabled());

        // A window closed by itself switches its switch off on the next update.
        group->sendsWindow().closeButton()->click();
        closeByTitleBar(group->equaliser().widget());
        group->update();
        EXPECT_FALSE(controls().windowOn(GroupControls::WindowSends));
        EXPECT_FALSE(controls().windowOn(GroupControls::WindowEq));
        EXPECT_FALSE(group->sendsWindow().isVisible());

        // Closing the controls window closes them all.
        closeByTitleBar(window());
        // Cleared so that only the signals from this update are compared.
        signalsSent.clear();
        group->update();
        EXPECT_FALSE(controls().windowOpen() || group->filterGraph().windowOpen() || group->presets().windowOpen());
        // Closing the controls sends exactly one SignalHidden, for this instance.
        EXPECT_EQ(signalsSent, (std::vector<std::pair<int, int>>{{kId, SignalHidden}}));
        // Called by hand so the next case's open starts from a clean fixture.
        TearDown();
    }
}

TEST_F(GroupWindows, ChoosingTheSeventhPresetMakesARecallPending)
{
    open();
    controls().setWindowButton(GroupControls::WindowPresets, true);
    widgets::Presets &presets = group->presets();
    ASSERT_TRUE(presets.windowOpen());
    EXPECT_EQ(presets.presetName(7), "Load all Presets Nr. 7");
    presets.openLoadWindow();
    widgets::PresetWindow *load = presets.loadWindow();
    ASSERT_TRUE(load);
    // Row 6 of the list is preset 7.
    load->list()->setCurrentIndex(6);
    load->accept();
    EXPECT_EQ(presets.currentNumber(), 7);
    EXPECT_EQ(presets.pendingAction(), widgets::Presets::Recall);
    // Both 0 and 101 are refused, and the current number stays 7.
    EXPECT_FALSE(presets.setNumber(0) || presets.setNumber(101));
    EXPECT_EQ(presets.currentNumber(), 7);
}

TEST_F(GroupWindows, TheSendsWindowTogglesCellsUpToSixtyFourSends)
{
    open();
    RemoteSendsWindow &w = group->sendsWindow();
    int changes = 0;
    w.onSendsChanged = [&] { ++changes; };
    controls().setWindowButton(GroupControls::WindowSends, true);
    ASSERT_TRUE(w.isVisible());
    EXPECT_EQ(w.size(), QSize(458, 314));
    group::SendsGrid *grid = w.findChild<group::SendsGrid *>("list2");
    ASSERT_EQ(grid, w.grid(2));
    // One row per device ID from 1 to 254; row 11 is device 12, with the ID in column 1 and output
    // 2 in column 3.
    EXPECT_EQ(grid->rowCount(), 254);
    EXPECT_EQ(grid->item(11, 1)->text(), "12");
    EXPECT_EQ(grid->item(11, 3)->text(), "Ch2 Off");

    // A double click and the space key switch a cell.
    w.pages()->setCurrentIndex(1);
    QTest::qWait(0);
    const QRect cell = grid->visualItemRect(grid->item(2, 3));
    ASSERT_TRUE(grid->isVisible()) << cell.x() << "," << cell.y();
    // A click first, because a double click follows a press.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());   // a double click follows a press
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_TRUE(group->sends().get(2, 3, 2));
    EXPECT_EQ(grid->item(2, 3)->text(), "Ch2 On");
    EXPECT_EQ(grid->item(2, 3)->background().color(), QColor(148, 208, 111));
    grid->setCurrentCell(2, 3);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_FALSE(group->sends().get(2, 3, 2));
    EXPECT_EQ(grid->item(2, 3)->text(), "Ch2 Off");
    // One change for the double click and one for the space key.
    EXPECT_EQ(changes, 2);

    // 64 different IDs spread over controls 2 to 8 and 1 add 64 sends, up to the limit.
    for (int id = 1; id <= 64; ++id)
        ASSERT_TRUE(w.toggle(1 + id % 8, id, 1));
    // A 65th send is refused with a message, and its cell stays off.
    EXPECT_FALSE(w.toggle(2, 100, 2));
    EXPECT_EQ(messages,
              std::vector<QString>{"I'm sorry - maximums sends exceeded. Please deactivate some others."});
    EXPECT_EQ(grid->item(99, 3)->text(), "Ch2 Off");
    // ID 5 sits on control 1 + 5 % 8 = 6; turning it off frees room for one more.
    EXPECT_TRUE(w.toggle(1 + 5 % 8, 5, 1));   // one off, then another on
    EXPECT_TRUE(w.toggle(2, 100, 2));
    EXPECT_EQ(group->sends().count(), 64);
    EXPECT_EQ(grid->item(99, 3)->text(), "Ch2 On");
}

TEST_F(GroupWindows, TheSendsWindowNamesTheDevicesOfTheHostsList)
{
    open();
    RemoteSendsWindow &w = group->sendsWindow();
    EXPECT_EQ(w.grid(1)->item(0, 0)->text(), "Device");
    // Devices 1, 2 and 254 are in use, named "Dev" and the ID.
    auto list = deviceList({1, 2, 254});
    // A name field without its zero byte is read to 17 characters.
    std::memset(list[1].name, 'N', sizeof list[1].name);
    group->updateDeviceList(list.data());
    for (int c = 1; c <= 8; ++c) {
        EXPECT_EQ(w.grid(c)->item(0, 0)->text(), "Dev1");
        EXPECT_EQ(w.grid(c)->item(1, 0)->text(), QString(17, 'N'));
        // ID 3 is not in use, so its row shows "Device 3".
        EXPECT_EQ(w.grid(c)->item(2, 0)->text(), "Device 3");
        EXPECT_EQ(w.grid(c)->item(253, 0)->text(), "Dev254");
    }
    list = deviceList({254});
    group->updateDeviceList(list.data());
    // With device 1 no longer in the list, its row goes back to "Device 1" and the group no longer
    // knows that device.
    EXPECT_EQ(w.grid(4)->item(0, 0)->text(), "Device 1");
    EXPECT_FALSE(group->deviceKnown(1));
    EXPECT_TRUE(group->deviceKnown(254));
}

} // namespace
} // namespace vexa::test
