// The headless test API: a fresh window manager per test, input through the real router,
// the manual clock, pumping, an idle hook for nested loops, pictures and a message trace.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "w32/types.h"
#include "w32/wm/host.h"

namespace w32::test {

// Starts a test: no windows or program classes, empty queues, the manual clock, the headless
// host, a screen of W32_SCREEN (default 1024x768), no trace and no idle hook.
void Init();
// Ends a test: drops every window and queued message and puts the real clock back.
void Shutdown();

// Input through the router (hit-testing, capture, async key state), then pumped to idle,
// unless called from inside an idle hook, where the waiting loop picks it up.
// button: 0 left, 1 right, 2 middle.
void MouseMove(int x, int y);
void MouseDown(int button, int x, int y);
void MouseUp(int button, int x, int y);
void Click(int x, int y, int button = 0);
void KeyDown(int vk);
void KeyUp(int vk);
void Type(const char* utf8);
void Wheel(int delta, int x, int y);

// Time.
void AdvanceTime(uint64_t ms);
void SetSleepAdvancesClock(bool on);

// Dispatches every sent, posted, input and paint message and due timer of this thread until
// none is left (at most maxMessages). A WM_QUIT met here is posted again and ends the pump.
// Answers the number of messages dispatched.
int PumpUntilIdle(int maxMessages = 10000);

// Called when this process's threads would block waiting for messages (nested loops too).
void OnIdle(std::function<void()> fn);

// Pictures.
Image Compose();
Image WindowImage(HWND hwnd);  // the window's own surface, non-client area included
bool SaveBmp(const Image& img, const std::string& path);

// Messages delivered to window procedures, in order.
struct TracedMessage {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};
void TraceMessages(bool on);  // on clears what was recorded
std::vector<TracedMessage> MessageTrace();

// What the headless host was told.
std::string HostTitle();
bool HostMinimized();
int HostCursor();

}  // namespace w32::test
