// Menu records shared by the menu objects and the tracking loop.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "w32/ui/menu.h"

namespace w32::ui {

struct MenuItem {
    UINT type = 0;   // MF_SEPARATOR, MF_OWNERDRAW, MF_POPUP bits
    UINT state = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED bits
    UINT id = 0;
    HMENU sub = nullptr;
    std::string text;
    ULONG_PTR data = 0;
    bool measured = false;  // owner-drawn size asked for
    int width = 0;
    int height = 0;
};

struct Menu {
    bool popup = false;
    std::vector<MenuItem> items;
};
using MenuPtr = std::shared_ptr<Menu>;

MenuPtr GetMenuObject(HMENU menu);
// A copy of the items (the tracking loop works on copies; the app may rebuild the menu while a
// popup opens, at WM_INITMENUPOPUP, and it is read again then).
std::vector<MenuItem> ItemsOf(HMENU menu);
// Stores the owner-drawn item's measured size.
void SetMeasured(HMENU menu, size_t pos, int width, int height);
// The mnemonic after '&' (upper-cased ASCII), or 0.
char Mnemonic(const std::string& text);

// Tracking (menu_track.cpp): popup from a point; the bar from a press or a key.
UINT RunPopup(HMENU menu, UINT flags, POINT at, HWND owner);
void TrackBar(HWND hwnd, POINT screen, int startItem, bool keyboard);

}  // namespace w32::ui
