// flashtool: writes a firmware package into one device on the bus.
#include <QApplication>
#include <QDir>

#include "userFolders.h"
#include "shellFolders.h"
#include "updaterWindow.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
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
