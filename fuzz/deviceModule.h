// SPDX-License-Identifier: Apache-2.0
// A device or group module as the host drives it: loaded from the build's plugin folder, its
// skin read by PLUGIN_INIT, a fixed clock so every input sees the same time. Targets create
// one instance per input, so each input starts from the same state.
#pragma once

#include <cstdint>
#include <string>

#include "library.h"
#include "moduleExports.h"

namespace vexa::fuzz {

class DeviceModule {
public:
    static constexpr int32_t kId = 1;

    // Loads and starts the module (file name without suffix); aborts the run when it cannot,
    // since nothing would be fuzzed.
    explicit DeviceModule(const std::string &moduleName);

    // DEVICE_CREATE of kId; adopt = the instance takes the device's settings (data flag 0).
    void create(bool adopt);
    // DEVICE_DESTROY, and the windows it closed freed.
    void destroy();

    const DeviceExports &exports() const { return exports_; }

private:
    platform::Library library_;
    DeviceExports exports_;
};

} // namespace vexa::fuzz
