// SPDX-License-Identifier: Apache-2.0
// One source for every test module; the build gives each copy its kind, name, version,
// PLUGIN_INIT result, device support and missing exports. Every call is recorded.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "moduleInterface.h"
#include "testRecorder.h"

using namespace vexa;

namespace {

// Every export reads its scripted answers from this Recorder and writes its calls to it.
// recorder() has default visibility and there is one instance per process, so a value a test sets,
// such as rec().device(3).pollResult, is what the module it loaded reads here.
testrec::Recorder &rec() { return testrec::recorder(); }

// Builds the text kept in Recorder::calls, the form every test expectation compares. With TM_LABEL
// zn_230, call("DEVICE_POLL", "2,3") gives "zn_230.DEVICE_POLL(2,3)".
std::string call(const char *name, const std::string &args)
{
    return std::string(TM_LABEL) + "." + name + "(" + args + ")";
}

std::string n(int v) { return std::to_string(v); }

// strncpy writes exactly size bytes. A shorter text is padded with zeros, and a text of size
// characters or more leaves no terminating zero, so callers pass size or size - 1 to suit each
// field.
void put(char *buffer, const std::string &text, size_t size)
{
    std::strncpy(buffer, text.c_str(), size);
}

// Fills a text field; with TM_UNTERMINATED the field is filled to its full width.
[[maybe_unused]] void field(char *f, size_t width, const char *text)
{
#ifdef TM_UNTERMINATED
    // Every byte becomes the text's first character, so the field has no terminating zero. An
    // empty text fills the field with zeros instead.
    std::memset(f, text[0], width);
#else
    // At most width - 1 characters are copied. A longer text leaves the last byte as the caller
    // had it, so termination then rests on the caller's record being zeroed.
    std::strncpy(f, text, width - 1);
#endif
}

} // namespace

#ifndef TM_NO_INFO
// Builds with TM_NO_INFO leave this export out. The kind is always copied with one byte to spare;
// only the three text fields follow TM_UNTERMINATED.
VEXA_EXPORT void VEXA_CALL MODULE_INFO(ModuleInfo *info)
{
    std::strncpy(info->kind, TM_KIND, sizeof info->kind - 1);
    info->major = TM_MAJOR;
    info->minor = TM_MINOR;
    info->build = TM_BUILD;
    field(info->maker, sizeof info->maker, "Test Maker");
    field(info->moduleName, sizeof info->moduleName, TM_NAME);
    field(info->description, sizeof info->description, "Test " TM_LABEL);
}
#endif

// Records the call and answers the build's TM_INIT, so the same source yields modules whose
// start-up either succeeds or fails.
VEXA_EXPORT int32_t VEXA_CALL PLUGIN_INIT()
{
    rec().record(call("PLUGIN_INIT", ""));
    return TM_INIT;
}

#ifdef TM_SUPPORT
// TM_SUPPORT: "CODE=name,CODE=name" with hexadecimal codes, for indexes 0, 1, ...
VEXA_EXPORT int32_t VEXA_CALL GET_DEVICE_SUPPORT(char *buffer, int32_t index)
{
    const char *p = TM_SUPPORT;
    // Walks the comma-separated entries, counting from 0. With "A=one,B2=two" and index 1, the
    // buffer gets "two" and the result is 0xB2, which is 178. An index past the last entry, or an
    // empty TM_SUPPORT, ends at -1.
    for (int i = 0; *p; ++i) {
        const char *end = std::strchr(p, ',');
        const std::string item(p, end ? size_t(end - p) : std::strlen(p));
        if (i == index) {
            // Without '=', find gives npos and eq + 1 wraps to 0, so the whole entry becomes both
            // the name and the text parsed as the code.
            const size_t eq = item.find('=');
            put(buffer, item.substr(eq + 1), kNameBufferSize - 1);
            return int32_t(std::strtol(item.substr(0, eq).c_str(), nullptr, 16));
        }
        if (!end)
            break;
        // After a trailing comma, p points at the terminating zero and the loop ends with -1.
        p = end + 1;
    }
    return -1;
}
#endif

// Device and group module.
VEXA_EXPORT int32_t VEXA_CALL DEVICE_SET_CALLBACK(SignalFunction signal)
{
    // Keeps the host's signal callback so a test can call rec().signal(id, code) as if this module
    // had raised the signal.
    rec().signal = signal;
    rec().record(call("DEVICE_SET_CALLBACK", ""));
    return 1;
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_CREATE(void *parent, int32_t id, int32_t dataFlag)
{
    // Only whether a parent window was passed is recorded. Expectations therefore read "window"
    // under the main window and "null" when the traffic loop runs alone.
    rec().record(call("DEVICE_CREATE", std::string(parent ? "window," : "null,") + n(id) + "," + n(dataFlag)));
    // device() indexes the map, so an ID no test scripted gets a default DeviceScript (here
    // createResult 1) and is added to devices.
    return rec().device(id).createResult;
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_DESTROY(int32_t id)
{
    rec().record(call("DEVICE_DESTROY", n(id)));
    return rec().device(id).destroyResult;
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_POLL(int32_t link, int32_t id)
{
    rec().record(call("DEVICE_POLL", n(link) + "," + n(id)));
    // pollResult defaults to 0. The poll test sets it to 1 for the instances it expects to be
    // asked for their buffer next.
    return rec().device(id).pollResult;
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_BUFFER(char *buffer, int32_t id)
{
    rec().record(call("DEVICE_BUFFER", n(id)));
    const testrec::DeviceScript &d = rec().device(id);
    // Group modules get the group buffer size and all others the device size, each filled to its
    // full width.
    put(buffer, d.buffer, std::string(TM_KIND) == kKindGroup ? kGroupBufferSize : kDeviceBufferSize);
    return d.bufferResult;
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_PUTXML(const char *text, int32_t id)
{
    // The routed text is appended whole, so tests see exactly which message reached which ID.
    rec().record(call("DEVICE_PUTXML", n(id) + "," + text));
    return 1;
}

#ifndef TM_MISSING_REQUIRED
// Builds with TM_MISSING_REQUIRED leave this export out. Any saveResult other than 1 returns
// before the buffer is written, so the host's buffer keeps its old content.
VEXA_EXPORT int32_t VEXA_CALL DEVICE_SAVE(char *buffer, int32_t id, int32_t code)
{
    rec().record(call("DEVICE_SAVE", n(id) + "," + n(code)));
    const testrec::DeviceScript &d = rec().device(id);
    if (d.saveResult != 1)
        return d.saveResult;
    // Block copies get saveText cut to kBlockCopyBufferSize bytes. Whole-settings saves use
    // copyText with one byte to spare.
    if (code != ModeWholeSettings) {
        put(buffer, d.saveText, kBlockCopyBufferSize);
    } else if (!d.saveText.empty()) {
        copyText(buffer, d.saveText.c_str(), kSaveFileBufferSize - 1);
    } else {
        // With nothing scripted, a whole save returns a small element. For a device module with ID
        // 3 it is <device id = "3" ...> holding gain value 3, so saves of different IDs differ.
        // Group modules use the vdevice tag.
        const std::string tag = std::string(TM_KIND) == kKindGroup ? "vdevice" : "device";
        const std::string element = "<" + tag + " id = \"" + n(id) + "\" name = \"" TM_NAME "\" version = \""
            + n(TM_MAJOR) + "." + n(TM_MINOR) + "\">\r\n\r\n  <gain value = \"" + n(id) + "\"/>\r\n</" + tag + ">\r\n";
        copyText(buffer, element.c_str(), kSaveFileBufferSize - 1);
    }
    return 1;
}
#endif

VEXA_EXPORT int32_t VEXA_CALL DEVICE_LOAD(const char *text, int32_t id, int32_t mode)
{
    // Mode and text are both recorded, and the placement tests read the controls element of mode 2
    // loads from this record.
    rec().record(call("DEVICE_LOAD", n(id) + "," + n(mode) + "," + text));
    return rec().device(id).loadResult;
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_SHOW(int32_t id)
{
    rec().record(call("DEVICE_SHOW", n(id)));
    return rec().device(id).showResult;
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_SIGNAL(int32_t id, int32_t code)
{
    rec().record(call("DEVICE_SIGNAL", n(id) + "," + n(code)));
    return 1;
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_GET_NAME(char *buffer, int32_t id)
{
    rec().record(call("DEVICE_GET_NAME", n(id)));
    const testrec::DeviceScript &d = rec().device(id);
    put(buffer, d.name, kNameBufferSize);
    return d.nameResult;
}

#ifndef TM_NO_OPTIONAL
// This export and the ones down to DEVICE_GET_LOAD_LEFT_OUT are left out with TM_NO_OPTIONAL. The
// new name is ignored and only the ID is recorded.
VEXA_EXPORT int32_t VEXA_CALL DEVICE_SET_NAME(int32_t id, const char *)
{
    rec().record(call("DEVICE_SET_NAME", n(id)));
    return 1;
}

// Tests read the workspace scroll offset from this call, such as (100,0) after scrolling.
VEXA_EXPORT int32_t VEXA_CALL PLUGIN_SET_VIEW(int32_t x, int32_t y)
{
    rec().record(call("PLUGIN_SET_VIEW", n(x) + "," + n(y)));
    return 1;
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_UPDATE(int32_t id)
{
    rec().record(call("DEVICE_UPDATE", n(id)));
    return 1;
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_LIST_UPDATE(const DeviceListEntry *list, int32_t id)
{
    rec().record(call("DEVICE_LIST_UPDATE", n(id)));
    // Copies exactly kDeviceListEntries entries, so the host's list must hold that many. The
    // name-change test reads this copy.
    rec().lastList.assign(list, list + kDeviceListEntries);
    return 1;
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_GET_VERSION(char *buffer, int32_t id)
{
    rec().record(call("DEVICE_GET_VERSION", n(id)));
    put(buffer, rec().device(id).version, kVersionBufferSize);
    return 1;
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_GET_DEVICE(char *buffer, int32_t id)
{
    rec().record(call("DEVICE_GET_DEVICE", n(id)));
    // The default device text has blanks around it, and tests expect the host to store it trimmed.
    put(buffer, rec().device(id).device, kDeviceTypeBufferSize);
    return 1;
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_READBACK(int32_t id)
{
    rec().record(call("DEVICE_READBACK", n(id)));
    return rec().device(id).readBackResult;
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_GET_PRESETNAME(char *buffer, int32_t id)
{
    rec().record(call("DEVICE_GET_PRESETNAME", n(id)));
    const testrec::DeviceScript &d = rec().device(id);
    // presetNameResult defaults to 0, unlike most results here.
    copyText(buffer, d.presetName.c_str(), kPresetNameBufferSize - 1);
    return d.presetNameResult;
}

VEXA_EXPORT int32_t VEXA_CALL DEVICE_MAKE_VISIBLE(int32_t id)
{
    rec().record(call("DEVICE_MAKE_VISIBLE", n(id)));
    return 1;
}

// Not recorded: the host asks after every load that succeeded.
VEXA_EXPORT int32_t VEXA_CALL DEVICE_GET_LOAD_LEFT_OUT(char *buffer, int32_t id)
{
    const std::string &leftOut = rec().device(id).loadLeftOut;
    put(buffer, leftOut, kLoadLeftOutBufferSize);
    // Answers 1 only when something was left out; the buffer is written either way.
    return leftOut.empty() ? 0 : 1;
}
#endif

// Communication module.
#ifndef TM_NO_COMM_INIT
VEXA_EXPORT int32_t VEXA_CALL COMMUNICATION_INIT(ReceiveFunction receive)
{
    // Builds with TM_NO_COMM_INIT leave this export out. Keeps the host's receive callback so
    // tests can feed replies through rec().receive as if the line had delivered them.
    rec().receive = receive;
    rec().record(call("COMMUNICATION_INIT", ""));
    return 1;
}
#endif

VEXA_EXPORT int32_t VEXA_CALL COMMUNICATION_SEND(const char *text)
{
    rec().record(call("COMMUNICATION_SEND", text));
    // Sent texts are also kept on their own, so tests can count scans after clearing calls, or the
    // reverse.
    rec().sent.push_back(text);
    return 1;
}

VEXA_EXPORT int32_t VEXA_CALL COMMUNICATION_IS_ACTIVE()
{
    rec().record(call("COMMUNICATION_IS_ACTIVE", ""));
    // linkState defaults to 1. The poll test sets 2 and sees it passed as the first DEVICE_POLL
    // argument.
    return rec().linkState;
}

VEXA_EXPORT int32_t VEXA_CALL COMMUNICATION_GET_STATUS(char *buffer)
{
    rec().record(call("COMMUNICATION_GET_STATUS", ""));
    // A module may fill all 32 bytes without a terminating zero.
    std::strncpy(buffer, rec().status.c_str(), kStatusBufferSize);
    return 1;
}

VEXA_EXPORT int32_t VEXA_CALL COMMUNICATION_CLEAR(int32_t id)
{
    rec().record(call("COMMUNICATION_CLEAR", n(id)));
    return 1;
}

VEXA_EXPORT int32_t VEXA_CALL COMMUNICATION_CONFIGURE()
{
    rec().record(call("COMMUNICATION_CONFIGURE", ""));
    return 1;
}

#ifdef TM_SCAN_STATE
// Not recorded: the host asks on every poll tick of a scan.
VEXA_EXPORT int32_t VEXA_CALL COMMUNICATION_SCAN_WAITING(int32_t id)
{
    const std::vector<int> &waiting = rec().scansWaiting;
    // Answers 1 while id is listed in scansWaiting, else 0.
    return std::find(waiting.begin(), waiting.end(), id) != waiting.end() ? 1 : 0;
}

VEXA_EXPORT int32_t VEXA_CALL COMMUNICATION_GARBLED_SCANS(int32_t id)
{
    // Uses find rather than indexing, so asking never adds an entry; an unlisted ID answers 0.
    const auto it = rec().garbledScans.find(id);
    return it == rec().garbledScans.end() ? 0 : it->second;
}
#endif
