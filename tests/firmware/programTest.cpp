// SPDX-License-Identifier: Apache-2.0
// The programs as a user starts them: flashtool offscreen against the simulated loader,
// portprep on this system.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "packageFixture.h"
#include "ptyPeer.h"

using namespace vexa::firmware;

namespace {

struct Flashtool {
    QTemporaryDir dir;
    QProcess process;

    void start(const QStringList &arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("VEXA_LOG", logPath());
        environment.insert("HOME", dir.path());
        environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        process.setProcessEnvironment(environment);
        process.start(VEXA_DIST_DIR "/flashtool", arguments);
        ASSERT_TRUE(process.waitForStarted(5000));
    }
    QString logPath() const { return dir.filePath("flashtool.log"); }
    QString log() const
    {
        QFile file(logPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    ~Flashtool()
    {
        process.kill();
        process.waitForFinished(5000);
    }
};

} // namespace

TEST(FlashtoolProgram, ChecksTheConnectionOnTheCommandLinePort)
{
    test::PtyPeer peer(1);
    ASSERT_TRUE(peer.isOpen());
    Flashtool flashtool;
    QFile package(flashtool.dir.filePath("firmware.fwpak"));
    ASSERT_TRUE(package.open(QIODevice::WriteOnly));
    package.write(FirmwarePackage::build(test::packageRecords(2)));
    package.close();

    flashtool.start({"-port", package.fileName(), peer.slavePath()});
    EXPECT_TRUE(QTest::qWaitFor([&] { return peer.loader().requestsSeen() >= 1; }, 10000));
    EXPECT_TRUE(peer.loader().writes().empty());  // nothing is written before the user starts
    EXPECT_EQ(flashtool.log(), "");               // the package was fine: no message
    // The settings folders are made even though the updater keeps no settings.
    EXPECT_TRUE(QFileInfo(flashtool.dir.filePath("config/Kalvo Audio AG/Orbita Soft")).isDir());
}

TEST(FlashtoolProgram, ReportsAPackageItCannotRead)
{
    Flashtool flashtool;
    const QString missing = flashtool.dir.filePath("missing.fwpak");
    flashtool.start({missing});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !flashtool.log().isEmpty(); }, 10000));
    EXPECT_EQ(flashtool.log().trimmed(), "error: error reading fwpak file: " + missing);
}

// Scripts can tell from the exit code whether the report names something to fix.
TEST(PortprepProgram, ReportsAndEndsWithOneWhenSomethingNeedsFixing)
{
    QProcess portprep;
    portprep.start(VEXA_DIST_DIR "/portprep", {});
    ASSERT_TRUE(portprep.waitForFinished(10000));
    EXPECT_EQ(portprep.exitStatus(), QProcess::NormalExit);
    const QByteArray report = portprep.readAllStandardOutput();
    EXPECT_TRUE(report.contains("Driver ftdi_sio: "));
    const bool somethingToFix = report.contains("Fix:") || report.contains("No adapter found");
    EXPECT_EQ(portprep.exitCode(), somethingToFix ? 1 : 0) << report.toStdString();
}
