// SPDX-License-Identifier: Apache-2.0
#include "editHistory.h"

#include "deviceInstances.h"
#include "moduleInterface.h"

namespace vexa {

// One step: the module already made it when it reports it, so the push's redo does nothing.
class DeviceEditCommand : public QUndoCommand {
public:
    // The description, the device ID and the instance serial at recording time travel with both
    // texts, so a later undo can tell whether the same instance still holds the ID.
    DeviceEditCommand(EditHistory &history, int id, quint64 instance, const QString &text, QByteArray undoText,
                      QByteArray redoText)
        : QUndoCommand(text),
          history_(history),
          id_(id),
          instance_(instance),
          undoText_(std::move(undoText)),
          redoText_(std::move(redoText))
    {
    }

    void undo() override { apply(undoText_, EditHistory::tr("\"%1\" cannot be undone")); }
    void redo() override
    {
        // QUndoStack::push calls redo at once; made_ starts true so that first call is skipped,
        // since the module already made the change, and every later redo applies the text.
        if (made_) {
            made_ = false;
            return;
        }
        apply(redoText_, EditHistory::tr("\"%1\" cannot be redone"));
    }

private:
    // failure: the sentence for a step that did not go through, "%1" standing for the step
    void apply(const QByteArray &text, const QString &failure)
    {
        // A step the device refuses is marked obsolete, which lets the stack drop it.
        if (!history_.apply(id_, instance_, text, failure.arg(this->text())))
            setObsolete(true);
    }

    EditHistory &history_;
    int id_;
    quint64 instance_;
    QByteArray undoText_;
    QByteArray redoText_;
    bool made_ = true;
};

EditHistory::EditHistory(DeviceInstances &devices) : devices_(devices)
{
    // Past kLimit steps the stack discards the oldest.
    stack_.setUndoLimit(kLimit);
}

void EditHistory::record(int id, const char *description, const char *undoText, const char *redoText)
{
    const quint64 instance = devices_.instanceSerial(id);
    // A serial of 0 means no instance holds the ID, so nothing is recorded for it; a null text is
    // skipped as well.
    if (instance == 0 || !description || !undoText || !redoText)
        return;
    // The description is cut to its first 80 characters.
    const QString text = tr("%1 on ID %2").arg(QString::fromLatin1(description).left(80), QString::number(id));
    stack_.push(new DeviceEditCommand(*this, id, instance, text, QByteArray(undoText), QByteArray(redoText)));
}

bool EditHistory::apply(int id, quint64 instance, const QByteArray &text, const QString &what)
{
    const DeviceFunctions &f = devices_.functionsOf(id);
    // A device destroyed and re-added on the same ID has a new serial, so steps recorded for the
    // old instance fail here instead of loading into the new one.
    const bool same = instance != 0 && devices_.instanceSerial(id) == instance;
    // A load result below 1 counts as refused; the message then tells apart a device that is gone
    // from one that refused.
    if (!same || !f.bound || f.load(text.constData(), id, ModeGroupTraffic) < 1) {
        if (onMessage)
            onMessage(same ? tr("%1: the device did not take it").arg(what)
                           : tr("%1: the device is no longer in the workspace").arg(what));
        return false;
    }
    return true;
}

} // namespace vexa
