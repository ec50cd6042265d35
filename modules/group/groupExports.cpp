// SPDX-License-Identifier: Apache-2.0
// The exports of a group module. This file is built once per group module; VEXA_GROUP_MODEL
// names the module's constants (kOctalink or kDuolink).
#include <memory>

#include "deviceSlots.h"
#include "diagnosticLog.h"
#include "exportFrame.h"
#include "group.h"
#include "groupModel.h"
#include "groupSettings.h"
#include "moduleInterface.h"
#include "skin.h"
#include "viewPosition.h"
#include "loadRules.h"
#include "userEdits.h"

using namespace vexa;
using vexa::exportframe::guarded;
using vexa::exportframe::kFailure;
using vexa::exportframe::kNoSuchDevice;
using vexa::group::Group;

namespace {

const group::GroupModel &kModel = group::VEXA_GROUP_MODEL;

// One state object serves every instance. signal is read only in DEVICE_CREATE and copied into the
// new group, so a later DEVICE_SET_CALLBACK does not reach groups that already exist.
struct ModuleState {
    DeviceSlots<Group> devices;
    SignalFunction signal = nullptr;
    ViewPosition view;
    Skin skin{skin::kGroupLayout};
    // The settings text's writer and reader, shared by all instances.
    group::GroupSettings settings;
    // Edit tracking compares whole-settings texts made by valuesText.
    UserEdits<Group> edits{[](Group &g) { return valuesText(g); }, group::groupEditVocabulary()};

    static std::string valuesText(Group &g);
};

// Created on first use and kept for the life of the process, as the host keeps the module.
ModuleState &module()
{
    // Never deleted, so no destructor runs for it at exit.
    static ModuleState *state = new ModuleState;
    return *state;
}

std::string ModuleState::valuesText(Group &g)
{
    // A single static buffer is reused by every call. A failed save yields an empty string.
    static std::vector<char> buffer(kSaveFileBufferSize);
    return module().settings.save(g, ModeWholeSettings, buffer.data()) ? module().settings.lastText() : std::string();
}

template <class Fn> int32_t withDevice(const char *exportName, int32_t id, Fn fn)
{
    return exportframe::withDevice(module().devices, exportName, id, fn);
}

template <class Fn> int32_t withDeviceBuffer(const char *exportName, char *buffer, int32_t id, Fn fn)
{
    return exportframe::withDeviceBuffer(module().devices, exportName, buffer, id, fn);
}

} // namespace

VEXA_EXPORT void VEXA_CALL MODULE_INFO(ModuleInfo *record)
{
    if (record)
        group::fillModuleInfo(kModel, *record);
}

// Empties the device slots, then opens the skin archive named by the module folder, name and
// version. Returns 1 when the archive opened and 0 otherwise.
VEXA_EXPORT int32_t VEXA_CALL PLUGIN_INIT()
{
    return guarded("PLUGIN_INIT", [] {
        ModuleState &m = module();
        m.devices.clear();
        const QString path = Skin::archivePath(exportframe::moduleFolder(), kModel.moduleName, group::kMajor,
                                                group::kMinor, group::kBuild);
        return exportframe::openModuleSkin(m.skin, path, kModel.moduleName) ? 1 : 0;
    });
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_SET_CALLBACK(SignalFunction signal)
{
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
        module().view.moveTo(x, y);
        return 0;
    });
}

// Returns -1 when no slot is free or the skin cannot be decoded. The third argument is ignored.
VEXA_EXPORT int32_t VEXA_CALL DEVICE_CREATE(void *parentWindow, int32_t id, int32_t)
{
    return guarded("DEVICE_CREATE", [&]() -> int32_t {
        ModuleState &m = module();
        if (m.devices.firstEmpty() < 0)
            return -1;
        if (!m.skin.decode()) {
            platform::debugOutput("DEVICE_CREATE: " + m.skin.error().toStdString());
            return -1;
        }
        auto device = std::make_unique<Group>(static_cast<QWidget *>(parentWindow), kModel, m.skin, m.view, m.signal);
        m.devices.place(std::move(device), id);
        return 1;
    });
}

// An unknown id yields kNoSuchDevice.
VEXA_EXPORT int32_t VEXA_CALL DEVICE_DESTROY(int32_t id)
{
    return guarded("DEVICE_DESTROY", [&] { return module().devices.destroy(id) ? 1 : kNoSuchDevice; });
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_CHANGE_ID(int32_t oldId, int32_t newId)
{
    return withDevice("DEVICE_CHANGE_ID", oldId, [&](Group &g) {
        module().devices.setId(g, newId);
        return 1;
    });
}

// The group polls first, so typed values are committed before edit tracking looks at the group.
// Returns 1 when a send section was written.
VEXA_EXPORT int32_t VEXA_CALL DEVICE_POLL(int32_t linkState, int32_t id)
{
    return withDevice("DEVICE_POLL", id, [&](Group &g) {
        const bool sent = g.poll(linkState);
        module().edits.poll(g);
        return sent ? 1 : 0;
    });
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_BUFFER(char *buffer, int32_t id)
{
    return withDeviceBuffer("DEVICE_BUFFER", buffer, id, [&](Group &g) {
        g.writeBuffer(buffer);
        return 1;
    });
}

// A null text is received as an empty one. The change passes through edits.fromOutside.
VEXA_EXPORT int32_t VEXA_CALL DEVICE_PUTXML(const char *text, int32_t id)
{
    return withDevice("DEVICE_PUTXML", id, [&](Group &g) {
        return module().edits.fromOutside(g, [&] {
            g.receive(text ? std::string_view(text) : std::string_view());
            return 1;
        });
    });
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_SAVE(char *buffer, int32_t id, int32_t code)
{
    return withDeviceBuffer("DEVICE_SAVE", buffer, id, [&](Group &g) {
        return module().settings.save(g, code, buffer) ? 1 : kFailure;
    });
}

// Only modes that loadsFromOutside accepts go through edits.fromOutside; other loads run directly.
VEXA_EXPORT int32_t VEXA_CALL DEVICE_LOAD(const char *text, int32_t id, int32_t mode)
{
    return withDevice("DEVICE_LOAD", id, [&](Group &g) {
        const auto load = [&] {
            return module().settings.load(g, text ? std::string_view(text) : std::string_view(), mode) ? 1 : 0;
        };
        return loadsFromOutside(mode) ? module().edits.fromOutside(g, load) : load();
    });
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_SHOW(int32_t id)
{
    return withDevice("DEVICE_SHOW", id, [&](Group &g) -> int32_t {
        return g.showControls() == Group::ShowResult::Opened ? 1 : 0;
    });
}

// The result is inverted: 0 when the last load placed the windows and makeVisible acted, 1
// otherwise.
VEXA_EXPORT int32_t VEXA_CALL DEVICE_MAKE_VISIBLE(int32_t id)
{
    return withDevice("DEVICE_MAKE_VISIBLE", id, [&](Group &g) { return g.makeVisible() ? 0 : 1; });
}

// Copies at most the buffer size less one. Returns 1 when something was left out and 0 when
// nothing was.
VEXA_EXPORT int32_t VEXA_CALL DEVICE_GET_LOAD_LEFT_OUT(char *buffer, int32_t id)
{
    return withDeviceBuffer("DEVICE_GET_LOAD_LEFT_OUT", buffer, id, [&](Group &g) {
        copyText(buffer, g.loadLeftOut().c_str(), kLoadLeftOutBufferSize - 1);
        return g.loadLeftOut().empty() ? 0 : 1;
    });
}

// Only the active and inactive codes are handled; any other code returns 0 without effect.
VEXA_EXPORT int32_t VEXA_CALL DEVICE_SIGNAL(int32_t id, int32_t code)
{
    return withDevice("DEVICE_SIGNAL", id, [&](Group &g) {
        if (code != DeviceSignalActive && code != DeviceSignalInactive)
            return 0;
        g.setActive(code == DeviceSignalActive);
        return 1;
    });
}

// A null name becomes empty, which rename turns into the module's description.
VEXA_EXPORT int32_t VEXA_CALL DEVICE_SET_NAME(int32_t id, const char *name)
{
    return withDevice("DEVICE_SET_NAME", id, [&](Group &g) {
        g.rename(name ? std::string_view(name) : std::string_view());
        return 0;
    });
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_GET_NAME(char *buffer, int32_t id)
{
    return withDeviceBuffer("DEVICE_GET_NAME", buffer, id, [&](Group &g) {
        // Copies at most 31 characters.
        copyText(buffer, g.name().c_str(), 31);
        return 1;
    });
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_UPDATE(int32_t id)
{
    return withDevice("DEVICE_UPDATE", id, [&](Group &g) {
        g.update();
        return 0;
    });
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_LIST_UPDATE(const DeviceListEntry *list, int32_t id)
{
    return withDevice("DEVICE_LIST_UPDATE", id, [&](Group &g) {
        g.updateDeviceList(list);
        return 0;
    });
}
