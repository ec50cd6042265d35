// SPDX-License-Identifier: Apache-2.0
// Message boxes and file dialogs behind one interface. Every text shown is also written to the
// diagnostic log. Tests install an answerer that replies instead of a modal window.
#pragma once

#include <QString>
#include <functional>

#include "platformExport.h"

class QDialog;
class QWidget;

namespace vexa::platform {

enum class MessageKind { Error, Warning, Information, Question, Plain };

enum class MessageButtons { Ok, OkAbort, YesNo, YesNoCancel, YesCancel, SaveDiscardCancel };

enum class MessageResult { Ok, Abort, Yes, No, Cancel, Save, Discard };

struct FileDialogRequest {
    bool save = false;
    QString caption;
    QString folder;         // initial folder
    QString fileName;       // proposed name (save)
    QString filter;         // e.g. "settings file (*.vexa)"
    QString defaultSuffix;  // e.g. "vexa"
};

// Answers instead of the user. Return the result; for file dialogs, the chosen path or an
// empty text for cancel.
struct DialogAnswerer {
    std::function<MessageResult(MessageKind, const QString &text, MessageButtons)> message;
    std::function<QString(const FileDialogRequest &)> file;
};

// Shows a modal message box (or asks the installed answerer) and logs the text. The box shows
// the text as plain text, line breaks kept. The log kind of a box of kind Plain with buttons
// other than Ok is "question".
VEXA_PLATFORM_API MessageResult showMessage(MessageKind kind, const QString &text,
                                            MessageButtons buttons = MessageButtons::Ok,
                                            QWidget *parent = nullptr);

VEXA_PLATFORM_API QString showFileDialog(const FileDialogRequest &request, QWidget *parent = nullptr);

// Runs a modal window of the program (QDialog::exec). While a dialog answerer is installed it
// answers instead; while only a message answerer is, the window is rejected. So no modal window
// ever waits for a click in a test or an automated run.
VEXA_PLATFORM_API int runDialog(QDialog &dialog);
// Fills in a modal window (it is not shown) and returns its result; an empty one removes it.
VEXA_PLATFORM_API void setModalAnswerer(std::function<int(QDialog &)> answerer);

// Installs an answerer for tests; an empty one restores the real dialogs.
VEXA_PLATFORM_API void setDialogAnswerer(DialogAnswerer answerer);

} // namespace vexa::platform
