// Window placement saved to and restored from the INI file's "WindowInfo" section.
#include "framework/placement.h"

#include <fstream>
#include <sstream>

#include "framework/profile.h"
#include "tests/framework/draw_fixture.h"
#include "w32/wm/constants.h"
#include "w32/wm/test.h"
#include "w32/wm/wm.h"

using namespace w32;

namespace {

// Gives each test a fresh window manager, an INI file in a temporary directory and one hidden
// window at (50, 60), 300 wide and 200 high. The tests' fallback rectangle {50, 60, 350, 260} is
// this starting position.
class PlacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::Init();
        ini = dir.dir + "/prog.ini";
        // Has to come before the first save, restore or Store of a test, so that they all work on
        // the temporary file.
        kwCProfile::SetFilePathForTests(ini);
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "PlacementTest";
        RegisterClassA(&wc);
        // WS_VISIBLE is left out of the style, so a window found visible later was shown by the
        // restore.
        window = CreateWindowExA(0, "PlacementTest", "p", WS_OVERLAPPEDWINDOW, 50, 60, 300, 200, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
    }
    // The window goes first, while the window manager that owns it is still running.
    void TearDown() override {
        DestroyWindow(window);
        kwCProfile::SetFilePathForTests("");
        test::Shutdown();
    }
    // Writes the six values under "Tool" plus the key name. The two arrays are matched by index,
    // so their order must stay the same.
    void Store(int zoomed, int iconic, int l, int t, int r, int b) {
        const char* keys[] = {"WindowZoomed", "WindowIconic",   "WindowPosLeft",
                              "WindowPosTop", "WindowPosRight", "WindowPosBottom"};
        int values[] = {zoomed, iconic, l, t, r, b};
        for (int i = 0; i < 6; ++i)
            kwCProfile("WindowInfo", (std::string("Tool") + keys[i]).c_str()).WriteInt(values[i]);
    }
    RECT Rect() {
        RECT r{};
        GetWindowRect(window, &r);
        return r;
    }

    drawtest::TempDir dir;
    std::string ini;
    HWND window{};
};

// The file holds edges and not sizes: right is 50 + 300 = 350 and bottom is 60 + 200 = 260. The
// comparison is on the whole text, so key order and line ends count too.
TEST_F(PlacementTest, SaveWritesTheSixKeysInOrderAndRestoreRoundTrips) {
    SaveWindowPlacement(window, "Tool");
    std::ifstream in(ini);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(),
              "[WindowInfo]\r\nToolWindowZoomed=0\r\nToolWindowIconic=0\r\nToolWindowPosLeft=50\r\n"
              "ToolWindowPosTop=60\r\nToolWindowPosRight=350\r\nToolWindowPosBottom=260\r\n");
    // Moves the window off the saved rectangle, as otherwise the checks below would pass even if
    // the restore did nothing.
    MoveWindow(window, 0, 0, 100, 100, TRUE);
    RestoreWindowPlacement(window, "Tool", true, true);
    RECT r = Rect();
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.bottom, 260);
    EXPECT_TRUE(IsWindowVisible(window));
}

// A stored -1 counts as a missing key, and one missing or impossible value makes the whole stored
// placement be ignored. A window that is not resizable takes only the stored left and top: at
// (100, 110) its own 300 x 200 gives {100, 110, 400, 310}. In "fixed size far away" the stored
// left plus the width, 2147483600 + 300, would exceed the largest int, 2147483647.
TEST_F(PlacementTest, RestoreTable) {
    struct Case {
        const char* name;
        int stored[6];
        bool resizable, show;
        // Not compared when the window ends up zoomed or iconic, and replaced in the loop for the
        // cases that depend on the screen's metrics.
        RECT want;
        bool visible, zoomed, iconic;
    } cases[] = {
        {"complete", {0, 0, 100, 110, 500, 410}, true, true, {100, 110, 500, 410}, true, false, false},
        {"fixed size keeps its size",
         {0, 0, 100, 110, 900, 900},
         false,
         true,
         {100, 110, 400, 310},
         true,
         false,
         false},
        {"hidden", {0, 0, 100, 110, 500, 410}, true, false, {100, 110, 500, 410}, false, false, false},
        {"zoomed", {1, 0, 100, 110, 500, 410}, true, true, {0, 0, 0, 0}, true, true, false},
        {"zoomed and iconic", {1, 1, 100, 110, 500, 410}, true, true, {0, 0, 0, 0}, true, false, true},
        {"left -1 is missing", {0, 0, -1, 110, 500, 410}, true, true, {50, 60, 350, 260}, true, false, false},
        {"incomplete and hidden",
         {-1, 0, 100, 110, 500, 410},
         true,
         false,
         {50, 60, 350, 260},
         false,
         false,
         false},
        // Hand-edited keys that no window could have saved count as missing; before, the
        // inverted and the overflowing rectangles crashed the frame drawing.
        {"inverted", {0, 0, 500, 410, 100, 110}, true, true, {50, 60, 350, 260}, true, false, false},
        {"beyond the position range",
         {0, 0, -2000000000, 0, 2000000000, 2000000000},
         true,
         true,
         {50, 60, 350, 260},
         true,
         false,
         false},
        {"fixed size far away",
         {0, 0, 2147483600, 110, 0, 0},
         false,
         true,
         {50, 60, 350, 260},
         true,
         false,
         false},
        // Found by fuzzing: a window narrower than its frame; its menu bar's fill ran backwards.
        {"narrower than its frame", {0, 0, 0, 110, 5, 410}, true, true, {0, 110, 5, 410}, true, false, false},
        // Before, a 40000 x 30000 window took seconds and gigabytes to draw.
        {"larger than the work area", {0, 0, 0, 0, 30000, 30000}, true, true, {}, true, false, false},
        {"off screen fitted",
         {0, 0, 5000, 4000, 5300, 4200},
         true,
         true,
         {0, 0, 300, 200},
         true,
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what the case before left behind. Showing normally ends a zoomed or iconic state,
        // the move brings back the fallback rectangle, and hiding comes last so that visibility
        // depends on the restore alone.
        ShowWindow(window, SW_SHOWNORMAL);
        MoveWindow(window, 50, 60, 300, 200, TRUE);
        ShowWindow(window, SW_HIDE);
        const int* s = c.stored;
        Store(s[0], s[1], s[2], s[3], s[4], s[5]);
        RestoreWindowPlacement(window, "Tool", c.resizable, c.show);
        EXPECT_EQ(IsWindowVisible(window) != 0, c.visible);
        EXPECT_EQ(IsZoomed(window) != 0, c.zoomed);
        EXPECT_EQ(IsIconic(window) != 0, c.iconic);
        // The rectangle of a zoomed or iconic window is not the stored one, so only the state
        // flags are checked for it.
        if (c.zoomed || c.iconic) continue;
        RECT r = Rect();
        RECT area{};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
        RECT want = c.want;
        // These adjustments find their case by its name, so renaming a case in the table means
        // renaming it here too. The 300 x 200 window stored at (5000, 4000) keeps its size and
        // moves to the work area's corner.
        if (std::string(c.name) == "off screen fitted")
            want = RECT{area.left, area.top, area.left + 300, area.top + 200};
        if (std::string(c.name) == "narrower than its frame")  // held to the smallest tracking width
            want.right = want.left + std::max<LONG>(want.right - want.left, GetSystemMetrics(SM_CXMIN));
        // The stored 30000 x 30000 is cut to the width and height of the work area, with the
        // stored origin (0, 0) kept.
        if (std::string(c.name) == "larger than the work area")
            want = RECT{0, 0, area.right - area.left, area.bottom - area.top};
        EXPECT_EQ(r.left, want.left);
        EXPECT_EQ(r.top, want.top);
        EXPECT_EQ(r.right, want.right);
        EXPECT_EQ(r.bottom, want.bottom);
    }
}

}  // namespace
