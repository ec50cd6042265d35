// SPDX-License-Identifier: Apache-2.0
// Every reader of a file the user can point the programs at, given a FIFO and /dev/zero: none
// may wait for a writer that never comes or read without end. Each read runs in a child
// process, so a read that blocks or never ends fails this test instead of taking it along.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "diagnosticLog.h"
#include "firmwarePackage.h"
#include "recentProjects.h"
#include "rs485Settings.h"
#include "settingsFile.h"
#include "skin.h"
#include "vexaConfig.h"

using namespace vexa;

namespace {

enum class Outcome { Refused, Taken, Crashed, StillBlocked };

const char *nameOf(Outcome o)
{
    switch (o) {
    case Outcome::Refused: return "refused";
    case Outcome::Taken: return "taken";
    case Outcome::Crashed: return "crashed";
    case Outcome::StillBlocked: return "still blocked";
    }
    return "?";
}

// The address space in use now, which a child may exceed by a margin.
rlim_t addressSpaceInUse()
{
    std::ifstream statm("/proc/self/statm");
    rlim_t pages = 0;
    statm >> pages;
    return pages * rlim_t(sysconf(_SC_PAGESIZE));
}

// A read running in a child process with some memory to spare.
class ChildRead {
public:
    explicit ChildRead(const std::function<bool()> &read)
    {
        const rlim_t memory = addressSpaceInUse() + (rlim_t(256) << 20);
        std::fflush(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            const rlimit cap{memory, memory};
            setrlimit(RLIMIT_AS, &cap);
            try {
                std::_Exit(read() ? 1 : 0);
            } catch (...) {
                std::_Exit(2);   // out of memory, most likely
            }
        }
    }

    // How the read ended; a child still busy at giveUp is ended and counts as blocked. The
    // read itself takes microseconds: this gives up on a read that never returns, it does
    // not check its speed.
    Outcome outcome(std::chrono::steady_clock::time_point giveUp)
    {
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > giveUp) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                return Outcome::StillBlocked;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) > 1)
            return Outcome::Crashed;
        return WEXITSTATUS(status) == 1 ? Outcome::Taken : Outcome::Refused;
    }

private:
    pid_t pid_ = -1;
};

struct Reader {
    const char *what;
    // True when the reader took the file's content.
    std::function<bool(const QString &path)> takes;
};

const Reader kReaders[] = {
    {"project or settings file", [](const QString &path) { return readSettingsFile(path).has_value(); }},
    {"vexa.conf",
     [](const QString &path) {
         VexaConfig config;
         return readConfigFile(path, config);
     }},
    {"recent projects list", [](const QString &path) { return !RecentProjects(path).paths().isEmpty(); }},
    {"firmware package",
     [](const QString &path) {
         firmware::FirmwarePackage package;
         return package.load(path) != firmware::FirmwarePackage::Status::CannotRead;
     }},
    {"skin archive", [](const QString &path) { return Skin().open(path); }},
    // Both have nothing to answer: the settings take their defaults, the log goes nowhere.
    {"rs485.conf",
     [](const QString &path) {
         rs485::Rs485Settings::load(path);
         return false;
     }},
    {"VEXA_LOG",
     [](const QString &path) {
         qputenv("VEXA_LOG", path.toLocal8Bit());
         platform::reopenLog();
         platform::logLine(platform::LogKind::Debug, "a line");
         return false;
     }},
};

} // namespace

TEST(UserFiles, AFifoOrADeviceIsRefusedWithoutWaitingOrReadingWithoutEnd)
{
    QTemporaryDir dir;
    struct Case {
        std::string what;
        std::unique_ptr<ChildRead> read;
    };
    std::vector<Case> cases;
    for (const Reader &reader : kReaders) {
        // A FIFO of its own: two readers at once could open each other's other end.
        const QString fifo = dir.filePath(QString::number(cases.size()));
        ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
        for (const QString &path : {fifo, QStringLiteral("/dev/zero")})
            cases.push_back({std::string(reader.what) + " " + path.toStdString(),
                             std::make_unique<ChildRead>([&] { return reader.takes(path); })});
    }
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (Case &c : cases) {
        const Outcome outcome = c.read->outcome(giveUp);
        EXPECT_EQ(outcome, Outcome::Refused) << c.what << ": " << nameOf(outcome);
    }
}
