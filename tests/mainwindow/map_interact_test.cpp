// Scripted mouse play on the duel map in the headless host against the real rules: choosing a
// unit, laying its move, the troop command palette, the attack preview and stepping back.
#include <deque>

#include "game/game.h"
#include "mainwindow/mapwindow.h"
#include "rules/target_scanners.h"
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

TEST_F(MapInteractTest, FightMarksTargetsAndAttacksThroughThePreview) {
    // Find a hex the unit can fight from: its own or one in range with a target in reach.
    const BRPCTroop& t = Own();
    Click(t.col, t.row);
    BRPCHexPoint from{-1, -1};
    std::vector<BRPCTroopRef> targets;
    for (int r = 0; r < game->MapHeight() && from.col < 0; ++r)
        for (int c = 0; c < game->MapWidth() && from.col < 0; ++c) {
            if (!game->IsRangeMarked(c, r) || !game->CanEndAction(0, 0, c, r)) continue;
            const bool moved = c != t.col || r != t.row;
            BRPCCombatTargetScanner s(*game, 0, 0, c, r, moved ? 1 : 0);
            s.Run();
            if (!s.targets.empty()) from = {c, r}, targets = s.targets;
        }
    if (from.col < 0) GTEST_SKIP() << "the duel map offers no attack to the first unit";
    if (from.col != t.col || from.row != t.row) Click(from.col, from.row);
    Click(from.col, from.row);
    ASSERT_EQ(map->CommandMode(), M::MoveConfirm);
    Command(1);
    ASSERT_EQ(map->CommandMode(), M::FightTarget);
    const BRPCTroop& target = *game->GetTroop(targets[0].list, targets[0].index);
    EXPECT_TRUE(game->IsTargetMarked(target.col, target.row));
    EXPECT_EQ(map->TroopCommandWindow() ? IsWindowVisible(map->TroopCommandWindow()) : FALSE, FALSE);

    // Cancelled preview: the mode waits on; a right click steps back to the move.
    questions.attack = false;
    Click(target.col, target.row);
    EXPECT_EQ(questions.previews, 1);
    EXPECT_EQ(questions.previewDefender, targets[0].list);
    EXPECT_EQ(map->CommandMode(), M::FightTarget);
    RightClick();
    EXPECT_EQ(map->CommandMode(), M::MoveDestination);
    EXPECT_FALSE(game->IsTargetMarked(target.col, target.row));
}

}  // namespace
}  // namespace mwtest
