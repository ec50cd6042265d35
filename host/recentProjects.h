// SPDX-License-Identifier: Apache-2.0
// The projects loaded or saved last, newest first, kept in a file of the settings folder so
// the File menu offers them again in the next session.
#pragma once

#include <QString>
#include <QStringList>

namespace vexa {

inline constexpr const char *kRecentProjectsFileName = "recent-projects.txt";

class RecentProjects {
public:
    static constexpr int kLimit = 8;
    // A larger file is not ours; it is ignored like a missing one.
    static constexpr qint64 kFileLimit = 64 * 1024;

    // Reads the list from filePath: one absolute path per line, UTF-8. An empty filePath keeps
    // the list for this session only (the settings folder cannot be written).
    explicit RecentProjects(QString filePath);

    const QStringList &paths() const { return paths_; }
    // To the top; a path already listed moves there, the oldest beyond the limit goes.
    void add(const QString &path);
    void remove(const QString &path);
    void clear();

private:
    void write() const;

    QString filePath_;
    QStringList paths_;
};

} // namespace vexa
