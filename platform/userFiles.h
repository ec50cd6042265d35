// SPDX-License-Identifier: Apache-2.0
// Files the user can point the programs at (projects, settings files, firmware packages, skins,
// the configuration files, the log): opened only when they are regular files, never waiting
// for the writer of a FIFO, never reading a device without end.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdio>

#include "platformExport.h"

namespace vexa::platform {

enum class FileProblem { None, Missing, NotRegular, TooLarge, Unreadable };

struct FileContents {
    QByteArray bytes;
    FileProblem problem = FileProblem::None;
    // What is wrong, for a message: "not a regular file", "larger than 65536 bytes", or the
    // system's reason ("Permission denied"); empty when nothing is.
    QString problemText;

    bool ok() const { return problem == FileProblem::None; }
};

// The bytes of a regular file of at most limit bytes. Checked after a non-blocking open, so a
// FIFO, a device or a folder is refused at once; a file that grows past the limit while it is
// read is refused too.
VEXA_PLATFORM_API FileContents readUserFile(const QString &path, qint64 limit);

// A regular file opened for appending, created when missing; null for anything else (a FIFO,
// a device, a folder) or when it cannot be opened.
VEXA_PLATFORM_API std::FILE *appendToUserFile(const char *path);

// Called first by every program that writes files: a write past the file-size limit
// (RLIMIT_FSIZE) then fails as on a full disk, which the writers report, instead of ending the
// program with SIGXFSZ and losing the work it was saving.
VEXA_PLATFORM_API void ignoreFileSizeLimitSignal();

} // namespace vexa::platform
