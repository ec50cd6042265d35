// SPDX-License-Identifier: Apache-2.0
// Saving and loading the workspace, without a window: a project file with every device, a
// settings file with the active device, and loading either. The modules write and read the
// device elements (DEVICE_SAVE, DEVICE_LOAD); this writes the wrapper, rebuilds the workspace
// from a project and reports what could not be done. A file that cannot be read as a whole
// changes nothing.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "deviceInstances.h"
#include "onlineChange.h"
#include "settingsFile.h"

namespace vexa {

// What a load did: whether the workspace took the file, and whether something of the file was
// refused or left out (named in the load's one warning). A workspace that lacks part of its file
// must not be saved over it.
struct LoadResult {
    bool loaded = false;
    bool somethingRefused = false;
    bool whole() const { return loaded && !somethingRefused; }
    explicit operator bool() const { return loaded; }
};

class WorkspaceFiles {
    Q_DECLARE_TR_FUNCTIONS(WorkspaceFiles)

public:
    // workspace is the window handle DEVICE_CREATE gets for the devices of a project.
    WorkspaceFiles(DeviceInstances &devices, void *workspace);
    WorkspaceFiles(const WorkspaceFiles &) = delete;
    WorkspaceFiles &operator=(const WorkspaceFiles &) = delete;

    // Every device of the workspace in ascending ID order.
    bool saveProject(const QString &path);
    // The active device only; below 1 there is none.
    bool saveDevice(const QString &path, int activeDevice);
    // Mode 1: the settings into the active device (-1: none). Modes 10 (layout and data),
    // 11 (data into the devices there are) and 12 (layout only): a project. A project load
    // counts as loaded once the workspace changed for it; a device created for it that cannot
    // take its settings is removed again.
    // keepDevicesOf: online devices whose settings stay the devices' own: a layout load places
    // their windows and their new instances read the devices' settings; a data load leaves them.
    LoadResult load(const QString &path, int mode, int activeDevice, const std::set<int> &keepDevicesOf = {});
    // What a load in mode would change on the devices that are online now, before anything is
    // loaded: every device the file would give other values, or whose values are not known.
    std::vector<OnlineChange> onlineChanges(const QString &path, int mode, int activeDevice);

    // The body of a project: every device's element, and the kept elements of IDs no device
    // holds, in ID order; the IDs whose module gave none go to failedIds.
    QByteArray collectProject(std::vector<int> *failedIds = nullptr);
    // The elements of the last project that no installed module serves (a newer program's), by
    // ID, exactly as the file held them: saved back unchanged while no device holds their ID,
    // until the workspace is replaced or emptied.
    const std::map<int, QByteArray> &keptElements() const { return keptElements_; }
    // A BLAKE2b-256 digest of what saveProject would write now (the IDs whose module gave no
    // element count too), without building the text: cheap enough to compare the workspace
    // with its file every few seconds.
    QByteArray projectDigest();
    // Every device goes; one that cannot be destroyed stays, with a message.
    void emptyWorkspace();

    // Devices came or went.
    std::function<void()> onDeviceListChanged;
    // A project's devices replaced or filled the workspace (every mode), or it was emptied:
    // steps made before no longer apply.
    std::function<void()> onWorkspaceReplaced;

private:
    // The device's element in the reused buffer; nullptr when its module gave none.
    const char *element(int id);
    bool collect(int id, QByteArray &body);
    bool write(const QString &path, const QByteArray &body, const std::vector<int> &failedIds);
    // The file in the devices' character set; unheldCharacters became '?'.
    static std::optional<QByteArray> readForModules(const QString &path, int &unheldCharacters);
    LoadResult loadProject(const QString &path, const QByteArray &text, const SettingsFileContent &content, int mode,
                           const std::set<int> &keepDevicesOf, const QString &unheldLine);
    // "id 3 "Main": ..." when the instance's last DEVICE_LOAD left something out, else empty.
    QString leftOutBy(int id) const;

    DeviceInstances &devices_;
    void *workspace_;
    // The buffer every DEVICE_SAVE fills, reused.
    std::unique_ptr<char[]> saveBuffer_;
    std::map<int, QByteArray> keptElements_;
};

} // namespace vexa
