// SPDX-License-Identifier: Apache-2.0
// vexa.conf: the main window's geometry and the communication module. What the reader takes,
// kept on the screens and written again, must read back the same.
#include <QList>
#include <QRect>
#include <cstdlib>

#include "fuzzSupport.h"
#include "vexaConfig.h"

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
    VexaConfig config;
    parseConfig(fuzz::bytesOf(data, size), config);
    const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, -200, 1280, 1024)};
    correctGeometry(config.geometry, screens);
    VexaConfig again;
    parseConfig(configText(config), again);
    if (!(again.geometry == config.geometry))
        std::abort();
    return 0;
}
