// The tooltip of a window's tools: each tool is a whole child window whose mouse messages the
// tooltip control watches itself.
#pragma once

#include "framework/window.h"

class kwCToolTip : public kwCWindow {
public:
    // A "tooltips_class32" window owned by owner, always tipping (also for an inactive owner);
    // made with Create.
    explicit kwCToolTip(kwCWindow* owner);
    ~kwCToolTip() override = default;

    // Registers the tool window with its text (copied by the control); answers the control's
    // result (nonzero when added).
    w32::LRESULT AddTool(w32::HWND tool, const char* text);
    // which: TTDT_INITIAL (the wait before a tip shows) and the other TTDT_ values.
    void SetDelayTime(w32::WPARAM which, int milliseconds);

    kwCWindow* GetOwner() const { return owner; }

private:
    kwCWindow* owner;
};
