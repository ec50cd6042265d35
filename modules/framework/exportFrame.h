// SPDX-License-Identifier: Apache-2.0
// What the exports of every device and group module share: result codes, no exception across
// the boundary, lookup of the instance by device ID, and the module's own folder.
#pragma once

#include <QString>
#include <cstdint>

#include "exportGuard.h"

namespace vexa {
class Skin;
}

namespace vexa::exportframe {

inline constexpr int32_t kNoSuchDevice = -1;

// Runs fn on the instance of id in the slot table, or returns kNoSuchDevice.
template <class Table, class Fn> int32_t withDevice(const Table &table, const char *exportName, int32_t id, Fn fn)
{
    return guarded(exportName, [&]() -> int32_t {
        auto *device = table.find(id);
        return device ? fn(*device) : kNoSuchDevice;
    });
}

// The same for exports that fill the caller's buffer: it holds an empty text unless fn
// writes one; a missing buffer is a failure.
template <class Table, class Fn>
int32_t withDeviceBuffer(const Table &table, const char *exportName, char *buffer, int32_t id, Fn fn)
{
    if (!buffer)
        return kFailure;
    buffer[0] = '\0';
    return withDevice(table, exportName, id, fn);
}

// The folder of the module library this code is linked into (skin archives lie there).
QString moduleFolder();

// Opens the module's skin at PLUGIN_INIT. A module does not start without it, so a refused
// archive is said to the user, naming it and why.
bool openModuleSkin(Skin &skin, const QString &archivePath, const char *moduleName);

} // namespace vexa::exportframe
