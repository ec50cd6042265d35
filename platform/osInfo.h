// SPDX-License-Identifier: Apache-2.0
// Operating-system facts, injectable in tests.
#pragma once

#include <optional>
#include <string>

#include "platformExport.h"

namespace vexa::platform {

struct OsFacts {
    int majorVersion = 0;          // the kernel's or system's major version
    std::string architecture;      // native processor architecture, e.g. "x86_64"
    std::string name;              // e.g. "Linux"
};

VEXA_PLATFORM_API OsFacts osFacts();
// Replaces the facts (tests); nullopt restores the real ones.
VEXA_PLATFORM_API void setOsFacts(std::optional<OsFacts> facts);

} // namespace vexa::platform
