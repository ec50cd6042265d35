// The per-user folders of the program: where file dialogs start and where the configuration
// lives. Shared by the host and the firmware updater.
#pragma once

#include <QString>

namespace vexa {

class UserFolders {
public:
    // Resolves both folders and creates the two settings subfolders when they are missing.
    // programFolder is used only when the platform has no shell folders.
    explicit UserFolders(const QString &programFolder);

    // Initial folder of every file dialog.
    const QString &documentsFolder() const { return documentsFolder_; }
    // Holds vexa.conf; ends without a separator.
    const QString &settingsFolder() const { return settingsFolder_; }
    // True when a settings subfolder name is taken by something that is not a folder.
    bool error() const { return error_; }


private:
    void appendSettingsSubfolder(const QString &name);

    QString documentsFolder_;
    QString settingsFolder_;
    bool error_ = false;
};

} // namespace vexa
