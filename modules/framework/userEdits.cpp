// SPDX-License-Identifier: Apache-2.0
#include "userEdits.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace vexa {

UserInputWatch &UserInputWatch::instance()
{
    // Kept for the life of the process, as the module's instances are.
    static UserInputWatch *watch = [] {
        auto *w = new UserInputWatch;
        if (QCoreApplication *app = QCoreApplication::instance())
            app->installEventFilter(w);
        return w;
    }();
    return *watch;
}

bool UserInputWatch::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        ++serial_;
        [[fallthrough]];
    case QEvent::MouseMove:
        // The event's own button state: a propagated press counts once, a lost release heals.
        buttonHeld_ = static_cast<QMouseEvent *>(event)->buttons() != Qt::NoButton;
        break;
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::ShortcutOverride:
        ++serial_;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vexa
