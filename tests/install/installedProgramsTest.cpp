// SPDX-License-Identifier: Apache-2.0
// The programs as cmake --install lays them out: they find their platform library, modules,
// skins and data in the installed tree, and bad surroundings give clear messages.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>
#include <sys/resource.h>

#include "simProcess.h"

using vexa::test::SimProcess;

namespace {

// A fresh installation of this build below a temporary prefix.
class InstalledTree {
public:
    bool install()
    {
        QProcess cmake;
        cmake.setProcessChannelMode(QProcess::MergedChannels);
        cmake.start(QStringLiteral(VEXA_CMAKE_COMMAND), {"--install", VEXA_BUILD_DIR, "--prefix", prefix_.path()});
        const bool done = cmake.waitForFinished(120000) && cmake.exitCode() == 0;
        if (!done)
            ADD_FAILURE() << cmake.readAll().toStdString();
        return done;
    }
    QString program(const QString &name) const { return prefix_.filePath("bin/" + name); }
    QString moduleFolder() const { return prefix_.filePath("lib/vexa/plugins"); }
    QString path(const QString &relative) const { return prefix_.filePath(relative); }

private:
    QTemporaryDir prefix_;
};

// The installed vexa, offscreen, answering every message box unseen and logging what it shows.
class Vexa {
public:
    explicit Vexa(const InstalledTree &tree) : tree_(tree)
    {
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert("QT_QPA_PLATFORM", "offscreen");
        environment_.insert("VEXA_DIALOGS", "auto");
        environment_.insert("VEXA_LOG", logPath());
        environment_.insert("XDG_CONFIG_HOME", home_.filePath("config"));
    }
    ~Vexa()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }
    void set(const QString &name, const QString &value) { environment_.insert(name, value); }
    QString homePath(const QString &relative) const { return home_.filePath(relative); }

    bool start()
    {
        process_.setProcessEnvironment(environment_);
        process_.start(tree_.program("vexa"), {});
        return process_.waitForStarted(5000);
    }
    QProcess &process() { return process_; }
    QString log() const
    {
        QFile file(logPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    static bool hasErrorLine(const QString &log) { return log.startsWith("error:") || log.contains("\nerror:"); }

private:
    QString logPath() const { return home_.filePath("vexa.log"); }

    const InstalledTree &tree_;
    QTemporaryDir home_;
    QProcessEnvironment environment_;
    QProcess process_;
};

void copyForeignLibraries(const QString &moduleFolder)
{
    for (const char *name : {"libforeign_plain.so", "libforeign_unresolved.so"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(VEXA_FOREIGN_LIBRARY_DIR "/") + name, moduleFolder + '/' + name));
    QFile notALibrary(moduleFolder + "/notes.so");
    ASSERT_TRUE(notALibrary.open(QIODevice::WriteOnly));
    notALibrary.write("not a library\n");
}

} // namespace

// What each program answers to a command line, before it needs a display: help and version,
// and a clear refusal with exit code 2 of what it does not take.
TEST(InstalledPrograms, AnswerTheirCommandLinesWithoutADisplay)
{
    InstalledTree tree;
    ASSERT_TRUE(tree.install());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    auto run = [&](const QString &program, const QStringList &arguments) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->start(tree.program(program), arguments);
        EXPECT_TRUE(process->waitForFinished(10000)) << program.toStdString() << ' ' << arguments.join(' ').toStdString();
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        return process;
    };
    const QStringList programs{"vexa", "znsim", "flashtool", "portprep"};
    for (const QString &program : programs) {
        for (const QString option : {"--version", "--help", "-h"}) {
            const auto process = run(program, {option});
            EXPECT_EQ(process->exitCode(), 0) << program.toStdString() << ' ' << option.toStdString();
            const QString out = QString::fromUtf8(process->readAllStandardOutput());
            if (option == "--version")
                EXPECT_EQ(out, program + " " VEXA_VERSION "\n");
            else
                EXPECT_TRUE(out.startsWith("Usage: " + program + " [options]")) << out.toStdString();
        }
    }

    const struct {
        QString program;
        QStringList arguments;
        QString message;  // on standard error
    } refused[] = {
        {"vexa", {"--foo"}, "Unknown option 'foo'."},
        {"znsim", {"--foo"}, "Unknown option 'foo'."},
        {"flashtool", {"--foo"}, "Unknown option 'foo'."},
        {"portprep", {"--foo"}, "Unknown option 'foo'."},
        {"portprep", {"now"}, "unexpected argument 'now'."},
        {"vexa", {"a.vproj", "b.vproj"}, "unexpected argument 'b.vproj'."},
        {"vexa", {"a.vproj", "-x"}, "Unknown option 'x'."},
        {"znsim", {"--tcp"}, "Missing value after '--tcp'."},
        {"znsim", {"--devices", "1-2", "3"}, "unexpected argument '3'."},
        // The first argument may be any word with one dash; nothing else may.
        {"flashtool", {"-silent", "--foo"}, "Unknown option 'foo'."},
        {"flashtool", {"-silent", "update.fwpak", "/dev/ttyUSB0", "more"}, "unexpected argument 'more'."},
        {"flashtool", {"update.fwpak", "/dev/ttyUSB0"}, "unexpected argument '/dev/ttyUSB0'."},
    };
    for (const auto &r : refused) {
        const std::string line = r.program.toStdString() + ' ' + r.arguments.join(' ').toStdString();
        const auto process = run(r.program, r.arguments);
        EXPECT_EQ(process->exitCode(), 2) << line;
        EXPECT_EQ(process->readAllStandardOutput(), QByteArray()) << line;
        const QString error = QString::fromUtf8(process->readAllStandardError());
        EXPECT_TRUE(error.startsWith(r.program + ": " + r.message + "\nTry '" + r.program + " --help'"))
            << line << "\n" << error.toStdString();
    }

    // The options the programs always had are still there, described by their help.
    const auto znsimHelp = QString::fromUtf8(run("znsim", {"--help"})->readAllStandardOutput());
    for (const char *option : {"--pty", "--serial", "--tcp", "--bind", "--baud", "--turnaround", "--devices",
                               "--class", "--firmware", "--device", "--seed", "--latency", "--echo", "--fault",
                               "--firmware-loader", "--control", "--no-stdin", "--log"})
        EXPECT_TRUE(znsimHelp.contains(QString::fromLatin1(option) + ' ')) << option << "\n" << znsimHelp.toStdString();
    const auto flashtoolHelp = QString::fromUtf8(run("flashtool", {"--help"})->readAllStandardOutput());
    for (const char *part : {"[-WORD] [PACKAGE] [PORT]", "*.fwpak", "/dev/ttyUSB0"})
        EXPECT_TRUE(flashtoolHelp.contains(QString::fromLatin1(part))) << part << "\n" << flashtoolHelp.toStdString();
    const auto portprepHelp = QString::fromUtf8(run("portprep", {"--help"})->readAllStandardOutput());
    EXPECT_TRUE(portprepHelp.contains("1 when something needs fixing")) << portprepHelp.toStdString();

    QProcess help;
    help.start(tree.program("vexa"), {"--help"});
    ASSERT_TRUE(help.waitForFinished(10000));
    const QString text = QString::fromUtf8(help.readAllStandardOutput());
    EXPECT_TRUE(text.contains("Modules:          " + tree.moduleFolder() + "\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Manual:           " + tree.path("share/vexa/manual.pdf") + "\n")) << text.toStdString();
}

// The installed tree, a bus with device 4, and the installed vexa set up to use it.
class InstalledVexaOnBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tree.install());
        ASSERT_TRUE(bus.start({"--devices", "4"}));
        vexa.set("VEXA_RS485_PORT", bus.port());
    }

    // Starts vexa and waits until the processor module has read device 4 back: the module was
    // found, loaded with its skin and bound. Returns the log, which must hold no error.
    QString runUntilReadBack()
    {
        if (!vexa.start()) {
            ADD_FAILURE() << "vexa did not start";
            return {};
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return bus.command("count 4 4").toInt() >= 1; }, 15000))
            << vexa.log().toStdString();
        EXPECT_EQ(vexa.process().state(), QProcess::Running);
        const QString log = vexa.log();
        EXPECT_FALSE(Vexa::hasErrorLine(log)) << log.toStdString();
        return log;
    }

    InstalledTree tree;
    SimProcess bus;
    Vexa vexa{tree};
};

TEST_F(InstalledVexaOnBus, ScansTheSimulatedBusAndReadsBackTheDevice)
{
    const QString log = runUntilReadBack();
    EXPECT_TRUE(log.contains("rs485: bus open on " + bus.port())) << log.toStdString();
    EXPECT_TRUE(QFileInfo(vexa.homePath("config/Kalvo Audio AG/Orbita Soft")).isDir());
}

// Nothing can be made where the settings belong (a file stands where a folder would have to be
// made; even root cannot write there): the program says so once and works without them.
TEST_F(InstalledVexaOnBus, RunsWithoutASettingsFolderAndSaysSettingsAreNotKept)
{
    QFile blocker(vexa.homePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    vexa.set("XDG_CONFIG_HOME", vexa.homePath("blocker/config"));
    const QString log = runUntilReadBack();
    const QString notKept = "the settings folder " + vexa.homePath("blocker/config/Kalvo Audio AG/Orbita Soft")
                            + " cannot be created or written: settings are not kept";
    EXPECT_TRUE(log.contains("debug: " + notKept + "\n")) << log.toStdString();
    vexa.process().kill();
    vexa.process().waitForFinished(5000);
    EXPECT_TRUE(QString::fromUtf8(vexa.process().readAllStandardError()).contains(notKept));
}

TEST_F(InstalledVexaOnBus, SkipsForeignLibrariesInTheModuleFolderWithTheReason)
{
    copyForeignLibraries(tree.moduleFolder());
    const QString log = runUntilReadBack();
    const QString folder = tree.moduleFolder();
    EXPECT_TRUE(log.contains("debug: module skipped, no MODULE_INFO: " + folder + "/libforeign_plain.so\n"))
        << log.toStdString();
    EXPECT_TRUE(log.contains("debug: module skipped, cannot load " + folder + "/libforeign_unresolved.so: "))
        << log.toStdString();
    EXPECT_TRUE(log.contains("undefined symbol: vexaTestSymbolNobodyDefines")) << log.toStdString();
    EXPECT_TRUE(log.contains("debug: module skipped, cannot load " + folder + "/notes.so: ")) << log.toStdString();
}

TEST(InstalledVexa, ModuleFolderOfForeignLibrariesOnlyReportsMissingPluginsAndEnds)
{
    InstalledTree tree;
    ASSERT_TRUE(tree.install());
    for (const QString &module : QDir(tree.moduleFolder()).entryList({"*.so"}, QDir::Files))
        ASSERT_TRUE(QFile::remove(tree.moduleFolder() + '/' + module));
    copyForeignLibraries(tree.moduleFolder());
    Vexa vexa(tree);
    ASSERT_TRUE(vexa.start());
    ASSERT_TRUE(vexa.process().waitForFinished(30000)) << "vexa did not close";
    EXPECT_EQ(vexa.process().exitStatus(), QProcess::NormalExit);
    EXPECT_NE(vexa.process().exitCode(), 0);
    EXPECT_TRUE(vexa.log().endsWith("error: Missing plugins, please reinstall software.\n")) << vexa.log().toStdString();
}

// A write past the file-size limit (RLIMIT_FSIZE) once ended vexa with SIGXFSZ in the middle of
// a save. Without modules vexa says "Missing plugins" and closes, saving vexa.conf on the way:
// under a limit of one byte that write fails as on a full disk, the old file stays whole, and
// vexa ends as it does without the limit. The child keeps the signal's default action: only
// vexa itself may set it aside.
TEST(InstalledVexa, AWritePastTheFileSizeLimitFailsAsOnAFullDisk)
{
    InstalledTree tree;
    ASSERT_TRUE(tree.install());
    for (const QString &module : QDir(tree.moduleFolder()).entryList({"*.so"}, QDir::Files))
        ASSERT_TRUE(QFile::remove(tree.moduleFolder() + '/' + module));
    Vexa vexa(tree);
    vexa.set("VEXA_LOG", "-");   // a pipe, which no file-size limit reaches
    const QString config = vexa.homePath("config/Kalvo Audio AG/Orbita Soft/vexa.conf");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(config).path()));
    QFile old(config);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the settings of the last session\n");
    old.close();
    vexa.process().setChildProcessModifier([] {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit oneByte{1, 1};
        setrlimit(RLIMIT_FSIZE, &oneByte);
    });
    ASSERT_TRUE(vexa.start());
    ASSERT_TRUE(vexa.process().waitForFinished(30000)) << "vexa did not close";
    EXPECT_EQ(vexa.process().exitStatus(), QProcess::NormalExit) << "ended by a signal";
    EXPECT_EQ(vexa.process().exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(vexa.process().readAllStandardError())
                    .contains("error: Missing plugins, please reinstall software.\n"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "the settings of the last session\n");
}
