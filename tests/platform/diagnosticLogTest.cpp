// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "diagnosticLog.h"
#include "dialogs.h"

using namespace vexa::platform;

TEST(DiagnosticLog, BoxesAndDebugTextsBecomeOneLineEach)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    // reopenLog takes its target from VEXA_LOG, so the variable is set first and the log reopened
    // to write into this temporary file.
    qputenv("VEXA_LOG", path.toUtf8());
    reopenLog();

    std::vector<QString> asked;
    // The answerer stands in for the box: it records each text it gets and answers Abort, so the
    // two messages leave asked with two entries.
    setDialogAnswerer({[&](MessageKind, const QString &text, MessageButtons) {
                           asked.push_back(text);
                           return MessageResult::Abort;
                       },
                       {}});
    EXPECT_EQ(showMessage(MessageKind::Error, "config file folders error"), MessageResult::Abort);
    showMessage(MessageKind::Plain, "Sure?", MessageButtons::OkAbort);
    // The CR LF is written escaped as \r\n, so the text stays one log line.
    debugOutput("two\r\nlines");
    setDialogAnswerer({});

    // With VEXA_LOG unset and the log reopened, the warning reaches no file, as the expected
    // contents confirm.
    qunsetenv("VEXA_LOG");
    reopenLog();
    logLine(LogKind::Warning, "not written anywhere");

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              "error: config file folders error\nquestion: Sure?\ndebug: two\\r\\nlines\n");
    EXPECT_EQ(asked.size(), 2u);
}
