// SPDX-License-Identifier: Apache-2.0
// Helpers for host tests: a program folder with a chosen set of test modules, a recorder of
// message boxes, and a main window whose ticks the test drives.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "dialogs.h"
#include "testRecorder.h"
#include "mainWindow.h"

// Readable failure output for texts.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace hosttest {

struct ShownMessage {
    vexa::platform::MessageKind kind;
    QString text;
    vexa::platform::MessageButtons buttons;
};

// Answers every message box with `answer`, every file dialog with `fileAnswer` (empty:
// cancel) and every modal window with `modal` (none: rejected), and keeps what was asked.
class MessageLog {
public:
    MessageLog();
    ~MessageLog();
    std::vector<ShownMessage> shown;
    vexa::platform::MessageResult answer = vexa::platform::MessageResult::Ok;
    std::vector<QString> texts() const;

    std::vector<vexa::platform::FileDialogRequest> fileRequests;
    QString fileAnswer;
    std::function<int(QDialog &)> modal;
    std::vector<QString> modalTitles;
};

// A program folder in a temporary directory: system/plugins with links to test modules, and
// a settings base folder (XDG_CONFIG_HOME) of its own.
class ProgramFolder {
public:
    ProgramFolder();
    ~ProgramFolder();

    // Links the test module <label>.so into system/plugins (or a subfolder of it).
    void addModule(const std::string &label, const QString &subfolder = QString(),
                   const QString &fileName = QString());
    QString path() const { return dir_.path(); }
    QString moduleFolder() const { return dir_.filePath("system/plugins"); }
    QString configBase() const { return dir_.filePath("config"); }
    QString settingsFolder() const { return configBase() + "/Kalvo Audio AG/Orbita Soft"; }
    QString configFile() const { return settingsFolder() + "/vexa.conf"; }

    // Every message box shown while the folder exists; a box never blocks a test.
    MessageLog messages;

private:
    QTemporaryDir dir_;
    QByteArray savedConfigHome_;
};

// A main window over the program folder, ticks driven by the test, start-up done. What it
// would open with the system's viewer goes to openedUrls().
std::unique_ptr<vexa::MainWindow> makeMain(const ProgramFolder &folder, const QString &project = QString());
std::vector<QUrl> &openedUrls();
// The title as the window shows it: "*" in place of "[*]" while it has unsaved changes.
QString shownTitle(const QWidget &window);

testrec::Recorder &rec();

// A file's bytes, empty when it cannot be read.
QByteArray readBytes(const QString &path);
// Bytes written to a file, its folder made first.
void writeBytes(const QString &path, const QByteArray &bytes);

// Index of the module table entry with that module name, or -1.
int moduleIndex(const vexa::ModuleRegistry &modules, const QString &name);

// A started host over a chosen set of test modules, with the start-up scan done and the
// recorder cleared.
class HostFixture : public testing::Test {
protected:
    // A test's hook refers to its own locals; the host's teardown still calls modules.
    void TearDown() override { rec().onCall = nullptr; }
    void start(const std::vector<std::string> &modules);
    // Index of the module table entry with that module name, or -1.
    int moduleIndex(const QString &name) const;
    // Allocates the ID to the module with that name.
    void add(int id, const QString &module);
    vexa::DeviceTable &ids() { return main->devices().ids(); }

    ProgramFolder folder;
    std::unique_ptr<vexa::MainWindow> main;
};

} // namespace hosttest
