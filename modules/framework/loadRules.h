// SPDX-License-Identifier: Apache-2.0
// What each DEVICE_SAVE code and DEVICE_LOAD mode asks of a settings text, the same for the
// processor and the group modules.
#pragma once

#include "moduleInterface.h"

namespace vexa {

// A block copy (109 to 116); 109, 114 and 116 copy nothing.
inline bool isBlockCopy(int code)
{
    return code >= SignalCopyFirst && code <= SignalCopyLast;
}

// A block paste (119 to 126); a module pastes the modes of its own copies.
inline bool isBlockPaste(int mode)
{
    return mode >= SignalPasteFirst && mode <= SignalPasteLast;
}

// A project's or a group's text: many devices, each reading its own element.
inline bool isMultiDeviceMode(int mode)
{
    return mode >= ModeProjectLayoutAndData && mode <= ModeGroupTraffic;
}

// The text's values are the user's and replace the device's (a settings file, a project's
// data); a device that comes online gets them instead of giving its own.
inline bool takesValuesOverDevice(int mode)
{
    return mode == ModeSettingsFile || mode == ModeProjectData;
}

// A load that is no edit of the user's (a project's or a group's text, the host's undo and
// redo, window places); a settings file, a paste or a clear is one.
inline bool loadsFromOutside(int mode)
{
    return isMultiDeviceMode(mode) || mode == ModeWindowPlacement;
}

struct LoadRules {
    bool applyValues = false;   // values and names
    bool positions = false;     // window positions and visibility
};

// What a load in mode may apply of a text that gave values (valuesGiven) and placed the
// device's main window (positionGiven).
inline LoadRules loadRules(int mode, bool valuesGiven, bool positionGiven)
{
    LoadRules rules{valuesGiven, positionGiven};
    if (mode == ModeSettingsFile || mode == ModeProjectData || mode == ModeGroupTraffic)
        rules.positions = false;
    if (mode == ModeWindowPlacement || mode == ModeProjectLayout)
        rules.applyValues = false;
    if (takesValuesOverDevice(mode))
        rules.applyValues = true;
    return rules;
}

// DEVICE_MAKE_VISIBLE: a block window opens only with its device's controls window, so a text
// that calls a block window visible beside closed controls (a hidden device) opens neither.
inline bool blockWindowVisible(bool controlsVisible, bool blockVisible)
{
    return controlsVisible && blockVisible;
}

} // namespace vexa
