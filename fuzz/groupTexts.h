// SPDX-License-Identifier: Apache-2.0
// The group texts the group targets and their seeds share: an eight-control group whose sends
// reach 64 outputs, and an edit of every control as the host's undo hands it over (mode 13).
#pragma once

#include <set>
#include <string>

namespace vexa::fuzz {

inline constexpr int kGroupControls = 8;

// Control c sends to IDs c, c + 32, ... c + 224: 64 sends, the most a group holds.
inline std::set<int> groupSendTargets()
{
    std::set<int> ids;
    for (int c = 1; c <= kGroupControls; ++c)
        for (int k = 0; k < 8; ++k)
            ids.insert(c + 32 * k);
    return ids;
}

inline std::string everyGain(const char *gain)
{
    std::string text = "<controls>\r\n";
    for (int c = 1; c <= kGroupControls; ++c)
        text += "  <gain channel = \"" + std::to_string(c) + "\" gain = \"" + gain + "\" mute = \"0\"/>\r\n";
    return text + "</controls>\r\n";
}

// Its gains are there too: a text whose only values were the sends would apply none of them.
inline std::string groupWithSends()
{
    std::string text = "<vdevice id = \"1\" name = \"octalink\" version = \"2.2\" alias = \"Hangs\">\r\n"
        + everyGain("0.0") + "<config>";
    for (int c = 1; c <= kGroupControls; ++c) {
        text += "<sender channel = \"" + std::to_string(c) + "\">";
        for (int k = 0; k < 8; ++k)
            text += "<receiver id = \"" + std::to_string(c + 32 * k) + "\" ch1 = \"1\" ch2 = \"0\"/>";
        text += "</sender>\r\n";
    }
    return text + "</config>\r\n</vdevice>\r\n";
}

// body: the elements inside the group's element.
inline std::string groupEdit(const std::string &body)
{
    return "<vdevice id = \"1\" name = \"octalink\" version = \"2.2\" alias = \"\">\r\n" + body + "</vdevice>\r\n";
}

inline std::string everyGainEdited() { return groupEdit(everyGain("-7.5")); }

} // namespace vexa::fuzz
