// flashtool: writes a firmware package into one device on the bus.
#include <QApplication>
#include <QDir>

#include "programInfo.h"
#include "userFolders.h"
#include "shellFolders.h"
#include "translations.h"
#include "updaterWindow.h"
#include "userFiles.h"

namespace {

const char *kHelp =
    "Usage: flashtool [PACKAGE]\n"
    "       flashtool -WORD [PACKAGE [PORT]]\n"
    "Writes a firmware package into one loudspeaker processor on the bus, through the\n"
    "USB-to-RS-485 adapter.\n"
    "\n"
    "  PACKAGE      a firmware package (*.fwpak) to load at start\n"
    "  -WORD        any word beginning with '-'; the package and the port may follow\n"
    "  PORT         the adapter's port, such as /dev/ttyUSB0 (a COM number on Windows);\n"
    "               the port list is then fixed to it\n"
    "  -h, --help   show this help and exit\n"
    "  --version    show the version and exit\n";

} // namespace

int main(int argc, char **argv)
{
    vexa::platform::ignoreFileSizeLimitSignal();
    if (vexa::platform::answerInfoOption(argc, argv, "flashtool", [] { return std::string(kHelp); }))
        return 0;
    QApplication app(argc, argv);
    vexa::platform::installTranslators();
    QApplication::setApplicationName("Firmware update");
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
