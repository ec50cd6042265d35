// SPDX-License-Identifier: Apache-2.0
// The znsim program itself: its command line and the firmware-loader mode on a pty.
#include <gtest/gtest.h>

#include <QProcess>
#include <QSerialPort>
#include <QTest>

#include "simProcess.h"

using vexa::test::SimProcess;

TEST(ZnsimProgram, HelpDocumentsOptionsAndControlCommandsAndBadOptionsFail)
{
    QProcess help;
    // The help must name every option and control command; it is looked for on standard output
    // with exit code 0.
    help.start(SimProcess::program(), {"--help"});
    ASSERT_TRUE(help.waitForFinished(5000));
    EXPECT_EQ(help.exitCode(), 0);
    const QString text = QString::fromUtf8(help.readAllStandardOutput());
    for (const char *word : {"--pty", "--serial", "--tcp", "--baud", "--turnaround", "--devices",
                             "--firmware-loader", "--control", "--latency", "--echo", "--fault", "fault ID|all",
                             "twin [CLASS]", "stray N|P%", "truncate N|P%", "dropbyte N|P%", "corrupt N|P%",
                             "late MS [N|P%]", "hangup", "get ID KEY"})
        EXPECT_TRUE(text.contains(word)) << word;

    // A device range up to 300 and a fault count that is not a number must both end the program
    // with exit code 2.
    for (const QStringList &arguments : {QStringList{"--devices", "0-300"}, QStringList{"--fault", "1 stray many"}}) {
        QProcess bad;
        bad.start(SimProcess::program(), arguments);
        ASSERT_TRUE(bad.waitForFinished(5000));
        EXPECT_EQ(bad.exitCode(), 2) << arguments.join(' ').toStdString();
    }
}

TEST(ZnsimProgram, FirmwareLoaderModeAnswersTheBinaryProtocol)
{
    SimProcess sim;
    // The simulator runs as a firmware loader for device 3 at 19200 baud; sim.port() is the pty
    // the test opens.
    ASSERT_TRUE(sim.start({"--firmware-loader", "3", "--baud", "19200"}));
    QSerialPort port(sim.port());
    ASSERT_TRUE(port.open(QIODevice::ReadWrite));
    // Frame start, then device 3, length 1, device-information command, arguments, one data byte.
    const QByteArray request = QByteArray::fromHex("F003011F000000");
    port.write(request);
    // Waits up to 3 s for the first reply byte, then 50 ms more so the rest of the reply can
    // arrive before readAll.
    ASSERT_TRUE(QTest::qWaitFor([&] { return port.bytesAvailable() > 0; }, 3000));
    QTest::qWait(50);
    EXPECT_FALSE(port.readAll().isEmpty());
    EXPECT_EQ(sim.command("loader-stats"), "requests=1 writes=0");
}
