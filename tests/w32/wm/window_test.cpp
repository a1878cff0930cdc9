// Classes, creation and destruction order, window longs and subclassing, properties, tree, text.
#include <algorithm>
#include <atomic>
#include <thread>

#include "fixture.h"
#include "w32/wm/platform.h"

namespace wmtest {
namespace {

class WindowTest : public WmTest {};

// Tests whether sub appears in seq in the same order, with gaps allowed. Each search resumes just
// after the last match: in {1, 2, 3} the list {1, 3} is found and {3, 1} is not. An empty sub
// gives true.
bool Contains(const std::vector<UINT>& seq, std::vector<UINT> sub) {
    auto it = seq.begin();
    for (UINT m : sub) {
        it = std::find(it, seq.end(), m);
        if (it == seq.end()) return false;
        ++it;
    }
    return true;
}

TEST_F(WindowTest, ClassesRegisterOnceAndSystemClassesAreFoundWithoutInstance) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "wmtest";  // names are case-insensitive
    // Refused because the fixture's class already has this name in another case. The lookup below
    // finds the fixture's own procedure, so the attempt replaced nothing.
    EXPECT_EQ(RegisterClassA(&wc), 0);
    WNDCLASSA out{};
    EXPECT_TRUE(GetClassInfoA(nullptr, "WMTEST", &out));
    EXPECT_EQ(out.lpfnWndProc, &WmTest::Proc);
    WNDCLASSEXA sys{};
    sys.cbSize = sizeof sys;
    sys.lpfnWndProc = DefWindowProcA;
    sys.lpszClassName = "Button";
    ASSERT_NE(wm::RegisterSystemClass(sys), 0);
    EXPECT_TRUE(GetClassInfoA(nullptr, "button", &out));
    // The instance is an arbitrary value that registered nothing, yet the lookup finds the system
    // class.
    EXPECT_TRUE(GetClassInfoA(reinterpret_cast<HINSTANCE>(0x40), "Button", &out));
    HWND b = CreateWindowExA(0, "BUTTON", "ok", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(b, nullptr);
    // One live window is enough to keep its class from being unregistered.
    HWND t = Make(WS_POPUP, 0, 0, 1, 1);
    EXPECT_FALSE(UnregisterClassA("WmTest", nullptr));  // still in use
    DestroyWindow(t);
    EXPECT_FALSE(UnregisterClassA("Button", nullptr));  // the platform's own
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
}

TEST_F(WindowTest, CreationSendsMessagesInOrderAndHonoursRefusals) {
    HWND w = Make(WS_OVERLAPPEDWINDOW, 10, 20, 300, 200);
    ASSERT_NE(w, nullptr);
    // Other messages may fall in between, as just the relative order of these six is checked.
    EXPECT_TRUE(
        Contains(Sequence(w), {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}));
    auto ncc = Seen(w, WM_NCCREATE);
    ASSERT_EQ(ncc.size(), 1u);
    // A WM_CREATE answer of -1 destroys the window and CreateWindowEx answers null.
    static int refusals;
    refusals = 0;
    WNDCLASSA wc{};
    wc.lpszClassName = "Refuse";
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_CREATE) return -1;
        // WM_NCDESTROY is the last message a window gets. Counting it shows that the refused
        // window was taken down in full and not merely forgotten.
        if (m == WM_NCDESTROY) ++refusals;
        return DefWindowProcA(h, m, wp, lp);
    };
    RegisterClassA(&wc);
    EXPECT_EQ(CreateWindowExA(0, "Refuse", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(refusals, 1);
}

TEST_F(WindowTest, DestroyGoesParentFirstForDestroyAndChildrenFirstForNcDestroyAndTakesOwnedWindows) {
    HWND top = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200);
    HWND child = Make(WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top);
    HWND grand = Make(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, child);
    HWND owned = Make(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, top);
    SetTimer(child, 1, 10, nullptr);
    ClearSeen();
    ASSERT_TRUE(DestroyWindow(top));
    std::vector<std::pair<HWND, UINT>> order;
    // Reads the record of all windows, because the test is about how the messages of several
    // windows interleave.
    for (auto& r : Seen())
        if (r.msg == WM_DESTROY || r.msg == WM_NCDESTROY) order.emplace_back(r.hwnd, r.msg);
    std::vector<std::pair<HWND, UINT>> want{
        {owned, WM_DESTROY}, {owned, WM_NCDESTROY}, {top, WM_DESTROY},     {child, WM_DESTROY},
        {grand, WM_DESTROY}, {grand, WM_NCDESTROY}, {child, WM_NCDESTROY}, {top, WM_NCDESTROY}};
    // The owned popup is finished completely before its owner hears WM_DESTROY. Then WM_DESTROY
    // runs down from top to grandchild, and WM_NCDESTROY runs back up.
    EXPECT_EQ(order, want);
    for (HWND h : {top, child, grand, owned}) EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(DestroyWindow(top));  // twice is harmless
}

TEST_F(WindowTest, WindowIsStillValidDuringDestroyAndPropertiesReadable) {
    HWND w = Make(WS_POPUP, 0, 0, 10, 10);
    SetPropA(w, "w+", reinterpret_cast<HANDLE>(0x1234));
    bool valid = false;
    HANDLE prop = nullptr;
    SetHandler(w, [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m == WM_DESTROY) {
            valid = IsWindow(h);
            prop = GetPropA(h, "W+");
        }
        // Returning false leaves the message to the normal handling; the handler just looks on. It
        // runs inside DestroyWindow, so both locals are filled in when that call returns.
        return false;
    });
    DestroyWindow(w);
    EXPECT_TRUE(valid);
    EXPECT_EQ(prop, reinterpret_cast<HANDLE>(0x1234));
}

LRESULT CALLBACK Counting(HWND h, UINT m, WPARAM wp, LPARAM lp);
// Kept in a global because a window procedure is a plain function and has nowhere to hold captured
// state.
WNDPROC g_prev;
int g_subclassed;
LRESULT CALLBACK Counting(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_USER) ++g_subclassed;
    // The saved value can be a number that stands for a procedure and not its address.
    // CallWindowProc resolves it, while calling it directly would jump to a meaningless address.
    return CallWindowProcA(g_prev, h, m, wp, lp);
}

TEST_F(WindowTest, SubclassingThroughBothLongFormsChainsToThePreviousProcedure) {
    HWND w = Make(WS_POPUP, 0, 0, 10, 10);
    g_subclassed = 0;
    // The 32-bit form hands out a number that stands for the procedure.
    g_prev = reinterpret_cast<WNDPROC>(static_cast<LONG_PTR>(GetWindowLongA(w, GWL_WNDPROC)));
    LONG old = SetWindowLongA(w, GWL_WNDPROC, static_cast<LONG>(reinterpret_cast<LONG_PTR>(g_prev)));
    // Writing the number back hands out the same number as the old value. Both sides are widened
    // from LONG in the same way, so they compare equal.
    EXPECT_EQ(reinterpret_cast<WNDPROC>(static_cast<LONG_PTR>(old)), g_prev);
    // The pointer-sized form takes a full address, which the 32-bit form has no room for.
    SetWindowLongPtrA(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Counting));
    SendMessageA(w, WM_USER, 0, 0);
    EXPECT_EQ(g_subclassed, 1);
    EXPECT_EQ(Seen(w, WM_USER).size(), 1u);  // reached the class procedure through the chain
    // Putting the saved number back restores the class procedure.
    SetWindowLongA(w, GWL_WNDPROC, static_cast<LONG>(reinterpret_cast<LONG_PTR>(g_prev)));
    SendMessageA(w, WM_USER, 0, 0);
    // Still 1 after a second WM_USER, so the subclass procedure is out of the chain.
    EXPECT_EQ(g_subclassed, 1);
    // The pointer-sized form answers with the real address, even though the procedure was put back
    // through its number.
    EXPECT_EQ(GetWindowLongPtrA(w, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&WmTest::Proc));
    // A cut-down 64-bit address is refused rather than stored.
    EXPECT_EQ(SetWindowLongA(w, GWL_WNDPROC, 0x1234), 0);
    EXPECT_EQ(GetWindowLongPtrA(w, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&WmTest::Proc));
}

TEST_F(WindowTest, WindowLongsStoreStylesIdsUserDataAndDialogResult) {
    HWND parent = Make(WS_POPUP, 0, 0, 100, 100);
    HWND c = Make(WS_CHILD, 0, 0, 10, 10, parent, nullptr, 0, 77);
    EXPECT_EQ(GetDlgCtrlID(c), 77);
    EXPECT_EQ(GetDlgItem(parent, 77), c);
    EXPECT_EQ(GetDlgItem(parent, 78), nullptr);
    EXPECT_EQ(GetWindowLongA(c, GWL_STYLE) & WS_CHILD, static_cast<LONG>(WS_CHILD));
    // The value needs 33 bits, so a cut to 32 anywhere on the way would show in the next line.
    SetWindowLongPtrA(c, GWL_USERDATA, static_cast<LONG_PTR>(0x123456789LL));
    EXPECT_EQ(GetWindowLongPtrA(c, GWL_USERDATA), 0x123456789LL);
    // DWL_MSGRESULT: a 32-bit write reads back whole through the pointer-sized form.
    SetWindowLongA(parent, DWL_MSGRESULT, -5);
    // The 32-bit write has to be widened with its sign. Without that, -5 would read back as
    // 4294967291.
    EXPECT_EQ(GetWindowLongPtrA(parent, DWL_MSGRESULT), -5);
    SetWindowLongPtrA(parent, DWL_USER, 99);
    EXPECT_EQ(GetWindowLongA(parent, DWL_USER), 99);
    EXPECT_EQ(SetWindowLongA(parent, DLGWINDOWEXTRA, 1), 0);  // beyond the extra bytes
    EXPECT_EQ(GetWindowLongA(parent, -100), 0);
}

TEST_F(WindowTest, PropertiesSetReplaceAndRemove) {
    HWND w = Make(WS_POPUP, 0, 0, 10, 10);
    auto h = [](uintptr_t v) { return reinterpret_cast<HANDLE>(v); };
    EXPECT_TRUE(SetPropA(w, "BRCV Window Region", h(1)));
    // Names ignore case, so this replaces the first value and adds no second entry. One removal
    // therefore leaves nothing behind.
    EXPECT_TRUE(SetPropA(w, "brcv window region", h(2)));
    EXPECT_EQ(GetPropA(w, "BRCV Window Region"), h(2));
    EXPECT_EQ(RemovePropA(w, "BRCV Window Region"), h(2));
    EXPECT_EQ(GetPropA(w, "BRCV Window Region"), nullptr);
    EXPECT_EQ(RemovePropA(w, "BRCV Window Region"), nullptr);
}

TEST_F(WindowTest, TreeOwnersEnumerationAndFind) {
    HWND top = Make(WS_OVERLAPPEDWINDOW, 0, 0, 300, 200);
    SetWindowTextA(top, "Main");
    HWND a = Make(WS_CHILD, 0, 0, 10, 10, top, nullptr, 0, 1);
    HWND b = Make(WS_CHILD, 0, 0, 10, 10, top, nullptr, 0, 2);
    HWND ac = Make(WS_CHILD, 0, 0, 5, 5, a, nullptr, 0, 3);
    HWND pop = Make(WS_POPUP, 0, 0, 10, 10, a);  // the owner is the child's top-level window
    EXPECT_EQ(GetParent(a), top);
    // For a child GetParent gives the parent and for a popup its owner, so both lines expect the
    // same window for different reasons.
    EXPECT_EQ(GetParent(pop), top);
    EXPECT_EQ(GetWindow(pop, GW_OWNER), top);
    EXPECT_EQ(GetAncestor(ac, GA_ROOT), top);
    EXPECT_TRUE(IsChild(top, ac));
    EXPECT_FALSE(IsChild(a, b));
    EXPECT_EQ(GetWindow(top, GW_CHILD), b);  // the newest child is on top
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);
    std::vector<HWND> kids;
    EnumChildWindows(
        top,
        [](HWND h, LPARAM lp) {
            reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&kids));
    // Enumeration goes down through the whole tree, so the grandchild counts along with the two
    // children.
    EXPECT_EQ(kids.size(), 3u);
    int tops = 0;
    EnumWindows(
        [](HWND, LPARAM lp) {
            ++*reinterpret_cast<int*>(lp);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&tops));
    // The owned popup counts as a top-level window; children do not.
    EXPECT_EQ(tops, 2);
    EXPECT_EQ(FindWindowA("wmtest", "Main"), top);
    EXPECT_EQ(FindWindowA("WmTest", "Other"), nullptr);
    DWORD pid = 0;
    EXPECT_EQ(GetWindowThreadProcessId(top, &pid), GetCurrentThreadId());
    EXPECT_NE(pid, 0u);
}

TEST_F(WindowTest, TextGoesThroughMessagesAndIsTruncatedToTheBuffer) {
    HWND w = Make(WS_OVERLAPPEDWINDOW, 0, 0, 300, 200);
    EXPECT_TRUE(SetWindowTextA(w, "ゲーム"));
    char buf[5];
    // The three characters take two bytes each, 6 in all. A 5-byte buffer holds two whole
    // characters and the terminator, so 4 bytes are copied.
    EXPECT_EQ(GetWindowTextA(w, buf, sizeof buf), 4);
    EXPECT_EQ(GetWindowTextLengthA(w), 6);
    EXPECT_EQ(Seen(w, WM_SETTEXT).size(), 1u);
    EXPECT_EQ(test::HostTitle(), "ゲーム");  // the first plain top-level window is the main window
}

}  // namespace
}  // namespace wmtest

namespace wmtest {
namespace {

class HostTest : public WmTest {};

TEST_F(HostTest, AppActivationReachesEveryTopLevelWindowAndRestoreReachesTheMainWindow) {
    HWND main = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200);
    HWND tool = Make(WS_POPUP | WS_VISIBLE, 0, 0, 30, 20, main);
    EXPECT_EQ(test::HostTitle(), "t");
    host::AppActive(false);
    host::AppActive(false);  // no change, no message
    test::PumpUntilIdle();
    // The owned popup is told as well as its owner, once each, with wParam 0 for losing
    // activation.
    for (HWND h : {main, tool}) {
        auto a = Seen(h, WM_ACTIVATEAPP);
        ASSERT_EQ(a.size(), 1u);
        EXPECT_EQ(a[0].wParam, 0u);
    }
    ShowWindow(main, SW_MINIMIZE);
    // The host's restore reaches the window as a queued command, so it takes the pump below for
    // the window to leave its minimised state.
    host::MainRestored();
    test::PumpUntilIdle();
    EXPECT_FALSE(IsIconic(main));
    auto cmds = Seen(main, WM_SYSCOMMAND);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].wParam, SC_RESTORE);
}

TEST_F(HostTest, MessageTraceRecordsDeliveriesInOrder) {
    HWND w = Make(WS_POPUP, 0, 0, 10, 10);
    test::TraceMessages(true);
    // The post is made first but waits for the pump, while the send is delivered at once. The
    // trace follows delivery, so the send comes first.
    PostMessageA(w, WM_USER, 1, 2);
    SendMessageA(w, WM_USER + 1, 3, 4);
    test::PumpUntilIdle();
    auto t = test::MessageTrace();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].msg, WM_USER + 1);
    EXPECT_EQ(t[1].msg, WM_USER);
    EXPECT_EQ(t[1].lParam, 2);
    test::TraceMessages(false);
    SendMessageA(w, WM_USER, 0, 0);
    // Switching the trace off also empties it, and the send above is not recorded.
    EXPECT_TRUE(test::MessageTrace().empty());
}

TEST_F(HostTest, AnotherThreadCanDisableAWindowButNotDestroyIt) {
    clk::SetManual(false);
    HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
    std::atomic<bool> done{false};
    // Starts as TRUE, so the FALSE checked below must come from the call itself.
    BOOL destroyed = TRUE;
    std::thread t([&] {
        EnableWindow(w, FALSE);  // sends WM_ENABLE to the owning thread and waits
        destroyed = DestroyWindow(w);
        done = true;
    });
    MSG m;
    // This thread has to keep handling messages while the worker runs, because the worker waits
    // for WM_ENABLE to be answered. Going straight to join would leave both threads waiting. The
    // round limit bounds the wait at a few seconds or more.
    for (int i = 0; i < 5000 && !done; ++i) {
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // After the join the worker's write to the plain variable is complete and can be read here.
    t.join();
    EXPECT_FALSE(destroyed);
    EXPECT_TRUE(IsWindow(w));
    EXPECT_FALSE(IsWindowEnabled(w));
    EXPECT_EQ(Seen(w, WM_ENABLE).size(), 1u);
}

}  // namespace
}  // namespace wmtest

namespace wmtest {
namespace {

// The game's main window is a captioned popup: it is the main window for the host (its title
// and its minimising reach the host window), while a bare popup or a tool window made before
// it is not.
TEST_F(HostTest, ACaptionedPopupIsTheMainWindowButABarePopupOrToolWindowIsNot) {
    HWND splash = Make(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    // It has a caption like the real main window, so the tool window style is what rules it out.
    HWND tool = Make(WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, WS_EX_TOOLWINDOW);
    SetWindowTextA(splash, "splash");
    SetWindowTextA(tool, "tool");
    // Made last on purpose: the two earlier windows would win if the first visible top-level
    // window were simply taken.
    HWND main = Make(WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 0, 300, 200);
    SetWindowTextA(main, "ゲーム");
    EXPECT_EQ(test::HostTitle(), "ゲーム");
    EXPECT_FALSE(test::HostMinimized());
    ShowWindow(main, SW_MINIMIZE);
    EXPECT_TRUE(test::HostMinimized());
}

}  // namespace
}  // namespace wmtest
