// SPDX-License-Identifier: Apache-2.0
// The diagnostic log: every message-box text and every debug text as one line "KIND: text".
// VEXA_LOG unset: nowhere; "-": standard error; anything else: appended to that file.
#pragma once

#include <string_view>

#include "platformExport.h"

namespace vexa::platform {

enum class LogKind { Error, Warning, Information, Question, Debug };

VEXA_PLATFORM_API const char *logKindName(LogKind kind);

// Writes one line; line breaks inside the text are written as "\n" so a line stays a line.
VEXA_PLATFORM_API void logLine(LogKind kind, std::string_view text);

// The debug output hook: texts meant for support staff, never shown to the user.
inline void debugOutput(std::string_view text) { logLine(LogKind::Debug, text); }

// Re-reads VEXA_LOG (tests change it while running).
VEXA_PLATFORM_API void reopenLog();

} // namespace vexa::platform
