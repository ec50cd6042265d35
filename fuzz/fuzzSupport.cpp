#include "fuzzSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <sanitizer/lsan_interface.h>

#include "dialogs.h"

namespace vexa::fuzz {

void startApplication(int *argc, char ***argv, bool widgets)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The diagnostic log would only slow every input down.
    qunsetenv("VEXA_LOG");
    // Lives for the whole run, as the host's application does.
    if (widgets) {
        new QApplication(*argc, *argv);
        // The font database's first use leaves fontconfig's one-off allocations behind (its
        // configuration, never freed); made here with leak checking off, they are not reported
        // as a leak of whichever input first draws text.
        __lsan::ScopedDisabler fontconfigOneOff;
        QLabel text("0123456789 abc");
        text.grab();
    } else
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
