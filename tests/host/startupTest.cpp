// SPDX-License-Identifier: Apache-2.0
// Start-up of the main window: folders, configuration, binding, the first poll tick and its
// failure reports, and closing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QStatusBar>
#include <QTest>
#include <QToolTip>
#include <QHelpEvent>

#include "hostTestSupport.h"
#include "moduleCallbacks.h"
#include "osInfo.h"

using namespace vexa;
using hosttest::writeBytes;
using hosttest::MessageLog;
using hosttest::ProgramFolder;
using hosttest::rec;

namespace {

class FakeOs {
public:
    // Fixes the OS facts the program sees for this scope; nullopt in the destructor goes back to
    // the real ones.
    FakeOs(int major, const char *name) { platform::setOsFacts(platform::OsFacts{major, "x86_64", name}); }
    ~FakeOs() { platform::setOsFacts(std::nullopt); }
};


QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

struct FailureCase {
    const char *name;
    const char *os;
    int osMajor;
    // folderError puts a plain file where the first folder of the settings path must go.
    // communication links the rs485 module.
    bool folderError;
    bool communication;
    const char *message;    // null: start-up succeeds
};

void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.name; }

class StartupFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(StartupFailure, ReportsTheFirstFailureOnceAndCloses)
{
    const FailureCase &c = GetParam();
    // The OS is faked before the folder and the window exist, so start-up checks the fake facts.
    FakeOs os(c.osMajor, c.os);
    ProgramFolder folder;
    if (c.communication)
        folder.addModule("rs485_223");
    if (c.folderError)
        writeBytes(folder.configBase() + "/Kalvo Audio AG", "a file where a folder belongs");
    MessageLog &messages = folder.messages;
    auto main = hosttest::makeMain(folder);
    EXPECT_TRUE(messages.shown.empty()) << "nothing is reported before the first poll tick";

    main->pollTick();
    main->pollTick();
    if (!c.message) {
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_TRUE(main->running());
        EXPECT_EQ(main->exitStatus(), 0);
        // In the healthy case, two poll ticks send 16 scan requests.
        EXPECT_EQ(rec().sent.size(), 16u);
        return;
    }
    // Only one message is shown even when several checks fail. The AllThree case shows the OS
    // check reported first, then the folders, then the modules.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].kind, platform::MessageKind::Error);
    EXPECT_EQ(messages.shown[0].buttons, platform::MessageButtons::Ok);
    EXPECT_EQ(messages.shown[0].text, c.message);
    EXPECT_FALSE(main->running());
    EXPECT_FALSE(main->isVisible());
    EXPECT_NE(main->exitStatus(), 0);
    EXPECT_TRUE(rec().sent.empty()) << "no scan after a failure";
    // The configuration file is written whenever its folders could be made, even when start-up
    // fails for another reason.
    EXPECT_EQ(QFile::exists(folder.configFile()), !c.folderError);
}

// The OS check fails only for "winnt" with a major version below 5: winnt 4 fails, while winnt 5
// and every linux case pass. NoCommunicationModule therefore reaches the module check.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupFailure,
    testing::Values(FailureCase{"Healthy", "winnt", 6, false, true, nullptr},
                    // Linux 4.19 is not an old Windows.
                    FailureCase{"LinuxBelowFive", "linux", 4, false, true, nullptr},
                    FailureCase{"AllThree", "winnt", 4, true, false, "Please use Windows XP or Windows Vista"},
                    FailureCase{"OsTooOld", "winnt", 4, false, true, "Please use Windows XP or Windows Vista"},
                    FailureCase{"FolderAndModules", "winnt", 5, true, false, "config file folders error"},
                    FailureCase{"FolderOnly", "linux", 5, true, true, "config file folders error"},
                    FailureCase{"NoCommunicationModule", "linux", 3, false, false,
                                "Missing plugins, please reinstall software."}),
    [](const testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

TEST(Startup, CommunicationModuleWithoutInitFailsBinding)
{
    ProgramFolder folder;
    folder.addModule("rs485_noinit");
    folder.addModule("zn_230");
    MessageLog &messages = folder.messages;
    auto main = hosttest::makeMain(folder);
    main->pollTick();
    // Binding fails because the communication module lacks an init function, and that is the only
    // message shown.
    ASSERT_EQ(messages.texts(), std::vector<QString>{"Missing plugins, please reinstall software."});
    // Device modules were bound all the same.
    EXPECT_EQ(rec().callsStartingWith("zn_230.DEVICE_SET_CALLBACK").size(), 1u);
}

TEST(Startup, BindsEnabledModulesAndDisablesThoseLackingRequiredExports)
{
    ProgramFolder folder;
    // zn_221 is retired by zn_230, and nosave_230 lacks the DEVICE_SAVE export.
    for (const char *m : {"rs485_223", "zn_221", "zn_230", "nosave_230", "octa_223"})
        folder.addModule(m);
    auto main = hosttest::makeMain(folder);
    EXPECT_TRUE(rec().callsStartingWith("zn_221.DEVICE_SET_CALLBACK").empty()) << "retired";
    EXPECT_EQ(rec().callsStartingWith("zn_230.DEVICE_SET_CALLBACK").size(), 1u);
    EXPECT_EQ(rec().callsStartingWith("octa_223.DEVICE_SET_CALLBACK").size(), 1u);
    EXPECT_TRUE(rec().callsStartingWith("nosave_230.DEVICE_SET_CALLBACK").empty());
    // The recorder keeps the callbacks the host passed to the communication module, so the test
    // compares them with the host's own functions.
    EXPECT_EQ(rec().signal, &signalFunction);
    EXPECT_EQ(rec().receive, &receiveFunction);
    // Communication is initialised last, after the device modules were bound.
    EXPECT_EQ(rec().calls.back(), "rs485_223.COMMUNICATION_INIT()");

    const ModuleRegistry &modules = main->devices().modules();
    for (int i = 0; i < modules.count(); ++i) {
        const ModuleEntry &e = modules.entry(i);
        const DeviceFunctions &f = main->devices().moduleFunctions(i);
        // A znseries module is bound exactly when it is enabled. The octalink module is bound and
        // is the only one marked as a group.
        EXPECT_EQ(f.bound, e.moduleName() == "znseries" ? e.enabled : e.moduleName() == "octalink")
            << e.moduleName().toStdString();
        EXPECT_EQ(f.group, e.moduleName() == "octalink");
    }
    EXPECT_FALSE(modules.entry(0).enabled) << modules.entry(0).moduleName().toStdString() << " has no DEVICE_SAVE";
}

TEST(Startup, BuildsTheMainWindow)
{
    ProgramFolder folder;
    folder.addModule("rs485_223");
    auto main = hosttest::makeMain(folder);
    EXPECT_EQ(hosttest::shownTitle(*main), "Harwick Audio Soft 2.2.3");
    EXPECT_EQ(main->workspace()->size(), QSize(3200, 2400));
    EXPECT_EQ(main->workspace()->palette().color(QPalette::Window), QColor(80, 91, 105));
    EXPECT_EQ(main->workspaceArea()->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(main->minimumSize(), QSize(340, 170));
    EXPECT_EQ(main->communicationLabel()->text(), "Communication:");
    EXPECT_EQ(main->activeDeviceLabel()->text(), "Active Device: None");
    EXPECT_EQ(main->okCounterLabel()->text(), "0 of 0 devices ok");
    EXPECT_EQ(main->onlineCounterLabel()->text(), "0 of 0 devices are online");
    EXPECT_EQ(main->trafficLoop().clipboardType(), -1);
    EXPECT_EQ(main->trafficLoop().activeDevice(), -1);
    // Start-up creates the settings folder even when no configuration was read.
    EXPECT_EQ(QDir(folder.settingsFolder()).exists(), true);
}

TEST(Startup, AppliesTheStoredGeometryAndWritesItBackWithTheConfiguredChoice)
{
    ProgramFolder folder;
    folder.addModule("rs485_223");
    QDir().mkpath(folder.settingsFolder());
    writeBytes(folder.configFile(),
              "<vexaconfig version = \"2.2.3\">\r\n"
              "  <range top = \"30\" left = \"40\" width = \"500\" height = \"300\" state = \"normal\" />\r\n"
              "  <communication plugin = \"ghost\" version = \"9.9.9\" />\r\n"
              "</vexaconfig>\r\n");
    {
        auto main = hosttest::makeMain(folder);
        // The stored top becomes y and left becomes x: top 30, left 40 gives QPoint(40, 30).
        EXPECT_EQ(main->pos(), QPoint(40, 30));
        EXPECT_EQ(main->size(), QSize(500, 300));
        // The missing module falls back to rs485 2.2.3 for this run only.
        EXPECT_EQ(rec().callsStartingWith("rs485_223.COMMUNICATION_INIT").size(), 1u);
        main->move(60, 70);
        main->close();
    }
    const QByteArray written = readFile(folder.configFile());
    // After move(60, 70), closing writes top 70 and left 60, and keeps the size of 500 by 300.
    EXPECT_TRUE(written.contains("  <range top = \"70\" left = \"60\" width = \"500\" height = \"300\" state = \"normal\" />\r\n"))
        << written.toStdString();
    // The configured choice is written back as it was read, not replaced by the module actually
    // used.
    EXPECT_TRUE(written.contains("  <communication plugin = \"ghost\" version = \"9.9.9\" />\r\n"));
}

TEST(Startup, AMaximisedWindowStoresTheGeometryItReturnsTo)
{
    ProgramFolder folder;
    folder.addModule("rs485_223");
    {
        auto main = hosttest::makeMain(folder);
        main->move(60, 70);
        main->resize(500, 300);
        main->showMaximized();
        // The window state changes asynchronously, so the test waits for it. Had the size stayed
        // 500 by 300, the stored size could not show that the normal geometry was kept.
        ASSERT_TRUE(QTest::qWaitFor([&] { return main->isMaximized() && main->size() != QSize(500, 300); }))
            << "the offscreen screen takes the whole window";
        main->close();
    }
    EXPECT_TRUE(readFile(folder.configFile())
                    .contains("  <range top = \"70\" left = \"60\" width = \"500\" height = \"300\" state = \"maximized\" />"))
        << readFile(folder.configFile()).toStdString();

    // A window stored as maximised starts maximised, and showNormal brings back the stored normal
    // place and size.
    auto again = hosttest::makeMain(folder);
    EXPECT_TRUE(again->isMaximized());
    again->showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return again->size() == QSize(500, 300); }));
    EXPECT_EQ(again->pos(), QPoint(60, 70));
}

// Started maximised and closed again, run after run: the place it returns to stays where it was.
TEST(Startup, AMaximisedWindowKeepsItsNormalPlaceOverManyRuns)
{
    ProgramFolder folder;
    folder.addModule("rs485_223");
    QDir().mkpath(folder.settingsFolder());
    const QByteArray range = "  <range top = \"11\" left = \"40\" width = \"500\" height = \"300\" state = \"maximized\" />";
    writeBytes(folder.configFile(), "<vexaconfig version = \"2.2.3\">\r\n" + range + "\r\n</vexaconfig>\r\n");
    // Each run reads the file the previous run wrote, so any drift in the normal place would build
    // up over the four runs.
    for (int run = 1; run <= 4; ++run) {
        {
            auto main = hosttest::makeMain(folder);
            ASSERT_TRUE(QTest::qWaitFor([&] { return main->isMaximized(); }));
            main->close();
        }
        EXPECT_TRUE(readFile(folder.configFile()).contains(range)) << "run " << run << "\n"
                                                                   << readFile(folder.configFile()).toStdString();
    }
    auto again = hosttest::makeMain(folder);
    again->showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return again->size() == QSize(500, 300); }));
    EXPECT_EQ(again->pos(), QPoint(40, 11));
}

TEST(Startup, MenuHintsLeaveTheStatusFieldsInView)
{
    ProgramFolder folder;
    folder.addModule("rs485_223");
    auto main = hosttest::makeMain(folder);
    // A long status-bar message must not push the permanent fields out of view.
    main->statusBar()->showMessage("Loads only the data without modifing the window positions");
    for (QLabel *field : {main->communicationLabel(), main->activeDeviceLabel(), main->okCounterLabel(),
                          main->onlineCounterLabel()})
        EXPECT_TRUE(field->isVisible()) << field->text().toStdString();
}

// However narrow the window, a status-bar field shows its whole text or, shortened with an
// ellipsis, gives the whole text as its tooltip.
TEST(Startup, StatusFieldsShowTheirWholeTextOrGiveItAsTooltip)
{
    ProgramFolder folder;
    folder.addModule("rs485_223");
    auto main = hosttest::makeMain(folder);
    main->communicationLabel()->setText("Communication: auto no FTDI adapter, looking again every second");
    // 340 is the window's minimum width.
    for (const int width : {1366, 700, 340}) {
        main->resize(width, 400);
        QTest::qWait(0);
        QCoreApplication::processEvents();
        for (QLabel *field : {main->communicationLabel(), main->activeDeviceLabel(), main->okCounterLabel(),
                              main->onlineCounterLabel()}) {
            // The whole text counts as shown when the label's content width is at least the text's
            // advance.
            const bool whole = field->contentsRect().width() >= field->fontMetrics().horizontalAdvance(field->text());
            QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), field->mapToGlobal(QPoint(2, 2)));
            // A tooltip help event is sent directly, so the tooltip's text can be checked without
            // moving the mouse.
            QCoreApplication::sendEvent(field, &tip);
            const bool toldInTooltip = QToolTip::isVisible() && QToolTip::text() == field->text();
            // Hiding the tooltip keeps one field's tooltip from being taken for the next field's.
            QToolTip::hideText();
            EXPECT_TRUE(whole || toldInTooltip) << width << ": " << field->text().toStdString() << " in "
                                                << field->contentsRect().width() << " pixels";
        }
    }
}

TEST(Startup, ProjectOnTheCommandLineReplacesTheStartScan)
{
    ProgramFolder folder;
    folder.addModule("rs485_223");
    auto main = hosttest::makeMain(folder, folder.path() + "/show.vproj");
    main->pollTick();
    main->pollTick();
    // With a project given, no scan request is sent on the first poll ticks.
    EXPECT_TRUE(rec().sent.empty());
}

TEST(Startup, CallbacksDoNothingOnceClosing)
{
    ProgramFolder folder;
    folder.addModule("rs485_223");
    folder.addModule("zn_230");
    auto main = hosttest::makeMain(folder);
    // ID 3 goes to module index 1, zn_230, since rs485_223 holds index 0.
    main->devices().ids().allocate(3, 1);
    folder.messages.answer = platform::MessageResult::Discard;   // the device is in no project
    main->close();
    EXPECT_FALSE(main->running());
    const size_t calls = rec().calls.size();
    // After closing, received text, signals and all three ticks cause no further module calls and
    // no active device.
    rec().receive("<set device = \"03\">x</set>");
    rec().signal(3, SignalActivated);
    main->pollTick();
    main->updateTick();
    main->scanTick();
    EXPECT_EQ(rec().calls.size(), calls);
    EXPECT_EQ(main->trafficLoop().activeDevice(), -1);
}

TEST(Startup, DeletingTheHostDestroysTheInstancesWhoseWindowsItHolds)
{
    ProgramFolder folder;
    folder.addModule("rs485_223");
    folder.addModule("zn_230");
    auto main = hosttest::makeMain(folder);
    main->devices().ids().allocate(3, 1);
    main->devices().ids().allocate(5, 1);
    rec().calls.clear();
    main.reset();
    // Each allocated ID's instance is destroyed once, here in ID order, 3 then 5.
    EXPECT_EQ(rec().calls, (std::vector<std::string>{"zn_230.DEVICE_DESTROY(3)", "zn_230.DEVICE_DESTROY(5)"}));
}
