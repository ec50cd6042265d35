// SPDX-License-Identifier: Apache-2.0
// What tells the two group modules apart: the number of control channels, their names, the
// sizes of the remote-sends window and where the controls window places its controls. Both
// modules are built from the same code, each with its own model.
#pragma once

#include <QRect>
#include <QSize>
#include <array>

#include "moduleInterface.h"

namespace vexa::group {

inline constexpr int kMajor = 2;
inline constexpr int kMinor = 2;
inline constexpr int kBuild = 0;
inline constexpr int kMaxControls = 8;

struct GroupModel {
    int controls;                      // N control channels, N - 1 links
    const char *moduleName;
    const char *description;           // also the name of an unnamed instance
    QSize sendsWindowSize;             // client size of the remote-sends window
    QRect sendsPages;                  // its page control
    int blockWindowOffset;             // block windows open this far right of the controls

    // The controls window, by control k (index k - 1) and link k.
    std::array<int, kMaxControls> faderCentreX;
    std::array<int, kMaxControls> boxLeft;        // gain box and mute button
    std::array<int, kMaxControls - 1> linkLeft;
    int switchLeft;                    // presets, sends, graph window and equaliser switches
    int eqWindowSwitchLeft;
};

inline constexpr GroupModel kOctalink{
    8, "octalink", "8 channel group", {458, 314}, {8, 8, 441, 265}, 685,
    {39, 111, 183, 255, 327, 399, 471, 543},
    {18, 90, 162, 234, 306, 378, 450, 522},
    {53, 125, 197, 269, 341, 413, 485},
    570, 633,
};

inline constexpr GroupModel kDuolink{
    2, "duolink", "2 channel group", {322, 314}, {8, 8, 305, 265}, 225,
    {25, 111}, {10, 88}, {48}, 130, 193,
};

// MODULE_INFO of the model's module.
void fillModuleInfo(const GroupModel &model, ModuleInfo &info);

} // namespace vexa::group
