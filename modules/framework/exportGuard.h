// SPDX-License-Identifier: Apache-2.0
// No exception crosses a module's boundary: every module's exports run through guarded(). Kept
// apart from exportFrame.h, which adds what only device and group modules have.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "diagnosticLog.h"

namespace vexa::exportframe {

// What a device or group module's export answers when it fails.
inline constexpr int32_t kFailure = -2;

// Runs fn; an exception becomes `failure` and the debug line "<exportName> failed: <reason>".
template <class Fn> int32_t guarded(const char *exportName, Fn fn, int32_t failure = kFailure)
{
    try {
        return fn();
    } catch (const std::exception &e) {
        platform::debugOutput(std::string(exportName) + " failed: " + e.what());
    } catch (...) {
        platform::debugOutput(std::string(exportName) + " failed");
    }
    return failure;
}

} // namespace vexa::exportframe
