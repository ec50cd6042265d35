// SPDX-License-Identifier: Apache-2.0
// DEVICE_PUTXML of the processor module: replies as they come from the bus. The input is a
// stream of lines, each handed over as the host hands over one message; then the instance
// polls, writes its buffer, updates and saves its settings, so whatever a reply changed (the
// read-back adopted, names, status) flows on through the rest of the module.
#include <string>
#include <string_view>

#include "deviceModule.h"
#include "fuzzSupport.h"

using namespace vexa;

namespace {
fuzz::DeviceModule *module = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv, true);
    module = new fuzz::DeviceModule("znseries");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > VEXA_FUZZ_MAX_LEN)
        return -1;
    const DeviceExports &device = module->exports();
    const int32_t id = fuzz::DeviceModule::kId;
    module->create(true);
    const std::string_view text = fuzz::textOf(data, size);
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string line(text.substr(start, end - start));
        device.putXml(line.c_str(), id);
        start = end + 1;
    }
    std::string buffer(kDeviceBufferSize, '\0');
    if (device.poll(1, id) == 1)
        device.buffer(buffer.data(), id);
    device.update(id);
    std::string saved(kSaveFileBufferSize, '\0');
    device.save(saved.data(), id, ModeWholeSettings);
    char small[kNameBufferSize + 64];
    device.getName(small, id);
    device.getVersion(small, id);
    device.getDevice(small, id);
    device.getPresetName(small, id);
    module->destroy();
    return 0;
}
