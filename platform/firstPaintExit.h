// SPDX-License-Identifier: Apache-2.0
// VEXA_EXIT_AFTER_FIRST_PAINT=1 ends the program as soon as its main window has been painted
// for the first time: bench/run.sh times the cold start of vexa this way, and of a bare Qt main
// window with the same hook, so both end at the same point.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace vexa::platform {

class FirstPaintExit : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Queued, so the paint and the flush to the screen that follows it finish first.
        if (event->type() == QEvent::Paint)
            QMetaObject::invokeMethod(
                qApp, [] {
                    std::fflush(nullptr);
                    std::_Exit(0);
                },
                Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }
};

// Arms the exit on this window when the variable is set; does nothing otherwise.
inline void exitAfterFirstPaintIfAsked(QWidget &mainWindow)
{
    if (qEnvironmentVariableIntValue("VEXA_EXIT_AFTER_FIRST_PAINT") != 1)
        return;
    mainWindow.installEventFilter(new FirstPaintExit(&mainWindow));
}

} // namespace vexa::platform
