// SPDX-License-Identifier: Apache-2.0
// The file of the loaded library (or program) that holds a given code address, so that a
// module can find the folder it was loaded from.
#pragma once

#include <string>

#include "platformExport.h"

namespace vexa::platform {

// Full path of the library containing address, or an empty text when it cannot be found.
VEXA_PLATFORM_API std::string libraryPathOf(const void *address);

// The folder part of a path, without the trailing separator ("" for a bare name).
VEXA_PLATFORM_API std::string folderOf(const std::string &path);

} // namespace vexa::platform
