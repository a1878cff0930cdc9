// Input routing: raw input from the host, key state, capture, cursors, and turning queued input
// into mouse and keyboard messages on the thread that owns the target window.
#include <algorithm>
#include <array>

#include "w32/sys/clock.h"
#include "w32/sys/codepage.h"
#include "w32/wm/host.h"
#include "w32/wm/internal.h"

namespace w32::wm {
namespace {

// Async state: bit 0 down, bit 1 pressed since GetAsyncKeyState last asked. Sync state: the
// state as of the last input message retrieved (bit 0 down, bit 1 toggled).
std::array<std::atomic<uint8_t>, 256> g_async{};
std::array<std::atomic<uint8_t>, 256> g_sync{};

// The previous press, which IsDoubleClickL compares with a new one. The default null hwnd matches
// no window, so a reset record can't complete a double click.
struct LastClick {
    HWND hwnd = nullptr;
    int button = -1;
    DWORD time = 0;
    POINT pt{};
};
LastClick g_lastClick;  // g.mu

bool AsyncDown(int vk) { return (g_async[vk & 0xFF].load() & 1) != 0; }

// Reads the async state, so the flags describe the moment of injection and not the later moment
// when the message is retrieved.
WPARAM MouseKeys() {
    WPARAM k = 0;
    if (AsyncDown(VK_LBUTTON)) k |= MK_LBUTTON;
    if (AsyncDown(VK_RBUTTON)) k |= MK_RBUTTON;
    if (AsyncDown(VK_MBUTTON)) k |= MK_MBUTTON;
    if (AsyncDown(VK_SHIFT)) k |= MK_SHIFT;
    if (AsyncDown(VK_CONTROL)) k |= MK_CONTROL;
    return k;
}

// A press sets both bits, but a release clears only bit 0. A key tapped between two polls is
// therefore still reported by GetAsyncKeyState through bit 1.
void SetAsync(int vk, bool down) {
    auto& a = g_async[vk & 0xFF];
    a.store(down ? static_cast<uint8_t>(a.load() | 3) : static_cast<uint8_t>(a.load() & ~1));
}

// The toggle bit flips only on a change from up to down, so auto-repeat leaves it alone. Two full
// presses starting at 0 give 3, 2, 1, 0: toggled on by the first, off by the second.
void SetSync(int vk, bool down) {
    auto& s = g_sync[vk & 0xFF];
    uint8_t v = s.load();
    if (down && !(v & 1)) v ^= 2;
    s.store(down ? static_cast<uint8_t>(v | 1) : static_cast<uint8_t>(v & ~1));
}

int ButtonVk(int button) { return button == 1 ? VK_RBUTTON : button == 2 ? VK_MBUTTON : VK_LBUTTON; }

// The caller holds g.mu and this takes the queue's lock inside it, which is the documented lock
// order. A move replaces only the last entry, so moves on either side of a press stay separate and
// the order of events is kept.
void PushL(Window* w, const InputEvent& ev) {
    auto& q = *w->queue;
    std::lock_guard<std::mutex> lk(q.mu);
    if (ev.kind == InputEvent::Move && !q.input.empty() && q.input.back().kind == InputEvent::Move &&
        q.input.back().target == ev.target) {
        q.input.back() = ev;  // consecutive moves coalesce
    } else {
        q.input.push_back(ev);
    }
    // Called with q.mu still held, because the wake counter is a plain integer that the lock
    // protects.
    q.Wake();
}

bool InRegionL(const Window* w, POINT screen) {
    if (w->regionRects.empty()) return true;
    POINT o = WindowOriginScreenL(w);
    POINT p{screen.x - o.x, screen.y - o.y};
    for (const RECT& r : w->regionRects)
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return true;
    return false;
}

// The right and bottom edges are exclusive: a window at x 10 with width 20 contains 10 to 29. A
// point inside the rectangle but outside the window's region does not count.
bool ContainsL(const Window* w, POINT p) {
    POINT o = WindowOriginScreenL(w);
    RECT r{o.x, o.y, o.x + w->rect.right - w->rect.left, o.y + w->rect.bottom - w->rect.top};
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom && InRegionL(w, p);
}

bool InClientL(const Window* w, POINT p) {
    POINT o = ClientOriginScreenL(w);
    return p.x >= o.x && p.y >= o.y && p.x < o.x + (w->client.right - w->client.left) &&
           p.y < o.y + (w->client.bottom - w->client.top);
}

// The thread's own focus window comes first. The active window is a fallback only when this thread
// owns it; otherwise the result is null and ConvertInput drops the event.
Window* KeyTargetL(const QueuePtr& q) {
    Window* f = FindL(q->focus);
    if (f) return f;
    Window* a = FindL(G().active);
    return a && a->queue == q ? a : nullptr;
}

Window* ActiveL() { return FindL(G().active); }

}  // namespace

// Finds the topmost top-level window, then descends one level of children at a time until none
// contains the point. Children are tried only inside the client area, so a part clipped away by
// the parent is not hit. With forInput a disabled child is passed over, and the point falls to a
// sibling below it or to the parent. g.mu must be held.
Window* WindowFromPointL(POINT p, bool forInput) {
    Window* hit = nullptr;
    for (Window* t : G().tops)
        if ((t->style & WS_VISIBLE) && !t->minimized && !t->destroying && ContainsL(t, p)) {
            hit = t;
            break;
        }
    while (hit) {
        Window* next = nullptr;
        if (InClientL(hit, p))
            for (Window* c : hit->children) {
                if (!(c->style & WS_VISIBLE) || !ContainsL(c, p)) continue;
                if (forInput && (c->style & WS_DISABLED)) continue;
                next = c;
                break;
            }
        if (!next) break;
        hit = next;
    }
    return hit;
}

// Mouse input goes to the capture window, else to the window under the point. A disabled
// top-level window takes no input; a press on it activates its enabled owned popup instead.
void RouteMouse(InputEvent ev) {
    std::lock_guard<std::mutex> lk(G().mu);
    // A captured window skips the disabled check below, which applies only to a target found by
    // position.
    Window* w = FindL(G().capture);
    if (!w) {
        w = WindowFromPointL(ev.pt, true);
        Window* top = TopLevelL(w);
        if (top && (top->style & WS_DISABLED)) {
            // Moves and releases over a disabled top-level window vanish here; only a press goes
            // on to look for a popup, and the topmost suitable one wins.
            if (ev.kind != InputEvent::Down) return;
            for (Window* t : G().tops)
                if (t->owner == top && (t->style & WS_VISIBLE) && !(t->style & WS_DISABLED)) {
                    InputEvent act{};
                    act.kind = InputEvent::Activate;
                    act.target = t->hwnd;
                    PushL(t, act);
                    break;
                }
            return;
        }
    }
    if (!w) return;
    ev.target = w->hwnd;
    PushL(w, ev);
}

namespace {

// Chooses only the thread, through the active window's queue, and leaves the target empty.
// KeyTargetL picks the window at retrieval, so a focus change made by earlier input is respected.
// Without an active window the event is dropped.
void RouteToActiveL(InputEvent ev) {
    Window* a = ActiveL();
    if (a) PushL(a, ev);
}

// Relies on the Win32 numbering, where each button's release is its press plus 1 and its double
// click is the press plus 2.
UINT MouseMessage(const InputEvent& ev, bool client, bool dbl) {
    UINT base = ev.button == 1 ? WM_RBUTTONDOWN : ev.button == 2 ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
    UINT m = ev.kind == InputEvent::Move ? WM_MOUSEMOVE
             : ev.kind == InputEvent::Up ? base + 1
                                         : base + (dbl ? 2 : 0);
    // The non-client messages lie a fixed distance below the client ones: 0x200 - 0xA0 = 0x160, so
    // WM_LBUTTONDOWN 0x201 becomes WM_NCLBUTTONDOWN 0xA1.
    return client ? m : m - (WM_MOUSEMOVE - WM_NCMOUSEMOVE);
}

bool IsDoubleClickL(Window* w, const InputEvent& ev) {
    if (ev.kind != InputEvent::Down || !(w->cls->wc.style & CS_DBLCLKS)) return false;
    const LastClick& c = g_lastClick;
    // The time difference is unsigned, so it stays right when the tick count wraps. Both limits
    // are inclusive: a press 4 pixels away still counts, 5 does not.
    return c.hwnd == w->hwnd && c.button == ev.button && ev.time - c.time <= GetDoubleClickTime() &&
           std::abs(ev.pt.x - c.pt.x) <= 4 && std::abs(ev.pt.y - c.pt.y) <= 4;
}

// Sends WM_PARENTNOTIFY up the chain of a child that was pressed.
void ParentNotify(HWND hwnd, UINT msg, POINT screen) {
    // Each round looks the window up again and releases the lock before sending, since the
    // parent's procedure may destroy windows. The climb ends at a window that has no parent or has
    // WS_EX_NOPARENTNOTIFY.
    for (;;) {
        HWND parent;
        {
            std::lock_guard<std::mutex> lk(G().mu);
            Window* w = FindL(hwnd);
            if (!w || !w->parent || (w->exStyle & WS_EX_NOPARENTNOTIFY)) return;
            parent = w->parent->hwnd;
        }
        // Starts from the original screen point each time, so every parent gets the position in
        // its own client coordinates.
        POINT p = screen;
        ScreenToClient(parent, &p);
        Send(parent, WM_PARENTNOTIFY, MAKEWPARAM(static_cast<WORD>(msg), 0),
             MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
        hwnd = parent;
    }
}

// Settles the target afresh, since the window may have gone or the capture changed while the event
// waited. Sends WM_NCHITTEST with no lock held, and returns false when the event has no window
// left to go to on this thread.
bool ConvertMouse(const QueuePtr& q, InputEvent& ev, MSG* out, LRESULT* hitOut) {
    HWND target;
    bool captured;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        Window* w = FindL(ev.target);
        Window* cap = FindL(G().capture);
        if (cap && cap->queue == q) w = cap;
        if (!w || w->queue != q) return false;
        target = w->hwnd;
        captured = w == cap;
    }
    LRESULT hit = HTCLIENT;
    // A captured window is not hit-tested and gets client messages wherever the point is.
    // Otherwise HTTRANSPARENT hands the question to the parent, and the event is dropped when
    // there is none.
    while (!captured) {
        hit =
            Send(target, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(ev.pt.x), static_cast<WORD>(ev.pt.y)));
        if (hit != HTTRANSPARENT) break;
        HWND parent = GetAncestor(target, GA_PARENT);
        if (!parent) return false;
        target = parent;
    }
    bool client = hit == HTCLIENT;
    bool dbl;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        // Looked up again because the WM_NCHITTEST handler ran unlocked and may have destroyed the
        // window.
        Window* w = FindL(target);
        if (!w) return false;
        dbl = IsDoubleClickL(w, ev);
    }
    UINT msg = MouseMessage(ev, client, dbl);
    LPARAM lp = MAKELPARAM(static_cast<WORD>(ev.pt.x), static_cast<WORD>(ev.pt.y));
    WPARAM wp = static_cast<WPARAM>(hit);
    // Client messages carry client coordinates and the MK_ flags from injection; non-client ones
    // keep screen coordinates and the hit code.
    if (client) {
        POINT p = ev.pt;
        ScreenToClient(target, &p);
        lp = MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
        wp = ev.keys;
    }
    *out = MSG{target, msg, wp, lp, ev.time, ev.pt};
    *hitOut = captured ? HTCLIENT : hit;
    // The hit test may have moved the event to a parent, so the caller's copy is brought in line
    // with the message.
    ev.target = target;
    return true;
}

}  // namespace

bool ConvertInput(const QueuePtr& q, InputEvent& ev, MSG* out, LRESULT* hit) {
    *hit = HTCLIENT;
    switch (ev.kind) {
        case InputEvent::Move:
        case InputEvent::Down:
        case InputEvent::Up:
            return ConvertMouse(q, ev, out, hit);
        case InputEvent::Activate:
            // No message is filled in: ApplyInput does all the work of an activation event.
            return true;
        default:
            break;
    }
    // Taken only after the mouse cases have returned, because ConvertMouse locks g.mu itself and
    // must send messages without it.
    std::lock_guard<std::mutex> lk(G().mu);
    Window* t = KeyTargetL(q);
    if (!t) return false;
    if (ev.kind == InputEvent::Wheel) {
        *out = MSG{t->hwnd,
                   WM_MOUSEWHEEL,
                   MAKEWPARAM(static_cast<WORD>(ev.keys), static_cast<WORD>(ev.wheel)),
                   MAKELPARAM(static_cast<WORD>(ev.pt.x), static_cast<WORD>(ev.pt.y)),
                   ev.time,
                   ev.pt};
    } else if (ev.kind == InputEvent::Char) {
        *out = MSG{t->hwnd, WM_CHAR, ev.vk, 1, ev.time, ev.pt};
    } else {
        // Alt and F10 count as system keys even when pressed alone, as does any key pressed while
        // Alt is down.
        bool sys = ev.alt || ev.vk == static_cast<UINT>(VK_MENU) || ev.vk == static_cast<UINT>(VK_F10);
        UINT msg = ev.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
        // The repeat count is fixed at 1 and bit 29 marks Alt. Alt+F4 gives 0x20000001 when
        // pressed and, with bits 30 and 31 added, 0xE0000001 when released.
        LPARAM lp = 1 | (ev.alt ? (1 << 29) : 0);
        if (!ev.down) lp |= static_cast<LPARAM>(0xC0000000u);
        *out = MSG{t->hwnd, msg, ev.vk, lp, ev.time, ev.pt};
    }
    return true;
}

// What retrieving an input message does besides returning it: activation, cursor, notices.
void ApplyInput(const InputEvent& ev, const MSG& m, LRESULT hit) {
    if (ev.kind == InputEvent::Activate) {
        ActivateWindow(ev.target, WA_CLICKACTIVE);
        return;
    }
    // The sync state moves only here, as input is retrieved, so GetKeyState matches the message
    // being handled while GetAsyncKeyState may already be ahead.
    if (ev.kind == InputEvent::Key) SetSync(static_cast<int>(ev.vk), ev.down);
    if (ev.kind != InputEvent::Move && ev.kind != InputEvent::Down && ev.kind != InputEvent::Up) return;
    if (ev.kind != InputEvent::Move) SetSync(ButtonVk(ev.button), ev.kind == InputEvent::Down);
    bool captured;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        captured = G().capture != nullptr;
        if (ev.kind == InputEvent::Down) {
            bool dbl = m.message == WM_LBUTTONDBLCLK || m.message == WM_RBUTTONDBLCLK ||
                       m.message == WM_MBUTTONDBLCLK;
            // A client-area double click wipes the record, so a quick third press starts as a
            // single click again.
            g_lastClick = dbl ? LastClick{} : LastClick{m.hwnd, ev.button, ev.time, ev.pt};
        }
    }
    if (ev.kind == InputEvent::Down) {
        HWND top = GetAncestor(m.hwnd, GA_ROOT);
        if (top && top != GetActiveWindowAny()) ActivateWindow(top, WA_CLICKACTIVE);
    }
    // The window is checked again because activation runs window procedures that may have
    // destroyed it. While the mouse was captured at retrieval, no WM_SETCURSOR is sent.
    if (!captured && IsWindow(m.hwnd))
        Send(m.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(m.hwnd),
             MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(m.message)));
    // Parents are told of a plain client press, even when the child's own message was a double
    // click or a non-client one.
    if (ev.kind == InputEvent::Down && IsWindow(m.hwnd))
        ParentNotify(m.hwnd, MouseMessage(ev, true, false), ev.pt);
}

void ResetInput() {
    for (auto& a : g_async) a.store(0);
    for (auto& s : g_sync) s.store(0);
    g_lastClick = LastClick{};
}

}  // namespace w32::wm

// ---- Raw input from the host ------------------------------------------------------------------

namespace w32::host {
using namespace wm;

namespace {
InputEvent Event(InputEvent::Kind kind, int x, int y) {
    InputEvent ev;
    ev.kind = kind;
    ev.pt = {x, y};
    ev.time = static_cast<DWORD>(clk::Now());
    // Sampled at this point, so MouseButton must update the async state first: a left press then
    // carries MK_LBUTTON and its release does not.
    ev.keys = MouseKeys();
    return ev;
}
}  // namespace

void MouseMove(int x, int y) {
    {
        // The lock ends with this block because RouteMouse takes the same non-recursive mutex.
        std::lock_guard<std::mutex> lk(G().mu);
        G().cursorPos = {x, y};
    }
    RouteMouse(Event(InputEvent::Move, x, y));
}

void MouseButton(int button, bool down, int x, int y) {
    // Out-of-range numbers are pulled to the nearest button: -1 acts as left, 7 as middle.
    button = std::clamp(button, 0, 2);
    SetAsync(ButtonVk(button), down);
    {
        std::lock_guard<std::mutex> lk(G().mu);
        G().cursorPos = {x, y};
    }
    InputEvent ev = Event(down ? InputEvent::Down : InputEvent::Up, x, y);
    ev.button = button;
    RouteMouse(ev);
}

// The wheel follows the active window and its focus, not the window under the pointer; the point
// only travels along in the message.
void MouseWheel(int delta, int x, int y) {
    InputEvent ev = Event(InputEvent::Wheel, x, y);
    ev.wheel = delta;
    std::lock_guard<std::mutex> lk(G().mu);
    RouteToActiveL(ev);
}

namespace {
void QueueChar(unsigned char c) {
    InputEvent ev = Event(InputEvent::Char, 0, 0);
    // The byte becomes the wParam of one WM_CHAR, so a two-byte Shift-JIS character arrives as two
    // messages.
    ev.vk = c;
    std::lock_guard<std::mutex> lk(G().mu);
    ev.pt = G().cursorPos;
    RouteToActiveL(ev);
}
}  // namespace

void Key(int vk, bool down) {
    vk &= 0xFF;
    SetAsync(vk, down);
    InputEvent ev = Event(InputEvent::Key, 0, 0);
    ev.vk = static_cast<UINT>(vk);
    ev.down = down;
    // Alt's own events don't get the flag; ConvertInput still makes them system keys by their
    // code.
    ev.alt = AsyncDown(VK_MENU) && vk != VK_MENU;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        ev.pt = G().cursorPos;
        RouteToActiveL(ev);
    }
    // Control characters (Enter, Esc, Tab, Backspace, Ctrl+C/V/X) are made by TranslateMessage, so
    // a key that a dialog, a menu or an accelerator took types nothing.
}

void Text(const char* utf8) {
    if (!utf8) return;
    std::string_view s(utf8);
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length of the UTF-8 sequence: 0xE3 >> 4 is 14, so 3 bytes. A
        // stray continuation byte such as 0x82 counts as 1, which keeps the loop advancing.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        std::string sjis;
        if (cp::FromUtf8(s.substr(i, n), sjis))  // characters without a Shift-JIS form are dropped
            for (char b : sjis) QueueChar(static_cast<unsigned char>(b));
        i += n;
    }
}

}  // namespace w32::host

// ---- Capture, cursor and key state ------------------------------------------------------------

namespace w32 {
using namespace wm;

HWND SetCapture(HWND hwnd) {
    HWND old;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        // An unknown handle leaves the present capture in place.
        if (!FindL(hwnd)) return nullptr;
        old = G().capture;
        G().capture = hwnd;
    }
    // Sent after the lock is released, since the old window's procedure may call back in.
    // Capturing the same window again sends nothing.
    if (old && old != hwnd && IsWindow(old)) Send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

BOOL ReleaseCapture() {
    HWND old;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        old = G().capture;
        // Cleared before the notice goes out, so the handler already sees the capture gone.
        G().capture = nullptr;
    }
    if (old && IsWindow(old)) Send(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    QueuePtr q = CurrentQueue();
    std::lock_guard<std::mutex> lk(G().mu);
    Window* w = FindL(G().capture);
    // A capture held by another thread's window is reported as null.
    return w && w->queue == q ? w->hwnd : nullptr;
}

namespace {
// Ids stay below 0x10000 and are multiplied by 4, so the largest offset is 0x3FFFC and the cursor
// and icon ranges can't overlap.
constexpr uintptr_t kCursorBase = kMiscHandleBase + 0x100000;
constexpr uintptr_t kIconBase = kMiscHandleBase + 0x200000;
}  // namespace

// System cursors are found with a null instance, the program's cursor 1000 with its own.
HCURSOR LoadCursorA(HINSTANCE, LPCSTR name) {
    uintptr_t id = reinterpret_cast<uintptr_t>(name);
    // Only numeric resource ids are accepted; a real string pointer gives null. Id 32512 becomes
    // offset 0x1FC00, which CursorId divides by 4 to get 32512 back.
    if (id == 0 || id >= 0x10000) return nullptr;
    return MakeHandle<HCURSOR>(kCursorBase + id * 4);
}

HICON LoadIconA(HINSTANCE, LPCSTR name) {
    uintptr_t id = reinterpret_cast<uintptr_t>(name);
    if (id == 0 || id >= 0x10000) return nullptr;
    return MakeHandle<HICON>(kIconBase + id * 4);
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        old = G().cursor;
        G().cursor = cursor;
    }
    if (old != cursor)
        if (Host* h = GetHost()) h->SetCursor(host::CursorId());
    return old;
}

HCURSOR GetCursor() {
    std::lock_guard<std::mutex> lk(G().mu);
    return G().cursor;
}

// Keeps no display count: the result depends only on the argument.
int ShowCursor(BOOL show) { return show ? 0 : -1; }

BOOL GetCursorPos(LPPOINT pt) {
    if (!pt) return FALSE;
    std::lock_guard<std::mutex> lk(G().mu);
    *pt = G().cursorPos;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    // Goes in as injected input, so the move is also routed to a window and queued like one from
    // the host.
    host::MouseMove(x, y);
    return TRUE;
}

HWND WindowFromPoint(POINT pt) {
    std::lock_guard<std::mutex> lk(G().mu);
    Window* w = WindowFromPointL(pt, true);
    return w ? w->hwnd : nullptr;
}

// Takes a point in the parent's client coordinates and looks at direct children only, hidden and
// disabled ones included. A point on no child gives the parent if it lies in the client area, else
// null.
HWND ChildWindowFromPoint(HWND parent, POINT pt) {
    std::lock_guard<std::mutex> lk(G().mu);
    Window* p = FindL(parent);
    if (!p) return nullptr;
    POINT s = ClientOriginScreenL(p);
    s.x += pt.x;
    s.y += pt.y;
    for (Window* c : p->children)
        if (ContainsL(c, s)) return c->hwnd;
    RECT c = {0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
    return pt.x >= c.left && pt.y >= c.top && pt.x < c.right && pt.y < c.bottom ? parent : nullptr;
}

SHORT GetAsyncKeyState(int vk) {
    auto& a = g_async[vk & 0xFF];
    // fetch_and returns the value from before the clearing, so the press is reported once while
    // the down bit stays.
    uint8_t v = a.fetch_and(static_cast<uint8_t>(~2));
    return static_cast<SHORT>(((v & 1) ? 0x8000 : 0) | ((v & 2) ? 1 : 0));
}

SHORT GetKeyState(int vk) {
    // Bit 1 means toggled here, not pressed since the last call, and reading leaves it unchanged.
    uint8_t v = g_sync[vk & 0xFF].load();
    return static_cast<SHORT>(((v & 1) ? 0x8000 : 0) | ((v & 2) ? 1 : 0));
}

}  // namespace w32

namespace w32::host {
int CursorId() {
    std::lock_guard<std::mutex> lk(wm::G().mu);
    uintptr_t v = HandleValue(wm::G().cursor);
    // Reverses LoadCursorA's arithmetic; a null cursor or a handle outside the cursor range gives
    // 0.
    return v >= kMiscHandleBase + 0x100000 && v < kMiscHandleBase + 0x200000
               ? static_cast<int>((v - (kMiscHandleBase + 0x100000)) / 4)
               : 0;
}
}  // namespace w32::host
