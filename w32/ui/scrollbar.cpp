// Window scroll bars: the ranges and positions of WS_HSCROLL/WS_VSCROLL strips, their drawing
// in the non-client area and the tracking of a press on them (arrows, page areas, thumb).
#include <algorithm>
#include <map>
#include <mutex>

#include "w32/ui/internal.h"
#include "w32/wm/platform.h"

namespace w32::ui {
namespace {

// Stores the range, page and position of each window's two bars, paints them and turns mouse
// presses into scroll messages. InstallScrollBarHooks hands Draw and Track to the window manager,
// and both work on copies taken by Get. Track never changes the stored position: it sends
// WM_HSCROLL or WM_VSCROLL, and the thumb moves once the window answers with SetScrollInfo or
// SetScrollPos. g_mu guards g_bars and is not held while messages are sent.
constexpr int kArrow = 16;

// Both arrays are indexed by SB_HORZ (0) and SB_VERT (1). A fresh entry has the range 0 to 0,
// which Active treats as nothing to scroll.
struct Bars {
    SCROLLINFO info[2]{};
    bool disableNoScroll[2]{};
};

std::mutex g_mu;
std::map<HWND, Bars> g_bars;

// Keeps other bar codes, such as SB_CTL, away from the two-element arrays. The output is left
// unset on failure.
bool BarIndex(int bar, int* out) {
    if (bar != SB_HORZ && bar != SB_VERT) return false;
    *out = bar;
    return true;
}

// Returns a copy, so the caller can draw or send messages without the lock. An unknown window
// reads as all zeros and gets no map entry.
SCROLLINFO Get(HWND h, int bar) {
    std::lock_guard<std::mutex> lk(g_mu);
    auto it = g_bars.find(h);
    if (it == g_bars.end()) return SCROLLINFO{sizeof(SCROLLINFO), 0, 0, 0, 0, 0, 0};
    return it->second.info[bar];
}

// The last position that still shows a full page. For 0 to 99 with page 10 it is 90; with page 0
// or 1 it is 99. A page larger than the range gives nMin.
int MaxPos(const SCROLLINFO& si) {
    int page = static_cast<int>(si.nPage);
    return std::max(si.nMin, si.nMax - std::max(page - 1, 0));
}

void RedrawFrame(HWND h) { RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE); }

// The bar's strip in screen coordinates, from the client rectangle it borders.
RECT StripScreen(HWND h, int bar) {
    RECT c;
    GetClientRect(h, &c);
    POINT o{0, 0};
    ClientToScreen(h, &o);
    // For a client area of 200 by 100 at screen point 50, 60 this is 250, 60, 266, 160. Neither
    // strip covers the corner where the two bars meet.
    if (bar == SB_VERT) return RECT{o.x + c.right, o.y, o.x + c.right + kArrow, o.y + c.bottom};
    return RECT{o.x, o.y + c.bottom, o.x + c.right, o.y + c.bottom + kArrow};
}

// Thumb position and size along a track of length len (after the arrows).
void Thumb(const SCROLLINFO& si, int len, int* start, int* size) {
    int range = si.nMax - si.nMin + 1;
    if (range <= 0 || len <= 0) {
        *start = 0;
        *size = len;
        return;
    }
    // A page of 0 counts as one unit here. The size is the page's share of the track: range 0 to
    // 99, page 10 and len 200 give 20 pixels, and the lower bound of 8 keeps the thumb easy to
    // grab.
    int page = si.nPage ? static_cast<int>(si.nPage) : 1;
    *size = std::clamp(len * page / range, 8, len);
    // Scaling by the reachable span rather than the range brings the thumb flush with the far
    // arrow at the last position. In the same example, position 45 starts at 180 * 45 / 90 = 90
    // and position 90 at 180.
    int span = MaxPos(si) - si.nMin;
    *start = span > 0 ? (len - *size) * (si.nPos - si.nMin) / span : 0;
}

// False when the page covers the whole range: for 0 to 99, page 99 still scrolls and page 100 does
// not.
bool Active(const SCROLLINFO& si) {
    return si.nMax > si.nMin && (si.nPage == 0 || static_cast<int>(si.nPage) <= si.nMax - si.nMin);
}

void Draw(HWND h, HDC dc, int bar, RECT r) {
    SCROLLINFO si = Get(h, bar);
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    FillRect(dc, &r, GetSysColorBrush(COLOR_SCROLLBAR));
    bool vert = bar == SB_VERT;
    RECT a1 = r, a2 = r;
    if (vert)
        a1.bottom = r.top + kArrow, a2.top = r.bottom - kArrow;
    else
        a1.right = r.left + kArrow, a2.left = r.right - kArrow;
    for (RECT* a : {&a1, &a2}) {
        FillRect(dc, a, face);
        DrawEdge(dc, a, EDGE_RAISED, BF_RECT);
    }
    // A bar with nothing to scroll keeps its track and arrows but shows no thumb.
    if (!Active(si)) return;
    int len = (vert ? r.bottom - r.top : r.right - r.left) - 2 * kArrow, start, size;
    Thumb(si, len, &start, &size);
    RECT t = r;
    if (vert)
        t.top = r.top + kArrow + start, t.bottom = t.top + size;
    else
        t.left = r.left + kArrow + start, t.right = t.left + size;
    FillRect(dc, &t, face);
    DrawEdge(dc, &t, EDGE_RAISED, BF_RECT);
}

// Only the low 16 bits of the position fit into the message. The zero lParam marks a window's own
// bar rather than a scroll bar control.
void SendScroll(HWND h, int bar, WORD code, int pos) {
    SendMessageA(h, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)), 0);
}

// Runs the press: one line or page step, or a thumb drag until the button comes up.
void Track(HWND h, int bar, POINT p) {
    SCROLLINFO si = Get(h, bar);
    if (!Active(si)) return;
    RECT s = StripScreen(h, bar);
    bool vert = bar == SB_VERT;
    int along = vert ? p.y - s.top : p.x - s.left, total = vert ? s.bottom - s.top : s.right - s.left;
    int len = total - 2 * kArrow, start, size;
    Thumb(si, len, &start, &size);
    // With start 90 and size 20, offsets 106 to 125 grab the thumb, and 50 is a page up.
    bool thumb = along >= kArrow + start && along < kArrow + start + size;
    if (!thumb) {
        WORD code = along < kArrow            ? SB_LINEUP
                    : along >= total - kArrow ? SB_LINEDOWN
                    : along < kArrow + start  ? SB_PAGEUP
                                              : SB_PAGEDOWN;
        SendScroll(h, bar, code, 0);
    }
    // Holding the capture is the loop's condition, so tracking also ends when another window takes
    // it.
    SetCapture(h);
    // The distance from the thumb's leading edge to the cursor, kept so the thumb does not jump
    // when the drag starts.
    int grab = along - kArrow - start, pos = si.nPos;
    MSG m;
    while (GetCapture() == h) {
        if (!GetMessageA(&m, nullptr, 0, 0)) {
            // The quit message was consumed here, so it is posted again for the outer loop.
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (m.message == WM_MOUSEMOVE && thumb) {
            int a = (vert ? m.pt.y - s.top : m.pt.x - s.left) - kArrow - grab;
            // si and the thumb size date from the press, so the mapping stays steady even if the
            // window changes its range meanwhile. room is at least 1 because it is a divisor.
            int span = MaxPos(si) - si.nMin, room = std::max(1, len - size);
            int np = si.nMin + std::clamp(a, 0, room) * span / room;
            // Mouse moves that map to the same position send nothing.
            if (np != pos) SendScroll(h, bar, SB_THUMBTRACK, pos = np);
        } else if (m.message == WM_LBUTTONUP) {
            if (thumb) SendScroll(h, bar, SB_THUMBPOSITION, pos);
            break;
        } else if (m.message < WM_MOUSEFIRST || m.message > WM_MOUSELAST) {
            // Painting, timers and keys go on during the press, while other mouse messages are
            // swallowed.
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
    if (GetCapture() == h) ReleaseCapture();
    SendScroll(h, bar, SB_ENDSCROLL, 0);
}

}  // namespace

void InstallScrollBarHooks() {
    wm::ScrollBarHooks hooks;
    hooks.draw = Draw;
    hooks.track = Track;
    wm::SetScrollBarHooks(std::move(hooks));
}

}  // namespace w32::ui

namespace w32 {

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
    int b;
    if (!info || !IsWindow(hwnd) || !ui::BarIndex(bar, &b)) return 0;
    int pos;
    {
        // The lock ends with this block, before the redraw, because painting can reach Get, which
        // takes the same non-recursive mutex.
        std::lock_guard<std::mutex> lk(ui::g_mu);
        SCROLLINFO& si = ui::g_bars[hwnd].info[b];
        // A reversed range collapses to its minimum: 10 to 5 becomes 10 to 10.
        if (info->fMask & SIF_RANGE) si.nMin = info->nMin, si.nMax = std::max(info->nMin, info->nMax);
        if (info->fMask & SIF_PAGE) si.nPage = info->nPage;
        if (info->fMask & SIF_POS) si.nPos = info->nPos;
        if (info->fMask & SIF_DISABLENOSCROLL) ui::g_bars[hwnd].disableNoScroll[b] = true;
        // Clamped after all fields are in, so a smaller range or larger page also pulls back an
        // old position. With 0 to 99 and page 10, position 95 becomes 90.
        si.nPos = std::clamp(si.nPos, si.nMin, ui::MaxPos(si));
        pos = si.nPos;
    }
    if (redraw) ui::RedrawFrame(hwnd);
    return pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
    int b;
    if (!info || !IsWindow(hwnd) || !ui::BarIndex(bar, &b)) return FALSE;
    SCROLLINFO si = ui::Get(hwnd, b);
    if (info->fMask & SIF_RANGE) info->nMin = si.nMin, info->nMax = si.nMax;
    if (info->fMask & SIF_PAGE) info->nPage = si.nPage;
    if (info->fMask & SIF_POS) info->nPos = si.nPos;
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = si.nPos;
    return TRUE;
}

// Answers the previous position, so it has to be read before the write.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    int b;
    if (!IsWindow(hwnd) || !ui::BarIndex(bar, &b)) return 0;
    int old = ui::Get(hwnd, b).nPos;
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, pos, 0};
    SetScrollInfo(hwnd, bar, &si, redraw);
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    int b;
    return IsWindow(hwnd) && ui::BarIndex(bar, &b) ? ui::Get(hwnd, b).nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
    SCROLLINFO si{sizeof si, SIF_RANGE, minPos, maxPos, 0, 0, 0};
    // SetScrollInfo returns the position, which may rightly be 0, so a valid window also counts as
    // success.
    return SetScrollInfo(hwnd, bar, &si, redraw) || IsWindow(hwnd);
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    if (!IsWindow(hwnd)) return FALSE;
    // A bar code other than the two single ones switches both bars.
    DWORD bits = bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL | WS_VSCROLL;
    DWORD st = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
    SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(show ? st | bits : st & ~bits));
    // SWP_FRAMECHANGED makes the window recompute its client area for the new style; the other
    // flags leave size, place and order alone.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    return TRUE;
}

}  // namespace w32
