// SPDX-License-Identifier: Apache-2.0
// What the File menu and "Clear active device settings" do: the questions, the file dialogs
// (starting in the documents folder), the load-project dialog, the current project and
// settings-file paths, the caption that shows the project, whether the workspace has unsaved
// changes and the recent projects. The files themselves are WorkspaceFiles'.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <functional>
#include <optional>
#include <set>

#include "recentProjects.h"
#include "workspaceChanges.h"

namespace vexa {

class DeviceInstances;
class LoadProjectDialog;
class OnlineChangesDialog;
class WorkspaceFiles;

struct FileFolders {
    QString data;        // holds demos/ and system/default.vexa
    QString documents;   // where file dialogs start
    QString settings;    // keeps the recent projects; empty: kept for this session only
};

class FileCommands {
    Q_DECLARE_TR_FUNCTIONS(FileCommands)

public:
    FileCommands(DeviceInstances &devices, WorkspaceFiles &files, LoadProjectDialog &loadDialog,
                 OnlineChangesDialog &onlineDialog, FileFolders folders, std::function<int()> activeDevice);

    // Empties the workspace; it has no file then.
    void newProject();
    void loadProject();
    // A project of the recent list; one that is gone leaves the list with a message.
    void loadRecentProject(const QString &path);
    // False when nothing was saved (cancelled or failed).
    bool saveProject();
    bool saveProjectAs();
    void loadSampleProject();
    void loadDevicePreset();
    void saveDevicePresetAs();
    void clearActiveDeviceSettings();
    // The project named on the command line: the load-project dialog, then the load.
    void loadStartupProject(const QString &path);

    // True when the workspace may go: nothing unsaved, or the user saved it or chose to
    // discard it. A save that fails or is cancelled keeps the workspace.
    bool unsavedChangesSettled();

    WorkspaceChanges &changes() { return changes_; }
    RecentProjects &recentProjects() { return recent_; }
    const QString &projectPath() const { return projectPath_; }
    const QString &settingsFilePath() const { return settingsFilePath_; }

    // The path the caption shows after the base title; empty for the base title alone.
    std::function<void(const QString &path)> onCaptionChanged;

private:
    bool workspaceMayBeReplaced(const QString &question);
    bool askToSaveChanges();
    void askModeAndLoad(const QString &path);
    void loadProjectFile(const QString &path, int mode);
    // Before a load in mode that is no edit of the user's: the online devices it would change
    // are asked about. Nothing: cancelled; otherwise the devices whose own settings stay (none:
    // send to all).
    std::optional<std::set<int>> devicesKeptOnline(const QString &path, int mode);
    // A settings file into the active device, once the user agreed.
    void loadIntoActiveDevice(const QString &path);
    void projectAdopted(const QString &path);
    // The workspace has no file: the base title alone, nothing to compare with.
    void projectDropped();
    bool saveProjectTo(const QString &path);

    DeviceInstances &devices_;
    WorkspaceFiles &files_;
    LoadProjectDialog &loadDialog_;
    OnlineChangesDialog &onlineDialog_;
    FileFolders folders_;
    std::function<int()> activeDevice_;
    QString projectPath_;
    QString settingsFilePath_;
    WorkspaceChanges changes_;
    RecentProjects recent_;
};

} // namespace vexa
