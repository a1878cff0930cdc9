/*
 * Checks the dialog objects at two levels. The first tests call kwCDialogBase::DialogProc directly
 * on a plain window, so the answer to each message can be compared, while a log shows which
 * virtual methods ran and in what order. The later ones register templates and let the dialog
 * manager create the dialogs, driven by posted messages through the modal loop or the
 * application's loop. The application object is shared between tests, so those that add modeless
 * dialogs also check that its list ends empty.
 */
#include <string>
#include <vector>

#include "framework/dialog.h"
#include "tests/framework/window_fixture.h"
#include "w32/ui/ui.h"

namespace fwtest {
namespace {

using Log = std::vector<std::string>;

// Records the dialog operations; Close only records, so the window stays for the next case.
template <class Base>
class ProbeDialog : public Base {
public:
    // Template 101 is not loaded, because these tests bind the object to a window themselves. The
    // log must outlive the dialog, whose destructor still writes to it.
    explicit ProbeDialog(Log* log) : Base(MAKEINTRESOURCEA(101), nullptr), log(log) {}
    ~ProbeDialog() override { log->push_back("deleted"); }
    int OnInitDialog() override {
        log->push_back("init");
        return initAnswer;
    }
    int ExchangeData(int direction) override {
        log->push_back("exchange " + std::to_string(direction));
        // Goes on to the base, so that the state behind IsExchanged is still kept.
        return Base::ExchangeData(direction);
    }
    void Close() override { log->push_back("close"); }
    int OnMessage(kwCMessage* msg) override {
        log->push_back("msg " + std::to_string(msg->msg));
        // The result is set even when the answer says unhandled; DialogProc may use it only for an
        // answer of 1.
        msg->result = answerResult;
        return answer;
    }
    int OnCommand(kwCMessage* msg, int id, int code) override {
        if (id == 50) return 2;  // "handled" with an answer other than 1
        return Base::OnCommand(msg, id, code);
    }
    Log* log;
    int initAnswer = 1;
    // 1 means handled; 0 and other values such as 2 leave the message to the dialog manager.
    int answer = 0;
    LRESULT answerResult = 0;
};

class DialogTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        hwnd = MakePlain();  // stands for the dialog manager's window
    }
    INT_PTR Send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
        return kwCDialogBase::DialogProc(hwnd, msg, wParam, lParam);
    }
    template <class D>
    INT_PTR Init(D* dialog) {
        // The object's address travels in lParam of WM_INITDIALOG, which is how the procedure
        // learns which object belongs to the window.
        return Send(WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(dialog));
    }
    HWND hwnd = nullptr;
    Log log;
};

// The dialog manager owns the window procedure, so binding must register the object without
// replacing that procedure.
TEST_F(DialogTest, InitialisationBindsWithoutSubclassingThenInitialisesAndFillsTheControls) {
    ProbeDialog<kwCDialogBase> dialog(&log);
    LONG_PTR procedure = GetWindowLongPtrA(hwnd, GWLP_WNDPROC);
    // Messages before WM_INITDIALOG are left to the dialog manager.
    EXPECT_EQ(Send(WM_SETFONT), FALSE);
    EXPECT_TRUE(log.empty());
    // An answer other than 0 or 1 shows that the object's own value is returned unchanged.
    dialog.initAnswer = 7;
    EXPECT_EQ(Init(&dialog), 7);
    EXPECT_EQ(log, (Log{"init", "exchange 0"}));
    // Direction 0 fills the controls and does not count as an exchange; only direction 1, on OK,
    // sets the flag.
    EXPECT_FALSE(dialog.IsExchanged());
    EXPECT_EQ(kwCWindow::FromHandle(hwnd), &dialog);
    EXPECT_EQ(GetWindowLongPtrA(hwnd, GWLP_WNDPROC), procedure);
    // The fixture's window outlives the local dialog, so the link is cut before the object goes.
    dialog.Detach(true);
}

TEST_F(DialogTest, OkExchangesAndClosesWithOneCancelClosesWithZero) {
    struct Case {
        int id;
        INT_PTR answer;
        Log calls;
        int result;
    };
    const Case cases[] = {
        {IDOK, TRUE, {"exchange 1", "close"}, 1},
        {IDCANCEL, TRUE, {"close"}, 0},
        {77, FALSE, {}, 5},  // another id is not handled
        {50, FALSE, {}, 5},  // a derived answer of 2 counts as not handled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ProbeDialog<kwCDialogBase> dialog(&log);
        Init(&dialog);
        // A value that neither OK nor Cancel sets, so an unhandled command can be seen to leave it
        // alone.
        dialog.SetResult(5);
        // Drops the lines of the initialisation and the "deleted" that the previous case's dialog
        // logged at the end of its pass.
        log.clear();
        EXPECT_EQ(Send(WM_COMMAND, MAKEWPARAM(c.id, 0), 0), c.answer);
        EXPECT_EQ(log, c.calls);
        EXPECT_EQ(dialog.GetResult(), c.result);
        EXPECT_EQ(dialog.IsExchanged(), c.id == IDOK);
        dialog.Detach(true);
        log.clear();
    }
}

// A dialog procedure normally returns TRUE and leaves the result in DWL_MSGRESULT, but for a few
// messages the return value is itself the result.
TEST_F(DialogTest, HandledMessagesAnswerDirectlyOrThroughTheMessageResult) {
    ProbeDialog<kwCDialogBase> dialog(&log);
    Init(&dialog);
    HBRUSH brush = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    struct Case {
        UINT msg;
        LRESULT result;
        // True when the result is the procedure's return value and DWL_MSGRESULT stays untouched.
        bool direct;
    };
    const Case cases[] = {
        {WM_CTLCOLORSTATIC, reinterpret_cast<LRESULT>(brush), true},
        {WM_CTLCOLORBTN, reinterpret_cast<LRESULT>(brush), true},
        {WM_CTLCOLORDLG, reinterpret_cast<LRESULT>(brush), true},
        {WM_COMPAREITEM, -1, true},
        {WM_VKEYTOITEM, -2, true},
        {WM_CHARTOITEM, 3, true},
        {WM_QUERYDRAGICON, 0x1234, true},
        {WM_USER + 1, 55, false},
        {WM_ERASEBKGND, 1, false},
    };
    dialog.answer = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msg);
        // Clears the previous case's value, so a direct message that wrote here would be noticed.
        SetWindowLongPtrA(hwnd, DWL_MSGRESULT, 0);
        dialog.answerResult = c.result;
        INT_PTR r = Send(c.msg);
        EXPECT_EQ(r, c.direct ? c.result : TRUE);
        EXPECT_EQ(GetWindowLongPtrA(hwnd, DWL_MSGRESULT), c.direct ? 0 : c.result);
    }
    // Unhandled: the dialog manager's default processing.
    dialog.answer = 0;
    EXPECT_EQ(Send(WM_USER + 2), FALSE);
    dialog.answer = 2;
    EXPECT_EQ(Send(WM_USER + 2), FALSE);
    dialog.Detach(true);
}

TEST_F(DialogTest, PaletteMessagesOnATrueColourDisplayAreDispatchedAndOwnerDrawWithoutObjectIsLeft) {
    ProbeDialog<kwCDialogBase> dialog(&log);
    Init(&dialog);
    log.clear();
    EXPECT_EQ(Send(WM_QUERYNEWPALETTE), FALSE);
    EXPECT_EQ(Send(WM_PALETTECHANGED, reinterpret_cast<WPARAM>(hwnd)), FALSE);
    EXPECT_EQ(log,
              (Log{"msg " + std::to_string(WM_QUERYNEWPALETTE), "msg " + std::to_string(WM_PALETTECHANGED)}));
    log.clear();
    DRAWITEMSTRUCT draw{};  // a button item with no child of that id
    draw.CtlType = ODT_BUTTON;
    draw.CtlID = 9;
    // The log stays empty: an item without a control object is left to the dialog manager and
    // OnMessage is not asked.
    EXPECT_EQ(Send(WM_DRAWITEM, 9, reinterpret_cast<LPARAM>(&draw)), FALSE);
    EXPECT_TRUE(log.empty());
    dialog.Detach(true);
}

// The modal object lives on the stack and may only be detached, while the modeless one was made
// with new and frees itself.
TEST_F(DialogTest, AtDestroyAHeapDialogDeletesItselfAndAStackOneIsDetached) {
    {
        ProbeDialog<kwCDialog> modal(&log);
        Init(&modal);
        Send(WM_DESTROY);
        EXPECT_EQ(modal.GetHandle(), nullptr);
        EXPECT_EQ(kwCWindow::FromHandle(hwnd), nullptr);
        // The object still gets WM_DESTROY itself before it is detached.
        EXPECT_EQ(log.back(), "msg " + std::to_string(WM_DESTROY));
    }
    log.clear();
    kwCApplication& app = kwCApplication::Instance();
    auto* modeless = new ProbeDialog<kwCModelessDialog>(&log);
    EXPECT_TRUE(modeless->IsHeapOwned());
    Init(modeless);
    app.AddModelessDialog(modeless);
    app.RemoveModelessDialog(modeless);  // the dialog unlinks itself as it closes ...
    app.AddModelessDialog(modeless);     // ... or not: its destructor does it anyway
    // Deletes the modeless object, so the pointer must not be used from here on. The log belongs
    // to the fixture and can still be read.
    Send(WM_DESTROY);
    EXPECT_EQ(log.back(), "deleted");
    EXPECT_EQ(app.GetModelessDialogs(), nullptr);
    EXPECT_EQ(kwCWindow::FromHandle(hwnd), nullptr);
}

// Without a template no window is made. The modal dialog keeps the -1 as its result, so a failure
// differs from Cancel, which gives 0.
TEST_F(DialogTest, AModalDialogWhoseTemplateIsMissingAnswersFalseWithMinusOne) {
    kwCDialog dialog(MAKEINTRESOURCEA(9999), nullptr);
    EXPECT_FALSE(dialog.Create());
    EXPECT_EQ(dialog.GetResult(), -1);
    kwCModelessDialog modeless(MAKEINTRESOURCEA(9999), nullptr);
    EXPECT_FALSE(modeless.Create());
    EXPECT_EQ(modeless.GetHandle(), nullptr);
}

}  // namespace
}  // namespace fwtest

namespace fwtest {
namespace {

constexpr int kEmptyTemplate = 120;
constexpr int kTwoButtonTemplate = 121;

void RegisterTemplates() {
    DialogTemplate empty;
    empty.caption = "Fw";
    RegisterDialogTemplate(kEmptyTemplate, empty);
    DialogTemplate buttons = empty;
    buttons.style |= WS_VISIBLE;
    // The order of the items is the tab order, so Tab leads from control 11 to control 12.
    buttons.items.push_back({"Button", "A", 11, WS_TABSTOP, 0, 5, 5, 40, 14});
    buttons.items.push_back({"Button", "B", 12, WS_TABSTOP, 0, 5, 25, 40, 14});
    RegisterDialogTemplate(kTwoButtonTemplate, buttons);
}

// A modal dialog that presses one of its commands as soon as it is up.
class SelfAnswering : public kwCDialog {
public:
    SelfAnswering(int command, kwCWindow* owner)
        : kwCDialog(MAKEINTRESOURCEA(kEmptyTemplate), owner), command(command) {}
    int OnInitDialog() override {
        // Posted, not sent, so the command is handled in the modal loop after initialisation has
        // finished.
        PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(command, 0), 0);
        return 1;
    }
    int ExchangeData(int direction) override {
        directions.push_back(direction);
        return kwCDialog::ExchangeData(direction);
    }
    int command;
    std::vector<int> directions;
};

using DialogManagerTest = FrameworkTest;

TEST_F(DialogManagerTest, AModalDialogReturnsItsResultAfterTheExchange) {
    RegisterTemplates();
    kwCFrameWindow owner("FwOwner");
    ASSERT_TRUE(owner.Create());
    struct Case {
        int command;
        int result;
        // The exchanges expected: 0 at the start, and 1 only when OK closes the dialog.
        std::vector<int> directions;
    };
    const Case cases[] = {{IDOK, 1, {0, 1}}, {IDCANCEL, 0, {0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        SelfAnswering dialog(c.command, &owner);
        // Returns only after the posted command has ended the dialog.
        EXPECT_TRUE(dialog.Create());
        EXPECT_EQ(dialog.GetResult(), c.result);
        EXPECT_EQ(dialog.directions, c.directions);
        EXPECT_EQ(dialog.GetHandle(), nullptr);  // only detached at its end
        // A modal dialog disables its owner while it runs, so the owner must be usable again
        // afterwards.
        EXPECT_TRUE(IsWindowEnabled(owner.GetHandle()));
    }
    owner.Close();
    TakeQuit();
}

TEST_F(DialogManagerTest, TheMessageLoopOffersMessagesToTheOpenModelessDialogs) {
    RegisterTemplates();
    kwCApplication& app = kwCApplication::Instance();
    // Made with new and never deleted here, because the object frees itself when its window goes.
    auto* dialog = new kwCModelessDialog(MAKEINTRESOURCEA(kTwoButtonTemplate), nullptr);
    ASSERT_TRUE(dialog->Create());
    app.AddModelessDialog(dialog);
    HWND first = GetDlgItem(dialog->GetHandle(), 11);
    HWND second = GetDlgItem(dialog->GetHandle(), 12);
    ASSERT_NE(first, nullptr);
    SetFocus(first);
    PostMessageA(first, WM_KEYDOWN, VK_TAB, 0);
    // The quit message is retrieved only when no other posted message is left, so the Tab is
    // handled first.
    PostQuitMessage(4);
    EXPECT_EQ(app.RunMessageLoop(), 4);
    // Moving the focus on Tab is the work of the dialog manager's key handling, so the loop must
    // have offered it the message.
    EXPECT_EQ(GetFocus(), second);
    // Closing destroys the window; the object deletes itself and leaves the list.
    dialog->Close();
    EXPECT_EQ(app.GetModelessDialogs(), nullptr);
}

// Records the commands that reach the main window.
class CommandSink : public kwCFrameWindow {
public:
    CommandSink() : kwCFrameWindow("FwMainSink") {}
    int OnCommand(kwCMessage*, int id, int code) override {
        // Packs id and code into one number. An accelerator gives code 1, so 40069 becomes 400691;
        // a menu choice with code 0 would give 400690.
        commands.push_back(id * 10 + code);
        return 1;
    }
    std::vector<int> commands;
};

// Both keys go to a button inside the modeless dialog. F12 must become a command of the main
// window, and Tab must still reach the dialog.
TEST_F(DialogManagerTest, AcceleratorsReachTheMainWindowBeforeTheModelessDialogSeesTheKey) {
    RegisterTemplates();
    RegisterAcceleratorTable(130, {{FVIRTKEY, static_cast<WORD>(VK_F12), 40069}});
    kwCApplication& app = kwCApplication::Instance();
    app.LoadAccelerators(MAKEINTRESOURCEA(130));
    ASSERT_NE(app.GetAccelerators(), nullptr);
    auto* main = new CommandSink;
    ASSERT_TRUE(main->Create());
    app.SetMainWindow(main);
    auto* dialog = new kwCModelessDialog(MAKEINTRESOURCEA(kTwoButtonTemplate), main);
    ASSERT_TRUE(dialog->Create());
    app.AddModelessDialog(dialog);
    HWND first = GetDlgItem(dialog->GetHandle(), 11);
    SetFocus(first);
    // The key is addressed to the dialog's button, not to the main window, so the table has to be
    // applied whichever window has the focus.
    PostMessageA(first, WM_KEYDOWN, VK_F12, 0);
    PostMessageA(first, WM_KEYDOWN, VK_TAB, 0);
    PostQuitMessage(0);
    app.RunMessageLoop();
    EXPECT_EQ(main->commands, std::vector<int>{400691});  // id 40069, code 1
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog->GetHandle(), 12));
    // The main window goes (and its dialog with it); later keys meet no freed window.
    DestroyWindow(main->GetHandle());
    EXPECT_EQ(app.GetMainWindow(), nullptr);
    EXPECT_EQ(app.GetModelessDialogs(), nullptr);
    // Runs the loop once more with an accelerator key while no main window is set.
    PostMessageA(nullptr, WM_KEYDOWN, VK_F12, 0);
    TakeQuit();
    PostQuitMessage(0);
    app.RunMessageLoop();
}

}  // namespace
}  // namespace fwtest
