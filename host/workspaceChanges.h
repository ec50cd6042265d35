// SPDX-License-Identifier: Apache-2.0
// Whether the workspace differs from its file. Decided by comparing texts rather than by
// following every kind of change: the project text the workspace would save now against the
// text as of the last save or load. An untitled workspace has no file: it differs as soon as it
// holds a device, and never while it is empty.
#pragma once

#include <QByteArray>
#include <functional>

namespace vexa {

class DeviceTable;
class WorkspaceFiles;

class WorkspaceChanges {
public:
    WorkspaceChanges(const DeviceTable &ids, WorkspaceFiles &files);

    // The workspace as it is now is what its file holds (just saved or loaded), or it has no
    // file (start, New project, a sample).
    void adoptAsSaved();
    void adoptAsUntitled();

    // Compares the workspace with its file again and returns whether it differs. Asks every
    // module for its text: a few milliseconds with 254 devices.
    bool check();
    // The answer of the last check.
    bool modified() const { return modified_; }

    // The answer of a check changed.
    std::function<void(bool modified)> onModifiedChanged;

private:
    void setModified(bool modified);

    const DeviceTable &ids_;
    WorkspaceFiles &files_;
    bool titled_ = false;
    // What projectDigest gave when the workspace was last saved or loaded.
    QByteArray savedDigest_;
    bool modified_ = false;
};

} // namespace vexa
