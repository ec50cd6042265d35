// SPDX-License-Identifier: Apache-2.0
#include "exportFrame.h"

#include <QCoreApplication>

#include "dialogs.h"
#include "libraryPath.h"
#include "skin.h"

namespace vexa::exportframe {

QString moduleFolder()
{
    // An address inside the module: this static library is linked into each module.
    static const int anchor = 0;
    return QString::fromStdString(platform::folderOf(platform::libraryPathOf(&anchor)));
}

bool openModuleSkin(Skin &skin, const QString &archivePath, const char *moduleName)
{
    if (skin.open(archivePath))
        return true;
    platform::showMessage(platform::MessageKind::Error,
                          QCoreApplication::translate("Skin", "The %1 module cannot start without its skin: %2. Its "
                                                              "devices cannot be shown.")
                              .arg(moduleName, skin.error()));
    return false;
}

} // namespace vexa::exportframe
