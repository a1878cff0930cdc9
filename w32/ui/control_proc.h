// The window procedure frame the controls with their own state and font share.
#pragma once

#include "w32/ui/internal.h"

namespace w32::ui {

template <typename State>
using StateHandler = LRESULT (*)(HWND, State*, UINT, WPARAM, LPARAM);

// Makes the state at WM_NCCREATE (Created, when given, then sees the creation data) and frees it
// at WM_NCDESTROY; answers WM_ERASEBKGND (Paint covers the whole face), WM_PAINT, WM_SETFONT
// (redrawn when asked) and WM_GETFONT from State::font; passes every other message to Other.
// Messages before the state exists go to DefWindowProcA.
template <typename State, void (*Paint)(HWND, State*), StateHandler<State> Other,
          void (*Created)(State*, const CREATESTRUCTA*) = nullptr>
LRESULT CALLBACK ControlProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        State* s = MakeState<State>(h);
        if constexpr (Created != nullptr) Created(s, reinterpret_cast<const CREATESTRUCTA*>(lp));
        return DefWindowProcA(h, msg, wp, lp);
    }
    State* s = StateOf<State>(h);
    if (!s) return DefWindowProcA(h, msg, wp, lp);
    switch (msg) {
        case WM_NCDESTROY:
            FreeState<State>(h);
            return DefWindowProcA(h, msg, wp, lp);
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            Paint(h, s);
            return 0;
        case WM_SETFONT:
            s->font = reinterpret_cast<HFONT>(wp);
            if (lp) InvalidateRect(h, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(s->font);
        default:
            return Other(h, s, msg, wp, lp);
    }
}

}  // namespace w32::ui
