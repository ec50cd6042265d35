// SPDX-License-Identifier: Apache-2.0
// The export tables of a loaded module, looked up by their boundary names: one place for the
// host and for every test or benchmark that drives a module as the host does.
#pragma once

#include "library.h"
#include "moduleInterface.h"

namespace vexa {

// The per-instance exports of a device or group module.
struct DeviceExports {
    // Every field starts null, so a struct that was never bound reports hasRequired() false.
    DEVICE_SET_CALLBACK_fn setCallback = nullptr;
    DEVICE_CREATE_fn create = nullptr;
    DEVICE_DESTROY_fn destroy = nullptr;
    DEVICE_CHANGE_ID_fn changeId = nullptr;
    DEVICE_POLL_fn poll = nullptr;
    DEVICE_BUFFER_fn buffer = nullptr;
    DEVICE_PUTXML_fn putXml = nullptr;
    DEVICE_SAVE_fn save = nullptr;
    DEVICE_LOAD_fn load = nullptr;
    DEVICE_SHOW_fn show = nullptr;
    DEVICE_SIGNAL_fn signal = nullptr;
    DEVICE_SET_NAME_fn setName = nullptr;
    DEVICE_GET_NAME_fn getName = nullptr;
    PLUGIN_SET_VIEW_fn setView = nullptr;
    DEVICE_UPDATE_fn update = nullptr;
    DEVICE_LIST_UPDATE_fn listUpdate = nullptr;
    DEVICE_GET_VERSION_fn getVersion = nullptr;
    DEVICE_READBACK_fn readBack = nullptr;
    DEVICE_GET_DEVICE_fn getDevice = nullptr;
    DEVICE_GET_PRESETNAME_fn getPresetName = nullptr;
    DEVICE_MAKE_VISIBLE_fn makeVisible = nullptr;
    DEVICE_SET_EDIT_CALLBACK_fn setEditCallback = nullptr;
    DEVICE_COMPARE_fn compare = nullptr;
    DEVICE_GET_LOAD_LEFT_OUT_fn getLoadLeftOut = nullptr;
    DEVICE_HOLD_PREPARED_fn holdPrepared = nullptr;
    DEVICE_GET_HELD_fn getHeld = nullptr;
    DEVICE_RELEASE_HELD_fn releaseHeld = nullptr;

    // The exports the host calls without testing them: a module without one is unusable.
    bool hasRequired() const
    {
        // Fails on the first null among these eleven; the other sixteen, such as changeId,
        // setName, compare and the held-settings exports, may be absent and are to be tested where
        // they are called.
        return setCallback && create && destroy && poll && buffer && putXml && save && load && show
            && signal && getName;
    }
};

// Fields start null as well; no required set is checked for a communication module here.
struct CommunicationExports {
    COMMUNICATION_INIT_fn init = nullptr;
    COMMUNICATION_SEND_fn send = nullptr;
    COMMUNICATION_SET_ACTIVE_fn setActive = nullptr;
    COMMUNICATION_IS_ACTIVE_fn isActive = nullptr;
    COMMUNICATION_GET_STATUS_fn getStatus = nullptr;
    COMMUNICATION_CLEAR_fn clear = nullptr;
    COMMUNICATION_CONFIGURE_fn configure = nullptr;
    COMMUNICATION_FREE_fn free = nullptr;
    COMMUNICATION_SCAN_WAITING_fn scanWaiting = nullptr;
    COMMUNICATION_GARBLED_SCANS_fn garbledScans = nullptr;
};

// Each field is looked up by its export's name, the type's name without "_fn"; the template
// argument gives the signature, so name and type must stay paired as written.
inline DeviceExports bindDeviceExports(const platform::Library &lib)
{
    DeviceExports f;
    f.setCallback = lib.function<DEVICE_SET_CALLBACK_fn>("DEVICE_SET_CALLBACK");
    f.create = lib.function<DEVICE_CREATE_fn>("DEVICE_CREATE");
    f.destroy = lib.function<DEVICE_DESTROY_fn>("DEVICE_DESTROY");
    f.changeId = lib.function<DEVICE_CHANGE_ID_fn>("DEVICE_CHANGE_ID");
    f.poll = lib.function<DEVICE_POLL_fn>("DEVICE_POLL");
    f.buffer = lib.function<DEVICE_BUFFER_fn>("DEVICE_BUFFER");
    f.putXml = lib.function<DEVICE_PUTXML_fn>("DEVICE_PUTXML");
    f.save = lib.function<DEVICE_SAVE_fn>("DEVICE_SAVE");
    f.load = lib.function<DEVICE_LOAD_fn>("DEVICE_LOAD");
    f.show = lib.function<DEVICE_SHOW_fn>("DEVICE_SHOW");
    f.signal = lib.function<DEVICE_SIGNAL_fn>("DEVICE_SIGNAL");
    f.setName = lib.function<DEVICE_SET_NAME_fn>("DEVICE_SET_NAME");
    f.getName = lib.function<DEVICE_GET_NAME_fn>("DEVICE_GET_NAME");
    // Bound with the device exports although its name carries the PLUGIN_ prefix and its call
    // takes no ID.
    f.setView = lib.function<PLUGIN_SET_VIEW_fn>("PLUGIN_SET_VIEW");
    f.update = lib.function<DEVICE_UPDATE_fn>("DEVICE_UPDATE");
    f.listUpdate = lib.function<DEVICE_LIST_UPDATE_fn>("DEVICE_LIST_UPDATE");
    f.getVersion = lib.function<DEVICE_GET_VERSION_fn>("DEVICE_GET_VERSION");
    f.readBack = lib.function<DEVICE_READBACK_fn>("DEVICE_READBACK");
    f.getDevice = lib.function<DEVICE_GET_DEVICE_fn>("DEVICE_GET_DEVICE");
    f.getPresetName = lib.function<DEVICE_GET_PRESETNAME_fn>("DEVICE_GET_PRESETNAME");
    f.makeVisible = lib.function<DEVICE_MAKE_VISIBLE_fn>("DEVICE_MAKE_VISIBLE");
    f.setEditCallback = lib.function<DEVICE_SET_EDIT_CALLBACK_fn>("DEVICE_SET_EDIT_CALLBACK");
    f.compare = lib.function<DEVICE_COMPARE_fn>("DEVICE_COMPARE");
    f.getLoadLeftOut = lib.function<DEVICE_GET_LOAD_LEFT_OUT_fn>("DEVICE_GET_LOAD_LEFT_OUT");
    f.holdPrepared = lib.function<DEVICE_HOLD_PREPARED_fn>("DEVICE_HOLD_PREPARED");
    f.getHeld = lib.function<DEVICE_GET_HELD_fn>("DEVICE_GET_HELD");
    f.releaseHeld = lib.function<DEVICE_RELEASE_HELD_fn>("DEVICE_RELEASE_HELD");
    return f;
}

// Bound the same way; scan waiting and garbled scans are optional exports, so their fields may
// stay null and are to be tested before a call.
inline CommunicationExports bindCommunicationExports(const platform::Library &lib)
{
    CommunicationExports f;
    f.init = lib.function<COMMUNICATION_INIT_fn>("COMMUNICATION_INIT");
    f.send = lib.function<COMMUNICATION_SEND_fn>("COMMUNICATION_SEND");
    f.setActive = lib.function<COMMUNICATION_SET_ACTIVE_fn>("COMMUNICATION_SET_ACTIVE");
    f.isActive = lib.function<COMMUNICATION_IS_ACTIVE_fn>("COMMUNICATION_IS_ACTIVE");
    f.getStatus = lib.function<COMMUNICATION_GET_STATUS_fn>("COMMUNICATION_GET_STATUS");
    f.clear = lib.function<COMMUNICATION_CLEAR_fn>("COMMUNICATION_CLEAR");
    f.configure = lib.function<COMMUNICATION_CONFIGURE_fn>("COMMUNICATION_CONFIGURE");
    f.free = lib.function<COMMUNICATION_FREE_fn>("COMMUNICATION_FREE");
    f.scanWaiting = lib.function<COMMUNICATION_SCAN_WAITING_fn>("COMMUNICATION_SCAN_WAITING");
    f.garbledScans = lib.function<COMMUNICATION_GARBLED_SCANS_fn>("COMMUNICATION_GARBLED_SCANS");
    return f;
}

} // namespace vexa
