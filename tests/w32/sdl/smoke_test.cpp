// The SDL backend end to end, on SDL's offscreen video driver and dummy audio driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "w32/sdl/run.h"
#include "w32/sdl/sdl_host.h"
#include "w32/wm/wm.h"

namespace {

using namespace w32;

// What the frame window received, in order (window thread only).
struct Got {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Got> g_got;
std::string g_title;
std::thread::id g_winMainThread;
std::string g_cmdLine;

constexpr UINT_PTR kGiveUpTimer = 7;

void Push(SDL_Event e) { SDL_PushEvent(&e); }

SDL_Event Button(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Key(SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    return e;
}

SDL_Event Text(const char8_t* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, reinterpret_cast<const char*>(utf8), sizeof e.text.text - 1);
    return e;
}

SDL_Event Focus(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

// After the click: a key, a Japanese character and Enter.
void PushKeys() {
    Push(Key(SDLK_a));
    Push(Text(u8"あ"));
    Push(Key(SDLK_RETURN));
}

LRESULT CALLBACK FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
        case WM_LBUTTONDOWN:
            g_got.push_back({m, w, l});
            PushKeys();
            return 0;
        case WM_KEYDOWN:
            g_got.push_back({m, w, l});
            return 0;
        case WM_CHAR:
            // Activation is sent, so it would overtake queued input: lose the focus only now.
            g_got.push_back({m, w, l});
            if (w == 13) Push(Focus(SDL_WINDOWEVENT_FOCUS_LOST));
            return 0;
        case WM_ACTIVATEAPP:
            if (w) return 0;
            g_got.push_back({m, w, l});
            Push(SDL_Event{SDL_QUIT});  // then the host window's close box
            return 0;
        case WM_CLOSE:
            g_got.push_back({m, w, l});
            PostQuitMessage(0);
            return 0;
        case WM_TIMER:
            if (w != kGiveUpTimer) break;
            PostQuitMessage(1);
            return 0;
    }
    return DefWindowProcA(h, m, w, l);
}

// Waits (bounded, real time) for a condition.
template <class F>
bool WaitFor(F f, int ms) {
    for (int i = 0; i < ms / 5 && !f(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return f();
}

int SmokeWinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = "SmokeFrame";
    if (!RegisterClassA(&wc)) return 10;
    HWND w = CreateWindowExA(0, "SmokeFrame", "煙テスト", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 80, 300, 200,
                             nullptr, nullptr, nullptr, nullptr);
    if (!w) return 11;
    SetTimer(w, kGiveUpTimer, 5000, nullptr);
    MSG msg;
    // Let the platform thread present the first frame, then click at client point (10, 20).
    // At scale 2 the host pixels are twice the virtual ones.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    if (!WaitFor([] { return sdl::PresentCount() > 0; }, 3000)) return 12;
    if (SDL_Window* sw = SDL_GetWindowFromID(1)) g_title = SDL_GetWindowTitle(sw);
    POINT p{10, 20};
    ClientToScreen(w, &p);
    Push(Button(SDL_MOUSEBUTTONDOWN, 2 * p.x + 1, 2 * p.y));
    Push(Button(SDL_MOUSEBUTTONUP, 2 * p.x + 1, 2 * p.y));
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    DestroyWindow(w);
    return static_cast<int>(msg.wParam);
}

TEST(SdlHost, SdlInputReachesTheFrameWindowAndAFrameIsPresented) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);  // no GL stack: nothing outside the program leaks
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);  // a time-out's SIGTERM ends the test
    Config c;
    c.backend = Backend::Sdl;
    c.screenWidth = 800;
    c.screenHeight = 600;
    c.scale = 2.0;
    c.nullAudio = true;
    int rc = w32::Run(c, SmokeWinMain);
    ASSERT_EQ(rc, 0) << "10-12: set-up failed; 1: the input did not arrive";
    const Got want[] = {{WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20)},
                        {WM_KEYDOWN, 'A', 0},
                        {WM_CHAR, 0x82, 0},
                        {WM_CHAR, 0xA0, 0},  // "あ" in Shift-JIS, lead byte first
                        {WM_KEYDOWN, VK_RETURN, 0},
                        {WM_CHAR, 13, 0},
                        {WM_ACTIVATEAPP, FALSE, 0},
                        {WM_CLOSE, 0, 0}};
    ASSERT_EQ(g_got.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(g_got[i].msg, want[i].msg) << i;
        EXPECT_EQ(g_got[i].wParam, want[i].wParam) << i;
    }
    EXPECT_EQ(g_got[0].lParam, want[0].lParam);
    EXPECT_GE(sdl::PresentCount(), 1u);
    EXPECT_EQ(g_title, reinterpret_cast<const char*>(u8"煙テスト"));  // the caption, in UTF-8
}

int HeadlessWinMain(HINSTANCE, HINSTANCE, LPSTR cmdLine, int) {
    g_winMainThread = std::this_thread::get_id();
    g_cmdLine = cmdLine;
    return 42;
}

TEST(SdlHost, HeadlessBackendRunsWinMainOnTheCallingThread) {
    Config c;
    c.backend = Backend::Headless;
    c.commandLine = "-x save1.dat";
    c.screenWidth = 900;
    c.screenHeight = 700;
    EXPECT_EQ(w32::Run(c, HeadlessWinMain), 42);
    EXPECT_EQ(g_winMainThread, std::this_thread::get_id());
    EXPECT_EQ(g_cmdLine, "-x save1.dat");
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 900);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 700);
}

}  // namespace
