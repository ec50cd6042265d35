// SPDX-License-Identifier: Apache-2.0
// Where the program finds its modules and data: the runnable tree keeps the program-folder
// layout, an installed program looks beside its bin/ folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "programFolders.h"

using vexa::ProgramFolders;

TEST(ProgramFolders, FindsTheModuleAndDataFoldersOfBothLayouts)
{
    const struct {
        const char *what;
        QStringList folders;    // made below the temporary root
        const char *program;    // the program's folder
        bool installed;
        const char *modules;
        const char *data;
    } cases[] = {
        {"runnable tree", {"dist/system/plugins"}, "dist", false, "dist/system/plugins", "dist"},
        {"installed", {"usr/bin", "usr/lib/vexa/plugins", "usr/share/vexa"}, "usr/bin", true,
         "usr/lib/vexa/plugins", "usr/share/vexa"},
        // A module folder beside the program wins, so a runnable tree in a bin/ folder stays one.
        {"runnable tree named bin", {"usr/bin/system/plugins", "usr/lib/vexa/plugins"}, "usr/bin", false,
         "usr/bin/system/plugins", "usr/bin"},
        // With neither, start-up reports the missing modules of the program-folder layout.
        {"neither", {"opt/vexa"}, "opt/vexa", false, "opt/vexa/system/plugins", "opt/vexa"},
        {"installed data missing", {"usr/bin", "usr/lib/vexa/plugins"}, "usr/bin", true, "usr/lib/vexa/plugins",
         "usr/share/vexa"},
    };
    for (const auto &c : cases) {
        QTemporaryDir root;
        for (const QString &folder : c.folders)
            ASSERT_TRUE(QDir(root.path()).mkpath(folder)) << c.what;
        const ProgramFolders folders(root.filePath(c.program));
        EXPECT_EQ(folders.installed(), c.installed) << c.what;
        EXPECT_EQ(folders.moduleFolder(), root.filePath(c.modules)) << c.what;
        EXPECT_EQ(folders.dataFolder(), root.filePath(c.data)) << c.what;
    }
}
