// SPDX-License-Identifier: Apache-2.0
#include "hostTestSupport.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWindow>

namespace hosttest {

// Returns an empty array both when the file is missing and when it cannot be opened, so a caller
// cannot tell either case from an empty file.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    // The parent folder is made first so a test can put a file into the settings folder before
    // start-up has created it. If the open fails, ASSERT_TRUE fails the test but only returns from
    // this helper, not from the calling test.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The caller's XDG_CONFIG_HOME is saved so the destructor can put it back, and the variable is
// pointed at this folder's own config base so settings never reach the real one. The recorder and
// the list of opened URLs are static and outlive each test, so they are emptied here.
ProgramFolder::ProgramFolder() : savedConfigHome_(qgetenv("XDG_CONFIG_HOME"))
{
    QDir(dir_.path()).mkpath("system/plugins");
    QDir(dir_.path()).mkpath("config");
    qputenv("XDG_CONFIG_HOME", configBase().toLocal8Bit());
    testrec::reset();
    openedUrls().clear();
}

ProgramFolder::~ProgramFolder()
{
    qputenv("XDG_CONFIG_HOME", savedConfigHome_);
}

// The link points at the built test module <label>.so. A non-empty fileName changes only the
// link's own name, so the same module can also be offered under a hidden or different file name.
void ProgramFolder::addModule(const std::string &label, const QString &subfolder, const QString &fileName)
{
    QDir folder(moduleFolder());
    if (!subfolder.isEmpty()) {
        folder.mkpath(subfolder);
        folder.cd(subfolder);
    }
    const QString target = QStringLiteral(VEXA_TEST_MODULE_DIR "/") + QString::fromStdString(label) + ".so";
    const QString link = folder.filePath(fileName.isEmpty() ? QString::fromStdString(label) + ".so" : fileName);
    QFile::link(target, link);
}

MessageLog::MessageLog()
{
    vexa::platform::DialogAnswerer answerer;
    // Both answerers capture this, which is why the destructor must remove them before the log
    // goes away.
    answerer.message = [this](vexa::platform::MessageKind kind, const QString &text,
                              vexa::platform::MessageButtons buttons) {
        shown.push_back({kind, text, buttons});
        return answer;
    };
    answerer.file = [this](const vexa::platform::FileDialogRequest &request) {
        fileRequests.push_back(request);
        return fileAnswer;
    };
    vexa::platform::setDialogAnswerer(answerer);
    vexa::platform::setModalAnswerer([this](QDialog &dialog) {
        modalTitles.push_back(dialog.windowTitle());
        // Every modal title is recorded. With no modal handler set, the dialog is answered as
        // rejected.
        return modal ? modal(dialog) : int(QDialog::Rejected);
    });
}

MessageLog::~MessageLog()
{
    vexa::platform::setDialogAnswerer({});
    vexa::platform::setModalAnswerer({});
}

std::vector<QString> MessageLog::texts() const
{
    std::vector<QString> out;
    for (const ShownMessage &m : shown)
        out.push_back(m.text);
    return out;
}

std::unique_ptr<vexa::MainWindow> makeMain(const ProgramFolder &folder, const QString &project)
{
    vexa::MainWindowOptions options;
    options.programFolder = folder.path();
    options.projectPath = project;
    // With timers off, only the test's own pollTick, updateTick and scanTick calls move the
    // program on.
    options.startTimers = false;
    // The URL is recorded instead of opened and is reported as opened.
    options.openUrl = [](const QUrl &url) {
        openedUrls().push_back(url);
        return true;
    };
    auto main = std::make_unique<vexa::MainWindow>(options);
    main->setFormsCreated();
    return main;
}

QString shownTitle(const QWidget &window)
{
    // A window that was never shown has no native window, so its title reads as empty.
    return window.windowHandle() ? window.windowHandle()->title() : QString();
}

std::vector<QUrl> &openedUrls()
{
    // A function-local static, so the list lives across tests; ProgramFolder's constructor empties
    // it.
    static std::vector<QUrl> urls;
    return urls;
}

testrec::Recorder &rec()
{
    return testrec::recorder();
}

// Modules are linked before the window is built because the registry searches the folder during
// construction. One poll tick finishes start-up, and the recorder is then cleared so a test sees
// only the calls and sends it causes itself.
void HostFixture::start(const std::vector<std::string> &modules)
{
    for (const std::string &m : modules)
        folder.addModule(m);
    main = makeMain(folder);
    main->pollTick();
    rec().calls.clear();
    rec().sent.clear();
}

int moduleIndex(const vexa::ModuleRegistry &modules, const QString &name)
{
    // A linear search that returns the first entry whose module name matches.
    for (int i = 0; i < modules.count(); ++i)
        if (modules.entry(i).moduleName() == name)
            return i;
    return -1;
}

int HostFixture::moduleIndex(const QString &name) const
{
    return hosttest::moduleIndex(main->devices().modules(), name);
}

void HostFixture::add(int id, const QString &module)
{
    // allocate returns the ID it handed out, and the assertion expects exactly the one asked for.
    // An unknown module name passes -1 as the index.
    ASSERT_EQ(ids().allocate(id, moduleIndex(module)), id);
}

} // namespace hosttest
