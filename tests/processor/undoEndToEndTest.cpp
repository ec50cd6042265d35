// SPDX-License-Identifier: Apache-2.0
// Undo and redo end to end: znsim on a pseudo-terminal, the host's real main window with the real
// modules, edits made with the keyboard and the mouse, Ctrl+Z and Ctrl+Shift+Z pressed where the
// focus is. Each step puts the device back (or forward) in one go, and a step that no longer has
// its device sends nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QTemporaryDir>
#include <QUndoStack>

#include "editHistory.h"
#include "hostOnBus.h"
#include "layers.h"
#include "moduleCallbacks.h"

using vexa::test::HostOnBus;

namespace {

constexpr int kEdited = 5;
constexpr int kRemoved = 6;
// kEdited and kRemoved are the two device IDs the simulator is started with; the removal test
// destroys kRemoved's instance in the host, while every test uses kEdited.
constexpr int kFaderCentreX = 25;   // channel 1's fader on the controls window
// faderCap only takes a layer whose bottom lies above kFaderTravelBottom + 20, that is y = 140.
constexpr int kFaderTravelBottom = 120;

// One simulator and one host window are shared by all tests of the suite, so the undo history and
// device values outlive each test; tests that count steps clear steps() first.
class UndoOnTheBus : public ::testing::Test {
protected:
    // Created in SetUpTestSuite and deleted in TearDownTestSuite; every helper below dereferences
    // it and so needs the suite set up.
    static inline HostOnBus *bus = nullptr;

    static void SetUpTestSuite()
    {
        bus = new HostOnBus;
        // Both devices start at ch1.gain -12 and get nameOf names, which controlsWindow matches
        // against window titles; a failing ASSERT_TRUE returns from SetUpTestSuite before
        // startHost runs.
        ASSERT_TRUE(bus->startBus({"--devices", QStringLiteral("%1,%2").arg(kEdited).arg(kRemoved)},
                                  {QStringLiteral("set %1 ch1.gain -12").arg(kEdited),
                                   QStringLiteral("set %1 ch1.gain -12").arg(kRemoved),
                                   QStringLiteral("set %1 name %2").arg(kEdited).arg(nameOf(kEdited)),
                                   QStringLiteral("set %1 name %2").arg(kRemoved).arg(nameOf(kRemoved))}));
        bus->startHost();
    }
    static void TearDownTestSuite()
    {
        delete bus;
        bus = nullptr;
    }
    // Each test starts only once the edited device is online and its controls window is shown.
    void SetUp() override { ASSERT_TRUE(ready(kEdited)); }

    static vexa::MainWindow *host() { return bus->host(); }
    static QUndoStack &steps() { return host()->editHistory().stack(); }
    static QString nameOf(int id) { return QStringLiteral("Dev%1").arg(id); }
    // The controls window has the device's name as its title.
    static QWidget *controlsWindow(int id)
    {
        // Returns the parent of the visible channel-1 edit box whose window title is the device's
        // name, or null; callers dereference it, relying on ready() having passed.
        for (QLineEdit *box : host()->workspace()->findChildren<QLineEdit *>("editField_ch1"))
            if (box->isVisible() && box->parentWidget()->windowTitle() == nameOf(id))
                return box->parentWidget();
        return nullptr;
    }
    static bool ready(int id)
    {
        // Waits for the device to be online, then up to 20 s for its controls window and for the
        // simulator's count of "94" records to reach 2.
        return bus->waitOnline({id}) && QTest::qWaitFor([id] {
            return controlsWindow(id) && bus->simCount(id, "94") >= 2;
        }, 20000);
    }
    static void pressAtFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // With a null widget QTest sends the key to the focused widget, so shortcuts are tested
        // where the focus really is.
        QTest::keyClick(static_cast<QWidget *>(nullptr), key, modifiers);
    }
    static void undoKey() { pressAtFocus(Qt::Key_Z, Qt::ControlModifier); }
    static void redoKey() { pressAtFocus(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
    // The step the last poll made of an edit.
    static bool stepCount(int count)
    {
        // Waits up to 10 s for exactly count steps and returns false on timeout.
        return QTest::qWaitFor([count] { return steps().count() == count; }, 10000);
    }
    // Tests expect this text to start "&Undo " followed by the step's description.
    static QString undoText() { return host()->findChild<QAction *>("undoAction")->text(); }

    // Channel 1's fader cap: the small layer that takes the mouse on the fader's line.
    static QRectF faderCap(QWidget *window)
    {
        // Any widget that is not an ImageControl gives an empty rect, which the drag test rejects.
        auto *control = dynamic_cast<vexa::platform::ImageControl *>(window);
        if (!control)
            return {};
        // Walks from the last layer down, so the topmost match wins: e.g. a visible 20×12 mouse
        // layer at (15, 60) spans x = 25 and passes; a slot taller than 40 does not.
        for (int i = control->layers().count() - 1; i >= 0; --i) {
            const vexa::platform::BitmapLayer *layer = control->layers().layer(i);
            const QRectF at = layer->location();
            if (layer->visible() && layer->takesMouse() && at.left() < kFaderCentreX && at.right() > kFaderCentreX
                && at.width() < 40 && at.height() < 40 && at.bottom() < kFaderTravelBottom + 20)
                return at;
        }
        return {};
    }
};

TEST_F(UndoOnTheBus, ATypedGainIsUndoneAndRedoneInOneStepEach)
{
    // Starts from an empty history whatever earlier tests left.
    steps().clear();
    const QString before = bus->simGet(kEdited, "ch1.gain");
    // Were the gain already -20.0, waitSim below would pass without any edit.
    ASSERT_NE(before, QStringLiteral("-20.0"));
    QLineEdit *gain = controlsWindow(kEdited)->findChild<QLineEdit *>("editField_ch1");
    QTest::mouseClick(gain, Qt::LeftButton, {}, QPoint(gain->width() - 3, gain->height() / 2));
    QTest::keyClicks(static_cast<QWidget *>(nullptr), QStringLiteral("-20"));
    pressAtFocus(Qt::Key_Return);
    // The simulator reports the typed -20 with one decimal.
    ASSERT_TRUE(bus->waitSim(kEdited, "ch1.gain", "-20.0"));
    ASSERT_TRUE(stepCount(1));
    // The channels are linked: both took the gain.
    EXPECT_TRUE(undoText().startsWith(QStringLiteral("&Undo gain Out 1, "))) << undoText().toStdString();
    // For kEdited = 5 the text must end " on ID 5".
    EXPECT_TRUE(undoText().endsWith(QStringLiteral(" on ID %1").arg(kEdited))) << undoText().toStdString();

    // Only when VEXA_UNDO_SCREENSHOT names a file: the menu holding the undo action is popped up,
    // grabbed and saved, and the focus is put back so the check below holds either way.
    if (const QByteArray file = qgetenv("VEXA_UNDO_SCREENSHOT"); !file.isEmpty()) {
        // qobject_cast gives null if the first associated object is no menu, which the assertion
        // then catches.
        QMenu *edit = host()->findChild<QAction *>("undoAction")->associatedObjects().isEmpty()
                          ? nullptr
                          : qobject_cast<QMenu *>(host()->findChild<QAction *>("undoAction")->associatedObjects().front());
        ASSERT_TRUE(edit);
        edit->popup(host()->mapToGlobal(QPoint(60, 20)));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(edit));
        EXPECT_TRUE(edit->grab().save(QString::fromLocal8Bit(file)));
        edit->hide();
        gain->setFocus();
    }

    // The focus is still in the box, which holds no typing: the keys are the workspace's.
    ASSERT_EQ(QApplication::focusWidget(), gain);
    // Undo must restore both the device and the box's text; index 0 means the step is undone but
    // still on the stack.
    undoKey();
    EXPECT_TRUE(bus->waitSim(kEdited, "ch1.gain", before)) << bus->simGet(kEdited, "ch1.gain").toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return gain->text() == before; }, 5000))
        << gain->text().toStdString();
    EXPECT_EQ(steps().index(), 0);
    redoKey();
    EXPECT_TRUE(bus->waitSim(kEdited, "ch1.gain", "-20.0")) << bus->simGet(kEdited, "ch1.gain").toStdString();
    // Redo moves the index back to 1 without adding a step.
    EXPECT_EQ(steps().index(), 1);
    // Undoing is no edit of its own.
    EXPECT_TRUE(stepCount(1));
}

TEST_F(UndoOnTheBus, TypingInABoxIsTakenBackBeforeAnyStep)
{
    steps().clear();
    const QString held = bus->simGet(kEdited, "ch1.gain");
    QLineEdit *gain = controlsWindow(kEdited)->findChild<QLineEdit *>("editField_ch1");
    QTest::mouseClick(gain, Qt::LeftButton, {}, QPoint(gain->width() - 3, gain->height() / 2));
    // The box's text right after the click, before any typing.
    const QString shown = gain->text();
    QTest::keyClicks(static_cast<QWidget *>(nullptr), QStringLiteral("-3"));
    // Ctrl+Z with unsubmitted typing restores the box and leaves the history alone; Return then
    // submits the unchanged text, so the device keeps held and no step exists.
    undoKey();
    EXPECT_EQ(gain->text(), shown);
    pressAtFocus(Qt::Key_Return);
    EXPECT_EQ(bus->simGet(kEdited, "ch1.gain"), held);
    EXPECT_EQ(steps().count(), 0);
}

TEST_F(UndoOnTheBus, AFaderDragIsOneStepAndUndoPutsTheDeviceBack)
{
    steps().clear();
    QWidget *window = controlsWindow(kEdited);
    const QString before = bus->simGet(kEdited, "ch1.gain");
    const QRectF cap = faderCap(window);
    ASSERT_FALSE(cap.isEmpty());
    // Press at the cap's centre, then 12 moves of 2 px up, 24 px in all, pausing 80 ms each so
    // polls run while the button is held.
    QPoint at = cap.center().toPoint();
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    // The "87" record count before the drag; a higher count later shows the device followed the
    // drag while the stack stayed empty.
    const int gainRecords = bus->simCount(kEdited, "87");
    for (int i = 0; i < 12; ++i) {
        at.ry() -= 2;
        QTest::mouseMove(window, at);
        // Polls run while the fader is held: the device follows, no step is closed.
        QTest::qWait(80);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return bus->simCount(kEdited, "87") > gainRecords; }, 10000));
    EXPECT_EQ(steps().count(), 0);
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    // Release closes the whole drag into exactly one step; on failure the count and held buttons
    // are printed.
    ASSERT_TRUE(stepCount(1)) << steps().count() << " " << QApplication::mouseButtons();
    EXPECT_TRUE(undoText().startsWith(QStringLiteral("&Undo gain Out 1"))) << undoText().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bus->simGet(kEdited, "ch1.gain") != before; }, 10000));

    // A click far inside the workspace takes the focus off the controls window before Ctrl+Z.
    QTest::mouseClick(host()->workspace(), Qt::LeftButton, {}, QPoint(1000, 1000));
    undoKey();
    EXPECT_TRUE(bus->waitSim(kEdited, "ch1.gain", before)) << bus->simGet(kEdited, "ch1.gain").toStdString();
}

TEST_F(UndoOnTheBus, AStepWithoutItsDeviceSendsNothingAndSaysSo)
{
    // SetUp waits only for kEdited, so the removed device's readiness is checked here.
    ASSERT_TRUE(ready(kRemoved));
    steps().clear();
    QLineEdit *gain = controlsWindow(kRemoved)->findChild<QLineEdit *>("editField_ch1");
    QTest::mouseClick(gain, Qt::LeftButton, {}, QPoint(gain->width() - 3, gain->height() / 2));
    QTest::keyClicks(static_cast<QWidget *>(nullptr), QStringLiteral("-30"));
    pressAtFocus(Qt::Key_Return);
    ASSERT_TRUE(bus->waitSim(kRemoved, "ch1.gain", "-30.0"));
    ASSERT_TRUE(stepCount(1));

    // The step stays on the stack while its device is gone from the host.
    ASSERT_GT(host()->devices().destroyInstance(kRemoved), 0);
    const int gainRecords = bus->simCount(kRemoved, "87");
    // Undoing a step whose device is gone must report it in the status bar and drop the step,
    // leaving the stack empty.
    host()->findChild<QAction *>("undoAction")->trigger();
    EXPECT_TRUE(host()->statusBar()->currentMessage().contains(QStringLiteral("no longer in the workspace")))
        << host()->statusBar()->currentMessage().toStdString();
    EXPECT_EQ(steps().count(), 0);

    // An edit of another device gets through: nothing went to the removed one before it.
    QLineEdit *other = controlsWindow(kEdited)->findChild<QLineEdit *>("editField_ch1");
    QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(other->width() - 3, other->height() / 2));
    QTest::keyClicks(static_cast<QWidget *>(nullptr), QStringLiteral("-9"));
    pressAtFocus(Qt::Key_Return);
    ASSERT_TRUE(bus->waitSim(kEdited, "ch1.gain", "-9.0"));
    // An unchanged "87" count and gain still -30.0 show nothing reached the removed device.
    EXPECT_EQ(bus->simCount(kRemoved, "87"), gainRecords);
    EXPECT_EQ(bus->simGet(kRemoved, "ch1.gain"), QStringLiteral("-30.0"));
}

// The limit keeps the newest steps; a project load ends the history.
TEST_F(UndoOnTheBus, TheHistoryIsBoundedAndAProjectLoadClearsIt)
{
    steps().clear();
    // Builds a device settings element whose channel-1 gain is the given text; editFunction gets
    // it as both texts of a step.
    const auto text = [](const char *gain) {
        return QStringLiteral("<device id = \"%1\" name = \"znseries\" version = \"2.2\" alias = \"\">\r\n"
                              "<controls link1 = \"0\">\r\n"
                              "  <gain channel = \"1\" gain = \"%2\" mute = \"0\" inv = \"0\"/>\r\n"
                              "</controls>\r\n</device>\r\n")
            .arg(kEdited)
            .arg(QString::fromLatin1(gain))
            .toStdString();
    };
    const std::string oldest = text("-40.0");
    const std::string newest = text("-7.0");
    // One -40.0 step, then kLimit + 99 steps at -7.0: only the newest kLimit are kept, so the
    // -40.0 step falls out, and undoing the top step applies -7.0.
    vexa::editFunction(kEdited, "gain Out 1", oldest.c_str(), oldest.c_str());
    for (int i = 0; i < vexa::EditHistory::kLimit + 99; ++i)
        vexa::editFunction(kEdited, "gain Out 1", newest.c_str(), newest.c_str());
    EXPECT_EQ(steps().count(), vexa::EditHistory::kLimit);
    steps().undo();
    EXPECT_TRUE(bus->waitSim(kEdited, "ch1.gain", "-7.0")) << bus->simGet(kEdited, "ch1.gain").toStdString();

    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("rig.vproj"));
    ASSERT_TRUE(host()->workspaceFiles().saveProject(project));
    // Loading the just-saved project as project data for kEdited must empty the history and
    // disable the undo action.
    ASSERT_TRUE(host()->workspaceFiles().load(project, vexa::ModeProjectData, kEdited));
    EXPECT_EQ(steps().count(), 0);
    EXPECT_FALSE(host()->findChild<QAction *>("undoAction")->isEnabled());
}

} // namespace
