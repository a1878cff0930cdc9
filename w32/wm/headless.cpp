// The headless host: a virtual screen in memory, no display, input injected by the caller.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "w32/sys/clock.h"
#include "w32/wm/host.h"

namespace w32::host {
namespace {

// Stands in for a real display by recording what the window manager reports: the title behind a
// mutex, the minimised state in an atomic flag. UseHeadless sets the screen size and, when asked,
// the clock mode, then clears the record left by an earlier run before it installs the single
// static instance. The query functions read that same instance back.
class HeadlessHost : public Host {
public:
    void SetTitle(const std::string& sjis) override {
        std::lock_guard<std::mutex> lk(mu);
        title = sjis;
    }
    void MinimizeMain() override { minimized = true; }
    std::mutex mu;
    std::string title;
    std::atomic<bool> minimized{false};
};

HeadlessHost& Headless() {
    static HeadlessHost h;
    return h;
}

}  // namespace

void UseHeadless(bool clockFromEnvironment) {
    int w = 1024, h = 768;
    if (const char* s = std::getenv("W32_SCREEN")) {
        int a = 0, b = 0;
        // Both numbers must parse and be in range, or both defaults stay: "640x480" is taken,
        // while "100x768" leaves 1024x768.
        if (std::sscanf(s, "%dx%d", &a, &b) == 2 && a >= 320 && b >= 200 && a <= 8192 && b <= 8192)
            w = a, h = b;
    }
    SetScreenSize(w, h);
    if (clockFromEnvironment) {
        const char* c = std::getenv("W32_CLOCK");
        clk::SetManual(c && std::strcmp(c, "manual") == 0);
    }
    {
        std::lock_guard<std::mutex> lk(Headless().mu);
        Headless().title.clear();
    }
    Headless().minimized = false;
    SetHost(&Headless());
}

std::string HeadlessTitle() {
    std::lock_guard<std::mutex> lk(Headless().mu);
    return Headless().title;
}

bool HeadlessMinimized() { return Headless().minimized.load(); }

}  // namespace w32::host
