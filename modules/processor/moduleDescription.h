// SPDX-License-Identifier: Apache-2.0
// What the processor module says about itself: its description and the device classes it
// serves.
#pragma once

#include <array>
#include <cstdint>

#include "moduleInterface.h"

namespace vexa::znseries {

inline constexpr int kMajor = 2;
inline constexpr int kMinor = 2;
inline constexpr int kBuild = 1;
inline constexpr const char *kModuleName = "znseries";
inline constexpr const char *kMaker = "Harwick Audio";
inline constexpr const char *kDescription = "ZN Series";
// The name of an instance before the user or the device names it, and the device type shown
// when no class matches.
inline constexpr const char *kDefaultName = "ZN Series";

struct DeviceClass {
    const char *name;
    int32_t code;
};

inline constexpr std::array<DeviceClass, 4> kDeviceClasses = {{
    {"ZN-A DSP", 0x1000},
    {"ZN-B DSP", 0x1010},
    {"ZN-C DSP", 0x1020},
    {"ZN-D DSP", 0x1030},
}};
// The host asks indexes 0 to 31.
inline constexpr int kClassTableSize = 32;

// The row of an index; an empty name and code -1 outside the table.
DeviceClass deviceClass(int index);
// The type name of the last row (of indexes 0 to 31) matching classCode, or null.
const char *deviceTypeName(int classCode);
void fillModuleInfo(ModuleInfo &info);

} // namespace vexa::znseries
