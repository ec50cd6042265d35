// SPDX-License-Identifier: Apache-2.0
#include "simProcess.h"

namespace vexa::test {

QString SimProcess::program() { return QStringLiteral(VEXA_DIST_DIR "/znsim"); }

bool SimProcess::start(const QStringList &arguments)
{
    // A second start first ends the earlier simulator, so only one runs per SimProcess.
    stop();
    // znsim's standard error goes straight to the test's, which keeps standard output for the port
    // line and the command answers.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(program(), arguments);
    if (!process_.waitForStarted(5000))
        return false;
    // The first line names the bus; it may already be buffered, otherwise wait up to 5 s for it.
    if (!process_.canReadLine() && !process_.waitForReadyRead(5000))
        return false;
    const QString first = QString::fromUtf8(process_.readLine()).trimmed();
    if (first.startsWith("pty ") || first.startsWith("serial "))
        port_ = first.section(' ', 1);
    else if (first.startsWith("tcp "))
        port_ = "tcp://" + first.section(' ', 1);
    else
        return false;
    return true;
}

void SimProcess::stop()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.write("quit\n");
    // znsim gets 3 s to leave on "quit" before it is killed.
    if (!process_.waitForFinished(3000)) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

QString SimProcess::command(const QString &line)
{
    process_.write((line + "\n").toUtf8());
    process_.waitForBytesWritten(2000);
    // Wait for a whole line; with no answer in 5 s the reply starts with "error", so callers treat
    // it like a refused command.
    while (!process_.canReadLine())
        if (!process_.waitForReadyRead(5000))
            return "error no answer";
    const QString answer = QString::fromUtf8(process_.readLine()).trimmed();
    if (answer == "ok")
        return QString();
    // "ok 3" gives "3"; a line such as "error unknown" comes back whole.
    return answer.startsWith("ok ") ? answer.mid(3) : answer;
}

} // namespace vexa::test
