// SPDX-License-Identifier: Apache-2.0
#include "userFolders.h"

#include <QDir>
#include <QFileInfo>

#include "diagnosticLog.h"
#include "maker.h"
#include "shellFolders.h"

namespace vexa {

UserFolders::UserFolders(const QString &programFolder) : program_(programFolder)
{
    documentsFolder_ = platform::documentsFolder();
    QString settingsBase = platform::applicationDataFolder();
    const QString program = QDir(programFolder).absolutePath();
    if (documentsFolder_.isEmpty())
        documentsFolder_ = program + "/data";
    if (settingsBase.isEmpty())
        settingsBase = program + "/system";
    settingsFolder_ = QDir::cleanPath(settingsBase);
    appendSettingsSubfolder(kMakerName);
    appendSettingsSubfolder(kProductName);

    const QFileInfo settings(settingsFolder_);
    settingsWritable_ = settings.isDir() && settings.isWritable();
    if (!settingsWritable_ && !error_) {
        // No message box for this: the program runs on without keeping its settings. Say so
        // once on standard error and in the diagnostic log, where an administrator looks.
        const QString text = QStringLiteral("the settings folder %1 cannot be created or written: "
                                            "settings are not kept").arg(QDir::toNativeSeparators(settingsFolder_));
        platform::debugOutput(text.toStdString());
        qWarning("%s", qPrintable(text));
    }
}

void UserFolders::appendSettingsSubfolder(const QString &name)
{
    settingsFolder_ += '/' + name;
    const QFileInfo info(settingsFolder_);
    if (!info.exists() && !info.isSymLink()) {
        // A fresh account may lack the base folder too; a failure is told once the whole
        // path is known.
        QDir().mkpath(settingsFolder_);
    } else if (!info.isDir()) {
        error_ = true;
    }
}

} // namespace vexa
