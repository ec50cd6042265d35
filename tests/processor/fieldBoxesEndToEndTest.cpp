// SPDX-License-Identifier: Apache-2.0
// The value and name boxes of a processor's windows end to end, typed into through the focus as
// the keyboard reaches them: znsim on a pseudo-terminal, the host's real main window with the
// real modules. A typo never reaches the device, the menus' shortcuts never take the editing keys
// of a focused box, and a name with a Latin-1 letter travels as one byte a letter and comes back
// the same.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <regex>

#include "hostOnBus.h"

using vexa::test::HostOnBus;

namespace {

// The simulated device these tests type into.
constexpr int kBoxesDeviceId = 9;
const QString kBuehne = QString::fromUtf16(u"B\u00fchne");
const std::string kBuehneLatin1 = "B\xFC" "hne";
constexpr QPoint kName1{20, 29};   // channel 1's name text on the controls window
constexpr QPoint kName2{80, 29};
constexpr QPoint kTitle{60, 8};

class BoxesOnTheBus : public ::testing::Test {
protected:
    static inline HostOnBus *bus = nullptr;

    static void SetUpTestSuite()
    {
        bus = new HostOnBus;
        ASSERT_TRUE(bus->startBus({"--devices", QString::number(kBoxesDeviceId)}, {QStringLiteral("set %1 ch1.gain -12").arg(kBoxesDeviceId)}));
        bus->startHost();
    }
    static void TearDownTestSuite()
    {
        delete bus;
        bus = nullptr;
    }

    static vexa::MainWindow *host() { return bus->host(); }
    static QLineEdit *box(const char *name) { return host()->workspace()->findChild<QLineEdit *>(name); }
    static QWidget *controlsWindow()
    {
        QLineEdit *b = box("editField_ch1");
        return b && b->isVisible() ? b->parentWidget() : nullptr;
    }
    static QString simCommand(const QString &command) { return bus->sim().command(command); }
    // The data of the last record of that command to that adrh, as hex.
    static QString lastRecord(const char *command, int adrh)
    {
        return simCommand(QStringLiteral("last %1 %2 %3").arg(kBoxesDeviceId).arg(command).arg(adrh));
    }
    // A name record's data: four zeros, then the name's bytes padded with blanks to 19.
    static QString nameRecord(const std::string &bytes)
    {
        QByteArray padded = QByteArray::fromStdString(bytes);
        padded.append(19 - padded.size(), ' ');
        return QStringLiteral("0000") + QString::fromLatin1(padded.toHex().toUpper());
    }
    // Online with its window open, and the names of the initial sequence answered.
    static bool ready()
    {
        return bus->waitOnline({kBoxesDeviceId}) && QTest::qWaitFor([] {
            return controlsWindow() && bus->simCount(kBoxesDeviceId, "94") >= 2
                && !host()->devices().ids().name(kBoxesDeviceId).isEmpty();
        }, 20000);
    }
    // Keys as the keyboard delivers them: to the focus, through the window's shortcut handling.
    static void typeAtFocus(const QString &text) { QTest::keyClicks(static_cast<QWidget *>(nullptr), text); }
    static void pressAtFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(static_cast<QWidget *>(nullptr), key, modifiers);
    }
    static void doubleClick(QWidget *w, QPoint at)
    {
        QTest::mousePress(w, Qt::LeftButton, {}, at);
        QTest::mouseRelease(w, Qt::LeftButton, {}, at);
        QTest::mouseDClick(w, Qt::LeftButton, {}, at);
        QTest::mouseRelease(w, Qt::LeftButton, {}, at);
    }
};

TEST_F(BoxesOnTheBus, ATypoInAGainBoxLeavesTheDevicesGainAsItWas)
{
    ASSERT_TRUE(ready());
    QLineEdit *gain = box("editField_ch1");
    const QString shown = gain->text();
    const QString held = bus->simGet(kBoxesDeviceId, "ch1.gain");
    const int gainRecords = bus->simCount(kBoxesDeviceId, "87");
    QTest::mouseClick(gain, Qt::LeftButton, {}, QPoint(gain->width() - 3, gain->height() / 2));
    typeAtFocus(QStringLiteral("--20"));
    pressAtFocus(Qt::Key_Return);
    EXPECT_EQ(gain->text(), shown);

    // A later edit of the same poll order shows that nothing went before it.
    QTest::mouseClick(controlsWindow(), Qt::LeftButton, {}, kName2);
    ASSERT_EQ(QApplication::focusWidget(), box("nameEdit_ch2"));
    typeAtFocus(QStringLiteral("Mark"));
    pressAtFocus(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([] { return lastRecord("95", 2) == nameRecord("Mark"); }, 10000))
        << lastRecord("95", 2).toStdString();
    EXPECT_EQ(bus->simCount(kBoxesDeviceId, "87"), gainRecords);
    EXPECT_EQ(bus->simGet(kBoxesDeviceId, "ch1.gain"), held);

    // The same box takes a readable value.
    QTest::mouseClick(gain, Qt::LeftButton, {}, QPoint(gain->width() - 3, gain->height() / 2));
    typeAtFocus(QStringLiteral("-20"));
    pressAtFocus(Qt::Key_Return);
    EXPECT_TRUE(bus->waitSim(kBoxesDeviceId, "ch1.gain", "-20.0")) << bus->simGet(kBoxesDeviceId, "ch1.gain").toStdString();
}

// The keys a text field edits with stay with the field: the menus' window-wide shortcuts (Ctrl+A
// adds a device) never see them while a box of the workspace has the focus.
TEST_F(BoxesOnTheBus, MenuShortcutsNeverTakeTheEditingKeysOfAFocusedBox)
{
    ASSERT_TRUE(ready());
    ASSERT_TRUE(QTest::qWaitForWindowActive(host()));
    // Ctrl+Z in a box that holds no typing is the workspace's undo: with a step left by an
    // earlier test of this program it would fire. The keys are checked with nothing to undo.
    host()->editHistory().clear();
    QStringList fired;
    for (QAction *action : host()->menuBar()->findChildren<QAction *>())
        if (!action->shortcut().isEmpty())
            QObject::connect(action, &QAction::triggered, host(), [&fired, action] { fired << action->text(); });
    auto *plain = new QLineEdit(host()->workspace());
    plain->setGeometry(600, 600, 120, 22);
    plain->setText(QStringLiteral("plain"));
    plain->show();

    const struct {
        const char *field;
        std::function<QLineEdit *()> focus;   // as the user gets there; the box expected to have the focus
    } fields[] = {
        {"gain box", [] {
             QLineEdit *gain = box("editField_ch1");
             QTest::mouseClick(gain, Qt::LeftButton, {}, QPoint(3, gain->height() / 2));
             return gain;
         }},
        {"channel name", [] {
             QTest::mouseClick(controlsWindow(), Qt::LeftButton, {}, kName1);
             return box("nameEdit_ch1");
         }},
        {"window rename", [] {
             QWidget *w = controlsWindow();
             doubleClick(w, kTitle);
             for (QLineEdit *b : w->findChildren<QLineEdit *>())
                 if (b->isVisible() && b->y() == 0)
                     return b;
             return static_cast<QLineEdit *>(nullptr);
         }},
        {"plain text field", [plain] {
             QTest::mouseClick(plain, Qt::LeftButton, {}, QPoint(3, 10));
             return plain;
         }},
    };
    const std::pair<Qt::Key, Qt::KeyboardModifiers> editingKeys[] = {
        {Qt::Key_A, Qt::ControlModifier}, {Qt::Key_C, Qt::ControlModifier}, {Qt::Key_V, Qt::ControlModifier},
        {Qt::Key_X, Qt::ControlModifier}, {Qt::Key_Z, Qt::ControlModifier}, {Qt::Key_Home, Qt::NoModifier},
        {Qt::Key_End, Qt::NoModifier},    {Qt::Key_Left, Qt::NoModifier},     {Qt::Key_Delete, Qt::NoModifier},
        {Qt::Key_Backspace, Qt::NoModifier},
    };
    for (const auto &f : fields) {
        QLineEdit *field = f.focus();
        ASSERT_TRUE(field) << f.field;
        EXPECT_EQ(QApplication::focusWidget(), field) << f.field;
        const QString text = field->text();
        ASSERT_FALSE(text.isEmpty()) << f.field;
        field->setCursorPosition(1);
        pressAtFocus(Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(field->selectedText(), text) << f.field;
        for (const auto &[key, modifiers] : editingKeys)
            pressAtFocus(key, modifiers);
        EXPECT_TRUE(fired.isEmpty()) << f.field << ": " << fired.join(", ").toStdString();
        fired.clear();
        pressAtFocus(Qt::Key_Escape);
    }
    delete plain;
}

// "B\xFChne" loaded from a project goes to the device as five bytes, comes back from it into a
// fresh host, shows as the same five letters and is saved as the same bytes.
TEST_F(BoxesOnTheBus, ALatin1NameTravelsAsOneByteALetterAndComesBackTheSame)
{
    ASSERT_TRUE(ready());
    QTemporaryDir files;
    const QString project = files.filePath(QStringLiteral("rig.vproj"));
    ASSERT_TRUE(host()->workspaceFiles().saveProject(project));
    QFile file(project);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::string text = file.readAll().toStdString();
    file.close();
    text = std::regex_replace(text, std::regex("alias = \"[^\"]*\""), "alias = \"" + kBuehneLatin1 + "\"");
    text = std::regex_replace(text, std::regex("<channel nr = \"1\" name = \"[^\"]*\""),
                              "<channel nr = \"1\" name = \"" + kBuehneLatin1 + "\"");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.data(), qint64(text.size()));
    file.close();

    ASSERT_TRUE(host()->workspaceFiles().load(project, vexa::ModeProjectData, -1));
    EXPECT_TRUE(QTest::qWaitFor([] { return lastRecord("95", 1) == nameRecord(kBuehneLatin1); }, 20000))
        << lastRecord("95", 1).toStdString();
    EXPECT_TRUE(QTest::qWaitFor([] { return lastRecord("8F", 2) == nameRecord(kBuehneLatin1); }, 20000))
        << lastRecord("8F", 2).toStdString();

    // A fresh host learns both names from the device.
    bus->startHost();
    ASSERT_TRUE(ready());
    EXPECT_TRUE(QTest::qWaitFor([] { return host()->devices().ids().name(kBoxesDeviceId) == kBuehne; }, 10000))
        << host()->devices().ids().name(kBoxesDeviceId).toStdString();
    EXPECT_TRUE(QTest::qWaitFor([] { return controlsWindow()->windowTitle() == kBuehne; }, 10000))
        << controlsWindow()->windowTitle().toStdString();
    // Channel 1's name as its name box shows it when the user clicks the name.
    const auto shownName = [] {
        QTest::mouseClick(controlsWindow(), Qt::LeftButton, {}, kName1);
        const QString name = box("nameEdit_ch1") ? box("nameEdit_ch1")->text() : QString();
        pressAtFocus(Qt::Key_Escape);
        return name;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownName() == kBuehne; }, 10000)) << shownName().toStdString();

    const QString again = files.filePath(QStringLiteral("again.vproj"));
    ASSERT_TRUE(host()->workspaceFiles().saveProject(again));
    QFile saved(again);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const std::string savedText = saved.readAll().toStdString();
    EXPECT_NE(savedText.find("alias = \"" + kBuehneLatin1 + "\""), std::string::npos);
    EXPECT_NE(savedText.find("<channel nr = \"1\" name = \"" + kBuehneLatin1 + "\""), std::string::npos);
}

} // namespace
