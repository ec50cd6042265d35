// SPDX-License-Identifier: Apache-2.0
// The yardstick of vexa's start-up time and memory: a bare Qt main window with a menu bar and
// a status bar, at vexa's default size, shown the way vexa shows its own. With
// VEXA_EXIT_AFTER_FIRST_PAINT=1 it ends at its first paint, as vexa does (bench/run.sh).
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

#include "firstPaintExit.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bare main window"));
    window.menuBar()->addMenu(QStringLiteral("&File"));
    window.statusBar()->showMessage(QStringLiteral("ready"));
    window.resize(700, 500);
    window.show();
    vexa::platform::exitAfterFirstPaintIfAsked(window);
    return app.exec();
}
