// The default window procedure.
#include <algorithm>
#include <cstring>

#include "w32/gdi/gdi.h"
#include "w32/wm/host.h"
#include "w32/wm/internal.h"

namespace w32::wm {
void CaptionButtonLoop(HWND hwnd, LRESULT hit);

namespace {

// Kept per thread, as a window's key messages are handled on the thread that owns it.
// WM_SYSKEYDOWN sets it and WM_SYSKEYUP reads it.
thread_local bool t_altUsed = false;  // a key was pressed while Alt was down

// Stores the text under the lock, then repaints the frame and passes a copy to the host title
// after releasing it. Null text counts as empty, and only the main window changes the host title.
LRESULT SetText(HWND hwnd, LPCSTR text) {
    bool main;
    std::string copy;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        Window* w = FindL(hwnd);
        if (!w) return FALSE;
        w->text = text ? text : "";
        copy = w->text;
        main = G().mainWindow == hwnd;
    }
    PaintNonClient(hwnd);
    if (main)
        if (Host* h = GetHost()) h->SetTitle(copy);
    return TRUE;
}

LRESULT GetText(HWND hwnd, WPARAM size, LPSTR buf) {
    if (!buf || size == 0) return 0;
    std::lock_guard<std::mutex> lk(G().mu);
    Window* w = FindL(hwnd);
    if (!w) return 0;
    // size counts the terminating zero: a size of 5 for "Caption" copies "Capt", adds the zero and
    // returns 4.
    size_t n = std::min(w->text.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buf, w->text.data(), n);
    buf[n] = 0;
    return static_cast<LRESULT>(n);
}

LRESULT TextLength(HWND hwnd) {
    std::lock_guard<std::mutex> lk(G().mu);
    Window* w = FindL(hwnd);
    return w ? static_cast<LRESULT>(w->text.size()) : 0;
}

// On entry r holds the window rectangle, and on return the client rectangle. The style values are
// copied out under the lock and the frame is computed without it.
LRESULT CalcSize(HWND hwnd, RECT* r) {
    if (!r) return 0;
    DWORD style, ex;
    bool menu;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        Window* w = FindL(hwnd);
        if (!w) return 0;
        style = w->style;
        ex = w->exStyle;
        // Menu space is taken only in a window without a parent.
        menu = !w->parent && w->menu;
    }
    *r = ClientFromWindowRect(*r, FrameFor(style, ex, menu));
    return 0;
}

// The class brush, a system colour given as COLOR_x + 1, or none.
HBRUSH ClassBrush(HWND hwnd, RECT* client) {
    // The client rectangle is moved to start at 0,0, because the fill in EraseBackground uses
    // client coordinates.
    std::lock_guard<std::mutex> lk(G().mu);
    Window* w = FindL(hwnd);
    if (!w) return nullptr;
    *client = {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    return w->cls->wc.hbrBackground;
}

LRESULT EraseBackground(HWND hwnd, HDC dc) {
    RECT client{};
    HBRUSH brush = ClassBrush(hwnd, &client);
    // Answering 0 reports that the background was not erased.
    if (!brush) return 0;
    uintptr_t v = reinterpret_cast<uintptr_t>(brush);
    // Small values are colour indexes plus one, not handles: COLOR_WINDOW + 1 is 6, which gives
    // index 5. The one added keeps index 0 distinct from no brush.
    if (v <= 31) brush = GetSysColorBrush(static_cast<int>(v) - 1);
    if (brush == static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))) return 1;  // leaves the surface
    FillRect(dc, &client, brush);
    return 1;
}

// The BeginPaint and EndPaint pair clears the update region; without it WM_PAINT would keep coming
// for a window that does not paint itself.
LRESULT DefaultPaint(HWND hwnd) {
    PAINTSTRUCT ps{};
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    return 0;
}

// Turns a finished position change into WM_MOVE and WM_SIZE. The state is copied first and the
// lock released before sending, since the window's procedure may call back into code that takes
// the same lock.
void PositionChanged(HWND hwnd, const WINDOWPOS* wp) {
    if (!wp) return;
    RECT c{};
    bool min = false, max = false;
    POINT origin{};
    {
        std::lock_guard<std::mutex> lk(G().mu);
        Window* w = FindL(hwnd);
        if (!w) return;
        c = w->client;
        min = w->minimized;
        max = w->maximized;
        // The stored client rectangle is relative to the window, so a window at 100,50 with its
        // client area at 3,22 reports 103,72.
        origin = {w->rect.left + c.left, w->rect.top + c.top};
    }
    if (!(wp->flags & SWP_NOMOVE))
        Send(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
    // A minimized window gets no WM_SIZE from here.
    if (!(wp->flags & SWP_NOSIZE) && !min)
        Send(hwnd, WM_SIZE, max ? SIZE_MAXIMIZED : SIZE_RESTORED,
             MAKELPARAM(c.right - c.left, c.bottom - c.top));
}

// Opposite corners share a diagonal cursor; a hit code that is not a sizing border gets the arrow.
HCURSOR CursorForHit(LRESULT hit) {
    switch (hit) {
        case HTLEFT:
        case HTRIGHT:
            return LoadCursorA(nullptr, IDC_SIZEWE);
        case HTTOP:
        case HTBOTTOM:
            return LoadCursorA(nullptr, IDC_SIZENS);
        case HTTOPLEFT:
        case HTBOTTOMRIGHT:
            return LoadCursorA(nullptr, IDC_SIZENWSE);
        case HTTOPRIGHT:
        case HTBOTTOMLEFT:
            return LoadCursorA(nullptr, IDC_SIZENESW);
        default:
            return LoadCursorA(nullptr, IDC_ARROW);
    }
}

LRESULT DefSetCursor(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    HWND parent = GetAncestor(hwnd, GA_PARENT);
    // The parent is asked first, and a nonzero answer ends the handling, so a parent can override
    // its child's cursor.
    if (parent && Send(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
    // The hit code is a signed 16-bit value, and the cast keeps codes such as HTERROR negative.
    LRESULT hit = static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(lParam)));
    if (hit == HTCLIENT) {
        HCURSOR c = nullptr;
        {
            std::lock_guard<std::mutex> lk(G().mu);
            if (Window* w = FindL(hwnd)) c = w->cls->wc.hCursor;
        }
        // With no class cursor the current one is left alone, so a cursor the program set itself
        // stays.
        if (!c) return FALSE;
        SetCursor(c);
        return TRUE;
    }
    SetCursor(CursorForHit(hit));
    return TRUE;
}

// Starts the tracking that belongs to the part of the frame pressed. The menu and scroll bar
// trackers are optional hooks, so each is tested before it is called, and a press without one does
// nothing.
void NcButtonDown(HWND hwnd, WPARAM hit, LPARAM lParam) {
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
    // Going through LONG keeps the sign of negative hit codes.
    LRESULT h = static_cast<LRESULT>(static_cast<LONG>(hit));
    if (h == HTCAPTION) {
        MoveSizeLoop(hwnd, h, p);
    } else if (h >= HTLEFT && h <= HTBOTTOMRIGHT && (style & WS_THICKFRAME)) {
        // The eight border and corner codes are consecutive from HTLEFT to HTBOTTOMRIGHT, so a
        // range test covers them. They start sizing only in a window with a sizing frame.
        MoveSizeLoop(hwnd, h, p);
    } else if (h == HTCLOSE || h == HTMINBUTTON || h == HTMAXBUTTON) {
        CaptionButtonLoop(hwnd, h);
    } else if (h == HTSYSMENU && G().hooks.trackSysMenu) {
        G().hooks.trackSysMenu(hwnd, p);
    } else if (h == HTMENU && G().hooks.trackMenuBar) {
        G().hooks.trackMenuBar(hwnd, p);
    } else if ((h == HTVSCROLL || h == HTHSCROLL) && G().scrollHooks.track) {
        G().scrollHooks.track(hwnd, h == HTVSCROLL ? 1 : 0, p);
    }
}

LRESULT SysCommand(HWND hwnd, WPARAM cmd, LPARAM lParam) {
    // The low four bits of a system command can carry extra data such as a hit code: 0xF012 masks
    // to 0xF010, which is SC_MOVE.
    switch (cmd & 0xFFF0) {
        case SC_CLOSE:
            // Sent as WM_CLOSE instead of destroying the window directly, so the window's own
            // procedure can ask the user or refuse.
            Send(hwnd, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(hwnd, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(hwnd, SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(hwnd, SW_RESTORE);
            break;
        case SC_KEYMENU:
            // The low byte is the mnemonic typed with Alt; it is 0 when the menu bar is opened by
            // Alt alone or F10.
            if (G().hooks.keyMenu) G().hooks.keyMenu(hwnd, static_cast<WPARAM>(lParam & 0xFF));
            break;
        case SC_MOVE: {
            // A move from the system menu has no button press to start from, so the loop begins at
            // the cursor as if the caption had been pressed there.
            POINT p{};
            GetCursorPos(&p);
            MoveSizeLoop(hwnd, HTCAPTION, p);
            break;
        }
        default:
            break;
    }
    return 0;
}

// Edit and list box controls get the window colour, the others the button face. The text
// background matches the returned brush, so characters do not stand in boxes of another colour.
LRESULT CtlColor(UINT msg, HDC dc) {
    bool field = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(field ? COLOR_WINDOW : COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(field ? COLOR_WINDOW : COLOR_BTNFACE));
}

// A sizable or overlapped window's new size stays within the tracking sizes its
// WM_GETMINMAXINFO gives, as with any sizing by the user.
void KeepTrackSize(HWND hwnd, WINDOWPOS* pos) {
    if (!pos || (pos->flags & SWP_NOSIZE) || IsIconic(hwnd)) return;
    const DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
    // A pop-up or child without a sizing frame keeps the size it was given.
    if (!(style & WS_THICKFRAME) && (style & (WS_POPUP | WS_CHILD))) return;
    // Default limits are filled in before the message is sent, so a window that ignores it or
    // changes only some fields still leaves usable values in the rest.
    MINMAXINFO mmi{};
    mmi.ptMaxSize = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMIN), GetSystemMetrics(SM_CYMIN)};
    mmi.ptMaxTrackSize = {mmi.ptMaxSize.x + 64, mmi.ptMaxSize.y + 64};
    SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    // The upper bound is raised to at least the lower one, because std::clamp is undefined when
    // they cross: with a minimum of 300 and a maximum of 200 the width becomes 300.
    pos->cx =
        std::clamp<int>(pos->cx, mmi.ptMinTrackSize.x, std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x));
    pos->cy =
        std::clamp<int>(pos->cy, mmi.ptMinTrackSize.y, std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y));
}

}  // namespace
}  // namespace w32::wm

namespace w32 {
using namespace wm;

// Central default handling: window procedures pass on what they do not handle themselves. Messages
// without a case here answer 0.
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_NCCREATE:
            // Zero here would make window creation fail.
            return TRUE;
        case WM_NCCALCSIZE:
            // lParam is either a RECT or an NCCALCSIZE_PARAMS, whose first member is the window
            // rectangle, so one cast serves both forms.
            return CalcSize(hwnd, reinterpret_cast<RECT*>(lParam));
        case WM_NCHITTEST:
            return NcHitTest(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        case WM_NCPAINT:
            PaintNonClient(hwnd);
            return 0;
        case WM_NCACTIVATE:
            // TRUE lets the change of the active state go ahead.
            return TRUE;
        case WM_SETTEXT:
            return SetText(hwnd, reinterpret_cast<LPCSTR>(lParam));
        case WM_GETTEXT:
            return GetText(hwnd, wParam, reinterpret_cast<LPSTR>(lParam));
        case WM_GETTEXTLENGTH:
            return TextLength(hwnd);
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_ERASEBKGND:
            return EraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
        case WM_PAINT:
            return DefaultPaint(hwnd);
        case WM_WINDOWPOSCHANGING:
            KeepTrackSize(hwnd, reinterpret_cast<WINDOWPOS*>(lParam));
            return 0;
        case WM_WINDOWPOSCHANGED:
            PositionChanged(hwnd, reinterpret_cast<const WINDOWPOS*>(lParam));
            return 0;
        case WM_ACTIVATE:
            // The high word is nonzero for a minimized window, which does not take the focus.
            if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) SetFocus(hwnd);
            return 0;
        case WM_SETCURSOR:
            return DefSetCursor(hwnd, wParam, lParam);
        case WM_NCLBUTTONDOWN:
            NcButtonDown(hwnd, wParam, lParam);
            return 0;
        case WM_SYSCOMMAND:
            return SysCommand(hwnd, wParam, lParam);
        case WM_SYSKEYDOWN:
            // Pressing Alt itself clears the flag and another key sets it. Alt, F, then releasing
            // Alt leaves it true, so the release does not open the menu bar.
            t_altUsed = wParam != static_cast<WPARAM>(VK_MENU);
            // Alt+F4 goes to the root window, so it closes the whole window even when a child
            // control has the focus.
            if (wParam == static_cast<WPARAM>(VK_F4))
                Send(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        // Bit 29 of lParam is set while Alt is held down.
        case WM_SYSCHAR:
            // Alt with a letter opens the menu-bar item of that mnemonic.
            if ((lParam & (1 << 29)) && wParam)
                Send(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
            return 0;
        case WM_SYSKEYUP:
            // Alt released with no other key between, or F10, opens the menu bar from the keyboard.
            if ((wParam == static_cast<WPARAM>(VK_MENU) && !t_altUsed) ||
                wParam == static_cast<WPARAM>(VK_F10))
                Send(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, 0);
            return 0;
        // An unhandled wheel message climbs to the parent, and from there further up, until a
        // window handles it or no parent is left.
        case WM_MOUSEWHEEL: {
            HWND parent = GetAncestor(hwnd, GA_PARENT);
            return parent ? Send(parent, msg, wParam, lParam) : 0;
        }
        case WM_CANCELMODE:
            // The capture is released only if this window holds it, so another window's drag is
            // not cut off.
            if (GetCapture() == hwnd) ReleaseCapture();
            return 0;
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
            return CtlColor(msg, reinterpret_cast<HDC>(wParam));
        default:
            return 0;
    }
}

}  // namespace w32
