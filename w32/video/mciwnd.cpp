// The video window class: one Player per window, drawn through a 32-bit DIB section.
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "w32/gdi/gdi.h"
#include "w32/video/player.h"
#include "w32/video/video.h"

namespace w32 {
namespace {

constexpr UINT_PTR kFrameTimer = 0x4D43;  // frame pacing while playing
// The timer only polls, and the player's clock decides which frame is due. At 40 ms a frame, about
// four ticks pass for each new picture.
constexpr UINT kFrameTimerMs = 10;

// State of one window. bits points into memory owned by dib, so the two are set and cleared
// together.
struct VideoWindow {
    video::Player player;
    DWORD styles = 0;
    HBITMAP dib = nullptr;
    void* bits = nullptr;
    int width = 0;
    int height = 0;

    ~VideoWindow() { FreeDib(); }
    void FreeDib() {
        if (dib) DeleteObject(dib);
        dib = nullptr;
        bits = nullptr;
    }
};

// Windows of the class, by handle. Only the owning thread uses an entry.
std::mutex g_mutex;
// Shared pointers let a running handler keep its entry alive: WM_CLOSE destroys the window, and
// the nested WM_NCDESTROY erases the entry while the outer call still uses it.
std::map<HWND, std::shared_ptr<VideoWindow>> g_windows;

// The lock covers the lookup only. Handlers run without it because they send messages that
// re-enter VideoProc, and this mutex cannot be locked twice by one thread.
std::shared_ptr<VideoWindow> Find(HWND hwnd) {
    std::lock_guard<std::mutex> g(g_mutex);
    auto it = g_windows.find(hwnd);
    return it == g_windows.end() ? nullptr : it->second;
}

// Copies the current frame into the window's DIB section.
void StoreFrame(VideoWindow& v) {
    const video::VideoFrame* f = v.player.Current();
    // The size test guards the copy, as the section was allocated for v.width by v.height. Rows of
    // 32-bit pixels have no padding, so one memcpy covers the picture.
    if (!f || !v.bits || f->width != v.width || f->height != v.height) return;
    std::memcpy(v.bits, f->pixels.data(), f->pixels.size() * sizeof(uint32_t));
}

void Draw(HWND hwnd, HDC dc, VideoWindow& v) {
    RECT rc{};
    GetClientRect(hwnd, &rc);
    // Without a section, before an open or after a failed one, the client area is black.
    if (!v.dib) {
        FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        return;
    }
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, v.dib);
    BitBlt(dc, 0, 0, v.width, v.height, mem, 0, 0, SRCCOPY);
    // The section has to leave the memory DC before the DC is deleted, so that FreeDib can delete
    // the bitmap later.
    SelectObject(mem, old);
    DeleteDC(mem);
}

void DrawNow(HWND hwnd, VideoWindow& v) {
    HDC dc = GetDC(hwnd);
    if (!dc) return;
    Draw(hwnd, dc, v);
    ReleaseDC(hwnd, dc);
}

// Sizes the window so that its client area is the video's size.
void FitToVideo(HWND hwnd, int w, int h) {
    // The adjusted rectangle grows outward from the client area, so left and top can turn negative
    // and the size is a difference: a 3-pixel border makes 640 wide run from -3 to 643, or 646.
    RECT r{0, 0, w, h};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)));
    SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT Open(HWND hwnd, VideoWindow& v, LPCSTR file) {
    // The old timer and picture go first, so nothing of the previous video remains if the new one
    // fails to open.
    KillTimer(hwnd, kFrameTimer);
    v.FreeDib();
    bool ok = file != nullptr && v.player.Open(file);
    if (!ok) {
        v.player.Close();
        InvalidateRect(hwnd, nullptr, FALSE);
        return 1;
    }
    v.width = v.player.Width();
    v.height = v.player.Height();
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = v.width;
    bi.bmiHeader.biHeight = -v.height;  // top row first, as the frames are
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    v.dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &v.bits, nullptr, 0);
    // If the section cannot be made the open still succeeds: the window takes the video's size,
    // StoreFrame skips its copy and painting stays black.
    if (!v.dib) v.bits = nullptr;
    // The player has already decoded the first frame, so it can be shown before playing starts.
    StoreFrame(v);
    FitToVideo(hwnd, v.width, v.height);
    InvalidateRect(hwnd, nullptr, FALSE);
    return 0;
}

// Shows the frame due now; stops the pacing timer once the video has stopped.
void Tick(HWND hwnd, VideoWindow& v) {
    if (v.player.Update()) {
        StoreFrame(v);
        DrawNow(hwnd, v);
    }
    if (!v.player.IsPlaying()) KillTimer(hwnd, kFrameTimer);
}

LRESULT Request(HWND hwnd, VideoWindow& v, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case MCIWNDM_CHANGESTYLES:
            // Bits in the mask come from lParam and the others stay: styles 0x0002 with mask and
            // value 0x0008 become 0x000A.
            v.styles = (v.styles & ~static_cast<DWORD>(wParam)) | (static_cast<DWORD>(lParam) & wParam);
            return 0;
        case MCIWNDM_GETSTYLES:
            return v.styles;
        case MCIWNDM_OPENA:
            return Open(hwnd, v, reinterpret_cast<LPCSTR>(lParam));
        case MCI_PLAY:
            v.player.Play();
            // Play does nothing without an open video or after its end, so the timer starts only
            // if playing really began. Setting the same timer id again replaces it, and repeated
            // requests do not add timers.
            if (v.player.IsPlaying()) SetTimer(hwnd, kFrameTimer, kFrameTimerMs, nullptr);
            return 0;
        case MCI_STOP:
            v.player.Stop();
            KillTimer(hwnd, kFrameTimer);
            return 0;
        case MCIWNDM_GETMODEA:
            // A file that could not be played answers "stopped", as a video that has ended.
            return v.player.IsPlaying() ? MCI_MODE_PLAY : MCI_MODE_STOP;
    }
    return 0;
}

LRESULT CALLBACK VideoProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The entry must exist before the lookup below. Messages that arrive earlier find none and get
    // the default handling; this one goes on to it as well, and its TRUE lets creation continue.
    if (msg == WM_NCCREATE) {
        std::lock_guard<std::mutex> g(g_mutex);
        g_windows[hwnd] = std::make_shared<VideoWindow>();
    }
    std::shared_ptr<VideoWindow> v = Find(hwnd);
    if (!v) return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
        case MCIWNDM_CHANGESTYLES:
        case MCIWNDM_GETSTYLES:
        case MCIWNDM_OPENA:
        case MCIWNDM_GETMODEA:
        case MCI_PLAY:
        case MCI_STOP:
            return Request(hwnd, *v, msg, wParam, lParam);
        case WM_TIMER:
            if (wParam != kFrameTimer) break;
            Tick(hwnd, *v);
            return 0;
        case WM_ERASEBKGND:
            return 1;  // the paint covers the whole client area
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            if (dc) Draw(hwnd, dc, *v);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_CLOSE:
            v->player.Stop();
            DestroyWindow(hwnd);
            return 0;
        // Last use of the entry: it leaves the map here, but v keeps the state until this call
        // returns. The lock is released at the break, before the default procedure runs.
        case WM_NCDESTROY: {
            KillTimer(hwnd, kFrameTimer);
            v->player.Close();
            std::lock_guard<std::mutex> g(g_mutex);
            g_windows.erase(hwnd);
            break;
        }
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

BOOL MCIWndRegisterClass() {
    // Held across the check and the registration, so two threads cannot both find the class absent
    // and register it.
    std::lock_guard<std::mutex> g(g_mutex);
    WNDCLASSA wc{};
    if (GetClassInfoA(nullptr, MCIWND_WINDOW_CLASS, &wc)) return TRUE;
    wc = WNDCLASSA{};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = VideoProc;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = MCIWND_WINDOW_CLASS;
    return RegisterClassA(&wc) != 0 ? TRUE : FALSE;
}

}  // namespace w32
