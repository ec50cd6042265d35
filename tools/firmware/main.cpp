// SPDX-License-Identifier: Apache-2.0
// flashtool: writes a firmware package into one device on the bus.
#include <QApplication>
#include <QDir>

#include "applicationIcon.h"
#include "programInfo.h"
#include "userFolders.h"
#include "shellFolders.h"
#include "translations.h"
#include "updaterWindow.h"
#include "userFiles.h"

namespace {

// The first argument may be any word beginning with one dash, which has no further effect (the
// old way to hand a package and a port on); it is not an option the parser would know.
bool isOptionWord(const QString &argument)
{
    static const QStringList ownOptions{"-h", "-help", "-version"};
    return argument.startsWith(QLatin1Char('-')) && !argument.startsWith(QLatin1String("--")) &&
           argument.size() > 1 && !ownOptions.contains(argument);
}

// Refuses what flashtool does not know; the window reads the arguments it takes.
std::optional<int> checkCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes a firmware package into one loudspeaker processor on the bus, through the\n"
        "USB-to-RS-485 adapter."));
    parser.addPositionalArgument(QStringLiteral("-WORD"),
                                 QStringLiteral("any word beginning with one '-' as the first argument; the "
                                                "package and the port may follow"),
                                 QStringLiteral("[-WORD]"));
    parser.addPositionalArgument(QStringLiteral("PACKAGE"), QStringLiteral("a firmware package (*.fwpak) to load at start"),
                                 QStringLiteral("[PACKAGE]"));
    parser.addPositionalArgument(QStringLiteral("PORT"),
                                 QStringLiteral("after -WORD and PACKAGE: the adapter's port, such as /dev/ttyUSB0 "
                                                "(a COM number on Windows); the port list is then fixed to it"),
                                 QStringLiteral("[PORT]"));
    QStringList checked = arguments;
    const bool optionWord = isOptionWord(arguments.value(1));
    if (optionWord)
        checked.removeAt(1);
    const vexa::platform::CommandLineRules rules{"flashtool", optionWord ? 2 : 1, true, [] {
        return QStringLiteral("Exit status: 0 when the window is closed, 2 when the command line is wrong.\n");
    }};
    return vexa::platform::parseCommandLine(parser, checked, rules);
}

} // namespace

int main(int argc, char **argv)
{
    vexa::platform::ignoreFileSizeLimitSignal();
    if (const auto exitCode = checkCommandLine(vexa::platform::argumentList(argc, argv)))
        return *exitCode;
    QApplication app(argc, argv);
    vexa::platform::installTranslators();
    QApplication::setApplicationName("Firmware update");
    QApplication::setWindowIcon(vexa::platform::applicationIcon());
    const QString programFolder = QCoreApplication::applicationDirPath();
    const vexa::UserFolders folders(programFolder);
    // Without the platform's documents folder the updater starts its dialogs beside itself.
    const QString documents =
        vexa::platform::documentsFolder().isEmpty() ? programFolder : folders.documentsFolder();

    vexa::firmware::UpdaterWindow window(documents);
    window.show();
    window.startUp(vexa::firmware::parseCommandLine(QCoreApplication::arguments()));
    return app.exec();
}
