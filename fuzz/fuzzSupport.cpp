// SPDX-License-Identifier: Apache-2.0
#include "fuzzSupport.h"

#include <QApplication>
#include <QCoreApplication>

#include "dialogs.h"

namespace vexa::fuzz {

void startApplication(int *argc, char ***argv, bool widgets)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The diagnostic log would only slow every input down.
    qunsetenv("VEXA_LOG");
    // Lives for the whole run, as the host's application does.
    if (widgets)
        new QApplication(*argc, *argv);
    else
        new QCoreApplication(*argc, *argv);
    platform::DialogAnswerer answerer;
    answerer.message = [](platform::MessageKind, const QString &, platform::MessageButtons buttons) {
        switch (buttons) {
        case platform::MessageButtons::Ok:
            return platform::MessageResult::Ok;
        case platform::MessageButtons::YesNo:
            return platform::MessageResult::No;
        default:
            return platform::MessageResult::Cancel;
        }
    };
    answerer.file = [](const platform::FileDialogRequest &) { return QString(); };
    platform::setDialogAnswerer(answerer);
}

} // namespace vexa::fuzz
