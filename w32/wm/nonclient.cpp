// Non-client areas: frame metrics by style, hit-testing, frame drawing, and the move/size and
// caption-button loops that DefWindowProc runs.
#include <algorithm>

#include "w32/gdi/gdi.h"
#include "w32/gdi/internal.h"
#include "w32/wm/internal.h"
#include "w32/wm/rect.h"

namespace w32::wm {

// Computes the sizes of a window's frame parts from its style bits, then uses them to carve out
// the client area, classify points, paint the frame and run mouse drags. Hit-testing and painting
// both start from GetInfo, which copies the window's state under the global lock, and both take
// the caption boxes from CaptionParts, so what is drawn and what is clickable agree. Window
// coordinates, with the window's top left corner at 0,0, are used throughout except in the drag
// code, which works in screen coordinates. The drags share CaptureLoop, a nested message loop that
// holds the mouse capture until release or cancel. Messages are sent with no lock held, and the
// window is tested again after them because a handler may destroy it.
Frame FrameFor(DWORD style, DWORD exStyle, bool hasMenu) {
    Frame f;
    if (style & WS_THICKFRAME)
        f.border = 4;
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        f.border = 3;
    else if (style & WS_BORDER)
        f.border = 1;
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together, so the masked value is compared
    // with the whole constant. A plain non-zero test would give a caption to a window that has
    // only a thin border.
    if ((style & WS_CAPTION) == WS_CAPTION) f.caption = (exStyle & WS_EX_TOOLWINDOW) ? 15 : 18;
    if (hasMenu && !(style & WS_CHILD)) f.menu = 19;
    f.clientEdge = (exStyle & WS_EX_CLIENTEDGE) ? 2 : (exStyle & WS_EX_STATICEDGE) ? 1 : 0;
    if (style & WS_VSCROLL) f.vscroll = 16;
    if (style & WS_HSCROLL) f.hscroll = 16;
    return f;
}

RECT ClientFromWindowRect(const RECT& r, const Frame& f) {
    // The result is in the same coordinates as r. For a 200 by 100 window at 0,0 with border 4,
    // client edge 2, caption 18, menu 19 and a vertical bar of 16, e is 6 and the client is 6,43
    // to 178,94.
    int e = f.border + f.clientEdge;
    RECT c{r.left + e, r.top + e + f.caption + f.menu, r.right - e - f.vscroll, r.bottom - e - f.hscroll};
    // A window smaller than its frame gets an empty client area, not an inverted one: at width 10
    // with e = 6, right would be 4 and is raised to 6.
    c.right = std::max(c.right, c.left);
    c.bottom = std::max(c.bottom, c.top);
    return c;
}

namespace {

// A copy of what hit-testing and painting need, so that both can go on after the global lock is
// released. The shared surface pointer keeps the pixels alive even if the window goes away
// meanwhile.
struct NcInfo {
    DWORD style = 0, exStyle = 0;
    int width = 0, height = 0;
    Frame frame;
    RECT client{};
    bool active = false;
    std::string text;
    gdi::SurfacePtr surface;
    std::vector<RECT> region;
    HMENU menu = nullptr;
};

bool GetInfo(HWND hwnd, NcInfo& n) {
    std::lock_guard<std::mutex> lk(G().mu);
    Window* w = FindL(hwnd);
    if (!w) return false;
    n.style = w->style;
    n.exStyle = w->exStyle;
    n.width = w->rect.right - w->rect.left;
    n.height = w->rect.bottom - w->rect.top;
    // Only a window without a parent gets a menu here, so a child never has a menu strip reserved
    // in its frame.
    n.menu = w->parent ? nullptr : w->menu;
    n.frame = FrameFor(w->style, w->exStyle, n.menu != nullptr);
    n.client = w->client;
    // Scroll bars only where the window's own client calculation left room for them (a combo
    // box's WS_VSCROLL is its list's).
    const int edge = n.frame.border + n.frame.clientEdge;
    // The space right of the client must hold border, edge and bar. With border 4, edge 2 and a
    // bar of 16 that is 22 pixels; if the window left only 6, the bar is dropped from the metrics
    // and is neither hit nor drawn.
    if (n.width - n.client.right < edge + n.frame.vscroll) n.frame.vscroll = 0;
    if (n.height - n.client.bottom < edge + n.frame.hscroll) n.frame.hscroll = 0;
    n.active = G().active == hwnd;
    n.text = w->text;
    n.surface = w->surface;
    n.region = w->regionRects;
    return true;
}

bool In(const RECT& r, POINT p) { return PtInRect(&r, p); }

// Caption parts in window coordinates.
struct Caption {
    RECT bar{}, close{}, max{}, min{}, sys{};
};

Caption CaptionParts(const NcInfo& n) {
    // Boxes that the style does not ask for stay all zero. Such a rectangle contains no point and
    // DrawBox skips it, so callers need no separate flag for a missing box.
    Caption c;
    int b = n.frame.border;
    if (!n.frame.caption) return c;
    c.bar = {b, b, n.width - b, b + n.frame.caption};
    // The boxes are square with two pixels of bar above and below. In a window 200 wide with
    // border 4 and caption 18, s is 14: close spans 180 to 194, maximise 164 to 178, minimise 150
    // to 164 and the system box 6 to 20.
    int s = n.frame.caption - 4;
    int right = n.width - b - 2;
    int top = b + 2;
    if (n.style & WS_SYSMENU) {
        c.close = {right - s, top, right, top + s};
        right -= s + 2;
        // Each box only when its style asks for it; minimise sits left of maximise.
        if (n.style & WS_MAXIMIZEBOX) {
            c.max = {right - s, top, right, top + s};
            right -= s;
        }
        // The running right edge moved only if a maximise box was placed, so without one the
        // minimise box takes its position.
        if (n.style & WS_MINIMIZEBOX) c.min = {right - s, top, right, top + s};
        if (!(n.exStyle & WS_EX_TOOLWINDOW)) c.sys = {b + 2, top, b + 2 + s, top + s};
    }
    return c;
}

// Expects a point already known to lie in the border ring. Corners reach 12 pixels along each side
// although the ring is only 4 thick: in a 200 by 100 window, 8,2 is the top left corner while 50,2
// is the plain top edge.
LRESULT BorderHit(const NcInfo& n, POINT p) {
    if (!(n.style & WS_THICKFRAME)) return HTBORDER;
    const int corner = 12;
    bool left = p.x < n.frame.border, right = p.x >= n.width - n.frame.border;
    bool top = p.y < n.frame.border, bottom = p.y >= n.height - n.frame.border;
    bool nearLeft = p.x < corner, nearRight = p.x >= n.width - corner;
    bool nearTop = p.y < corner, nearBottom = p.y >= n.height - corner;
    if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
    if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
    if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
    if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    // Left, right and top are ruled out by now, so the caller's promise that the point is in the
    // ring leaves only the bottom edge.
    return HTBOTTOM;
}

bool InRegion(const std::vector<RECT>& region, POINT p) {
    // An empty list means that the window has no shape of its own, not that it has no area.
    if (region.empty()) return true;
    for (const RECT& r : region)
        if (In(r, p)) return true;
    return false;
}

}  // namespace

LRESULT NcHitTest(HWND hwnd, POINT screen) {
    NcInfo n;
    if (!GetInfo(hwnd, n)) return HTNOWHERE;
    RECT wr{};
    GetWindowRect(hwnd, &wr);
    POINT p{screen.x - wr.left, screen.y - wr.top};
    if (!In(RECT{0, 0, n.width, n.height}, p) || !InRegion(n.region, p)) return HTNOWHERE;
    // The stored client area is tested before any frame part, so a window that extended its client
    // over the frame gets HTCLIENT there.
    if (In(n.client, p)) return HTCLIENT;
    const Frame& f = n.frame;
    if (p.x < f.border || p.y < f.border || p.x >= n.width - f.border || p.y >= n.height - f.border)
        return BorderHit(n, p);
    Caption c = CaptionParts(n);
    if (In(c.bar, p)) {
        // The boxes lie inside the bar and must be tested before the answer falls back to
        // HTCAPTION.
        if (In(c.close, p)) return HTCLOSE;
        if (In(c.max, p)) return HTMAXBUTTON;
        if (In(c.min, p)) return HTMINBUTTON;
        if (In(c.sys, p)) return HTSYSMENU;
        return HTCAPTION;
    }
    if (f.menu && p.y < f.border + f.caption + f.menu) return HTMENU;
    // Each strip is bounded by the client's extent along the other axis, so the square where the
    // two bars meet matches neither and comes out as HTBORDER.
    if (f.vscroll && p.x >= n.client.right && p.y >= n.client.top && p.y < n.client.bottom) return HTVSCROLL;
    if (f.hscroll && p.y >= n.client.bottom && p.x >= n.client.left && p.x < n.client.right) return HTHSCROLL;
    return HTBORDER;
}

// ---- Drawing ----------------------------------------------------------------------------------

namespace {

constexpr uint32_t kFace = 0xFFC0C0C0, kShadow = 0xFF808080, kDark = 0xFF404040, kLight = 0xFFFFFFFF;
constexpr uint32_t kActive = 0xFF0A246A, kInactive = 0xFF808080;

void Fill(gdi::Surface& s, RECT r, uint32_t c) {
    r.left = std::max<LONG>(r.left, 0);
    r.top = std::max<LONG>(r.top, 0);
    r.right = std::min<LONG>(r.right, s.width);
    r.bottom = std::min<LONG>(r.bottom, s.height);
    // A window narrower than its frame makes some parts empty or inverted: nothing to fill.
    if (r.right <= r.left) return;
    for (int y = r.top; y < r.bottom; ++y) std::fill(s.Row32(y) + r.left, s.Row32(y) + r.right, c);
}

// A ring of width 1 around r's inside edge: top/left in one colour, bottom/right in another.
void Edge(gdi::Surface& s, RECT r, uint32_t tl, uint32_t br) {
    // The four lines overlap at the corners and later ones win, so the top right and bottom left
    // pixels take the bottom/right colour.
    Fill(s, {r.left, r.top, r.right, r.top + 1}, tl);
    Fill(s, {r.left, r.top, r.left + 1, r.bottom}, tl);
    Fill(s, {r.left, r.bottom - 1, r.right, r.bottom}, br);
    Fill(s, {r.right - 1, r.top, r.right, r.bottom}, br);
}

RECT Shrink(RECT r, int n) { return {r.left + n, r.top + n, r.right - n, r.bottom - n}; }

void DrawFrame(gdi::Surface& s, const NcInfo& n) {
    RECT r{0, 0, n.width, n.height};
    int b = n.frame.border;
    if (b == 1) {
        Edge(s, r, kDark, kDark);
    } else if (b > 1) {
        // The frame only: the client area keeps what the window painted there.
        const RECT& c = n.client;
        // The four bands cover everything outside the client without overlapping: top and bottom
        // run the full width, the sides only the client's height.
        Fill(s, {r.left, r.top, r.right, c.top}, kFace);
        Fill(s, {r.left, c.bottom, r.right, r.bottom}, kFace);
        Fill(s, {r.left, c.top, c.left, c.bottom}, kFace);
        Fill(s, {c.right, c.top, r.right, c.bottom}, kFace);
        // Two nested rings, light towards the top left and dark towards the bottom right, make the
        // frame look raised.
        Edge(s, r, kFace, kDark);
        Edge(s, Shrink(r, 1), kLight, kShadow);
    }
    if (n.frame.clientEdge) {
        RECT c = n.client;
        int e = n.frame.clientEdge;
        // The edge encloses the scroll bars as well as the client. With a client from 6 to 178,
        // edge 2 and a bar of 16, it spans 4 to 196, which meets a 4 pixel border in a window 200
        // wide.
        RECT outer{c.left - e, c.top - e, c.right + e + n.frame.vscroll, c.bottom + e + n.frame.hscroll};
        Edge(s, outer, kShadow, kLight);
        if (e > 1) Edge(s, Shrink(outer, 1), kDark, kFace);
    }
}

enum class Glyph { Close, Minimize, Maximize };

void DrawBox(gdi::Surface& s, RECT r, Glyph glyph) {
    if (r.right <= r.left) return;
    Fill(s, r, kFace);
    Edge(s, r, kLight, kDark);
    if (glyph == Glyph::Minimize) {
        Fill(s, {r.left + 3, r.bottom - 5, r.right - 3, r.bottom - 3}, 0xFF000000);
        return;
    }
    if (glyph == Glyph::Maximize) {
        // A window outline with a thick top edge.
        RECT w{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
        Edge(s, w, 0xFF000000, 0xFF000000);
        Fill(s, {w.left, w.top, w.right, w.top + 2}, 0xFF000000);
        return;
    }
    int size = std::min(r.right - r.left, r.bottom - r.top) - 6;
    for (int i = 0; i < size; ++i) {
        s.Row32(r.top + 3 + i)[r.left + 3 + i] = 0xFF000000;
        s.Row32(r.top + 3 + i)[r.left + 3 + size - 1 - i] = 0xFF000000;
    }
}

void DrawCaptionText(HWND hwnd, const NcInfo& n, const RECT& bar) {
    if (n.text.empty()) return;
    RECT clip{0, 0, n.width, n.height};
    HDC dc = gdi::CreateSurfaceDC(n.surface, POINT{0, 0}, clip, hwnd);
    if (!dc) return;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    // The text runs up to the leftmost caption box the window has, or to the bar's end.
    const Caption parts = CaptionParts(n);
    // With the three boxes of the 200 wide example the text stops at 148, two pixels before the
    // minimise box. On the left it starts at 24, clear of the system box, or at 7 in a tool
    // window.
    LONG right = bar.right - 3;
    for (const RECT& box : {parts.close, parts.max, parts.min})
        if (box.right > box.left) right = std::min<LONG>(right, box.left - 2);
    RECT t{bar.left + (n.exStyle & WS_EX_TOOLWINDOW ? 3 : n.frame.caption + 2), bar.top, right, bar.bottom};
    // DT_NOPREFIX keeps an ampersand in the title as a character instead of an underline mark.
    DrawTextA(dc, n.text.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    gdi::ReleaseSurfaceDC(dc);
}

// A DC on the whole window clipped to part of it, for the drawing hooks.
template <class F>
void WithDC(HWND hwnd, const NcInfo& n, const RECT& clip, F f) {
    // The origin is the window's corner, so f draws in window coordinates while the clip confines
    // it to its own part. When no DC can be made, f is not called.
    HDC dc = gdi::CreateSurfaceDC(n.surface, POINT{0, 0}, clip, hwnd);
    if (!dc) return;
    f(dc);
    gdi::ReleaseSurfaceDC(dc);
}

}  // namespace

void PaintNonClient(HWND hwnd) {
    NcInfo n;
    if (!GetInfo(hwnd, n) || !n.surface) return;
    const Frame& f = n.frame;
    if (!f.border && !f.caption && !f.menu && !f.clientEdge && !f.vscroll && !f.hscroll) return;
    Caption c = CaptionParts(n);
    RECT menuBar{f.border, f.border + f.caption, n.width - f.border, f.border + f.caption + f.menu};
    {
        gdi::Surface& s = *n.surface;
        std::lock_guard<std::mutex> lk(s.mutex);
        // The window may have been resized since the snapshot was taken. Its measurements would
        // then not fit this surface, so nothing is drawn.
        if (s.width != n.width || s.height != n.height) return;
        // This fills the whole frame with the face colour, so it has to come before the caption,
        // boxes and menu strip painted over it.
        DrawFrame(s, n);
        if (f.caption) {
            Fill(s, c.bar, n.active ? kActive : kInactive);
            DrawBox(s, c.close, Glyph::Close);
            DrawBox(s, c.min, Glyph::Minimize);
            DrawBox(s, c.max, Glyph::Maximize);
            if (c.sys.right > c.sys.left) Fill(s, c.sys, kFace);
        }
        if (f.menu) Fill(s, menuBar, kFace);
        if (f.vscroll)
            Fill(s, {n.client.right, n.client.top, n.client.right + f.vscroll, n.client.bottom}, kFace);
        // The fill runs on under the vertical bar to cover the corner square, which neither scroll
        // hook's rectangle includes.
        if (f.hscroll)
            Fill(s, {n.client.left, n.client.bottom, n.client.right + f.vscroll, n.client.bottom + f.hscroll},
                 kFace);
    }
    if (f.caption) DrawCaptionText(hwnd, n, c.bar);
    // The hooks run after the surface lock is released. Without a hook the strip keeps the plain
    // face colour filled in above.
    if (f.menu && G().hooks.drawMenuBar)
        WithDC(hwnd, n, menuBar, [&](HDC dc) { G().hooks.drawMenuBar(hwnd, dc, menuBar); });
    if (G().scrollHooks.draw) {
        RECT vs{n.client.right, n.client.top, n.client.right + f.vscroll, n.client.bottom};
        RECT hs{n.client.left, n.client.bottom, n.client.right, n.client.bottom + f.hscroll};
        if (f.vscroll) WithDC(hwnd, n, vs, [&](HDC dc) { G().scrollHooks.draw(hwnd, dc, 1, vs); });
        if (f.hscroll) WithDC(hwnd, n, hs, [&](HDC dc) { G().scrollHooks.draw(hwnd, dc, 0, hs); });
    }
    NotifyScreenChanged();
}

// ---- Move, size and caption-button loops -------------------------------------------------------

namespace {

RECT ProposeSize(RECT r, LRESULT hit, int dx, int dy) {
    // Only the dragged edges move. Dragging the left edge of 100 to 300 by 30 gives 130 to 300; a
    // drag past the opposite edge gives an inverted rectangle, which ClampTrack puts right.
    if (hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT) r.left += dx;
    if (hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT) r.right += dx;
    if (hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT) r.top += dy;
    if (hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT) r.bottom += dy;
    return r;
}

WPARAM SizingEdge(LRESULT hit) {
    switch (hit) {
        case HTLEFT:
            return WMSZ_LEFT;
        case HTRIGHT:
            return WMSZ_RIGHT;
        case HTTOP:
            return WMSZ_TOP;
        case HTTOPLEFT:
            return WMSZ_TOPLEFT;
        case HTTOPRIGHT:
            return WMSZ_TOPRIGHT;
        case HTBOTTOM:
            return WMSZ_BOTTOM;
        case HTBOTTOMLEFT:
            return WMSZ_BOTTOMLEFT;
        default:
            return WMSZ_BOTTOMRIGHT;
    }
}

// Keeps a sized rectangle within the window's track sizes, holding the dragged edges' opposites.
void ClampTrack(HWND hwnd, RECT& r, LRESULT hit) {
    MINMAXINFO mmi{};
    mmi.ptMaxSize = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMIN), GetSystemMetrics(SM_CYMIN)};
    mmi.ptMaxTrackSize = {mmi.ptMaxSize.x + 64, mmi.ptMaxSize.y + 64};
    // The window may edit these defaults in place, so the limits are read only after the message
    // returns.
    Send(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    // std::clamp needs a lower limit no greater than the upper one, so a maximum below the minimum
    // is raised to it. With a minimum of 120, a left edge dragged to 290 against a right edge at
    // 300 ends at 180.
    int w = std::clamp<int>(r.right - r.left, mmi.ptMinTrackSize.x,
                            std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x));
    int h = std::clamp<int>(r.bottom - r.top, mmi.ptMinTrackSize.y,
                            std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y));
    bool fromLeft = hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT;
    bool fromTop = hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT;
    if (fromLeft)
        r.left = r.right - w;
    else
        r.right = r.left + w;
    if (fromTop)
        r.top = r.bottom - h;
    else
        r.bottom = r.top + h;
}

// Screen rectangle to the coordinates SetWindowPos takes (the parent's client for a child).
void PlaceScreenRect(HWND hwnd, RECT r) {
    // Without a parent the origin stays 0,0 and screen coordinates pass unchanged. For a child at
    // screen 150,120 whose parent's client starts at 100,100, the position becomes 50,20.
    POINT o{0, 0};
    HWND parent = GetAncestor(hwnd, GA_PARENT);
    if (parent) ClientToScreen(parent, &o);
    SetWindowPos(hwnd, nullptr, r.left - o.x, r.top - o.y, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Runs a capture loop until the left button is released; step gets each screen point.
// Answers false when the loop was cancelled (Esc, capture lost, WM_QUIT).
template <class Step>
bool CaptureLoop(HWND hwnd, Step step, POINT* endPt) {
    SetCapture(hwnd);
    bool ok = true;
    MSG m;
    for (;;) {
        // Tested on every round, because any message dispatched below may have moved the capture
        // elsewhere.
        if (GetCapture() != hwnd) {
            ok = false;
            break;
        }
        BOOL r = GetMessageA(&m, nullptr, 0, 0);
        // Retrieving WM_QUIT cleared the queue's quit flag, so it must be raised again or the
        // outer message loop would never end.
        if (r == 0) {
            PostQuitMessage(static_cast<int>(m.wParam));  // for the loop outside
            ok = false;
            break;
        }
        if (r < 0) continue;
        if (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONUP) {
            // The coordinates are signed, as a captured mouse can be left of or above the window,
            // and they are relative to the window named in the message.
            POINT p{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
            ClientToScreen(m.hwnd, &p);
            if (m.message == WM_MOUSEMOVE) {
                step(p);
                continue;
            }
            // The release ends the loop without a call to step, so a drag finishes where the last
            // mouse move put it.
            if (endPt) *endPt = p;
            break;
        }
        if (m.message == WM_KEYDOWN && m.wParam == static_cast<WPARAM>(VK_ESCAPE)) {
            ok = false;
            break;
        }
        // Other mouse messages are swallowed during the drag. Paint, timer and remaining messages
        // are dispatched, so windows keep working meanwhile.
        if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) continue;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    if (GetCapture() == hwnd) ReleaseCapture();
    return ok;
}

}  // namespace

void MoveSizeLoop(HWND hwnd, LRESULT hit, POINT start) {
    RECT orig{};
    if (!GetWindowRect(hwnd, &orig)) return;
    bool moving = hit == HTCAPTION;
    Send(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    bool ok = CaptureLoop(
        hwnd,
        [&](POINT p) {
            // Offsets are taken from the starting point and the original rectangle, not from the
            // previous step, so limits or edits applied in one step do not add up over the drag.
            int dx = p.x - start.x, dy = p.y - start.y;
            RECT r;
            if (moving) {
                r = {orig.left + dx, orig.top + dy, orig.right + dx, orig.bottom + dy};
                Send(hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
            } else {
                r = ProposeSize(orig, hit, dx, dy);
                // Clamping comes before WM_SIZING, which gives the window the last word on the
                // rectangle.
                ClampTrack(hwnd, r, hit);
                Send(hwnd, WM_SIZING, SizingEdge(hit), reinterpret_cast<LPARAM>(&r));
            }
            if (IsWindow(hwnd)) PlaceScreenRect(hwnd, r);
        },
        nullptr);
    // A cancelled drag puts the window back where it was when the loop began.
    if (!ok && IsWindow(hwnd)) PlaceScreenRect(hwnd, orig);
    if (IsWindow(hwnd)) Send(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

// A caption box: pressed, then released over the same box, gives its system command.
void CaptionButtonLoop(HWND hwnd, LRESULT hit) {
    POINT end{};
    if (!CaptureLoop(
            hwnd, [](POINT) {}, &end) ||
        !IsWindow(hwnd))
        return;
    // Releasing the button anywhere but on the box that was pressed gives no command.
    if (NcHitTest(hwnd, end) != hit) return;
    WPARAM cmd = hit == HTCLOSE       ? SC_CLOSE
                 : hit == HTMINBUTTON ? SC_MINIMIZE
                 : IsZoomed(hwnd)     ? SC_RESTORE
                                      : SC_MAXIMIZE;
    Send(hwnd, WM_SYSCOMMAND, cmd, 0);
}

}  // namespace w32::wm
