/*
 * Runs the open and save file dialogs on a real temporary folder and checks what they list, the
 * path they answer and the offsets and filter index they write back. The fixture builds the folder
 * and a filled-in OPENFILENAMEA, so a test changes only the fields it is about. The calls are
 * modal: Script steps queued beforehand work the dialog's controls by id, and the answer is read
 * from the buffer afterwards. Hook plays the caller's hook procedure and reports through g_hook,
 * while policies answer in place of the file dialog or of its warning boxes.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <cstdio>

#include "ui_fixture.h"
#include "w32/sys/path.h"
#include "w32/ui/msgbox_policy.h"

namespace uitest {
namespace {

namespace fs = std::filesystem;

class FileDialogTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        dir = fs::path(::testing::TempDir()) / ("ui_filedlg_" + std::to_string(::getpid()));
        // Files left by an earlier run would show up in the listings, which are compared exactly.
        fs::remove_all(dir);
        fs::create_directories(dir / "sub");
        // The upper-case name checks that *.hxm matches without regard to case; note.txt must be
        // hidden by that filter.
        for (const char* n : {"one.hxm", "TWO.HXM", "note.txt"}) std::ofstream(dir / n) << "x";
        folder = dir.string();
    }
    void TearDown() override {
        // Done here rather than in the tests, so a policy is removed even when a failed ASSERT
        // leaves a test early.
        SetFileDialogPolicy(nullptr);
        fs::remove_all(dir);
        UiTest::TearDown();
    }
    // The structure points into the fixture's file and folder, so it is usable only while the
    // fixture lives. owner is copied, so a test has to set it before calling this.
    OPENFILENAMEA Ofn() {
        OPENFILENAMEA o{};
        o.lStructSize = sizeof o;
        o.hwndOwner = owner;
        // Pairs of label and pattern, each ended by a zero. The literal's own terminator adds the
        // second zero in a row that closes the list.
        o.lpstrFilter = "マップ (*.hxm)\0*.hxm\0すべて\0*.*\0";
        // Counted from 1, so this selects the *.hxm pair.
        o.nFilterIndex = 1;
        o.lpstrFile = file;
        o.nMaxFile = sizeof file;
        o.lpstrInitialDir = folder.c_str();
        o.lpstrDefExt = "hxm";
        return o;
    }
    // Returns the entries as shown, in list order, with folders in brackets such as "[sub]".
    std::vector<std::string> Listed(HWND dlg) {
        std::vector<std::string> out;
        HWND list = GetDlgItem(dlg, kFileDlgList);
        int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char buf[MAX_PATH];
            SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buf));
            out.push_back(buf);
        }
        return out;
    }
    fs::path dir;
    std::string folder;
    HWND owner = nullptr;
    char file[MAX_PATH] = {};
};

// The hook's state for one run.
struct HookLog {
    int initDone = 0, selChange = 0, fileOk = 0;
    // Hook clears this at its first refusal, so the first OK is turned down and the second goes
    // through.
    bool refuse = true;
    std::string pathAtOk;
    LPARAM initParam = 0;
};
// Must be set before a dialog with the hook opens, because Hook uses it without a check.
HookLog* g_hook = nullptr;

UINT_PTR CALLBACK Hook(HWND h, UINT msg, WPARAM, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        g_hook->initParam = lp;
        // Makes the hook's child window 510 wide, more than the dialog would otherwise need to be;
        // the test then expects the dialog to have grown to hold it.
        SetWindowPos(h, nullptr, 0, 0, 510, 170, SWP_NOMOVE | SWP_NOZORDER);
        return TRUE;
    }
    if (msg != WM_NOTIFY) return 0;
    auto* n = reinterpret_cast<OFNOTIFYA*>(lp);
    if (n->hdr.code == CDN_INITDONE) ++g_hook->initDone;
    if (n->hdr.code == CDN_SELCHANGE) ++g_hook->selChange;
    if (n->hdr.code == CDN_FILEOK) {
        ++g_hook->fileOk;
        char path[MAX_PATH];
        // h is the hook's child window; the file dialog that answers CDM_ messages is its parent.
        SendMessageA(GetParent(h), CDM_GETFILEPATH, sizeof path, reinterpret_cast<LPARAM>(path));
        g_hook->pathAtOk = path;
        if (g_hook->refuse) {
            g_hook->refuse = false;
            // Refusing takes both steps: the nonzero message result keeps the dialog open, and the
            // nonzero return value makes that result count.
            SetWindowLongPtrA(h, DWL_MSGRESULT, 1);
            return 1;
        }
    }
    return 0;
}

TEST_F(FileDialogTest, HookRefusesOnceAndAnswersTheFilePath) {
    owner = Parent();
    HookLog log;
    g_hook = &log;
    OPENFILENAMEA o = Ofn();
    o.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    o.lpfnHook = Hook;
    HWND dlg = nullptr;
    std::vector<std::string> listed;
    RECT wr{};
    Script({[&] {
                dlg = GetActiveWindow();
                listed = Listed(dlg);
                GetWindowRect(dlg, &wr);
                // Choose "TWO.HXM" (folders first, then files) by a click in the list.
                HWND list = GetDlgItem(dlg, kFileDlgList);
                RECT ir;
                // Index 2 because the list reads "[sub]", "one.hxm", "TWO.HXM".
                SendMessageA(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&ir));
                POINT p = At(list, ir.left + 5, ir.top + 5);
                test::Click(p.x, p.y);
            },
            [&] { PostMessageA(dlg, WM_COMMAND, IDOK, 0); },  // refused by the hook
            [&] {
                EXPECT_TRUE(IsWindow(dlg));
                PostMessageA(dlg, WM_COMMAND, IDOK, 0);
            }});
    ASSERT_TRUE(GetOpenFileNameA(&o));
    g_hook = nullptr;
    EXPECT_EQ(listed, (std::vector<std::string>{"[sub]", "one.hxm", "TWO.HXM"}));
    EXPECT_EQ(log.initDone, 1);
    EXPECT_GE(log.selChange, 1);
    EXPECT_EQ(log.fileOk, 2);
    EXPECT_EQ(log.initParam, reinterpret_cast<LPARAM>(&o));
    std::string want = folder + "\\TWO.HXM";
    EXPECT_EQ(log.pathAtOk, want);
    EXPECT_EQ(std::string(file), want);
    // The name starts right after the separator: with a folder of n characters the separator is at
    // n and the name at n + 1.
    EXPECT_EQ(o.nFileOffset, folder.size() + 1);
    EXPECT_EQ(std::string(file + o.nFileExtension), "HXM");
    EXPECT_GE(wr.right - wr.left, 510);  // widened for the hook's child
}

TEST_F(FileDialogTest, SaveAddsTheDefaultExtensionAndCancelAnswersFalse) {
    owner = Parent();
    OPENFILENAMEA o = Ofn();
    o.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST;
    Script({[&] {
        HWND dlg = GetActiveWindow();
        // Typed without an extension, so ".hxm" is added from lpstrDefExt. The file need not
        // exist, as only OFN_PATHMUSTEXIST is set.
        SetDlgItemTextA(dlg, kFileDlgName, "新しい地図");
        PostMessageA(dlg, WM_COMMAND, IDOK, 0);
    }});
    ASSERT_TRUE(GetSaveFileNameA(&o));
    EXPECT_EQ(std::string(file), folder + "\\新しい地図.hxm");
    Script({[&] { test::KeyDown(VK_ESCAPE); }});
    EXPECT_FALSE(GetOpenFileNameA(&o));
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(FileDialogTest, FoldersTypesAndMissingFiles) {
    owner = Parent();
    OPENFILENAMEA o = Ofn();
    o.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST;
    int warnings = 0;
    // Answers the missing-file warning at once; a real box would wait for input in the middle of
    // the script step that caused it.
    SetMessageBoxPolicy([&](HWND, const char*, const char*, UINT) {
        ++warnings;
        return IDOK;
    });
    HWND dlg = nullptr;
    Script({[&] {
        dlg = GetActiveWindow();
        SendDlgItemMessageA(dlg, kFileDlgType, CB_SETCURSEL, 1, 0);
        // CB_SETCURSEL changes the selection without notifying the parent, so the notification is
        // sent by hand to make the list refresh.
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(kFileDlgType, CBN_SELCHANGE), 0);
        EXPECT_EQ(Listed(dlg).size(), 4u);  // every file now
        SetDlgItemTextA(dlg, kFileDlgName, "nothere.txt");
        // Sent, not posted, so that its effect can be checked on the next line of the same step.
        SendMessageA(dlg, WM_COMMAND, IDOK, 0);  // warned, stays open
        EXPECT_TRUE(IsWindow(dlg));
        SetDlgItemTextA(dlg, kFileDlgName, "sub");  // a folder name opens it
        SendMessageA(dlg, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(Listed(dlg).empty());
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(kFileDlgUp, BN_CLICKED), 0);
        EXPECT_EQ(Listed(dlg).size(), 4u);
        SetDlgItemTextA(dlg, kFileDlgName, "note.txt");
        SendMessageA(dlg, WM_COMMAND, IDOK, 0);
    }});
    ASSERT_TRUE(GetOpenFileNameA(&o));
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(std::string(file), folder + "\\note.txt");
    // The list box of types counts from 0 and the filter index from 1, so choosing entry 1 comes
    // back as 2.
    EXPECT_EQ(o.nFilterIndex, 2u);
    SetMessageBoxPolicy(nullptr);
    // A buffer too small for the path refuses rather than cutting it.
    char tiny[8] = {};
    o.lpstrFile = tiny;
    o.nMaxFile = sizeof tiny;
    Script({[&] {
        SetDlgItemTextA(GetActiveWindow(), kFileDlgName, "one.hxm");
        PostMessageA(GetActiveWindow(), WM_COMMAND, IDOK, 0);
    }});
    EXPECT_FALSE(GetOpenFileNameA(&o));
    EXPECT_EQ(tiny[0], '\0');
}

// A starting folder written with a closing separator goes up to its parent with one click.
TEST_F(FileDialogTest, UpFromAFolderWithAClosingSeparator) {
    owner = Parent();
    OPENFILENAMEA o = Ofn();
    // sub is empty, which shows where the dialog stands: if going up merely dropped the closing
    // separator, the list would stay empty after the click.
    const std::string start = folder + "/sub/";
    o.lpstrInitialDir = start.c_str();
    Script({[&] {
        HWND dlg = GetActiveWindow();
        EXPECT_TRUE(Listed(dlg).empty());
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(kFileDlgUp, BN_CLICKED), 0);
        EXPECT_EQ(Listed(dlg), (std::vector<std::string>{"[sub]", "one.hxm", "TWO.HXM"}));
        SendMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
    }});
    EXPECT_FALSE(GetOpenFileNameA(&o));
}

// A starting folder written with its closing separator (as the settings keep it) joins the typed
// name with one separator.
TEST_F(FileDialogTest, AFolderWithAClosingSeparatorJoinsTheNameOnce) {
    owner = Parent();
    OPENFILENAMEA o = Ofn();
    const std::string start = folder + "\\";
    o.lpstrInitialDir = start.c_str();
    Script({[&] {
        HWND dlg = GetActiveWindow();
        SetDlgItemTextA(dlg, kFileDlgName, "one.hxm");
        PostMessageA(dlg, WM_COMMAND, IDOK, 0);
    }});
    ASSERT_TRUE(GetOpenFileNameA(&o));
    EXPECT_EQ(std::string(file), folder + "\\one.hxm");
    // A doubled separator would also push the name one place further, to folder.size() + 2.
    EXPECT_EQ(o.nFileOffset, folder.size() + 1);
}

// A full path typed in another folder is taken as typed, not joined onto the shown folder.
TEST_F(FileDialogTest, ATypedFullPathStandsAsTyped) {
    owner = Parent();
    OPENFILENAMEA o = Ofn();
    // The dialog starts in sub while the typed file lies one level up, so joining the two would
    // name a file that does not exist.
    const std::string start = folder + "\\sub";
    o.lpstrInitialDir = start.c_str();
    const std::string typed = folder + "\\one.hxm";
    // The test relies on a full path that begins with a separator and has no drive letter.
    ASSERT_TRUE(typed[0] == '\\' || typed[0] == '/') << typed;
    Script({[&] {
        HWND dlg = GetActiveWindow();
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kFileDlgName));  // typing goes to the name box
        SetDlgItemTextA(dlg, kFileDlgName, typed.c_str());
        PostMessageA(dlg, WM_COMMAND, IDOK, 0);
    }});
    ASSERT_TRUE(GetOpenFileNameA(&o));
    EXPECT_EQ(std::string(file), typed);
}

// Without a starting folder the dialog opens in the current folder and answers a full path, so
// that the caller can keep the chosen folder and start there next time.
TEST_F(FileDialogTest, NoStartingFolderAnswersAFullPathInTheCurrentFolder) {
    owner = Parent();
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    OPENFILENAMEA o = Ofn();
    o.lpstrInitialDir = nullptr;
    Script({[&] {
        HWND dlg = GetActiveWindow();
        EXPECT_EQ(Listed(dlg), (std::vector<std::string>{"[sub]", "one.hxm", "TWO.HXM"}));
        SetDlgItemTextA(dlg, kFileDlgName, "one.hxm");
        PostMessageA(dlg, WM_COMMAND, IDOK, 0);
    }});
    const BOOL ok = GetOpenFileNameA(&o);
    // The current folder belongs to the whole process, so it is put back before the ASSERT below
    // can leave the test.
    fs::current_path(before);
    ASSERT_TRUE(ok);
    const std::string chosen = file;
    // Here the dialog finds the folder itself instead of receiving its spelling from the test, so
    // the expected text goes through ToProgram first. The part before nFileOffset includes the
    // separator.
    EXPECT_EQ(chosen.substr(0, o.nFileOffset), w32::path::ToProgram(dir.string()) + "\\");
    EXPECT_EQ(chosen.substr(o.nFileOffset), "one.hxm");
}

// No owner window and no script are needed, since the policy fills the buffer and its return value
// becomes the call's. The save flag tells the two calls apart: GetSaveFileNameA yields "s.hxm".
TEST_F(FileDialogTest, PolicyAnswersInsteadOfShowing) {
    SetFileDialogPolicy([](bool save, OPENFILENAMEA* o) {
        std::snprintf(o->lpstrFile, o->nMaxFile, "%s", save ? "s.hxm" : "o.hxm");
        return TRUE;
    });
    OPENFILENAMEA o = Ofn();
    EXPECT_TRUE(GetSaveFileNameA(&o));
    EXPECT_EQ(std::string(file), "s.hxm");
}

}  // namespace
}  // namespace uitest
