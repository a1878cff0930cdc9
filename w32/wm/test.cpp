// The headless host and the test API.
#include "w32/wm/test.h"

#include <vector>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "w32/sys/clock.h"
#include "w32/wm/internal.h"

namespace w32::wm {
namespace {

// Runs the window manager without a screen for tests: each input call hands its events to the host
// layer, then pumps the calling thread's messages. A thread-local flag holds the pump back while
// the idle hook runs, so the loop that called the hook takes the events itself. The trace and the
// hook are shared between threads, each behind its own mutex. Init and Shutdown both go through
// ResetState, which drops windows and queued messages and releases threads still waiting on a sent
// message.
std::atomic<bool> g_tracing{false};
std::mutex g_traceMu;
std::vector<test::TracedMessage> g_trace;

std::mutex g_idleMu;
std::function<void()> g_idle;
std::thread::id g_idleThread;  // the hook runs only on the thread that installed it
thread_local bool t_inIdle = false;

}  // namespace

void Trace(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The flag is read before the lock, so an untraced message costs no mutex.
    if (!g_tracing.load()) return;
    std::lock_guard<std::mutex> lk(g_traceMu);
    g_trace.push_back({hwnd, msg, wParam, lParam});
}

void CallIdleHook() {
    // A hook that pumps can reach the idle point again; the flag makes that inner call return at
    // once instead of recursing.
    if (t_inIdle) return;
    // The hook is copied out and called with the mutex free, so it can call OnIdle to replace
    // itself.
    std::function<void()> fn;
    {
        std::lock_guard<std::mutex> lk(g_idleMu);
        if (g_idleThread == std::this_thread::get_id()) fn = g_idle;
    }
    if (!fn) return;
    t_inIdle = true;
    fn();
    t_inIdle = false;
}

void ResetState() {
    std::vector<SentPtr> pending;
    {
        std::lock_guard<std::mutex> lk(G().mu);
        ResetWindowsL();
        // The lock order is the manager, the queue list, then one queue; taking them in another
        // order elsewhere could deadlock.
        std::lock_guard<std::mutex> rl(G().queuesMu);
        for (auto& [id, weak] : G().queues) {
            QueuePtr q = weak.lock();
            if (!q) continue;
            std::lock_guard<std::mutex> qlk(q->mu);
            q->posted.clear();
            q->input.clear();
            q->timers.clear();
            q->quit = false;
            q->focus = nullptr;
            pending.insert(pending.end(), q->sent.begin(), q->sent.end());
            q->sent.clear();
        }
        G().registered.clear();
        G().capture = nullptr;
        G().cursor = nullptr;
        G().cursorPos = {0, 0};
        G().appActive = true;
        G().screenSaver = true;
    }
    // Senders are released only now, because a sender's queue may be one of those locked above and
    // its mutex cannot be taken twice.
    for (auto& s : pending) {
        if (s->notify || !s->sender) continue;
        std::lock_guard<std::mutex> lk(s->sender->mu);
        s->done = true;
        s->sender->Wake();
    }
    ResetInput();
}

}  // namespace w32::wm

namespace w32::test {
namespace {

void Settle() {
    if (!wm::t_inIdle) PumpUntilIdle();
}

}  // namespace

void Init() {
    wm::ResetState();
    clk::SetManual(true);
    clk::SetSleepAdvances(false);
    host::UseHeadless(false);
    TraceMessages(false);
    OnIdle(nullptr);
}

void Shutdown() {
    OnIdle(nullptr);
    TraceMessages(false);
    // Windows a test left open are destroyed properly, so their procedures free what they hold.
    std::vector<HWND> open;
    EnumWindows(
        [](HWND w, LPARAM lp) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(lp)->push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&open));
    // DestroyWindow refuses another thread's windows, which ResetState then drops without
    // messages; IsWindow skips one that already went with its owner.
    for (HWND w : open)
        if (IsWindow(w)) DestroyWindow(w);
    wm::ResetState();
    host::SetHost(nullptr);
    clk::SetSleepAdvances(false);
    clk::SetManual(false);
}

void MouseMove(int x, int y) {
    host::MouseMove(x, y);
    Settle();
}

void MouseDown(int button, int x, int y) {
    host::MouseButton(button, true, x, y);
    Settle();
}

void MouseUp(int button, int x, int y) {
    host::MouseButton(button, false, x, y);
    Settle();
}

void Click(int x, int y, int button) {
    // All three events are handed over before the pump, so a loop started by the press can find
    // the release waiting.
    host::MouseMove(x, y);
    host::MouseButton(button, true, x, y);
    host::MouseButton(button, false, x, y);
    Settle();
}

void KeyDown(int vk) {
    host::Key(vk, true);
    Settle();
}

void KeyUp(int vk) {
    host::Key(vk, false);
    Settle();
}

void Type(const char* utf8) {
    host::Text(utf8);
    Settle();
}

void Wheel(int delta, int x, int y) {
    host::MouseWheel(delta, x, y);
    Settle();
}

void AdvanceTime(uint64_t ms) { clk::Advance(ms); }
void SetSleepAdvancesClock(bool on) { clk::SetSleepAdvances(on); }

int PumpUntilIdle(int maxMessages) {
    int n = 0;
    MSG m;
    // The limit is tested before the peek, so no message is removed and then left undispatched
    // when the count runs out.
    while (n < maxMessages && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        TranslateMessage(&m);
        DispatchMessageA(&m);
        ++n;
    }
    return n;
}

void OnIdle(std::function<void()> fn) {
    std::lock_guard<std::mutex> lk(wm::g_idleMu);
    wm::g_idle = std::move(fn);
    wm::g_idleThread = std::this_thread::get_id();
}

Image Compose() {
    Image img;
    host::Compose(&img);
    return img;
}

Image WindowImage(HWND hwnd) {
    Image img;
    // The reference keeps the record alive while its pixels are copied without the manager's lock.
    // An unknown handle gives an empty image.
    wm::WindowPtr w = wm::Ref(hwnd);
    if (!w || !w->surface) return img;
    const gdi::Surface& s = *w->surface;
    std::lock_guard<std::mutex> lk(s.mutex);
    img.width = s.width;
    img.height = s.height;
    img.pixels.resize(static_cast<size_t>(s.width) * s.height);
    for (int y = 0; y < s.height; ++y)
        std::copy_n(s.Row32(y), s.width, img.pixels.data() + static_cast<size_t>(y) * s.width);
    return img;
}

namespace {
void Put16(std::FILE* f, uint32_t v) {
    std::fputc(static_cast<int>(v & 0xFF), f);
    std::fputc(static_cast<int>((v >> 8) & 0xFF), f);
}
void Put32(std::FILE* f, uint32_t v) {
    Put16(f, v & 0xFFFF);
    Put16(f, v >> 16);
}
}  // namespace

bool SaveBmp(const Image& img, const std::string& path) {
    if (img.width <= 0 || img.height <= 0 || img.pixels.size() != static_cast<size_t>(img.width) * img.height)
        return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    uint32_t data = static_cast<uint32_t>(img.width) * img.height * 4;
    std::fputc('B', f);
    std::fputc('M', f);
    // Pixels start after a 14-byte file header and a 40-byte info header; a 2 by 2 image has 16
    // bytes of data and makes a 70-byte file.
    Put32(f, 54 + data);
    Put32(f, 0);
    Put32(f, 54);
    Put32(f, 40);
    Put32(f, static_cast<uint32_t>(img.width));
    Put32(f, static_cast<uint32_t>(-img.height));  // top-down rows
    Put16(f, 1);
    Put16(f, 32);
    for (int i = 0; i < 6; ++i) Put32(f, 0);
    for (uint32_t p : img.pixels) Put32(f, p);
    bool ok = std::fclose(f) == 0;
    return ok;
}

void TraceMessages(bool on) {
    std::lock_guard<std::mutex> lk(wm::g_traceMu);
    // Turning the trace off clears it too, so MessageTrace must be read first.
    wm::g_trace.clear();
    wm::g_tracing.store(on);
}

std::vector<TracedMessage> MessageTrace() {
    std::lock_guard<std::mutex> lk(wm::g_traceMu);
    return wm::g_trace;
}

std::string HostTitle() { return host::HeadlessTitle(); }
bool HostMinimized() { return host::HeadlessMinimized(); }
int HostCursor() { return host::CursorId(); }

}  // namespace w32::test
