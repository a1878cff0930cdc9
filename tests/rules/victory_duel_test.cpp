// Games on the shipped duel map (the program folder's map/duel.hxm) ended by each way the
// game-end check knows, and the same situations one step short, where the game goes on. Most
// are made on the window thread and checked directly; some are made by the computer player in
// its action phase on a real game-flow thread, as the game runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "game/game.h"
#include "rules/battle_display.h"
#include "rules/buildings.h"
#include "rules/victory.h"
#include "tests/rules/flow_fixture.h"

using namespace flowtest;

namespace {

// The duel: country 0 (human) against country 1 (computer), their capitals, a target bridge.
constexpr int kHuman = 0, kComputer = 1, kThird = 2;
constexpr int kHumanCapitalCol = 3, kHumanCapitalRow = 0;
constexpr int kComputerCapitalCol = 6, kComputerCapitalRow = 9;
constexpr int kBridgeCol = 5, kBridgeRow = 4;

// The duel map and the program folder's master data loaded into a flow world, with recording
// stand-ins for the windows the game-end check, the battles and the occupation talk to.
class DuelWorld : public FlowWorld {
public:
    DuelWorld() : FlowWorld(1) {}

    // False (with the reason) when the program folder or the map cannot be read.
    ::testing::AssertionResult Load() {
        if (!LoadProgramMasterData(G())) return ::testing::AssertionFailure() << "program folder master data";
        if (!G().LoadScenarioFile(ProgramMapPath("duel.hxm")))
            return ::testing::AssertionFailure() << "duel.hxm";
        G().SetVictoryServices(&ui);
        G().SetBattleServices(&battle);
        G().SetWorksServices(&works);
        return ::testing::AssertionSuccess();
    }

    // What starting a new game does for the end check: the lead country, the objective units
    // at the start and the capital mask (StartGamePlay does the same on the flow).
    void StartDirectly(int actor) {
        BRPCGame& g = G();
        g.TurnState().leadCountry = kHuman;
        g.CountObjectiveUnits();
        g.ComputeCapitalAndHqMasks();
        g.TurnState().turn = 1;
        g.TurnState().phase = 5;
        g.TurnState().current = static_cast<uint8_t>(actor);
        g.causeCountry = 0xFF;
        g.commandMode = 0;
    }

    void SetTurnLimit(int turns, int timeLimitByte) {
        uint8_t* h = G().GetMapHeader();
        h[566] = static_cast<uint8_t>(turns);
        h[567] = 0;
        h[529] = static_cast<uint8_t>(timeLimitByte);
    }

    int Weapon(const char* name) const {
        for (int i = 0; i < s.game->GetWeaponCount(); ++i)
            if (std::strcmp(s.game->GetWeapon(i).name, name) == 0) return i;
        return -1;
    }
    // The slot of a country's troop of a weapon, -1 when there is none.
    int TroopOf(int list, const char* weapon) {
        const int w = Weapon(weapon);
        const BRPCTroopList& l = G().Troops().List(list);
        for (int k = 0; k < l.count; ++k)
            if (l.slots[k].InUse() && l.slots[k].weapon == w) return k;
        return -1;
    }
    BRPCBuilding& BuildingAt(int col, int row) { return G().GetBuilding(G().CellAt(col, row).building - 1); }

    // The troop steps onto a hex (occupancy moved with it) and becomes the acting troop.
    void MoveTo(int list, int slot, int col, int row) {
        BRPCGame& g = G();
        BRPCTroop& t = *g.GetTroop(list, slot);
        const int layer = g.GetRule(17) ? g.TroopWeapon(t).GetLayer() : 0;
        g.SetHexTroop(t.col, t.row, layer, 0, 0);
        t.col = static_cast<uint8_t>(col);
        t.row = static_cast<uint8_t>(row);
        g.SetHexTroop(col, row, layer, list + 1, slot);
        g.actingList = list;
        g.actingIndex = slot;
    }
    // The country's main tank takes the building on a hex, as the occupation command does.
    void Occupy(int country, int col, int row) {
        const int tank = TroopOf(country, "主力戦車");
        ASSERT_GE(tank, 0);
        MoveTo(country, tank, col, row);
        BuildingAt(col, row).occupation = 0;  // one step takes it, whatever the occupation rule
        G().OccupyBuilding();
    }
    // Every troop of the country is destroyed.
    void DestroyAll(int list) {
        for (int k = 0; k < G().Troops().List(list).count; ++k)
            if (G().GetTroop(list, k)->InUse()) G().DestroyTroop(list, k);
    }
    // The troop is destroyed in a fight of country `by`.
    void Kill(int list, int slot, int by) {
        G().commandMode = 1;
        G().causeCountry = static_cast<uint8_t>(by);
        G().DestroyTroop(list, slot);
    }

    BRPCRecordingVictoryServices ui;
    BRPCRecordingBattleServices battle{s.G()};
    BRPCRecordingWorksServices works;
};

// ---- Scenario changes the duel itself does not have ---------------------------------------------

// Country 1's headquarters is its important unit.
void ImportantHeadquarters(DuelWorld& w) {
    const int hq = w.TroopOf(kComputer, "司令部");
    ASSERT_GE(hq, 0);
    w.G().GetTroop(kComputer, hq)->objective = 1;
}
// Country 0's infantry and self-propelled guns must reach the gate of the computer's capital;
// every machine counts.
void TransportObjective(DuelWorld& w) {
    for (const char* name : {"歩兵", "自走砲"}) {
        const int k = w.TroopOf(kHuman, name);
        ASSERT_GE(k, 0);
        BRPCTroop& t = *w.G().GetTroop(kHuman, k);
        t.objective = 2;
        t.goalCol = kComputerCapitalCol + 1;
        t.goalRow = kComputerCapitalRow;
    }
    w.G().Civilians().transportPercent = 100;
}
void Deliver(DuelWorld& w, const char* name) {
    const int k = w.TroopOf(kHuman, name);
    ASSERT_GE(k, 0);
    w.MoveTo(kHuman, k, kComputerCapitalCol + 1, kComputerCapitalRow);
    ASSERT_TRUE(w.G().TryDeliverTransport(kHuman, k));
}
// A third country on its own side (a computer player with one infantry unit, no capital).
void ThirdCountry(DuelWorld& w) {
    w.s.Country(kThird, 2, 1 << kThird);
    w.s.Troop(kThird, 0, w.Weapon("歩兵"), 0, 5);
}

// ---- What happens during the action ---------------------------------------------------------------

void HumanTakesCapital(DuelWorld& w) { w.Occupy(kHuman, kComputerCapitalCol, kComputerCapitalRow); }
void ComputerTakesCapital(DuelWorld& w) { w.Occupy(kComputer, kHumanCapitalCol, kHumanCapitalRow); }
void HumanTakesFactory(DuelWorld& w) { w.Occupy(kHuman, 9, 6); }
void HumanTakesBridge(DuelWorld& w) { w.Occupy(kHuman, kBridgeCol, kBridgeRow); }
void ComputerTakesBridge(DuelWorld& w) { w.Occupy(kComputer, kBridgeCol, kBridgeRow); }
// The bridge taken and then wrecked to no one's: a target place no one holds.
void BridgeLeftToNoOne(DuelWorld& w) {
    HumanTakesBridge(w);
    w.BuildingAt(kBridgeCol, kBridgeRow).owner = 0;
}
void ComputerWipedOut(DuelWorld& w) { w.DestroyAll(kComputer); }
void HumanWipedOut(DuelWorld& w) { w.DestroyAll(kHuman); }
void ComputerDownToANewUnit(DuelWorld& w) {
    w.DestroyAll(kComputer);
    w.s.Troop(kComputer, 0, w.Weapon("歩兵"), 6, 8);
}
void HeadquartersKilled(DuelWorld& w) { w.Kill(kComputer, w.TroopOf(kComputer, "司令部"), kHuman); }
// Another unit killed while the objectives are counted (a target event in the same action).
void InfantryKilled(DuelWorld& w) {
    w.Kill(kComputer, w.TroopOf(kComputer, "歩兵"), kHuman);
    w.G().objectiveEvents |= 0x02;
}
void AllDelivered(DuelWorld& w) {
    Deliver(w, "歩兵");
    Deliver(w, "自走砲");
}
void HalfDelivered(DuelWorld& w) { Deliver(w, "歩兵"); }
void TransportKilled(DuelWorld& w) { w.Kill(kHuman, w.TroopOf(kHuman, "自走砲"), kComputer); }

// Changes before the start.
void HeadquartersAndBridgeHeld(DuelWorld& w) {
    ImportantHeadquarters(w);
    w.BuildingAt(kBridgeCol, kBridgeRow).owner = kHuman + 1;
}
std::function<void(DuelWorld&)> TurnLimit(int turns, int timeLimitByte) {
    return [=](DuelWorld& w) { w.SetTurnLimit(turns, timeLimitByte); };
}

// ---- The table ------------------------------------------------------------------------------------

struct Outcome {
    int gameOver;  // 0 the game goes on; else its cause
    std::array<int, 3> result;
    std::array<int, 3> participation;
    int winner, loser;  // FindWinningCountry, FindLosingCountry
    std::vector<std::string> notices;
};

enum Run { kDirect, kFlow };

struct DuelCase {
    const char* name;
    Run run;    // kFlow: made by the computer (country 1) in its action phase on the flow thread
    int actor;  // whose action phase it is
    std::function<void(DuelWorld&)> change;  // before the game starts; may be empty
    std::function<void(DuelWorld&)> event;   // during the action; may be empty
    Outcome out;
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const DuelCase& c, std::ostream* os) { *os << c.name; }

class DuelEnd : public ::testing::TestWithParam<DuelCase> {};

TEST_P(DuelEnd, EndsByItsConditionOrGoesOn) {
    const DuelCase& c = GetParam();
    const Outcome& o = c.out;
    DuelWorld w;
    ASSERT_TRUE(w.Load());
    BRPCGame& g = w.G();
    ASSERT_EQ(g.GetCountry(kHuman).player, 1);
    ASSERT_EQ(g.GetCountry(kComputer).player, 2);
    ASSERT_EQ(g.GetLand(w.BuildingAt(kComputerCapitalCol, kComputerCapitalRow).terrain).kind, kLandCapital);
    ASSERT_GT(g.GetPlaceIndexAtHex(kBridgeCol, kBridgeRow), 0);
    if (c.change) c.change(w);

    if (c.run == kDirect) {
        w.StartDirectly(c.actor);
        if (c.event) c.event(w);
        g.CheckGameEnd(true);
        g.objectiveEvents = 0;
    } else {
        ASSERT_EQ(c.actor, kComputer);
        bool acted = false;
        w.computer.step = [&](BRPCGame& game) {
            if (acted || !c.event) return;
            acted = true;
            c.event(w);
            game.CheckGameEnd(true);
            game.objectiveEvents = 0;
        };
        g.StartGamePlay();
        if (o.gameOver != 0) {
            ASSERT_TRUE(w.PumpUntilFinished());
        } else {
            // The game goes on: the player is asked for the action of the second turn.
            ASSERT_TRUE(w.PumpUntil([&] {
                const std::vector<std::string> l = w.TakeLog();
                return std::find(l.begin(), l.end(), "save start002turn.hxd") != l.end() &&
                       g.Requests().IsWaiting(BRPCRequestSlot::PlayerAction);
            }));
        }
        int reports = 0;
        for (const std::string& p : w.window.Posts()) reports += p.rfind("main 1168 ", 0) == 0;
        EXPECT_EQ(reports, o.gameOver != 0 ? 1 : 0) << "the game-end report";
        EXPECT_EQ(g.TurnState().turn, o.gameOver != 0 ? 1 : 2);
    }

    EXPECT_EQ(g.TurnState().gameOver, o.gameOver);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g.GetCountry(i).result, o.result[i]) << "country " << i;
        EXPECT_EQ(g.GetCountry(i).participation, o.participation[i]) << "country " << i;
    }
    EXPECT_EQ(g.FindWinningCountry(), o.winner);
    EXPECT_EQ(g.FindLosingCountry(), o.loser);
    EXPECT_EQ(w.ui.log, o.notices);
    if (c.run == kFlow) w.BoundedStop();
}

constexpr int kNone = -1;

DuelCase Case(const char* name, Run run, int actor, std::function<void(DuelWorld&)> change,
              std::function<void(DuelWorld&)> event, Outcome out) {
    return DuelCase{name, run, actor, std::move(change), std::move(event), std::move(out)};
}

// Countries 2-7 do not play the duel: participation 0 and status 0 unless a case adds one.
INSTANTIATE_TEST_SUITE_P(
    Duel, DuelEnd,
    ::testing::Values(
        // Capital loss ends the game for the side left standing; a factory is no capital.
        Case("CapitalTaken", kDirect, kHuman, {}, HumanTakesCapital,
             {1, {1, 0, 0}, {1, 2, 0}, kHuman, kNone, {"end 1 0"}}),
        Case("CapitalTakenOnTheFlow", kFlow, kComputer, {}, ComputerTakesCapital,
             {1, {0, 1, 0}, {2, 1, 0}, kComputer, kNone, {"end 0 0"}}),
        Case("FactoryTakenGoesOn", kDirect, kHuman, {}, HumanTakesFactory,
             {0, {0, 0, 0}, {1, 1, 0}, kNone, kNone, {}}),
        // Elimination: the last unit of a country gone.
        Case("AllUnitsGone", kDirect, kHuman, {}, ComputerWipedOut,
             {2, {1, 0, 0}, {1, 2, 0}, kHuman, kNone, {"end 1 1"}}),
        Case("AllUnitsGoneOnTheFlow", kFlow, kComputer, {}, HumanWipedOut,
             {2, {0, 1, 0}, {2, 1, 0}, kComputer, kNone, {"end 0 1"}}),
        Case("OneUnitLeftGoesOn", kDirect, kHuman, {}, ComputerDownToANewUnit,
             {0, {0, 0, 0}, {1, 1, 0}, kNone, kNone, {}}),
        // Target place: the bridge, held by no one at the start, wins for whoever takes it.
        Case("TargetBridgeTaken", kDirect, kHuman, {}, HumanTakesBridge,
             {3, {3, 113, 0}, {1, 2, 0}, kHuman, kComputer, {"end 0 2"}}),
        Case("TargetBridgeTakenOnTheFlow", kFlow, kComputer, {}, ComputerTakesBridge,
             {3, {113, 3, 0}, {2, 1, 0}, kComputer, kHuman, {"end 1 2"}}),
        Case("TargetBridgeHeldByNoOneGoesOn", kDirect, kHuman, {}, BridgeLeftToNoOne,
             {0, {0, 0, 0}, {1, 1, 0}, kNone, kNone, {}}),
        // Important unit (the headquarters marked): its loss defeats its country. With the
        // bridge open to both the human wins as the last side standing; with the bridge held,
        // by the victory conditions. Another unit lost leaves the game going on.
        Case("ImportantUnitDestroyed", kDirect, kHuman, ImportantHeadquarters, HeadquartersKilled,
             {3, {1, 113, 0}, {1, 2, 0}, kHuman, kComputer, {"end 0 2"}}),
        Case("ImportantUnitDestroyedBridgeHeld", kDirect, kHuman, HeadquartersAndBridgeHeld,
             HeadquartersKilled, {3, {3, 113, 0}, {1, 2, 0}, kHuman, kComputer, {"end 0 2"}}),
        Case("OtherUnitDestroyedGoesOn", kDirect, kHuman, ImportantHeadquarters, InfantryKilled,
             {0, {0, 0, 0}, {1, 1, 0}, kNone, kNone, {}}),
        // Transport: every machine at the goal wins; some still on the way, the game goes on; a
        // transport unit lost makes the objective impossible, which defeats its country.
        Case("TransportDelivered", kDirect, kHuman, TransportObjective, AllDelivered,
             {3, {3, 103, 0}, {1, 1, 0}, kHuman, kComputer, {"end 0 2"}}),
        Case("TransportHalfwayGoesOn", kDirect, kHuman, TransportObjective, HalfDelivered,
             {0, {0, 0, 0}, {1, 1, 0}, kNone, kNone, {}}),
        Case("TransportUnitLost", kDirect, kComputer, TransportObjective, TransportKilled,
             {3, {113, 1, 0}, {2, 1, 0}, kComputer, kHuman, {"end 1 2"}}),
        // Surrender: every human country out while enemies remain ends the game with no winner;
        // with the human still in, the game goes on.
        Case("HumanOutEnemiesRemain", kDirect, kComputer, ThirdCountry, ComputerTakesCapital,
             {1, {0, 0, 0}, {2, 1, 1}, kNone, kNone, {"end 0 0"}}),
        Case("HumanInEnemiesRemainGoesOn", kDirect, kHuman, ThirdCountry, HumanTakesCapital,
             {0, {0, 0, 0}, {1, 2, 1}, kNone, kNone, {"end 1 0"}}),
        // Turn limit: the lead (human) side wins when the byte is 1 and loses when it is 0; a
        // limit not yet reached lets the next turn begin.
        Case("TurnLimitLeadWins", kFlow, kComputer, TurnLimit(1, 1), {},
             {kGameOverTurnLimit, {4, 104, 0}, {1, 1, 0}, kHuman, kComputer, {}}),
        Case("TurnLimitLeadLoses", kFlow, kComputer, TurnLimit(1, 0), {},
             {kGameOverTurnLimit, {104, 4, 0}, {1, 1, 0}, kComputer, kHuman, {}}),
        Case("TurnLimitNotReachedGoesOn", kFlow, kComputer, TurnLimit(2, 1), {},
             {0, {0, 0, 0}, {1, 1, 0}, kNone, kNone, {}})),
    [](const ::testing::TestParamInfo<DuelCase>& info) { return std::string(info.param.name); });

}  // namespace
