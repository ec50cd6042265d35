// SPDX-License-Identifier: Apache-2.0
#include "programFolders.h"

#include <QDir>
#include <QFileInfo>

namespace vexa {

ProgramFolders::ProgramFolders(const QString &programFolder)
{
    const QDir program(programFolder);
    const QString besideProgram = program.absoluteFilePath(QStringLiteral("system/plugins"));
    const QString installedModules =
        QDir::cleanPath(program.absoluteFilePath(QStringLiteral(VEXA_INSTALLED_MODULE_FOLDER)));
    // A module folder beside the program wins, so a runnable tree is never mistaken for an
    // installation. With neither, the program-folder layout stands and start-up reports the
    // missing modules.
    installed_ = !QFileInfo(besideProgram).isDir() && QFileInfo(installedModules).isDir();
    if (installed_) {
        moduleFolder_ = installedModules;
        dataFolder_ = QDir::cleanPath(program.absoluteFilePath(QStringLiteral(VEXA_INSTALLED_DATA_FOLDER)));
    } else {
        moduleFolder_ = besideProgram;
        dataFolder_ = program.absolutePath();
    }
}

} // namespace vexa
