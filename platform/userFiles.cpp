// SPDX-License-Identifier: Apache-2.0
#include "userFiles.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexa::platform {
namespace {

// Reads and appends to user-named files only when they are regular files, opening them through
// openRegular so that a FIFO or device is refused without blocking. readUserFile returns the
// bytes, or a FileProblem with a reason text, and checks the size limit both against fstat and
// against what is actually read. appendToUserFile wraps the descriptor in a FILE.
FileContents refused(FileProblem problem, const QString &text)
{
    FileContents contents;
    contents.problem = problem;
    contents.problemText = text;
    return contents;
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Opened non-blocking, so that a FIFO does not wait for its other end (O_NONBLOCK changes
// nothing for a regular file); -1 with errno, or -2 for what is not a regular file.
int openRegular(const char *path, int flags, qint64 *size = nullptr)
{
    // O_NOCTTY stops a terminal from becoming the controlling one, and O_CLOEXEC keeps the
    // descriptor out of child processes.
    const int fd = ::open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return -2;
    }
    if (size)
        *size = qint64(status.st_size);
    return fd;
}

} // namespace

FileContents readUserFile(const QString &path, qint64 limit)
{
    qint64 size = 0;
    const int fd = openRegular(QFile::encodeName(path).constData(), O_RDONLY, &size);
    if (fd == -2)
        return refused(FileProblem::NotRegular, QStringLiteral("not a regular file"));
    if (fd < 0)
        return refused(errno == ENOENT ? FileProblem::Missing : FileProblem::Unreadable, systemReason(errno));
    const QString tooLarge = QStringLiteral("larger than %1 bytes").arg(limit);
    if (size > limit) {
        ::close(fd);
        return refused(FileProblem::TooLarge, tooLarge);
    }
    // One byte past the limit tells a file that grew meanwhile.
    FileContents contents;
    contents.bytes.reserve(size);
    char chunk[64 * 1024];
    while (contents.bytes.size() <= limit) {
        // At most limit + 1 bytes are read in all: with a limit of 100 and 90 bytes read, only 11
        // more are asked for.
        const qint64 wanted = std::min<qint64>(qint64(sizeof chunk), limit + 1 - contents.bytes.size());
        const ssize_t n = ::read(fd, chunk, size_t(wanted));
        if (n == 0)
            break;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            contents = refused(FileProblem::Unreadable, systemReason(errno));
            break;
        }
        contents.bytes.append(chunk, n);
    }
    ::close(fd);
    if (contents.bytes.size() > limit)
        return refused(FileProblem::TooLarge, tooLarge);
    return contents;
}

std::FILE *appendToUserFile(const char *path)
{
    const int fd = openRegular(path, O_WRONLY | O_APPEND | O_CREAT);
    if (fd < 0)
        return nullptr;
    std::FILE *file = fdopen(fd, "ab");
    // If fdopen fails the descriptor is closed here; once it succeeds, fclose closes it.
    if (!file)
        ::close(fd);
    return file;
}

void ignoreFileSizeLimitSignal()
{
    // With SIGXFSZ ignored, a write past the process's file size limit fails with EFBIG instead of
    // ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace vexa::platform
