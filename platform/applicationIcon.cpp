// SPDX-License-Identifier: Apache-2.0
#include "applicationIcon.h"

#include <QDir>

namespace vexa::platform {

QIcon applicationIcon()
{
    QIcon builtIn;
    for (const QString &file : QDir(QStringLiteral(":/vexa/icons")).entryList(QDir::Files))
        builtIn.addFile(QStringLiteral(":/vexa/icons/") + file);
    return QIcon::fromTheme(QStringLiteral(VEXA_DESKTOP_ID), builtIn);
}

} // namespace vexa::platform
