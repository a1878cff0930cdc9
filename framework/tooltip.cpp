/*
 * Wraps the system's tooltip control: the constructor only sets the creation values, and AddTool
 * and SetDelayTime send messages to hwnd, so Create must come before them.
 */
#include "framework/tooltip.h"

#include "w32/ui/controls.h"

using namespace w32;

kwCToolTip::kwCToolTip(kwCWindow* ownerWindow)
    : kwCWindow(TOOLTIPS_CLASSA, ownerWindow, nullptr), owner(ownerWindow) {
    // A popup owned by the owner, hidden until it shows a tip.
    style = WS_POPUP | TTS_ALWAYSTIP;
    x = y = width = height = 0;
}

LRESULT kwCToolTip::AddTool(HWND tool, const char* text) {
    TOOLINFOA info{};
    info.cbSize = sizeof info;
    // TTF_IDISHWND makes uId a window handle; TTF_SUBCLASS spares the owner from relaying mouse
    // messages.
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = owner ? owner->GetHandle() : nullptr;
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    info.lpszText = const_cast<LPSTR>(text);
    return SendMessageA(hwnd, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

void kwCToolTip::SetDelayTime(WPARAM which, int milliseconds) {
    SendMessageA(hwnd, TTM_SETDELAYTIME, which, MAKELPARAM(static_cast<WORD>(milliseconds), 0));
}
