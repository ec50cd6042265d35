#include "fileCommands.h"

#include <QDir>

#include "deviceInstances.h"
#include "dialogs.h"
#include "loadProjectDialog.h"
#include "settingsFile.h"
#include "workspaceFiles.h"

namespace vexa {
namespace {

using platform::FileDialogRequest;

const char *const kProjectFilter = "Projects (*.vproj)";
const char *const kProjectSaveFilter = "Project (*.vproj)";
const char *const kSettingsFilter = "Kalvo Orbita files (*.vexa)";

QString askForFile(bool save, const char *caption, const char *filter, const char *suffix, const QString &folder,
                   const QString &proposal = QString())
{
    FileDialogRequest request;
    request.save = save;
    request.caption = QString::fromLatin1(caption);
    request.filter = QString::fromLatin1(filter);
    request.defaultSuffix = QString::fromLatin1(suffix);
    request.folder = folder;
    request.fileName = proposal;
    return platform::showFileDialog(request);
}

bool confirmed(const QString &question)
{
    return platform::showMessage(platform::MessageKind::Plain, question, platform::MessageButtons::OkAbort)
           == platform::MessageResult::Ok;
}

template <typename Handler, typename... Args> void notify(const Handler &handler, const Args &...args)
{
    if (handler)
        handler(args...);
}

} // namespace

FileCommands::FileCommands(DeviceInstances &devices, WorkspaceFiles &files, LoadProjectDialog &loadDialog,
                           FileFolders folders, std::function<int()> activeDevice)
    : devices_(devices),
      files_(files),
      loadDialog_(loadDialog),
      folders_(std::move(folders)),
      activeDevice_(std::move(activeDevice))
{
}

bool FileCommands::workspaceMayBeReplaced(const QString &question) const
{
    return devices_.ids().workspaceIsEmpty() || confirmed(question);
}

void FileCommands::loadProject()
{
    if (!workspaceMayBeReplaced(QStringLiteral("Warning: Your current workspace or data will be lost! Are you sure?")))
        return;
    const QString path = askForFile(false, "Load project", kProjectFilter, kProjectSuffix, folders_.documents);
    if (path.isEmpty())
        return;
    const int mode = loadDialog_.ask();
    if (mode > 0)
        loadProjectFile(path, mode);
}

void FileCommands::loadStartupProject(const QString &path)
{
    const int mode = loadDialog_.ask();
    if (mode > 0)
        loadProjectFile(path, mode);
}

void FileCommands::loadProjectFile(const QString &path, int mode)
{
    // A workspace that lacks part of the file is no longer that file: saving asks for a name.
    if (const LoadResult result = files_.load(path, mode, activeDevice_()))
        projectAdopted(result.whole() ? path : QString());
}

void FileCommands::projectAdopted(const QString &path)
{
    projectPath_ = path;
    notify(onCaptionChanged, path);
}

void FileCommands::saveProject()
{
    if (projectPath_.isEmpty())
        saveProjectAs();
    else
        saveProjectTo(projectPath_);
}

void FileCommands::saveProjectAs()
{
    const QString path =
        askForFile(true, "Save project", kProjectSaveFilter, kProjectSuffix, folders_.documents, projectPath_);
    if (!path.isEmpty())
        saveProjectTo(path);
}

void FileCommands::saveProjectTo(const QString &path)
{
    if (files_.saveProject(path))
        projectAdopted(path);
}

void FileCommands::loadSampleProject()
{
    if (!workspaceMayBeReplaced(QStringLiteral("Warning: Your current workspace will be lost! Are you sure?")))
        return;
    const QString samples = QDir(folders_.data).filePath(QStringLiteral("demos"));
    const QString path = askForFile(false, "Load project", kProjectFilter, kProjectSuffix, samples);
    if (path.isEmpty())
        return;
    // A sample is a starting point, not the user's project: saving asks for a new name.
    if (files_.load(path, ModeProjectLayoutAndData, activeDevice_())) {
        projectPath_.clear();
        notify(onCaptionChanged, QString());
    }
}

void FileCommands::loadDevicePreset()
{
    const QString path =
        askForFile(false, "Load DSP settings", kSettingsFilter, kDeviceSettingsSuffix, folders_.documents);
    if (!path.isEmpty() && files_.load(path, ModeSettingsFile, activeDevice_()).whole())
        settingsFilePath_ = path;
}

void FileCommands::saveDevicePresetAs()
{
    QString proposal = settingsFilePath_;
    const int active = activeDevice_();
    if (active > 0) {
        const DeviceFunctions &f = devices_.functionsOf(active);
        char label[kPresetNameBufferSize] = {};
        if (f.getPresetName && f.getPresetName(label, active) == 0) {
            label[kPresetNameBufferSize - 1] = '\0';
            proposal = proposedFileName(QByteArray(label));
        }
    }
    const QString path =
        askForFile(true, "Save DSP settings", kSettingsFilter, kDeviceSettingsSuffix, folders_.documents, proposal);
    if (!path.isEmpty() && files_.saveDevice(path, active))
        settingsFilePath_ = path;
}

void FileCommands::clearActiveDeviceSettings()
{
    if (!confirmed(QStringLiteral("Warning: Current settings of the active device will be lost.")))
        return;
    files_.load(QDir(folders_.data).filePath(QStringLiteral("system/default.vexa")), ModeSettingsFile,
                activeDevice_());
    settingsFilePath_.clear();
    notify(onCaptionChanged, QString());
}

} // namespace vexa
