// SPDX-License-Identifier: Apache-2.0
// The host's scroll position of the workspace (PLUGIN_SET_VIEW), module-wide.
//
// Block windows are children of the host's scrolled workspace area, so their Qt positions are
// workspace coordinates: they do not change when the view scrolls, and a closed window's stored
// position needs no correction to reopen at its place. Settings texts hold the same workspace
// coordinates (view-relative position plus view), so they are read and written unchanged.
#pragma once

namespace vexa {

struct ViewPosition {
    int x = 0;
    int y = 0;

    void moveTo(int newX, int newY)
    {
        x = newX;
        y = newY;
    }
};

} // namespace vexa
