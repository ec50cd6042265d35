// SPDX-License-Identifier: Apache-2.0
// The File menu, "Clear active device settings" and the project named on the command line,
// through the main window: questions, file dialogs, the load-project dialog, captions and the
// current paths.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>

#include "deviceListWindow.h"
#include "hostTestSupport.h"
#include "loadProjectDialog.h"
#include "settingsFile.h"

using namespace vexa;
using hosttest::readBytes;
using hosttest::writeBytes;
using hosttest::rec;
using Calls = std::vector<std::string>;

namespace {

// The caption every test compares against: an untitled workspace shows it alone, a current project
// adds a space and its path, and unsaved changes add a trailing "*".
const QString kBase = "Harwick Audio Soft 2.2.3";



// Builds a whole settings-file text with one empty znseries element for each id, in the order
// given, wrapped by settingsFileText. For example, project({5, 6}) holds id 5 then id 6, and
// project({}) is a wrapper with no elements, which the tests use as an empty project.
QByteArray project(std::initializer_list<int> ids)
{
    QByteArray body;
    // Each element ends in CRLF and the spacing is exact, because tests compare whole files byte
    // for byte with readBytes.
    for (int id : ids)
        body += QStringLiteral("<device id = \"%1\" name = \"znseries\" version = \"2.3\">\r\n</device>\r\n").arg(id).toLatin1();
    return settingsFileText(body);
}

// A device element as the test module writes it, with this gain.
std::string element(int id, int gain)
{
    // The save tests expect a freshly added device 3 to write element(3, 3). Setting a device's
    // saveText to element(id, other gain) therefore makes what a save would write differ from the
    // file.
    return QStringLiteral("<device id = \"%1\" name = \"znseries\" version = \"2.3\">\r\n\r\n  <gain value = \"%2\"/>\r\n"
                          "</device>\r\n")
        .arg(id)
        .arg(gain)
        .toStdString();
}

// Answers the load-project dialog with these boxes and the button.
std::function<int(QDialog &)> loadDialogAnswer(bool layout, bool data, bool ok = true)
{
    // Captured by value, so the returned callable stays valid after this call returns. It runs
    // when the host shows a dialog modally.
    return [=](QDialog &dialog) {
        // A reference dynamic_cast throws std::bad_cast for any other dialog, so this answerer
        // only fits where the load-project dialog is the only modal dialog shown.
        auto &d = dynamic_cast<LoadProjectDialog &>(dialog);
        d.layoutBox()->setChecked(layout);
        d.dataBox()->setChecked(data);
        (ok ? d.okButton() : d.abortButton())->click();
        // Returns whatever result the button click left on the dialog, which the host sees as the
        // dialog's outcome.
        return d.result();
    };
}

} // namespace

// Each test starts with these three modules. The recorded calls show znseries devices served by
// the one called zn_230.
class FileMenu : public hosttest::HostFixture {
protected:
    void SetUp() override { start({"rs485_223", "zn_230", "octa_223"}); }
    // ASSERT_* inside a void helper returns only from the helper, so a missing or disabled entry
    // fails the test with its name rather than being triggered silently.
    void trigger(const char *entry)
    {
        QAction *action = main->menuAction(QString::fromLatin1(entry));
        ASSERT_NE(action, nullptr) << entry;
        ASSERT_TRUE(action->isEnabled()) << entry;
        action->trigger();
    }
    // The files folder is not created here; tests that save into it call mkpath first.
    QString path(const QString &name) const { return folder.path() + "/files/" + name; }
    QString documents() const { return main->folders().documentsFolder(); }
    hosttest::MessageLog &messages() { return folder.messages; }
    // Sends SignalActivated for the id through the recorder, as a click on the device's window
    // does, so that device becomes the active one.
    void activate(int id) { rec().signal(id, SignalActivated); }
    QString title() const { return hosttest::shownTitle(*main); }
};

TEST_F(FileMenu, SavingAProjectAsksOnceForItsNameAndShowsItInTheCaption)
{
    add(3, "znseries");
    // The faked file dialog returns fileAnswer; an empty answer stands for a cancelled dialog.
    messages().fileAnswer = path("show.vproj");
    QDir().mkpath(folder.path() + "/files");
    trigger("Save project");
    ASSERT_EQ(messages().fileRequests.size(), 1u);
    const platform::FileDialogRequest &asked = messages().fileRequests[0];
    EXPECT_TRUE(asked.save);
    EXPECT_EQ(asked.caption, "Save project");
    EXPECT_EQ(asked.filter, "Project (*.vproj)");
    EXPECT_EQ(asked.defaultSuffix, "vproj");
    EXPECT_EQ(asked.folder, documents());
    // An untitled workspace proposes no file name.
    EXPECT_EQ(asked.fileName, "");
    // The expected file is project({3}) with the gain line that device 3's module writes inserted
    // into its element.
    EXPECT_EQ(readBytes(path("show.vproj")), project({3}).replace("2.3\">\r\n</device>", "2.3\">\r\n\r\n  <gain value = \"3\"/>\r\n</device>"));
    EXPECT_EQ(title(), kBase + " " + path("show.vproj"));

    // Saved again without asking; "Save project as" proposes the current name.
    add(4, "znseries");
    // With a current path, Save writes again without asking, so the request count stays at one.
    trigger("Save project");
    EXPECT_EQ(messages().fileRequests.size(), 1u);
    EXPECT_TRUE(readBytes(path("show.vproj")).contains("id = \"4\""));
    // The empty answer cancels the Save as dialog, and the cancellation leaves the current project
    // path unchanged.
    messages().fileAnswer.clear();
    trigger("Save project as");
    ASSERT_EQ(messages().fileRequests.size(), 2u);
    EXPECT_EQ(messages().fileRequests[1].fileName, path("show.vproj"));
    EXPECT_EQ(main->fileCommands().projectPath(), path("show.vproj"));
}

TEST_F(FileMenu, LoadingAProjectAsksBeforeTheWorkspaceGoesThenForFileAndMode)
{
    writeBytes(path("show.vproj"), project({5, 6}));
    add(3, "znseries");
    // Saved: nothing to save, only the warning that the workspace goes.
    messages().fileAnswer = path("three.vproj");
    // Saving first makes the workspace match its file, so Load asks only the plain OK/Abort
    // warning rather than the save question.
    trigger("Save project");
    messages().fileRequests.clear();
    // Abort stops Load before the file dialog is opened.
    messages().answer = platform::MessageResult::Abort;
    trigger("Load project");
    ASSERT_EQ(messages().texts(), std::vector<QString>{"Warning: Your current workspace or data will be lost! Are you sure?"});
    EXPECT_EQ(messages().shown[0].kind, platform::MessageKind::Plain);
    EXPECT_EQ(messages().shown[0].buttons, platform::MessageButtons::OkAbort);
    EXPECT_TRUE(messages().fileRequests.empty());

    messages().answer = platform::MessageResult::Ok;
    messages().fileAnswer = path("show.vproj");
    messages().modal = loadDialogAnswer(false, true);
    // Clearing the recorded calls leaves only this load's module calls to check.
    rec().calls.clear();
    trigger("Load project");
    ASSERT_EQ(messages().fileRequests.size(), 1u);
    EXPECT_EQ(messages().fileRequests[0].caption, "Load project");
    EXPECT_EQ(messages().fileRequests[0].filter, "Projects (*.vproj)");
    EXPECT_EQ(messages().fileRequests[0].folder, documents());
    EXPECT_FALSE(messages().fileRequests[0].save);
    EXPECT_EQ(messages().modalTitles, std::vector<QString>{"Load project"});
    // Data only: the devices stay, each takes what the file has for it.
    EXPECT_EQ(rec().callsWith("DEVICE_LOAD(3,11,").size(), 1u);
    EXPECT_TRUE(rec().callsWith("DEVICE_CREATE").empty());
    EXPECT_EQ(title(), kBase + " " + path("show.vproj"));

    // Neither box: nothing is loaded. The boxes keep what the user left.
    messages().modal = loadDialogAnswer(false, false);
    rec().calls.clear();
    trigger("Load project");
    EXPECT_TRUE(rec().callsWith("DEVICE_LOAD").empty());
    EXPECT_TRUE(rec().callsWith("DEVICE_CREATE").empty());
    // The next answerer first checks that both boxes open unchecked, which shows the dialog keeps
    // the user's last choice. It then asks for layout only.
    messages().modal = [](QDialog &dialog) {
        auto &d = dynamic_cast<LoadProjectDialog &>(dialog);
        EXPECT_FALSE(d.layoutBox()->isChecked());
        EXPECT_FALSE(d.dataBox()->isChecked());
        d.layoutBox()->setChecked(true);
        d.okButton()->click();
        return d.result();
    };
    trigger("Load project");
    // Layout replaces the workspace with the file's devices, created in file order.
    EXPECT_EQ(rec().callsWith("DEVICE_CREATE"), (Calls{"zn_230.DEVICE_CREATE(window,5,0)", "zn_230.DEVICE_CREATE(window,6,0)"}));
    // Device 3 is not in the file, so the layout load releases its id.
    EXPECT_FALSE(ids().inUse(3));
    EXPECT_EQ(main->deviceList()->grid()->rowCount(), 2) << "the list shows the project's devices";
}

// Saving writes over the current project without asking, so the current project is only ever
// a file the workspace holds whole: not one that lost something on loading, and not the one
// before an empty project replaced the workspace.
TEST_F(FileMenu, TheCurrentProjectIsAFileTheWorkspaceHoldsWhole)
{
    add(3, "znseries");
    messages().fileAnswer = path("show.vproj");
    QDir().mkpath(folder.path() + "/files");
    trigger("Save project");
    ASSERT_EQ(main->fileCommands().projectPath(), path("show.vproj"));
    const QByteArray show = readBytes(path("show.vproj"));

    writeBytes(path("rig.vproj"), project({5, 6}));
    // With a load result of 0, device 6's module refuses its element. The load is then not whole,
    // so the file must not become the current project.
    rec().device(6).loadResult = 0;
    messages().fileAnswer = path("rig.vproj");
    messages().modal = loadDialogAnswer(true, true);
    trigger("Load project");
    EXPECT_EQ(main->fileCommands().projectPath(), "");
    EXPECT_EQ(title(), kBase + "*") << "no file, and devices not saved in one";
    messages().fileAnswer.clear();
    // The current request count is noted so the next Save can be shown to add exactly one request.
    const size_t asked = messages().fileRequests.size();
    trigger("Save project");
    ASSERT_EQ(messages().fileRequests.size(), asked + 1) << "saving asks for a name";
    EXPECT_TRUE(messages().fileRequests.back().save);
    // Because the dialog was cancelled, neither the partly loaded file nor the earlier project is
    // written over.
    EXPECT_EQ(readBytes(path("rig.vproj")), project({5, 6}));
    EXPECT_EQ(readBytes(path("show.vproj")), show);

    // An empty project is what the workspace holds now (the unsaved devices discarded).
    writeBytes(path("empty.vproj"), project({}));
    messages().fileAnswer = path("empty.vproj");
    // The workspace holds unsaved devices, so the load asks the save question. Discard drops them
    // and lets the load go on.
    messages().answer = platform::MessageResult::Discard;
    trigger("Load project");
    EXPECT_TRUE(ids().workspaceIsEmpty());
    EXPECT_EQ(main->fileCommands().projectPath(), path("empty.vproj"));
}

TEST_F(FileMenu, ProjectOnTheCommandLineIsLoadedAsTheDialogSays)
{
    writeBytes(path("show.vproj"), project({5, 6}));
    // The old window is destroyed before a new one is built on the same folder.
    main.reset();
    // The answerer must be in place before makeMain, because the command-line load shows its
    // dialog from the first pollTick.
    messages().modal = loadDialogAnswer(true, true);
    main = hosttest::makeMain(folder, path("show.vproj"));
    rec().calls.clear();
    // The command-line project is loaded from the poll tick rather than during construction.
    main->pollTick();
    EXPECT_EQ(messages().modalTitles, std::vector<QString>{"Load project"});
    EXPECT_EQ(rec().callsWith("DEVICE_CREATE"), (Calls{"zn_230.DEVICE_CREATE(window,5,1)", "zn_230.DEVICE_CREATE(window,6,1)"}));
    // The recorder saw nothing sent on the bus, i.e. no scan followed the load.
    EXPECT_TRUE(rec().sent.empty()) << "no scan";
    EXPECT_EQ(title(), kBase + " " + path("show.vproj"));
    EXPECT_EQ(main->fileCommands().projectPath(), path("show.vproj"));

    // Aborted: nothing loaded, no scan.
    main.reset();
    messages().modal = loadDialogAnswer(true, true, false);
    main = hosttest::makeMain(folder, path("show.vproj"));
    rec().calls.clear();
    main->pollTick();
    // A second tick checks that an aborted command-line load is not retried later.
    main->pollTick();
    EXPECT_TRUE(rec().callsWith("DEVICE_CREATE").empty());
    EXPECT_TRUE(rec().sent.empty());
    EXPECT_EQ(title(), kBase);

    // A file that is not there: the message, and the program runs on.
    main.reset();
    messages().modal = loadDialogAnswer(true, true);
    main = hosttest::makeMain(folder, path("gone.vproj"));
    main->pollTick();
    // A missing command-line file produces a message but does not stop the program.
    EXPECT_EQ(messages().texts().back(), "File " + path("gone.vproj") + " not found or loading error.\nThere is no such file.");
    EXPECT_TRUE(main->running());
}

TEST_F(FileMenu, DevicePresetsGoIntoAndOutOfTheActiveDevice)
{
    add(3, "znseries");
    add(4, "znseries");
    writeBytes(path("amp.vexa"), project({9}));
    messages().fileAnswer = path("amp.vexa");
    // With no active device, the "select a device" message is shown, and the file dialog is also
    // requested once.
    trigger("Load active device preset");
    EXPECT_EQ(messages().texts(), std::vector<QString>{"Please select a device to load."});
    ASSERT_EQ(messages().fileRequests.size(), 1u);
    EXPECT_EQ(messages().fileRequests[0].caption, "Load DSP settings");
    EXPECT_EQ(messages().fileRequests[0].filter, "Kalvo Orbita files (*.vexa)");
    EXPECT_EQ(messages().fileRequests[0].defaultSuffix, "vexa");
    EXPECT_EQ(messages().fileRequests[0].folder, documents());

    activate(4);
    rec().calls.clear();
    trigger("Load active device preset");
    // The file's whole text goes to device 4 unchanged, although its element names id 9. The
    // active device, not the id in the file, decides where a preset goes.
    EXPECT_EQ(rec().calls, Calls{"zn_230.DEVICE_LOAD(4,1," + project({9}).toStdString() + ")"});
    EXPECT_EQ(main->fileCommands().settingsFilePath(), path("amp.vexa"));

    // A file the device cannot take is reported and its path not kept.
    writeBytes(path("other.vexa"), project({1}));
    messages().fileAnswer = path("other.vexa");
    // A load result of 0 makes device 4's module refuse the file.
    rec().device(4).loadResult = 0;
    trigger("Load active device preset");
    EXPECT_EQ(messages().texts().back(), "File " + path("other.vexa")
                                             + " not found or loading error.\nThe device's module could not take its "
                                               "settings.");
    // The settings path keeps the last file that was taken.
    EXPECT_EQ(main->fileCommands().settingsFilePath(), path("amp.vexa"));

    // Saving proposes the device's preset label, made safe for a file name.
    rec().device(4).presetName = "Main L/R #1";
    messages().fileAnswer = path("main.vexa");
    trigger("Save active device preset as");
    EXPECT_EQ(messages().fileRequests.back().caption, "Save DSP settings");
    EXPECT_TRUE(messages().fileRequests.back().save);
    // "/" and "#" each become "_" and spaces stay, so "Main L/R #1" turns into "Main L_R _1".
    EXPECT_EQ(messages().fileRequests.back().fileName, "Main L_R _1");
    EXPECT_TRUE(readBytes(path("main.vexa")).contains("<device id = \"4\""));
    // A preset holds only the active device's element, not the other device's.
    EXPECT_FALSE(readBytes(path("main.vexa")).contains("id = \"3\""));
    EXPECT_EQ(main->fileCommands().settingsFilePath(), path("main.vexa"));
    // Without a label the current file is proposed.
    rec().device(4).presetNameResult = 1;
    messages().fileAnswer.clear();
    trigger("Save active device preset as");
    EXPECT_EQ(messages().fileRequests.back().fileName, path("main.vexa"));
}

TEST_F(FileMenu, ClearingTheActiveDeviceLoadsTheDefaultSettings)
{
    add(3, "znseries");
    activate(3);
    const QByteArray defaults = project({1});
    // Clearing reads the default settings from system/default.vexa in the program's folder.
    writeBytes(folder.path() + "/system/default.vexa", defaults);
    writeBytes(path("amp.vexa"), project({9}));
    messages().fileAnswer = path("amp.vexa");
    // A preset is loaded first so that clearing can be seen to empty the settings path afterwards.
    trigger("Load active device preset");
    messages().fileRequests.clear();

    messages().answer = platform::MessageResult::Abort;
    rec().calls.clear();
    trigger("Clear active device settings");
    EXPECT_EQ(messages().texts().back(), "Warning: Current settings of the active device will be lost.");
    // Abort sends nothing to the module.
    EXPECT_TRUE(rec().calls.empty());

    messages().answer = platform::MessageResult::Ok;
    trigger("Clear active device settings");
    EXPECT_EQ(rec().calls, Calls{"zn_230.DEVICE_LOAD(3,1," + defaults.toStdString() + ")"});
    // Clearing opens no file dialog, and the defaults go to the active device with the same load
    // call that a preset uses.
    EXPECT_TRUE(messages().fileRequests.empty());
    EXPECT_EQ(main->fileCommands().settingsFilePath(), "");
    EXPECT_EQ(title(), kBase);
}

TEST_F(FileMenu, SampleProjectsComeFromTheProgramsDemosFolder)
{
    // Sample projects live in demos directly under the program's folder, not in the user's
    // documents.
    writeBytes(folder.path() + "/demos/stage.vproj", project({2}));
    messages().fileAnswer = folder.path() + "/demos/stage.vproj";
    trigger("Load sample projects");
    EXPECT_TRUE(messages().shown.empty()) << "an empty workspace is not asked about";
    ASSERT_EQ(messages().fileRequests.size(), 1u);
    EXPECT_EQ(messages().fileRequests[0].caption, "Load project");
    EXPECT_EQ(messages().fileRequests[0].folder, QDir(folder.path()).filePath("demos"));
    EXPECT_TRUE(messages().modalTitles.empty()) << "layout and data, without the load-project dialog";
    EXPECT_EQ(rec().callsWith("DEVICE_CREATE"), Calls{"zn_230.DEVICE_CREATE(window,2,1)"});
    EXPECT_EQ(title(), kBase + "*") << "a sample is no file of the user's";
    // A loaded sample never becomes the current project, so a later Save cannot write into the
    // demos folder.
    EXPECT_EQ(main->fileCommands().projectPath(), "");

    // Saved, the workspace gets the warning; not saved, the question that can save it.
    QDir().mkpath(folder.path() + "/files");
    messages().fileAnswer = path("stage.vproj");
    // After this save the workspace matches stage.vproj, which selects the plain warning on the
    // next sample load.
    trigger("Save project");
    messages().answer = platform::MessageResult::Abort;
    trigger("Load sample projects");
    EXPECT_EQ(messages().texts(), std::vector<QString>{"Warning: Your current workspace will be lost! Are you sure?"});
    // The two requests are the first sample's and the save's. Abort stopped before another file
    // dialog.
    EXPECT_EQ(messages().fileRequests.size(), 2u);
    // Adding a device makes the workspace differ from its file, which turns the warning into the
    // save question.
    add(3, "znseries");
    messages().answer = platform::MessageResult::Cancel;
    trigger("Load sample projects");
    EXPECT_EQ(messages().texts().back(),
              "The workspace has changes that are not saved in " + path("stage.vproj") + ". Save them?");
    EXPECT_EQ(messages().fileRequests.size(), 2u);
}

// Whether the workspace differs from its file is a comparison of texts: whatever changes what a
// save would write shows, and a change taken back does not.
TEST_F(FileMenu, TheTitleShowsUnsavedChangesUntilTheyAreSaved)
{
    // checkChanges compares what a save would write with the file and updates the modified flag
    // and the caption.
    main->checkChanges();
    EXPECT_EQ(title(), kBase) << "an empty untitled workspace has nothing to save";
    add(3, "znseries");
    main->checkChanges();
    EXPECT_EQ(title(), kBase + "*") << "devices without a file";

    messages().fileAnswer = path("show.vproj");
    QDir().mkpath(folder.path() + "/files");
    trigger("Save project");
    EXPECT_EQ(title(), kBase + " " + path("show.vproj"));
    main->checkChanges();
    EXPECT_EQ(title(), kBase + " " + path("show.vproj"));

    ASSERT_TRUE(readBytes(path("show.vproj")).contains(QByteArray::fromStdString(element(3, 3))));
    struct Case {
        const char *what;
        std::function<void()> change;
        bool modified;
    };
    // The cases run in order on shared state. Device 4 is added, then its module fails to give a
    // text, then it is released, and each expectation depends on the steps before it.
    const Case cases[] = {
        {"an edit", [] { rec().device(3).saveText = element(3, -6); }, true},
        {"the edit taken back", [] { rec().device(3).saveText = element(3, 3); }, false},
        {"a device added", [&] { add(4, "znseries"); }, true},
        {"a device whose module gives no text", [] { rec().device(4).saveResult = -2; }, true},
        {"that device removed", [&] { ids().release(4); }, false},
    };
    for (const Case &c : cases) {
        c.change();
        main->checkChanges();
        EXPECT_EQ(main->isWindowModified(), c.modified) << c.what;
        EXPECT_EQ(title(), kBase + " " + path("show.vproj") + (c.modified ? "*" : "")) << c.what;
    }
}

TEST_F(FileMenu, ExitAsksToSaveUnsavedChangesAndCancelKeepsTheProgram)
{
    add(3, "znseries");
    QDir().mkpath(folder.path() + "/files");
    const QString question = "The workspace is not saved in a project. Save it?";

    // Cancel, or Save with the file dialog cancelled or a file that cannot be written: the
    // program runs on.
    struct Case {
        platform::MessageResult answer;
        QString file;
    };
    // An empty file answer is a cancelled file dialog. The path under a folder that does not exist
    // makes the write fail.
    for (const Case &c : {Case{platform::MessageResult::Cancel, ""}, Case{platform::MessageResult::Save, ""},
                          Case{platform::MessageResult::Save, folder.path() + "/missing/folder/show.vproj"}}) {
        messages().shown.clear();
        messages().answer = c.answer;
        messages().fileAnswer = c.file;
        EXPECT_FALSE(main->close());
        // A non-empty answer leads to a failed write, which adds a second message after the
        // question.
        ASSERT_EQ(messages().shown.size(), c.file.isEmpty() ? 1u : 2u) << c.file.toStdString();
        EXPECT_EQ(messages().shown[0].text, question);
        EXPECT_EQ(messages().shown[0].buttons, platform::MessageButtons::SaveDiscardCancel);
        EXPECT_TRUE(main->running());
        // The config file appears only when the program ends, so its absence shows the program was
        // kept.
        EXPECT_FALSE(QFile::exists(folder.configFile())) << "the program did not end";
    }

    // Save: the project is written, then the program ends.
    messages().answer = platform::MessageResult::Save;
    messages().fileAnswer = path("show.vproj");
    // Answering Save with a writable path writes the project and then closes, in that order.
    EXPECT_TRUE(main->close());
    EXPECT_TRUE(readBytes(path("show.vproj")).contains("<device id = \"3\""));
    EXPECT_FALSE(main->running());
    EXPECT_TRUE(QFile::exists(folder.configFile()));
}

TEST_F(FileMenu, ExitWithoutUnsavedChangesOrWithThemDiscardedAsksNothingMore)
{
    // Nothing in the workspace: no question.
    EXPECT_TRUE(main->close());
    EXPECT_TRUE(messages().shown.empty());

    // The first close ended the program, so a fresh window is built on the same folder.
    main.reset();
    main = hosttest::makeMain(folder);
    add(3, "znseries");
    messages().answer = platform::MessageResult::Discard;
    EXPECT_TRUE(main->close());
    // Discard answers the one question, and no file dialog follows.
    EXPECT_EQ(messages().shown.size(), 1u);
    EXPECT_TRUE(messages().fileRequests.empty());
    EXPECT_FALSE(main->running());
}

TEST_F(FileMenu, NewProjectEmptiesTheWorkspaceOnceUnsavedChangesAreSettled)
{
    writeBytes(path("show.vproj"), project({5, 6}));
    messages().fileAnswer = path("show.vproj");
    messages().modal = loadDialogAnswer(true, true);
    trigger("Load project");
    ASSERT_TRUE(ids().inUse(5));
    // The changed save text makes the workspace differ from show.vproj, so New project asks first.
    rec().device(5).saveText = element(5, -6);
    rec().calls.clear();

    messages().answer = platform::MessageResult::Cancel;
    trigger("New project");
    EXPECT_EQ(messages().texts(),
              std::vector<QString>{"The workspace has changes that are not saved in " + path("show.vproj") + ". Save them?"});
    // Cancel destroys no device and keeps the current path.
    EXPECT_TRUE(rec().callsWith("DEVICE_DESTROY").empty());
    EXPECT_EQ(main->fileCommands().projectPath(), path("show.vproj"));

    messages().answer = platform::MessageResult::Discard;
    trigger("New project");
    // Discard destroys the devices in the order they were loaded, then clears the list, the path
    // and the caption.
    EXPECT_EQ(rec().callsWith("DEVICE_DESTROY"), (Calls{"zn_230.DEVICE_DESTROY(5)", "zn_230.DEVICE_DESTROY(6)"}));
    EXPECT_TRUE(ids().workspaceIsEmpty());
    EXPECT_EQ(main->deviceList()->grid()->rowCount(), 0);
    EXPECT_EQ(main->fileCommands().projectPath(), "");
    EXPECT_EQ(title(), kBase);
    EXPECT_EQ(readBytes(path("show.vproj")), project({5, 6})) << "the file stays as it was";

    // Empty and untitled: nothing to ask.
    messages().shown.clear();
    trigger("New project");
    EXPECT_TRUE(messages().shown.empty());
}

TEST_F(FileMenu, RecentProjectsListTheLastEightNewestFirstAndOutliveTheProgram)
{
    add(3, "znseries");
    QDir().mkpath(folder.path() + "/files");
    // The menu is filled when it is about to show, so the signal is emitted before reading it.
    // Only actions that carry a path in their data are collected, which skips entries such as
    // "Clear list".
    auto recentMenu = [this] {
        QAction *entry = main->menuAction("Recent projects");
        EXPECT_NE(entry, nullptr);
        emit entry->menu()->aboutToShow();
        QStringList paths;
        for (QAction *action : entry->menu()->actions())
            if (!action->data().toString().isEmpty())
                paths << action->data().toString();
        return paths;
    };
    auto save = [this](const QString &name) {
        messages().fileAnswer = path(name);
        trigger("Save project as");
    };
    EXPECT_TRUE(recentMenu().isEmpty());
    EXPECT_FALSE(main->menuAction("Clear list")->isEnabled());

    // Nine saves go into a list of eight, so p1, the oldest, falls off.
    for (int i = 1; i <= 9; ++i)
        save(QStringLiteral("p%1.vproj").arg(i));
    QStringList expected;
    for (int i = 9; i >= 2; --i)
        expected << path(QStringLiteral("p%1.vproj").arg(i));
    EXPECT_EQ(recentMenu(), expected) << "eight, newest first";
    // Each entry's text is its position and path, and its data is the bare path.
    EXPECT_EQ(main->menuAction("1 " + path("p9.vproj"))->data().toString(), path("p9.vproj"));

    // One saved again, and one loaded again from the list, move to the top.
    save("p5.vproj");
    messages().modal = loadDialogAnswer(true, true);
    main->fileCommands().loadRecentProject(path("p3.vproj"));
    EXPECT_EQ(main->fileCommands().projectPath(), path("p3.vproj"));
    expected.removeAll(path("p5.vproj"));
    expected.removeAll(path("p3.vproj"));
    expected.prepend(path("p5.vproj"));
    // Prepending p5 and then p3 gives p3 first, matching the order of the save and the load.
    expected.prepend(path("p3.vproj"));
    EXPECT_EQ(recentMenu(), expected);

    // The next session offers the same list.
    messages().answer = platform::MessageResult::Discard;
    ASSERT_TRUE(main->close());
    main.reset();
    // A new window on the same folder reads the stored list back.
    main = hosttest::makeMain(folder);
    EXPECT_EQ(recentMenu(), expected);

    // A project that is gone leaves the list with a message, and nothing is asked or loaded.
    ASSERT_TRUE(QFile::remove(path("p8.vproj")));
    messages().shown.clear();
    rec().calls.clear();
    // Loading a vanished recent project drops it from the list with a message, before any question
    // or load.
    main->fileCommands().loadRecentProject(path("p8.vproj"));
    EXPECT_EQ(messages().texts(), std::vector<QString>{"The project " + path("p8.vproj")
                                                       + " is not there any more; it is taken off the recent projects."});
    EXPECT_TRUE(rec().callsWith("DEVICE_CREATE").empty());
    expected.removeAll(path("p8.vproj"));
    EXPECT_EQ(recentMenu(), expected);

    // Clearing empties the list, and the empty list is also what the next session reads.
    main->menuAction("Clear list")->trigger();
    EXPECT_TRUE(recentMenu().isEmpty());
    main.reset();
    main = hosttest::makeMain(folder);
    EXPECT_TRUE(recentMenu().isEmpty());
}
