// SPDX-License-Identifier: Apache-2.0
// The exports of the processor module: its description, device classes, skin, and the table
// of device instances that the host drives by device ID.
#include <memory>

#include "deviceSlots.h"
#include "diagnosticLog.h"
#include "processor.h"
#include "processorSettings.h"
#include "exportFrame.h"
#include "moduleInterface.h"
#include "moduleDescription.h"
#include "skin.h"
#include "viewPosition.h"
#include "userEdits.h"
#include "loadRules.h"

using namespace vexa;
using vexa::znseries::Processor;
using vexa::exportframe::guarded;
using vexa::exportframe::kFailure;
using vexa::exportframe::kNoSuchDevice;

namespace {

// State shared by all instances and exports: the instance table, the host's signal callback, the
// hold flag for new instances, the view and skin handed to each instance, the settings writer and
// reader, and the edit tracker.
struct ModuleState {
    DeviceSlots<Processor> devices;
    SignalFunction signal = nullptr;
    // Last value from DEVICE_HOLD_PREPARED. It is given to every existing instance then, and to
    // each instance DEVICE_CREATE makes afterwards.
    bool holdPrepared = false;
    ViewPosition view;
    Skin skin{skin::kProcessorLayout};
    // The settings text's writer and reader, shared by all instances.
    znseries::ProcessorSettings settings;
    // UserEdits gets an instance's values as a whole-settings text through this lambda and reads
    // them with the processor's vocabulary.
    UserEdits<Processor> edits{[](Processor &d) { return valuesText(d); }, znseries::processorEditVocabulary()};

    static std::string valuesText(Processor &d);
};

// Created on first use and kept for the life of the process: the host never unloads modules,
// and instances own windows that must not outlive the application object.
ModuleState &module()
{
    // Allocated on the heap and never deleted, so no destructor runs at process exit.
    static ModuleState *state = new ModuleState;
    return *state;
}

// Shares the module's one writer, so each call overwrites the last saved text. The returned string
// is a copy taken right away; an empty string means the save failed.
std::string ModuleState::valuesText(Processor &d)
{
    // A single buffer sized for a save file, allocated once and reused by every call.
    static std::vector<char> buffer(kSaveFileBufferSize);
    return module().settings.save(d, ModeWholeSettings, buffer.data()) ? module().settings.lastText() : std::string();
}

// A windowless instance with d's ID and name, to try texts on without touching d.
std::unique_ptr<Processor> windowlessCopy(const Processor &d)
{
    ModuleState &m = module();
    // No parent window and no signal callback; the true flag is what DEVICE_CREATE passes when
    // dataFlag is 0.
    auto copy = std::make_unique<Processor>(nullptr, m.skin, m.view, true, nullptr);
    // ID and name are copied so the copy's saved text carries the same id and alias as d's.
    copy->setId(d.id());
    copy->rename(d.name(), false);
    return copy;
}

// How many values the device's text would change to become the instance's, and which
// (summary); 0 when none.
int32_t differenceFromDevice(const std::string &deviceText, const std::string &instanceText, char *summary)
{
    // editStepBetween gives nothing when the texts differ in no value the vocabulary names.
    // Otherwise values counts the differing values and blocks names the blocks they lie in.
    const std::optional<EditStep> difference =
        editStepBetween(deviceText, instanceText, znseries::processorEditVocabulary());
    if (!difference)
        return 0;
    // The summary is cut to kCompareSummaryBufferSize - 1 characters of the buffer.
    copyText(summary, difference->blocks.c_str(), kCompareSummaryBufferSize - 1);
    return difference->values;
}

// Binds the module's instance table so each export passes only its own name, the ID and its work.
template <class Fn> int32_t withDevice(const char *exportName, int32_t id, Fn fn)
{
    return exportframe::withDevice(module().devices, exportName, id, fn);
}

// Same as withDevice, for exports that also take a host buffer, which goes to exportframe with the
// table.
template <class Fn> int32_t withDeviceBuffer(const char *exportName, char *buffer, int32_t id, Fn fn)
{
    return exportframe::withDeviceBuffer(module().devices, exportName, buffer, id, fn);
}

} // namespace

VEXA_EXPORT void VEXA_CALL MODULE_INFO(ModuleInfo *record)
{
    // A null record is ignored.
    if (record)
        znseries::fillModuleInfo(*record);
}

VEXA_EXPORT int32_t VEXA_CALL GET_DEVICE_SUPPORT(char *buffer, int32_t index)
{
    // The class code is returned even when no buffer is given; with a buffer, the row's name is
    // copied up to 31 characters.
    const znseries::DeviceClass row = znseries::deviceClass(index);
    if (buffer)
        copyText(buffer, row.name, 31);
    return row.code;
}

VEXA_EXPORT int32_t VEXA_CALL PLUGIN_INIT()
{
    return guarded("PLUGIN_INIT", [] {
        ModuleState &m = module();
        // Drops every instance before opening the skin archive, which is found by module folder,
        // module name and the three version numbers; the export returns 1 only when the skin
        // opened.
        m.devices.clear();
        const QString path = Skin::archivePath(exportframe::moduleFolder(), znseries::kModuleName, znseries::kMajor,
                                                znseries::kMinor, znseries::kBuild);
        return exportframe::openModuleSkin(m.skin, path, znseries::kModuleName) ? 1 : 0;
    });
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_SET_CALLBACK(SignalFunction signal)
{
    // Instances receive the callback when they are constructed, so only later DEVICE_CREATE calls
    // hand on the new one.
    module().signal = signal;
    return 1;
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_SET_EDIT_CALLBACK(EditFunction edit)
{
    return guarded("DEVICE_SET_EDIT_CALLBACK", [&] {
        module().edits.setEditFunction(edit);
        return 1;
    });
}

VEXA_EXPORT int32_t VEXA_CALL PLUGIN_SET_VIEW(int32_t x, int32_t y)
{
    return guarded("PLUGIN_SET_VIEW", [&] {
        ModuleState &m = module();
        // Moves the shared view position that each instance was given at creation.
        m.view.moveTo(x, y);
        return 0;
    });
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_CREATE(void *parentWindow, int32_t id, int32_t dataFlag)
{
    return guarded("DEVICE_CREATE", [&]() -> int32_t {
        ModuleState &m = module();
        // With no free slot it refuses with -1 before decoding the skin or building anything.
        if (m.devices.firstEmpty() < 0)
            return -1;
        // A skin that cannot be decoded is logged and refuses the instance.
        if (!m.skin.decode()) {
            platform::debugOutput("DEVICE_CREATE: " + m.skin.error().toStdString());
            return -1;
        }
        auto device = std::make_unique<Processor>(static_cast<QWidget *>(parentWindow), m.skin, m.view,
                                                   dataFlag == 0, m.signal);
        // A reference kept because the unique_ptr is moved into the table on the next line.
        Processor &created = *device;
        m.devices.place(std::move(device), id);
        created.rename(znseries::kDefaultName, false);
        created.setHoldPrepared(m.holdPrepared);
        return 1;
    });
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_DESTROY(int32_t id)
{
    return guarded("DEVICE_DESTROY", [&] { return module().devices.destroy(id) ? 1 : kNoSuchDevice; });
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_CHANGE_ID(int32_t oldId, int32_t newId)
{
    return withDevice("DEVICE_CHANGE_ID", oldId, [&](Processor &d) {
        module().devices.setId(d, newId);
        return 1;
    });
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_POLL(int32_t linkState, int32_t id)
{
    return withDevice("DEVICE_POLL", id, [&](Processor &d) {
        // The instance polls first, then the edit tracker looks at it; the result reports only
        // whether poll sent something.
        const bool sent = d.poll(linkState);
        module().edits.poll(d);
        return sent ? 1 : 0;
    });
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_BUFFER(char *buffer, int32_t id)
{
    return withDeviceBuffer("DEVICE_BUFFER", buffer, id, [&](Processor &d) {
        d.writeBuffer(buffer, Processor::kBufferTextLimit);
        return 1;
    });
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_PUTXML(const char *text, int32_t id)
{
    return withDevice("DEVICE_PUTXML", id, [&](Processor &d) {
        // The received text is wrapped in fromOutside so what it changes is not taken as the
        // user's edit; a null text is passed as empty.
        return module().edits.fromOutside(d, [&] {
            d.receive(text ? std::string_view(text) : std::string_view());
            return 1;
        });
    });
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_SAVE(char *buffer, int32_t id, int32_t code)
{
    return withDeviceBuffer("DEVICE_SAVE", buffer, id, [&](Processor &d) {
        return module().settings.save(d, code, buffer) ? 1 : kFailure;
    });
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_LOAD(const char *text, int32_t id, int32_t mode)
{
    return withDevice("DEVICE_LOAD", id, [&](Processor &d) {
        const auto load = [&] {
            return module().settings.load(d, text ? std::string_view(text) : std::string_view(), mode) ? 1 : 0;
        };
        // Only modes that loadsFromOutside names are wrapped as outside changes; other loads run
        // directly.
        return loadsFromOutside(mode) ? module().edits.fromOutside(d, load) : load();
    });
}

// The instance's values with the text loaded, worked out on a copy of the instance that has no
// window and no device.
VEXA_EXPORT int32_t VEXA_CALL DEVICE_COMPARE(const char *text, int32_t id, int32_t mode, char *summary)
{
    return withDeviceBuffer("DEVICE_COMPARE", summary, id, [&](Processor &d) -> int32_t {
        // Until the device's settings have been read there is nothing to compare against, and
        // kCompareNotRead is returned.
        if (!d.deviceSettingsRead())
            return kCompareNotRead;
        ModuleState &m = module();
        const std::string now = ModuleState::valuesText(d);
        const std::unique_ptr<Processor> copy = windowlessCopy(d);
        // The copy first takes the instance's own values as a whole settings file, then the text
        // in the given mode, so a partial text changes only what it gives. If either load is
        // refused, the result is kFailure.
        if (!m.settings.load(*copy, now, ModeSettingsFile)
            || !m.settings.load(*copy, text ? std::string_view(text) : std::string_view(), mode))
            return kFailure;
        // Counts the values that lead from the instance's current text to the copy's. A text that
        // only changes one channel's mute gives 1.
        return differenceFromDevice(now, ModuleState::valuesText(*copy), summary);
    });
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_HOLD_PREPARED(int32_t hold)
{
    return guarded("DEVICE_HOLD_PREPARED", [&] {
        ModuleState &m = module();
        m.holdPrepared = hold != 0;
        // The new flag goes to every existing instance, and it is kept for instances created
        // later.
        m.devices.forEach([&](Processor &d) { d.setHoldPrepared(m.holdPrepared); });
        return 1;
    });
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_GET_HELD(int32_t id, char *summary)
{
    return withDeviceBuffer("DEVICE_GET_HELD", summary, id, [&](Processor &d) -> int32_t {
        // An instance that holds nothing back answers 0 before any other check.
        if (!d.holdsBack())
            return 0;
        if (d.deviceSettingsAwaited())
            return kHeldAwaitingDevice;
        if (!d.deviceSettingsRead())
            return kCompareNotRead;
        ModuleState &m = module();
        const std::string held = ModuleState::valuesText(d);
        const std::unique_ptr<Processor> device = windowlessCopy(d);
        // The copy starts from the held values; adoptReadBackOf then puts the instance's read-back
        // on it, and its saved text is compared against the held text.
        if (!m.settings.load(*device, held, ModeSettingsFile))
            return kFailure;
        device->adoptReadBackOf(d.readBack());
        const int32_t values = differenceFromDevice(ModuleState::valuesText(*device), held, summary);
        // Nothing to ask about: what is held is what the device holds.
        if (values == 0)
            d.releaseHeld(HeldSend);
        return values;
    });
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_RELEASE_HELD(int32_t id, int32_t decision)
{
    return withDevice("DEVICE_RELEASE_HELD", id, [&](Processor &d) -> int32_t {
        // Any decision other than the three named ones fails without touching the instance.
        if (decision != HeldSend && decision != HeldRead && decision != HeldKeepUnsent)
            return kFailure;
        // The device's settings taken in are no edit of the user's.
        return module().edits.fromOutside(d, [&] { return d.releaseHeld(decision) ? 1 : 0; });
    });
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_SHOW(int32_t id)
{
    return withDevice("DEVICE_SHOW", id, [&](Processor &d) -> int32_t {
        // Only ShowResult::Opened gives 1; every other result gives 0.
        return d.showControls() == Processor::ShowResult::Opened ? 1 : 0;
    });
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_MAKE_VISIBLE(int32_t id)
{
    // Returns 0 when makeVisible reports true and 1 when it reports false.
    return withDevice("DEVICE_MAKE_VISIBLE", id, [&](Processor &d) { return d.makeVisible() ? 0 : 1; });
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_SIGNAL(int32_t id, int32_t code)
{
    return withDevice("DEVICE_SIGNAL", id, [&](Processor &d) {
        // Codes other than the active and inactive signals are ignored and answer 0.
        if (code != DeviceSignalActive && code != DeviceSignalInactive)
            return 0;
        d.setActive(code == DeviceSignalActive);
        return 1;
    });
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_SET_NAME(int32_t id, const char *name)
{
    return withDevice("DEVICE_SET_NAME", id, [&](Processor &d) {
        // A null name is passed on as an empty name.
        d.rename(name ? std::string_view(name) : std::string_view(), true);
        return 0;
    });
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_GET_NAME(char *buffer, int32_t id)
{
    return withDeviceBuffer("DEVICE_GET_NAME", buffer, id, [&](Processor &d) {
        // The name is copied up to 31 characters.
        copyText(buffer, d.name().c_str(), 31);
        return 1;
    });
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_UPDATE(int32_t id)
{
    return withDevice("DEVICE_UPDATE", id, [&](Processor &d) {
        d.update();
        return 0;
    });
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_GET_VERSION(char *buffer, int32_t id)
{
    return withDeviceBuffer("DEVICE_GET_VERSION", buffer, id, [&](Processor &d) {
        // The firmware version is copied up to 8 characters.
        copyText(buffer, d.firmwareVersion().c_str(), 8);
        return 0;
    });
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_GET_DEVICE(char *buffer, int32_t id)
{
    return withDeviceBuffer("DEVICE_GET_DEVICE", buffer, id, [&](Processor &d) {
        // The device type name is copied up to 15 characters.
        copyText(buffer, d.deviceTypeName().c_str(), 15);
        return 0;
    });
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_READBACK(int32_t id)
{
    return withDevice("DEVICE_READBACK", id, [&](Processor &d) {
        d.startReadBack();
        return 0;
    });
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_GET_PRESETNAME(char *buffer, int32_t id)
{
    return withDeviceBuffer("DEVICE_GET_PRESETNAME", buffer, id, [&](Processor &d) {
        // The preset label is copied up to 48 characters.
        copyText(buffer, d.presetLabel().c_str(), 48);
        return 0;
    });
}
