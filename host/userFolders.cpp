#include "userFolders.h"

#include <QDir>
#include <QFileInfo>

#include "maker.h"
#include "shellFolders.h"

namespace vexa {

UserFolders::UserFolders(const QString &programFolder)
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
}

void UserFolders::appendSettingsSubfolder(const QString &name)
{
    settingsFolder_ += '/' + name;
    const QFileInfo info(settingsFolder_);
    if (!info.exists() && !info.isSymLink()) {
        // A fresh account may lack the base folder too; a failure shows later as an
        // unwritable configuration, which is not reported.
        QDir().mkpath(settingsFolder_);
    } else if (!info.isDir()) {
        error_ = true;
    }
}

} // namespace vexa
