// SPDX-License-Identifier: Apache-2.0
#include "workspaceChanges.h"

#include "deviceTable.h"
#include "workspaceFiles.h"

namespace vexa {

WorkspaceChanges::WorkspaceChanges(const DeviceTable &ids, WorkspaceFiles &files) : ids_(ids), files_(files)
{
}

void WorkspaceChanges::adoptAsSaved()
{
    titled_ = true;
    savedDigest_ = files_.projectDigest();
    setModified(false);
}

void WorkspaceChanges::adoptAsUntitled()
{
    titled_ = false;
    savedDigest_.clear();
    check();
}

bool WorkspaceChanges::check()
{
    // A titled workspace compares the current digest with the one from the last save or load. An
    // untitled one counts as modified exactly when it holds a device, so an empty untitled
    // workspace is clean.
    setModified(titled_ ? files_.projectDigest() != savedDigest_ : !ids_.workspaceIsEmpty());
    return modified_;
}

void WorkspaceChanges::setModified(bool modified)
{
    // Repeated checks with the same answer stay silent; onModifiedChanged fires only when the
    // answer flips.
    if (modified == modified_)
        return;
    modified_ = modified;
    if (onModifiedChanged)
        onModifiedChanged(modified);
}

} // namespace vexa
