// SPDX-License-Identifier: Apache-2.0
#include "fileCommands.h"

#include <QDir>
#include <QFileInfo>

#include "deviceInstances.h"
#include "dialogs.h"
#include "loadProjectDialog.h"
#include "onlineChangesDialog.h"
#include "settingsFile.h"
#include "workspaceFiles.h"

namespace vexa {
namespace {

using platform::FileDialogRequest;

// Translated where they are shown (askForFile, FileCommands::tr).
const char *const kLoadProjectCaption = QT_TRANSLATE_NOOP("FileCommands", "Load project");
const char *const kSaveProjectCaption = QT_TRANSLATE_NOOP("FileCommands", "Save project");
const char *const kLoadSettingsCaption = QT_TRANSLATE_NOOP("FileCommands", "Load DSP settings");
const char *const kSaveSettingsCaption = QT_TRANSLATE_NOOP("FileCommands", "Save DSP settings");
const char *const kProjectFilter = QT_TRANSLATE_NOOP("FileCommands", "Projects (*.vproj)");
const char *const kProjectSaveFilter = QT_TRANSLATE_NOOP("FileCommands", "Project (*.vproj)");
const char *const kSettingsFilter = QT_TRANSLATE_NOOP("FileCommands", "Kalvo Orbita files (*.vexa)");

// Captions and filters stay untranslated until here, where FileCommands::tr translates them when
// the dialog is shown. proposal fills the file-name field. Every caller treats an empty result as
// no file chosen and does nothing further.
QString askForFile(bool save, const char *caption, const char *filter, const char *suffix, const QString &folder,
                   const QString &proposal = QString())
{
    FileDialogRequest request;
    request.save = save;
    request.caption = FileCommands::tr(caption);
    request.filter = FileCommands::tr(filter);
    request.defaultSuffix = QString::fromLatin1(suffix);
    request.folder = folder;
    request.fileName = proposal;
    return platform::showFileDialog(request);
}

const char *const kLoadProjectQuestion =
    QT_TRANSLATE_NOOP("FileCommands", "Warning: Your current workspace or data will be lost! Are you sure?");

// Only an Ok answer counts as yes. Abort, and any other result, counts as no. The automated
// answerer in main.cpp answers OkAbort with Abort, so unattended runs never confirm.
bool confirmed(const QString &question)
{
    return platform::showMessage(platform::MessageKind::Plain, question, platform::MessageButtons::OkAbort)
           == platform::MessageResult::Ok;
}

// Calls the callback only when one is set, so onCaptionChanged may be left empty without a crash.
template <typename Handler, typename... Args> void notify(const Handler &handler, const Args &...args)
{
    if (handler)
        handler(args...);
}

} // namespace

// recent_ reads folders_.settings, the member, not the moved-from parameter. This works because
// folders_ is declared before recent_. With an empty settings folder, RecentProjects gets an empty
// path.
FileCommands::FileCommands(DeviceInstances &devices, WorkspaceFiles &files, LoadProjectDialog &loadDialog,
                           OnlineChangesDialog &onlineDialog, FileFolders folders, std::function<int()> activeDevice)
    : devices_(devices),
      files_(files),
      loadDialog_(loadDialog),
      onlineDialog_(onlineDialog),
      folders_(std::move(folders)),
      activeDevice_(std::move(activeDevice)),
      changes_(devices.ids(), files),
      recent_(folders_.settings.isEmpty() ? QString() : folders_.settings + '/' + kRecentProjectsFileName)
{
}

// When check() finds no unsaved changes, this returns true without asking anything.
bool FileCommands::unsavedChangesSettled()
{
    return !changes_.check() || askToSaveChanges();
}

bool FileCommands::askToSaveChanges()
{
    // The question names the project file when there is one, and otherwise says the workspace is
    // untitled.
    const QString question = projectPath_.isEmpty()
        ? tr("The workspace is not saved in a project. Save it?")
        : tr("The workspace has changes that are not saved in %1. Save them?").arg(projectPath_);
    using platform::MessageResult;
    switch (platform::showMessage(platform::MessageKind::Question, question,
                                  platform::MessageButtons::SaveDiscardCancel)) {
    // Save returns the result of saveProject. It stays false when the Save As dialog is cancelled
    // or the write fails, so the workspace is kept.
    case MessageResult::Save: return saveProject();
    case MessageResult::Discard: return true;
    default: return false;
    }
}

bool FileCommands::workspaceMayBeReplaced(const QString &question)
{
    // Unsaved changes get the question that can save them; a workspace that is all in its
    // file gets the plain warning.
    if (changes_.check())
        return askToSaveChanges();
    // An empty workspace needs no confirmation. A non-empty one that has no unsaved changes gets
    // the plain OK/Abort warning.
    return devices_.ids().workspaceIsEmpty() || confirmed(question);
}

void FileCommands::newProject()
{
    if (!unsavedChangesSettled())
        return;
    // projectDropped runs only after the workspace has been emptied. It clears the path, resets
    // the caption and takes the empty workspace as the untitled baseline.
    files_.emptyWorkspace();
    projectDropped();
}

void FileCommands::loadProject()
{
    // The question comes before the file dialog. If the user agrees and then cancels the file
    // dialog, the workspace stays as it was.
    if (!workspaceMayBeReplaced(FileCommands::tr(kLoadProjectQuestion)))
        return;
    const QString path = askForFile(false, kLoadProjectCaption, kProjectFilter, kProjectSuffix, folders_.documents);
    if (!path.isEmpty())
        askModeAndLoad(path);
}

void FileCommands::loadRecentProject(const QString &path)
{
    // The file is checked before the workspace question. A vanished file therefore never asks the
    // user to give up the workspace, and it is dropped from the list.
    if (!QFileInfo::exists(path)) {
        platform::showMessage(platform::MessageKind::Warning,
                              tr("The project %1 is not there any more; it is taken off the recent projects.")
                                  .arg(path));
        recent_.remove(path);
        return;
    }
    if (workspaceMayBeReplaced(FileCommands::tr(kLoadProjectQuestion)))
        askModeAndLoad(path);
}

void FileCommands::askModeAndLoad(const QString &path)
{
    const int mode = loadDialog_.ask();
    // The dialog returns 10, 11 or 12 for a load. It returns -1 for Abort or for no box checked,
    // and then nothing loads.
    if (mode > 0)
        loadProjectFile(path, mode);
}

void FileCommands::loadStartupProject(const QString &path)
{
    // Goes straight to the mode dialog with no unsaved-changes question.
    askModeAndLoad(path);
}

std::optional<std::set<int>> FileCommands::devicesKeptOnline(const QString &path, int mode)
{
    const std::vector<OnlineChange> changes = files_.onlineChanges(path, mode, activeDevice_());
    // With no online device affected, the empty set means every device gets the file.
    if (changes.empty())
        return std::set<int>{};
    switch (onlineDialog_.ask(changes)) {
    case OnlineChangesDialog::Choice::Send:
        return std::set<int>{};
    // Read keeps every listed device's own settings. For example, changes on devices 3 and 7 give
    // {3, 7}.
    case OnlineChangesDialog::Choice::Read: {
        std::set<int> kept;
        for (const OnlineChange &change : changes)
            kept.insert(change.id);
        return kept;
    }
    case OnlineChangesDialog::Choice::Cancel:
        break;
    }
    // Cancel gives nullopt, and every caller then stops before loading.
    return std::nullopt;
}

void FileCommands::loadProjectFile(const QString &path, int mode)
{
    const std::optional<std::set<int>> kept = devicesKeptOnline(path, mode);
    if (!kept)
        return;
    // A file that did not load whole is not the workspace's: it is untitled, and saving asks.
    if (const LoadResult result = files_.load(path, mode, activeDevice_(), *kept)) {
        if (result.whole())
            projectAdopted(path);
        else
            projectDropped();
    }
}

void FileCommands::projectAdopted(const QString &path)
{
    // The path is set first, then the caption, then the saved baseline, then the recent list. The
    // new path is added to the recent list only here.
    projectPath_ = path;
    notify(onCaptionChanged, path);
    changes_.adoptAsSaved();
    recent_.add(path);
}

void FileCommands::projectDropped()
{
    projectPath_.clear();
    notify(onCaptionChanged, QString());
    changes_.adoptAsUntitled();
}

bool FileCommands::saveProject()
{
    // A workspace without a path always goes through the Save As dialog.
    return projectPath_.isEmpty() ? saveProjectAs() : saveProjectTo(projectPath_);
}

bool FileCommands::saveProjectAs()
{
    const QString path =
        askForFile(true, kSaveProjectCaption, kProjectSaveFilter, kProjectSuffix, folders_.documents, projectPath_);
    // The dialog proposes the current project path. A cancelled dialog returns false without
    // saving.
    return !path.isEmpty() && saveProjectTo(path);
}

bool FileCommands::saveProjectTo(const QString &path)
{
    // A failed save keeps the old path and leaves the unsaved-changes state as it was.
    if (!files_.saveProject(path))
        return false;
    projectAdopted(path);
    return true;
}

void FileCommands::loadSampleProject()
{
    // A sample is always loaded as layout and data, with no mode dialog. The file dialog opens in
    // the data folder's demos/.
    if (!workspaceMayBeReplaced(tr("Warning: Your current workspace will be lost! Are you sure?")))
        return;
    const QString samples = QDir(folders_.data).filePath(QStringLiteral("demos"));
    const QString path = askForFile(false, kLoadProjectCaption, kProjectFilter, kProjectSuffix, samples);
    if (path.isEmpty())
        return;
    const std::optional<std::set<int>> kept = devicesKeptOnline(path, ModeProjectLayoutAndData);
    if (!kept)
        return;
    // A sample is a starting point, not the user's project: saving asks for a new name.
    if (files_.load(path, ModeProjectLayoutAndData, activeDevice_(), *kept))
        projectDropped();
}

void FileCommands::loadDevicePreset()
{
    const QString path =
        askForFile(false, kLoadSettingsCaption, kSettingsFilter, kDeviceSettingsSuffix, folders_.documents);
    if (!path.isEmpty())
        loadIntoActiveDevice(path);
}

void FileCommands::loadIntoActiveDevice(const QString &path)
{
    // "Read from devices": the device keeps its settings, and so does the workspace.
    const std::optional<std::set<int>> kept = devicesKeptOnline(path, ModeSettingsFile);
    // Loads only when no online device is affected or the user chose Send. Read gives a non-empty
    // set, and then nothing loads. The path is remembered only after a whole load.
    if (kept && kept->empty() && files_.load(path, ModeSettingsFile, activeDevice_()).whole())
        settingsFilePath_ = path;
}

void FileCommands::saveDevicePresetAs()
{
    // The proposal starts as the last settings file. When the active device's module reports a
    // preset name, the proposal is a file name made from it.
    QString proposal = settingsFilePath_;
    const int active = activeDevice_();
    if (active > 0) {
        const DeviceFunctions &f = devices_.functionsOf(active);
        char label[kPresetNameBufferSize] = {};
        if (f.getPresetName && f.getPresetName(label, active) == 0) {
            // The buffer starts zeroed and its last byte is forced to NUL. A name the module wrote
            // without a terminator still ends inside the buffer.
            label[kPresetNameBufferSize - 1] = '\0';
            proposal = proposedFileName(QByteArray(label));
        }
    }
    const QString path =
        askForFile(true, kSaveSettingsCaption, kSettingsFilter, kDeviceSettingsSuffix, folders_.documents, proposal);
    if (!path.isEmpty() && files_.saveDevice(path, active))
        settingsFilePath_ = path;
}

void FileCommands::clearActiveDeviceSettings()
{
    if (!confirmed(tr("Warning: Current settings of the active device will be lost.")))
        return;
    const QString defaults = QDir(folders_.data).filePath(QStringLiteral("system/default.vexa"));
    const std::optional<std::set<int>> kept = devicesKeptOnline(defaults, ModeSettingsFile);
    // This uses the same rule as loadIntoActiveDevice: the defaults load only when no online
    // device is affected or the user chose Send.
    if (!kept || !kept->empty())
        return;
    files_.load(defaults, ModeSettingsFile, activeDevice_());
    // The settings path and caption are reset whatever the load returned.
    settingsFilePath_.clear();
    notify(onCaptionChanged, QString());
}

} // namespace vexa
