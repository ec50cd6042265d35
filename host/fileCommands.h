// What the File menu and "Clear active device settings" do: the questions, the file dialogs
// (starting in the documents folder), the load-project dialog, the current project and
// settings-file paths and the caption that shows the project. The files themselves are
// WorkspaceFiles'.
#pragma once

#include <QString>
#include <functional>

namespace vexa {

class DeviceInstances;
class LoadProjectDialog;
class WorkspaceFiles;

struct FileFolders {
    QString data;        // holds demos/ and system/default.vexa
    QString documents;   // where file dialogs start
};

class FileCommands {
public:
    FileCommands(DeviceInstances &devices, WorkspaceFiles &files, LoadProjectDialog &loadDialog, FileFolders folders,
                 std::function<int()> activeDevice);

    void loadProject();
    void saveProject();
    void saveProjectAs();
    void loadSampleProject();
    void loadDevicePreset();
    void saveDevicePresetAs();
    void clearActiveDeviceSettings();
    // The project named on the command line: the load-project dialog, then the load.
    void loadStartupProject(const QString &path);

    const QString &projectPath() const { return projectPath_; }
    const QString &settingsFilePath() const { return settingsFilePath_; }

    // The path the caption shows after the base title; empty for the base title alone.
    std::function<void(const QString &path)> onCaptionChanged;

private:
    bool workspaceMayBeReplaced(const QString &question) const;
    void loadProjectFile(const QString &path, int mode);
    void projectAdopted(const QString &path);
    void saveProjectTo(const QString &path);

    DeviceInstances &devices_;
    WorkspaceFiles &files_;
    LoadProjectDialog &loadDialog_;
    FileFolders folders_;
    std::function<int()> activeDevice_;
    QString projectPath_;
    QString settingsFilePath_;
};

} // namespace vexa
