// SPDX-License-Identifier: Apache-2.0
// The recent projects file: written by us, but read as any file from outside.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "hostTestSupport.h"
#include "recentProjects.h"

using vexa::RecentProjects;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Unlike writeBytes, no folder is made: the temporary directory already exists.
void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(RecentProjectsFile, KeepsOnlyAbsolutePathsOnceEachAndAtMostEight)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("recent-projects.txt");
    struct Case {
        const char *what;
        QByteArray text;
        QStringList read;
    };
    // "/a/./x.vproj" and "/a/b/../x.vproj" both clean to "/a/x.vproj" and so count as one file.
    // The binary case passes its length, 12, because the bytes contain zeros. A file longer than
    // kFileLimit yields nothing, not even its valid first line.
    const Case cases[] = {
        {"line ends of either kind, blanks kept inside names",
         "/a/show 1.vproj\r\n/b/two.vproj\n\n", {"/a/show 1.vproj", "/b/two.vproj"}},
        {"relative and empty lines left out, the same file once",
         "show.vproj\n/a/x.vproj\n/a/./x.vproj\n/a/b/../x.vproj\n", {"/a/x.vproj"}},
        {"the first eight",
         "/1\n/2\n/3\n/4\n/5\n/6\n/7\n/8\n/9\n", {"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"}},
        {"not text at all", QByteArray("\0\xff\xfe/\0x\n/a\0b\n", 12), {}},
        {"larger than any list of ours", "/a.vproj\n" + QByteArray(RecentProjects::kFileLimit, 'x'), {}},
    };
    for (const Case &c : cases) {
        write(file, c.text);
        EXPECT_EQ(RecentProjects(file).paths(), c.read) << c.what;
    }

    // A name with a line break is not listed: it would come back as two.
    RecentProjects recent(file);
    // After clear, the name containing a line break is refused, and the file holds one line ending
    // in "\n".
    recent.clear();
    recent.add("/a/one\nproject.vproj");
    recent.add("/a/b.vproj");
    EXPECT_EQ(recent.paths(), QStringList{"/a/b.vproj"});
    EXPECT_EQ(readAll(file), "/a/b.vproj\n");
}
