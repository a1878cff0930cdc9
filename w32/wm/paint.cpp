// Update regions, WM_PAINT and WM_ERASEBKGND, and device contexts on window surfaces.
#include <algorithm>

#include "w32/gdi/gdi.h"
#include "w32/gdi/internal.h"
#include "w32/wm/host.h"
#include "w32/wm/internal.h"
#include "w32/wm/rect.h"

namespace w32::wm {
namespace {

// Keeps one bounding rectangle per window for what needs repainting and hands out device contexts
// that draw on the window's surface. Invalidating grows the rectangle and wakes the owning thread,
// whose message retrieval then makes up a WM_PAINT; BeginPaint takes the rectangle, clears it and
// turns it into a clip. Update rectangles are in client coordinates and surfaces in window
// coordinates, so the client's offset is added in between. Functions ending in L need the global
// lock held by the caller, while messages are sent only after it is released, since handlers call
// back into functions that take it.
bool Empty(const RECT& r) { return IsRectEmpty(&r); }

// Rectangles that do not meet give an inverted result, which IsRectEmpty counts as empty.
RECT Intersect(const RECT& a, const RECT& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// Both inputs must be non-empty: an all-zero rectangle would stretch the result to the origin.
// InvalidateL therefore starts a new update area from the rectangle itself.
RECT Union(const RECT& a, const RECT& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

RECT ClientBounds(const Window* w) {
    return {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
}

// The update area is kept as its bounding rectangle; a validated part shrinks it only when
// what is left is still a rectangle.
void SubtractL(Window* w, const RECT& v) {
    // With an update area of 0,0 to 100,100, validating 0,0 to 100,40 leaves 0,40 to 100,100.
    // Validating a band across the middle, or a patch inside, changes nothing, since the rest
    // would not be one rectangle; the window then repaints more than it strictly needs.
    RECT& u = w->update;
    if (v.left <= u.left && v.right >= u.right) {
        if (v.top <= u.top && v.bottom >= u.bottom) {
            w->hasUpdate = false;
            w->erase = false;
            return;
        }
        if (v.top <= u.top && v.bottom > u.top)
            u.top = v.bottom;
        else if (v.bottom >= u.bottom && v.top < u.bottom)
            u.bottom = v.top;
    } else if (v.top <= u.top && v.bottom >= u.bottom) {
        if (v.left <= u.left && v.right > u.left)
            u.left = v.right;
        else if (v.right >= u.right && v.left < u.right)
            u.right = v.left;
    }
    if (Empty(u)) w->hasUpdate = w->erase = false;
}

void InvalidateTreeL(Window* w, bool erase) {
    InvalidateL(w, nullptr, erase);
    for (Window* c : w->children) InvalidateTreeL(c, erase);
}

}  // namespace

void InvalidateL(Window* w, const RECT* clientRect, bool erase) {
    RECT r = clientRect ? Intersect(*clientRect, ClientBounds(w)) : ClientBounds(w);
    // A rectangle wholly outside the client leaves no trace: no update, no erase request and no
    // wake.
    if (Empty(r)) return;
    w->update = w->hasUpdate ? Union(w->update, r) : r;
    w->hasUpdate = true;
    // An erase request sticks until the area is painted or validated, even if later calls do not
    // ask for one.
    w->erase = w->erase || erase;
    // No WM_PAINT is posted. The wake makes a sleeping thread look again, and retrieval then finds
    // hasUpdate. The queue lock is taken inside the global one; keep that order.
    std::lock_guard<std::mutex> lk(w->queue->mu);
    w->queue->Wake();
}

void NotifyScreenChanged() {
    G().composeSerial.fetch_add(1);
    if (Host* h = GetHost()) h->Changed();
}

}  // namespace w32::wm

namespace w32 {
using namespace wm;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    std::lock_guard<std::mutex> lk(G().mu);
    if (!hwnd) {
        for (Window* t : G().tops) InvalidateTreeL(t, erase != FALSE);
        return TRUE;
    }
    Window* w = FindL(hwnd);
    if (!w) return FALSE;
    InvalidateL(w, rect, erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    std::lock_guard<std::mutex> lk(G().mu);
    Window* w = FindL(hwnd);
    if (!w) return FALSE;
    if (!w->hasUpdate) return TRUE;
    if (!rect) {
        w->hasUpdate = w->erase = false;
        return TRUE;
    }
    SubtractL(w, *rect);
    return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
    if (!rgn) return InvalidateRect(hwnd, nullptr, erase);
    RECT box{};
    // Only the region's bounding box is kept, so an irregular region repaints its whole box.
    if (GetRgnBox(rgn, &box) == 0) return FALSE;
    return InvalidateRect(hwnd, &box, erase);
}

BOOL ValidateRgn(HWND hwnd, HRGN rgn) {
    if (!rgn) return ValidateRect(hwnd, nullptr);
    RECT box{};
    if (GetRgnBox(rgn, &box) == 0) return FALSE;
    return ValidateRect(hwnd, &box);
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
    std::lock_guard<std::mutex> lk(G().mu);
    Window* w = FindL(hwnd);
    if (!w) return FALSE;
    if (rect) *rect = w->hasUpdate ? w->update : RECT{0, 0, 0, 0};
    return w->hasUpdate ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd) {
    bool paint;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        Window* w = FindL(hwnd);
        if (!w) return FALSE;
        paint = w->hasUpdate && IsVisibleL(w);
    }
    // Sent after the block above has released the global lock, because the window procedure's own
    // calls take it again and the mutex is not recursive.
    if (paint) Send(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN rgn, UINT flags) {
    RECT box{};
    if (rgn && GetRgnBox(rgn, &box) != 0) rect = &box;
    std::vector<HWND> targets;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        Window* w = FindL(hwnd);
        if (!w) return FALSE;
        std::vector<Window*> list{w};
        // The list grows while it is walked, which collects descendants level by level. It is
        // indexed because push_back may move its storage.
        if (flags & RDW_ALLCHILDREN)
            for (size_t i = 0; i < list.size(); ++i)
                for (Window* c : list[i]->children) list.push_back(c);
        for (Window* t : list) {
            // The rectangle is in the client coordinates of the named window, so descendants are
            // treated as a whole.
            const RECT* r = t == w ? rect : nullptr;
            if (flags & RDW_INVALIDATE) InvalidateL(t, r, (flags & RDW_ERASE) != 0);
            if (flags & RDW_VALIDATE) {
                if (r)
                    SubtractL(t, *r);
                else
                    t->hasUpdate = t->erase = false;
            }
            // Handles, not pointers, are carried past the lock: painting one window may destroy
            // another, and the calls below look each one up again.
            targets.push_back(t->hwnd);
        }
    }
    for (HWND h : targets) {
        if (flags & RDW_FRAME) PaintNonClient(h);
        if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(h);
    }
    return TRUE;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
    RECT rc{}, client{};
    bool erase, hollowChild;
    gdi::SurfacePtr surface;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        Window* w = FindL(hwnd);
        if (!w || !ps) return nullptr;
        rc = w->hasUpdate ? w->update : RECT{0, 0, 0, 0};
        erase = w->hasUpdate && w->erase;
        // Cleared before any painting, so an invalidation made while the window paints starts a
        // new update area and is not lost.
        w->hasUpdate = w->erase = false;
        surface = w->surface;
        client = w->client;
        hollowChild =
            w->parent && w->cls->wc.hbrBackground == static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    }
    if (erase && hollowChild) {
        // A see-through child shows its parent again where it is repainted.
        std::lock_guard<std::mutex> lk(surface->mutex);
        RECT s = Intersect(
            RECT{rc.left + client.left, rc.top + client.top, rc.right + client.left, rc.bottom + client.top},
            RECT{0, 0, surface->width, surface->height});
        for (int y = s.top; y < s.bottom; ++y)
            std::fill(surface->Row32(y) + s.left, surface->Row32(y) + s.right, 0u);
    }
    // The clip is the update area moved into window coordinates: with the client at 6,43, an area
    // of 10,10 to 50,30 becomes 16,53 to 56,73. rcPaint stays in client coordinates.
    RECT clip{rc.left + client.left, rc.top + client.top, rc.right + client.left, rc.bottom + client.top};
    HDC dc = gdi::CreateSurfaceDC(surface, POINT{client.left, client.top}, clip, hwnd);
    *ps = PAINTSTRUCT{};
    ps->hdc = dc;
    ps->rcPaint = rc;
    ps->fErase = erase ? TRUE : FALSE;
    // A non-zero answer means the background was erased, so fErase stays set only when the program
    // still has to do it.
    if (erase && dc) ps->fErase = Send(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
    if (!ps) return FALSE;
    // The update area is not touched here, as BeginPaint already cleared it.
    if (ps->hdc) gdi::ReleaseSurfaceDC(ps->hdc);
    NotifyScreenChanged();
    return TRUE;
}

namespace {

gdi::SurfacePtr ScreenSurface() {
    static gdi::SurfacePtr s = std::make_shared<gdi::Surface>(1, 1, 32);
    return s;
}

HDC WindowDC(HWND hwnd, bool whole) {
    if (!hwnd) {
        int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
        // A DC for no window draws on a single shared pixel and so never reaches any window's
        // surface.
        return gdi::CreateSurfaceDC(ScreenSurface(), POINT{0, 0}, RECT{0, 0, std::min(w, 1), std::min(h, 1)},
                                    nullptr);
    }
    gdi::SurfacePtr surface;
    RECT client{}, rect{};
    {
        std::lock_guard<std::mutex> lk(G().mu);
        Window* w = FindL(hwnd);
        if (!w) return nullptr;
        surface = w->surface;
        client = w->client;
        rect = w->rect;
    }
    if (whole)
        return gdi::CreateSurfaceDC(surface, POINT{0, 0},
                                    RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top}, hwnd);
    return gdi::CreateSurfaceDC(surface, POINT{client.left, client.top}, client, hwnd);
}

}  // namespace

HDC GetDC(HWND hwnd) { return WindowDC(hwnd, false); }
HDC GetWindowDC(HWND hwnd) { return WindowDC(hwnd, true); }

int ReleaseDC(HWND, HDC dc) {
    if (!dc) return 0;
    gdi::ReleaseSurfaceDC(dc);
    // Drawing outside WM_PAINT has no EndPaint to announce it, so releasing the DC does.
    NotifyScreenChanged();
    return 1;
}

}  // namespace w32
