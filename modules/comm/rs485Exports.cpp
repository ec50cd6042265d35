// SPDX-License-Identifier: Apache-2.0
// The exports of the communication module. Nothing may throw across this boundary.
#include <QCoreApplication>
#include <algorithm>
#include <cstdint>

#include "exportGuard.h"
#include "maker.h"
#include "moduleInterface.h"
#include "rs485.h"

using namespace vexa;
using vexa::exportframe::guarded;

namespace {

// What a communication export answers when it fails. The names given to guarded() begin with
// the module's, as every debug line of rs485 does.
constexpr int32_t kFailed = 0;

// Created on the user-interface thread by the first call and kept for the life of the
// process (modules are never unloaded); its Qt objects must not outlive the application, so
// the port is closed when the application quits and the object is never destroyed at exit.
rs485::Rs485 *&module()
{
    static rs485::Rs485 *instance = nullptr;
    return instance;
}

rs485::Rs485 &bus()
{
    if (!module()) {
        module() = new rs485::Rs485;
        if (QCoreApplication *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, module(), [] { module()->setActive(false); });
    }
    return *module();
}

} // namespace

VEXA_EXPORT void VEXA_CALL MODULE_INFO(ModuleInfo *record)
{
    if (!record)
        return;
    *record = ModuleInfo{};
    copyText(record->kind, kKindCommunication, sizeof record->kind - 1);
    record->major = 2;
    record->minor = 2;
    record->build = 3;
    copyText(record->maker, kMakerName, sizeof record->maker - 1);
    copyText(record->moduleName, "rs485", sizeof record->moduleName - 1);
    copyText(record->description, "RS-485 bus (serial or TCP)", sizeof record->description - 1);
}

VEXA_EXPORT int32_t VEXA_CALL PLUGIN_INIT() { return 1; }

VEXA_EXPORT int32_t VEXA_CALL COMMUNICATION_INIT(ReceiveFunction receive)
{
    return guarded("rs485: COMMUNICATION_INIT", [&] {
        bus().init(receive);
        return 1;
    }, kFailed);
}

VEXA_EXPORT int32_t VEXA_CALL COMMUNICATION_SEND(const char *message)
{
    return guarded("rs485: COMMUNICATION_SEND", [&] {
        bus().send(message);
        return 1;
    }, kFailed);
}

VEXA_EXPORT int32_t VEXA_CALL COMMUNICATION_SET_ACTIVE(int32_t active)
{
    return guarded("rs485: COMMUNICATION_SET_ACTIVE", [&] {
        bus().setActive(active != 0);
        return 1;
    }, kFailed);
}

VEXA_EXPORT int32_t VEXA_CALL COMMUNICATION_IS_ACTIVE()
{
    return guarded("rs485: COMMUNICATION_IS_ACTIVE", [&] { return bus().isActive(); }, kFailed);
}

VEXA_EXPORT int32_t VEXA_CALL COMMUNICATION_GET_STATUS(char *buffer)
{
    return guarded("rs485: COMMUNICATION_GET_STATUS", [&] {
        bus().pollTickStarted();
        if (buffer)
            copyText(buffer, bus().statusText().c_str(), kStatusBufferSize - 1);
        return 1;
    }, kFailed);
}

VEXA_EXPORT int32_t VEXA_CALL COMMUNICATION_CLEAR(int32_t id)
{
    return guarded("rs485: COMMUNICATION_CLEAR", [&] {
        bus().clear(id);
        return 1;
    }, kFailed);
}

VEXA_EXPORT int32_t VEXA_CALL COMMUNICATION_CONFIGURE()
{
    return guarded("rs485: COMMUNICATION_CONFIGURE", [&] {
        bus().configure();
        return 1;
    }, kFailed);
}

VEXA_EXPORT int32_t VEXA_CALL COMMUNICATION_FREE()
{
    return guarded("rs485: COMMUNICATION_FREE", [&] {
        delete module();
        module() = nullptr;
        return 1;
    }, kFailed);
}

VEXA_EXPORT int32_t VEXA_CALL COMMUNICATION_SCAN_WAITING(int32_t id)
{
    return guarded("rs485: COMMUNICATION_SCAN_WAITING", [&]() -> int32_t {
        if (id < 0 || id > 255)
            return -1;
        return bus().master().scanWaiting(id) ? 1 : 0;
    }, -1);
}

VEXA_EXPORT int32_t VEXA_CALL COMMUNICATION_GARBLED_SCANS(int32_t id)
{
    return guarded("rs485: COMMUNICATION_GARBLED_SCANS", [&]() -> int32_t {
        if (id < 0 || id > 255)
            return -1;
        return int32_t(std::min<uint32_t>(bus().master().garbledScans(id), INT32_MAX));
    }, -1);
}
