// SPDX-License-Identifier: Apache-2.0
// The user's language for every program: our own texts (translations/vexa_*.ts, built into
// this library) and Qt's dialogs. Modules need nothing of their own: QCoreApplication::translate
// looks in the translators the program installed.
#pragma once

#include "platformExport.h"

namespace vexa::platform {

// Installs the translators for the first language of the system's list that the program
// speaks; English, the texts as written, needs none. Call once the application object exists.
VEXA_PLATFORM_API void installTranslators();

} // namespace vexa::platform
