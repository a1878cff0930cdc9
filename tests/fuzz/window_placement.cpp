// A window's placement restored from an untrusted settings file (the input, written as the INI
// file) in the headless host: the window must end up within the positions a window can have and
// no larger than the work area, whatever the keys hold. A stored point fitted as the tool
// windows fit theirs (the whole window inside the work area) must be inside it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/placement.h"
#include "framework/profile.h"
#include "framework/window.h"
#include "w32/wm/constants.h"
#include "w32/wm/test.h"
#include "w32/wm/wm.h"

namespace {

struct Host {
    std::string ini = "/tmp/brk-fuzz-placement-" + std::to_string(getpid()) + ".ini";
    w32::HWND window{};
    w32::RECT area{};
    Host() {
        w32::test::Init();
        kwCProfile::SetFilePathForTests(ini);
        w32::WNDCLASSA wc{};
        wc.lpfnWndProc = w32::DefWindowProcA;
        wc.lpszClassName = "FuzzPlacement";
        w32::RegisterClassA(&wc);
        window = w32::CreateWindowExA(0, "FuzzPlacement", "p", w32::WS_OVERLAPPEDWINDOW, 50, 60, 300, 200,
                                      nullptr, nullptr, nullptr, nullptr);
        w32::SystemParametersInfoA(w32::SPI_GETWORKAREA, 0, &area, 0);
    }
    ~Host() { std::remove(ini.c_str()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Host* host = new Host();
    if (size == 0 || !host->window) return 0;
    FILE* f = std::fopen(host->ini.c_str(), "wb");
    if (!f) return 0;
    // The first byte picks the window kind, the rest is the file.
    bool written = std::fwrite(data + 1, 1, size - 1, f) == size - 1;
    if (std::fclose(f) != 0 || !written) return 0;
    w32::ShowWindow(host->window, w32::SW_SHOWNORMAL);
    w32::MoveWindow(host->window, 50, 60, 300, 200, 0);
    const bool resizable = data[0] & 1;
    RestoreWindowPlacement(host->window, "Tool", resizable, (data[0] & 2) != 0);
    w32::WINDOWPLACEMENT wp{};
    wp.length = 44;
    w32::GetWindowPlacement(host->window, &wp);
    const w32::RECT& r = wp.rcNormalPosition;
    const long w = static_cast<long>(r.right) - r.left, h = static_cast<long>(r.bottom) - r.top;
    if (w < 0 || h < 0 || r.left < -32768 || r.left > 32767 || r.top < -32768 || r.top > 32767) std::abort();
    if (resizable && (w > host->area.right - host->area.left || h > host->area.bottom - host->area.top))
        std::abort();
    int x = ReadPlacementValue("Tool", "WindowPosLeft", 0), y = ReadPlacementValue("Tool", "WindowPosTop", 0);
    const w32::RECT& a = host->area;
    FitToWorkArea(a, x, y, 168, 192, 1);
    if (x < a.left || y < a.top || (x + 168 > a.right && x != a.left) || (y + 192 > a.bottom && y != a.top))
        std::abort();
    return 0;
}
