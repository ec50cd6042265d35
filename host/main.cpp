// SPDX-License-Identifier: Apache-2.0
// The host program: one main window over the workspace of device windows.
#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>

#include "applicationIcon.h"
#include "dialogs.h"
#include "firstPaintExit.h"
#include "mainWindow.h"
#include "maker.h"
#include "programFolders.h"
#include "programInfo.h"
#include "translations.h"
#include "userFiles.h"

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
        case MessageButtons::YesCancel:
        case MessageButtons::SaveDiscardCancel: return MessageResult::Cancel;
        }
        return MessageResult::Cancel;
    };
    answerer.file = [](const FileDialogRequest &) { return QString(); };
    setDialogAnswerer(answerer);
}

// What --help adds after the options. Needs no display: it names the folders the program
// would use.
QString helpEpilogue(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const vexa::ProgramFolders folders(QCoreApplication::applicationDirPath());
    const QDir data(folders.dataFolder());
    return QStringLiteral(
        "Without PROJECT the bus is scanned for devices 1 to 16.\n"
        "\n"
        "Modules:          %1\n"
        "Sample projects:  %2\n"
        "Manual:           %3\n"
        "\n"
        "Environment:\n"
        "  VEXA_RS485_PORT  the bus: a serial port such as /dev/ttyUSB0, or tcp://HOST:PORT\n"
        "                   (instead of the communication module's setting)\n"
        "  VEXA_LOG         a file that receives every message shown, - for standard error\n"
        "  VEXA_DIALOGS     auto: answer every message box unseen, for unattended runs\n"
        "  VEXA_EXIT_AFTER_FIRST_PAINT  1: end once the main window is first painted (start-up\n"
        "                   timing)\n"
        "\n"
        "Exit status: 0 when the program ends normally, 2 when the command line is wrong.\n")
        .arg(QDir::toNativeSeparators(folders.moduleFolder()),
             QDir::toNativeSeparators(data.filePath(QStringLiteral("demos"))),
             QDir::toNativeSeparators(data.filePath(QStringLiteral("manual.pdf"))));
}

} // namespace

int main(int argc, char **argv)
{
    vexa::platform::ignoreFileSizeLimitSignal();
    QCommandLineParser commandLine;
    commandLine.setApplicationDescription(
        QStringLiteral("Configures and monitors DSP loudspeaker processors on an RS-485 bus."));
    commandLine.addPositionalArgument(QStringLiteral("PROJECT"),
                                      QStringLiteral("a project file (*.vproj) to load at start"),
                                      QStringLiteral("[PROJECT]"));
    const vexa::platform::CommandLineRules rules{"vexa", 1, true, [&] { return helpEpilogue(argc, argv); }};
    if (const auto exitCode = vexa::platform::parseCommandLine(commandLine, vexa::platform::argumentList(argc, argv), rules))
        return *exitCode;
    QApplication app(argc, argv);
    vexa::platform::installTranslators();
    QApplication::setApplicationName(QString::fromLatin1(vexa::kApplicationName));
    // Lets desktops match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(VEXA_DESKTOP_ID));
    QApplication::setWindowIcon(vexa::platform::applicationIcon());
    answerDialogsForAutomatedRuns();

    vexa::MainWindowOptions options;
    options.programFolder = QCoreApplication::applicationDirPath();
    options.projectPath = commandLine.positionalArguments().value(0);
    vexa::MainWindow window(options);
    window.setFormsCreated();
    vexa::platform::exitAfterFirstPaintIfAsked(window);
    const int result = app.exec();
    // Modules keep their windows inside the workspace and are never told of the end, so the
    // widgets are not torn down under them: the process ends here.
    std::fflush(nullptr);
    std::_Exit(result != 0 ? result : window.exitStatus());
}
