// SPDX-License-Identifier: Apache-2.0
// The device scan on the bus: the request for one ID, the reply's fields, and what a reply
// does to the device table and the creations the update tick still owes.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "moduleInterface.h"

namespace vexa {

class DeviceInstances;

// What the update tick does for an ID the scan found.
struct PendingCreation {
    bool pending = false;
    int moduleIndex = -1;
    bool oldFirmware = false;
};
using PendingCreations = std::array<PendingCreation, 256>;

struct ScanReply {
    int classCode = -1;
    int major = -1;
    int minor = -1;
    int build = -1;
};

// Writes the request for the ID, followed by CR LF, into buffer.
void scanRequest(int id, char (&buffer)[kScanBufferSize]);

// The fields of a reply's character data (8 or 10 hexadecimal digits after trimming blanks);
// nullopt for any other length. A field that is not hexadecimal is -1.
std::optional<ScanReply> parseScanReply(std::string_view data);

// Allocates the ID to the first enabled device module that serves the reply's class and
// firmware generation and marks it for creation, or to the "null" module. Returns true when
// the device list must be refreshed. IDs outside 1 to 254 come from a faulty bus and are
// only logged.
bool handleScanReply(DeviceInstances &devices, PendingCreations &pending, int id, const ScanReply &reply);

} // namespace vexa
