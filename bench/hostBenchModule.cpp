// SPDX-License-Identifier: Apache-2.0
// Idle modules for the host benchmark: a device module whose instances never have traffic
// unless asked to, and a communication module that drops what it is sent.
#include <cstring>

#include "fullElement.h"

#include "moduleInterface.h"

using namespace vexa;

namespace {
int pollResult = 0;
}

VEXA_EXPORT void VEXA_CALL MODULE_INFO(ModuleInfo *info)
{
    std::strcpy(info->kind, BENCH_KIND);
    info->major = 2;
    info->minor = 2;
    info->build = 3;
    std::strcpy(info->moduleName, BENCH_NAME);
}

VEXA_EXPORT int32_t VEXA_CALL PLUGIN_INIT() { return 1; }

// Device module.
VEXA_EXPORT void VEXA_CALL BENCH_SET_POLL_RESULT(int32_t result) { pollResult = result; }
VEXA_EXPORT int32_t VEXA_CALL DEVICE_SET_CALLBACK(SignalFunction) { return 1; }
VEXA_EXPORT int32_t VEXA_CALL DEVICE_CREATE(void *, int32_t, int32_t) { return 1; }
VEXA_EXPORT int32_t VEXA_CALL DEVICE_DESTROY(int32_t) { return 1; }
VEXA_EXPORT int32_t VEXA_CALL DEVICE_POLL(int32_t, int32_t) { return pollResult; }
VEXA_EXPORT int32_t VEXA_CALL DEVICE_BUFFER(char *buffer, int32_t)
{
    std::strcpy(buffer, "<set device = \"0C\" priority = \"01\" command = \"80\" adrh = \"01\" adrl = \"03\" "
                        "id = \"65\">0000FF10</set>\r\n");
    return 1;
}
VEXA_EXPORT int32_t VEXA_CALL DEVICE_PUTXML(const char *, int32_t) { return 1; }
// The element of a processor with every block filled, as the project benchmark needs it.
VEXA_EXPORT int32_t VEXA_CALL DEVICE_SAVE(char *buffer, int32_t id, int32_t code)
{
    const std::string element = code == ModeWholeSettings ? bench::fullElement(id) : std::string();
    copyText(buffer, element.c_str(), code == ModeWholeSettings ? kSaveFileBufferSize - 1 : kBlockCopyBufferSize - 1);
    return 1;
}
VEXA_EXPORT int32_t VEXA_CALL DEVICE_LOAD(const char *, int32_t, int32_t) { return 1; }
VEXA_EXPORT int32_t VEXA_CALL DEVICE_SHOW(int32_t) { return 1; }
VEXA_EXPORT int32_t VEXA_CALL DEVICE_SIGNAL(int32_t, int32_t) { return 1; }
VEXA_EXPORT int32_t VEXA_CALL DEVICE_GET_NAME(char *buffer, int32_t) { buffer[0] = '\0'; return 1; }
VEXA_EXPORT int32_t VEXA_CALL DEVICE_UPDATE(int32_t) { return 1; }

// Communication module.
VEXA_EXPORT int32_t VEXA_CALL COMMUNICATION_INIT(ReceiveFunction) { return 1; }
VEXA_EXPORT int32_t VEXA_CALL COMMUNICATION_SEND(const char *) { return 1; }
VEXA_EXPORT int32_t VEXA_CALL COMMUNICATION_IS_ACTIVE() { return 1; }
VEXA_EXPORT int32_t VEXA_CALL COMMUNICATION_GET_STATUS(char *buffer)
{
    std::strcpy(buffer, "connected");
    return 1;
}
VEXA_EXPORT int32_t VEXA_CALL COMMUNICATION_CLEAR(int32_t) { return 1; }
