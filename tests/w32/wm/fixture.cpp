/*
 * Gives each test a newly initialised window manager and two window classes that share one static
 * procedure. The procedure finds the running test through a static pointer, records the message,
 * offers it to the window's handler and otherwise passes it to DefWindowProcA. The record and the
 * handler map share one mutex.
 */
#include "fixture.h"

namespace wmtest {

WmTest* WmTest::current = nullptr;

void WmTest::SetUp() {
    test::Init();
    current = this;
    WNDCLASSA wc{};
    wc.lpfnWndProc = &WmTest::Proc;
    wc.lpszClassName = "WmTest";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.cbWndExtra = DLGWINDOWEXTRA;
    ASSERT_NE(RegisterClassA(&wc), 0);
    wc.lpszClassName = "WmHollow";
    // With a null brush, default background erasing paints nothing.
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    ASSERT_NE(RegisterClassA(&wc), 0);
}

void WmTest::TearDown() {
    test::Shutdown();
    // Cleared after the shutdown, so that messages sent during it still find the test.
    current = nullptr;
}

LRESULT CALLBACK WmTest::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Copied under the lock but called after its release: a handler that sends a message re-enters
    // this procedure, and the mutex is not recursive.
    Handler h;
    if (WmTest* t = current) {
        std::lock_guard<std::mutex> lk(t->mu);
        t->seen.push_back({hwnd, msg, wParam, lParam});
        auto it = t->handlers.find(hwnd);
        if (it != t->handlers.end()) h = it->second;
    }
    LRESULT r = 0;
    if (h && h(hwnd, msg, wParam, lParam, &r)) return r;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

HWND WmTest::Make(DWORD style, int x, int y, int w, int h, HWND parent, Handler handler, DWORD exStyle,
                  int id, const char* cls) {
    HMENU menu = reinterpret_cast<HMENU>(static_cast<uintptr_t>(id));
    HWND hwnd = CreateWindowExA(exStyle, cls, "t", style, x, y, w, h, parent, menu, nullptr, nullptr);
    // Set once creation has returned, so messages sent during creation are recorded but do not
    // reach this handler.
    if (hwnd && handler) SetHandler(hwnd, std::move(handler));
    return hwnd;
}

void WmTest::SetHandler(HWND hwnd, Handler handler) {
    std::lock_guard<std::mutex> lk(mu);
    handlers[hwnd] = std::move(handler);
}

std::vector<Rec> WmTest::Seen(HWND hwnd, UINT msg) {
    std::lock_guard<std::mutex> lk(mu);
    std::vector<Rec> out;
    for (auto& r : seen)
        if ((!hwnd || r.hwnd == hwnd) && (!msg || r.msg == msg)) out.push_back(r);
    return out;
}

std::vector<UINT> WmTest::Sequence(HWND hwnd) {
    std::vector<UINT> out;
    // Seen takes the lock itself, so it must not be held here.
    for (auto& r : Seen(hwnd)) out.push_back(r.msg);
    return out;
}

void WmTest::ClearSeen() {
    std::lock_guard<std::mutex> lk(mu);
    seen.clear();
}

}  // namespace wmtest
