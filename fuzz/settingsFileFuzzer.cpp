// SPDX-License-Identifier: Apache-2.0
// The host's reader of project (*.vproj) and device-settings (*.vexa) files: the device and
// vdevice elements it finds, and the text each instance of a project load is handed.
#include <cstdlib>

#include "fuzzSupport.h"
#include "settingsFile.h"

using namespace vexa;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv, false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > VEXA_FUZZ_MAX_LEN)
        return -1;
    const QByteArray text = fuzz::bytesOf(data, size);
    const SettingsFileContent content = parseSettingsFile(text);
    for (const DeviceElement &element : content.elements) {
        if (element.begin < 0 || element.begin > element.end || element.end > text.size())
            std::abort();
        if (element.id < 0)
            continue;
        // The wrapper around the element must read back as that one element.
        const QByteArray projectText = projectTextFor(element.id, text, content);
        const SettingsFileContent own = parseSettingsFile(projectText);
        if (!projectText.isEmpty() && own.elements.empty())
            std::abort();
    }
    proposedFileName(text.left(64));
    return 0;
}
