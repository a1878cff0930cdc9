// The window procedure frame every control with its own state shares.
#pragma once

#include "w32/ui/internal.h"

namespace w32::ui {

template <typename State>
using StateHandler = LRESULT (*)(HWND, State*, UINT, WPARAM, LPARAM);

// Makes the state at WM_NCCREATE (Created, when given, then sees the creation data) and frees it
// at WM_NCDESTROY; answers WM_ERASEBKGND (Paint covers the whole face) and WM_PAINT. A State with a
// `font` also has WM_SETFONT (FontSet, when given, then passes the font on; redrawn when asked) and
// WM_GETFONT answered from it. Every other message goes to Other; messages before the state exists
// go to DefWindowProcA.
template <typename State, void (*Paint)(HWND, State*), StateHandler<State> Other,
          void (*Created)(State*, const CREATESTRUCTA*) = nullptr, void (*FontSet)(State*) = nullptr>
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
        default:
            break;
    }
    if constexpr (requires(State * p) { p->font; }) {
        if (msg == WM_SETFONT) {
            s->font = reinterpret_cast<HFONT>(wp);
            if constexpr (FontSet != nullptr) FontSet(s);
            if (lp) InvalidateRect(h, nullptr, TRUE);
            return 0;
        }
        if (msg == WM_GETFONT) return reinterpret_cast<LRESULT>(s->font);
    }
    return Other(h, s, msg, wp, lp);
}

}  // namespace w32::ui
