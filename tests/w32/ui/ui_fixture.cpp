/*
 * Runs a fresh window manager around each test and routes the messages of the UiParent class to
 * the running test. Proc is static and finds that test through current; it records the message,
 * offers it to handler and otherwise falls back to DefWindowProcA. Script feeds a test's steps to
 * the idle callback, which is how input gets into a modal loop that blocks the test body.
 */
#include "ui_fixture.h"

namespace uitest {

UiTest* UiTest::current = nullptr;

void UiTest::SetUp() {
    test::Init();
    current = this;
    InitCommonControls();
    WNDCLASSA wc{};
    wc.lpfnWndProc = &UiTest::Proc;
    wc.lpszClassName = "UiParent";
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    ASSERT_NE(RegisterClassA(&wc), 0);
}

void UiTest::TearDown() {
    // The handler may capture the test body's locals, which are gone by now.
    handler = nullptr;
    // current is still set here, so a message sent during the shutdown is recorded and then gets
    // the default answer.
    test::Shutdown();
    current = nullptr;
}

LRESULT CALLBACK UiTest::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    UiTest* t = current;
    if (t) {
        t->seen.push_back({hwnd, msg, wParam, lParam});
        LRESULT r = 0;
        if (t->handler && t->handler(hwnd, msg, wParam, lParam, &r)) return r;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

HWND UiTest::Parent(int x, int y, int w, int h, DWORD style) {
    HWND p = CreateWindowExA(0, "UiParent", "parent", style, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
    test::PumpUntilIdle();
    return p;
}

HWND UiTest::Child(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, HWND parent,
                   int id) {
    HWND c = CreateWindowExA(0, cls, text, style | WS_CHILD | WS_VISIBLE, x, y, w, h, parent,
                             reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    test::PumpUntilIdle();
    return c;
}

// A negative id counts the commands of all ids.
int UiTest::Commands(WORD code, int id) {
    int n = 0;
    for (const auto& r : seen)
        if (r.msg == WM_COMMAND && HIWORD(r.wParam) == code && (id < 0 || LOWORD(r.wParam) == id)) ++n;
    return n;
}

std::vector<Rec> UiTest::Seen(UINT msg) {
    std::vector<Rec> out;
    for (const auto& r : seen)
        if (r.msg == msg) out.push_back(r);
    return out;
}

void UiTest::Script(std::vector<std::function<void()>> s) {
    steps = std::move(s);
    step = 0;
    overrun = 0;
    test::OnIdle([this] {
        if (step < steps.size()) {
            // The step is copied and the index moved on before the call, because a step may open a
            // nested loop whose idle moments run the next steps.
            auto fn = steps[step++];
            fn();
        } else if (++overrun > 3) {
            // Reached from the fourth idle moment after the last step, and again at later ones, so
            // nested loops end one after another.
            PostQuitMessage(99);
        }
    });
}

POINT UiTest::At(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return p;
}

}  // namespace uitest
