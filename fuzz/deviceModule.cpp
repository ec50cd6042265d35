// SPDX-License-Identifier: Apache-2.0
#include "deviceModule.h"

#include <QCoreApplication>
#include <QEvent>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "moduleClock.h"

namespace vexa::fuzz {
namespace {

// Handed to setCallback once the exports are bound, so every signal the module raises is dropped.
void VEXA_CALL ignoreSignal(int32_t, int32_t) {}

[[noreturn]] void giveUp(const std::string &why)
{
    std::fprintf(stderr, "fuzz target: %s\n", why.c_str());
    std::abort();
}

} // namespace

DeviceModule::DeviceModule(const std::string &moduleName)
{
    // Set before the library is loaded and initialised, so any clock read during PLUGIN_INIT
    // already returns 100000.
    platform::setClockSource([] { return 100000.0; });
    const std::string path = std::string(VEXA_MODULE_DIR) + "/" + moduleName + platform::librarySuffix();
    if (!library_.load(path))
        giveUp("cannot load " + path);
    exports_ = bindDeviceExports(library_);
    const auto init = library_.function<PLUGIN_INIT_fn>("PLUGIN_INIT");
    if (!exports_.hasRequired() || !init)
        giveUp("exports missing in " + path);
    // PLUGIN_INIT must return exactly 1; any other value aborts the run.
    if (init() != 1)
        giveUp("PLUGIN_INIT refused (skin missing?)");
    exports_.setCallback(ignoreSignal);
}

void DeviceModule::create(bool adopt)
{
    // The data flag is 0 when adopting and 1 otherwise; any result but 1 aborts.
    if (exports_.create(nullptr, kId, adopt ? 0 : 1) != 1)
        giveUp("DEVICE_CREATE refused");
}

void DeviceModule::destroy()
{
    exports_.destroy(kId);
    // Deletions the destroyed windows deferred run now, so the next input's instance starts
    // without them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace vexa::fuzz
