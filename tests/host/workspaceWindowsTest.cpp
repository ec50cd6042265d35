// SPDX-License-Identifier: Apache-2.0
// The workspace windows driven offscreen: the menus, the add-new-device wizard with devices
// added offline, the module windows, About and the manual.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "aboutWindow.h"
#include "addDeviceWizard.h"
#include "communicationModuleWindow.h"
#include "deviceListWindow.h"
#include "deviceModuleWindow.h"
#include "hostTestSupport.h"
#include "messageWindow.h"
#include "problemWindow.h"
#include "vexaConfig.h"
#include "workspaceBanner.h"

using namespace vexa;
using hosttest::rec;
using Calls = std::vector<std::string>;

namespace {

// Collects the text of each row in row order, so a whole list can be checked against one
// QStringList; an empty list gives an empty QStringList.
QStringList items(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

// Fixture for the tests below, which rely on the modules passed to start. The communication window
// lists rs485_223, rs485_224 and tcpbus_100. The device lists hold legacy_180, null_223, zn_221
// and zn_230. The group lists hold duo_223 and octa_223.
class Windows : public hosttest::HostFixture {
protected:
    void SetUp() override
    {
        start({"rs485_223", "rs485_224", "tcpbus_100", "zn_221", "zn_230", "legacy_180", "null_223", "octa_223",
               "duo_223"});
        // Taken once after start, so a test reads the same wizard that the menu entries and the
        // device list open. The part of the create-failure test that runs after main.reset() asks
        // its new main window for its own wizard instead.
        wizard = main->addDeviceWizard();
    }
    // Shorthand for the folder's message log. The tests read its modal titles and shown texts from
    // it, and set its modal hook to answer dialogs.
    hosttest::MessageLog &messages() { return folder.messages; }

    AddDeviceWizard *wizard = nullptr;
};

// Undo and Redo wait for a step to take back.
TEST_F(Windows, EveryMenuEntryIsEnabledWithItsShortcutAndHint)
{
    // Only these two entries are expected to be disabled at start; every other entry must be
    // enabled.
    const QStringList waitingForSteps = {"&Undo", "&Redo"};
    QStringList entries;
    // Walks every top-level menu and each entry in it. Separators are skipped, so they add neither
    // text nor a missing status tip.
    for (QAction *menu : main->menuBar()->actions())
        for (QAction *action : menu->menu()->actions()) {
            if (action->isSeparator())
                continue;
            entries << action->text();
            // The entry's text is streamed with each expectation, so a failure names the entry.
            EXPECT_EQ(action->isEnabled(), !waitingForSteps.contains(action->text())) << action->text().toStdString();
            EXPECT_FALSE(action->statusTip().isEmpty()) << action->text().toStdString();
        }
    // Each with the key that opens it in its menu.
    EXPECT_EQ(entries, QStringList({"&New project", "&Load project", "&Recent projects", "&Save project", "Save project &as",
                                    "Load sa&mple projects", "Load active device &preset", "Sa&ve active device preset as",
                                    "E&xit", "&Undo", "&Redo", "Show device &list", "&Add new device",
                                    "&Clear active device settings", "&Scan", "&Add new group",
                                    "&Communication module settings", "Show available &device modules", "&Manual",
                                    "&About"}));
    // Spot-checks the shortcuts and the two status tips whose wording is fixed.
    EXPECT_EQ(main->menuAction("New project")->shortcut(), QKeySequence("Ctrl+N"));
    EXPECT_EQ(main->menuAction("Undo")->shortcut(), QKeySequence("Ctrl+Z"));
    EXPECT_EQ(main->menuAction("Redo")->shortcut(), QKeySequence("Ctrl+Shift+Z"));
    EXPECT_EQ(main->menuAction("Show device list")->shortcut(), QKeySequence("Ctrl+D"));
    EXPECT_EQ(main->menuAction("Add new device")->shortcut(), QKeySequence("Ctrl+A"));
    EXPECT_EQ(main->menuAction("Scan")->shortcut(), QKeySequence("Ctrl+F"));
    EXPECT_EQ(main->menuAction("Add new group")->shortcut(), QKeySequence("Ctrl+G"));
    EXPECT_EQ(main->menuAction("Load active device preset")->statusTip(),
              "Loads only the data without modifing the window positions");
    EXPECT_EQ(main->menuAction("Clear active device settings")->statusTip(), "Reset current device settings");

    // Each runs its window.
    for (const char *entry : {"Scan", "Add new device", "Add new group", "Communication module settings",
                              "Show available device modules", "About"})
        main->menuAction(entry)->trigger();
    // One title per triggered entry, in trigger order. "Add new device" and "Add new group" both
    // open the wizard under the same title, so that title appears twice.
    EXPECT_EQ(messages().modalTitles,
              std::vector<QString>({"Find devices", "Add new device", "Add new device", "Available communication modules",
                                    "Available device modules", "About Harwick Audio"}));
}

TEST_F(Windows, WizardOffersEnabledModulesOfTheKindAndFreeIds)
{
    // With IDs 1 and 254 taken, the free IDs are 2 to 253, which is 254 - 2 = 252 entries, and the
    // lowest is 2.
    add(1, "znseries");
    add(254, "octalink");
    wizard->prepare("device");
    EXPECT_EQ(wizard->windowTitle(), "Add new device");
    EXPECT_EQ(wizard->pages()->tabText(0), "Step 1: select type");
    EXPECT_EQ(wizard->pages()->tabText(1), "Step 2: select id");
    // In module table order (the folder's, by name).
    EXPECT_EQ(items(wizard->typeList()),
              QStringList({"Test Maker Test legacy_180 Version: 1.8.0", "Test Maker Test zn_230 Version: 2.3.0"}))
        << "retired versions and the null module are not offered";
    // The ID box holds only free IDs.
    EXPECT_EQ(wizard->idBox()->count(), 252);
    EXPECT_EQ(wizard->idBox()->itemText(0), "2");
    // Row 1 is zn_230, so Next must carry that type's name onto the second page.
    wizard->typeList()->setCurrentRow(1);
    wizard->nextButton()->click();
    EXPECT_EQ(wizard->pages()->currentIndex(), 1);
    EXPECT_EQ(wizard->selectedTypeLabel()->text(), "Selected type: Test zn_230");
    EXPECT_EQ(wizard->idBox()->currentText(), "2") << "a device gets the lowest free ID";
    wizard->previousButton()->click();
    EXPECT_EQ(wizard->pages()->currentIndex(), 0);

    // The kind "vdevice" lists the group modules. Moving to page 1 by its tab, not by Next, still
    // fills the ID box; 254 is taken, so 253 is the highest free ID.
    wizard->prepare("vdevice");
    EXPECT_EQ(items(wizard->typeList()),
              QStringList({"Test Maker Test duo_223 Version: 2.2.3", "Test Maker Test octa_223 Version: 2.2.3"}));
    wizard->pages()->setCurrentIndex(1);   // by its tab
    EXPECT_EQ(wizard->idBox()->currentText(), "253") << "a group gets the highest";
    // Preparing and paging the wizard must not raise any message.
    EXPECT_TRUE(messages().shown.empty());
}

TEST_F(Windows, WizardAddsADeviceThatWorksOfflineAndTakesItsDeviceWhenItAnswers)
{
    // Stands in for a user: while the wizard is modal, it picks row 1 (zn_230), moves on, types ID
    // 7 and clicks Add. It returns the wizard's own result, so the trigger call comes back as if
    // the dialog had been run by hand.
    messages().modal = [this](QDialog &) {
        wizard->typeList()->setCurrentRow(1);
        wizard->nextButton()->click();
        wizard->idBox()->setCurrentText("7");
        wizard->addButton()->click();
        return wizard->result();
    };
    main->menuAction("Add new device")->trigger();
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
    EXPECT_EQ(rec().calls, (Calls{"zn_230.DEVICE_CREATE(window,7,1)", "zn_230.DEVICE_SHOW(7)"}))
        << "created keeping its own settings, and shown";
    EXPECT_EQ(ids().device(7), "Test zn_230");
    EXPECT_TRUE(ids().visible(7));
    // The new device gets a row in the device list right away.
    EXPECT_EQ(main->deviceList()->grid()->rowCount(), 1);

    // Offline, it is polled like any device; a scan reply for its ID creates nothing new.
    rec().calls.clear();
    rec().device(7).pollResult = 1;
    rec().device(7).buffer = "<set device = \"07\" command = \"80\">00</set>\r\n";
    // The device's poll reports 1 and a buffer, and one poll tick must send that buffer onto the
    // bus exactly as written.
    main->pollTick();
    EXPECT_EQ(rec().sent, std::vector<std::string>{"<set device = \"07\" command = \"80\">00</set>\r\n"});
    // A scan reply for an ID that already has a device must not create a second one.
    rec().receive("<scan device = \"07\" command = \"20\">03100204</scan>");
    main->updateTick();
    EXPECT_TRUE(rec().callsWith("DEVICE_CREATE").empty());
    // A reply for device 7 reaches its module through exactly one DEVICE_PUTXML.
    rec().receive("<set device = \"07\" command = \"20\">01</set>");
    EXPECT_EQ(rec().callsWith("DEVICE_PUTXML").size(), 1u);
    // Once the device signals online, its status changes from its offline start.
    rec().signal(7, SignalOnline);
    EXPECT_EQ(ids().status(7), "online");

    // A group: no status, the highest free ID.
    messages().modal = [this](QDialog &) {
        wizard->nextButton()->click();
        wizard->addButton()->click();
        return wizard->result();
    };
    main->menuAction("Add new group")->trigger();
    EXPECT_TRUE(ids().inUse(254));
    EXPECT_EQ(ids().status(254), "");
    EXPECT_EQ(ids().device(254), "Test duo_223");
}

TEST_F(Windows, WizardStaysOpenWhenTheModuleCannotCreateAndRefusesWithoutChoices)
{
    // The create result is set for ID 1, the lowest free ID and so the one the wizard offers. Add
    // is clicked straight from the first page with the default type.
    rec().device(1).createResult = -1;
    wizard->prepare("device");
    wizard->addButton()->click();
    EXPECT_EQ(messages().texts(), std::vector<QString>{"Unknown error creating device! - please restart application! "});
    // On failure the wizard shows the error, is not accepted and shows no device, so the user can
    // try again.
    EXPECT_NE(wizard->result(), QDialog::Accepted);
    EXPECT_TRUE(rec().callsWith("DEVICE_SHOW").empty());

    // Fills every ID from 1 to 254, so preparing again leaves the ID box empty and Add disabled.
    for (int id = 1; id <= 254; ++id)
        if (!ids().inUse(id))
            add(id, "znseries");
    wizard->prepare("device");
    EXPECT_EQ(wizard->idBox()->count(), 0);
    EXPECT_FALSE(wizard->addButton()->isEnabled());

    // No group module at all.
    main.reset();
    hosttest::ProgramFolder bare;
    bare.addModule("rs485_223");
    bare.addModule("zn_230");
    auto lonely = hosttest::makeMain(bare);
    lonely->addDeviceWizard()->prepare("vdevice");
    // Asking for groups with no group module gives this message, and both Next and the pages are
    // disabled, so nothing can be picked.
    EXPECT_EQ(bare.messages.texts(), std::vector<QString>{"missing plugin - please reinstall software!"});
    EXPECT_FALSE(lonely->addDeviceWizard()->nextButton()->isEnabled());
    EXPECT_FALSE(lonely->addDeviceWizard()->pages()->isEnabled());
}

TEST_F(Windows, TheDeviceListAddsOfflineDevicesThroughTheWizard)
{
    // The device list's Add button opens the same modal wizard, offering the same two device types
    // as the menu.
    main->showDeviceList();
    EXPECT_TRUE(main->deviceList()->addButton()->isEnabled());
    main->deviceList()->addButton()->click();
    EXPECT_EQ(messages().modalTitles, std::vector<QString>{"Add new device"});
    EXPECT_EQ(wizard->typeList()->count(), 2);
}

TEST_F(Windows, CommunicationModulesAreListedAndOneIsChosenForTheNextStart)
{
    CommunicationModuleWindow *window = main->communicationModuleWindow();
    main->deviceModuleWindow()->refresh();   // stores rows of device modules in the same table
    window->refresh();
    // "[active]" marks rs485_223 only. Nothing is selected yet, so both buttons start disabled.
    EXPECT_EQ(items(window->list()), QStringList({"Test Maker Test rs485_223 version: 2.2.3 [active]",
                                                  "Test Maker Test rs485_224 version: 2.2.4",
                                                  "Test Maker Test tcpbus_100 version: 2.0.0"}));
    EXPECT_FALSE(window->configureButton()->isEnabled());
    EXPECT_FALSE(window->useButton()->isEnabled());

    // Selecting row 2 (tcpbus_100) enables both buttons. Configure goes to that module's
    // COMMUNICATION_CONFIGURE.
    window->list()->setCurrentRow(2);
    EXPECT_TRUE(window->configureButton()->isEnabled());
    EXPECT_TRUE(window->useButton()->isEnabled());
    window->configureButton()->click();
    EXPECT_EQ(rec().calls.back(), "tcpbus_100.COMMUNICATION_CONFIGURE()");
    // Clicked twice, so each click shows the restart notice again, as an information message.
    window->useButton()->click();
    window->useButton()->click();
    EXPECT_EQ(messages().texts(), std::vector<QString>(2, "Communication plugin changed - please restart orbita dsp software."));
    EXPECT_EQ(messages().shown[0].kind, platform::MessageKind::Information);
    // The choice is stored as the name and the version, apart: "tcpbus" and "2.0.0".
    EXPECT_EQ(main->communicationChoice().moduleName, "tcpbus");
    EXPECT_EQ(main->communicationChoice().version, "2.0.0");

    // Closing writes the config file. The choice read back from it matches, and the chosen module
    // is never initialised in this run.
    main->close();
    VexaConfig written;
    ASSERT_TRUE(readConfigFile(folder.configFile(), written));
    EXPECT_EQ(written.communication.moduleName, "tcpbus");
    EXPECT_EQ(written.communication.version, "2.0.0");
    EXPECT_EQ(rec().callsWith("tcpbus_100.COMMUNICATION_INIT").size(), 0u) << "the running module stays";
}

TEST_F(Windows, DeviceModulesAreListedByKind)
{
    DeviceModuleWindow *window = main->deviceModuleWindow();
    window->refresh();
    EXPECT_EQ(window->windowTitle(), "Available device modules");
    // Device and group modules go into separate lists, each in name order. Among them, only zn_221
    // lacks "[active]".
    EXPECT_EQ(items(window->deviceList()), QStringList({"Test Maker Test legacy_180 version: 1.8.0 [active]",
                                                        "Test Maker Test null_223 version: 2.2.3 [active]",
                                                        "Test Maker Test zn_221 version: 2.2.1",
                                                        "Test Maker Test zn_230 version: 2.3.0 [active]"}));
    EXPECT_EQ(items(window->groupList()), QStringList({"Test Maker Test duo_223 version: 2.2.3 [active]",
                                                       "Test Maker Test octa_223 version: 2.2.3 [active]"}));
    // Row 1 of the communication window is a communication module, whatever row 1 was here.
    main->communicationModuleWindow()->refresh();
    main->communicationModuleWindow()->list()->setCurrentRow(1);
    main->communicationModuleWindow()->useButton()->click();
    EXPECT_EQ(main->communicationChoice().moduleName, "rs485");
    EXPECT_EQ(main->communicationChoice().version, "2.2.4");
}

// Whatever the main window's size and place, the module, problem and message windows open
// whole on the screen, and the module lists show each entry whole.
TEST_F(Windows, TheirOwnWindowsOpenWhollyOnScreenOverASmallMainWindow)
{
    // The available area of the main window's screen; every opened frame must fit inside it.
    const QRect screen = main->screen()->availableGeometry();
    struct Opened {
        QString what;
        QRect frame;
        QStringList cutEntries;
    };
    std::vector<Opened> opened;
    // Records the window's title and frame, plus each list entry whose text, measured in the
    // list's own font, is wider than the list's viewport and so would be cut.
    const auto look = [&](QWidget &window) {
        Opened o{window.windowTitle(), window.frameGeometry(), {}};
        for (const QListWidget *list : window.findChildren<QListWidget *>())
            for (int i = 0; i < list->count(); ++i)
                if (list->fontMetrics().horizontalAdvance(list->item(i)->text()) > list->viewport()->width())
                    o.cutEntries << list->item(i)->text();
        opened.push_back(o);
    };
    // Shows each modal dialog, records it, hides it and answers Rejected, so showModules returns
    // without a user.
    platform::setModalAnswerer([&](QDialog &dialog) {
        dialog.show();
        look(dialog);
        dialog.hide();
        return int(QDialog::Rejected);
    });
    // Lets the main window shrink to 340x170.
    main->setMinimumSize(0, 0);
    // Two passes: the small main window at the screen's top-left, then in its bottom-right corner.
    for (const QPoint corner : {screen.topLeft(), screen.bottomRight() - QPoint(340, 170)}) {
        main->setGeometry(QRect(corner, QSize(340, 170)));
        main->communicationModuleWindow()->showModules();
        main->deviceModuleWindow()->showModules();
        main->problemWindow()->showProblem("A problem", "Its solution", "Another one");
        look(*main->problemWindow());
        main->problemWindow()->hide();
        main->messageWindow()->showText("A message");
        look(*main->messageWindow());
        main->messageWindow()->hide();
    }
    platform::setModalAnswerer({});
    // Two passes of four windows each: two module windows, the problem window and the message
    // window, which makes 8.
    ASSERT_EQ(opened.size(), 8u);
    for (const Opened &o : opened) {
        // On failure, prints the window's title with its frame position and size.
        EXPECT_TRUE(screen.contains(o.frame)) << o.what.toStdString() << ": " << o.frame.x() << ',' << o.frame.y() << ' '
                                              << o.frame.width() << 'x' << o.frame.height();
        EXPECT_TRUE(o.cutEntries.isEmpty()) << o.what.toStdString() << ": " << o.cutEntries.join(" | ").toStdString();
    }
}

// The menus open from the keyboard: F10 opens the first, Alt and a title's key that menu.
TEST_F(Windows, MenusOpenFromTheKeyboard)
{
    // Key clicks go to the active window, so the main window is shown and made active, and the
    // test waits until it is.
    main->show();
    QApplication::setActiveWindow(main.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    QMenuBar *bar = main->menuBar();
    // F10 must make the first menu of the bar active.
    QTest::keyClick(main.get(), Qt::Key_F10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->activeAction() != nullptr; }));
    EXPECT_EQ(bar->activeAction(), bar->actions().value(0));
    // Two Escapes, each sent to the open popup if there is one and otherwise to the bar. This
    // leaves the bar inactive before the Alt test.
    QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : bar, Qt::Key_Escape);
    QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : bar, Qt::Key_Escape);

    // Alt+D must open the menu whose title has D as its key.
    QTest::keyClick(main.get(), Qt::Key_D, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->activeAction() != nullptr; }));
    EXPECT_EQ(bar->activeAction()->text(), "&Devices");
    // Closes any popup still open, so none is left over for later tests.
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

// An empty workspace says why: no link to the bus (in the module's own words), or a scan that
// found nothing; each with the next step as a button. With devices and a link it says nothing.
TEST_F(Windows, AnEmptyWorkspaceSaysWhyAndOffersTheNextStep)
{
    WorkspaceBanner *banner = main->workspaceBanner();
    // A link state of 0 followed by a poll tick must show the no-link banner, with a settings
    // button and no scan button.
    rec().linkState = 0;
    main->pollTick();
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->problem(), WorkspaceBanner::Problem::NoLink);
    EXPECT_TRUE(banner->text().startsWith("No connection to the bus")) << banner->text().toStdString();
    ASSERT_TRUE(banner->settingsButton()->isVisible());
    EXPECT_FALSE(banner->scanButton()->isVisible());
    rec().calls.clear();
    // The settings button goes to the communication module's configure call exactly once.
    banner->settingsButton()->click();
    EXPECT_EQ(rec().callsWith("COMMUNICATION_CONFIGURE").size(), 1u);

    // With the link back, the banner stays hidden until the scan wait ends. After that it shows
    // the no-device problem with a scan button.
    rec().linkState = 1;
    main->pollTick();
    EXPECT_FALSE(banner->isVisible()) << "the scan still has its time";
    main->scanWaitEnded();
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->problem(), WorkspaceBanner::Problem::NoDevice);
    EXPECT_TRUE(banner->scanButton()->isVisible());

    // Gives ID 3 to zn_230 directly, and the allocation must return 3. After the device list is
    // refreshed, a device and a link together hide the banner.
    ASSERT_EQ(main->devices().ids().allocate(3, hosttest::moduleIndex(main->devices().modules(), "zn_230")), 3);
    main->refreshDeviceList();
    EXPECT_FALSE(banner->isVisible());
}

TEST_F(Windows, AboutShowsTheVersionAndOpensTheLink)
{
    AboutWindow *about = main->aboutWindow();
    EXPECT_EQ(about->windowTitle(), "About Harwick Audio");
    QStringList texts;
    // Collects the texts of the window's non-empty labels, so each line can be checked as a whole.
    for (QLabel *label : about->findChildren<QLabel *>())
        if (!label->text().isEmpty())
            texts << label->text();
    EXPECT_TRUE(texts.contains("Harwick Audio"));
    EXPECT_TRUE(texts.contains("Harwick Audio Soft"));
    EXPECT_TRUE(texts.contains("Version 2.2.3"));
    LinkLabel *link = about->link();
    // The link is underlined and shows a pointing hand. Its text turns blue while the mouse is
    // over it and black again once the mouse leaves.
    EXPECT_TRUE(link->font().underline());
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::black));
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(link, &enter);
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::black));
    // Shown before the click, and the click must open the link's address through the recorded URL
    // opener.
    about->show();
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(hosttest::openedUrls(), std::vector<QUrl>{QUrl("https://www.kalvo-audio.com")});
    EXPECT_EQ(about->closeButton()->text(), "close window");
}

TEST_F(Windows, ManualOpensBesideTheProgramOrSaysItIsMissing)
{
    // Without the file, the entry names its full path in a message and opens nothing.
    main->menuAction("Manual")->trigger();
    const QString manual = folder.path() + "/manual.pdf";
    EXPECT_EQ(messages().texts(), std::vector<QString>{"The manual is missing: " + manual + " - please reinstall software."});
    EXPECT_TRUE(hosttest::openedUrls().empty());

    // Writes only a PDF header line; the test checks that the file exists, not its content.
    QFile pdf(manual);
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4\n");
    pdf.close();
    main->menuAction("Manual")->trigger();
    // With the file present, it opens as a local file URL and adds no message: the count stays at
    // the earlier 1.
    EXPECT_EQ(hosttest::openedUrls(), std::vector<QUrl>{QUrl::fromLocalFile(manual)});
    EXPECT_EQ(messages().shown.size(), 1u);
}

// The manual the build writes beside the program: a PDF with its pages and every picture.
// The windows that show text from devices and files (the old-firmware notice, a port's name, a
// problem with a device's name) show it as written, never as rich text.
TEST(OutsideText, IsShownAsWrittenInTheNoticeAndProblemWindows)
{
    // Holds tags, an ampersand, quotes and a newline. Each label's accessible name must equal this
    // text character for character.
    const QString text = "Device <u>Main</u> & \"B\"\nsecond <b>line</b>";
    // A plain widget serves as parent, with no main window of the program.
    QWidget main;
    main.resize(400, 300);
    main.show();
    auto *notice = new MessageWindow(&main);
    notice->showText(text);
    auto *problem = new ProblemWindow(&main);
    problem->showProblem(text, text, text);
    for (QLabel *label : {notice->textLabel(), problem->problemLabel(), problem->solutionLabel(), problem->secondSolutionLabel()})
        EXPECT_EQ(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name).toStdString(), text.toStdString());
}

TEST(Manual, IsBuiltBesideTheProgramWithItsPictures)
{
#ifndef VEXA_MANUAL_PDF
    // Without VEXA_MANUAL_PDF defined there is no file to check, so the test is skipped.
    GTEST_SKIP() << "this build leaves the manual out (VEXA_MANUAL=OFF)";
#else
    QFile pdf(VEXA_MANUAL_PDF);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
    // "/Type /Page" is a prefix of "/Type /Pages", so each page-tree node is counted once too
    // often. For example, 7 matches minus 1 page tree gives 6 pages.
    const qsizetype pages = bytes.count("/Type /Page") - bytes.count("/Type /Pages");
    EXPECT_GE(pages, 6);
    // main, controls, device list, scan, wizard, load-project, both module windows, About.
    EXPECT_GE(bytes.count("/Subtype /Image"), 9);
#endif
}
