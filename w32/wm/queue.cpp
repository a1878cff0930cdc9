// Thread queues: posting, sending in and across threads, retrieval, dispatch, quit and timers.
#include <unistd.h>

#include <algorithm>

#include "w32/sys/clock.h"
#include "w32/wm/internal.h"
#include "w32/sys/kernel.h"

namespace w32::wm {
namespace {

// Gives each thread a message queue and moves messages through it: posting appends, sending calls
// the window procedure directly or hands the message to the owning thread and waits, and retrieval
// picks the next message by kind. A queue is made when its thread first needs one and closed when
// the thread ends, which answers senders still waiting on it. Every change wakes the queue and
// raises its wake count, which retrieval reads before it looks so that nothing arriving in between
// is missed. The global lock is taken before a queue's lock, and window procedures are called with
// neither held.
void ThreadEnded(const QueuePtr& q) {
    std::deque<SentPtr> pending;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        FreeThreadWindowsL(q.get());
        {
            std::lock_guard<std::mutex> rl(G().queuesMu);
            G().queues.erase(q->threadId);
        }
        // Marking the queue dead and taking its pending messages happen under one lock. SendAcross
        // tests alive under the same lock, so a message is either in this batch and answered
        // below, or refused.
        std::lock_guard<std::mutex> qlk(q->mu);
        q->alive = false;
        pending.swap(q->sent);
        q->Wake();
    }
    for (auto& s : pending) {
        if (s->notify || !s->sender) continue;
        std::lock_guard<std::mutex> lk(s->sender->mu);
        // Senders still waiting get 0, as they would from a window that no longer exists.
        s->result = 0;
        s->done = true;
        s->sender->Wake();
    }
}

struct QueueHolder {
    QueuePtr q;
    // The holder is thread_local, so this runs by itself when the thread ends.
    ~QueueHolder() {
        if (q) ThreadEnded(q);
    }
};
thread_local QueueHolder t_queue;

void Complete(const SentPtr& s, LRESULT r) {
    // A message already answered through ReplyMessage is left alone, so the first answer stands.
    // Notifications have nobody waiting.
    if (s->notify || !s->sender || s->done) return;
    std::lock_guard<std::mutex> lk(s->sender->mu);
    s->result = r;
    s->done = true;
    s->sender->Wake();
}

bool InRange(UINT msg, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (msg >= lo && msg <= hi); }

// The hwnd filter: any window, thread messages only (-1), or a window and its descendants.
bool HwndMatchesL(HWND filter, HWND hwnd) {
    // Needs the global lock, since it looks windows up and walks their parents.
    if (!filter) return true;
    if (filter == reinterpret_cast<HWND>(-1)) return hwnd == nullptr;
    if (filter == hwnd) return true;
    Window* f = FindL(filter);
    Window* w = FindL(hwnd);
    return f && w && IsDescendantL(f, w);
}

}  // namespace

DWORD CurrentThreadId() { return GetCurrentThreadId(); }

QueuePtr CurrentQueue() {
    if (!t_queue.q) {
        auto q = std::make_shared<Queue>();
        q->threadId = CurrentThreadId();
        std::lock_guard<std::mutex> lk(G().queuesMu);
        // The registry does not own the queue; the thread's holder does. Readers must lock the
        // entry and be ready for null.
        G().queues[q->threadId] = q;
        t_queue.q = q;
    }
    return t_queue.q;
}

void Enqueue(const QueuePtr& q, const MSG& m) {
    std::lock_guard<std::mutex> lk(q->mu);
    q->posted.push_back(m);
    q->Wake();
}

LRESULT CallProc(HWND hwnd, WNDPROC proc, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The procedure may send, post or destroy windows, so callers must hold no lock here.
    Trace(hwnd, msg, wParam, lParam);
    return (proc ? proc : DefWindowProcA)(hwnd, msg, wParam, lParam);
}

bool HandleSentMessages(const QueuePtr& q) {
    bool any = false;
    for (;;) {
        SentPtr s;
        {
            std::lock_guard<std::mutex> lk(q->mu);
            if (q->sent.empty()) return any;
            s = q->sent.front();
            q->sent.pop_front();
        }
        any = true;
        WNDPROC proc = nullptr;
        bool valid;
        {
            std::lock_guard<std::mutex> lk(G().mu);
            Window* w = FindL(s->hwnd);
            // The window may have been destroyed after the message was sent. The sender is then
            // answered with 0 instead of being left waiting.
            valid = w && w->queue == q;
            if (valid) proc = w->proc;
        }
        LRESULT r = 0;
        if (valid) {
            // Sends can nest, so this is a stack whose back is the message now being handled;
            // InSendMessage and ReplyMessage look there.
            q->inSend.push_back(s);
            r = CallProc(s->hwnd, proc, s->msg, s->wParam, s->lParam);
            q->inSend.pop_back();
        }
        Complete(s, r);
    }
}

namespace {

LRESULT SendAcross(const QueuePtr& target, const QueuePtr& me, const SentPtr& s) {
    {
        std::lock_guard<std::mutex> lk(target->mu);
        if (!target->alive) return 0;
        target->sent.push_back(s);
        target->Wake();
    }
    if (s->notify) return TRUE;
    std::unique_lock<std::mutex> lk(me->mu);
    while (!s->done) {
        if (!me->sent.empty()) {
            // Handling takes this same lock, so it must be released first. Serving incoming
            // messages here keeps two threads that send to each other from waiting forever.
            lk.unlock();
            HandleSentMessages(me);  // a waiting sender handles what is sent to it
            lk.lock();
            continue;
        }
        // The wait is bounded because the loop also has to notice a target thread that has ended.
        me->cv.wait_for(lk, std::chrono::milliseconds(20));
        if (!s->done) {
            std::lock_guard<std::mutex> tlk(target->mu);
            if (!target->alive) return 0;
        }
    }
    return s->result;
}

LRESULT SendImpl(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool notify) {
    QueuePtr target;
    WNDPROC proc = nullptr;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        Window* w = FindL(hwnd);
        if (!w) return 0;
        target = w->queue;
        proc = w->proc;
    }
    QueuePtr me = CurrentQueue();
    // A send within one thread is a plain call, so it overtakes everything already posted.
    if (target == me) {
        LRESULT r = CallProc(hwnd, proc, msg, wParam, lParam);
        return notify ? TRUE : r;
    }
    auto s = std::make_shared<SentMsg>();
    *s = SentMsg{hwnd, msg, wParam, lParam, 0, false, notify, notify ? nullptr : me};
    return SendAcross(target, me, s);
}

}  // namespace

LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return SendImpl(hwnd, msg, wParam, lParam, false);
}

void RemoveWindowFromQueues(Window* w) {
    // Messages in the sent list are left in place on purpose: their senders wait for an answer,
    // and HandleSentMessages gives them 0 once the window cannot be found.
    auto& q = *w->queue;
    std::lock_guard<std::mutex> lk(q.mu);
    HWND h = w->hwnd;
    q.posted.erase(
        std::remove_if(q.posted.begin(), q.posted.end(), [h](const MSG& m) { return m.hwnd == h; }),
        q.posted.end());
    q.timers.erase(
        std::remove_if(q.timers.begin(), q.timers.end(), [h](const Timer& t) { return t.hwnd == h; }),
        q.timers.end());
    q.input.erase(
        std::remove_if(q.input.begin(), q.input.end(), [h](const InputEvent& e) { return e.target == h; }),
        q.input.end());
    if (q.focus == h) q.focus = nullptr;
}

}  // namespace w32::wm

// ---- Retrieval --------------------------------------------------------------------------------

namespace w32::wm {
namespace {

struct Filter {
    HWND hwnd;
    UINT lo, hi;
    bool remove;
};

MSG Make(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    MSG m{hwnd, msg, wParam, lParam, static_cast<DWORD>(clk::Now()), {}};
    // Takes the global lock, so callers must have released it.
    std::lock_guard<std::mutex> lk(G().mu);
    m.pt = G().cursorPos;
    return m;
}

bool TakePosted(const QueuePtr& q, const Filter& f, MSG* out) {
    std::lock_guard<std::mutex> lk(G().mu);
    std::lock_guard<std::mutex> qlk(q->mu);
    for (auto it = q->posted.begin(); it != q->posted.end(); ++it) {
        // Messages that do not match are stepped over and keep their place; the oldest match wins.
        if (!InRange(it->message, f.lo, f.hi) || !HwndMatchesL(f.hwnd, it->hwnd)) continue;
        *out = *it;
        if (f.remove) q->posted.erase(it);
        return true;
    }
    return false;
}

bool TakeQuit(const QueuePtr& q, const Filter& f, MSG* out) {
    std::lock_guard<std::mutex> lk(q->mu);
    // Quit is a flag, not a queued message. It is held back while any posted message remains, even
    // one the filter excludes, so work posted before or after PostQuitMessage still comes first.
    if (!q->quit || !q->posted.empty() || !InRange(WM_QUIT, f.lo, f.hi)) return false;
    // WM_QUIT belongs to no window, so a request for one window's messages does not see it.
    if (f.hwnd && f.hwnd != reinterpret_cast<HWND>(-1)) return false;
    *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q->quitCode), 0, static_cast<DWORD>(clk::Now()), {}};
    if (f.remove) q->quit = false;
    return true;
}

bool TakeInput(const QueuePtr& q, const Filter& f, MSG* out) {
    for (size_t i = 0;; ++i) {
        InputEvent ev;
        {
            std::lock_guard<std::mutex> lk(q->mu);
            if (i >= q->input.size()) return false;
            ev = q->input[i];
        }
        auto erase = [&] {
            std::lock_guard<std::mutex> lk(q->mu);
            if (i < q->input.size()) q->input.erase(q->input.begin() + static_cast<long>(i));
            // Cancels the loop's ++i so that the next event, now at this index, is not skipped. At
            // index 0 the unsigned value wraps and the increment brings it back to 0.
            --i;
        };
        MSG m{};
        LRESULT hit = HTCLIENT;
        // An event that cannot be turned into a message is discarded, even when the caller is only
        // peeking.
        if (!ConvertInput(q, ev, &m, &hit)) {
            erase();
            continue;
        }
        // Activation yields no message of its own. It takes effect when messages are being removed
        // and is passed over by a peek.
        if (ev.kind == InputEvent::Activate) {
            if (f.remove) {
                erase();
                ApplyInput(ev, m, hit);
            }
            continue;
        }
        bool match;
        {
            std::lock_guard<std::mutex> lk(G().mu);
            // The filter is applied to the converted message, because conversion settles which
            // window and message number the event becomes.
            match = InRange(m.message, f.lo, f.hi) && HwndMatchesL(f.hwnd, m.hwnd);
        }
        if (!match) continue;
        if (f.remove) {
            erase();
            ApplyInput(ev, m, hit);
        }
        *out = m;
        return true;
    }
}

void PaintCandidatesL(Window* w, const QueuePtr& q, std::vector<HWND>& out) {
    // A hidden or minimised window also hides its descendants, so the walk stops here. Children
    // owned by other threads are still entered, as they may hold windows of this one.
    if (!(w->style & WS_VISIBLE) || w->minimized) return;
    if (w->queue == q && w->hasUpdate) out.push_back(w->hwnd);
    for (Window* c : w->children) PaintCandidatesL(c, q, out);
}

bool TakePaint(const QueuePtr& q, const Filter& f, MSG* out) {
    // WM_PAINT is made up from the update state and removing it clears nothing. It keeps coming
    // back until BeginPaint or a validation clears hasUpdate.
    if (!InRange(WM_PAINT, f.lo, f.hi)) return false;
    HWND target = nullptr;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        std::vector<HWND> list;
        for (Window* t : G().tops) PaintCandidatesL(t, q, list);
        for (HWND h : list)
            if (HwndMatchesL(f.hwnd, h)) {
                target = h;
                break;
            }
    }
    if (!target) return false;
    *out = Make(target, WM_PAINT, 0, 0);
    return true;
}

bool TakeTimer(const QueuePtr& q, const Filter& f, MSG* out) {
    if (!InRange(WM_TIMER, f.lo, f.hi)) return false;
    std::lock_guard<std::mutex> lk(G().mu);
    std::lock_guard<std::mutex> qlk(q->mu);
    uint64_t now = clk::Now();
    Timer* best = nullptr;
    for (auto& t : q->timers)
        if (t.due <= now && HwndMatchesL(f.hwnd, t.hwnd) && (!best || t.due < best->due)) best = &t;
    if (!best) return false;
    *out =
        MSG{best->hwnd,   WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), static_cast<DWORD>(now),
            G().cursorPos};
    // A timer of period 100 due at 1000 but fetched at 1350 is next due at 1450, so the missed
    // ticks are dropped. A peek without removal leaves it due.
    if (f.remove) best->due = now + best->period;  // at most one a due time; no catch-up
    return true;
}

bool TryRetrieve(const QueuePtr& q, const Filter& f, MSG* out) {
    HandleSentMessages(q);
    // The order is the priority: posted messages, quit, input, paint, timers. A steady flow of
    // posted messages therefore holds back painting and timers.
    return TakePosted(q, f, out) || TakeQuit(q, f, out) || TakeInput(q, f, out) || TakePaint(q, f, out) ||
           TakeTimer(q, f, out);
}

uint64_t NextTimerDueL(const Queue& q) {
    uint64_t due = clk::kForever;
    for (auto& t : q.timers) due = std::min(due, t.due);
    return due;
}

// Blocks until something new arrives for the thread (seen: the wake count before the last
// look at the queue) or a timer falls due.
void WaitForWork(const QueuePtr& q, uint64_t seen) {
    {
        std::lock_guard<std::mutex> lk(q->mu);
        // WaitForInputIdle waits on this same condition variable, hence the notification.
        q->idle = true;
        q->cv.notify_all();
    }
    CallIdleHook();
    std::unique_lock<std::mutex> lk(q->mu);
    uint64_t due = NextTimerDueL(*q);
    // Comparing wake counts catches work that arrived between the last look and this wait, when a
    // bare notification would have been lost.
    clk::WaitUntil(q->cv, lk, due, [&] { return q->wakeups != seen; });
    q->idle = false;
}

uint64_t Wakeups(const QueuePtr& q) {
    std::lock_guard<std::mutex> lk(q->mu);
    return q->wakeups;
}

BOOL Retrieve(MSG* out, HWND hwnd, UINT lo, UINT hi, UINT flags, bool wait) {
    QueuePtr q = CurrentQueue();
    // GetMessageA reports a bad window as -1 and PeekMessageA as no message. Without this test the
    // blocking call could wait for a window that will never get one.
    if (hwnd && hwnd != reinterpret_cast<HWND>(-1) && !IsWindow(hwnd)) return wait ? -1 : FALSE;
    Filter f{hwnd, lo, hi, (flags & PM_REMOVE) != 0 || wait};
    MSG m{};
    for (;;) {
        // Must be read before the look at the queue. Read afterwards, it would already count a
        // message that had just arrived, and the thread would sleep on it.
        uint64_t seen = Wakeups(q);
        if (TryRetrieve(q, f, &m)) break;
        if (!wait) return FALSE;
        WaitForWork(q, seen);
    }
    if (out) *out = m;
    // Kept for GetMessageTime and GetMessagePos, which report on the last message retrieved,
    // peeked ones included.
    q->last = m;
    if (wait) return m.message == WM_QUIT ? FALSE : TRUE;
    return TRUE;
}

}  // namespace
}  // namespace w32::wm

namespace w32 {
using namespace wm;

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    QueuePtr q;
    POINT pt;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        pt = G().cursorPos;
        if (hwnd) {
            Window* w = FindL(hwnd);
            // A window being destroyed takes no new messages, so nothing is added for it after its
            // queue entries are purged.
            if (!w || w->destroying) return FALSE;
            q = w->queue;
        }
    }
    // A message for no window goes to the calling thread's own queue.
    if (!q) q = CurrentQueue();
    Enqueue(q, MSG{hwnd, msg, wParam, lParam, static_cast<DWORD>(clk::Now()), pt});
    return TRUE;
}

BOOL PostThreadMessageA(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
    QueuePtr q;
    {
        std::lock_guard<std::mutex> lk(G().queuesMu);
        auto it = G().queues.find(threadId);
        if (it != G().queues.end()) q = it->second.lock();
    }
    // The calling thread gets its queue on first use, as any other queue call gives it one.
    if (!q && threadId == GetCurrentThreadId()) q = CurrentQueue();
    if (!q || !q->alive) return FALSE;
    Enqueue(q, MSG{nullptr, msg, wParam, lParam, static_cast<DWORD>(clk::Now()), {}});
    return TRUE;
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return Send(hwnd, msg, wParam, lParam);
}

BOOL SendNotifyMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!IsWindow(hwnd)) return FALSE;
    // Runs to completion when the window belongs to this thread; otherwise it returns once the
    // message is queued.
    SendImpl(hwnd, msg, wParam, lParam, true);
    return TRUE;
}

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    return Retrieve(msg, hwnd, filterMin, filterMax, PM_REMOVE, true);
}

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    return Retrieve(msg, hwnd, filterMin, filterMax, removeFlags, false);
}

BOOL WaitMessage() {
    QueuePtr q = CurrentQueue();
    MSG m;
    // Taken before the peek for the same reason as in Retrieve.
    uint64_t seen = Wakeups(q);
    if (!PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE)) WaitForWork(q, seen);
    return TRUE;
}

namespace {
// The control character a key press types, 0 for none. Printable characters come from the
// host's text input instead, so they follow the keyboard layout and the input method.
UINT KeyChar(WPARAM vk) {
    switch (vk) {
        case VK_BACK:
        case VK_RETURN:
        case VK_ESCAPE:
        case VK_TAB:
            // For these four keys the virtual-key code equals the control character, for example
            // 13 for Return.
            return static_cast<UINT>(vk);
        case 'C':
            // A Ctrl+letter character is the letter's place in the alphabet: C gives 3, V 22 and X
            // 24. Without Ctrl the letter itself arrives as text input.
            return (GetKeyState(VK_CONTROL) & 0x8000) ? 3 : 0;
        case 'V':
            return (GetKeyState(VK_CONTROL) & 0x8000) ? 22 : 0;
        case 'X':
            return (GetKeyState(VK_CONTROL) & 0x8000) ? 24 : 0;
        default:
            return 0;
    }
}
// The character of a letter or digit pressed with Alt (a menu mnemonic), 0 for any other key.
UINT SysKeyChar(WPARAM vk) {
    if (vk >= 'A' && vk <= 'Z') return static_cast<UINT>(vk - 'A' + 'a');
    if (vk >= '0' && vk <= '9') return static_cast<UINT>(vk);
    return 0;
}
}  // namespace

// Posts the character of a key press to the window that got the key; true when the message is a
// key press. A message that is never translated types nothing.
BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    if (msg->message == WM_KEYDOWN && msg->hwnd)
        if (UINT ch = KeyChar(msg->wParam)) PostMessageA(msg->hwnd, WM_CHAR, ch, msg->lParam);
    // Bit 29 is set while Alt is down. F10 alone also arrives as WM_SYSKEYDOWN but without that
    // bit, and must type nothing.
    if (msg->message == WM_SYSKEYDOWN && msg->hwnd && (msg->lParam & (1 << 29)))
        if (UINT ch = SysKeyChar(msg->wParam)) PostMessageA(msg->hwnd, WM_SYSCHAR, ch, msg->lParam);
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (!msg) return 0;
    // A timer with a callback bypasses the window procedure. This comes before the window test
    // below because such a timer may have no window.
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, msg->wParam, static_cast<DWORD>(clk::Now()));
        return 0;
    }
    if (!msg->hwnd) return 0;
    WNDPROC proc = nullptr;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        Window* w = FindL(msg->hwnd);
        // A window procedure runs only on the thread that owns the window, so a message for
        // another thread's window is dropped.
        if (!w || w->queue != CurrentQueue()) return 0;
        proc = w->proc;
    }
    return CallProc(msg->hwnd, proc, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exitCode) {
    QueuePtr q = CurrentQueue();
    std::lock_guard<std::mutex> lk(q->mu);
    q->quit = true;
    q->quitCode = exitCode;
    q->Wake();
}

LONG GetMessageTime() { return static_cast<LONG>(CurrentQueue()->last.time); }

DWORD GetMessagePos() {
    const MSG& m = CurrentQueue()->last;
    return MAKELONG(static_cast<WORD>(m.pt.x), static_cast<WORD>(m.pt.y));
}

BOOL InSendMessage() {
    auto q = CurrentQueue();
    return !q->inSend.empty() && !q->inSend.back()->notify;
}

BOOL ReplyMessage(LRESULT result) {
    auto q = CurrentQueue();
    // Lets the sender go on while the handler is still running. After a reply of 5 the handler may
    // return 7, but the sender has 5 and Complete ignores the rest.
    if (q->inSend.empty() || q->inSend.back()->done || q->inSend.back()->notify) return FALSE;
    Complete(q->inSend.back(), result);
    return TRUE;
}

UINT RegisterWindowMessageA(LPCSTR name) {
    if (!name || !*name) return 0;
    std::lock_guard<std::mutex> lk(G().mu);
    for (auto& [n, id] : G().registered)
        if (SameName(n, name)) return id;
    // Numbers are never reused: once they reach 0xFFFF new names fail with 0, while names already
    // registered still get their number.
    if (G().nextMessage == 0xFFFF) return 0;
    UINT id = G().nextMessage++;
    G().registered[name] = id;
    return id;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
    std::lock_guard<std::mutex> lk(G().mu);
    Window* w = FindL(hwnd);
    if (!w) return 0;
    if (processId) *processId = static_cast<DWORD>(getpid());
    return w->queue->threadId;
}

DWORD WaitForInputIdle(HANDLE, DWORD ms) {
    QueuePtr gui;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        if (Window* w = FindL(G().mainWindow)) gui = w->queue;
        for (Window* t : G().tops)
            if (!gui) gui = t->queue;
    }
    // The GUI thread waiting for itself would never become idle, so it gets its answer at once.
    if (!gui || gui == CurrentQueue()) return 0;
    uint64_t deadline = ms == INFINITE ? clk::kForever : clk::Now() + ms;
    std::unique_lock<std::mutex> lk(gui->mu);
    bool idle = clk::WaitUntil(gui->cv, lk, deadline, [&] {
        // The idle flag stays set until the sleeping thread runs again, so fresh work shows only
        // in the lists; they must be empty too. A thread that has ended also finishes the wait.
        return !gui->alive || (gui->idle && gui->posted.empty() && gui->sent.empty() && gui->input.empty());
    });
    return idle ? 0 : 258;
}

DWORD WaitPumpingSent(HANDLE handle, DWORD ms) {
    QueuePtr me = CurrentQueue();
    uint64_t deadline = ms == INFINITE ? clk::kForever : clk::Now() + ms;
    for (;;) {
        DWORD r = WaitForSingleObject(handle, 0);
        if (r != WAIT_TIMEOUT) return r;
        // After serving a message the handle is tested again before the deadline, since the
        // handler may have signalled it.
        if (HandleSentMessages(me)) continue;
        if (clk::Now() >= deadline) return WAIT_TIMEOUT;
        std::unique_lock<std::mutex> lk(me->mu);
        // Only a sent message ends this wait early. The handle does not signal this condition
        // variable, so it is polled every 2 ms.
        me->cv.wait_for(lk, std::chrono::milliseconds(2), [&] { return !me->sent.empty(); });
    }
}

// ---- Timers -----------------------------------------------------------------------------------

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT ms, TIMERPROC proc) {
    QueuePtr q;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        if (hwnd) {
            Window* w = FindL(hwnd);
            if (!w || w->destroying) return 0;
            q = w->queue;
        }
    }
    if (!q) q = CurrentQueue();
    std::lock_guard<std::mutex> lk(q->mu);
    uint64_t period = std::max<UINT>(ms, 10);
    for (auto& t : q->timers)
        if (t.hwnd == hwnd && t.id == id && (hwnd || id)) {
            t.period = period;
            t.due = clk::Now() + period;
            t.proc = proc;
            q->Wake();
            // 0 would mean failure, so a window's timer with id 0 reports 1 while it keeps id 0 in
            // the list.
            return hwnd ? (id ? id : 1) : id;
        }
    if (!hwnd) {
        static std::atomic<UINT_PTR> next{0x7F00};
        // Without a window the caller's id is replaced by a fresh one, so the caller must use the
        // returned value to stop the timer.
        id = next++;
    }
    q->timers.push_back(Timer{hwnd, id, period, clk::Now() + period, proc});
    // A sleeping owner worked out its wake time before this timer existed; waking it makes it
    // reckon again.
    q->Wake();
    return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    QueuePtr q;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        if (hwnd) {
            Window* w = FindL(hwnd);
            if (!w) return FALSE;
            q = w->queue;
        }
    }
    if (!q) q = CurrentQueue();
    std::lock_guard<std::mutex> lk(q->mu);
    // Expired ticks are never queued as messages, so removing the entry also drops one that is due
    // but not yet fetched.
    auto it = std::find_if(q->timers.begin(), q->timers.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == q->timers.end()) return FALSE;
    q->timers.erase(it);
    return TRUE;
}

}  // namespace w32
