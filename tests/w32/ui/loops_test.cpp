// Keys, timers and sent messages inside the platform's nested loops: a key that a dialog or a
// menu takes types nothing afterwards, timers and cross-thread sends are served inside every
// loop, task-modal boxes disable the thread's windows, and a close request during a modal loop
// ends the run.
#include <atomic>
#include <string>
#include <thread>

#include "ui_fixture.h"
#include "w32/ui/dialog.h"
#include "w32/ui/menu.h"

namespace uitest {
namespace {

class LoopTest : public UiTest {
protected:
    // An owner with a multi-line edit that has the focus: a stray Enter would type into it.
    HWND OwnerWithEdit() {
        HWND owner = Parent();
        edit = Child("Edit", "", ES_MULTILINE | WS_BORDER, 10, 10, 200, 80, owner, 50);
        SetFocus(edit);
        return owner;
    }
    std::string EditText() {
        char buf[64] = {};
        GetWindowTextA(edit, buf, sizeof buf);
        return buf;
    }
    // WM_CHAR messages any window procedure got since tracing began.
    static int Chars() {
        int n = 0;
        for (const auto& m : test::MessageTrace())
            if (m.msg == WM_CHAR) ++n;
        return n;
    }
    // A key press and release from inside a loop's idle moment.
    static void Press(int vk) {
        test::KeyDown(vk);
        test::KeyUp(vk);
    }
    HWND edit = nullptr;
};

DialogTemplate OkCancel() {
    DialogTemplate t;
    t.caption = "確認";
    t.cx = 120;
    t.cy = 50;
    t.items.push_back({"Edit", "", 101, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 8, 6, 100, 12});
    t.items.push_back({"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 10, 30, 40, 14});
    t.items.push_back({"Button", "ｷｬﾝｾﾙ", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 0, 60, 30, 40, 14});
    return t;
}

INT_PTR CALLBACK PlainDialog(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
    if (msg == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
        EndDialog(dlg, LOWORD(wp));
        return TRUE;
    }
    return msg == WM_INITDIALOG;
}

TEST_F(LoopTest, KeysTheDialogTookTypeNothingOnceItCloses) {
    HWND owner = OwnerWithEdit();
    DialogTemplate t = OkCancel();
    test::TraceMessages(true);
    Script({[] { Press(VK_RETURN); }});
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, &t, owner, PlainDialog, 0), IDOK);
    Script({[] { Press(VK_ESCAPE); }});
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, &t, owner, PlainDialog, 0), IDCANCEL);
    test::OnIdle(nullptr);
    SetFocus(edit);
    test::PumpUntilIdle();
    EXPECT_EQ(Chars(), 0);
    EXPECT_EQ(EditText(), "");
}

TEST_F(LoopTest, KeysTheMenuTookTypeNothingAndTheCommandArrives) {
    HWND owner = OwnerWithEdit();
    HMENU m = CreatePopupMenu();
    AppendMenuA(m, MF_STRING, 101, "移動(&M)");
    AppendMenuA(m, MF_STRING, 102, "待機(&W)");
    test::TraceMessages(true);
    Script({[] { Press(VK_DOWN); }, [] { Press(VK_DOWN); }, [] { Press(VK_RETURN); }});
    EXPECT_TRUE(TrackPopupMenu(m, TPM_LEFTBUTTON, 200, 150, 0, owner, nullptr));
    Script({[] { Press(VK_ESCAPE); }});
    TrackPopupMenu(m, TPM_LEFTBUTTON, 200, 150, 0, owner, nullptr);
    test::OnIdle(nullptr);
    test::PumpUntilIdle();
    std::vector<WPARAM> cmds;  // menu commands; the edit's notifications carry its handle
    for (const auto& r : Seen(WM_COMMAND))
        if (r.lParam == 0) cmds.push_back(r.wParam);
    EXPECT_EQ(cmds, std::vector<WPARAM>{102});
    EXPECT_EQ(Chars(), 0);
    EXPECT_EQ(EditText(), "");
    DestroyMenu(m);
}

// The other side: keys nobody took, and text from the host, still reach the focused edit.
TEST_F(LoopTest, UntakenKeysAndTypedTextStillType) {
    OwnerWithEdit();
    test::Type("ab");
    test::KeyDown(VK_RETURN);
    test::KeyUp(VK_RETURN);
    EXPECT_EQ(EditText(), "ab\r\n");
    test::Type(reinterpret_cast<const char*>(u8"ｶ漢"));  // the host's text is UTF-8
    EXPECT_EQ(EditText(), "ab\r\nｶ漢");
    test::KeyDown(VK_BACK);
    EXPECT_EQ(EditText(), "ab\r\nｶ");
    // Ctrl+V types the paste character, V alone types nothing (text input brings the letter).
    test::TraceMessages(true);
    test::KeyDown(VK_CONTROL);
    test::KeyDown('V');
    test::KeyUp('V');
    test::KeyUp(VK_CONTROL);
    test::KeyDown('V');
    auto trace = test::MessageTrace();
    std::vector<WPARAM> chars;
    for (const auto& r : trace)
        if (r.msg == WM_CHAR) chars.push_back(r.wParam);
    EXPECT_EQ(chars, std::vector<WPARAM>{22});
}

TEST_F(LoopTest, TimersFireInsideADialogAndAMenuLoop) {
    HWND owner = Parent();
    int ticks = 0;
    handler = [&](HWND, UINT msg, WPARAM wp, LPARAM, LRESULT*) {
        if (msg == WM_TIMER && wp == 9) ++ticks;
        return msg == WM_TIMER;
    };
    SetTimer(owner, 9, 100, nullptr);
    DialogTemplate t = OkCancel();
    int inDialog = -1;
    Script({[] { test::AdvanceTime(150); },
            [&] {
                inDialog = ticks;
                EndDialog(GetActiveWindow(), IDOK);
            }});
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, &t, owner, PlainDialog, 0), IDOK);
    EXPECT_EQ(inDialog, 1);
    HMENU m = CreatePopupMenu();
    AppendMenuA(m, MF_STRING, 101, "移動");
    int inMenu = -1;
    Script({[] { test::AdvanceTime(150); },
            [&] {
                inMenu = ticks;
                Press(VK_ESCAPE);
            }});
    TrackPopupMenu(m, TPM_LEFTBUTTON, 200, 150, 0, owner, nullptr);
    EXPECT_EQ(inMenu, 2);
    DestroyMenu(m);
}

// A worker sends to the window thread while that thread sits in a nested loop; the loop answers.
TEST_F(LoopTest, SendsFromAnotherThreadAreAnsweredInsideADialogAndAMenuLoop) {
    HWND owner = Parent();
    handler = [&](HWND, UINT msg, WPARAM wp, LPARAM, LRESULT* r) {
        if (msg != WM_USER + 5) return false;
        *r = static_cast<LRESULT>(wp) * 2;
        return true;
    };
    auto run = [&](const std::function<void()>& loop, const std::function<void()>& end, LRESULT* answer) {
        std::atomic<bool> sent{false};
        std::thread worker;
        bool started = false;
        test::OnIdle([&] {
            if (!started) {
                started = true;
                worker = std::thread([&] {
                    *answer = SendMessageA(owner, WM_USER + 5, 21, 0);
                    sent.store(true);
                });
                return;
            }
            // The send woke the loop, which answered it; the worker only has to notice (bounded).
            for (int i = 0; i < 2000 && !sent.load(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            end();
        });
        loop();
        test::OnIdle(nullptr);
        if (worker.joinable()) worker.join();
    };
    DialogTemplate t = OkCancel();
    LRESULT fromDialog = 0;
    run([&] { DialogBoxIndirectParamA(nullptr, &t, owner, PlainDialog, 0); },
        [] { EndDialog(GetActiveWindow(), IDOK); }, &fromDialog);
    EXPECT_EQ(fromDialog, 42);
    HMENU m = CreatePopupMenu();
    AppendMenuA(m, MF_STRING, 101, "移動");
    LRESULT fromMenu = 0;
    run([&] { TrackPopupMenu(m, TPM_LEFTBUTTON, 200, 150, 0, owner, nullptr); }, [] { Press(VK_ESCAPE); },
        &fromMenu);
    EXPECT_EQ(fromMenu, 42);
    DestroyMenu(m);
}

TEST_F(LoopTest, TaskModalBoxDisablesEveryWindowOfTheThreadForItsTime) {
    HWND a = Parent(50, 50);
    HWND b = Parent(500, 100);
    HWND off = Parent(300, 400);
    EnableWindow(off, FALSE);
    bool aOff = false, bOff = false, boxOn = false;
    Script({[&] {
        aOff = !IsWindowEnabled(a);
        bOff = !IsWindowEnabled(b);
        boxOn = IsWindowEnabled(GetActiveWindow());
        Press(VK_RETURN);
    }});
    EXPECT_EQ(MessageBoxA(nullptr, "続けますか", "確認", MB_OK | MB_TASKMODAL), IDOK);
    EXPECT_TRUE(aOff);
    EXPECT_TRUE(bOff);
    EXPECT_TRUE(boxOn);
    EXPECT_TRUE(IsWindowEnabled(a));
    EXPECT_TRUE(IsWindowEnabled(b));
    EXPECT_FALSE(IsWindowEnabled(off));  // was disabled before, stays so
}

// The host window's close box: the main window is asked to close when it can be; while a modal
// dialog disables it, the request becomes the quit that ends the dialog and the outer loop.
TEST_F(LoopTest, CloseRequestDuringAModalDialogEndsTheRun) {
    HWND main = CreateWindowExA(0, "UiParent", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                                nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(main, nullptr);
    handler = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT*) { return msg == WM_CLOSE; };  // keep it
    host::CloseRequested(0);
    test::PumpUntilIdle();
    auto closes = Seen(WM_SYSCOMMAND);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].wParam & 0xFFF0, static_cast<WPARAM>(SC_CLOSE));
    seen.clear();
    DialogTemplate t = OkCancel();
    Script({[] { host::CloseRequested(0); }});
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, &t, main, PlainDialog, 0), 0);
    test::OnIdle(nullptr);
    EXPECT_TRUE(Seen(WM_SYSCOMMAND).empty());
    EXPECT_TRUE(IsWindowEnabled(main));
    MSG m{};
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), FALSE);  // the outer loop ends too
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
}

}  // namespace
}  // namespace uitest
