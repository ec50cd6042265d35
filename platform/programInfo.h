// SPDX-License-Identifier: Apache-2.0
// The version of our programs and how they read their command lines: the same --help, --version
// and refusal of what they do not know in every one of them, before a display, a bus or a
// settings folder is needed.
#pragma once

#include <QCommandLineParser>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platformExport.h"

namespace vexa::platform {

// The version of the vexa package the program belongs to, e.g. "2.2.3".
VEXA_PLATFORM_API const char *packageVersion();

// "<program> <version>", the first line of --version.
VEXA_PLATFORM_API std::string versionLine(std::string_view program);

// The exit code of a command line the program cannot run with.
inline constexpr int kUsageExitCode = 2;

struct CommandLineRules {
    std::string_view program;  // names the usage line, --version and the error messages
    int maxPositionals = 0;    // more arguments than the parser names are refused
    bool takesQtOptions = false;  // a GUI program: Qt's own -platform, -style, ... pass through
    std::function<QString()> helpEpilogue;  // printed after the generated help, may be empty
};

// Adds -h/--help and --version to the parser and parses arguments (the program's path first).
// --help prints the generated help, --version the version line, both on standard output; an
// unknown option, a missing value or an argument too many is named on standard error. Returns
// the exit code when the program ends here (0 or kUsageExitCode), nothing when it runs.
VEXA_PLATFORM_API std::optional<int> parseCommandLine(QCommandLineParser &parser, const QStringList &arguments,
                                                      const CommandLineRules &rules);

// The program's arguments as the C library passed them, for parsing before an application object
// exists.
VEXA_PLATFORM_API QStringList argumentList(int argc, char **argv);

} // namespace vexa::platform
