// The running rules' window: the name or "カスタム", options shown as stored and all disabled,
// the reload, and every way out asking the main window to close it.
#include "game/game.h"
#include "screens/rule_option_panel.h"
#include "screens/rule_window.h"
#include "tests/screens/screens_fixture.h"

namespace screentest {
namespace {

class RuleWindowTest : public ScreenTest {
protected:
    bool CloseAsked() {
        MSG m;
        return PeekMessageA(&m, owner->GetHandle(), BRPCMsg::MainCloseRuleWindow,
                            BRPCMsg::MainCloseRuleWindow, PM_REMOVE) != FALSE;
    }
    static std::string Text(HWND h, int id) {
        char t[64] = {};
        GetDlgItemTextA(h, id, t, sizeof t);
        return t;
    }
};

TEST_F(RuleWindowTest, ShowsTheRunningRulesReadOnlyAndAsksToBeClosed) {
    BRPCGame& g = MakeGame();
    BRPCRules& r = g.RulesInForce();
    r.classNumber = kRuleCustomClass;
    r.options[3] = 1;  // an option the editor's dependencies would force is shown as stored
    r.options[4] = 0;
    ShowWindow(owner->GetHandle(), SW_SHOW);  // a child shows with its main window
    auto* w = new BRPCRuleWindow(owner.get(), g);
    ASSERT_TRUE(w->Create());
    HWND h = w->GetHandle();
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_EQ(Text(h, kRuleNameId), "カスタム");
    EXPECT_EQ(IsDlgButtonChecked(h, RuleRadioId(3, 1)), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(h, RuleRadioId(4, 0)), BST_CHECKED);
    for (int i = 0; i < kRuleCount; ++i) EXPECT_FALSE(Enabled(h, RuleRadioId(i, 0))) << i;

    r.classNumber = 0;
    SendMessageA(h, BRPCMsg::RuleWindowRefresh, 0, 0);
    EXPECT_EQ(Text(h, kRuleNameId), g.GetRuleClass(0).Name);

    for (UINT m : {static_cast<UINT>(WM_CLOSE), static_cast<UINT>(WM_RBUTTONDOWN)}) {
        SendMessageA(h, m, 0, 0);
        EXPECT_TRUE(CloseAsked()) << m;
        EXPECT_TRUE(IsWindow(h));  // the main window destroys it
    }
    SendMessageA(h, WM_COMMAND, BRPCRuleWindow::kOkId, 0);
    EXPECT_TRUE(CloseAsked());
    DestroyWindow(h);
}

}  // namespace
}  // namespace screentest
