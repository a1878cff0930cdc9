// What the rest of the platform layer (controls, dialogs, menus, hosts) uses of the window
// manager beyond the public calls. Not for the program's own code.
#pragma once

#include <functional>

#include "w32/wm/wm.h"

namespace w32::wm {

// Registers one of the platform's own classes ("Button", "Edit", ...): found by GetClassInfoA
// with a null instance and by CreateWindowExA from any instance. Kept across test resets.
// Registering a name again replaces the class.
ATOM RegisterSystemClass(const WNDCLASSEXA& wc);

// The menu bar strip (19 px) is reserved for a window that has a menu; the menu layer draws
// and tracks it through these hooks. Any hook may be empty.
struct MenuHooks {
    std::function<void(HWND, HDC, RECT)> drawMenuBar;  // the bar's rectangle in window coordinates
    std::function<void(HWND, POINT)> trackMenuBar;     // a press on the bar, screen point
    std::function<void(HWND, POINT)> trackSysMenu;     // a press on the system-menu box
    std::function<void(HWND, WPARAM)> keyMenu;         // SC_KEYMENU: Alt or F10 alone (0), Alt+key
};
void SetMenuHooks(MenuHooks hooks);

// Window scroll bars (WS_HSCROLL/WS_VSCROLL, 16 px strips outside the client area) are drawn
// and tracked by the controls layer. bar: 0 horizontal, 1 vertical; rectangles in window
// coordinates.
struct ScrollBarHooks {
    std::function<void(HWND, HDC, int bar, RECT)> draw;
    std::function<void(HWND, int bar, POINT)> track;  // a press on the bar, screen point
};
void SetScrollBarHooks(ScrollBarHooks hooks);

// Hooks are set once while the platform starts; they are read without a lock.

}  // namespace w32::wm
