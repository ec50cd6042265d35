#include "editHistory.h"

#include "deviceInstances.h"
#include "moduleInterface.h"

namespace vexa {

// One step: the module already made it when it reports it, so the push's redo does nothing.
class DeviceEditCommand : public QUndoCommand {
public:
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

    void undo() override { apply(undoText_, QStringLiteral("undone")); }
    void redo() override
    {
        if (made_) {
            made_ = false;
            return;
        }
        apply(redoText_, QStringLiteral("redone"));
    }

private:
    void apply(const QByteArray &text, const QString &what)
    {
        if (!history_.apply(id_, instance_, text, QStringLiteral("\"%1\" cannot be %2").arg(this->text(), what)))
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
    stack_.setUndoLimit(kLimit);
}

void EditHistory::record(int id, const char *description, const char *undoText, const char *redoText)
{
    const quint64 instance = devices_.instanceSerial(id);
    if (instance == 0 || !description || !undoText || !redoText)
        return;
    const QString text = QString::fromLatin1(description).left(80) + QStringLiteral(" on ID %1").arg(id);
    stack_.push(new DeviceEditCommand(*this, id, instance, text, QByteArray(undoText), QByteArray(redoText)));
}

bool EditHistory::apply(int id, quint64 instance, const QByteArray &text, const QString &what)
{
    const DeviceFunctions &f = devices_.functionsOf(id);
    const bool same = instance != 0 && devices_.instanceSerial(id) == instance;
    if (!same || !f.bound || f.load(text.constData(), id, ModeGroupTraffic) < 1) {
        if (onMessage)
            onMessage(what + (same ? QStringLiteral(": the device did not take it")
                                   : QStringLiteral(": the device is no longer in the workspace")));
        return false;
    }
    return true;
}

} // namespace vexa
