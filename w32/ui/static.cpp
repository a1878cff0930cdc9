// "Static": a text aligned left, centred or right, in the font it was given.
#include "w32/ui/control_proc.h"

namespace w32::ui {
namespace {

// Paints a wrapped label over the background brush from ControlBrush, using the font in its state
// or the default one. New text or a change of enabled state triggers a repaint.
struct StaticState {
    HFONT font = nullptr;
};

void Paint(HWND h, StaticState* s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT r;
    GetClientRect(h, &r);
    HBRUSH br = ControlBrush(h, dc, WM_CTLCOLORSTATIC);
    FillUnlessHollow(dc, r, br);
    DWORD style = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
    UINT align = (style & 0x3) == SS_CENTER ? DT_CENTER : (style & 0x3) == SS_RIGHT ? DT_RIGHT : DT_LEFT;
    HGDIOBJ old = SelectObject(dc, s->font ? s->font : DefaultFont());
    SetBkMode(dc, TRANSPARENT);
    // Set after ControlBrush has had the DC, so grey wins over a text colour chosen there.
    if (!IsWindowEnabled(h)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    std::string text = WindowText(h);
    DrawTextA(dc, text.c_str(), -1, &r, align | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    EndPaint(h, &ps);
}

LRESULT OnMessage(HWND h, StaticState*, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        case WM_NCHITTEST:
            // Lets the mouse through to the window beneath, so a label takes no clicks.
            return HTTRANSPARENT;
        case WM_SETTEXT:
        case WM_ENABLE: {
            // The default handling comes first so that the repaint sees the new text or state.
            LRESULT r = DefWindowProcA(h, msg, wp, lp);
            InvalidateRect(h, nullptr, TRUE);
            return r;
        }
        default:
            return DefWindowProcA(h, msg, wp, lp);
    }
}

}  // namespace

void RegisterStatic() {
    RegisterControlClass("Static", ControlProc<StaticState, Paint, OnMessage>, CS_PARENTDC, nullptr, 8);
}

}  // namespace w32::ui
