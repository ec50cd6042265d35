// The host program: one main window over the workspace of device windows.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "dialogs.h"
#include "mainWindow.h"
#include "maker.h"

namespace {

// VEXA_DIALOGS=auto answers every message box without showing it, choosing the answer that
// changes nothing (OK for notices, Abort, No or Cancel for questions), and cancels every file
// dialog. Only for automated runs of the program, which have nobody to click.
void answerDialogsForAutomatedRuns()
{
    if (qEnvironmentVariable("VEXA_DIALOGS") != QLatin1String("auto"))
        return;
    using namespace vexa::platform;
    DialogAnswerer answerer;
    answerer.message = [](MessageKind, const QString &, MessageButtons buttons) {
        switch (buttons) {
        case MessageButtons::Ok: return MessageResult::Ok;
        case MessageButtons::OkAbort: return MessageResult::Abort;
        case MessageButtons::YesNo: return MessageResult::No;
        case MessageButtons::YesNoCancel:
        case MessageButtons::YesCancel: return MessageResult::Cancel;
        }
        return MessageResult::Cancel;
    };
    answerer.file = [](const FileDialogRequest &) { return QString(); };
    setDialogAnswerer(answerer);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(vexa::kApplicationName));
    answerDialogsForAutomatedRuns();

    vexa::MainWindowOptions options;
    options.programFolder = QCoreApplication::applicationDirPath();
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1)
        options.projectPath = arguments.at(1);
    vexa::MainWindow window(options);
    window.setFormsCreated();
    const int result = app.exec();
    // Modules keep their windows inside the workspace and are never told of the end, so the
    // widgets are not torn down under them: the process ends here.
    std::fflush(nullptr);
    std::_Exit(result != 0 ? result : window.exitStatus());
}
