// Scripted mouse play on the duel map in the headless host against the real rules: choosing a
// unit, laying its move, the troop command palette, the attack preview and stepping back.
#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>
#include <thread>

#include "game/game.h"
#include "mainwindow/mapwindow.h"
#include "mainwindow/quicktroop.h"
#include "game/hexgeometry.h"
#include "tests/mainwindow/main_fixture.h"
#include "w32/ui/msgbox.h"

namespace mwtest {
namespace {

using M = BRPCMapCommandMode;

// Answers the map's questions from a script and records what was asked.
struct ScriptedQuestions : BRPCMapQuestions {
    int Ask(kwCWindow*, const char* text, const char*, unsigned) override {
        asked.emplace_back(text);
        if (answers.empty()) return IDNO;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    bool PreviewAttack(kwCWindow*, BRPCGame&, BRPCEngagement& e, int mode) override {
        ++previews;
        previewMode = mode;
        previewDefender = e.side[1].list;
        return attack;
    }
    bool Produce(kwCWindow*, BRPCGame&, BRPCMapHost&, int col, int row) override {
        produced.push_back({col, row});
        return false;
    }
    std::deque<int> answers;
    std::vector<std::string> asked;
    int previews = 0, previewMode = -1, previewDefender = -2;
    bool attack = true;
    std::vector<BRPCHexPoint> produced;
};

class MapInteractTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        std::srand(1);                      // the battles' dice, whatever ran before in this process
        test::SetSleepAdvancesClock(true);  // the move's paced steps run on the virtual clock
        MakeMain(true);
        ASSERT_TRUE(game->LoadScenarioFile(std::string(BRK_PROGRAM_DIR) + "/map/duel.hxm"));
        game->GetCountry(0).player = 1;
        game->TurnState().phase = 5;
        game->TurnState().current = 0;
        game->TurnState().viewer = 0;
        map = dynamic_cast<BRPCMapWindow*>(main->GetMapWindow());
        ASSERT_NE(map, nullptr);
        map->SetQuestions(&questions);
        map->StartDisplay();
        test::PumpUntilIdle();
    }
    void TearDown() override {
        if (map) map->SetQuestions(nullptr);
        MainWindowTest::TearDown();
        test::SetSleepAdvancesClock(false);
    }
    void Click(int col, int row, UINT message = WM_LBUTTONDOWN) {
        map->CentreOnHex(col, row);
        const BRPCViewPoint p = map->HexToPixel(col, row);
        const int c = map->CellSize();
        SendMessageA(map->GetHandle(), message, message == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON,
                     MAKELPARAM(p.x + c / 2, p.y + c / 2));
        test::PumpUntilIdle();
    }
    void RightClick() {
        SendMessageA(map->GetHandle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
        SendMessageA(map->GetHandle(), WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
        test::PumpUntilIdle();
    }
    void Command(int code) {
        main->PostTroopCommand(code);
        test::PumpUntilIdle();
    }
    const BRPCTroop& Own() const { return *game->GetTroop(0, 0); }
    // A range hex two or more steps from the unit (a real path, not its own hex).
    bool FarRangeHex(BRPCHexPoint& out) const {
        const BRPCTroop& t = Own();
        for (int r = 0; r < game->MapHeight(); ++r)
            for (int c = 0; c < game->MapWidth(); ++c)
                if (game->IsRangeMarked(c, r) && std::abs(c - t.col) + std::abs(r - t.row) >= 2 &&
                    game->CanEndAction(0, 0, c, r)) {
                    out = {c, r};
                    return true;
                }
        return false;
    }

    BRPCMapWindow* map = nullptr;
    ScriptedQuestions questions;
};

TEST_F(MapInteractTest, ClickOnAnOwnUnitSelectsItAndRightClicksStepBack) {
    const BRPCHexPoint home{Own().col, Own().row};
    Click(home.col, home.row);
    ASSERT_TRUE(map->IsCommandActive());
    EXPECT_EQ(map->CommandMode(), M::MoveDestination);
    EXPECT_EQ(game->actingList, 0);
    EXPECT_EQ(game->actingIndex, 0);
    EXPECT_TRUE(game->Requests().playerBusy.load());
    EXPECT_TRUE(game->IsRangeMarked(home.col, home.row));

    // Two waypoints, then right clicks take them back one at a time and end the command.
    BRPCHexPoint far{};
    ASSERT_TRUE(FarRangeHex(far));
    Click(far.col, far.row);
    EXPECT_EQ(map->CommandMode(), M::MoveDestination);
    EXPECT_FALSE(game->MovePath().empty());
    EXPECT_EQ(map->TroopCommandWindow(), nullptr);
    RightClick();
    EXPECT_TRUE(game->MovePath().empty());
    EXPECT_TRUE(map->IsCommandActive());
    RightClick();
    EXPECT_FALSE(map->IsCommandActive());
    EXPECT_FALSE(game->Requests().playerBusy.load());
    EXPECT_EQ(Own().col, home.col);
    EXPECT_EQ(Own().row, home.row);

    // Esc leaves the mode as the right button does.
    Click(home.col, home.row);
    ASSERT_TRUE(map->IsCommandActive());
    SendMessageA(map->GetHandle(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(map->IsCommandActive());
}

TEST_F(MapInteractTest, SecondClickOpensThePaletteAndAThirdMovesTheUnit) {
    Click(Own().col, Own().row);
    BRPCHexPoint far{};
    ASSERT_TRUE(FarRangeHex(far));
    Click(far.col, far.row);
    Click(far.col, far.row);
    EXPECT_EQ(map->CommandMode(), M::MoveConfirm);
    EXPECT_EQ(map->CommandColumn(), far.col);
    ASSERT_NE(map->TroopCommandWindow(), nullptr);
    Click(far.col, far.row);
    EXPECT_FALSE(map->IsCommandActive());
    EXPECT_EQ(map->TroopCommandWindow(), nullptr);
    EXPECT_EQ(Own().col, far.col);
    EXPECT_EQ(Own().row, far.row);
    EXPECT_FALSE(game->Requests().playerBusy.load());
    // A unit that has acted is only shown: a click on it starts nothing.
    Click(far.col, far.row);
    EXPECT_FALSE(map->IsCommandActive());
}

TEST_F(MapInteractTest, PaletteEndAndCancelComeBackThroughTheMap) {
    const BRPCHexPoint home{Own().col, Own().row};
    Click(home.col, home.row);
    Click(home.col, home.row);  // the own hex without a path opens the palette at once
    ASSERT_EQ(map->CommandMode(), M::MoveConfirm);
    ASSERT_NE(map->TroopCommandWindow(), nullptr);
    Command(21);  // cancel: back to choosing a destination
    EXPECT_EQ(map->CommandMode(), M::MoveDestination);
    EXPECT_EQ(map->TroopCommandWindow(), nullptr);
    Click(home.col, home.row);
    main->PostEndTroopCommand();
    test::PumpUntilIdle();
    EXPECT_FALSE(map->IsCommandActive());
    EXPECT_FALSE(game->CanTroopAct(0, 0, false));
}

// Puts the first enemy unit next to the first own unit, where the own unit can attack it.
bool MoveEnemyAlongside(BRPCGame& g) {
    BRPCTroop& me = *g.GetTroop(0, 0);
    BRPCTroop& enemy = *g.GetTroop(1, 0);
    const int layer = g.TroopWeapon(enemy).GetLayer();
    for (int dir = 0; dir < 6; ++dir) {
        BRPCHexPoint n{};
        GetHexNeighbor(n, me.col, me.row, dir, g.MapWidth(), g.MapHeight());
        if (!g.IsOnMap(n.col, n.row)) continue;
        std::vector<BRPCHexTroop> there;
        if (g.CollectTroopsAtHex(n.col, n.row, there) != 0) continue;
        const BRPCHexPoint old{enemy.col, enemy.row};
        g.ClearHexTroopOf(old.col, old.row, layer, 1, 0);
        enemy.col = static_cast<uint8_t>(n.col);
        enemy.row = static_cast<uint8_t>(n.row);
        g.SetHexTroop(n.col, n.row, layer, 2, 0);
        g.RecomputeVisibility();
        if (g.CanAttackTroop(0, 0, me.col, me.row, 1, 0, 0, false)) return true;
        g.ClearHexTroopOf(n.col, n.row, layer, 1, 0);
        enemy.col = static_cast<uint8_t>(old.col);
        enemy.row = static_cast<uint8_t>(old.row);
        g.SetHexTroop(old.col, old.row, layer, 2, 0);
    }
    return false;
}

TEST_F(MapInteractTest, FightMarksTargetsAndAttacksThroughThePreview) {
    ASSERT_TRUE(MoveEnemyAlongside(*game));
    const BRPCTroop& t = Own();
    const BRPCTroop& target = *game->GetTroop(1, 0);
    const int strengthBefore = target.strength;
    Click(t.col, t.row);
    Click(t.col, t.row);
    ASSERT_EQ(map->CommandMode(), M::MoveConfirm);
    Command(1);
    ASSERT_EQ(map->CommandMode(), M::FightTarget);
    EXPECT_TRUE(game->IsTargetMarked(target.col, target.row));
    ASSERT_NE(map->TroopCommandWindow(), nullptr);
    EXPECT_FALSE(IsWindowVisible(map->TroopCommandWindow()));

    // A click off the marks does nothing; a cancelled preview leaves the mode waiting.
    Click(t.col, t.row);
    EXPECT_EQ(questions.previews, 0);
    questions.attack = false;
    Click(target.col, target.row);
    EXPECT_EQ(questions.previews, 1);
    EXPECT_EQ(questions.previewDefender, 1);
    EXPECT_EQ(questions.previewMode, 0);
    EXPECT_EQ(map->CommandMode(), M::FightTarget);

    // A right click steps back to the move with the marks gone; the attack then runs the rules.
    RightClick();
    EXPECT_EQ(map->CommandMode(), M::MoveDestination);
    EXPECT_FALSE(game->IsTargetMarked(target.col, target.row));
    Click(t.col, t.row);
    Command(1);
    EXPECT_EQ(map->CommandMode(), M::FightTarget);
    EXPECT_EQ(map->CommandColumn(), t.col);
    EXPECT_TRUE(game->MoveRange() != nullptr);
    questions.attack = true;
    Click(target.col, target.row);
    EXPECT_EQ(questions.previews, 2);
    EXPECT_FALSE(map->IsCommandActive());
    EXPECT_FALSE(game->Requests().playerBusy.load());
    // The battle the rules resolved is the one the preview showed: this attacker, this target.
    EXPECT_EQ(game->engagement.side[0].list, 0);
    EXPECT_EQ(game->engagement.side[1].list, 1);
    EXPECT_EQ(game->engagement.side[1].strengthBefore, strengthBefore);
    EXPECT_LT(game->engagement.side[1].strengthAfter, strengthBefore);
}

TEST_F(MapInteractTest, ProductionPhaseClickOpensTheDialogOnlyWhereTheCountryMayProduce) {
    game->TurnState().phase = 6;
    BRPCHexPoint where{-1, -1}, nowhere{-1, -1};
    for (int r = 0; r < game->MapHeight(); ++r)
        for (int c = 0; c < game->MapWidth(); ++c) {
            if (game->GetProductionMask(c, r, 0) != 0 && where.col < 0 && game->BuildingIndexAt(c, r) >= 0)
                where = {c, r};
            if (game->GetProductionMask(c, r, 0) == 0 && nowhere.col < 0) nowhere = {c, r};
        }
    ASSERT_GE(nowhere.col, 0);
    Click(nowhere.col, nowhere.row);
    EXPECT_TRUE(questions.produced.empty());
    if (where.col < 0) GTEST_SKIP() << "no building of the first country may produce on the duel map";
    Click(where.col, where.row);
    ASSERT_EQ(questions.produced.size(), 1u);
    EXPECT_EQ(questions.produced[0], where);
    EXPECT_FALSE(map->IsCommandActive());  // production never selects a unit
}

TEST_F(MapInteractTest, DisbandAsksFirstAndNoKeepsThePalette) {
    const int before = game->CountTroops(0);
    const std::string expected = before == 1 ? "部隊を解散します。\n最後の部隊ですがよろしいですか？"
                                 : (Own().objective & 0x07)
                                     ? "部隊を解散します。\n勝敗条件が設定されていますがよろしいですか？"
                                     : "部隊を解散します。\nよろしいですか？";
    Click(Own().col, Own().row);
    Click(Own().col, Own().row);
    ASSERT_NE(map->TroopCommandWindow(), nullptr);
    questions.answers = {IDNO};
    Command(17);
    ASSERT_EQ(questions.asked.size(), 1u);
    EXPECT_EQ(questions.asked[0], expected);
    EXPECT_EQ(map->CommandMode(), M::MoveConfirm);
    ASSERT_NE(map->TroopCommandWindow(), nullptr);
    EXPECT_TRUE(IsWindowVisible(map->TroopCommandWindow()));
    EXPECT_EQ(game->CountTroops(0), before);
    questions.answers = {IDYES};
    Command(17);
    EXPECT_FALSE(map->IsCommandActive());
    EXPECT_EQ(map->TroopCommandWindow(), nullptr);
    EXPECT_EQ(game->CountTroops(0), before - 1);
}

TEST_F(MapInteractTest, HoveringOverAUnitShowsTheQuickWindowAfterTwoSeconds) {
    game->Requests().notificationsActive = true;
    game->Requests().waitingForPlayer = true;
    HWND quick = GetDlgItem(map->GetHandle(), 1000);
    ASSERT_NE(quick, nullptr);
    const BRPCHexPoint home{Own().col, Own().row};
    map->CentreOnHex(home.col, home.row);
    test::PumpUntilIdle();
    const BRPCViewPoint p = map->HexToPixel(home.col, home.row);
    const int c = map->CellSize();
    POINT at{p.x + c / 2, p.y + c / 2};
    ClientToScreen(map->GetHandle(), &at);
    test::MouseMove(at.x, at.y);
    test::AdvanceTime(1900);
    test::PumpUntilIdle();
    EXPECT_FALSE(IsWindowVisible(quick));
    test::AdvanceTime(200);
    test::PumpUntilIdle();
    EXPECT_TRUE(IsWindowVisible(quick));
    auto* window = dynamic_cast<BRPCQuickTroopWindow*>(kwCWindow::FromHandle(quick));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->ShownColumn(), home.col);
    EXPECT_EQ(window->ShownRow(), home.row);
    // A click hides it again.
    Click(home.col, home.row);
    EXPECT_FALSE(IsWindowVisible(quick));
    game->Requests().notificationsActive = false;
    game->Requests().waitingForPlayer = false;
}

// A whole human turn with the mouse alone, against the game-flow thread: choose the unit, lay
// its move, move it, end the phase with the tool window's button; the computer then plays and
// the next turn comes back to the player.
TEST_F(MapInteractTest, AHumanTurnIsPlayedWithTheMouseAlone) {
    game->GetCountry(1).player = 2;
    game->SetAutosaveWriter([](const std::string&) { return true; });
    boxAnswer = IDYES;  // the turn-end question
    // Pumps the window thread while the flow thread works; bounded.
    auto pumpUntil = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 20000; ++i) {
            test::PumpUntilIdle();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    };
    // The flow thread waits in the player's action slot (an answer given before that is lost).
    auto waitsForAction = [&] {
        return game->Requests().IsWaiting(BRPCRequestSlot::PlayerAction) && game->TurnState().phase == 5 &&
               game->GetCurrentCountry() == 0 && map->IsDisplayActive();
    };
    game->StartGamePlay();
    ASSERT_TRUE(pumpUntil(waitsForAction));
    const int turn = game->TurnState().turn;

    const BRPCHexPoint home{Own().col, Own().row};
    Click(home.col, home.row);
    ASSERT_EQ(map->CommandMode(), M::MoveDestination);
    BRPCHexPoint far{};
    ASSERT_TRUE(FarRangeHex(far));
    Click(far.col, far.row);
    Click(far.col, far.row);
    Click(far.col, far.row);
    ASSERT_FALSE(map->IsCommandActive());
    EXPECT_EQ(Own().col, far.col);
    EXPECT_EQ(Own().row, far.row);
    EXPECT_FALSE(game->CanTroopAct(0, 0, false));

    // The tool window's end button (the phase's, or the turn's without production), clicked
    // where it is on the screen.
    kwCWindow* tool = main->GetToolWindow();
    ASSERT_NE(tool, nullptr);
    auto clickEndButton = [&] {
        for (int id : {1012, 1013}) {
            HWND b = GetDlgItem(tool->GetHandle(), id);
            RECT r{};
            if (!b || !IsWindowVisible(b) || !IsWindowEnabled(b) || !GetWindowRect(b, &r)) continue;
            test::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            return true;
        }
        return false;
    };
    ASSERT_TRUE(pumpUntil(waitsForAction));
    ASSERT_TRUE(clickEndButton());
    // The click answered the wait (the game is read only while the flow thread waits).
    ASSERT_TRUE(pumpUntil([&] { return !game->Requests().IsWaiting(BRPCRequestSlot::PlayerAction); }));
    // The computer's turn (and a production phase of the player's, if any) follows; the next
    // turn waits for the player again with the unit ready to act where it moved.
    bool endClicked = false;
    ASSERT_TRUE(pumpUntil([&] {
        const bool production =
            game->Requests().IsWaiting(BRPCRequestSlot::Production) && game->GetCurrentCountry() == 0;
        if (production && !endClicked) endClicked = clickEndButton();
        if (!production) endClicked = false;
        return waitsForAction() && game->TurnState().turn > turn;
    }));
    EXPECT_EQ(Own().col, far.col);
    EXPECT_TRUE(game->CanTroopAct(0, 0, false));
}

}  // namespace
}  // namespace mwtest
