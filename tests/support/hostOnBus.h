// SPDX-License-Identifier: Apache-2.0
// The host program as a user runs it, on a simulated bus: znsim on a pseudo-terminal, a host
// with the build's modules (or a program folder of the test's own) in a settings home of its
// own, its message boxes answered with OK. One per test suite or test.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <initializer_list>
#include <memory>

#include "mainWindow.h"
#include "simProcess.h"

namespace vexa::test {

struct HostStart {
    QString programFolder = QStringLiteral(VEXA_DIST_DIR);
    QString projectPath;        // as if named on the command line
    QString port;               // the bus port; empty: the one znsim names
    QSize size{900, 700};       // the main window shown at this size; empty: not shown
    bool answerWithOk = true;   // message boxes answered with OK, or the test answers them
};

class HostOnBus {
public:
    ~HostOnBus();

    // Starts znsim with these arguments, then gives it these control commands; false when
    // it does not come up or refuses a command.
    bool startBus(const QStringList &arguments, const QStringList &commands = {});
    // A new host in a fresh settings home, connected to the bus; the previous one is closed
    // first, as the program ends.
    MainWindow &startHost(const HostStart &start = {});
    void stopHost();

    SimProcess &sim() { return sim_; }
    MainWindow *host() const { return host_.get(); }

    QString simGet(int id, const QString &key);
    int simCount(int id, const QString &command);
    bool waitSim(int id, const QString &key, const QString &wanted, int ms = 8000);
    // Every ID in use by the host and online.
    bool waitOnline(std::initializer_list<int> ids, int ms = 20000) const;

private:
    SimProcess sim_;
    std::vector<std::unique_ptr<QTemporaryDir>> homes_;
    std::unique_ptr<MainWindow> host_;
    bool answering_ = false;
};

} // namespace vexa::test
