// Window classes, creation and destruction, window longs, properties, the window tree and text.
#include <algorithm>
#include <cstring>

#include "w32/gdi/gdi.h"
#include "w32/sys/codepage.h"
#include "w32/wm/host.h"
#include "w32/wm/internal.h"

namespace w32::wm {

// Keeps the tables of windows and window classes behind one mutex and turns the class, creation,
// destruction, long, property and tree calls into changes to them. Functions ending in L expect
// the caller to hold that mutex. It is released before a message is sent, because procedures call
// back in, and the window is then looked up again by handle, since its procedure may have
// destroyed it. Creation links the record first and destroys it if a message refuses it;
// destruction sends its messages first and frees the record last. The table owns the records,
// while the tree lists hold raw pointers.
State& G() {
    static State s;
    return s;
}

// The pointer holds only while the caller keeps the manager's lock; without it another thread may
// free the window.
Window* FindL(HWND hwnd) {
    auto& g = G();
    auto it = g.windows.find(HandleValue(hwnd));
    return it == g.windows.end() ? nullptr : it->second.get();
}

// The shared pointer keeps the record alive after the lock is gone, though the window may have
// left the table by then.
WindowPtr Ref(HWND hwnd) {
    std::lock_guard<std::mutex> lk(G().mu);
    auto it = G().windows.find(HandleValue(hwnd));
    return it == G().windows.end() ? nullptr : it->second;
}

bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && cp::EqualNoCase(a, b);
}

std::string ClassKey(LPCSTR name) {
    // A value under 0x10000 is an atom, not an address, and must not be read as text: 49 becomes
    // "#49".
    uintptr_t v = reinterpret_cast<uintptr_t>(name);
    if (v < 0x10000) return "#" + std::to_string(v);
    return name;
}

namespace {

// A class by name or atom: the program's classes of that instance first, then any program
// class, then the platform's own.
ClassPtr FindClassL(LPCSTR name, HINSTANCE inst, bool systemOnly) {
    auto& g = G();
    uintptr_t v = reinterpret_cast<uintptr_t>(name);
    auto match = [&](const ClassPtr& c) { return v < 0x10000 ? c->atom == v : SameName(c->name, name); };
    if (!name) return nullptr;
    if (!systemOnly) {
        for (auto& c : g.classes)
            if (match(c) && c->wc.hInstance == inst) return c;
        for (auto& c : g.classes)
            if (match(c)) return c;
    }
    // Outside a system-only search the program's classes were tried first, so one named like a
    // platform class hides it.
    for (auto& c : g.systemClasses)
        if (match(c)) return c;
    if (systemOnly)
        for (auto& c : g.classes)
            if (match(c) && c->wc.hInstance == nullptr) return c;
    return nullptr;
}

ATOM AddClass(const WNDCLASSEXA& wc, bool system) {
    if (!wc.lpszClassName || reinterpret_cast<uintptr_t>(wc.lpszClassName) < 0x10000 || !*wc.lpszClassName)
        return 0;
    if (wc.cbClsExtra < 0 || wc.cbWndExtra < 0 || wc.cbWndExtra > 4096) return 0;
    auto& g = G();
    std::lock_guard<std::mutex> lk(g.mu);
    auto& list = system ? g.systemClasses : g.classes;
    // Two instances may each register the same name; a repeat for one instance fails.
    for (auto& c : list)
        if (SameName(c->name, wc.lpszClassName) && (system || c->wc.hInstance == wc.hInstance)) {
            if (!system) return 0;  // already registered
            c->wc = wc;             // the platform may re-register its own class
            // The struct just copied in points at the caller's string, so it is turned back to the
            // class's own copy. Windows already made share this record but keep the procedure they
            // copied at creation.
            c->wc.lpszClassName = c->name.c_str();
            return c->atom;
        }
    auto c = std::make_shared<WndClass>();
    c->wc = wc;
    c->name = wc.lpszClassName;
    // Strings are copied because the caller's may be gone later; a menu resource number below
    // 0x10000 stays a number.
    if (wc.lpszMenuName && reinterpret_cast<uintptr_t>(wc.lpszMenuName) >= 0x10000) {
        c->menuName = wc.lpszMenuName;
        c->wc.lpszMenuName = c->menuName.c_str();
    }
    c->wc.lpszClassName = c->name.c_str();
    c->atom = g.nextAtom++;
    c->system = system;
    list.push_back(c);
    return c->atom;
}

WNDCLASSEXA FromA(const WNDCLASSA& a) {
    WNDCLASSEXA e{};
    e.cbSize = sizeof(e);
    e.style = a.style;
    e.lpfnWndProc = a.lpfnWndProc;
    e.cbClsExtra = a.cbClsExtra;
    e.cbWndExtra = a.cbWndExtra;
    e.hInstance = a.hInstance;
    e.hIcon = a.hIcon;
    e.hCursor = a.hCursor;
    e.hbrBackground = a.hbrBackground;
    e.lpszMenuName = a.lpszMenuName;
    e.lpszClassName = a.lpszClassName;
    return e;
}

}  // namespace

ATOM RegisterSystemClass(const WNDCLASSEXA& wc) { return AddClass(wc, true); }

void SetMenuHooks(MenuHooks hooks) { G().hooks = std::move(hooks); }
void SetScrollBarHooks(ScrollBarHooks hooks) { G().scrollHooks = std::move(hooks); }

}  // namespace w32::wm

namespace w32 {
using namespace wm;

ATOM RegisterClassA(const WNDCLASSA* wc) { return wc ? AddClass(FromA(*wc), false) : 0; }
ATOM RegisterClassExA(const WNDCLASSEXA* wc) { return wc ? AddClass(*wc, false) : 0; }

// Only the program's classes are searched, so a platform class cannot be removed this way, and an
// atom works as well as a name.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) {
    auto& g = G();
    std::lock_guard<std::mutex> lk(g.mu);
    if (!className) return FALSE;
    for (auto it = g.classes.begin(); it != g.classes.end(); ++it) {
        uintptr_t v = reinterpret_cast<uintptr_t>(className);
        bool match = v < 0x10000 ? (*it)->atom == v : SameName((*it)->name, className);
        if (!match || (*it)->wc.hInstance != instance) continue;
        for (auto& [h, w] : g.windows)
            if (w->cls == *it) return FALSE;  // still in use
        g.classes.erase(it);
        return TRUE;
    }
    return FALSE;
}

BOOL GetClassInfoExA(HINSTANCE instance, LPCSTR className, WNDCLASSEXA* out) {
    std::lock_guard<std::mutex> lk(G().mu);
    ClassPtr c = FindClassL(className, instance, instance == nullptr);
    // FindClassL can fall back to another instance's class; that is refused here, while a platform
    // class passes for any instance.
    if (!c || (instance && !c->system && c->wc.hInstance != instance)) return FALSE;
    // The name pointers in the copy lead into the class record and end with it.
    if (out) *out = c->wc;
    return TRUE;
}

BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA* out) {
    WNDCLASSEXA e{};
    if (!GetClassInfoExA(instance, className, &e)) return FALSE;
    if (out) {
        *out = WNDCLASSA{e.style, e.lpfnWndProc, e.cbClsExtra,    e.cbWndExtra,   e.hInstance,
                         e.hIcon, e.hCursor,     e.hbrBackground, e.lpszMenuName, e.lpszClassName};
    }
    return TRUE;
}

int GetClassNameA(HWND hwnd, LPSTR buf, int size) {
    std::lock_guard<std::mutex> lk(G().mu);
    Window* w = FindL(hwnd);
    if (!w || !buf || size <= 0) return 0;
    // One byte is kept for the terminator: "Button" in a 5-byte buffer gives "Butt" and the answer
    // 4.
    int n = std::min<int>(static_cast<int>(w->cls->name.size()), size - 1);
    std::memcpy(buf, w->cls->name.data(), n);
    buf[n] = 0;
    return n;
}

}  // namespace w32

namespace w32::wm {
namespace {

// The arguments of one CreateWindowExA call. Position and size are still raw, so x or w may be
// CW_USEDEFAULT, and menu carries the control id when style has WS_CHILD.
struct CreateArgs {
    DWORD exStyle;
    LPCSTR className;
    LPCSTR name;
    DWORD style;
    int x, y, w, h;
    HWND parent;
    HMENU menu;
    HINSTANCE inst;
    LPVOID param;
};

// Places a new window's rectangle; CW_USEDEFAULT cascades top-level windows.
RECT InitialRectL(const CreateArgs& a, bool child) {
    auto& g = G();
    int x = a.x, y = a.y, w = a.w, h = a.h;
    if (!child && x == CW_USEDEFAULT) {
        // Counts 0 to 7 give offsets 0, 26 and so on up to 182, then the cascade starts again at
        // 0.
        int step = 26 * (g.defaultPosCount++ % 8);
        x = step;
        y = step;
    } else if (x == CW_USEDEFAULT) {
        x = y = 0;
    }
    if (w == CW_USEDEFAULT) {
        // A 1024 by 768 screen gives 768 by 576; h is not looked at when w is the default.
        w = child ? 0 : g.screenW * 3 / 4;
        h = child ? 0 : g.screenH * 3 / 4;
    }
    return RECT{x, y, x + std::max(w, 0), y + std::max(h, 0)};
}

// Builds and links the window record; null when the class or the parent is wrong.
WindowPtr MakeWindowL(const CreateArgs& a) {
    auto& g = G();
    ClassPtr cls = FindClassL(a.className, a.inst, false);
    if (!cls) return nullptr;
    bool child = (a.style & WS_CHILD) != 0;
    Window* parent = nullptr;
    Window* owner = nullptr;
    if (a.parent) {
        Window* p = FindL(a.parent);
        // A parent on its way out is refused: its children may already have been collected for
        // their destroy messages, and a late one would miss them.
        if (!p || p->destroying) return nullptr;
        // Without WS_CHILD the same argument names an owner, raised to the top-level window above
        // it.
        if (child)
            parent = p;
        else
            owner = TopLevelL(p);
    } else if (child) {
        return nullptr;  // a child needs a parent
    }
    auto w = std::make_shared<Window>();
    w->hwnd = MakeHandle<HWND>(g.nextHwnd);
    g.nextHwnd += 4;
    w->cls = cls;
    w->proc = cls->wc.lpfnWndProc;
    // Visibility waits for ShowWindow at the end of creation, so the window does not show before
    // WM_CREATE has run.
    w->style = a.style & ~WS_VISIBLE;
    w->exStyle = a.exStyle;
    w->instance = a.inst;
    if (child)
        w->id = static_cast<LONG_PTR>(reinterpret_cast<uintptr_t>(a.menu));
    else
        w->menu = a.menu;
    w->extra.assign(static_cast<size_t>(cls->wc.cbWndExtra), 0);
    w->text = a.name && reinterpret_cast<uintptr_t>(a.name) >= 0x10000 ? a.name : "";
    w->parent = parent;
    w->owner = owner;
    w->rect = InitialRectL(a, child);
    // The window belongs to the creating thread; DestroyWindow compares this queue with the
    // caller's.
    w->queue = CurrentQueue();
    w->queue->ownsWindows = true;
    w->surface = std::make_shared<gdi::Surface>();
    // The record enters the table before the first message, so that the procedure can use the
    // handle inside WM_NCCREATE.
    g.windows.emplace(HandleValue(w->hwnd), w);
    // The front of a list is the top of the Z order, which is where GetTopWindow reads it.
    if (parent)
        parent->children.insert(parent->children.begin(), w.get());
    else
        g.tops.insert(g.tops.begin(), w.get());
    NormalizeZOrderL();
    return w;
}

// Asks the procedure for its limits and fits the size to them, keeping the top left corner. Call
// it without the manager's lock, since it sends a message.
void ClampToTrackSize(HWND hwnd, RECT& r) {
    MINMAXINFO mmi{};
    auto& g = G();
    mmi.ptMaxSize = {g.screenW, g.screenH};
    mmi.ptMaxTrackSize = {g.screenW + 64, g.screenH + 64};
    mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMIN), GetSystemMetrics(SM_CYMIN)};
    Send(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    // The upper bound is raised to the lower one, as std::clamp is undefined when they cross: a
    // minimum of 200 with a maximum of 150 gives 200.
    int w = std::clamp<int>(r.right - r.left, mmi.ptMinTrackSize.x,
                            std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x));
    int h = std::clamp<int>(r.bottom - r.top, mmi.ptMinTrackSize.y,
                            std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y));
    r.right = r.left + w;
    r.bottom = r.top + h;
}

// WM_NCCALCSIZE: the procedure turns the window rectangle (parent coordinates) into the client.
void CalcClient(HWND hwnd) {
    RECT r{};
    {
        std::lock_guard<std::mutex> lk(G().mu);
        Window* w = FindL(hwnd);
        if (!w) return;
        r = w->rect;
    }
    // The procedure works on a copy with the lock free, because it may call back into the manager.
    RECT proposed = r;
    Send(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&proposed));
    std::lock_guard<std::mutex> lk(G().mu);
    Window* w = FindL(hwnd);
    if (!w) return;
    int ww = r.right - r.left, wh = r.bottom - r.top;
    // Makes the answer relative to the window: (100, 50, 500, 350) answered with (104, 80, 496,
    // 346) gives a client of (4, 30, 396, 296).
    RECT c{proposed.left - r.left, proposed.top - r.top, proposed.right - r.left, proposed.bottom - r.top};
    // The near edges are clamped first because they are the lower bounds of the far ones. An
    // inside-out answer, left 50 and right 20, ends with both at 50 and an empty client.
    c.left = std::clamp<LONG>(c.left, 0, ww);
    c.top = std::clamp<LONG>(c.top, 0, wh);
    c.right = std::clamp<LONG>(c.right, c.left, ww);
    c.bottom = std::clamp<LONG>(c.bottom, c.top, wh);
    w->client = c;
    SetSurfaceSizeL(w);
}

void FreeWindowL(Window* w);

// The host shows the main window's title.
void NoteMainTitle(HWND hwnd) {
    std::string title;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        Window* w = FindL(hwnd);
        if (!w || G().mainWindow != hwnd) return;
        title = w->text;
    }
    if (Host* h = GetHost()) h->SetTitle(title);
}

}  // namespace

void RecalcClient(HWND hwnd) { CalcClient(hwnd); }

}  // namespace w32::wm

namespace w32 {
using namespace wm;

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    CreateArgs a{exStyle, className, windowName, style, x, y, width, height, parent, menu, instance, param};
    HWND hwnd;
    bool child = (style & WS_CHILD) != 0;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        WindowPtr w = MakeWindowL(a);
        if (!w) return nullptr;
        hwnd = w->hwnd;
        // The main window: the first unowned top-level window that is not a bare popup (the
        // game's has WS_POPUP with a caption) nor a tool window.
        const bool framed = !(style & WS_POPUP) || (style & WS_CAPTION) == WS_CAPTION;
        if (!child && !w->owner && framed && !(exStyle & WS_EX_TOOLWINDOW) && !G().mainWindow)
            G().mainWindow = hwnd;
    }
    CREATESTRUCTA cs{param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
                     windowName, className, exStyle};
    // Windows with a sizing frame or a caption start at least at the minimum tracking size; a
    // plain border (a menu, a drop-down list) keeps the size asked for.
    if (!child && ((style & WS_THICKFRAME) || (style & WS_CAPTION) == WS_CAPTION)) {
        WindowPtr w = Ref(hwnd);
        if (!w) return nullptr;
        RECT r = w->rect;
        ClampToTrackSize(hwnd, r);
        std::lock_guard<std::mutex> lk(G().mu);
        if (Window* ww = FindL(hwnd)) ww->rect = r;
    }
    // Zero refuses the window here, while WM_CREATE below refuses with -1. Either way the record
    // is already linked, so DestroyWindow has to remove it.
    if (!Send(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // The client is worked out between the two messages so that a WM_CREATE handler can measure it
    // and lay out its controls.
    CalcClient(hwnd);
    if (Send(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    RECT rc{}, wr{};
    DWORD ex = 0;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        // The procedure may have destroyed the window in WM_CREATE without answering -1, so it is
        // looked up again.
        Window* w = FindL(hwnd);
        if (!w) return nullptr;
        w->created = true;
        rc = w->client;
        wr = w->rect;
        ex = w->exStyle;
    }
    Send(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right - rc.left, rc.bottom - rc.top));
    // The position is the client's corner in parent coordinates: a window at 100 with a client
    // offset of 4 sends 104. The cast keeps the low 16 bits, so -10 travels as 0xFFF6.
    Send(hwnd, WM_MOVE, 0,
         MAKELPARAM(static_cast<WORD>(wr.left + rc.left), static_cast<WORD>(wr.top + rc.top)));
    if (child && !(ex & WS_EX_NOPARENTNOTIFY))
        Send(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, LOWORD(reinterpret_cast<uintptr_t>(menu))),
             reinterpret_cast<LPARAM>(hwnd));
    if (!IsWindow(hwnd)) return nullptr;
    NoteMainTitle(hwnd);
    PaintNonClient(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
    // The argument is tested because the record had WS_VISIBLE taken out. Minimized wins when both
    // size styles are set.
    if (style & WS_VISIBLE) {
        int cmd = (style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                  : (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                          : SW_SHOW;
        ShowWindow(hwnd, cmd);
    }
    return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL IsWindow(HWND hwnd) {
    std::lock_guard<std::mutex> lk(G().mu);
    return FindL(hwnd) != nullptr;
}

}  // namespace w32

namespace w32::wm {
namespace {

void SendDestroyTree(HWND hwnd) {
    // Parents hear WM_DESTROY before their children, while the tree below them is still linked.
    Send(hwnd, WM_DESTROY, 0, 0);
    std::vector<HWND> kids;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        Window* w = FindL(hwnd);
        if (!w) return;
        for (Window* c : w->children) {
            // From here on a handler's own DestroyWindow on this child answers FALSE, so the child
            // gets no second WM_DESTROY.
            c->destroying = true;
            kids.push_back(c->hwnd);
        }
    }
    for (HWND k : kids) SendDestroyTree(k);
}

void SendNcDestroyTree(HWND hwnd) {
    std::vector<HWND> kids;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        Window* w = FindL(hwnd);
        if (!w) return;
        for (Window* c : w->children) kids.push_back(c->hwnd);
    }
    for (HWND k : kids) SendNcDestroyTree(k);
    Send(hwnd, WM_NCDESTROY, 0, 0);
    std::lock_guard<std::mutex> lk(G().mu);
    // The record stays findable during WM_NCDESTROY and goes only afterwards; the handle means
    // nothing from here on.
    if (Window* w = FindL(hwnd)) FreeWindowL(w);
}

// Unlinks a window and everything below it and drops it from every table.
void FreeWindowL(Window* w) {
    // Each nested call takes the front child out of w->children, which is what ends the loop.
    auto& g = G();
    while (!w->children.empty()) FreeWindowL(w->children.front());
    // Owned windows are not freed here; their raw owner pointer is cleared so that it cannot
    // dangle.
    for (auto& [h, o] : g.windows)
        if (o->owner == w) o->owner = nullptr;
    auto& list = w->parent ? w->parent->children : g.tops;
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
    if (g.active == w->hwnd) g.active = nullptr;
    if (g.capture == w->hwnd) g.capture = nullptr;
    if (g.mainWindow == w->hwnd) g.mainWindow = nullptr;
    RemoveWindowFromQueues(w);
    if (w->region) DeleteObject(w->region);  // a window owns the region it was given
    g.windows.erase(HandleValue(w->hwnd));   // the record goes when its last reference does
    // The erase may have freed w, so nothing after it may touch the pointer.
    NotifyScreenChanged();
}

}  // namespace

// Drops a thread's windows without messages (the thread has ended).
void FreeThreadWindowsL(const Queue* q) {
    auto& g = G();
    // FreeWindowL erases from the table being walked, so the walk stops at each find and starts
    // over.
    for (bool found = true; found;) {
        found = false;
        for (auto& [h, w] : g.windows)
            if (w->queue.get() == q) {
                Window* top = w.get();
                while (top->parent && top->parent->queue.get() == q) top = top->parent;
                FreeWindowL(top);
                found = true;
                break;
            }
    }
}

void ResetWindowsL() {
    auto& g = G();
    while (!g.windows.empty()) {
        Window* w = g.windows.begin()->second.get();
        while (w->parent) w = w->parent;
        FreeWindowL(w);
    }
    // The handle counter and the platform's classes are left alone, so a handle kept from before
    // the reset does not match the next window made.
    g.tops.clear();
    g.classes.clear();
    g.active = g.capture = g.mainWindow = nullptr;
    g.defaultPosCount = 0;
}

}  // namespace w32::wm

namespace w32 {
using namespace wm;

BOOL DestroyWindow(HWND hwnd) {
    std::vector<HWND> owned;
    HWND parent = nullptr;
    LONG_PTR id = 0;
    bool notify = false;
    bool hadCapture = false;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        Window* w = FindL(hwnd);
        // A second call, for instance from inside WM_DESTROY, stops here, and so does one from a
        // thread that did not create the window.
        if (!w || w->destroying || w->queue != CurrentQueue()) return FALSE;
        w->destroying = true;
        // Owned windows are listed now and destroyed after the lock is dropped, since each destroy
        // changes this table.
        for (auto& [h, o] : G().windows)
            if (o->owner == w && !o->destroying) owned.push_back(o->hwnd);
        parent = w->parent ? w->parent->hwnd : nullptr;
        id = w->id;
        notify = parent && !(w->exStyle & WS_EX_NOPARENTNOTIFY);
        Window* cap = FindL(G().capture);
        hadCapture = cap && IsDescendantL(w, cap);
    }
    for (HWND o : owned) DestroyWindow(o);
    // The window is hidden, and activation moved on, before its procedure hears WM_DESTROY and
    // starts to take its data apart.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    ActivateOtherThan(hwnd);
    if (hadCapture) ReleaseCapture();
    if (notify)
        Send(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, LOWORD(id)), reinterpret_cast<LPARAM>(hwnd));
    // For a window A with a child B the order is WM_DESTROY to A, then to B, then WM_NCDESTROY to
    // B, then to A.
    SendDestroyTree(hwnd);
    SendNcDestroyTree(hwnd);
    return TRUE;
}

}  // namespace w32

// ---- Window longs and procedures -------------------------------------------------------------

namespace w32::wm {
namespace {

// Small numbers that stand for procedure addresses in the 32-bit window longs.
constexpr uint32_t kProcTokenBase = 0xFFFF0000u;
std::mutex g_tokenMu;
// The index is the token, so entries are kept for good; removing one would redirect tokens already
// handed out.
std::vector<WNDPROC> g_tokens;

LONG ProcToken(WNDPROC p) {
    if (!p) return 0;
    std::lock_guard<std::mutex> lk(g_tokenMu);
    // A known procedure gets its old token again. The third distinct one has index 2 and becomes
    // 0xFFFF0002.
    auto it = std::find(g_tokens.begin(), g_tokens.end(), p);
    size_t i = it - g_tokens.begin();
    if (it == g_tokens.end()) {
        // The last index is 0xFFFE, so no token reaches 0xFFFFFFFF; a new procedure answers 0 once
        // the list is full.
        if (g_tokens.size() >= 0xFFFF) return 0;
        g_tokens.push_back(p);
    }
    return static_cast<LONG>(kProcTokenBase + static_cast<uint32_t>(i));
}

}  // namespace

WNDPROC ResolveProc(WNDPROC p) {
    uintptr_t v = reinterpret_cast<uintptr_t>(p);
    uint32_t hi = static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32);
    uint32_t lo = static_cast<uint32_t>(v);
    // A token held in a LONG is sign-extended when widened, to 0xFFFFFFFFFFFF0002; that form and
    // the zero-extended one are both accepted. An index not yet handed out gives null.
    if ((hi == 0 || hi == 0xFFFFFFFFu) && lo >= kProcTokenBase) {
        std::lock_guard<std::mutex> lk(g_tokenMu);
        size_t i = lo - kProcTokenBase;
        return i < g_tokens.size() ? g_tokens[i] : nullptr;
    }
    return p;
}

namespace {

bool ExtraSlot(Window* w, int index, size_t bytes) {
    // The whole slot must fit: with 8 extra bytes, index 4 takes a 4-byte value but not an 8-byte
    // one.
    return index >= 0 && static_cast<size_t>(index) + bytes <= w->extra.size();
}

LONG_PTR GetLongL(Window* w, int index, bool wide) {
    switch (index) {
        case GWL_WNDPROC:
            // A 64-bit address does not fit a 32-bit long, so that form gets a token which
            // ResolveProc turns back.
            return wide ? reinterpret_cast<LONG_PTR>(w->proc) : ProcToken(w->proc);
        case GWL_HINSTANCE:
            return reinterpret_cast<LONG_PTR>(w->instance);
        case GWL_HWNDPARENT:
            return reinterpret_cast<LONG_PTR>(w->parent  ? w->parent->hwnd
                                              : w->owner ? w->owner->hwnd
                                                         : nullptr);
        case GWL_ID:
            return w->id;
        case GWL_STYLE:
            return static_cast<LONG>(w->style);
        case GWL_EXSTYLE:
            return static_cast<LONG>(w->exStyle);
        case GWL_USERDATA:
            return wide ? w->userData : static_cast<LONG>(w->userData);
        default:
            break;
    }
    if (ExtraSlot(w, index, wide ? 8 : 4)) {
        int64_t v64 = 0;
        int32_t v32 = 0;
        if (wide) {
            std::memcpy(&v64, w->extra.data() + index, 8);
            return static_cast<LONG_PTR>(v64);
        }
        std::memcpy(&v32, w->extra.data() + index, 4);
        return v32;
    }
    return 0;
}

// Returns the old value; ok false for a bad index.
LONG_PTR SetLongL(Window* w, int index, LONG_PTR value, bool wide, bool& ok, bool& styleChanged) {
    ok = true;
    LONG_PTR old = GetLongL(w, index, wide);
    switch (index) {
        case GWL_WNDPROC: {
            // The 32-bit form takes only the numbers it handed out: a cut-down address would crash.
            WNDPROC given = reinterpret_cast<WNDPROC>(value);
            WNDPROC p = wide ? given : ResolveProc(given);
            // ResolveProc hands back a non-token unchanged, which is how a plain address in the
            // 32-bit form is spotted and refused.
            if (!p || (!wide && p == given)) {
                ok = false;
                return 0;
            }
            w->proc = p;
            return old;
        }
        case GWL_ID:
            w->id = value;
            return old;
        case GWL_STYLE:
            w->style = static_cast<DWORD>(value);
            styleChanged = true;
            return old;
        case GWL_EXSTYLE:
            w->exStyle = static_cast<DWORD>(value);
            styleChanged = true;
            return old;
        case GWL_USERDATA:
            w->userData = value;
            return old;
        case GWL_HWNDPARENT:
            // A child ignores this index; SetParent moves it. A handle that is not found leaves
            // the window without an owner.
            if (!w->parent) w->owner = FindL(reinterpret_cast<HWND>(value));
            return old;
        default:
            break;
    }
    // A 32-bit write into an aligned 8-byte slot fills the slot, so a pointer-sized read agrees.
    if (!wide && index % 8 == 0 && ExtraSlot(w, index, 8)) wide = true;
    // Checked after the widening: with 12 extra bytes a 32-bit write at 0 fills 8 bytes, but one
    // at 8 has only 4 left and stays narrow.
    if (!ExtraSlot(w, index, wide ? 8 : 4)) {
        ok = false;
        return 0;
    }
    if (wide) {
        int64_t v = value;
        std::memcpy(w->extra.data() + index, &v, 8);
    } else {
        int32_t v = static_cast<int32_t>(value);
        std::memcpy(w->extra.data() + index, &v, 4);
    }
    return old;
}

LONG_PTR GetLong(HWND hwnd, int index, bool wide) {
    std::lock_guard<std::mutex> lk(G().mu);
    Window* w = FindL(hwnd);
    return w ? GetLongL(w, index, wide) : 0;
}

LONG_PTR SetLong(HWND hwnd, int index, LONG_PTR value, bool wide) {
    bool ok = false, styleChanged = false;
    LONG_PTR old;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        Window* w = FindL(hwnd);
        if (!w) return 0;
        old = SetLongL(w, index, value, wide, ok, styleChanged);
    }
    // The repaint waits until the lock is released, because it works from the handle and looks at
    // the window anew.
    if (styleChanged) {
        NotifyScreenChanged();
        PaintNonClient(hwnd);
    }
    // The answer 0 means a bad index or handle, but also an old value that was 0.
    return ok ? old : 0;
}

}  // namespace
}  // namespace w32::wm

namespace w32 {
using namespace wm;

LONG GetWindowLongA(HWND hwnd, int index) { return static_cast<LONG>(GetLong(hwnd, index, false)); }
LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
    return static_cast<LONG>(SetLong(hwnd, index, value, false));
}
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) { return GetLong(hwnd, index, true); }
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) { return SetLong(hwnd, index, value, true); }

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Resolving lets a subclass pass on the 32-bit number it got from SetWindowLongA.
    WNDPROC p = ResolveProc(proc);
    if (!p) return 0;
    return p(hwnd, msg, wParam, lParam);
}

// ---- Properties -------------------------------------------------------------------------------

BOOL SetPropA(HWND hwnd, LPCSTR name, HANDLE data) {
    if (!name) return FALSE;
    std::lock_guard<std::mutex> lk(G().mu);
    Window* w = FindL(hwnd);
    if (!w) return FALSE;
    // Atoms and names share one list through the key, so atom 49 and the string "#49" are one
    // property.
    std::string key = ClassKey(name);
    for (auto& p : w->props)
        if (SameName(p.first, key)) {
            // Replacing keeps one entry for a name, whatever its letter case; the old handle is
            // dropped, not freed.
            p.second = data;
            return TRUE;
        }
    w->props.emplace_back(key, data);
    return TRUE;
}

HANDLE GetPropA(HWND hwnd, LPCSTR name) {
    if (!name) return nullptr;
    std::lock_guard<std::mutex> lk(G().mu);
    Window* w = FindL(hwnd);
    if (!w) return nullptr;
    std::string key = ClassKey(name);
    for (auto& p : w->props)
        if (SameName(p.first, key)) return p.second;
    return nullptr;
}

HANDLE RemovePropA(HWND hwnd, LPCSTR name) {
    if (!name) return nullptr;
    std::lock_guard<std::mutex> lk(G().mu);
    Window* w = FindL(hwnd);
    if (!w) return nullptr;
    std::string key = ClassKey(name);
    for (auto it = w->props.begin(); it != w->props.end(); ++it)
        if (SameName(it->first, key)) {
            HANDLE h = it->second;
            w->props.erase(it);
            return h;
        }
    return nullptr;
}

// ---- Tree -------------------------------------------------------------------------------------

HWND GetParent(HWND hwnd) {
    std::lock_guard<std::mutex> lk(G().mu);
    Window* w = FindL(hwnd);
    if (!w) return nullptr;
    if (w->parent) return w->parent->hwnd;
    // A top-level window answers its owner, so this is not strictly the parent; GetAncestor with
    // GA_PARENT gives that.
    return w->owner ? w->owner->hwnd : nullptr;
}

HWND SetParent(HWND child, HWND newParent) {
    std::lock_guard<std::mutex> lk(G().mu);
    Window* w = FindL(child);
    Window* p = newParent ? FindL(newParent) : nullptr;
    // Moving a window below itself would close the tree into a loop. Null also comes back on
    // success when the window had no parent.
    if (!w || (newParent && !p) || (p && IsDescendantL(w, p))) return nullptr;
    HWND old = w->parent ? w->parent->hwnd : nullptr;
    // The list must be picked before w->parent changes, or the window would be sought in its new
    // home and stay linked in the old one.
    auto& from = w->parent ? w->parent->children : G().tops;
    from.erase(std::remove(from.begin(), from.end(), w), from.end());
    w->parent = p;
    if (p) {
        // The style bits have to follow the tree, as GetMenu and SetMenu read WS_CHILD rather than
        // the parent pointer.
        w->style |= WS_CHILD;
        w->style &= ~WS_POPUP;
        w->owner = nullptr;
        p->children.insert(p->children.begin(), w);
    } else {
        w->style &= ~WS_CHILD;
        G().tops.insert(G().tops.begin(), w);
    }
    NormalizeZOrderL();
    NotifyScreenChanged();
    return old;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
    std::lock_guard<std::mutex> lk(G().mu);
    Window* w = FindL(hwnd);
    if (!w) return nullptr;
    // Siblings run from top to bottom, so GW_HWNDNEXT goes lower and GW_HWNDPREV higher.
    auto& sibs = w->parent ? w->parent->children : G().tops;
    auto it = std::find(sibs.begin(), sibs.end(), w);
    switch (cmd) {
        case GW_HWNDFIRST:
            return sibs.empty() ? nullptr : sibs.front()->hwnd;
        case GW_HWNDLAST:
            return sibs.empty() ? nullptr : sibs.back()->hwnd;
        case GW_HWNDNEXT:
            return (it == sibs.end() || it + 1 == sibs.end()) ? nullptr : (*(it + 1))->hwnd;
        case GW_HWNDPREV:
            return (it == sibs.end() || it == sibs.begin()) ? nullptr : (*(it - 1))->hwnd;
        case GW_OWNER:
            return w->owner ? w->owner->hwnd : nullptr;
        case GW_CHILD:
            return w->children.empty() ? nullptr : w->children.front()->hwnd;
        default:
            return nullptr;
    }
}

HWND GetTopWindow(HWND hwnd) {
    if (!hwnd) {
        std::lock_guard<std::mutex> lk(G().mu);
        return G().tops.empty() ? nullptr : G().tops.front()->hwnd;
    }
    return GetWindow(hwnd, GW_CHILD);
}

HWND GetAncestor(HWND hwnd, UINT flags) {
    std::lock_guard<std::mutex> lk(G().mu);
    Window* w = FindL(hwnd);
    if (!w) return nullptr;
    switch (flags) {
        case GA_PARENT:
            return w->parent ? w->parent->hwnd : nullptr;
        case GA_ROOT:
            return TopLevelL(w)->hwnd;
        // For a button in a dialog owned by a main window, GA_ROOT is the dialog and GA_ROOTOWNER
        // the main window.
        case GA_ROOTOWNER: {
            Window* t = TopLevelL(w);
            while (t->owner) t = t->owner;
            return t->hwnd;
        }
        default:
            return nullptr;
    }
}

// Null stands for the desktop, and GetTopWindow takes it to mean the list of top-level windows.
HWND GetDesktopWindow() { return nullptr; }

BOOL IsChild(HWND parent, HWND hwnd) {
    std::lock_guard<std::mutex> lk(G().mu);
    Window* p = FindL(parent);
    Window* w = FindL(hwnd);
    return p && w && p != w && IsDescendantL(p, w);
}

HWND GetDlgItem(HWND dialog, int id) {
    std::lock_guard<std::mutex> lk(G().mu);
    Window* w = FindL(dialog);
    if (!w) return nullptr;
    // Only direct children are searched; of two with the same id, the higher in the Z order is
    // answered.
    for (Window* c : w->children)
        if (static_cast<int>(c->id) == id) return c->hwnd;
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    std::lock_guard<std::mutex> lk(G().mu);
    Window* w = FindL(hwnd);
    // A top-level window got a menu, not an id, at creation, so it answers 0.
    return w && w->parent ? static_cast<int>(w->id) : 0;
}

}  // namespace w32

namespace w32::wm {
namespace {

void CollectDescendantsL(Window* w, std::vector<HWND>& out) {
    for (Window* c : w->children) {
        out.push_back(c->hwnd);
        CollectDescendantsL(c, out);
    }
}

// Works on handles gathered earlier, with no lock held, so the callback may create or destroy
// windows. One that has gone is passed over, and one added meanwhile is not visited.
BOOL Enumerate(const std::vector<HWND>& list, WNDENUMPROC proc, LPARAM lParam) {
    if (!proc) return FALSE;
    for (HWND h : list)
        if (IsWindow(h) && !proc(h, lParam)) return FALSE;
    return TRUE;
}

}  // namespace
}  // namespace w32::wm

namespace w32 {
using namespace wm;

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
    std::vector<HWND> list;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        for (Window* t : G().tops) list.push_back(t->hwnd);
    }
    return Enumerate(list, proc, lParam);
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
    std::vector<HWND> list;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        Window* w = FindL(parent);
        if (!w) return FALSE;
        CollectDescendantsL(w, list);
    }
    return Enumerate(list, proc, lParam);
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam) {
    std::vector<HWND> list;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        for (Window* t : G().tops)
            if (t->queue->threadId == threadId) list.push_back(t->hwnd);
    }
    return Enumerate(list, proc, lParam);
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
    std::lock_guard<std::mutex> lk(G().mu);
    for (Window* t : G().tops) {
        if (t->destroying) continue;
        // A null class or title matches anything; the title is compared with letter case, the
        // class name without.
        if (className) {
            uintptr_t v = reinterpret_cast<uintptr_t>(className);
            bool match = v < 0x10000 ? t->cls->atom == v : SameName(t->cls->name, className);
            if (!match) continue;
        }
        if (windowName && t->text != windowName) continue;
        return t->hwnd;
    }
    return nullptr;
}

// ---- Text -------------------------------------------------------------------------------------

int GetWindowTextA(HWND hwnd, LPSTR buf, int size) {
    if (!buf || size <= 0) return 0;
    buf[0] = 0;
    if (!IsWindow(hwnd)) return 0;
    return static_cast<int>(
        SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buf)));
}

int GetWindowTextLengthA(HWND hwnd) { return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
    if (!IsWindow(hwnd)) return FALSE;
    // The text goes through the procedure, so a control that keeps its own can act on it; null is
    // sent as an empty string.
    return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

HMENU GetMenu(HWND hwnd) {
    std::lock_guard<std::mutex> lk(G().mu);
    Window* w = FindL(hwnd);
    // For a child the creation argument was stored as its id, so there is no menu to answer.
    return w && !(w->style & WS_CHILD) ? w->menu : nullptr;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
    {
        std::lock_guard<std::mutex> lk(G().mu);
        Window* w = FindL(hwnd);
        if (!w || (w->style & WS_CHILD)) return FALSE;
        w->menu = menu;
    }
    // A menu bar takes room from the client area, so SWP_FRAMECHANGED has the frame worked out
    // again; the call comes after the lock is released.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

}  // namespace w32
