// SPDX-License-Identifier: Apache-2.0
// The real program, started offscreen from a folder of its own.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

TEST(EndToEnd, VexaWithAnEmptyModuleFolderReportsMissingPluginsAndFails)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("system/plugins"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("config"));
    // The program finds its platform library beside it in lib/.
    ASSERT_TRUE(QFile::copy(VEXA_DIST_DIR "/vexa", dir.filePath("vexa")));
    ASSERT_TRUE(QFile::link(VEXA_DIST_DIR "/lib", dir.filePath("lib")));

    QProcess vexa;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VEXA_LOG", dir.filePath("vexa.log"));
    env.insert("VEXA_DIALOGS", "auto");
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    vexa.setProcessEnvironment(env);
    vexa.start(dir.filePath("vexa"), {});
    ASSERT_TRUE(vexa.waitForFinished(30000)) << "vexa did not close";
    EXPECT_EQ(vexa.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(vexa.exitCode(), 0);

    QFile log(dir.filePath("vexa.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), "error: Missing plugins, please reinstall software.\n");
    EXPECT_TRUE(QFile::exists(dir.filePath("config/Kalvo Audio AG/Orbita Soft/vexa.conf")));
}

// bench/run.sh times the start-up this way: the program must end by itself once its main
// window is painted, and report success.
TEST(EndToEnd, VexaAskedToEndAtItsFirstPaintEndsByItselfWithSuccess)
{
    QTemporaryDir dir;
    QProcess vexa;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VEXA_EXIT_AFTER_FIRST_PAINT", "1");
    env.insert("VEXA_DIALOGS", "auto");
    env.insert("VEXA_RS485_PORT", dir.filePath("no-such-port"));
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    vexa.setProcessEnvironment(env);
    vexa.start(VEXA_DIST_DIR "/vexa", {});
    ASSERT_TRUE(vexa.waitForFinished(30000)) << "vexa did not end at its first paint";
    EXPECT_EQ(vexa.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(vexa.exitCode(), 0);
}
