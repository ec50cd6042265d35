// Where a block window sits in the workspace while it is closed, and whether it was ever
// placed. Positions are relative to the host's current scroll view.
#pragma once

namespace vexa {

struct TWindowPlacement {
    int left = 0;
    int top = 0;
    bool positionIsDefault = true;
    bool open = false;

    void setLeft(int x) { left = x; positionIsDefault = false; }
    void setTop(int y) { top = y; positionIsDefault = false; }
    void resetPosition() { positionIsDefault = true; }

    // The view scrolled: a placed window that is closed keeps its place in the workspace,
    // so its view-relative position moves by (dx, dy). Open windows move with the view.
    void followView(int dx, int dy)
    {
        if (positionIsDefault || open)
            return;
        left += dx;
        top += dy;
    }
};

// The host's scroll position of the workspace, module-wide (PLUGIN_SET_VIEW).
struct TViewPosition {
    int x = 0;
    int y = 0;

    struct Shift {
        int dx;
        int dy;
    };
    // Moves to (newX, newY); returns how far closed windows move in view coordinates.
    Shift moveTo(int newX, int newY)
    {
        const Shift shift{x - newX, y - newY};
        x = newX;
        y = newY;
        return shift;
    }
};

} // namespace vexa
