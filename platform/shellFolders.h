// SPDX-License-Identifier: Apache-2.0
// The per-user shell folders. On Linux: documents = the user's documents location,
// application data = the user's configuration location (~/.config).
#pragma once

#include <QString>

#include "platformExport.h"

namespace vexa::platform {

// Empty when the platform has no such folder.
VEXA_PLATFORM_API QString documentsFolder();
VEXA_PLATFORM_API QString applicationDataFolder();

} // namespace vexa::platform
