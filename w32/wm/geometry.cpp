// Geometry, show state, Z order, activation, focus, enabling, metrics and regions.
#include <algorithm>

#include "w32/gdi/gdi.h"
#include "w32/gdi/internal.h"
#include "w32/wm/host.h"
#include "w32/wm/internal.h"

namespace w32::wm {

// A child's rect is relative to its parent's client area, a top-level one to the screen, so this
// and ClientOriginScreenL call each other up to the top-level window. With a top-level window at
// (100,50) whose client area starts at (4,22), a child at (10,10) yields (114,82). G().mu must be
// held, since the walk reads parent links.
POINT WindowOriginScreenL(const Window* w) {
    if (!w->parent) return {w->rect.left, w->rect.top};
    POINT p = ClientOriginScreenL(w->parent);
    return {p.x + w->rect.left, p.y + w->rect.top};
}

POINT ClientOriginScreenL(const Window* w) {
    POINT p = WindowOriginScreenL(w);
    return {p.x + w->client.left, p.y + w->client.top};
}

// A minimized window hides its whole subtree here, whereas IsWindowVisible looks at WS_VISIBLE
// alone. A null w falls through the loop and yields true.
bool IsVisibleL(const Window* w) {
    for (; w; w = w->parent)
        if (!(w->style & WS_VISIBLE) || w->minimized) return false;
    return true;
}

// Follows parent links, not owner links, so an owned dialog is its own top-level window. Null
// gives null.
Window* TopLevelL(Window* w) {
    while (w && w->parent) w = w->parent;
    return w;
}

// A window counts as its own descendant, which lets the focus and capture checks cover the root
// itself. A null w yields false.
bool IsDescendantL(const Window* ancestor, const Window* w) {
    for (; w; w = w->parent)
        if (w == ancestor) return true;
    return false;
}

namespace {

// Starts at w's owner, so a window does not own itself, and follows the chain so that indirect
// ownership counts too.
bool OwnedByL(const Window* w, const Window* owner) {
    for (const Window* o = w->owner; o; o = o->owner)
        if (o == owner) return true;
    return false;
}

}  // namespace

// Topmost windows first; every owned window above its owner.
void NormalizeZOrderL() {
    auto& t = G().tops;
    // Index 0 is the top of the Z order. The partition is stable, so windows keep their relative
    // order within the topmost and the ordinary group.
    std::stable_partition(t.begin(), t.end(), [](Window* w) { return (w->exStyle & WS_EX_TOPMOST) != 0; });
    // A pass moves at most one window and then starts over, because the move shifts the indices.
    // The bound on passes ends the loop even if owner links formed a cycle.
    for (size_t pass = 0; pass < t.size() + 1; ++pass) {
        bool moved = false;
        for (size_t i = 0; i < t.size(); ++i) {
            Window* w = t[i];
            if (!w->owner) continue;
            auto own = std::find(t.begin(), t.end(), w->owner);
            // An owner at a higher index already lies below its window, so nothing needs doing.
            // With [A, B, C] and C owned by A, C at 2 is below A at 0 and is reinserted in front
            // of it: [C, A, B]. This also lifts an ordinary window above a topmost owner.
            if (own == t.end() || own - t.begin() > static_cast<long>(i)) continue;
            t.erase(t.begin() + static_cast<long>(i));
            own = std::find(t.begin(), t.end(), w->owner);
            t.insert(own, w);
            moved = true;
            break;
        }
        if (!moved) break;
    }
}

// To the top of its siblings; a top-level window brings the windows it owns along.
void RaiseL(Window* w) {
    auto& list = w->parent ? w->parent->children : G().tops;
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
    list.insert(list.begin(), w);
    if (!w->parent) {
        // The owned windows are collected before the list is changed, since erasing would
        // invalidate the iteration. Taking them in list order and reinserting them as one block
        // keeps their order among themselves.
        std::vector<Window*> owned;
        for (Window* o : list)
            if (OwnedByL(o, w)) owned.push_back(o);
        for (Window* o : owned) list.erase(std::remove(list.begin(), list.end(), o), list.end());
        list.insert(list.begin(), owned.begin(), owned.end());
        // Puts topmost windows back in front, so raising an ordinary window takes it only to the
        // top of the ordinary ones, unless ownership places it higher.
        NormalizeZOrderL();
    }
}

namespace {

void PlaceL(Window* w, HWND after) {
    auto& list = w->parent ? w->parent->children : G().tops;
    // The topmost bit must be set or cleared before RaiseL, because the sorting at its end reads
    // it. Child windows are not given the bit and are just raised among their siblings.
    if (after == HWND_TOPMOST && !w->parent) w->exStyle |= WS_EX_TOPMOST;
    if (after == HWND_NOTOPMOST && !w->parent) w->exStyle &= ~WS_EX_TOPMOST;
    if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
        RaiseL(w);
        return;
    }
    // w leaves the list before the insertion point is looked up, so the position found is valid
    // for the shortened list.
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
    if (after == HWND_BOTTOM) {
        list.push_back(w);
    } else {
        Window* a = FindL(after);
        // An unknown handle, a window that is not a sibling, or w itself (just removed) is not
        // found, and w then goes to the front. Otherwise it lands directly below the given window.
        auto it = a ? std::find(list.begin(), list.end(), a) : list.end();
        list.insert(it == list.end() ? list.begin() : it + 1, w);
    }
    // The requested place is not final for top-level windows: topmost and owner rules are applied
    // again and may move w.
    if (!w->parent) NormalizeZOrderL();
}

// Takes G().mu itself, and a std::mutex cannot be locked twice by one thread, so it must not be
// called with the lock held.
bool IsTopLevelHwnd(HWND hwnd) {
    std::lock_guard<std::mutex> lk(G().mu);
    Window* w = FindL(hwnd);
    return w && !w->parent;
}

}  // namespace

void SetSurfaceSizeL(Window* w) {
    // The surface covers the whole window rectangle, frame included, not just the client area.
    int cw = w->rect.right - w->rect.left, ch = w->rect.bottom - w->rect.top;
    if (!w->surface) w->surface = std::make_shared<gdi::Surface>();
    auto& s = *w->surface;
    std::lock_guard<std::mutex> lk(s.mutex);
    // With size and depth unchanged the existing pixels stay as they are.
    if (s.width == cw && s.height == ch && s.bpp == 32) return;
    // The old pixels move into a temporary by swapping, without a copy. Its size, pitch and row
    // direction must be taken over before Reset changes them, or the old rows could not be
    // addressed below.
    gdi::Surface old(0, 0, 32);
    old.width = s.width;
    old.height = s.height;
    old.pitch = s.pitch;
    old.bottomUp = s.bottomUp;
    old.bits.swap(s.bits);
    s.Reset(cw, ch, 32);
    // What the window has not painted yet shows the face colour, not what lies beneath it.
    for (int y = 0; y < ch; ++y) std::fill_n(s.Row32(y), cw, 0xFFC0C0C0u);
    // Only the overlap is carried over. Going from 200x100 to 300x80 copies 200 pixels in each of
    // 80 rows, and the 100 new columns keep the fill colour.
    int mw = std::min(cw, old.width), mh = std::min(ch, old.height);
    for (int y = 0; y < mh; ++y) std::copy_n(old.Row32(y), mw, s.Row32(y));
}

}  // namespace w32::wm

// ---- Activation and focus ---------------------------------------------------------------------

namespace w32::wm {

// State is changed under G().mu, but messages are sent with it released: window procedures may
// call back into functions that take the same lock. Windows are therefore looked up or checked
// again after messages have gone out.
void ActivateWindow(HWND hwnd, WORD how) {
    HWND old;
    bool oldMin = false, newMin = false;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        Window* w = FindL(hwnd);
        if (!w || w->destroying) return;
        // Only top-level windows become active, so a child passed in stands for the window that
        // contains it.
        w = TopLevelL(w);
        hwnd = w->hwnd;
        RaiseL(w);
        NotifyScreenChanged();
        // A window that is already active is still raised, but gets no activation messages.
        if (G().active == hwnd) return;
        old = G().active;
        // The minimized states are captured now because they travel in the high word of
        // WM_ACTIVATE's wParam.
        if (Window* o = FindL(old)) oldMin = o->minimized;
        newMin = w->minimized;
        G().active = hwnd;
    }
    if (old && IsWindow(old)) {
        Send(old, WM_NCACTIVATE, FALSE, 0);
        Send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, oldMin), reinterpret_cast<LPARAM>(hwnd));
        PaintNonClient(old);
    }
    // The handlers of the window losing activation may have destroyed the new one.
    if (!IsWindow(hwnd)) return;
    Send(hwnd, WM_NCACTIVATE, TRUE, 0);
    Send(hwnd, WM_ACTIVATE, MAKEWPARAM(how, newMin), reinterpret_cast<LPARAM>(old));
    PaintNonClient(hwnd);
    // Focus left behind in the window that lost activation goes.
    HWND lost = nullptr;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        Window* o = FindL(old);
        // Reads the active window afresh, as a handler may have activated another. If the old
        // window is active again it keeps its focus, and focus that has already moved elsewhere is
        // left alone too.
        Window* a = FindL(G().active);
        if (o && o != a) {
            Window* f = FindL(o->queue->focus);
            if (f && IsDescendantL(o, f)) {
                lost = f->hwnd;
                // Cleared before WM_KILLFOCUS goes out, so the handler no longer sees itself as
                // focused.
                o->queue->focus = nullptr;
            }
        }
    }
    if (lost) Send(lost, WM_KILLFOCUS, 0, 0);
    if (Host* h = GetHost()) h->Changed();
}

namespace {
void DropFocusInside(HWND root);
}  // namespace

// The window is going away or hiding: activation moves to its owner or the next window. A child
// window of the active one leaves its top-level window active and only gives up the focus.
void ActivateOtherThan(HWND hwnd) {
    HWND next = nullptr;
    bool child = false;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        Window* w = FindL(hwnd);
        Window* a = FindL(G().active);
        // Nothing to do unless the active window is hwnd or contains it.
        if (!w || !a || a != TopLevelL(w)) return;
        child = w != a;
    }
    if (child) {
        DropFocusInside(hwnd);
        return;
    }
    {
        std::lock_guard<std::mutex> lk(G().mu);
        Window* a = FindL(G().active);
        // The lock was released in between, so the check is repeated before a successor is chosen.
        if (!a || a->hwnd != hwnd) return;
        // A successor must be visible, enabled and not minimized. Windows owned by the departing
        // one, even indirectly, are passed over.
        auto usable = [&](Window* c) {
            return c != a && !c->destroying && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED) &&
                   !c->minimized && !OwnedByL(c, a);
        };
        // The owner has first claim, so closing a dialog returns to the window behind it.
        // Otherwise the first usable window from the top of the Z order wins, and the test on next
        // keeps later ones from replacing it.
        if (a->owner && usable(a->owner)) next = a->owner->hwnd;
        for (Window* t : G().tops)
            if (!next && usable(t)) next = t->hwnd;
        // Without a successor, ActivateWindow is not called, so the active handle is cleared here
        // and the deactivation messages and focus loss are handled below.
        if (!next) G().active = nullptr;
    }
    if (next) {
        ActivateWindow(next, WA_ACTIVE);
        return;
    }
    Send(hwnd, WM_NCACTIVATE, FALSE, 0);
    Send(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
    HWND lost = nullptr;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        Window* w = FindL(hwnd);
        if (w) {
            Window* f = FindL(w->queue->focus);
            if (f && IsDescendantL(w, f)) {
                lost = f->hwnd;
                w->queue->focus = nullptr;
            }
        }
    }
    if (lost) Send(lost, WM_KILLFOCUS, 0, 0);
}

namespace {

// Takes the focus from wherever it is in root's thread when it lies inside root.
void DropFocusInside(HWND root) {
    HWND lost = nullptr;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        Window* w = FindL(root);
        if (!w) return;
        Window* f = FindL(w->queue->focus);
        if (f && IsDescendantL(w, f)) {
            lost = f->hwnd;
            w->queue->focus = nullptr;
        }
    }
    if (lost) Send(lost, WM_KILLFOCUS, 0, 0);
}

}  // namespace
}  // namespace w32::wm

namespace w32 {
using namespace wm;

HWND SetFocus(HWND hwnd) {
    if (!hwnd) {
        // Null removes the focus of the calling thread's queue. The other path works on the queue
        // of the target window instead.
        QueuePtr q = CurrentQueue();
        HWND old;
        {
            std::lock_guard<std::mutex> lk(G().mu);
            old = q->focus;
            q->focus = nullptr;
        }
        if (old && IsWindow(old)) Send(old, WM_KILLFOCUS, 0, 0);
        return old;
    }
    HWND top;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        Window* w = FindL(hwnd);
        if (!w || w->destroying) return nullptr;
        top = TopLevelL(w)->hwnd;
    }
    // Activation comes first because its messages may move the focus themselves. The old focus is
    // read only afterwards, so WM_KILLFOCUS goes to whichever window holds it by then.
    if (GetActiveWindowAny() != top) ActivateWindow(top, WA_ACTIVE);
    HWND old;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        // Looked up again, since activation handlers may have destroyed the window.
        Window* w = FindL(hwnd);
        if (!w) return nullptr;
        old = w->queue->focus;
        if (old == hwnd) return old;
        // Stored before either message, so both handlers already see the new focus. The loser is
        // told first, and each message names the other window in wParam.
        w->queue->focus = hwnd;
    }
    if (old && IsWindow(old)) Send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (IsWindow(hwnd)) Send(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetFocus() {
    QueuePtr q = CurrentQueue();
    std::lock_guard<std::mutex> lk(G().mu);
    // A handle whose window no longer exists is reported as no focus.
    return FindL(q->focus) ? q->focus : nullptr;
}

HWND GetActiveWindow() {
    QueuePtr q = CurrentQueue();
    std::lock_guard<std::mutex> lk(G().mu);
    Window* a = FindL(G().active);
    // An active window that belongs to another thread's queue is reported as null.
    // GetActiveWindowAny leaves out this test.
    return a && a->queue == q ? a->hwnd : nullptr;
}

HWND SetActiveWindow(HWND hwnd) {
    // Read before activation changes it. The result may be a window of another thread.
    HWND old = GetActiveWindowAny();
    if (!IsWindow(hwnd)) return nullptr;
    ActivateWindow(hwnd, WA_ACTIVE);
    return old;
}

BOOL SetForegroundWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    ActivateWindow(hwnd, WA_ACTIVE);
    // Activation only reorders windows inside this window manager, so the host is asked separately
    // to raise itself.
    if (Host* h = GetHost()) h->Raise();
    return TRUE;
}

HWND GetForegroundWindow() { return GetActiveWindowAny(); }

}  // namespace w32

namespace w32::wm {
HWND GetActiveWindowAny() {
    std::lock_guard<std::mutex> lk(G().mu);
    return FindL(G().active) ? G().active : nullptr;
}
}  // namespace w32::wm

namespace w32 {
using namespace wm;

HWND GetLastActivePopup(HWND owner) {
    std::lock_guard<std::mutex> lk(G().mu);
    Window* o = FindL(owner);
    if (!o) return nullptr;
    // Chooses by Z order, not by activation history: the uppermost visible, enabled window owned
    // directly by this one. Without such a window the owner itself is returned.
    for (Window* t : G().tops)
        if (t->owner == o && (t->style & WS_VISIBLE) && !(t->style & WS_DISABLED)) return t->hwnd;
    return owner;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    bool wasDisabled;
    bool dropCapture = false;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        Window* w = FindL(hwnd);
        if (!w) return FALSE;
        wasDisabled = (w->style & WS_DISABLED) != 0;
        // Returns early when nothing would change, for example enabling an enabled window (false
        // == false), so no WM_ENABLE is sent. The result is whether the window was disabled
        // before, not success.
        if (wasDisabled == !enable) return wasDisabled;
        if (enable)
            w->style &= ~WS_DISABLED;
        else
            w->style |= WS_DISABLED;
        Window* cap = FindL(G().capture);
        // Decided under the lock but acted on after it is released. Capture held by any descendant
        // of the window being disabled counts.
        dropCapture = !enable && cap && IsDescendantL(w, cap);
    }
    if (!enable) {
        DropFocusInside(hwnd);
        if (dropCapture) ReleaseCapture();
    }
    Send(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    std::lock_guard<std::mutex> lk(G().mu);
    Window* w = FindL(hwnd);
    return w && !(w->style & WS_DISABLED);
}

BOOL IsWindowVisible(HWND hwnd) {
    std::lock_guard<std::mutex> lk(G().mu);
    Window* w = FindL(hwnd);
    if (!w) return FALSE;
    // Every ancestor must carry WS_VISIBLE too, but a minimized window still counts as visible.
    for (; w; w = w->parent)
        if (!(w->style & WS_VISIBLE)) return FALSE;
    return TRUE;
}

BOOL IsIconic(HWND hwnd) {
    std::lock_guard<std::mutex> lk(G().mu);
    Window* w = FindL(hwnd);
    return w && w->minimized;
}

BOOL IsZoomed(HWND hwnd) {
    std::lock_guard<std::mutex> lk(G().mu);
    Window* w = FindL(hwnd);
    return w && w->maximized;
}

// ---- Position and size ------------------------------------------------------------------------

}  // namespace w32

namespace w32::wm {
namespace {

// Records what really changed, not what was requested. SetWindowPos uses it to choose repainting,
// the flags it reports and the handing on of activation.
struct PosChange {
    bool moved = false, sized = false, hidden = false;
};

// Applies a WINDOWPOS (after WM_WINDOWPOSCHANGING) to the window record.
PosChange ApplyPosL(Window* w, const WINDOWPOS& wp) {
    PosChange c;
    int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    POINT pos{w->rect.left, w->rect.top};
    if (!(wp.flags & SWP_NOMOVE) && (wp.x != pos.x || wp.y != pos.y)) {
        pos = {wp.x, wp.y};
        c.moved = true;
    }
    // Negative sizes are clamped to 0 before comparing, so a width of -5 on a window already 0
    // wide is no change.
    if (!(wp.flags & SWP_NOSIZE) && (std::max(wp.cx, 0) != width || std::max(wp.cy, 0) != height)) {
        width = std::max(wp.cx, 0);
        height = std::max(wp.cy, 0);
        c.sized = true;
    }
    w->rect = {pos.x, pos.y, pos.x + width, pos.y + height};
    if (wp.flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
    // Tested after the show flag, so hiding wins if both are set. Hiding a window that is already
    // hidden is not reported.
    if ((wp.flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE)) {
        w->style &= ~WS_VISIBLE;
        c.hidden = true;
    }
    if (!(wp.flags & SWP_NOZORDER)) PlaceL(w, wp.hwndInsertAfter);
    NotifyScreenChanged();
    return c;
}

}  // namespace
}  // namespace w32::wm

namespace w32 {
using namespace wm;

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
    bool top;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        Window* w = FindL(hwnd);
        if (!w) return FALSE;
        top = !w->parent;
        // Fills in the current geometry for the parts that stay, so a WM_WINDOWPOSCHANGING handler
        // sees real values rather than the caller's placeholders.
        if (flags & SWP_NOMOVE) wp.x = w->rect.left, wp.y = w->rect.top;
        if (flags & SWP_NOSIZE) wp.cx = w->rect.right - w->rect.left, wp.cy = w->rect.bottom - w->rect.top;
    }
    // The structure is passed by pointer and what the handler leaves in it is what gets applied,
    // so a window can limit its own size or position here.
    if (!(flags & SWP_NOSENDCHANGING)) Send(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    PosChange c;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        Window* w = FindL(hwnd);
        if (!w) return FALSE;
        c = ApplyPosL(w, wp);
    }
    if (c.sized || (wp.flags & SWP_FRAMECHANGED)) {
        // The client area is worked out before the frame is painted and the contents are
        // invalidated, since both depend on it.
        RecalcClient(hwnd);
        PaintNonClient(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    // The flags are narrowed to what happened: a move to the position the window already has
    // arrives in WM_WINDOWPOSCHANGED as SWP_NOMOVE.
    if (!c.moved) wp.flags |= SWP_NOMOVE;
    if (!c.sized) wp.flags |= SWP_NOSIZE;
    Send(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    // WS_VISIBLE is already cleared at this point, so the search for a successor cannot come back
    // to this window.
    if (c.hidden) ActivateOtherThan(hwnd);
    if (top && !(flags & SWP_NOACTIVATE) && !c.hidden && IsWindowVisible(hwnd))
        ActivateWindow(hwnd, WA_ACTIVE);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// SWP_NOACTIVATE is left out, so a visible top-level window is activated as well as raised.
BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    std::lock_guard<std::mutex> lk(G().mu);
    Window* w = FindL(hwnd);
    if (!w || !rect) return FALSE;
    POINT p = WindowOriginScreenL(w);
    *rect = {p.x, p.y, p.x + w->rect.right - w->rect.left, p.y + w->rect.bottom - w->rect.top};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    std::lock_guard<std::mutex> lk(G().mu);
    Window* w = FindL(hwnd);
    if (!w || !rect) return FALSE;
    *rect = {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT pt) {
    std::lock_guard<std::mutex> lk(G().mu);
    Window* w = FindL(hwnd);
    if (!w || !pt) return FALSE;
    POINT o = ClientOriginScreenL(w);
    pt->x += o.x;
    pt->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT pt) {
    std::lock_guard<std::mutex> lk(G().mu);
    Window* w = FindL(hwnd);
    if (!w || !pt) return FALSE;
    POINT o = ClientOriginScreenL(w);
    pt->x -= o.x;
    pt->y -= o.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT count) {
    POINT a{}, b{};
    {
        std::lock_guard<std::mutex> lk(G().mu);
        Window* f = from ? FindL(from) : nullptr;
        Window* t = to ? FindL(to) : nullptr;
        // A null handle means the screen, with origin (0,0), while a non-null handle without a
        // window fails. The 0 returned then is the same value as for two coinciding origins.
        if ((from && !f) || (to && !t)) return 0;
        if (f) a = ClientOriginScreenL(f);
        if (t) b = ClientOriginScreenL(t);
    }
    // With client origins at (104,72) and (10,20) the offset is (94,52), so point (1,2) becomes
    // (95,54). The offset is returned as two 16-bit halves, x in the low one, and is computed even
    // when pts is null.
    int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; pts && i < count; ++i) pts[i].x += dx, pts[i].y += dy;
    return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (!rect) return FALSE;
    Frame f = FrameFor(style, exStyle, menu != FALSE);
    // Border and client edge surround all four sides, while caption and menu add to the top only.
    // If FrameFor gave border 4, edge 0, caption 18 and menu 19, {0,0,100,80} would become
    // {-4,-41,104,84}.
    int e = f.border + f.clientEdge;
    rect->left -= e;
    rect->right += e;
    rect->top -= e + f.caption + f.menu;
    rect->bottom += e;
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
    return AdjustWindowRectEx(rect, style, menu, 0);
}

}  // namespace w32

// ---- Show state and placement -----------------------------------------------------------------

namespace w32::wm {
namespace {

enum class ShowState { Normal, Min, Max };

void SetState(HWND hwnd, ShowState s) {
    RECT target{};
    bool wasMin, wasMax, isMain;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        Window* w = FindL(hwnd);
        if (!w) return;
        wasMin = w->minimized;
        wasMax = w->maximized;
        // The normal rectangle is saved only when leaving the normal state. Going from maximized
        // to minimized thus keeps the earlier one instead of storing the full-screen size.
        if (!wasMin && !wasMax) w->normal = w->rect;
        w->minimized = s == ShowState::Min;
        w->maximized = s == ShowState::Max;
        // The two states exclude each other, so minimizing forgets that the window was maximized
        // and SW_RESTORE returns it to its normal rectangle.
        if (s == ShowState::Min) w->maximized = false;
        target = s == ShowState::Max ? RECT{0, 0, G().screenW, G().screenH} : w->normal;
        isMain = G().mainWindow == hwnd;
        NotifyScreenChanged();
    }
    if (s == ShowState::Min) {
        if (isMain)
            if (Host* h = GetHost()) h->MinimizeMain();
        // Minimizing leaves rect untouched, so WM_SIZE carries the client size the window had
        // before.
        RECT c{};
        GetClientRect(hwnd, &c);
        Send(hwnd, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(c.right, c.bottom));
        ActivateOtherThan(hwnd);
        return;
    }
    bool same = !wasMin && !wasMax && s == ShowState::Normal;
    if (!same)
        SetWindowPos(hwnd, nullptr, target.left, target.top, target.right - target.left,
                     target.bottom - target.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // Since the rectangle was kept while minimized, SetWindowPos may find no size change and
    // invalidate nothing. WM_SIZE and the repaint are therefore issued here.
    if (wasMin) {
        RECT c{};
        GetClientRect(hwnd, &c);
        Send(hwnd, WM_SIZE, s == ShowState::Max ? SIZE_MAXIMIZED : SIZE_RESTORED,
             MAKELPARAM(c.right, c.bottom));
        InvalidateRect(hwnd, nullptr, TRUE);
    }
}

}  // namespace
}  // namespace w32::wm

namespace w32 {
using namespace wm;

BOOL ShowWindow(HWND hwnd, int cmd) {
    bool was;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        Window* w = FindL(hwnd);
        if (!w) return FALSE;
        was = (w->style & WS_VISIBLE) != 0;
    }
    bool top = IsTopLevelHwnd(hwnd);
    UINT base = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    if (cmd == SW_HIDE) {
        // The result tells whether the window was visible before, so FALSE here is not an error.
        if (!was) return FALSE;
        Send(hwnd, WM_SHOWWINDOW, FALSE, 0);
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, base | SWP_HIDEWINDOW);
        // Handing on activation deals only with the active window. This also clears focus inside a
        // hidden window that was not active.
        DropFocusInside(hwnd);
        return TRUE;
    }
    // The window is made visible before its state changes, so minimizing or maximizing a hidden
    // window also shows it.
    if (!was) {
        Send(hwnd, WM_SHOWWINDOW, TRUE, 0);
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, base | SWP_SHOWWINDOW);
    }
    bool activate = top;
    switch (cmd) {
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
            SetState(hwnd, wm::ShowState::Min);
            // Returns without reaching the activation below, as SetState has just passed
            // activation on.
            return was;
        case SW_SHOWMAXIMIZED:
            SetState(hwnd, wm::ShowState::Max);
            break;
        case SW_RESTORE:
        case SW_SHOWNORMAL:
        case SW_SHOWDEFAULT:
            SetState(hwnd, wm::ShowState::Normal);
            break;
        case SW_SHOWNA:
        case SW_SHOWNOACTIVATE:
            activate = false;
            break;
        // Other commands show and activate the window but leave a minimized or maximized state as
        // it is.
        default:
            break;
    }
    if (activate && IsWindowVisible(hwnd)) ActivateWindow(hwnd, WA_ACTIVE);
    return was;
}

// Minimizes the window and does not destroy it. TRUE means the handle was valid, whatever
// ShowWindow returned.
BOOL CloseWindow(HWND hwnd) { return IsWindow(hwnd) ? (ShowWindow(hwnd, SW_MINIMIZE), TRUE) : FALSE; }

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* wp) {
    std::lock_guard<std::mutex> lk(G().mu);
    Window* w = FindL(hwnd);
    if (!w || !wp) return FALSE;
    wp->length = sizeof(WINDOWPLACEMENT);
    wp->flags = 0;
    // Hidden is tested first, so a hidden window reports SW_HIDE even if it is also minimized or
    // maximized.
    wp->showCmd = !(w->style & WS_VISIBLE) ? SW_HIDE
                  : w->minimized           ? SW_SHOWMINIMIZED
                  : w->maximized           ? SW_SHOWMAXIMIZED
                                           : SW_SHOWNORMAL;
    wp->ptMinPosition = {-1, -1};
    wp->ptMaxPosition = {-1, -1};
    // The saved rectangle is used only while minimized or maximized. In the normal state the live
    // rectangle is the current one.
    wp->rcNormalPosition = (w->minimized || w->maximized) ? w->normal : w->rect;
    return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* wp) {
    if (!wp || !IsWindow(hwnd)) return FALSE;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        Window* w = FindL(hwnd);
        if (!w) return FALSE;
        // The state is cleared first so that the placement is applied as a normal window. If
        // showCmd then maximizes, SetState saves this new rectangle as the one to restore to.
        if (w->minimized || w->maximized) {
            w->normal = wp->rcNormalPosition;
            w->minimized = w->maximized = false;
        }
    }
    const RECT& r = wp->rcNormalPosition;
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(hwnd, static_cast<int>(wp->showCmd));
    return TRUE;
}

// ---- Regions ----------------------------------------------------------------------------------

int SetWindowRgn(HWND hwnd, HRGN rgn, BOOL redraw) {
    std::vector<RECT> rects;
    // The rectangles are extracted before anything is changed, so a region that cannot be read
    // leaves the window as it was. A null region leaves the list empty and removes the shape.
    if (rgn && !gdi::GetRegionRects(rgn, &rects)) return 0;
    HRGN old;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        Window* w = FindL(hwnd);
        if (!w) return 0;
        old = w->region;
        // The window takes over the handle, which it deletes when a different region replaces it.
        // Setting the same handle again must not delete it, hence the comparison below.
        w->region = rgn;
        w->regionRects = std::move(rects);
        NotifyScreenChanged();
    }
    if (old && old != rgn) DeleteObject(old);  // the window owned the region it replaces
    if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
    return 1;
}

int GetWindowRgn(HWND hwnd, HRGN rgn) {
    HRGN own;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        Window* w = FindL(hwnd);
        if (!w) return 0;
        own = w->region;
    }
    if (!own || !rgn) return 0;  // ERROR
    // Copies into the caller's region, so the window keeps its own handle. The result is the
    // region type from CombineRgn.
    return CombineRgn(rgn, own, nullptr, RGN_COPY);
}

// ---- Metrics ----------------------------------------------------------------------------------

int GetSystemMetrics(int index) {
    int w, h;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        w = G().screenW;
        h = G().screenH;
    }
    switch (index) {
        case SM_CXSCREEN:
        case SM_CXFULLSCREEN:
        case SM_CXVIRTUALSCREEN:
            return w;
        case SM_CYSCREEN:
        case SM_CYVIRTUALSCREEN:
            return h;
        case SM_CYFULLSCREEN:
            // Screen height less the 18 pixels reported for SM_CYCAPTION: a 600-pixel screen gives
            // 582.
            return h - 18;
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CYVSCROLL:
        case SM_CXHSCROLL:
        case SM_CYVTHUMB:
        case SM_CXHTHUMB:
        case SM_CXSIZE:
        case SM_CYSIZE:
            return 16;
        case SM_CYCAPTION:
            return 18;
        case SM_CYSMCAPTION:
            return 15;
        case SM_CXBORDER:
        case SM_CYBORDER:
            return 1;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME:
            return 3;
        case SM_CXFRAME:
        case SM_CYFRAME:
            return 4;
        case SM_CXEDGE:
        case SM_CYEDGE:
            return 2;
        case SM_CYMENU:
            return 19;
        case SM_CXICON:
        case SM_CYICON:
        case SM_CXCURSOR:
        case SM_CYCURSOR:
            return 32;
        case SM_CXMIN:
            return 112;
        case SM_CYMIN:
            return 27;
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK:
            return 4;
        case SM_CXMAXIMIZED:
            return w;
        case SM_CYMAXIMIZED:
            return h;
        case SM_MOUSEWHEELPRESENT:
        case SM_CMONITORS:
            return 1;
        // Unknown indices give 0, which a caller cannot tell from a metric that is really zero.
        default:
            return 0;
    }
}

BOOL SystemParametersInfoA(UINT action, UINT uiParam, LPVOID pvParam, UINT) {
    switch (action) {
        // The work area is the whole screen, with no space set aside for a taskbar. pvParam must
        // point to a RECT.
        case SPI_GETWORKAREA: {
            if (!pvParam) return FALSE;
            std::lock_guard<std::mutex> lk(G().mu);
            *static_cast<RECT*>(pvParam) = {0, 0, G().screenW, G().screenH};
            return TRUE;
        }
        case SPI_GETSCREENSAVEACTIVE: {
            if (!pvParam) return FALSE;
            std::lock_guard<std::mutex> lk(G().mu);
            *static_cast<BOOL*>(pvParam) = G().screenSaver ? TRUE : FALSE;
            return TRUE;
        }
        case SPI_SETSCREENSAVEACTIVE: {
            {
                std::lock_guard<std::mutex> lk(G().mu);
                G().screenSaver = uiParam != 0;
            }
            // The host is called after the lock is released, so it may call back into the window
            // manager.
            if (Host* h = GetHost()) h->SetScreenSaver(uiParam != 0);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

// In milliseconds.
UINT GetDoubleClickTime() { return 500; }

}  // namespace w32
