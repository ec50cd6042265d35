// The exports of the communication module. Nothing may throw across this boundary.
#include <QCoreApplication>

#include <exception>

#include "diagnosticLog.h"
#include "maker.h"
#include "moduleInterface.h"
#include "rs485.h"

using namespace vexa;

namespace {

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

template <typename F> int32_t guarded(const char *what, int32_t failure, F &&f)
{
    try {
        return f();
    } catch (const std::exception &e) {
        platform::debugOutput(std::string("rs485: ") + what + " failed: " + e.what());
    } catch (...) {
        platform::debugOutput(std::string("rs485: ") + what + " failed");
    }
    return failure;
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
    return guarded("COMMUNICATION_INIT", 0, [&] {
        bus().init(receive);
        return 1;
    });
}

VEXA_EXPORT int32_t VEXA_CALL COMMUNICATION_SEND(const char *message)
{
    return guarded("COMMUNICATION_SEND", 0, [&] {
        bus().send(message);
        return 1;
    });
}

VEXA_EXPORT int32_t VEXA_CALL COMMUNICATION_SET_ACTIVE(int32_t active)
{
    return guarded("COMMUNICATION_SET_ACTIVE", 0, [&] {
        bus().setActive(active != 0);
        return 1;
    });
}

VEXA_EXPORT int32_t VEXA_CALL COMMUNICATION_IS_ACTIVE()
{
    return guarded("COMMUNICATION_IS_ACTIVE", 0, [&] { return bus().isActive(); });
}

VEXA_EXPORT int32_t VEXA_CALL COMMUNICATION_GET_STATUS(char *buffer)
{
    return guarded("COMMUNICATION_GET_STATUS", 0, [&] {
        bus().pollTickStarted();
        if (buffer)
            copyText(buffer, bus().statusText().c_str(), kStatusBufferSize - 1);
        return 1;
    });
}

VEXA_EXPORT int32_t VEXA_CALL COMMUNICATION_CLEAR(int32_t id)
{
    return guarded("COMMUNICATION_CLEAR", 0, [&] {
        bus().clear(id);
        return 1;
    });
}

VEXA_EXPORT int32_t VEXA_CALL COMMUNICATION_CONFIGURE()
{
    return guarded("COMMUNICATION_CONFIGURE", 0, [&] {
        bus().configure();
        return 1;
    });
}

VEXA_EXPORT int32_t VEXA_CALL COMMUNICATION_FREE()
{
    return guarded("COMMUNICATION_FREE", 0, [&] {
        delete module();
        module() = nullptr;
        return 1;
    });
}
