// SPDX-License-Identifier: Apache-2.0
#include "recentProjects.h"

#include <QDir>
#include <QFileInfo>

#include "atomicFile.h"
#include "userFiles.h"

namespace vexa {
namespace {

// One form per file, so a project reached by another way is listed once.
QString normalised(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// A line break in a name would split it in two lines of the file; no file name holds a zero.
bool keepable(const QString &path)
{
    return !path.isEmpty() && !path.contains('\n') && !path.contains('\r') && !path.contains(QChar(0));
}

} // namespace

RecentProjects::RecentProjects(QString filePath) : filePath_(std::move(filePath))
{
    if (filePath_.isEmpty())
        return;
    const platform::FileContents file = platform::readUserFile(filePath_, kFileLimit);
    if (!file.ok())
        return;
    for (QByteArray line : file.bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QString path = QString::fromUtf8(line);
        if (paths_.size() == kLimit)
            break;
        if (keepable(path) && QDir::isAbsolutePath(path) && !paths_.contains(normalised(path)))
            paths_ << normalised(path);
    }
}

void RecentProjects::add(const QString &path)
{
    if (!keepable(path))
        return;
    const QString entry = normalised(path);
    paths_.removeAll(entry);
    paths_.prepend(entry);
    while (paths_.size() > kLimit)
        paths_.removeLast();
    write();
}

void RecentProjects::remove(const QString &path)
{
    if (paths_.removeAll(normalised(path)) > 0)
        write();
}

void RecentProjects::clear()
{
    paths_.clear();
    write();
}

void RecentProjects::write() const
{
    if (filePath_.isEmpty())
        return;
    QByteArray text;
    for (const QString &path : paths_)
        text += path.toUtf8() + '\n';
    // Not kept is not worth a message: the list is a convenience.
    platform::writeFileAtomically(filePath_, text);
}

} // namespace vexa
