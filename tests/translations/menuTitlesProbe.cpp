// SPDX-License-Identifier: Apache-2.0
// Preloaded into a program under test (LD_PRELOAD): once a main window is first painted, it
// prints the title of each of the window's menus on a line of its own, followed by its entries,
// each on a line beginning with a tab, and ends the program. So a test reads the menus of the
// real program as a user starts it, without a hook in the program.
#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <cstdio>
#include <cstdlib>

namespace {

class MenuTitlesProbe : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            if (auto *window = qobject_cast<QMainWindow *>(watched)) {
                for (const QAction *menu : window->menuBar()->actions()) {
                    std::printf("%s\n", menu->text().toUtf8().constData());
                    if (const QMenu *entries = menu->menu())
                        for (const QAction *entry : entries->actions())
                            if (!entry->isSeparator())
                                std::printf("\t%s\n", entry->text().toUtf8().constData());
                }
                std::fflush(stdout);
                std::_Exit(0);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

void installProbe()
{
    QCoreApplication::instance()->installEventFilter(new MenuTitlesProbe);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
