// SPDX-License-Identifier: Apache-2.0
// The workspace's undo and redo. Modules with the optional export DEVICE_SET_EDIT_CALLBACK hand
// every finished edit of the user's as a step: what changed and the two settings texts that put
// it back and do it again. The host keeps them on one QUndoStack in the order they happened,
// across devices and groups, and applies them through DEVICE_LOAD in ModeGroupTraffic, so the
// module shows the value in its windows and sends it to the device like any edit. The host
// never reads the texts.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QUndoStack>
#include <functional>

namespace vexa {

class DeviceInstances;

class EditHistory {
    Q_DECLARE_TR_FUNCTIONS(EditHistory)

public:
    static constexpr int kLimit = 500;

    explicit EditHistory(DeviceInstances &devices);

    QUndoStack &stack() { return stack_; }
    // A module's step of device id.
    void record(int id, const char *description, const char *undoText, const char *redoText);
    // The workspace was replaced (a project load, a new project): no step applies any more.
    void clear() { stack_.clear(); }

    // A step that could not be applied, said in the status bar.
    std::function<void(const QString &text)> onMessage;

private:
    friend class DeviceEditCommand;
    // DEVICE_LOAD of text into the instance the step was made on; false when it is gone.
    bool apply(int id, quint64 instance, const QByteArray &text, const QString &what);

    DeviceInstances &devices_;
    QUndoStack stack_;
};

} // namespace vexa
