// SPDX-License-Identifier: Apache-2.0
#include "dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

#include "diagnosticLog.h"

namespace vexa::platform {
namespace {

// Starts empty, so until setDialogAnswerer installs hooks, real message boxes and file dialogs are
// shown.
DialogAnswerer &answerer()
{
    static DialogAnswerer a;
    return a;
}

LogKind logKindOf(MessageKind kind, MessageButtons buttons)
{
    switch (kind) {
    case MessageKind::Error: return LogKind::Error;
    case MessageKind::Warning: return LogKind::Warning;
    case MessageKind::Information: return LogKind::Information;
    case MessageKind::Question: return LogKind::Question;
    // A plain box with only Ok is logged as information; any other button set asks for a choice,
    // so it is logged as a question.
    case MessageKind::Plain: return buttons == MessageButtons::Ok ? LogKind::Information : LogKind::Question;
    }
    return LogKind::Information;
}

} // namespace

MessageResult showMessage(MessageKind kind, const QString &text, MessageButtons buttons, QWidget *parent)
{
    // Logged before the answerer check, so answered messages are logged as well.
    logLine(logKindOf(kind, buttons), text.toStdString());
    // An installed message answerer replaces the box entirely, and its result is returned
    // unchanged.
    if (answerer().message)
        return answerer().message(kind, text, buttons);

    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (kind) {
    case MessageKind::Error: icon = QMessageBox::Critical; break;
    case MessageKind::Warning: icon = QMessageBox::Warning; break;
    case MessageKind::Information: icon = QMessageBox::Information; break;
    case MessageKind::Question: icon = QMessageBox::Question; break;
    case MessageKind::Plain: break;
    }
    QMessageBox::StandardButtons qtButtons;
    switch (buttons) {
    case MessageButtons::Ok: qtButtons = QMessageBox::Ok; break;
    case MessageButtons::OkAbort: qtButtons = QMessageBox::Ok | QMessageBox::Abort; break;
    case MessageButtons::YesNo: qtButtons = QMessageBox::Yes | QMessageBox::No; break;
    case MessageButtons::YesNoCancel: qtButtons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case MessageButtons::YesCancel: qtButtons = QMessageBox::Yes | QMessageBox::Cancel; break;
    case MessageButtons::SaveDiscardCancel:
        qtButtons = QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
        break;
    }
    // The application name is the title of every message box.
    QMessageBox box(icon, QApplication::applicationName(), text, qtButtons, parent);
    // Texts hold file names and device names: shown as written, never read as HTML.
    box.setTextFormat(Qt::PlainText);
    switch (box.exec()) {
    case QMessageBox::Ok: return MessageResult::Ok;
    case QMessageBox::Yes: return MessageResult::Yes;
    case QMessageBox::No: return MessageResult::No;
    case QMessageBox::Abort: return MessageResult::Abort;
    case QMessageBox::Save: return MessageResult::Save;
    case QMessageBox::Discard: return MessageResult::Discard;
    // Cancel and any other unlisted result map to Cancel, except that an Ok-only box closed
    // without its button still reports Ok.
    default: return buttons == MessageButtons::Ok ? MessageResult::Ok : MessageResult::Cancel;
    }
}

QString showFileDialog(const FileDialogRequest &request, QWidget *parent)
{
    // An installed file answerer replaces the dialog, and its path is returned unchanged.
    if (answerer().file)
        return answerer().file(request);
    QFileDialog dialog(parent, request.caption, request.folder, request.filter);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A save dialog accepts a name that does not exist yet; an open dialog accepts only an
    // existing file.
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    // A cancelled dialog, or one with nothing selected, gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

// Kept apart from DialogAnswerer and set only through setModalAnswerer.
static std::function<int(QDialog &)> &modalAnswerer()
{
    static std::function<int(QDialog &)> a;
    return a;
}

int runDialog(QDialog &dialog)
{
    const DialogAnswerer &a = answerer();
    // A dialog runs for real only when no answerer of any kind is installed.
    if (!modalAnswerer() && !a.message && !a.file)
        return dialog.exec();
    debugOutput(("dialog answered: " + dialog.windowTitle()).toStdString());
    // With a message or file answerer installed but no modal answerer, every other dialog is
    // rejected, so it never waits for input.
    const int result = modalAnswerer() ? modalAnswerer()(dialog) : int(QDialog::Rejected);
    // Stored on the dialog, so code that reads dialog.result() sees the same value as the return.
    dialog.setResult(result);
    return result;
}

void setModalAnswerer(std::function<int(QDialog &)> a)
{
    modalAnswerer() = std::move(a);
}

void setDialogAnswerer(DialogAnswerer a)
{
    // Replaces both hooks at once; an empty DialogAnswerer brings back real message boxes and file
    // dialogs.
    answerer() = std::move(a);
}

} // namespace vexa::platform
