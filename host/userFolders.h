// SPDX-License-Identifier: Apache-2.0
// The folders of the program: where file dialogs start, where the configuration lives, and
// where the program's modules and data are. Shared by the host and the firmware updater.
#pragma once

#include <QString>

#include "programFolders.h"

namespace vexa {

class UserFolders {
public:
    // Resolves the folders and creates the two settings subfolders when they are missing.
    // programFolder is the folder of the running program.
    explicit UserFolders(const QString &programFolder);

    // Initial folder of every file dialog.
    const QString &documentsFolder() const { return documentsFolder_; }
    // Holds vexa.conf; ends without a separator.
    const QString &settingsFolder() const { return settingsFolder_; }
    // True when a settings subfolder name is taken by something that is not a folder.
    bool error() const { return error_; }
    // False when the settings folder could not be made or may not be written: nothing that
    // is kept there survives the session.
    bool settingsWritable() const { return settingsWritable_; }

    // The module folder and the data folder (system/default.vexa, demos/, manual.pdf), in the
    // runnable tree or installed.
    const QString &moduleFolder() const { return program_.moduleFolder(); }
    const QString &dataFolder() const { return program_.dataFolder(); }

private:
    void appendSettingsSubfolder(const QString &name);

    ProgramFolders program_;
    QString documentsFolder_;
    QString settingsFolder_;
    bool error_ = false;
    bool settingsWritable_ = true;
};

} // namespace vexa
