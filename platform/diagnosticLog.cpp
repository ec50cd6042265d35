// SPDX-License-Identifier: Apache-2.0
#include "diagnosticLog.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "userFiles.h"

namespace vexa::platform {
namespace {

// Holds the log stream, guarded by mutex; logLine opens it on its first call.
struct LogTarget {
    std::mutex mutex;   // the simulator and bus threads may log too
    FILE *file = nullptr;
    bool ownsFile = false;
    bool opened = false;

    void open()
    {
        // Closing first lets reopenLog switch targets without leaving an owned file open.
        close();
        // Set before the checks, so an unset VEXA_LOG is read once, not again for every line.
        opened = true;
        const char *target = std::getenv("VEXA_LOG");
        if (!target || !*target)
            return;
        if (std::string_view(target) == "-") {
            // stderr is not owned: ownsFile stays false, so close never calls fclose on it.
            file = stderr;
            return;
        }
        file = appendToUserFile(target);
        // If the file cannot be opened, file stays null and logLine drops every line.
        ownsFile = file != nullptr;
    }

    void close()
    {
        if (ownsFile && file)
            std::fclose(file);
        file = nullptr;
        ownsFile = false;
        opened = false;
    }

    ~LogTarget() { close(); }
};

LogTarget &target()
{
    // Built on first use; its destructor closes an owned file at program exit.
    static LogTarget t;
    return t;
}

} // namespace

const char *logKindName(LogKind kind)
{
    switch (kind) {
    case LogKind::Error: return "error";
    case LogKind::Warning: return "warning";
    case LogKind::Information: return "information";
    case LogKind::Question: return "question";
    case LogKind::Debug: return "debug";
    }
    return "debug";
}

void logLine(LogKind kind, std::string_view text)
{
    LogTarget &t = target();
    std::lock_guard lock(t.mutex);
    if (!t.opened)
        t.open();
    if (!t.file)
        return;
    std::string line = logKindName(kind);
    line += ": ";
    line.reserve(line.size() + text.size() + 1);
    for (char c : text) {
        // A text "a\nb" is written as a, backslash, n, b, so one message stays one line; a NUL
        // ends the text early.
        if (c == '\n') line += "\\n";
        else if (c == '\r') line += "\\r";
        else if (c == '\0') break;
        else line += c;
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), t.file);
    // Flushed after each line, so the log already holds every line written before an abrupt exit.
    std::fflush(t.file);
}

void reopenLog()
{
    LogTarget &t = target();
    std::lock_guard lock(t.mutex);
    t.open();
}

} // namespace vexa::platform
