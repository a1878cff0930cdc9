// The troop command palette: its slots by the rules in force, its buttons enabled by the unit's
// command mask, and what its clicks and cancels post to the map window.
#include "framework/bitmapbutton.h"
#include "mainwindow/troopcommand.h"
#include "tests/mainwindow/main_fixture.h"

namespace mwtest {
namespace {

// Opens the troop command palette for the first troop of list 0 in a loaded scenario and checks
// its layout, its enabled buttons and its posts. Open destroys the palette of an earlier round
// before building the next, so one test can go through several rule sets or modes. The rules are
// set before Open, so that each new palette is laid out by them. Posts are taken from the map
// window's queue before that window handles them, which keeps the palette open between clicks.
class TroopCommandTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        MakeMain(true);
        ASSERT_TRUE(game->LoadScenarioFile(std::string(BRK_PROGRAM_DIR) + "/map/duel.hxm"));
    }
    void TearDown() override {
        if (window && IsWindow(window->GetHandle())) DestroyWindow(window->GetHandle());
        MainWindowTest::TearDown();
    }
    void Open(bool continued = false) {
        if (window && IsWindow(window->GetHandle())) DestroyWindow(window->GetHandle());
        const BRPCTroop* t = game->GetTroop(0, 0);
        ASSERT_NE(t, nullptr);
        BRPCTroopCommandSetup s;
        s.map = main->GetMapWindow();
        s.x = 40;
        s.y = 40;
        s.list = 0;
        s.index = 0;
        s.col = t->col;
        s.row = t->row;
        s.continuedMove = continued;
        window = new BRPCTroopCommandWindow(*main, s);
        ASSERT_TRUE(IsWindow(window->GetHandle()));
    }
    RECT Client() const {
        RECT r{};
        GetClientRect(window->GetHandle(), &r);
        return r;
    }
    POINT Place(int id) const {
        RECT r{};
        GetWindowRect(window->Button(id)->GetHandle(), &r);
        POINT p{r.left, r.top};
        ScreenToClient(window->GetHandle(), &p);
        return p;
    }
    // Takes one message at a time; when none is waiting it answers false and leaves code
    // unchanged.
    bool TakeCommand(UINT msg, WPARAM& code) {
        MSG m{};
        if (!PeekMessageA(&m, main->GetMapWindow()->GetHandle(), msg, msg, PM_REMOVE)) return false;
        code = m.wParam;
        return true;
    }

    BRPCTroopCommandWindow* window = nullptr;
};

TEST_F(TroopCommandTest, TheRulesDecideTheSlotsAndTheButtonsMoveUp) {
    struct Case {
        int merging, splitting, supplyPhase, slots;
    };
    // With everything present there are 19 slots. Merging off, splitting off and the supply phase
    // on each take one away, so the last row has 16.
    const Case cases[] = {{1, 1, 0, 19}, {0, 1, 0, 18}, {1, 0, 0, 18}, {1, 1, 1, 18}, {0, 0, 1, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.merging << c.splitting << c.supplyPhase);
        game->RulesInForce().SetRule(18, c.merging);
        game->RulesInForce().SetRule(28, c.splitting);
        game->RulesInForce().SetRule(7, c.supplyPhase);
        Open();
        const auto present = BRPCTroopCommandWindow::PresentButtons(c.merging, c.splitting, c.supplyPhase);
        ASSERT_EQ(static_cast<int>(present.size()), c.slots);
        // Slots fill two columns in rows of 24 pixels. With 19 slots the last row is 18 / 2 = 9,
        // so lastY is 4 + 24 * 9 = 220, the cancel row starts at 244 and the client area ends at
        // 268.
        const int lastY = 4 + 24 * ((c.slots - 1) / 2);
        EXPECT_EQ(Client().right, 54);
        EXPECT_EQ(Client().bottom, lastY + 48);
        for (int k = 0; k < c.slots; ++k) {
            const POINT p = Place(present[k].id);
            // Positions follow the place in the list and not the id, so an absent button leaves no
            // gap: slot 5 lies at x 28, y 52.
            EXPECT_EQ(p.x, 4 + 24 * (k % 2)) << present[k].tip;
            EXPECT_EQ(p.y, 4 + 24 * (k / 2)) << present[k].tip;
        }
        EXPECT_EQ(window->Button(1006) != nullptr, c.merging != 0);
        EXPECT_EQ(window->Button(1013) != nullptr, c.supplyPhase == 0);
        EXPECT_EQ(Place(BRPCTroopCommandWindow::kCancelId).y, lastY + 24);
        EXPECT_EQ(Place(BRPCTroopCommandWindow::kEndId).x, 28);
    }
}

TEST_F(TroopCommandTest, ButtonsAreEnabledExactlyByTheMask) {
    for (bool continued : {false, true}) {
        Open(continued);
        // The mask comes from the palette itself, so this checks that the buttons agree with it,
        // not that the mask suits the unit.
        const int mask = window->CommandMask();
        for (const auto& b :
             BRPCTroopCommandWindow::PresentButtons(game->GetRule(18), game->GetRule(28), game->GetRule(7)))
            EXPECT_EQ(IsWindowEnabled(window->Button(b.id)->GetHandle()) != 0, ((mask >> b.bit) & 1) != 0)
                << b.tip;
        // Cancel stays enabled whatever the mask says, while the end button follows bit 20.
        EXPECT_TRUE(IsWindowEnabled(window->Button(BRPCTroopCommandWindow::kCancelId)->GetHandle()));
        EXPECT_EQ(IsWindowEnabled(window->Button(BRPCTroopCommandWindow::kEndId)->GetHandle()) != 0,
                  ((mask >> 20) & 1) != 0);
    }
}

TEST_F(TroopCommandTest, ClicksAndCancelsPostToTheMapWindow) {
    Open();
    WPARAM code = 0;
    SendMessageA(window->GetHandle(), WM_COMMAND, 1005, 0);  // 修復
    ASSERT_TRUE(TakeCommand(BRPCMsg::MapTroopCommand, code));
    // The post carries the command's code, 7, and not the button id 1005.
    EXPECT_EQ(code, 7u);
    SendMessageA(window->GetHandle(), WM_COMMAND, BRPCTroopCommandWindow::kEndId, 0);
    EXPECT_TRUE(TakeCommand(BRPCMsg::MapEndTroopCommand, code));
    // Closing and right-clicking both count as cancel and post the same code, 21, through the
    // ordinary command message.
    for (UINT cancel : {WM_CLOSE, WM_RBUTTONDOWN}) {
        SendMessageA(window->GetHandle(), cancel, 0, 0);
        ASSERT_TRUE(TakeCommand(BRPCMsg::MapTroopCommand, code)) << cancel;
        EXPECT_EQ(code, 21u);
    }
    EXPECT_TRUE(IsWindow(window->GetHandle()));  // the map window closes it
}

}  // namespace
}  // namespace mwtest
