// Window-manager internals shared by its source files. Not for the program's own code.
// Lock order: g.mu (tree, Z order, focus, capture, activation) -> Queue::mu. Neither lock is held
// while a window procedure, a hook or a timer callback runs.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "w32/gdi/surface.h"
#include "w32/sys/handles.h"
#include "w32/wm/platform.h"
#include "w32/wm/wm.h"

namespace w32::wm {

struct Window;
struct Queue;

struct WndClass {
    WNDCLASSEXA wc{};
    std::string name;      // as registered
    std::string menuName;  // copy of lpszMenuName when it is a string
    ATOM atom = 0;
    bool system = false;
};
using ClassPtr = std::shared_ptr<WndClass>;

struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    uint64_t period = 10;
    uint64_t due = 0;
    TIMERPROC proc = nullptr;
};

// A message sent across threads. The receiver sets done and wakes the sender's queue.
struct SentMsg {
    HWND hwnd = nullptr;
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    bool done = false;
    bool notify = false;  // SendNotifyMessage: nobody waits
    std::shared_ptr<Queue> sender;
};
using SentPtr = std::shared_ptr<SentMsg>;

// Raw input waiting in a thread's queue; turned into messages when retrieved.
struct InputEvent {
    enum Kind { Move, Down, Up, Wheel, Key, Char, Activate } kind = Move;
    int button = 0;  // 0 left, 1 right, 2 middle
    bool down = false;
    UINT vk = 0;
    int wheel = 0;
    POINT pt{};
    HWND target = nullptr;  // mouse: window under the point or capture; keys: filled at retrieval
    WPARAM keys = 0;        // MK_ flags at injection
    DWORD time = 0;
    bool alt = false;
};

struct Queue {
    std::mutex mu;
    std::condition_variable cv;
    DWORD threadId = 0;
    bool alive = true;
    std::deque<MSG> posted;
    std::deque<SentPtr> sent;
    std::deque<InputEvent> input;
    std::vector<Timer> timers;
    bool quit = false;
    int quitCode = 0;
    bool idle = false;  // blocked in GetMessage with nothing to do
    bool ownsWindows = false;
    HWND focus = nullptr;  // this thread's focus window
    // Retrieval bookkeeping of the thread itself (no lock needed).
    MSG last{};
    std::vector<SentPtr> inSend;  // sent messages being handled, innermost last
    uint64_t wakeups = 0;         // counts wakes, so waiters see changes

    void Wake() {
        ++wakeups;
        cv.notify_all();
    }
};
using QueuePtr = std::shared_ptr<Queue>;

struct Window {
    HWND hwnd = nullptr;
    ClassPtr cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HINSTANCE instance = nullptr;
    LONG_PTR id = 0;  // child id
    HMENU menu = nullptr;
    LONG_PTR userData = 0;
    std::vector<uint8_t> extra;
    std::string text;
    std::vector<std::pair<std::string, HANDLE>> props;
    Window* parent = nullptr;       // WS_CHILD windows
    Window* owner = nullptr;        // owned top-level windows
    std::vector<Window*> children;  // Z order, topmost first
    RECT rect{};                    // window rectangle: parent's client coordinates, or screen for top-level
    RECT client{};                  // client rectangle in window coordinates
    RECT normal{};                  // restored rectangle while minimised or maximised
    bool minimized = false;
    bool maximized = false;
    QueuePtr queue;
    gdi::SurfacePtr surface;
    bool hasUpdate = false;
    bool erase = false;
    RECT update{};  // client coordinates
    HRGN region = nullptr;
    std::vector<RECT> regionRects;  // window coordinates
    bool destroying = false;
    bool created = false;  // WM_CREATE answered
    HCURSOR lastCursor = nullptr;
    bool inMoveLoop = false;
};
using WindowPtr = std::shared_ptr<Window>;

struct State {
    std::mutex mu;
    std::vector<Window*> tops;  // top-level windows, topmost first
    std::map<uintptr_t, WindowPtr> windows;
    uintptr_t nextHwnd = kWindowHandleBase;  // never reused within a run
    std::vector<ClassPtr> classes;           // program classes
    std::vector<ClassPtr> systemClasses;     // kept across resets
    ATOM nextAtom = 0xC000;
    std::map<std::string, UINT> registered;  // RegisterWindowMessageA names
    UINT nextMessage = 0xC000;
    std::mutex queuesMu;  // guards queues only; a leaf lock
    std::map<DWORD, std::weak_ptr<Queue>> queues;
    HWND active = nullptr;
    HWND capture = nullptr;
    HWND mainWindow = nullptr;
    bool appActive = true;
    HCURSOR cursor = nullptr;
    POINT cursorPos{};
    int screenW = 1024;
    int screenH = 768;
    bool screenSaver = true;
    std::atomic<uint64_t> composeSerial{0};
    int defaultPosCount = 0;
    MenuHooks hooks;  // set once at start-up, read without the lock
    ScrollBarHooks scrollHooks;
};
State& G();

// Handles.
Window* FindL(HWND hwnd);  // g.mu held; null for a stale handle or a window being freed
WindowPtr Ref(HWND hwnd);  // takes and releases g.mu

// Queues.
QueuePtr CurrentQueue();  // the calling thread's queue, made on first use
DWORD CurrentThreadId();
void Enqueue(const QueuePtr& q, const MSG& m);
// Delivers a message to a window procedure directly (same thread), recording it for the trace.
LRESULT CallProc(HWND hwnd, WNDPROC proc, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Handles every sent message waiting for the current thread; true when one was handled.
bool HandleSentMessages(const QueuePtr& q);
void RemoveWindowFromQueues(Window* w);  // g.mu held
void NotifyScreenChanged();

// Geometry helpers (g.mu held).
POINT ClientOriginScreenL(const Window* w);  // screen position of the client area's (0,0)
POINT WindowOriginScreenL(const Window* w);
bool IsVisibleL(const Window* w);  // this window and its ancestors visible
Window* TopLevelL(Window* w);
bool IsDescendantL(const Window* ancestor, const Window* w);
void RaiseL(Window* w);
void NormalizeZOrderL();
Window* WindowFromPointL(POINT screen, bool forInput);
void SetSurfaceSizeL(Window* w);

// Non-client metrics by style.
struct Frame {
    int border = 0;  // each side
    int caption = 0;
    int menu = 0;
    int vscroll = 0;
    int hscroll = 0;
    int clientEdge = 0;
};
Frame FrameFor(DWORD style, DWORD exStyle, bool hasMenu);
RECT ClientFromWindowRect(const RECT& windowRect, const Frame& f);  // both in window coordinates
LRESULT NcHitTest(HWND hwnd, POINT screen);
void PaintNonClient(HWND hwnd);
void MoveSizeLoop(HWND hwnd, LRESULT hit, POINT start);

// Painting.
void InvalidateL(Window* w, const RECT* clientRect, bool erase);

// Activation and focus.
void ActivateWindow(HWND hwnd, WORD how);
void ActivateOtherThan(HWND hwnd);
HWND GetActiveWindowAny();  // the active window, whichever thread owns it

// Input.
void RouteMouse(InputEvent ev);
// Turns a queued event into its message (false: drop it); sends WM_NCHITTEST.
bool ConvertInput(const QueuePtr& q, InputEvent& ev, MSG* out, LRESULT* hit);
// The effects of retrieving it: activation, WM_SETCURSOR, WM_PARENTNOTIFY, key state.
void ApplyInput(const InputEvent& ev, const MSG& m, LRESULT hit);
void ResetInput();

// Tracing for tests.
void Trace(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Idle hook for tests: called when a thread would block waiting for messages.
void CallIdleHook();

// Text of a class name (or an atom) for lookups.
std::string ClassKey(LPCSTR name);
bool SameName(const std::string& a, const std::string& b);  // ASCII case-insensitive, DBCS-aware

// Window records (window.cpp).
void RecalcClient(HWND hwnd);             // WM_NCCALCSIZE and the surface size
void FreeThreadWindowsL(const Queue* q);  // g.mu held; no messages
void ResetWindowsL();                     // g.mu held
WNDPROC ResolveProc(WNDPROC p);           // a procedure number of the 32-bit longs -> address

// Everything is dropped: windows, classes (not the system ones), queues' contents, timers.
void ResetState();

}  // namespace w32::wm
