/*
 * Checks dialogs and message boxes from the outside: owners disabled and restored, results, focus
 * and keyboard moves, templates, and what gets drawn. Most tests send their dialog messages
 * through LogProc, which records each one in the DlgLog that g_log points at and then lets the
 * test's own answer decide. A modal call blocks, so its steps are queued with Script before the
 * call and act from inside its loop. Modeless dialogs are driven by hand with PumpDialog and
 * Press. Message box tests have no procedure of their own and work by keys, clicks or a policy
 * that answers in place of the box.
 */
#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "ui_fixture.h"
#include "w32/ui/msgbox_policy.h"

namespace uitest {
namespace {

using DialogTest = UiTest;

// What the dialog procedures of these tests saw, and how they answer.
struct DlgLog {
    // In order of arrival, with the messages of all dialogs of a test mixed together, so a lookup
    // needs the window as well as the message.
    std::vector<std::pair<HWND, UINT>> msgs;
    // When set, it replaces LogProc's own handling completely: a test that sets it has to call
    // EndDialog itself, since IDOK and IDCANCEL no longer end the dialog.
    std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> answer;
};
// A dialog procedure is a plain function and can't capture a test's state, so it reaches the log
// through this pointer.
DlgLog* g_log = nullptr;

// With no log it answers FALSE, leaving everything to the dialog's default handling. With a log
// but no answer, IDOK and IDCANCEL end the dialog with their own id as the result.
INT_PTR CALLBACK LogProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    if (!g_log) return FALSE;
    // Recorded before the answer runs, because an answer may open a nested dialog whose messages
    // go into the same vector; the outer message then still stands first.
    g_log->msgs.push_back({h, m});
    if (g_log->answer) return g_log->answer(h, m, wp, lp);
    if (m == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
        EndDialog(h, LOWORD(wp));
        return TRUE;
    }
    // TRUE for WM_INITDIALOG asks for the default focus; FALSE for the rest means "not handled".
    return m == WM_INITDIALOG;
}

// The order of the items is the tab order: edit 101, the radio buttons as one group, OK, then
// Cancel. WS_VISIBLE is not added here, so a test with a modeless dialog that must be seen adds it
// to the style.
DialogTemplate SimpleTemplate(const char* caption = "設定") {
    DialogTemplate t;
    t.caption = caption;
    t.cx = 160;
    t.cy = 80;
    t.items.push_back({"Static", "名前", 100, SS_LEFT, 0, 8, 8, 40, 10});
    t.items.push_back({"Edit", "", 101, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 50, 6, 100, 12});
    t.items.push_back({"Button", "A", 102, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0, 8, 24, 40, 10});
    t.items.push_back({"Button", "B", 103, BS_AUTORADIOBUTTON, 0, 8, 36, 40, 10});
    t.items.push_back({"Button", "C", 104, BS_AUTORADIOBUTTON, 0, 8, 48, 40, 10});
    // WS_GROUP here closes the radio group begun at 102. Without it the arrow keys would run on
    // from 104 to OK instead of wrapping back to 102.
    t.items.push_back({"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, 60, 60, 40, 14});
    t.items.push_back({"Button", "ｷｬﾝｾﾙ", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 0, 110, 60, 40, 14});
    return t;
}

class LoggedDialogTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        g_log = &log;
    }
    void TearDown() override {
        // Cleared before the base class tears down: an answer captures locals of the test body,
        // which are gone by now, so a late dialog message must not reach it.
        g_log = nullptr;
        UiTest::TearDown();
    }
    DlgLog log;
    // Finds the first occurrence only. SIZE_MAX is above any real index, so a "comes before" check
    // fails if its left-hand message never arrived.
    size_t IndexOf(HWND h, UINT m) {
        for (size_t i = 0; i < log.msgs.size(); ++i)
            if (log.msgs[i].first == h && log.msgs[i].second == m) return i;
        return SIZE_MAX;
    }
};

TEST_F(LoggedDialogTest, ModalRunsFontThenInitDisablesOwnerAndReturnsResult) {
    HWND owner = Parent();
    DialogTemplate t = SimpleTemplate();
    HWND dlg = nullptr;
    bool ownerDisabledInside = false;
    // This runs inside the modal loop, the only time the owner can be seen disabled. The 42 given
    // to EndDialog is what the blocked call below returns.
    Script({[&] {
        dlg = GetActiveWindow();
        ownerDisabledInside = !IsWindowEnabled(owner);
        EndDialog(dlg, 42);
    }});
    INT_PTR r = DialogBoxIndirectParamA(nullptr, &t, owner, LogProc, 7);
    EXPECT_EQ(r, 42);
    EXPECT_TRUE(ownerDisabledInside);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindow(dlg));
    // The font has to be set first so that a procedure measuring or laying out text in
    // WM_INITDIALOG already works with it. The destroyed window's handle serves only as a key into
    // the log here.
    ASSERT_LT(IndexOf(dlg, WM_SETFONT), IndexOf(dlg, WM_INITDIALOG));
    EXPECT_EQ(GetActiveWindow(), owner);
    // No template has the id 999, and the failure is -1, which can't be mistaken for a result such
    // as 42.
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(999), owner, LogProc, 0), -1);
}

// The inner dialog re-enables the outer one before it is destroyed, and the outer one the
// main window after the inner one is gone.
TEST_F(LoggedDialogTest, ModalInsideModalRestoresOwnersInOrder) {
    HWND main = Parent();
    DialogTemplate outerT = SimpleTemplate("外"), innerT = SimpleTemplate("内");
    HWND outer = nullptr, inner = nullptr;
    std::vector<std::string> events;
    // Only listens: returning false leaves the message to its usual handling, so the main window
    // is still really enabled and disabled.
    handler = [&](HWND h, UINT m, WPARAM wp, LPARAM, LRESULT*) {
        if (h == main && m == WM_ENABLE) events.push_back(wp ? "main on" : "main off");
        return false;
    };
    // Both dialogs share this answer and are told apart by comparing with outer, which the first
    // script step stores. The events expected from the dialogs all come after that step.
    log.answer = [&](HWND h, UINT m, WPARAM wp, LPARAM) -> INT_PTR {
        if (m == WM_ENABLE)
            events.push_back(std::string(h == outer ? "outer " : "inner ") + (wp ? "on" : "off"));
        if (m == WM_DESTROY) events.push_back(h == outer ? "outer gone" : "inner gone");
        if (m == WM_COMMAND && LOWORD(wp) == 500) {
            // The nested loop runs inside the outer dialog's WM_COMMAND, so LogProc is entered
            // again while this call waits. "inner=" can be added only once the inner dialog is
            // gone.
            INT_PTR r = DialogBoxIndirectParamA(nullptr, &innerT, h, LogProc, 0);
            events.push_back("inner=" + std::to_string(r));
            return TRUE;
        }
        // Different results show that each value reaches its own caller: 2 becomes "inner=2", and
        // 1 is returned by the outer call below.
        if (m == WM_COMMAND && LOWORD(wp) == IDOK) EndDialog(h, h == outer ? 1 : 2);
        return m == WM_INITDIALOG;
    };
    // The commands are posted, not sent, so each step returns before its command is handled. A
    // sent 500 would keep this step on the stack for as long as the inner dialog runs.
    Script({[&] {
                outer = GetActiveWindow();
                PostMessageA(outer, WM_COMMAND, 500, 0);
            },
            [&] {
                inner = GetActiveWindow();
                EXPECT_NE(inner, outer);
                EXPECT_FALSE(IsWindowEnabled(outer));
                EXPECT_FALSE(IsWindowEnabled(main));
                PostMessageA(inner, WM_COMMAND, IDOK, 0);
            },
            [&] {
                EXPECT_EQ(GetActiveWindow(), outer);
                PostMessageA(outer, WM_COMMAND, IDOK, 0);
            }});
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, &outerT, main, LogProc, 0), 1);
    // Enabling the owner before the dialog is destroyed matters for activation: a disabled owner
    // could not take it, and some other window might come to the front.
    std::vector<std::string> want{"main off", "outer off", "outer on",  "inner gone",
                                  "inner=2",  "main on",   "outer gone"};
    EXPECT_EQ(events, want);
}

// A modal loop that swallowed WM_QUIT would leave the program's main loop running, so the message
// has to be there again, with its exit code 3, after the dialog call returns.
TEST_F(LoggedDialogTest, QuitInsideTheLoopEndsItAndIsPostedAgain) {
    HWND owner = Parent();
    DialogTemplate t = SimpleTemplate();
    Script({[] { PostQuitMessage(3); }});
    DialogBoxIndirectParamA(nullptr, &t, owner, LogProc, 0);
    MSG m;
    // The filter looks for WM_QUIT alone, and PM_REMOVE takes it out so that it can't end a later
    // loop on this thread.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

// A dialog on a second thread disables the window thread's window, which keeps answering.
TEST_F(LoggedDialogTest, ModalOnAnotherThreadWhileTheWindowThreadWorks) {
    HWND main = Parent();
    int answered = 0;
    // Writing 77 and returning true replaces the window's own answer; the count shows that the
    // message arrived exactly once.
    handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
        if (h == main && m == WM_USER + 1) {
            ++answered;
            *r = 77;
            return true;
        }
        return false;
    };
    // Atomic because the worker writes these while the window thread polls them.
    std::atomic<HWND> dlg{nullptr};
    std::atomic<INT_PTR> result{0};
    std::atomic<bool> finished{false};
    log.answer = [&](HWND h, UINT m, WPARAM wp, LPARAM) -> INT_PTR {
        if (m == WM_INITDIALOG) {
            // A send to another thread's window waits until that thread takes messages, so this
            // line completes only while the loop below is pumping. dlg is stored after the reply,
            // so the loop can't ask the dialog to close before the exchange is done.
            EXPECT_EQ(SendMessageA(main, WM_USER + 1, 0, 0), 77);  // answered by the window thread
            dlg = h;
        }
        if (m == WM_COMMAND && LOWORD(wp) == IDOK) EndDialog(h, 5);
        return m == WM_INITDIALOG;
    };
    std::thread worker([&] {
        DialogTemplate t = SimpleTemplate("別スレッド");
        result = DialogBoxIndirectParamA(nullptr, &t, main, LogProc, 0);
        finished = true;
    });
    // Bounds the wait, so that a dialog that never finishes does not keep this loop running for
    // ever.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool sawDisabled = false;
    while (!finished && std::chrono::steady_clock::now() < deadline) {
        // Without this the worker would stay stuck in its SendMessageA and the dialog would never
        // get past its initialisation.
        test::PumpUntilIdle();
        // sawDisabled doubles as a latch: IDOK is posted once, on the first pass that finds the
        // dialog up and the main window disabled.
        if (dlg && !IsWindowEnabled(main) && !sawDisabled) {
            sawDisabled = true;
            PostMessageA(dlg, WM_COMMAND, IDOK, 0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!finished && dlg) PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
    if (!finished) PostThreadMessageA(GetWindowThreadProcessId(dlg, nullptr), WM_QUIT, 0, 0);
    // The worker uses locals of this test by reference, so it must have ended before they go out
    // of scope; result is final from here on.
    worker.join();
    test::PumpUntilIdle();
    EXPECT_TRUE(sawDisabled);
    EXPECT_EQ(result.load(), 5);
    EXPECT_EQ(answered, 1);
    EXPECT_TRUE(IsWindowEnabled(main));
}

// Drives a modeless dialog the way the program's loop does: each message offered to it first.
void PumpDialog(HWND dlg) {
    MSG m;
    for (int i = 0; i < 1000 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (!IsDialogMessageA(dlg, &m)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
}

// The press is handled in full before the release is made, so after a Tab the release goes to the
// control that has just received the focus. A modifier such as Shift is held down by the caller
// around this call.
void Press(HWND dlg, int vk) {
    host::Key(vk, true);
    PumpDialog(dlg);
    host::Key(vk, false);
    PumpDialog(dlg);
}

TEST_F(LoggedDialogTest, ModelessKeyboardInterface) {
    HWND owner = Parent();
    DialogTemplate t = SimpleTemplate();
    t.style |= WS_VISIBLE;
    std::vector<int> commands;
    log.answer = [&](HWND, UINT m, WPARAM wp, LPARAM) -> INT_PTR {
        // BN_CLICKED is zero, as is the high word of the commands made by Enter and Escape, so
        // this keeps them and drops notifications such as those of the edit control.
        if (m == WM_COMMAND && HIWORD(wp) == BN_CLICKED) commands.push_back(LOWORD(wp));
        return m == WM_INITDIALOG;
    };
    HWND dlg = CreateDialogIndirectParamA(nullptr, &t, owner, LogProc, 0);
    ASSERT_NE(dlg, nullptr);
    test::PumpUntilIdle();
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 101));  // the first tab stop
    Press(dlg, VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 102));
    // An arrow key does more than move the focus within automatic radio buttons: it also checks
    // the one it lands on.
    Press(dlg, VK_DOWN);
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 103));
    EXPECT_EQ(IsDlgButtonChecked(dlg, 103), BST_CHECKED);
    // From 103 the first Up goes to 102, and the second passes the start of the group and lands on
    // 104.
    Press(dlg, VK_UP);
    Press(dlg, VK_UP);  // wraps inside the group
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 104));
    // Tab leaves the radio group as a whole, whichever button in it has the focus.
    Press(dlg, VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDOK));
    Press(dlg, VK_TAB);
    Press(dlg, VK_TAB);  // wraps to the first tab stop
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 101));
    // Shift stays down for the whole Tab press and its release is pumped separately, so the later
    // keys are not taken as shifted. Going back from 101 wraps to the last tab stop, IDCANCEL.
    host::Key(VK_SHIFT, true);
    Press(dlg, VK_TAB);
    host::Key(VK_SHIFT, false);
    PumpDialog(dlg);
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDCANCEL));
    // The arrow keys above clicked radio buttons, and those commands would otherwise stand before
    // the two expected below.
    commands.clear();
    // The focus must be off the push buttons, since Enter on one of them would click that button
    // and not the default one.
    SetFocus(GetDlgItem(dlg, 101));
    Press(dlg, VK_RETURN);  // the default button
    Press(dlg, VK_ESCAPE);
    EXPECT_EQ(commands, (std::vector<int>{IDOK, IDCANCEL}));
    // Typing in the edit still works through the dialog interface.
    host::Text("ab");
    PumpDialog(dlg);
    char buf[16];
    EXPECT_EQ(GetDlgItemTextA(dlg, 101, buf, sizeof buf), 2u);
    EXPECT_EQ(std::string(buf), "ab");
    // A message for another window is not the dialog's.
    MSG other{owner, WM_KEYDOWN, VK_TAB, 0, 0, {}};
    EXPECT_FALSE(IsDialogMessageA(dlg, &other));
    DestroyWindow(dlg);
}

// A dialog on an empty template that makes its controls while it initialises, and answers TRUE,
// has the focus on the first tab stop it made; answering FALSE leaves the focus alone.
TEST_F(LoggedDialogTest, ControlsMadeAtInitialisationGetTheDefaultFocus) {
    HWND owner = Parent();
    for (bool answer : {true, false}) {
        DialogTemplate t;
        t.cx = 120;
        t.cy = 40;
        t.style |= WS_VISIBLE;
        HWND edit = nullptr;
        log.answer = [&](HWND h, UINT m, WPARAM, LPARAM) -> INT_PTR {
            if (m != WM_INITDIALOG) return FALSE;
            CreateWindowExA(0, "Static", "名前", WS_CHILD | WS_VISIBLE, 4, 4, 40, 14, h, nullptr, nullptr,
                            nullptr);
            // For a child window the menu argument carries the control id, here 201.
            edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 4, 20, 100, 20, h,
                                   reinterpret_cast<HMENU>(static_cast<uintptr_t>(201)), nullptr, nullptr);
            return answer;
        };
        // Gives the focus a known place outside the dialog, so the FALSE case can't pass or fail
        // by what the previous round left behind.
        SetFocus(owner);
        HWND dlg = CreateDialogIndirectParamA(nullptr, &t, owner, LogProc, 0);
        ASSERT_NE(dlg, nullptr);
        test::PumpUntilIdle();
        // One check for both rounds: TRUE requires the focus on the edit, FALSE requires it to be
        // anywhere else.
        EXPECT_EQ(GetFocus() == edit, answer);
        DestroyWindow(dlg);
    }
}

// Enter on a focused push button clicks it; on a focused owner-drawn button it is the dialog's
// default command (IDOK), as on a dialog whose first tab stop is a picture button.
TEST_F(LoggedDialogTest, EnterOnAnOwnerDrawnButtonIsTheDefaultCommand) {
    HWND owner = Parent();
    // The template has neither an IDOK button nor a default push button, so the IDOK expected
    // below can only come from the dialog's fallback for Enter.
    DialogTemplate t;
    t.cx = 120;
    t.cy = 40;
    t.style |= WS_VISIBLE;
    t.items.push_back({"Button", "", 301, BS_OWNERDRAW | WS_TABSTOP, 0, 4, 4, 40, 14});
    t.items.push_back({"Button", "B", 302, BS_PUSHBUTTON | WS_TABSTOP, 0, 50, 4, 40, 14});
    std::vector<int> commands;
    log.answer = [&](HWND, UINT m, WPARAM wp, LPARAM) -> INT_PTR {
        if (m == WM_COMMAND) commands.push_back(LOWORD(wp));
        return m == WM_INITDIALOG;
    };
    HWND dlg = CreateDialogIndirectParamA(nullptr, &t, owner, LogProc, 0);
    ASSERT_NE(dlg, nullptr);
    test::PumpUntilIdle();
    // The first Enter is meaningful only if the owner-drawn button really has the focus, so the
    // test stops here otherwise.
    ASSERT_EQ(GetFocus(), GetDlgItem(dlg, 301));
    Press(dlg, VK_RETURN);
    SetFocus(GetDlgItem(dlg, 302));
    Press(dlg, VK_RETURN);
    EXPECT_EQ(commands, (std::vector<int>{IDOK, 302}));
    DestroyWindow(dlg);
}

TEST_F(LoggedDialogTest, CloseBoxMeansCancelUnlessHandled) {
    HWND owner = Parent();
    DialogTemplate t = SimpleTemplate();
    // LogProc does not handle WM_CLOSE, so the default handling turns it into an IDCANCEL command,
    // and LogProc ends the dialog with that id.
    Script({[&] { PostMessageA(GetActiveWindow(), WM_CLOSE, 0, 0); }});
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, &t, owner, LogProc, 0), IDCANCEL);
    log.answer = [&](HWND h, UINT m, WPARAM, LPARAM) -> INT_PTR {
        if (m == WM_CLOSE) {
            EndDialog(h, 9);
            // TRUE stops the default handling, so no IDCANCEL follows and 9 stands as the result.
            return TRUE;
        }
        return m == WM_INITDIALOG;
    };
    Script({[&] { PostMessageA(GetActiveWindow(), WM_CLOSE, 0, 0); }});
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, &t, owner, LogProc, 0), 9);
}

TEST_F(LoggedDialogTest, MessageResultAndDirectAnswers) {
    HWND owner = Parent();
    DialogTemplate t = SimpleTemplate();
    t.style |= WS_VISIBLE;
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    log.answer = [&](HWND h, UINT m, WPARAM, LPARAM) -> INT_PTR {
        // Colour messages are an exception to the rule below: the procedure's return value is
        // itself the result, so the brush is returned directly.
        if (m == WM_CTLCOLORSTATIC) return reinterpret_cast<INT_PTR>(brush);
        if (m == WM_USER + 9) {
            // For an ordinary message the return value says only "handled"; the sender's result is
            // read from DWL_MSGRESULT. It is set just before returning because a message handled
            // in between could overwrite it.
            SetWindowLongPtrA(h, DWL_MSGRESULT, 1234);
            return TRUE;
        }
        return m == WM_INITDIALOG;
    };
    HWND dlg = CreateDialogIndirectParamA(nullptr, &t, owner, LogProc, 0);
    EXPECT_EQ(SendMessageA(dlg, WM_USER + 9, 0, 0), 1234);
    EXPECT_EQ(SendMessageA(dlg, WM_CTLCOLORSTATIC, 0, 0), reinterpret_cast<LRESULT>(brush));
    // The low word is the id of the BS_DEFPUSHBUTTON control, and the high word marks that there
    // is one.
    EXPECT_EQ(SendMessageA(dlg, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
    SetDlgItemTextA(dlg, 101, "12");
    BOOL ok = FALSE;
    EXPECT_EQ(GetDlgItemInt(dlg, 101, &ok, FALSE), 12u);
    EXPECT_TRUE(ok);
    CheckRadioButton(dlg, 102, 104, 104);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 104), 1u);
    // No control has the id 555; the call answers 0 instead of failing.
    EXPECT_EQ(SendDlgItemMessageA(dlg, 555, WM_GETTEXTLENGTH, 0, 0), 0);
    // The dialog goes before the brush, since its controls may be painted with it until then.
    DestroyWindow(dlg);
    DeleteObject(brush);
}

TEST_F(LoggedDialogTest, RegisteredTemplatesByIdAndName) {
    HWND owner = Parent();
    // Registered under a number and found through MAKEINTRESOURCEA; the second template below is
    // found by its string name instead.
    RegisterDialogTemplate(124, SimpleTemplate("保存"));
    Script({[] { PostMessageA(GetActiveWindow(), WM_COMMAND, IDOK, 0); }});
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(124), owner, LogProc, 0), IDOK);
    RegisterDialogTemplate("NAMED", SimpleTemplate());
    HWND dlg = CreateDialogParamA(nullptr, "NAMED", owner, LogProc, 0);
    ASSERT_NE(dlg, nullptr);
    EXPECT_FALSE(IsWindowVisible(dlg));  // no WS_VISIBLE in the template
    // Four horizontal units make one average character width and eight vertical units one
    // character height, so this rectangle maps to exactly one character cell of the dialog's font.
    RECT r{0, 0, 4, 8};
    MapDialogRect(dlg, &r);
    EXPECT_GT(r.right, 3);
    EXPECT_GT(r.bottom, 8);
    DestroyWindow(dlg);
}

TEST_F(DialogTest, MessageBoxAnswersByItsButtons) {
    HWND owner = Parent();
    Script({[] { test::KeyDown(VK_RIGHT); },  // arrows move within the button group
            [] { test::KeyDown(VK_RETURN); }});
    // "いいえ" is focused after the arrow; Enter presses the focused push button.
    EXPECT_EQ(MessageBoxA(owner, "保存しますか？\n二行目", "確認", MB_YESNO | MB_ICONWARNING), IDNO);
    EXPECT_TRUE(IsWindowEnabled(owner));
    // A box with only an OK button has no Cancel to choose, so Escape answers IDOK. With
    // MB_RETRYCANCEL below, the same key gives IDCANCEL.
    Script({[] { test::KeyDown(VK_ESCAPE); }});
    EXPECT_EQ(MessageBoxA(owner, "エラーです", nullptr, MB_OK | MB_ICONERROR), IDOK);
    Script({[] { test::KeyDown(VK_ESCAPE); }});
    EXPECT_EQ(MessageBoxA(nullptr, "やり直しますか", nullptr, MB_RETRYCANCEL | MB_TASKMODAL), IDCANCEL);
    EXPECT_TRUE(IsWindowEnabled(owner));
    std::string caption;
    // With a policy set no box is shown, so no script is needed. It receives the caption after a
    // null one has been replaced by the default, which the check on caption relies on.
    SetMessageBoxPolicy([&](HWND, const char*, const char* c, UINT) {
        caption = c;
        return IDRETRY;
    });
    EXPECT_EQ(MessageBoxA(owner, "x", nullptr, MB_RETRYCANCEL), IDRETRY);
    EXPECT_EQ(caption, "エラー");
    // The policy outlives this test unless removed, and it holds a reference to the local caption.
    SetMessageBoxPolicy(nullptr);
}

TEST_F(DialogTest, MessageBoxClickOnCancel) {
    HWND owner = Parent();
    HWND box = nullptr;
    Script({[&] {
        box = GetActiveWindow();
        // Aiming from the button's own window keeps the test independent of where the box places
        // its buttons.
        HWND cancel = GetDlgItem(box, IDCANCEL);
        POINT p = At(cancel, 10, 10);
        test::Click(p.x, p.y);
    }});
    EXPECT_EQ(MessageBoxA(owner, "続けますか", "質問", MB_YESNOCANCEL | MB_ICONQUESTION), IDCANCEL);
}

// A dialog pictured through the test API, for a look at its Japanese text.
TEST_F(LoggedDialogTest, PictureOfADialog) {
    HWND owner = Parent(0, 0, 640, 480);
    DialogTemplate t;
    t.caption = "このゲームを保存しますか？";
    t.style |= WS_VISIBLE;
    t.cx = 200;
    t.cy = 90;
    t.items.push_back({"Static", "このゲームを保存しますか？", 100, SS_CENTER, 0, 10, 10, 180, 12});
    t.items.push_back({"Button", "はい", IDYES, BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 10, 60, 55, 16});
    t.items.push_back({"Button", "いいえ", IDNO, BS_PUSHBUTTON | WS_TABSTOP, 0, 72, 60, 55, 16});
    t.items.push_back({"Button", "ｷｬﾝｾﾙ", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 0, 134, 60, 55, 16});
    t.items.push_back({"Button", "毎回たずねる", 105, BS_AUTOCHECKBOX | WS_TABSTOP, 0, 10, 30, 90, 12});
    t.items.push_back({"Edit", "部隊名：第一戦車", 106, WS_BORDER | ES_AUTOHSCROLL, 0, 105, 28, 85, 14});
    HWND dlg = CreateDialogIndirectParamA(nullptr, &t, owner, LogProc, 0);
    ASSERT_NE(dlg, nullptr);
    CheckDlgButton(dlg, 105, BST_CHECKED);
    // Painting has to be finished before the screen is composed, or the picture would miss the
    // controls.
    test::PumpUntilIdle();
    // The screen composition holds the children too; cut the dialog out of it.
    Image screen = test::Compose();
    RECT wr;
    GetWindowRect(dlg, &wr);
    Image img;
    img.width = wr.right - wr.left;
    img.height = wr.bottom - wr.top;
    // Copied row by row from the window's top left corner, so screen pixel (wr.left, wr.top)
    // becomes (0, 0) in img. The dark pixel count below subtracts the same origin.
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) img.pixels.push_back(screen.At(wr.left + x, wr.top + y));
    ASSERT_GT(img.width, 0);
    // The variable names the output file; without it the picture goes to the test's temporary
    // folder.
    const char* out = std::getenv("W32_UI_PICTURE");
    std::string path = out ? out : ::testing::TempDir() + "ui_dialog.bmp";
    EXPECT_TRUE(test::SaveBmp(img, path));
    // Text was drawn: the static's area holds dark pixels.
    RECT sr;
    GetWindowRect(GetDlgItem(dlg, 100), &sr);
    // Looks at the low byte of each pixel: 0x3F counts as dark, 0x40 does not. Requiring more than
    // 20 keeps a few stray pixels from passing as text.
    int dark = 0;
    for (int y = sr.top; y < sr.bottom; ++y)
        for (int x = sr.left; x < sr.right; ++x)
            if ((img.At(x - wr.left, y - wr.top) & 0xFF) < 0x40) ++dark;
    EXPECT_GT(dark, 20);
    DestroyWindow(dlg);
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

// The box grows with its text: two lines make the text taller than one, and the buttons sit
// side by side inside the box.
TEST_F(DialogTest, MessageBoxLaysOutLinesAndButtons) {
    HWND owner = Parent(0, 0, 640, 480);
    int heights[2] = {0, 0};
    for (int run = 0; run < 2; ++run) {
        // Holding run by reference is enough, because the step runs while MessageBoxA below blocks
        // in the same round.
        Script({[&] {
            HWND box = GetActiveWindow();
            RECT text, yes, no, client;
            // The message text sits in a static control with the id 0xFFFF.
            GetWindowRect(GetDlgItem(box, 0xFFFF), &text);
            GetWindowRect(GetDlgItem(box, IDYES), &yes);
            GetWindowRect(GetDlgItem(box, IDNO), &no);
            GetClientRect(box, &client);
            heights[run] = text.bottom - text.top;
            EXPECT_LE(yes.right, no.left);
            EXPECT_GT(yes.top, text.bottom);
            const char* out = std::getenv("W32_UI_MSGBOX_PICTURE");
            if (out && run == 1) {
                RECT wr;
                GetWindowRect(box, &wr);
                Image screen = test::Compose(), img;
                img.width = wr.right - wr.left;
                img.height = wr.bottom - wr.top;
                for (int y = 0; y < img.height; ++y)
                    for (int x = 0; x < img.width; ++x)
                        img.pixels.push_back(screen.At(wr.left + x, wr.top + y));
                test::SaveBmp(img, out);
            }
            // Enter closes the box through its default button, Yes, so it has to come after all
            // measuring and picturing.
            test::KeyDown(VK_RETURN);
        }});
        EXPECT_EQ(
            MessageBoxA(owner,
                        run ? "このゲームを保存しますか？\n保存しないと進行は失われます。" : "保存しますか？",
                        "確認", MB_YESNO | MB_ICONQUESTION),
            IDYES);
    }
    EXPECT_GT(heights[1], heights[0]);
}

}  // namespace
}  // namespace uitest
