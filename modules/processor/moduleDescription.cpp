// SPDX-License-Identifier: Apache-2.0
#include "moduleDescription.h"

#include <cstring>

namespace vexa::znseries {

// Returns a copy of the row, so callers never hold a pointer into the table; a negative index or
// one past the four rows gives the empty row.
DeviceClass deviceClass(int index)
{
    if (index >= 0 && index < int(kDeviceClasses.size()))
        return kDeviceClasses[size_t(index)];
    return {"", -1};
}

const char *deviceTypeName(int classCode)
{
    // Asks every index up to kClassTableSize, not just the filled rows. Rows past the table come
    // back with code -1 and are skipped, and with no break the last matching row wins.
    const char *name = nullptr;
    for (int i = 0; i < kClassTableSize; ++i) {
        const DeviceClass row = deviceClass(i);
        if (row.code != -1 && classMatches(row.code, classCode))
            name = row.name;
    }
    return name;
}

void fillModuleInfo(ModuleInfo &info)
{
    // Zeroes every field first; each text is then copied with a limit one below its field size,
    // which leaves the field's last byte at zero.
    std::memset(&info, 0, sizeof info);
    copyText(info.kind, kKindDevice, int(sizeof info.kind) - 1);
    info.major = kMajor;
    info.minor = kMinor;
    info.build = kBuild;
    copyText(info.maker, kMaker, int(sizeof info.maker) - 1);
    copyText(info.moduleName, kModuleName, int(sizeof info.moduleName) - 1);
    copyText(info.description, kDescription, int(sizeof info.description) - 1);
}

} // namespace vexa::znseries
