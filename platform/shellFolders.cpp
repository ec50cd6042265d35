// SPDX-License-Identifier: Apache-2.0
#include "shellFolders.h"

#include <QStandardPaths>

namespace vexa::platform {

// Returns the user's writable documents and generic configuration folders from QStandardPaths;
// these are empty when they cannot be determined.
QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString applicationDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

} // namespace vexa::platform
