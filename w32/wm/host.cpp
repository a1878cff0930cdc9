// The host side: the installed backend, the virtual screen, host events and composition.
#include <algorithm>
#include <atomic>

#include "w32/wm/host.h"
#include "w32/wm/internal.h"

namespace w32 {
namespace {
std::atomic<Host*> g_host{nullptr};
}

Host* GetHost() { return g_host.load(); }

namespace host {

void SetHost(Host* h) { g_host.store(h); }

void SetScreenSize(int width, int height) {
    {
        std::lock_guard<std::mutex> lk(wm::G().mu);
        wm::G().screenW = std::max(width, 1);
        wm::G().screenH = std::max(height, 1);
    }
    wm::NotifyScreenChanged();
}

void AppActive(bool active) {
    std::vector<HWND> tops;
    {
        std::lock_guard<std::mutex> lk(wm::G().mu);
        if (wm::G().appActive == active) return;
        wm::G().appActive = active;
        for (wm::Window* t : wm::G().tops) tops.push_back(t->hwnd);
    }
    // Posted rather than sent: the host thread must never wait for the window thread.
    for (HWND h : tops) PostMessageA(h, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
}

void MainRestored() {
    HWND main;
    {
        std::lock_guard<std::mutex> lk(wm::G().mu);
        main = wm::G().mainWindow;
    }
    if (main) PostMessageA(main, WM_SYSCOMMAND, SC_RESTORE, 0);
}

void CloseRequested(DWORD windowThread) {
    HWND main;
    {
        std::lock_guard<std::mutex> lk(wm::G().mu);
        main = wm::G().mainWindow;
    }
    if (main && IsWindowEnabled(main)) {
        PostMessageA(main, WM_SYSCOMMAND, SC_CLOSE, 0);
        return;
    }
    // A modal loop holds the main window disabled (or there is none yet): the request ends the
    // run as a quit, which every modal loop passes on to the loop outside it.
    DWORD thread = main ? GetWindowThreadProcessId(main, nullptr) : windowThread;
    if (thread) PostThreadMessageA(thread, WM_QUIT, 0, 0);
}

uint64_t ChangeSerial() { return wm::G().composeSerial.load(); }

}  // namespace host
}  // namespace w32

namespace w32::wm {
namespace {

// Visible spans of one row: [x0, x1) pairs in screen coordinates.
using Spans = std::vector<std::pair<int, int>>;

Spans Clip(const Spans& in, int x0, int x1) {
    Spans out;
    for (auto [a, b] : in) {
        a = std::max(a, x0);
        b = std::min(b, x1);
        if (a < b) out.emplace_back(a, b);
    }
    return out;
}

// The spans of a window's region on screen row y (origin: the window's screen position).
Spans RegionSpans(const Window* w, POINT origin, int y, const Spans& allowed) {
    if (w->regionRects.empty()) return allowed;
    Spans out;
    int ry = y - origin.y;
    for (const RECT& r : w->regionRects)
        if (ry >= r.top && ry < r.bottom) {
            Spans part = Clip(allowed, origin.x + r.left, origin.x + r.right);
            out.insert(out.end(), part.begin(), part.end());
        }
    return out;
}

uint32_t Blend(uint32_t dst, uint32_t src) {
    uint32_t a = src >> 24;
    if (a == 255) return src;
    auto mix = [&](int shift) {
        uint32_t s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        return ((s * a + d * (255 - a)) / 255) << shift;
    };
    return 0xFF000000u | mix(16) | mix(8) | mix(0);
}

// clip: the rectangle (screen) the window may draw in; parentSpans: a row-mask from ancestors'
// regions, or empty for none.
void ComposeWindowL(const Window* w, RECT clip, const std::vector<const Window*>& masks, Image& img) {
    POINT o = WindowOriginScreenL(w);
    RECT r{std::max<LONG>(clip.left, o.x), std::max<LONG>(clip.top, o.y),
           std::min<LONG>(clip.right, o.x + w->rect.right - w->rect.left),
           std::min<LONG>(clip.bottom, o.y + w->rect.bottom - w->rect.top)};
    if (r.left >= r.right || r.top >= r.bottom) return;
    std::vector<const Window*> chain = masks;
    chain.push_back(w);
    {
        const gdi::Surface& s = *w->surface;
        std::lock_guard<std::mutex> lk(s.mutex);
        for (int y = r.top; y < r.bottom; ++y) {
            Spans spans{{r.left, r.right}};
            for (const Window* m : chain) spans = RegionSpans(m, WindowOriginScreenL(m), y, spans);
            int sy = y - o.y;
            if (sy < 0 || sy >= s.height) continue;
            const uint32_t* src = s.Row32(sy);
            uint32_t* dst = img.pixels.data() + static_cast<size_t>(y) * img.width;
            for (auto [a, b] : spans)
                for (int x = a; x < b; ++x) {
                    int sx = x - o.x;
                    if (sx < 0 || sx >= s.width) continue;
                    uint32_t p = src[sx];
                    if (p >> 24) dst[x] = Blend(dst[x], p);
                }
        }
    }
    POINT c = ClientOriginScreenL(w);
    RECT cc{std::max<LONG>(r.left, c.x), std::max<LONG>(r.top, c.y),
            std::min<LONG>(r.right, c.x + w->client.right - w->client.left),
            std::min<LONG>(r.bottom, c.y + w->client.bottom - w->client.top)};
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
        if (((*it)->style & WS_VISIBLE)) ComposeWindowL(*it, cc, chain, img);
}

}  // namespace
}  // namespace w32::wm

namespace w32::host {

void Compose(Image* out) {
    if (!out) return;
    auto& g = wm::G();
    std::lock_guard<std::mutex> lk(g.mu);
    out->width = g.screenW;
    out->height = g.screenH;
    out->pixels.assign(static_cast<size_t>(g.screenW) * g.screenH, 0xFF204060u);  // the desktop
    RECT screen{0, 0, g.screenW, g.screenH};
    for (auto it = g.tops.rbegin(); it != g.tops.rend(); ++it) {
        const wm::Window* w = *it;
        if ((w->style & WS_VISIBLE) && !w->minimized) wm::ComposeWindowL(w, screen, {}, *out);
    }
}

}  // namespace w32::host
