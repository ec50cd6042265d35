// SPDX-License-Identifier: Apache-2.0
// Shared by the test executables and every test module library: the calls the modules
// received, in order, and what the modules answer. One instance per process.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "moduleInterface.h"

#define TESTREC_API __attribute__((visibility("default")))

namespace testrec {

// What a device or group instance answers, by ID.
struct DeviceScript {
    int pollResult = 0;
    int bufferResult = 1;
    std::string buffer;
    int createResult = 1;
    int destroyResult = 1;
    int showResult = 1;
    int saveResult = 1;
    // Empty: DEVICE_SAVE code 0 writes a small element of the module's own name and version.
    std::string saveText;
    int loadResult = 1;
    // What DEVICE_GET_LOAD_LEFT_OUT tells of the last load; empty: nothing left out.
    std::string loadLeftOut;
    int presetNameResult = 0;
    std::string presetName;
    int nameResult = 1;
    std::string name;
    std::string version = "2.4.1";
    std::string device = "  ZN-2600  ";
    int readBackResult = 1;
};

struct Recorder {
    // "label.EXPORT(args)" per call, in call order.
    std::vector<std::string> calls;
    std::map<int, DeviceScript> devices;
    // Communication module.
    int linkState = 1;
    std::string status = "ready";
    std::vector<std::string> sent;
    // What a module built with TM_SCAN_STATE tells of scans: the IDs whose request still
    // waits, and the garbled answers per ID.
    std::vector<int> scansWaiting;
    std::map<int, int> garbledScans;
    vexa::ReceiveFunction receive = nullptr;
    vexa::SignalFunction signal = nullptr;
    std::vector<vexa::DeviceListEntry> lastList;
    // Runs after every recorded call (a module reacting inside a host call).
    std::function<void(const std::string &call)> onCall;

    DeviceScript &device(int id) { return devices[id]; }
    void record(const std::string &call);
    // Calls whose text begins with prefix, in order.
    std::vector<std::string> callsStartingWith(const std::string &prefix) const;
    // Calls that contain text.
    std::vector<std::string> callsWith(const std::string &text) const;
};

TESTREC_API Recorder &recorder();
TESTREC_API void reset();

} // namespace testrec
