// SPDX-License-Identifier: Apache-2.0
// Writing a whole file so that a failure never leaves it half written.
#pragma once

#include <QByteArray>
#include <QString>

#include "platformExport.h"

namespace vexa::platform {

// Writes a temporary file beside path and renames it over path. False, with whatever was at
// path left intact, when the folder is missing, the disk is full or the rename fails.
VEXA_PLATFORM_API bool writeFileAtomically(const QString &path, const QByteArray &bytes);

} // namespace vexa::platform
