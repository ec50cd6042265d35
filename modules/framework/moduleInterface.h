// SPDX-License-Identifier: Apache-2.0
// The module interface shared by the host and every module library: records, export
// signatures, signal codes and load/save modes. Everything that crosses a library boundary
// is declared here and nowhere else.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#define VEXA_CALL __stdcall
#define VEXA_EXPORT extern "C" __declspec(dllexport)
#else
#define VEXA_CALL
#define VEXA_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace vexa {

// Module description filled by MODULE_INFO; the layout is fixed (little-endian, 108 bytes).
#pragma pack(push, 1)
struct ModuleInfo {
    char kind[16];          // "device", "vdevice" or "communication"
    int32_t major;
    int32_t minor;
    int32_t build;
    char maker[32];
    char moduleName[16];
    char description[32];
};

// One entry of the device list record passed to DEVICE_LIST_UPDATE.
struct DeviceListEntry {
    int32_t inUse;          // 1 or 0
    char name[20];          // zero-terminated, at most 16 characters
};
#pragma pack(pop)

static_assert(sizeof(ModuleInfo) == 108, "ModuleInfo crosses the library boundary");
static_assert(offsetof(ModuleInfo, major) == 16);
static_assert(offsetof(ModuleInfo, maker) == 28);
static_assert(offsetof(ModuleInfo, moduleName) == 60);
static_assert(offsetof(ModuleInfo, description) == 76);
static_assert(sizeof(DeviceListEntry) == 24);

inline constexpr int kDeviceListEntries = 254;   // IDs 1 to 254
inline constexpr int kDeviceListRecordSize = kDeviceListEntries * int(sizeof(DeviceListEntry));

inline constexpr const char *kKindDevice = "device";
inline constexpr const char *kKindGroup = "vdevice";
inline constexpr const char *kKindCommunication = "communication";

// Smallest accepted module version code (major * 4096 + minor * 256 + build).
inline constexpr int kMinimumVersionCode = 6144;
inline constexpr int versionCode(int major, int minor, int build) { return major * 4096 + minor * 256 + build; }

// Device class codes match when equal in all bits but the lowest four.
inline constexpr bool classMatches(int a, int b) { return (a & 0xFFF0) == (b & 0xFFF0); }

inline constexpr int kBroadcastId = 255;

// Signal codes, module to host.
enum SignalCode : int32_t {
    SignalHidden = 1,
    SignalActivated = 2,
    SignalOnline = 3,
    SignalCheck = 4,
    SignalOffline = 5,
    SignalShown = 6,
    SignalNameChanged = 7,
    SignalInitFailed = 8,
    SignalWarning = 9,
    SignalCopyFirst = 109,
    SignalCopyLast = 116,
    SignalPasteFirst = 119,
    SignalPasteLast = 126,
};

// Codes of DEVICE_SIGNAL, host to module.
enum DeviceSignalCode : int32_t {
    DeviceSignalActive = 2,
    DeviceSignalInactive = 3,
};

// DEVICE_SAVE codes and DEVICE_LOAD modes.
enum SaveLoadMode : int32_t {
    ModeWholeSettings = 0,
    ModeSettingsFile = 1,
    ModeWindowPlacement = 2,
    ModeProjectLayoutAndData = 10,
    ModeProjectData = 11,
    ModeProjectLayout = 12,
    ModeGroupTraffic = 13,
    ModeBlockCopyFirst = 110,
    ModeBlockCopyLast = 115,
    ModeBlockPasteFirst = 120,
    ModeBlockPasteLast = 125,
};

// Buffer sizes the host passes (including the terminating zero).
inline constexpr int kDeviceBufferSize = 10001;
inline constexpr int kGroupBufferSize = 100001;
inline constexpr int kScanBufferSize = 1025;
inline constexpr int kSaveFileBufferSize = 25001;
inline constexpr int kBlockCopyBufferSize = 4096;
inline constexpr int kNameBufferSize = 33;
inline constexpr int kStatusBufferSize = 32;
inline constexpr int kVersionBufferSize = 17;
inline constexpr int kDeviceTypeBufferSize = 17;
inline constexpr int kPresetNameBufferSize = 49;
inline constexpr int kReceiveLimit = 1024;
inline constexpr int kLoadLeftOutBufferSize = 256;

// Callbacks handed out by the host.
using SignalFunction = void(VEXA_CALL *)(int32_t id, int32_t code);
using ReceiveFunction = void(VEXA_CALL *)(const char *message);

// Discovery exports.
using MODULE_INFO_fn = void(VEXA_CALL *)(ModuleInfo *record);
using PLUGIN_INIT_fn = int32_t(VEXA_CALL *)();
using GET_DEVICE_SUPPORT_fn = int32_t(VEXA_CALL *)(char *buffer, int32_t index);

// Device and group module exports.
using DEVICE_SET_CALLBACK_fn = int32_t(VEXA_CALL *)(SignalFunction signal);
using DEVICE_CREATE_fn = int32_t(VEXA_CALL *)(void *parentWindow, int32_t id, int32_t dataFlag);
using DEVICE_DESTROY_fn = int32_t(VEXA_CALL *)(int32_t id);
using DEVICE_CHANGE_ID_fn = int32_t(VEXA_CALL *)(int32_t oldId, int32_t newId);
using DEVICE_POLL_fn = int32_t(VEXA_CALL *)(int32_t linkState, int32_t id);
using DEVICE_BUFFER_fn = int32_t(VEXA_CALL *)(char *buffer, int32_t id);
using DEVICE_PUTXML_fn = int32_t(VEXA_CALL *)(const char *text, int32_t id);
using DEVICE_SAVE_fn = int32_t(VEXA_CALL *)(char *buffer, int32_t id, int32_t code);
using DEVICE_LOAD_fn = int32_t(VEXA_CALL *)(const char *text, int32_t id, int32_t mode);
using DEVICE_SHOW_fn = int32_t(VEXA_CALL *)(int32_t id);
using DEVICE_SIGNAL_fn = int32_t(VEXA_CALL *)(int32_t id, int32_t code);
using DEVICE_SET_NAME_fn = int32_t(VEXA_CALL *)(int32_t id, const char *name);
using DEVICE_GET_NAME_fn = int32_t(VEXA_CALL *)(char *buffer, int32_t id);
using PLUGIN_SET_VIEW_fn = int32_t(VEXA_CALL *)(int32_t x, int32_t y);
using DEVICE_UPDATE_fn = int32_t(VEXA_CALL *)(int32_t id);
using DEVICE_LIST_UPDATE_fn = int32_t(VEXA_CALL *)(const DeviceListEntry *list, int32_t id);
using DEVICE_GET_VERSION_fn = int32_t(VEXA_CALL *)(char *buffer, int32_t id);
using DEVICE_READBACK_fn = int32_t(VEXA_CALL *)(int32_t id);
using DEVICE_GET_DEVICE_fn = int32_t(VEXA_CALL *)(char *buffer, int32_t id);
using DEVICE_GET_PRESETNAME_fn = int32_t(VEXA_CALL *)(char *buffer, int32_t id);
using DEVICE_MAKE_VISIBLE_fn = int32_t(VEXA_CALL *)(int32_t id);
// Optional: what the instance's last DEVICE_LOAD read but left out, one line of text into the
// host's kLoadLeftOutBufferSize bytes; 1 when something was left out, 0 when nothing, -1 when no
// slot holds the ID.
using DEVICE_GET_LOAD_LEFT_OUT_fn = int32_t(VEXA_CALL *)(char *buffer, int32_t id);

// Optional: the host's undo. A module with this export hands each finished edit the user made
// of an instance to the function: what changed ("gain Out 1"), and the two texts that
// DEVICE_LOAD takes in ModeGroupTraffic to undo and to redo it. A null function switches it off.
using EditFunction = void(VEXA_CALL *)(int32_t id, const char *description, const char *undoText,
                                       const char *redoText);
using DEVICE_SET_EDIT_CALLBACK_fn = int32_t(VEXA_CALL *)(EditFunction edit);

// Optional: before the host writes a text that is no edit of the user's (a project, a settings
// file) into an instance whose device is online, what it would change on the device. Returns
// how many values differ (0: none) with what they are ("controls, EQ, device name") in summary
// (kCompareSummaryBufferSize bytes), kCompareNotRead when the instance has not read its device's
// settings, -1 for no such instance, -2 when the text cannot be read. Nothing is applied.
using DEVICE_COMPARE_fn = int32_t(VEXA_CALL *)(const char *text, int32_t id, int32_t mode, char *summary);
inline constexpr int kCompareSummaryBufferSize = 256;
inline constexpr int32_t kCompareNotRead = -3;

// Optional: settings an instance holds for its device and has not sent (a project's or a
// settings file's loaded while the device was offline, an instance added offline) wait when
// the device comes online, until the host decides what becomes of them, once the host has
// called DEVICE_HOLD_PREPARED(1). Without that call they go out as the device comes online.
using DEVICE_HOLD_PREPARED_fn = int32_t(VEXA_CALL *)(int32_t hold);
// Optional: what an instance holds back from its online device: how many values differ from
// the device's own, with what they are in summary (as DEVICE_COMPARE); 0 when it holds nothing
// back (one that holds the device's own values sends them and holds nothing back any more);
// kHeldAwaitingDevice while the device's settings are on their way, kCompareNotRead when the
// device did not give them; -1 for no such instance.
using DEVICE_GET_HELD_fn = int32_t(VEXA_CALL *)(int32_t id, char *summary);
inline constexpr int32_t kHeldAwaitingDevice = -4;
// Optional: the host's decision on what an instance holds back. Send: the device takes it.
// Read: the instance takes the device's settings instead. Keep unsent: the instance keeps it,
// nothing of it is sent, and later edits go out as usual. 1 when decided, 0 when nothing was
// held, -1 for no such instance.
enum HeldDecision : int32_t { HeldSend = 1, HeldRead = 2, HeldKeepUnsent = 3 };
using DEVICE_RELEASE_HELD_fn = int32_t(VEXA_CALL *)(int32_t id, int32_t decision);

// Communication module exports.
using COMMUNICATION_INIT_fn = int32_t(VEXA_CALL *)(ReceiveFunction receive);
using COMMUNICATION_SEND_fn = int32_t(VEXA_CALL *)(const char *message);
using COMMUNICATION_SET_ACTIVE_fn = int32_t(VEXA_CALL *)(int32_t active);
using COMMUNICATION_IS_ACTIVE_fn = int32_t(VEXA_CALL *)();
using COMMUNICATION_GET_STATUS_fn = int32_t(VEXA_CALL *)(char *buffer);
using COMMUNICATION_CLEAR_fn = int32_t(VEXA_CALL *)(int32_t id);
using COMMUNICATION_CONFIGURE_fn = int32_t(VEXA_CALL *)();
using COMMUNICATION_FREE_fn = int32_t(VEXA_CALL *)();
// Optional: 1 while a scan request for the ID is queued or on the wire, 0 when none, -1 for an
// ID outside 0 to 255. The host paces a scan of many IDs by it.
using COMMUNICATION_SCAN_WAITING_fn = int32_t(VEXA_CALL *)(int32_t id);
// Optional: how many scan requests to the ID ended with undecodable bytes instead of an
// answer since the module started (two devices answering at once), -1 for an ID outside 0 to
// 255.
using COMMUNICATION_GARBLED_SCANS_fn = int32_t(VEXA_CALL *)(int32_t id);

// Copies at most maxChars characters of text into buffer and always terminates it, so the
// buffer must hold maxChars + 1 bytes. Returns the number of characters copied.
inline int copyText(char *buffer, const char *text, int maxChars)
{
    int n = 0;
    if (text)
        while (n < maxChars && text[n] != '\0') {
            buffer[n] = text[n];
            ++n;
        }
    buffer[n] = '\0';
    return n;
}

// Reads a fixed-width text field up to its terminating zero or its full width.
inline int fieldLength(const char *field, int width)
{
    int n = 0;
    while (n < width && field[n] != '\0')
        ++n;
    return n;
}

} // namespace vexa
