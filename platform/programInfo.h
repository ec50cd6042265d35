// The usual --help and --version of our programs. Both print on standard output and end the
// program with 0 before it needs a display, a bus or a settings folder.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platformExport.h"

namespace vexa::platform {

// The version of the vexa package the program belongs to, e.g. "2.2.3".
VEXA_PLATFORM_API const char *packageVersion();

// "<program> <version>", the first line of --version.
VEXA_PLATFORM_API std::string versionLine(std::string_view program);

// When argument 1 is -h or --help, prints help(); when it is --version, prints the version
// line. Returns true when it printed: the program then ends with 0.
VEXA_PLATFORM_API bool answerInfoOption(int argc, char **argv, std::string_view program,
                                        const std::function<std::string()> &help);

} // namespace vexa::platform
