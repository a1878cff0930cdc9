/*
 * Saves a window's normal rectangle with its zoomed and iconic state as integers in the settings
 * file, and puts them back fitted to the present work area. Writing and restoring both build their
 * keys through PlacementKey. Restoring reads and checks the values before anything is applied: a
 * complete set goes through FitToWorkArea to SetWindowPlacement, while an incomplete one merely
 * shows or hides the window.
 */
#include "framework/placement.h"

#include <algorithm>
#include <string>

#include "framework/profile.h"
#include "framework/window.h"
#include "w32/wm/constants.h"
#include "w32/wm/wm.h"

using namespace w32;

namespace {

constexpr const char* kSection = "WindowInfo";

class PlacementKey {
public:
    PlacementKey(const char* name, const char* suffix) : key(std::string(name) + suffix) {}
    void Write(int value) { kwCProfile(kSection, key.c_str()).WriteInt(value); }
    // The key is already joined, so the second part is empty. -1 stands for a missing key, which
    // is why a stored -1 counts as missing too.
    int Read() { return ReadPlacementValue(key.c_str(), "", -1); }

private:
    std::string key;
};

bool InPositionRange(int v) { return v >= -32768 && v <= 32767; }

}  // namespace

int ReadPlacementValue(const char* name, const char* key, int fallback) {
    return kwCProfile(kSection, (std::string(name) + key).c_str()).ReadInt(fallback);
}

void SaveWindowPlacement(HWND window, const char* name) {
    WINDOWPLACEMENT wp{};
    // The structure's size in bytes, which the system checks: 12 for three fields, 16 for two
    // points, 16 for the rectangle.
    wp.length = 44;
    if (!GetWindowPlacement(window, &wp)) return;
    PlacementKey(name, "WindowZoomed").Write(IsZoomed(window) ? 1 : 0);
    PlacementKey(name, "WindowIconic").Write(IsIconic(window) ? 1 : 0);
    // The normal rectangle is the restored one, even while the window is maximized or minimized.
    PlacementKey(name, "WindowPosLeft").Write(wp.rcNormalPosition.left);
    PlacementKey(name, "WindowPosTop").Write(wp.rcNormalPosition.top);
    PlacementKey(name, "WindowPosRight").Write(wp.rcNormalPosition.right);
    PlacementKey(name, "WindowPosBottom").Write(wp.rcNormalPosition.bottom);
}

void RestoreWindowPlacement(HWND window, const char* name, bool resizable, bool show) {
    WINDOWPLACEMENT wp{};
    wp.length = 44;
    wp.showCmd = SW_SHOWNORMAL;
    bool complete = true;
    int zoomed = PlacementKey(name, "WindowZoomed").Read();
    if (zoomed == -1) complete = false;
    if (zoomed == 1) wp.showCmd = SW_SHOWMAXIMIZED;
    int iconic = PlacementKey(name, "WindowIconic").Read();
    if (iconic == -1) complete = false;
    // Tested after zoomed, so a file with both set to 1 restores minimized.
    if (iconic == 1) wp.showCmd = SW_SHOWMINIMIZED;
    RECT& r = wp.rcNormalPosition;
    r.left = PlacementKey(name, "WindowPosLeft").Read();
    r.top = PlacementKey(name, "WindowPosTop").Read();
    if (r.left == -1 || r.top == -1) complete = false;
    // Damaged keys count as missing: an edge beyond the 16-bit range window positions travel in,
    // or a stored rectangle of no size.
    if (!InPositionRange(r.left) || !InPositionRange(r.top)) complete = false;
    if (resizable) {
        r.right = PlacementKey(name, "WindowPosRight").Read();
        r.bottom = PlacementKey(name, "WindowPosBottom").Read();
        if (r.right == -1 || r.bottom == -1) complete = false;
        if (!InPositionRange(r.right) || !InPositionRange(r.bottom) || r.right <= r.left || r.bottom <= r.top)
            complete = false;
    }
    if (!complete) {
        ShowWindow(window, show ? SW_SHOW : SW_HIDE);
        return;
    }
    // The stored right and bottom were not read. With a stored left of 100 and a present width of
    // 400, right becomes 500.
    if (!resizable) {
        RECT now{};
        GetWindowRect(window, &now);
        r.right = r.left + (now.right - now.left);
        r.bottom = r.top + (now.bottom - now.top);
    }
    // Comes last, so hiding wins over a stored maximized or minimized state.
    if (!show) wp.showCmd = SW_HIDE;
    RECT area{};
    int x = r.left, y = r.top;
    int w = r.right - r.left, h = r.bottom - r.top;
    if (SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0)) {
        // A resizable window is never restored larger than the work area.
        if (resizable) {
            // The inner max keeps the limit at 1 or more for an empty area. A width of 2000 in an
            // area 1920 wide becomes 1920.
            w = std::min<int>(w, std::max<int>(1, area.right - area.left));
            h = std::min<int>(h, std::max<int>(1, area.bottom - area.top));
        }
        // A stale or hand-edited position must not leave the window where it cannot be reached.
        // Mode 3: a rectangle none of whose corners lies in the work area moves to its top-left.
        FitToWorkArea(area, x, y, w, h, 3);
    }
    r = RECT{x, y, x + w, y + h};
    SetWindowPlacement(window, &wp);
}
