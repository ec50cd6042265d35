// SPDX-License-Identifier: Apache-2.0
// Runs znsim for a test: starts it, reads where the bus is, and talks to it over its
// standard input (one command, one answer line).
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace vexa::test {

class SimProcess {
public:
    ~SimProcess() { stop(); }

    // Starts znsim with these arguments; false when it does not come up.
    bool start(const QStringList &arguments);
    void stop();
    bool running() const { return process_.state() == QProcess::Running; }
    qint64 processId() const { return process_.processId(); }

    // "pty /dev/pts/3" gives "/dev/pts/3"; "tcp 127.0.0.1:4000" gives "tcp://127.0.0.1:4000".
    QString port() const { return port_; }

    // Sends one command and returns its answer without the leading "ok " (or the whole
    // line starting with "error").
    QString command(const QString &line);

    static QString program();

private:
    QProcess process_;
    QString port_;
};

} // namespace vexa::test
