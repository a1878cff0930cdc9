// Frames by style, coordinates, show state, placement, Z order, activation, focus and enabling.
#include "fixture.h"

namespace wmtest {
namespace {

class GeometryTest : public WmTest {};

struct FrameCase {
    DWORD style;
    DWORD exStyle;
    bool menu;
    int left, top, right, bottom;  // frame thickness on each side
};

// Checks each frame both ways. The expected thickness is taken off an outer size of 308 by 198 to
// get the client size, then AdjustWindowRectEx must turn that client size back into 308 by 198.
// For the dialog frame, 3 px a side and an 18 px caption leave 302 by 174.
TEST_F(GeometryTest, FrameSizesByStyleAgreeWithAdjustWindowRect) {
    const FrameCase cases[] = {
        {WS_POPUP, 0, false, 0, 0, 0, 0},
        {WS_POPUP | WS_BORDER, 0, false, 1, 1, 1, 1},
        {WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, false, 3, 21, 3, 3},
        {WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, false, 3, 18, 3, 3},
        {WS_OVERLAPPEDWINDOW, 0, true, 4, 41, 4, 4},
        {WS_POPUP | WS_BORDER, WS_EX_CLIENTEDGE, false, 3, 3, 3, 3},
        {WS_POPUP | WS_VSCROLL | WS_HSCROLL, 0, false, 0, 0, 16, 16},
    };
    for (const auto& c : cases) {
        HWND w = Make(c.style, 100, 100, 308, 198, nullptr, nullptr, c.exStyle);
        // The menu bar comes out of the client area: 4 px of frame, 18 of caption and 19 of menu
        // make the 41 expected at the top.
        if (c.menu) SetMenu(w, reinterpret_cast<HMENU>(0x60000004));
        RECT wr, cr;
        GetWindowRect(w, &wr);
        GetClientRect(w, &cr);
        EXPECT_EQ(cr.right, 308 - c.left - c.right) << c.style;
        EXPECT_EQ(cr.bottom, 198 - c.top - c.bottom) << c.style;
        POINT o{0, 0};
        ClientToScreen(w, &o);
        EXPECT_EQ(o.x, 100 + c.left);
        EXPECT_EQ(o.y, 100 + c.top);
        // AdjustWindowRectEx takes no account of scroll bars, so that case is checked by its
        // client size alone.
        if (!(c.style & (WS_VSCROLL | WS_HSCROLL))) {
            RECT a{0, 0, cr.right, cr.bottom};
            AdjustWindowRectEx(&a, c.style, c.menu, c.exStyle);
            EXPECT_EQ(a.right - a.left, 308);
            EXPECT_EQ(a.bottom - a.top, 198);
        }
        DestroyWindow(w);
    }
}

TEST_F(GeometryTest, ChildCoordinatesMapThroughParents) {
    HWND top = Make(WS_POPUP | WS_BORDER | WS_VISIBLE, 50, 40, 300, 200);
    HWND child = Make(WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 20, 100, 80, top);
    RECT r;
    GetWindowRect(child, &r);
    // The parent's position, its 1 px border and the child's offset add up: 50 + 1 + 10 across and
    // 40 + 1 + 20 down.
    EXPECT_EQ(r.left, 61);
    EXPECT_EQ(r.top, 61);
    POINT p{5, 5};
    MapWindowPoints(child, top, &p, 1);
    // The child's own border counts too: 5 + 1 + 10 across and 5 + 1 + 20 down.
    EXPECT_EQ(p.x, 16);
    EXPECT_EQ(p.y, 26);
    // The child's client area starts at 62, one border inside its window edge at 61. The
    // assignment yields p itself, so its address can be passed.
    ScreenToClient(child, &(p = {62, 62}));
    EXPECT_EQ(p.x, 0);
    MoveWindow(child, 30, 30, 40, 40, TRUE);
    GetWindowRect(child, &r);
    // The new offset is again measured from the parent's client area: 50 + 1 + 30.
    EXPECT_EQ(r.left, 81);
    EXPECT_EQ(r.right - r.left, 40);
    auto sizes = Seen(child, WM_SIZE);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(LOWORD(sizes.back().lParam), 38);  // client width inside the 1-pixel border
}

TEST_F(GeometryTest, WindowPosChangingCanEditThePositionAndChangedSendsMoveAndSize) {
    HWND w =
        Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, [](HWND, UINT m, WPARAM, LPARAM lp, LRESULT*) {
            // Returning false afterwards lets default handling go on with the edited structure.
            // The 7 replaces the requested 50, while y keeps its 60.
            if (m == WM_WINDOWPOSCHANGING) reinterpret_cast<WINDOWPOS*>(lp)->x = 7;
            return false;
        });
    // Drops the creation messages, so the counts below belong to the one SetWindowPos call.
    ClearSeen();
    SetWindowPos(w, nullptr, 50, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 7);
    EXPECT_EQ(r.top, 60);
    // Default handling of WM_WINDOWPOSCHANGED sends the move and size messages; SWP_NOSIZE leaves
    // just the move.
    EXPECT_EQ(Seen(w, WM_MOVE).size(), 1u);
    EXPECT_EQ(Seen(w, WM_SIZE).size(), 0u);
}

TEST_F(GeometryTest, ShowMinimiseRestoreAndPlacement) {
    HWND w = Make(WS_OVERLAPPEDWINDOW, 30, 40, 400, 300);
    EXPECT_FALSE(IsWindowVisible(w));
    // ShowWindow answers whether the window was visible before, not whether the call worked.
    EXPECT_FALSE(ShowWindow(w, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(GetActiveWindow(), w);
    ShowWindow(w, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(w));
    EXPECT_TRUE(test::HostMinimized());  // the main window minimises the host window
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    // The 32-bit Windows layout: three 4-byte fields, two points of 8 bytes and a rectangle of 16.
    EXPECT_EQ(sizeof wp, 44u);
    GetWindowPlacement(w, &wp);
    EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
    // The normal position is the restored rectangle, kept while the window is minimised.
    EXPECT_EQ(wp.rcNormalPosition.left, 30);
    SendMessageA(w, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsIconic(w));
    auto sizes = Seen(w, WM_SIZE);
    EXPECT_EQ(sizes.back().wParam, SIZE_RESTORED);
    ShowWindow(w, SW_MAXIMIZE);
    EXPECT_TRUE(IsZoomed(w));
    GetWindowPlacement(w, &wp);
    // Maximising leaves the normal rectangle alone: 30 + 400.
    EXPECT_EQ(wp.rcNormalPosition.right, 430);
    wp.showCmd = SW_SHOWNORMAL;
    wp.rcNormalPosition = {5, 6, 205, 106};
    // One call both ends the maximised state and moves the window to the new normal rectangle.
    SetWindowPlacement(w, &wp);
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_FALSE(IsZoomed(w));
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.bottom, 106);
    ShowWindow(w, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(w));
}

TEST_F(GeometryTest, ZOrderKeepsOwnedAboveOwnerAndTopmostAboveAll) {
    HWND a = Make(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    // For a popup the parent argument names its owner, so both windows remain top-level and appear
    // in the Z order.
    HWND owned = Make(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, a);
    HWND b = Make(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, WS_EX_TOPMOST);
    auto order = [] {
        std::vector<HWND> v;
        for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) v.push_back(h);
        return v;
    };
    // Newer windows open in front of older ones, but the topmost window stays ahead of the
    // ordinary ones.
    EXPECT_EQ(order(), (std::vector<HWND>{top, b, owned, a}));
    BringWindowToTop(a);  // the owned window comes along, above its owner
    EXPECT_EQ(order(), (std::vector<HWND>{top, owned, a, b}));
    SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(order().back(), a);
    auto v = order();
    // Sending the owner to the bottom must not put it above the window it owns.
    EXPECT_LT(std::find(v.begin(), v.end(), owned), std::find(v.begin(), v.end(), a));
    // Joins the topmost group at its front, ahead of the window created topmost, and gains the
    // matching style bit.
    SetWindowPos(b, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(order().front(), b);
    EXPECT_TRUE(GetWindowLongA(b, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(GeometryTest, ActivationAndFocusMessagesInOrder) {
    HWND a = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
    HWND edit = Make(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, a);
    SetFocus(edit);
    EXPECT_EQ(GetFocus(), edit);
    // Created hidden, so activation waits for the ShowWindow below, after the record has been
    // cleared.
    HWND b = Make(WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
    ClearSeen();
    ShowWindow(b, SW_SHOW);
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(GetFocus(), b);
    std::vector<std::pair<HWND, UINT>> order;
    for (auto& r : Seen())
        if (r.msg == WM_NCACTIVATE || r.msg == WM_ACTIVATE || r.msg == WM_SETFOCUS || r.msg == WM_KILLFOCUS)
            order.emplace_back(r.hwnd, r.msg);
    // The old window is deactivated before the new one is activated, and the focus moves last. The
    // edit child gets WM_KILLFOCUS, not its parent, because it held the focus.
    std::vector<std::pair<HWND, UINT>> want{{a, WM_NCACTIVATE}, {a, WM_ACTIVATE},     {b, WM_NCACTIVATE},
                                            {b, WM_ACTIVATE},   {edit, WM_KILLFOCUS}, {b, WM_SETFOCUS}};
    EXPECT_EQ(order, want);
    // Destroying the active window gives activation back to the other one.
    DestroyWindow(b);
    // Destroying the active window passes activation on to a window that is still visible.
    EXPECT_EQ(GetActiveWindow(), a);
}

// A child window that hides or goes while its top-level window is active leaves that window
// active (keys keep reaching it); only a focus the child held is taken away.
TEST_F(GeometryTest, AChildGoingAwayLeavesItsTopLevelWindowActive) {
    HWND main = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200);
    HWND other = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 0, 100, 100);
    ShowWindow(main, SW_SHOW);
    SetActiveWindow(main);
    ASSERT_EQ(GetActiveWindow(), main);
    HWND panel = Make(WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, main);
    HWND inner = Make(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, panel);
    HWND plain = Make(WS_CHILD | WS_VISIBLE, 60, 0, 10, 10, main);
    SetFocus(inner);
    // The focus is on a grandchild, so hiding its parent must take the focus away although the
    // focused window itself was not the one hidden.
    ShowWindow(panel, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(Seen(inner, WM_KILLFOCUS).size(), 1u);
    DestroyWindow(panel);
    DestroyWindow(plain);
    EXPECT_EQ(GetActiveWindow(), main);
    ClearSeen();
    // With no focus window, the key is expected at the active window, and exactly once.
    test::KeyDown(VK_F12);
    const auto keys = Seen(nullptr, WM_KEYDOWN);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].hwnd, main);
    EXPECT_EQ(keys[0].wParam, static_cast<WPARAM>(VK_F12));
    EXPECT_TRUE(Seen(other, WM_ACTIVATE).empty());
    ShowWindow(main, SW_HIDE);  // the active window itself still hands the activation on
    EXPECT_EQ(GetActiveWindow(), other);
}

TEST_F(GeometryTest, DisablingTakesFocusAndActivationReturnsToTheOwnerOnHide) {
    HWND owner = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200);
    HWND ctl = Make(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, owner);
    SetFocus(ctl);
    // EnableWindow answers whether the window was disabled before, so the first call gives false.
    EXPECT_FALSE(EnableWindow(ctl, FALSE));
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_FALSE(IsWindowEnabled(ctl));
    EXPECT_TRUE(EnableWindow(ctl, TRUE));  // answers that it was disabled
    // One message for each real change of state: disabled, then enabled again.
    EXPECT_EQ(Seen(ctl, WM_ENABLE).size(), 2u);
    HWND dlg = Make(WS_POPUP | WS_CAPTION | WS_VISIBLE, 20, 20, 100, 100, owner);
    EXPECT_EQ(GetActiveWindow(), dlg);
    EXPECT_EQ(GetLastActivePopup(owner), dlg);
    // Activation goes back to the owner, and the dialog is hidden rather than destroyed.
    ShowWindow(dlg, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(GeometryTest, MetricsAndWorkAreaFollowTheVirtualScreen) {
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 18);
    EXPECT_EQ(GetSystemMetrics(SM_CYMENU), 19);
    RECT wa{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &wa, 0));
    // The work area is the whole screen, with nothing set aside for a taskbar.
    EXPECT_EQ(wa.right, 1024);
    EXPECT_EQ(wa.bottom, 768);
    BOOL on = FALSE;
    SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &on, 0);
    EXPECT_TRUE(on);
    // Setting passes the value in the second argument; reading writes it through the third.
    SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, SPIF_UPDATEINIFILE);
    SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &on, 0);
    EXPECT_FALSE(on);
    // Metrics are expected to follow a screen size changed while running, so they cannot be fixed
    // at start.
    host::SetScreenSize(1015, 700);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1015);
}

}  // namespace
}  // namespace wmtest

namespace wmtest {
namespace {

// A sizable window never takes a size beyond the tracking limits its WM_GETMINMAXINFO gives,
// also when the program sets it (a table window asked for more width than it has columns);
// a plain popup without a sizing frame takes any size.
TEST_F(GeometryTest, ASizableWindowKeepsWithinItsTrackingSize) {
    // Make attaches this handler after creation, so the starting size of 200 by 150 is not subject
    // to it; the later MoveWindow is.
    Handler limits = [](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT* result) {
        if (msg != WM_GETMINMAXINFO) return false;
        auto* mmi = reinterpret_cast<MINMAXINFO*>(lp);
        mmi->ptMinTrackSize = {120, 90};
        mmi->ptMaxTrackSize = {300, 200};
        *result = 0;
        return true;
    };
    struct Case {
        DWORD style;
        int w, h, wantW, wantH;
    };
    // Covers a size above both limits, one below both and one between them. Thus 500 by 400
    // becomes 300 by 200, 50 by 40 becomes 120 by 90, and 250 by 150 stays. The last case has the
    // same handler but no sizing frame, so it keeps its 500 by 400.
    const Case cases[] = {
        {WS_POPUP | WS_CAPTION | WS_THICKFRAME, 500, 400, 300, 200},
        {WS_POPUP | WS_CAPTION | WS_THICKFRAME, 50, 40, 120, 90},
        {WS_POPUP | WS_CAPTION | WS_THICKFRAME, 250, 150, 250, 150},
        {WS_POPUP | WS_CAPTION, 500, 400, 500, 400},
    };
    for (const Case& c : cases) {
        // Names the requested width in a failure message; 500 occurs twice, so the expected size
        // tells those two cases apart.
        SCOPED_TRACE(c.w);
        HWND w = Make(c.style | WS_VISIBLE, 0, 0, 200, 150, nullptr, limits);
        MoveWindow(w, 10, 10, c.w, c.h, TRUE);
        RECT r;
        GetWindowRect(w, &r);
        EXPECT_EQ(r.right - r.left, c.wantW);
        EXPECT_EQ(r.bottom - r.top, c.wantH);
        DestroyWindow(w);
    }
}

}  // namespace
}  // namespace wmtest
