// SPDX-License-Identifier: Apache-2.0
#include "scan.h"

#include <cstdio>
#include <string>

#include "deviceInstances.h"
#include "diagnosticLog.h"
#include "hexNumber.h"
#include "version.h"

namespace vexa {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

} // namespace

void scanRequest(int id, char (&buffer)[kScanBufferSize])
{
    // The ID is masked to its low eight bits and written as two upper-case hex digits, so 33 gives
    // "21" and 300 gives "2C"; snprintf cuts the text at kScanBufferSize and ends it with a zero.
    std::snprintf(buffer, sizeof buffer,
                  "<scan device = \"%02X\" command = \"20\" priority = \"FF\" id = \"FF\">01</scan>\r\n",
                  unsigned(id) & 0xFFu);
}

std::optional<ScanReply> parseScanReply(std::string_view data)
{
    // Blanks and line breaks at either end are dropped before the length is checked.
    while (!data.empty() && isBlank(data.front()))
        data.remove_prefix(1);
    while (!data.empty() && isBlank(data.back()))
        data.remove_suffix(1);
    if (data.size() != 8 && data.size() != 10)
        return std::nullopt;
    ScanReply r;
    // Four digits of class, then two each of major and minor: "12340107" gives class 0x1234, major
    // 1 and minor 7, with build 0 because only a ten-digit reply carries one.
    r.classCode = platform::parseHex(data.substr(0, 4));
    r.major = platform::parseHex(data.substr(4, 2));
    r.minor = platform::parseHex(data.substr(6, 2));
    r.build = data.size() == 10 ? platform::parseHex(data.substr(8, 2)) : 0;
    return r;
}

bool handleScanReply(DeviceInstances &devices, PendingCreations &pending, int id, const ScanReply &reply)
{
    if (id < 1 || id > 254) {
        platform::debugOutput("scan reply for an ID outside 1 to 254 ignored: " + std::to_string(id));
        return false;
    }
    ModuleRegistry &modules = devices.modules();
    DeviceTable &ids = devices.ids();
    const QString version = formatVersion(reply.major, reply.minor, reply.build);
    bool served = false;
    // The first enabled device module that serves the class with the same major version takes the
    // ID. A module whose allocate fails still counts as serving, and the search moves on to the
    // next module.
    for (int i = 0; i < modules.count(); ++i) {
        const ModuleEntry &e = modules.entry(i);
        if (!e.enabled || e.kind() != kKindDevice || !e.serves(reply.classCode) || e.info.major != reply.major)
            continue;
        served = true;
        if (ids.allocate(id, i) < 0)
            continue;
        ids.setVersion(id, version);
        ids.setDevice(id, e.deviceTypeName(reply.classCode));
        pending[id].moduleIndex = i;
        pending[id].pending = true;
        if (reply.major < 2)
            pending[id].oldFirmware = true;
        // The module is created later by the update tick through pending, so the device list needs
        // no refresh here.
        return false;
    }
    // A serving module that could not take the ID rules out the null fallback.
    if (served)
        return false;
    bool allocated = false;
    // With no serving module, the ID goes to an enabled device module named "null" and is shown as
    // an unknown device, which does need a list refresh.
    for (int i = 0; i < modules.count(); ++i) {
        const ModuleEntry &e = modules.entry(i);
        if (e.enabled && e.kind() == kKindDevice && e.moduleName() == QLatin1String("null"))
            allocated = ids.allocate(id, i) >= 0;
    }
    if (!allocated)
        return false;
    ids.setVersion(id, version);
    ids.setName(id, QString());
    ids.setDevice(id, QCoreApplication::translate("Scan", "unknown device"));
    return true;
}

} // namespace vexa
