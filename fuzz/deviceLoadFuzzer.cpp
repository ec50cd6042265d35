// SPDX-License-Identifier: Apache-2.0
// DEVICE_LOAD of a device or group module (VEXA_FUZZ_MODULE) in every mode: the first byte
// chooses the mode, the rest is the text. A fresh instance takes it, then saves all its
// settings and shows the windows the text placed, as the host does after a project load.
#include <array>
#include <string>

#include "deviceModule.h"
#include "fuzzSupport.h"

using namespace vexa;

namespace {

fuzz::DeviceModule *module = nullptr;

constexpr std::array<int32_t, 19> kModes = {
    ModeWholeSettings, ModeSettingsFile, ModeWindowPlacement, ModeProjectLayoutAndData, ModeProjectData,
    ModeProjectLayout, ModeGroupTraffic, 110, 111, 112, 113, 114, 115, 120, 121, 122, 123, 124, 125,
};
static_assert(kModes[12] == ModeBlockCopyLast && kModes[18] == ModeBlockPasteLast);

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv, true);
    module = new fuzz::DeviceModule(VEXA_FUZZ_MODULE);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > VEXA_FUZZ_MAX_LEN)
        return -1;
    const DeviceExports &device = module->exports();
    const int32_t id = fuzz::DeviceModule::kId;
    const int32_t mode = kModes[data[0] % kModes.size()];
    // The host hands over a zero-terminated text.
    const std::string text(fuzz::textOf(data + 1, size - 1));
    module->create(false);
    if (device.load(text.c_str(), id, mode) == 1) {
        std::string saved(kSaveFileBufferSize, '\0');
        device.save(saved.data(), id, ModeWholeSettings);
        if (device.makeVisible)
            device.makeVisible(id);
    }
    module->destroy();
    return 0;
}
