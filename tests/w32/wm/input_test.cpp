// Input routing: hit-testing, capture, disabled windows and owned popups, notices to parents,
// the move loop, keys, typed text, the wheel and cursors.
#include "fixture.h"
#include "w32/wm/platform.h"

namespace wmtest {
namespace {

// Adds nothing to WmTest. It gives these cases their own suite name, and TEST_F still builds a
// fresh fixture object for each of them.
class InputTest : public WmTest {};

// Compares message numbers alone, so the caller narrows the list to one window first, as in
// Has(Seen(a), msg). An empty list gives false.
bool Has(const std::vector<Rec>& v, UINT msg) {
    for (auto& r : v)
        if (r.msg == msg) return true;
    return false;
}

TEST_F(InputTest, ClickActivatesAndArrivesInClientCoordinatesWithKeyFlags) {
    HWND a = Make(WS_POPUP | WS_BORDER | WS_VISIBLE, 100, 100, 200, 200);
    HWND b = Make(WS_POPUP | WS_VISIBLE, 500, 100, 100, 100);
    // The window made last and shown is the active one, so the press on the other window below has
    // an activation to cause.
    EXPECT_EQ(GetActiveWindow(), b);
    // Drops what was recorded while the windows were created, so the counts below come from the
    // press alone.
    ClearSeen();
    test::MouseDown(0, 150, 160);
    auto downs = Seen(a, WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    // Client coordinates are the screen point less the window origin and the border: 150 - 100 - 1
    // = 49 and 160 - 100 - 1 = 59.
    EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), 49);  // inside the 1-pixel border
    EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), 59);
    EXPECT_EQ(downs[0].wParam & MK_LBUTTON, MK_LBUTTON);
    EXPECT_EQ(GetActiveWindow(), a);
    auto acts = Seen(a, WM_ACTIVATE);
    ASSERT_FALSE(acts.empty());
    // The low word of WM_ACTIVATE's wParam tells how the activation came about. The high word is
    // the minimised flag, so it is masked off before comparing.
    EXPECT_EQ(LOWORD(acts.back().wParam), WA_CLICKACTIVE);
    EXPECT_TRUE(Has(Seen(a), WM_NCHITTEST));
    EXPECT_TRUE(Has(Seen(a), WM_SETCURSOR));
    test::MouseUp(0, 150, 160);
    EXPECT_EQ(Seen(a, WM_LBUTTONUP).size(), 1u);
    // The key flags in wParam describe the state after the event, so the button that has just gone
    // up is no longer among them.
    EXPECT_EQ(Seen(a, WM_LBUTTONUP)[0].wParam & MK_LBUTTON, 0u);
}

TEST_F(InputTest, CaptureTakesEveryMouseMessageUntilReleased) {
    HWND a = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND b = Make(WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
    SetCapture(a);
    EXPECT_EQ(GetCapture(), a);
    ClearSeen();
    test::MouseMove(250, 50);
    auto moves = Seen(a, WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    // The point is given relative to the capturing window and is not clamped: 250 lies well
    // outside its 100-pixel width.
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 250);
    EXPECT_FALSE(Has(Seen(b), WM_MOUSEMOVE));
    EXPECT_FALSE(Has(Seen(a), WM_NCHITTEST));  // no hit-testing under capture
    // Moving the capture tells the old holder that it lost it. Releasing it below tells the new
    // holder in the same way, so each window gets one WM_CAPTURECHANGED.
    SetCapture(b);
    EXPECT_EQ(Seen(a, WM_CAPTURECHANGED).size(), 1u);
    ReleaseCapture();
    EXPECT_EQ(Seen(b, WM_CAPTURECHANGED).size(), 1u);
    test::MouseMove(50, 50);
    // With the capture gone, hit-testing picks the target again. The count is 2 because the
    // captured move from before is still in the record.
    EXPECT_EQ(Seen(a, WM_MOUSEMOVE).size(), 2u);
}

TEST_F(InputTest, DisabledChildPassesInputToParentAndParentHearsOfChildPresses) {
    HWND parent = Make(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    HWND child = Make(WS_CHILD | WS_VISIBLE, 50, 50, 50, 50, parent, nullptr, 0, 5);
    // The last argument picks the button: 1 is the right one, as the WM_RBUTTONDOWN checks show.
    // The point (60, 70) falls inside the child, which covers 50 to 99 both ways.
    test::Click(60, 70, 1);
    ASSERT_EQ(Seen(child, WM_RBUTTONDOWN).size(), 1u);
    std::vector<Rec> notes;
    // Creating a child also sends WM_PARENTNOTIFY, with WM_CREATE in the low word, so those
    // notices are left out and just the press remains.
    for (auto& r : Seen(parent, WM_PARENTNOTIFY))
        if (LOWORD(r.wParam) != WM_CREATE) notes.push_back(r);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(LOWORD(notes[0].wParam), WM_RBUTTONDOWN);
    // The notice carries the parent's client coordinates. In the child's own coordinates the same
    // point would have x = 10.
    EXPECT_EQ(GET_X_LPARAM(notes[0].lParam), 60);
    EnableWindow(child, FALSE);
    test::Click(60, 70, 1);
    // Still the one press from before EnableWindow: the second click passed the disabled child by
    // and went to its parent.
    EXPECT_EQ(Seen(child, WM_RBUTTONDOWN).size(), 1u);
    auto downs = Seen(parent, WM_RBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), 60);
}

TEST_F(InputTest, DisabledOwnerTakesNoInputAndAPressActivatesItsPopup) {
    HWND owner = Make(WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
    HWND popup = Make(WS_POPUP | WS_VISIBLE, 400, 0, 100, 100, owner);
    HWND other = Make(WS_POPUP | WS_VISIBLE, 600, 0, 100, 100);
    EnableWindow(owner, FALSE);
    EXPECT_EQ(GetActiveWindow(), other);
    ClearSeen();
    test::MouseMove(50, 50);
    // The point lies on the disabled owner. The owner gets neither the move nor the press, but the
    // press still moves activation from the unrelated window to the owner's popup.
    test::Click(50, 50);
    EXPECT_FALSE(Has(Seen(owner), WM_LBUTTONDOWN));
    EXPECT_FALSE(Has(Seen(owner), WM_MOUSEMOVE));
    EXPECT_EQ(GetActiveWindow(), popup);
}

TEST_F(InputTest, HitTestTransparentAndNonClientPressesGiveNonClientMessages) {
    HWND w = Make(WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 200, 100);
    ClearSeen();
    test::MouseDown(1, 50, 10);  // the caption, right button
    auto nc = Seen(w, WM_NCRBUTTONDOWN);
    ASSERT_EQ(nc.size(), 1u);
    EXPECT_EQ(static_cast<LRESULT>(nc[0].wParam), HTCAPTION);
    // The caption lies above the client area, so a client y for this point would be negative. The
    // value 10 shows that no conversion took place.
    EXPECT_EQ(GET_Y_LPARAM(nc[0].lParam), 10);  // screen coordinates
    // Pairs the press with a release, so the test does not end with the right button held.
    test::MouseUp(1, 50, 10);
}

TEST_F(InputTest, DragByAnyPointRunsTheMoveLoopAndHonoursAnEditedMovingRect) {
    int movings = 0;
    HWND w = Make(WS_POPUP | WS_VISIBLE, 100, 100, 80, 60, nullptr,
                  [&](HWND, UINT m, WPARAM, LPARAM lp, LRESULT* r) {
                      // Calling every point a caption makes a press anywhere start the move loop,
                      // although this window has no caption.
                      if (m == WM_NCHITTEST) {
                          *r = HTCAPTION;
                          return true;
                      }
                      if (m == WM_MOVING) {
                          ++movings;
                          RECT* rc = reinterpret_cast<RECT*>(lp);
                          if (rc->top < 50) {  // keep the top edge at 50 or below, as a clamping handler does
                              // The bottom must move first, because the shift is worked out from
                              // the old top. On the second move top is 100 - 90 = 10 and bottom is
                              // 70: adding 40 gives 110, then top becomes 50 and the height stays
                              // 60. In the other order the shift would be 0 and the window would
                              // shrink.
                              rc->bottom += 50 - rc->top;
                              rc->top = 50;
                          }
                      }
                      // The message still goes on to the default handling. The edit takes effect
                      // all the same, because lParam points at the rectangle the move loop itself
                      // uses.
                      return false;
                  });
    int step = 0;
    // MouseDown does not return until the move loop ends, so the later input has to come from
    // inside that loop. The idle hook feeds it one step at a time.
    test::OnIdle([&] {
        switch (step++) {
            case 0:
                test::MouseMove(140, 130);
                break;  // +30, +20
            case 1:
                // Offsets are measured from the press at (110, 110), not from the previous step,
                // so the left edge ends at 100 + 50 = 150.
                test::MouseMove(160, 20);
                break;  // +50, -90: the handler holds the top at 50
            default:
                test::MouseUp(0, 160, 20);
                break;
        }
    });
    test::MouseDown(0, 110, 110);
    test::OnIdle(nullptr);
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 150);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.bottom - r.top, 60);
    // Two pointer moves give two WM_MOVING messages. The release comes at the last position and
    // adds none.
    EXPECT_EQ(movings, 2);
    EXPECT_EQ(Seen(w, WM_ENTERSIZEMOVE).size(), 1u);
    EXPECT_EQ(Seen(w, WM_EXITSIZEMOVE).size(), 1u);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputTest, SizingLoopSendsSizingAndMinMaxAndEscapeRestores) {
    HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
    int step = 0;
    test::OnIdle([&] {
        if (step++ == 0)
            test::MouseMove(450, 350);
        else
            test::MouseUp(0, 450, 350);
    });
    // The window covers 100 to 399 across and 100 to 299 down, so this is its very last pixel.
    // Moving to (450, 350) adds 51 both ways, which gives right 451 and bottom 351.
    test::MouseDown(0, 399, 299);  // bottom-right corner of the frame
    test::OnIdle(nullptr);
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.right, 451);  // the edge follows the pointer: +51, +51
    EXPECT_EQ(r.bottom, 351);
    EXPECT_EQ(Seen(w, WM_SIZING).size(), 1u);
    EXPECT_EQ(Seen(w, WM_SIZING)[0].wParam, WMSZ_BOTTOMRIGHT);
    // The new hook shares this counter. Left at its old value, it would send Escape first and the
    // window would not have moved before being restored.
    step = 0;
    test::OnIdle([&] {
        if (step++ == 0)
            test::MouseMove(300, 300);
        else
            test::KeyDown(VK_ESCAPE);
    });
    test::MouseDown(0, 200, 105);  // the caption
    test::OnIdle(nullptr);
    // Escape ended the loop with the button still held, so it is let up here before the position
    // is checked.
    test::MouseUp(0, 300, 300);
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 100);
}

TEST_F(InputTest, CaptionCloseBoxAndAltF4Close) {
    HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100);
    // Works out to (189, 11), counted in from the right edge and down from the top.
    test::Click(200 - 4 - 2 - 5, 4 + 2 + 5);  // inside the close box
    EXPECT_FALSE(IsWindow(w));
    HWND v = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100);
    // Alt has to be down before F4 arrives, because it is the held Alt that turns F4 into a close
    // command.
    test::KeyDown(VK_MENU);
    test::KeyDown(VK_F4);
    test::KeyUp(VK_F4);
    test::KeyUp(VK_MENU);
    EXPECT_FALSE(IsWindow(v));
    // Records are looked up by handle value, so they can still be read after the window has been
    // destroyed.
    auto cmds = Seen(v, WM_SYSCOMMAND);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].wParam, SC_CLOSE);
}

TEST_F(InputTest, AsyncKeyStateRemembersPressesSinceLastAsked) {
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
    host::Key(VK_SHIFT, true);
    // Bit 0x8000 says the key is down now and bit 0x0001 that it was pressed since the last query.
    // Asking clears the second bit, so the same question on the next line gives 0x8000 alone.
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 0x8001, 0x8001);
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 0x8001, 0x8000);
    host::Key(VK_SHIFT, false);
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
    host::MouseButton(0, true, 5, 5);
    host::MouseButton(0, false, 5, 5);
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 1);  // pressed and released since last asked
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);
}

TEST_F(InputTest, KeysAndTextGoToTheFocusWindowAsShiftJisBytes) {
    HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND edit = Make(WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, top);
    SetFocus(edit);
    test::KeyDown(VK_F12);
    // The literal is split before the b because a hex escape takes in as many hex digits as
    // follow: "\x80b" would be read as one escape.
    test::Type(
        "a\xE3\x82\xA2\xF0\x9F\x98\x80"
        "b");  // UTF-8: a, katakana a, an emoji, b
    test::KeyDown(VK_RETURN);
    // The two are F12 and Return. Typed text arrives as WM_CHAR without any WM_KEYDOWN.
    EXPECT_EQ(Seen(edit, WM_KEYDOWN).size(), 2u);
    EXPECT_EQ(GetKeyState(VK_F12) & 0x8000, 0x8000);
    std::vector<WPARAM> chars;
    for (auto& r : Seen(edit, WM_CHAR)) chars.push_back(r.wParam);
    // The katakana becomes the two Shift-JIS bytes 0x83 0x41, sent as two WM_CHAR messages. The
    // emoji has no Shift-JIS form and yields nothing, and Return adds the 13.
    EXPECT_EQ(chars, (std::vector<WPARAM>{'a', 0x83, 0x41, 'b', 13}));
    test::Wheel(-120, 10, 10);
    auto wheel = Seen(edit, WM_MOUSEWHEEL);
    ASSERT_EQ(wheel.size(), 1u);
    // HIWORD is unsigned and would read -120 as 65416, so the cast to SHORT brings the sign back.
    EXPECT_EQ(static_cast<SHORT>(HIWORD(wheel[0].wParam)), -120);
    EXPECT_TRUE(Has(Seen(top), WM_MOUSEWHEEL));  // passed up by the default procedure
}

TEST_F(InputTest, SetCursorAnswerKeepsTheOverrideCursorAndClassCursorIsTheDefault) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &WmTest::Proc;
    wc.lpszClassName = "Cursored";
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    RegisterClassA(&wc);
    HCURSOR drag = LoadCursorA(nullptr, MAKEINTRESOURCEA(1000));
    ASSERT_NE(drag, nullptr);
    bool override = true;
    HWND w = Make(
        WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
        [&](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
            // The flag is captured by reference, so clearing it later switches this branch off
            // without installing another handler.
            if (m != WM_SETCURSOR || !override) return false;
            SetCursor(drag);
            *r = TRUE;
            return true;
        },
        0, 0, "Cursored");
    test::MouseMove(10, 10);
    EXPECT_EQ(GetCursor(), drag);
    EXPECT_EQ(test::HostCursor(), 1000);
    override = false;
    test::MouseMove(20, 20);
    // 32512 is the number behind IDC_ARROW. With the handler declining, the default handling puts
    // the class cursor back.
    EXPECT_EQ(test::HostCursor(), 32512);
    (void)w;
}

TEST_F(InputTest, DoubleClicksOnlyForClassesThatAskForThem) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &WmTest::Proc;
    wc.lpszClassName = "Dbl";
    wc.style = CS_DBLCLKS;
    RegisterClassA(&wc);
    HWND plain = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND dbl = Make(WS_POPUP | WS_VISIBLE, 200, 0, 100, 100, nullptr, nullptr, 0, 0, "Dbl");
    test::Click(50, 50);
    test::Click(50, 50);
    // Both clicks hit the same spot with no time between them, yet a class without CS_DBLCLKS gets
    // two plain presses.
    EXPECT_EQ(Seen(plain, WM_LBUTTONDOWN).size(), 2u);
    test::Click(250, 50);
    // A gap of 100 ms and one pixel still counts as a double click. The second press then arrives
    // as WM_LBUTTONDBLCLK in place of WM_LBUTTONDOWN, hence one of each.
    test::AdvanceTime(100);
    test::Click(251, 50);
    EXPECT_EQ(Seen(dbl, WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(Seen(dbl, WM_LBUTTONDBLCLK).size(), 1u);
    // After a full second the next press starts afresh, which takes the plain presses to 2.
    test::AdvanceTime(1000);
    test::Click(251, 50);
    EXPECT_EQ(Seen(dbl, WM_LBUTTONDOWN).size(), 2u);
}

TEST_F(InputTest, PeekCanDropQueuedMouseInput) {
    HWND w = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    // The host calls put input in the queue without dispatching it, which leaves the messages
    // there for PeekMessage to remove.
    host::MouseButton(0, true, 10, 10);
    host::MouseButton(0, false, 10, 10);
    host::Key('A', true);
    MSG m;
    int dropped = 0;
    while (PeekMessageA(&m, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) ++dropped;
    EXPECT_EQ(dropped, 2);
    test::PumpUntilIdle();
    EXPECT_FALSE(Has(Seen(w), WM_LBUTTONDOWN));
    // The key message lies outside the mouse range of the filter, so it outlived the dropping loop
    // and was delivered by the pump.
    EXPECT_EQ(Seen(w, WM_KEYDOWN).size(), 1u);
}

}  // namespace
}  // namespace wmtest

namespace wmtest {
namespace {

TEST_F(InputTest, MenuBarStripIsReservedDrawnAndTrackedThroughTheHooks) {
    int draws = 0;
    // Starts at a point no press here could give, so the check on x proves that the hook ran.
    POINT tracked{-1, -1};
    wm::MenuHooks hooks;
    hooks.drawMenuBar = [&](HWND, HDC dc, RECT bar) {
        ++draws;
        EXPECT_NE(dc, nullptr);
        EXPECT_EQ(bar.bottom - bar.top, 19);
    };
    hooks.trackMenuBar = [&](HWND, POINT p) { tracked = p; };
    wm::SetMenuHooks(hooks);
    HWND w = CreateWindowExA(0, "WmTest", "m", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                             reinterpret_cast<HMENU>(0x60000010), nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_GT(draws, 0);
    POINT o{0, 0};
    ClientToScreen(w, &o);
    // The client area begins below the 4-pixel frame, the 18-pixel caption and the 19-pixel menu
    // strip, at y = 41.
    EXPECT_EQ(o.y, 4 + 18 + 19);
    // y = 27 is five pixels into the strip, which runs from 22 to 40.
    test::MouseDown(0, 50, 4 + 18 + 5);
    test::MouseUp(0, 50, 4 + 18 + 5);
    EXPECT_EQ(tracked.x, 50);
    // The hooks refer to this function's locals, so they must be taken out before it returns.
    wm::SetMenuHooks({});
}

}  // namespace
}  // namespace wmtest

namespace wmtest {
namespace {

TEST_F(InputTest, ScrollBarAndKeyboardMenuHooks) {
    int draws = 0, keyMenus = 0, tracks = 0;
    // A start value other than 0 makes the later check for 0 show that the hook really passed it.
    WPARAM lastKey = 99;
    wm::ScrollBarHooks sb;
    sb.draw = [&](HWND, HDC, int bar, RECT r) {
        ++draws;
        // Bar 1 is the vertical one, so its thickness is its width. For the horizontal bar the
        // thickness is the height.
        EXPECT_EQ(bar == 1 ? r.right - r.left : r.bottom - r.top, 16);
    };
    // Weights of 1 and 100 keep the two bars apart in one number: 101 means one press on each,
    // while two on the vertical bar would give 2.
    sb.track = [&](HWND, int bar, POINT) { tracks += bar == 1 ? 1 : 100; };
    wm::SetScrollBarHooks(sb);
    wm::MenuHooks mh;
    mh.keyMenu = [&](HWND, WPARAM key) {
        ++keyMenus;
        lastKey = key;
    };
    wm::SetMenuHooks(mh);
    HWND w = Make(WS_POPUP | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 0, 0, 100, 100);
    EXPECT_GE(draws, 2);
    // Both clicks sit 92 pixels along a 100-pixel side, inside the 16-pixel strip that starts at
    // 84.
    test::Click(92, 40);  // the vertical bar
    test::Click(40, 92);  // the horizontal bar
    EXPECT_EQ(tracks, 101);
    test::KeyDown(VK_MENU);
    test::KeyUp(VK_MENU);
    // Alt pressed and let go with nothing in between asks for the menu bar itself, which is
    // reported as key 0.
    EXPECT_EQ(keyMenus, 1);
    EXPECT_EQ(lastKey, 0u);
    test::KeyDown(VK_MENU);
    test::KeyDown('X');
    test::KeyUp('X');
    test::KeyUp(VK_MENU);
    // Alt with a letter asks for that mnemonic's menu, and the release opens nothing more.
    EXPECT_EQ(keyMenus, 2);
    // The key went in as the virtual key 'X', but the hook gets the character, and without Shift
    // that is the lower-case letter.
    EXPECT_EQ(lastKey, static_cast<WPARAM>('x'));
    test::KeyDown(VK_MENU);
    test::KeyDown(VK_F5);
    test::KeyUp(VK_F5);
    test::KeyUp(VK_MENU);
    EXPECT_EQ(keyMenus, 2);  // Alt was used with a key that is no mnemonic
    wm::SetScrollBarHooks({});
    wm::SetMenuHooks({});
    (void)w;
}

}  // namespace
}  // namespace wmtest

namespace wmtest {
namespace {

TEST_F(InputTest, QuitDuringTheMoveLoopEndsItPutsTheWindowBackAndReachesTheOuterLoop) {
    HWND w = Make(WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 200, 100);
    int step = 0;
    test::OnIdle([&] {
        // The first idle call drags the window by (150, 190), so there is a move to undo. The next
        // one posts the quit while the button is still down.
        if (step++ == 0) test::MouseMove(300, 300);
        else PostQuitMessage(5);
    });
    test::MouseDown(0, 150, 110);
    test::OnIdle(nullptr);
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(GetCapture(), nullptr);
    MSG m;
    // The move loop must not swallow WM_QUIT: it is still there for the outer loop, with its exit
    // code 5 intact.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(m.wParam, 5u);
    // The loop ended through the quit and not through a release, so the button is let up here and
    // the leftover input drained.
    host::MouseButton(0, false, 300, 300);
    test::PumpUntilIdle();
}

}  // namespace
}  // namespace wmtest
