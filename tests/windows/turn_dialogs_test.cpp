/*
 * Checks the dialogs of a turn in two ways: their static Compute functions are compared with
 * worked figures, and the dialogs themselves are run modally and ended by a message. Income is
 * read after the income phase has run, because the report keeps that phase's figure. The last test
 * goes through the adapter, where the dialog is reached only as the active window.
 */
#include "tests/windows/popup_fixture.h"
#include "windows/main_services.h"
#include "windows/notices.h"
#include "windows/turndialogs.h"

namespace popuptest {
namespace {

class TurnDialogsTest : public PopupTest {};

TEST_F(TurnDialogsTest, ReplenishFiguresCountTenthsForSingleMachinesAndMayGoNegative) {
    BRPCTroop& jet = world.Troop(0, 0, fighter, 1, 1);
    jet.strength = 7;  // 7 tenths of one machine of strength 10
    BRPCTroop& tanks = world.Troop(0, 1, tank, 2, 2);
    tanks.strength = 20;  // 2 of 4 machines
    const int jetPrice = ComputeProductionCost(G().GetWeapon(fighter), G().GetCountry(0)) / 10;
    const int tankPrice = ComputeProductionCost(G().GetWeapon(tank), G().GetCountry(0)) / 10;
    // Funds are kept below the cost to show that the remainder is not held at zero: it is 5 minus
    // the cost, and may be negative.
    G().GetCountry(0).funds = 5;
    struct Case {
        int index, add, now, after, cost;
    };
    // The jet is a single machine and counts in tenths, 7 + 3 = 10. The tanks count in machines, 2
    // + 2 = 4. The cost is the added number times a tenth of the production cost in both cases.
    for (const Case& c : {Case{0, 3, 7, 10, 3 * jetPrice}, Case{1, 2, 2, 4, 2 * tankPrice}}) {
        const auto f = BRPCFillTroopDialog::Compute(G(), c.index, c.add);
        EXPECT_EQ(f.now, c.now);
        EXPECT_EQ(f.after, c.after);
        EXPECT_EQ(f.cost, c.cost);
        EXPECT_EQ(f.fundsLeft, 5 - c.cost);
    }
}

TEST_F(TurnDialogsTest, ReplenishIsYesOnlyByItsYesButton) {
    world.Troop(0, 0, tank, 1, 1).strength = 20;
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        int result;
    };
    for (const Case& c :
         {Case{"yes", WM_COMMAND, 1000, 1}, Case{"enter", WM_COMMAND, 1, 1}, Case{"no", WM_COMMAND, 1001, 0},
          Case{"right click", WM_RBUTTONDOWN, 0, 0}, Case{"close", WM_CLOSE, 0, 0}}) {
        SCOPED_TRACE(c.name);
        BRPCFillTroopDialog dialog(&*main, G(), 0, 2);
        EXPECT_EQ(RunModal(dialog,
                           [&](HWND h) {
                               // Posted, not sent, so that the message is handled after this
                               // callback has returned and not inside it.
                               PostMessageA(h, c.message, c.wParam, 0);
                               return false;
                           }),
                  c.result);
    }
}

TEST_F(TurnDialogsTest, IncomeShowsTheRulesIncomeAndTheRateOnlyUnderItsRule) {
    BRPCLand town = fixture::Land("town", 11);
    town.income = 150;
    const int townLand = world.AddLand(town);
    world.Commit();
    world.Map({"T...", "....", "T...", "...."}, {{'.', land}, {'T', townLand}});
    world.Building(0, 0, 1);
    BRPCBuilding& second = world.Building(0, 2, 1);
    G().GetCountry(0).funds = 1234;
    G().GetCountry(0).priceRate = 120;
    G().RulesInForce().SetRule(9, 0);
    G().FlowIncomePhase(0);  // the phase the dialog reports
    second.owner = 2;        // a town changes hands after the phase: the report keeps its figure
    auto t = BRPCIncomeDialog::Compute(G());
    // Two towns of 150 make 300, and 1234 + 300 = 1534. The price rate of 120 does not enter into
    // the income.
    EXPECT_EQ(t.income, "300");
    EXPECT_EQ(t.funds, "1534");
    EXPECT_EQ(t.rate, "--");
    // The rule is looked up when Compute runs, so switching it on changes the rate's text without
    // another income phase.
    G().RulesInForce().SetRule(9, 1);
    EXPECT_EQ(BRPCIncomeDialog::Compute(G()).rate, "120%");
}

TEST_F(TurnDialogsTest, TheIncomeReportEndsAnyWayAndDragsByAnyPoint) {
    BRPCIncomeDialog dialog(&*main, G());
    LRESULT hit = 0;
    RunModal(dialog, [&](HWND h) {
        hit = SendMessageA(h, WM_NCHITTEST, 0, 0);
        PostMessageA(h, WM_RBUTTONDOWN, 0, 0);
        return false;
    });
    EXPECT_EQ(hit, HTCAPTION);
    // The first dialog has ended, so the button is tried on a new one.
    BRPCIncomeDialog ok(&*main, G());
    EXPECT_EQ(RunModal(ok,
                       [&](HWND h) {
                           PostMessageA(h, WM_COMMAND, 1000, 0);
                           return false;
                       }),
              1);
}

TEST_F(TurnDialogsTest, TheAdapterAnswersTheReplenishQuestion) {
    world.Troop(0, 0, tank, 1, 1).strength = 20;
    struct Services : BRPCMainServices {
        HWND h;
        HWND MainWindowHandle() override { return h; }
    } services;
    services.h = main->GetHandle();
    BRPCNoticeWindows notices(G(), services);
    // AskFillTroop does not return until the question is answered, so the answer is prepared
    // beforehand. The test has no handle of the dialog and posts to whichever window is active.
    test::OnIdle([] {
        if (HWND active = GetActiveWindow()) PostMessageA(active, WM_COMMAND, 1000, 0);
    });
    EXPECT_EQ(notices.AskFillTroop(0, 2), 1);
    // Removes the hook, which would otherwise go on posting the command to the windows of later
    // tests.
    test::OnIdle(nullptr);
}

}  // namespace
}  // namespace popuptest
