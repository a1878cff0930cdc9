// Command modes: the range bands, beginning a move, waypoints laid and taken back, the end
// operations with their marks, ranges and released waits, the saved flag, and the cyclic choice
// of the next ready troop and own building.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <chrono>
#include <thread>

#include "rules/move_range.h"
#include "rules/movemode.h"
#include "tests/rules/spatial_world.h"

using spatial::World;

namespace {

// Stands in for the info panel and the game-end check by logging each call instead of acting on
// it. The vectors keep call order, so a test can compare the whole list and catch an extra or
// repeated call as well as a missing one. Pairs are (list, slot) for troops and (column, row) for
// hexes.
struct Recorder : BRPCMoveModeServices {
    std::vector<std::pair<int, int>> troopsShown, hexesShown, blinks;
    int moveCostRefreshes = 0;
    int gameEndChecks = 0;
    void ShowTroopInInfoPanel(int list, int slot) override { troopsShown.emplace_back(list, slot); }
    void ShowHexInInfoPanel(int col, int row) override { hexesShown.emplace_back(col, row); }
    void RefreshInfoPanelMoveCost() override { ++moveCostRefreshes; }
    void BlinkHex(int col, int row) override { blinks.emplace_back(col, row); }
    void CheckGameEnd() override { ++gameEndChecks; }
};

// Counts map redraw messages and troop list refreshes. Other messages are accepted with true but
// not counted, so the redraw numbers in the tests cover MapRedraw alone.
struct Window : BRPCFlowWindow {
    int redraws = 0;
    int troopListRefreshes = 0;
    bool PostToMap(uint32_t msg, uintptr_t, intptr_t) override {
        if (msg == BRPCMsg::MapRedraw) ++redraws;
        return true;
    }
    void RefreshTroopList() override { ++troopListRefreshes; }
};

// A 15 x 5 plain of cost 1; weapon 0 a tank with 6 normal and 10 fast points, weapon 1 a
// fighter whose type exerts a ZOC of radius 1 on the ground.
struct Fixture {
    World w;
    Recorder rec;
    Window win;
    int me = 0;

    explicit Fixture(int width = 15, int height = 5) {
        BRPCWeapon tank;
        tank.available = 1;
        tank.layer = 2;
        tank.moveType = 1;
        tank.machines = 1;
        tank.machineStrength = 10;
        tank.searchRadius[2] = 3;
        tank.armSets[0].move = 6;
        tank.armSets[0].fastMove = 10;
        tank.armSets[0].fuel = 100;
        w.weapons.push_back(tank);
        // The plane starts as a copy of the tank, so it keeps the tank's arm sets and strength.
        // Its weaponType of 1 is what ties it to types[1], which receives the ZOC radius below;
        // index 2 there is the tank's layer, so the zone acts on tanks.
        BRPCWeapon plane = tank;
        plane.layer = 0;
        plane.moveType = 0;
        plane.weaponType = 1;
        w.weapons.push_back(plane);
        w.types[1].zocRadius[2] = 1;
        w.lands.push_back(spatial::UniformLand(1));
        w.Commit();
        w.Map(width, height);
        w.Country(0);
        w.Country(1);
        w.Rule(1);
        // The game is handed the addresses of this fixture's own members, and calls made later in
        // a test land in them. The fixture must therefore stay where it was built for as long as
        // the game is used.
        G().SetMoveModeServices(&rec);
        G().SetFlowWindow(&win);
        // Side 0 is on turn in every test unless a test changes it, which is why the player's
        // troops go into list 0 and own buildings carry owner 1.
        G().TurnState().current = 0;
        G().TurnState().phase = 5;
    }
    BRPCGame& G() { return w.G(); }
    uint16_t Mark(int c, int r) { return G().MarkAt(c, r); }
    // The hexes of row r carrying any of bits, as a string of '1' and '.'.
    std::string Row(int r, uint16_t bits) {
        // One character per column, so a range reads as a picture: reach marks on columns 0 to 6
        // of a map 15 wide give seven '1' and eight '.'. With several bits in the mask a '1' does
        // not tell which of them was set.
        std::string s;
        for (int c = 0; c < G().MapWidth(); ++c) s += (Mark(c, r) & bits) ? '1' : '.';
        return s;
    }
    // Counts hexes, not bits: a hex carrying two of the wanted bits adds one.
    int CountMarked(uint16_t bits) {
        int n = 0;
        for (int r = 0; r < G().MapHeight(); ++r)
            for (int c = 0; c < G().MapWidth(); ++c) n += (Mark(c, r) & bits) ? 1 : 0;
        return n;
    }
};

// Costs up to normalHi belong to the normal band and fastLo to fastHi to the fast one. With 6
// normal and 10 fast points and 4 spent, the budget is 10 - 4 = 6, the normal band ends at 6 - 4 =
// 2 and the fast band covers 3 to 6. An empty normal band is given as -1, however far the points
// are overspent, and the budget stops at 0.
TEST(MoveModes, BandsOfNormalAndFastBudgets) {
    struct Case {
        int normal, fast, spent;
        int budget, normalHi;
        bool hasFast;
        int fastLo, fastHi;
    } cases[] = {
        {6, 10, 4, 6, 2, true, 3, 6},    // the fast band continues the normal one
        {6, 0, 0, 6, 6, false, 0, -1},   // rule 19 off: only the normal band
        {6, 6, 2, 4, 4, false, 0, -1},   // equal budgets: only the normal band
        {2, 10, 4, 6, -1, true, 0, 6},   // normal points spent: the fast band from cost 0
        {6, 10, 12, 0, -1, true, 0, 0},  // everything spent
        {3, 0, 5, 0, -1, false, 0, -1},  // overspent without fast points: nothing marked
    };
    for (const Case& c : cases) {
        const BRPCMoveBands b = ComputeMoveBands(c.normal, c.fast, c.spent);
        SCOPED_TRACE(testing::Message() << c.normal << "/" << c.fast << " spent " << c.spent);
        EXPECT_EQ(b.rangeBudget, c.budget);
        EXPECT_EQ(b.normalHi, c.normalHi);
        EXPECT_EQ(b.hasFast, c.hasFast);
        // The fast limits have a meaning only when there is a fast band, so the 0 and -1 in the
        // rows without one are fillers that are not compared.
        if (c.hasFast) {
            EXPECT_EQ(b.fastLo, c.fastLo);
            EXPECT_EQ(b.fastHi, c.fastHi);
        }
    }
}

TEST(MoveModes, BeginTroopMoveMarksTheRangeAndResetsTheCommandState) {
    for (const bool fast : {false, true}) {
        Fixture f;
        f.w.Rule(19, fast);
        f.me = f.w.Troop(0, 0, 0, 2);
        BRPCGame& g = f.G();
        g.RecomputeVisibility();
        // Each field is first given a value that differs from the one expected after the start.
        // Without this the checks below would pass even if BeginTroopMove reset nothing.
        g.gameSaved = true;
        g.objectiveEvents = 4;
        g.causeCountry = 1;
        g.friendlyFireMask = 3;
        g.moveIntercepted = g.splitIntercepted = 1;
        g.computerActing = 1;
        g.BeginTroopMove(0, f.me);
        EXPECT_EQ(g.commandMode, kModeTroopMove);
        EXPECT_FALSE(g.gameSaved);
        EXPECT_EQ(g.objectiveEvents, 0);
        // The reset value is 0xFF and not 0, because 0 is itself a country number.
        EXPECT_EQ(g.causeCountry, 0xFF);
        EXPECT_EQ(g.friendlyFireMask, 0);
        EXPECT_EQ(g.moveIntercepted + g.splitIntercepted, 0);
        EXPECT_EQ(g.computerActing, 0);
        EXPECT_EQ(g.interactionActive, 1);
        ASSERT_NE(g.MoveRange(), nullptr);
        EXPECT_EQ(g.currentMoveRange, g.MoveRange());
        EXPECT_EQ(g.MoveRange()->zocPass, 1);
        EXPECT_EQ(f.rec.troopsShown, (std::vector<std::pair<int, int>>{{0, f.me}}));
        EXPECT_EQ(f.Mark(0, 2) & (kMarkActing | kMarkPathEnd), kMarkActing | kMarkPathEnd);
        // From column 0 at cost 1 per hex, 6 normal points reach columns 0 to 6, the troop's own
        // hex included. With rule 19 on, the 10 fast points add columns 7 to 10 under a separate
        // mark; with it off, the weapon's fast points are ignored.
        EXPECT_EQ(f.Row(2, kMarkReach), "1111111........");
        EXPECT_EQ(f.Row(2, kMarkFast), fast ? ".......1111...." : "...............");
        EXPECT_GE(f.win.redraws, 1);
    }
}

TEST(MoveModes, ObjectiveTroopRepaintsItsRowsAtTheStart) {
    for (const int small : {0, 1}) {
        Fixture f;
        f.me = f.w.Troop(0, 0, 4, 2);
        BRPCGame& g = f.G();
        g.GetTroop(0, f.me)->objective = 1;
        g.smallMap = small;
        g.ShowMoveRange(0);  // no range yet: nothing happens
        // All dirty marks are wiped after the setup, so whatever is marked below comes from
        // BeginTroopMove.
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 15; ++c) g.DirtyHexes()->Clear(c, r);
        g.BeginTroopMove(0, f.me);
        EXPECT_TRUE(g.DirtyHexes()->IsMarked(14, 2));  // far beyond the range
        // From column 4, 6 normal points end at column 10, so a dirty hex in column 14 can only
        // come from repainting a whole row. The small map repaints the rows above and below the
        // troop's as well, here 1 and 3, while row 0 stays untouched in both cases.
        EXPECT_EQ(g.DirtyHexes()->IsMarked(14, 1), small == 1);
        EXPECT_EQ(g.DirtyHexes()->IsMarked(14, 3), small == 1);
        EXPECT_FALSE(g.DirtyHexes()->IsMarked(14, 0));
    }
}

TEST(MoveModes, WaypointsAreLaidAndTakenBack) {
    Fixture f;
    f.w.Rule(19);
    f.me = f.w.Troop(0, 0, 0, 2);
    BRPCGame& g = f.G();
    g.RecomputeVisibility();
    g.BeginTroopMove(0, f.me);
    EXPECT_EQ(g.GetPathCostTo(4, 2), 4);

    // Laying a waypoint extends the path to it, stores the cost so far and computes a new range
    // from that hex. The stored pathLength is the length of the path before this leg: 0 for the
    // first waypoint and 3 for the second. Undoing a waypoint cuts the path back to that length.
    g.AddWaypoint(3, 2);
    ASSERT_EQ(g.Waypoints().size(), 1u);
    EXPECT_EQ(g.Waypoints()[0].cost, 3);
    EXPECT_EQ(g.Waypoints()[0].pathLength, 0);
    EXPECT_EQ(g.MovePath(), (std::vector<BRPCHexPoint>{{1, 2}, {2, 2}, {3, 2}}));
    EXPECT_EQ(g.MoveRange()->originCol, 3);
    // The range now starts at column 3, so its own cost for column 5 is 2; the waypoint's cost of
    // 3 is added to give the total from the troop.
    EXPECT_EQ(g.GetPathCostTo(5, 2), 5);    // from the waypoint, plus its cost
    EXPECT_EQ(g.GetPathCostTo(14, 2), -1);  // unreachable stays -1, whatever the waypoint cost
    EXPECT_EQ(g.GetPathCostTo(-1, 2), -1);
    EXPECT_EQ(f.Row(2, kMarkReach), "1111111........");  // 3 normal points left from (3, 2)
    // The marks look the same as at the start because the points spent equal the distance moved: 3
    // + 3 normal points still end at column 6, and 3 + 7 fast points at column 10.
    EXPECT_EQ(f.Row(2, kMarkFast), ".......1111....");   // 7 fast points left

    g.AddWaypoint(5, 2);
    ASSERT_EQ(g.Waypoints().size(), 2u);
    EXPECT_EQ(g.Waypoints()[1].cost, 5);
    EXPECT_EQ(g.Waypoints()[1].pathLength, 3);
    EXPECT_EQ(g.MovePath().size(), 5u);
    g.AddWaypoint(14, 2);  // beyond the range: nothing happens
    EXPECT_EQ(g.Waypoints().size(), 2u);

    // Stand-in for the map's path preview: every path hex marked, the end marked 32.
    for (const BRPCHexPoint& p : g.MovePath()) g.SetHexMark(p.col, p.row, kMarkPath);
    g.SetHexMark(5, 2, kMarkPathEnd);
    // Both start at -1, which is no hex, so the values checked below must have been written by
    // UndoWaypoint.
    int col = -1, row = -1;
    g.UndoWaypoint(col, row);
    EXPECT_EQ(col, 3);
    EXPECT_EQ(row, 2);
    // The second waypoint's leg of two hexes is gone and the three hexes of the first remain.
    // Their marks go with them: columns 4 and 5 lose the path mark, and the end mark moves from
    // column 5 back to column 3, where the range starts again.
    EXPECT_EQ(g.MovePath().size(), 3u);
    EXPECT_EQ(f.Row(2, kMarkPath), "1111...........");  // the troop's hex too: a waypoint is left
    EXPECT_EQ(f.Row(2, kMarkPathEnd), "1..1...........");
    EXPECT_EQ(g.MoveRange()->originCol, 3);
    EXPECT_EQ(f.Row(2, kMarkFast), ".......1111....");

    g.UndoWaypoint(col, row);  // the only waypoint: back to the troop, full range again
    EXPECT_EQ(col, 0);
    EXPECT_EQ(row, 2);
    EXPECT_TRUE(g.MovePath().empty());
    EXPECT_TRUE(g.Waypoints().empty());
    EXPECT_EQ(f.CountMarked(kMarkPath), 0);
    EXPECT_EQ(f.Row(2, kMarkPathEnd), "1..............");
    EXPECT_EQ(g.MoveRange()->originCol, 0);
    EXPECT_EQ(g.GetPathCostTo(4, 2), 4);
    EXPECT_EQ(f.Row(2, kMarkReach), "1111111........");

    g.UndoWaypoint(col, row);  // none left: the troop's hex again
    EXPECT_EQ(col, 0);
    EXPECT_EQ(f.Mark(0, 2) & kMarkPathEnd, kMarkPathEnd);
}

TEST(MoveModes, WaypointInAZoneOfControlMarksOnlyThatHex) {
    Fixture f(9, 3);
    f.me = f.w.Troop(0, 0, 0, 1);
    // The arguments are list, weapon, column and row: a plane of side 1 at (4, 1). Its zone of
    // radius 1 covers (3, 1), the hex the waypoint is laid on.
    f.w.Troop(1, 1, 4, 1);
    BRPCGame& g = f.G();
    g.RecomputeVisibility();
    g.BeginTroopMove(0, f.me);
    // The test depends on (3, 1) being a hex that can be entered but not crossed; if it could be
    // crossed, the checks below would describe an ordinary waypoint.
    ASSERT_FALSE(g.MoveRange()->CanPassThrough(3, 1));
    g.AddWaypoint(3, 1);
    ASSERT_EQ(g.Waypoints().size(), 1u);
    EXPECT_EQ(f.CountMarked(kMarkRangeBits), 1);
    EXPECT_EQ(f.Mark(3, 1) & kMarkRangeBits, kMarkReach);
    // The tank has spent 3 of its 6 points, yet nothing is left to move with: entering the zone
    // ends the move. The new range therefore holds just the waypoint's own hex.
    EXPECT_EQ(g.MoveRange()->budget, 0);
}

TEST(MoveModes, AppendAndClearPath) {
    Fixture f;
    f.me = f.w.Troop(0, 0, 2, 2);
    BRPCGame& g = f.G();
    g.BeginTroopMove(0, f.me);
    const int redraws = f.win.redraws;
    g.AppendPathPoint(3, 2);
    EXPECT_EQ(g.MovePath(), (std::vector<BRPCHexPoint>{{3, 2}}));
    // Adding a path point directly takes the range marks off the map. ClearPath brings them back,
    // which is why the reach mark is expected on the troop's hex again at the end.
    EXPECT_EQ(f.CountMarked(kMarkRangeBits), 0);
    g.SetHexMark(2, 2, kMarkPath);
    // The marks are set by hand as a one-hex path would show them, with the end mark moved from
    // the troop's hex to (3, 2). ClearPath has to remove both path marks and put the end mark back
    // on the troop.
    g.ClearHexMark(2, 2, kMarkPathEnd);
    g.SetHexMark(3, 2, kMarkPath | kMarkPathEnd);
    g.ClearPath();
    EXPECT_TRUE(g.MovePath().empty());
    EXPECT_EQ(f.Mark(2, 2) & (kMarkPath | kMarkPathEnd | kMarkReach), kMarkPathEnd | kMarkReach);
    EXPECT_EQ(f.Mark(3, 2) & (kMarkPath | kMarkPathEnd), 0);
    // The append and the clear together post exactly two redraws; setting marks by hand posts
    // none.
    EXPECT_EQ(f.win.redraws, redraws + 2);
}

// Runs `end` while the flow thread waits for the player's action. Answers the wait's result, or
// -1 when `end` left the wait in place (it is then answered here so the thread ends).
template <class F>
int WaitResultAfter(BRPCGame& g, F end) {
    // The -2 is a value the thread cannot store, since it writes 1 or 0, so a result that was
    // never set stays recognisable.
    std::atomic<int> result{-2};
    std::thread flow([&] { result = g.WaitPlayerAction() ? 1 : 0; });
    // `end` must run while the flow thread is already waiting, otherwise there is no wait for it
    // to release. The loop gives up after 2000 tries of at least a millisecond each, so a wait
    // that never starts does not keep the loop running forever.
    for (int i = 0; i < 2000 && !g.Requests().IsWaiting(BRPCRequestSlot::PlayerAction); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    end();
    // Read before the release below, which would otherwise make every wait look as if `end` had
    // released it. If `end` left the wait in place, the release is needed for the join to return.
    const bool released = !g.Requests().IsWaiting(BRPCRequestSlot::PlayerAction);
    if (!released) g.ReleasePlayerAction(0);
    flow.join();
    // The result is read after the join, when the thread has surely stored it.
    return released ? result.load() : -1;
}

// The player's answer ends the wait at once: the flag drops before the flow thread wakes (it then
// changes the game, so no click may take the player as still waited for).
TEST(MoveModes, ThePlayersAnswerEndsTheWaitBeforeTheFlowWakes) {
    Fixture f;
    BRPCGame& g = f.G();
    for (const bool production : {false, true}) {
        SCOPED_TRACE(production);
        std::thread flow([&] { production ? g.WaitPlayerProduction() : g.WaitPlayerAction(); });
        for (int i = 0; i < 2000 && !g.Requests().waitingForPlayer; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(g.Requests().waitingForPlayer);
        production ? g.ReleasePlayerProduction(1) : g.ReleasePlayerAction(1);
        // Checked before the join, because the releasing call itself must drop the flag. After the
        // join the check could not tell that apart from the flow thread dropping it on waking.
        EXPECT_FALSE(g.Requests().waitingForPlayer);
        flow.join();
    }
}

// Selects the begin and end calls in the table tests below. A new value needs a row in both tables
// and a case in each switch.
enum class Op { TroopMove, TroopList, MissileLaunch, Computer, MissileFlight };

TEST(MoveModes, EndOperationsClearMarksRangesAndReleaseThePlayer) {
    struct Case {
        Op op;
        uint16_t marksLeft;  // of 0xFFFF on a far hex
        int checksWithoutEvent;
        bool releasesWhenOut;  // the acting country no longer takes part
        bool releasesWhenOver;
    } cases[] = {
        {Op::TroopMove, static_cast<uint16_t>(~kMarkCommandEnd), 0, true, true},
        {Op::TroopList, 0xFFFF, 1, true, true},
        {Op::MissileLaunch, static_cast<uint16_t>(~kMarkCommandEnd), 0, false, true},
        {Op::Computer, static_cast<uint16_t>(~kMarkCommandEnd), 0, false, false},
        {Op::MissileFlight, static_cast<uint16_t>(~kMarkFlightEnd), 0, false, false},
    };
    for (const Case& c : cases) {
        for (const int situation : {0, 1, 2}) {  // 0 in play, 1 country out, 2 game over
            SCOPED_TRACE(testing::Message() << "op " << static_cast<int>(c.op) << " situation " << situation);
            Fixture f;
            f.me = f.w.Troop(0, 0, 0, 2);
            const int missile = f.w.Troop(100, 0, 2, 2);
            BRPCGame& g = f.G();
            // Building 0 is the base for BeginMissileLaunch(0). Its owner is the side plus one, so
            // 1 means side 0, the side on turn.
            g.Buildings().push_back(BRPCBuilding{});
            g.GetBuilding(0).owner = 1;
            // This range belongs to the test and lives on the stack, so the computer's end
            // operation may drop its pointer to it but must not delete it.
            BRPCMoveRange computerRange(g, 0, f.me);
            computerRange.Compute();
            switch (c.op) {
                case Op::TroopMove:
                    g.BeginTroopMove(0, f.me);
                    break;
                case Op::TroopList:
                    g.BeginTroopListCommand(0, f.me);
                    break;
                case Op::MissileLaunch:
                    g.BeginMissileLaunch(0);
                    break;
                case Op::Computer:
                    g.BeginComputerAction(0, f.me, &computerRange);
                    break;
                case Op::MissileFlight:
                    g.BeginMissileFlight(0, missile);
                    break;
            }
            // Remembered before the end operation so that the null check afterwards means
            // something. The troop list and missile launch commands have no range to begin with;
            // for the other three the pointer must really go from set to null.
            const bool hadRange = g.MoveRange() != nullptr;
            // All bits are set on a hex far from the troops, so each bit missing afterwards was
            // cleared by the end operation, and by a sweep of the map rather than around the
            // acting troop.
            g.MapLayers().marks[g.HexIndex(14, 4)] = 0xFFFF;
            // The situation is set after the command has begun, as when a country drops out or the
            // game ends in the course of a move.
            if (situation == 1) g.GetCountry(0).participation = 2;
            if (situation == 2) g.TurnState().gameOver = 1;
            const int troopLists = f.win.troopListRefreshes;
            const int result = WaitResultAfter(g, [&] {
                switch (c.op) {
                    case Op::TroopMove:
                        g.EndTroopCommand();
                        break;
                    case Op::TroopList:
                        g.EndTroopListCommand();
                        break;
                    case Op::MissileLaunch:
                        g.EndMissileLaunch();
                        break;
                    case Op::Computer:
                        g.EndComputerAction();
                        break;
                    case Op::MissileFlight:
                        g.EndMissileFlight();
                        break;
                }
            });
            // In play no end operation may release the wait, since the player still has commands
            // to give. A country that is out, or a finished game, ends it, but only for the
            // operations the table names; the computer's action and the missile flight leave it
            // alone in all three situations.
            const bool release = situation == 1   ? c.releasesWhenOut
                                 : situation == 2 ? c.releasesWhenOver
                                                  : false;
            EXPECT_EQ(result, release ? 1 : -1);
            EXPECT_EQ(f.Mark(14, 4), c.marksLeft);
            EXPECT_EQ(g.MoveRange(), nullptr);  // deleted, or forgotten when lent by the computer
            EXPECT_EQ(g.currentMoveRange, nullptr);
            EXPECT_EQ(hadRange, c.op != Op::TroopList && c.op != Op::MissileLaunch);
            if (c.op == Op::Computer) {
                EXPECT_EQ(g.rangeOwnedByComputer, 0);
                // The lent range still answers with cost 0 for the troop's own hex, so its
                // contents were neither freed nor reset.
                EXPECT_EQ(computerRange.GetCost(0, 2), 0);  // still the computer player's
            }
            EXPECT_EQ(f.rec.gameEndChecks, c.checksWithoutEvent);
            EXPECT_EQ(g.interactionActive, 0);
            EXPECT_EQ(f.win.troopListRefreshes, troopLists + 1);
        }
    }
}

// The flow thread that wakes from the player's wait finds the interaction already over.
TEST(MoveModes, EndingACommandClearsTheInteractionBeforeTheRelease) {
    Fixture f;
    f.me = f.w.Troop(0, 0, 0, 2);
    BRPCGame& g = f.G();
    g.BeginTroopMove(0, f.me);
    // With the acting country out, EndTroopCommand releases the waiting thread; in play it would
    // leave it waiting and the join below would not return.
    g.GetCountry(0).participation = 2;
    std::atomic<int> seen{-1};
    std::thread flow([&] {
        g.WaitPlayerAction();
        // Read as soon as the thread wakes. If the flag were cleared after the release, the thread
        // could still see 1 here.
        seen = g.interactionActive;
    });
    for (int i = 0; i < 2000 && !g.Requests().IsWaiting(BRPCRequestSlot::PlayerAction); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    g.EndTroopCommand();
    flow.join();
    EXPECT_EQ(seen.load(), 0);
}

TEST(MoveModes, ObjectiveEventRunsTheGameEndCheck) {
    Fixture f;
    f.me = f.w.Troop(0, 0, 0, 2);
    BRPCGame& g = f.G();
    g.BeginTroopMove(0, f.me);
    // Set after the begin, which zeroes it. The second round below sets no event and so expects
    // the count of checks to stay at 1.
    g.objectiveEvents = 4;
    g.battleInProgress = 1;
    g.EndTroopCommand();
    EXPECT_EQ(f.rec.gameEndChecks, 1);
    EXPECT_EQ(g.battleInProgress, 0);
    g.BeginTroopMove(0, f.me);
    g.EndTroopCommand();
    EXPECT_EQ(f.rec.gameEndChecks, 1);  // the begin cleared the flags
}

TEST(MoveModes, StoppingTheGameLetsTheMoveRangeGo) {
    for (const bool lent : {false, true}) {
        Fixture f;
        f.me = f.w.Troop(0, 0, 0, 2);
        BRPCGame& g = f.G();
        // Used in the lent pass alone. Being a stack object it must outlive StopGamePlay, while
        // the range made by BeginTroopMove is the game's own.
        BRPCMoveRange range(g, 0, f.me);
        if (lent)
            g.BeginComputerAction(0, f.me, &range);  // the computer player's own: not deleted
        else
            g.BeginTroopMove(0, f.me);
        ASSERT_NE(g.MoveRange(), nullptr);
        g.StopGamePlay();
        EXPECT_EQ(g.MoveRange(), nullptr);
    }
}

TEST(MoveModes, ComputerActionAndMissileFlightSetUp) {
    Fixture f;
    f.me = f.w.Troop(0, 0, 0, 2);
    // Missiles are kept apart from troops, in list 100 plus the side: 100 here for side 0, and 101
    // for the base of country 1 further down. BeginMissileFlight takes the side, so actingList is
    // 0 and not 100.
    const int missile = f.w.Troop(100, 0, 3, 1);
    BRPCGame& g = f.G();
    g.GetTroop(100, missile)->fuel = 4;
    BRPCMoveRange range(g, 0, f.me);
    g.computerMoveMode = 3;
    g.BeginComputerAction(0, f.me, &range);
    EXPECT_EQ(g.computerActing, 1);
    EXPECT_EQ(g.computerMoveMode, 0);
    EXPECT_EQ(g.MoveRange(), &range);
    EXPECT_EQ(g.rangeOwnedByComputer, 1);
    g.EndComputerAction();

    // Set again by hand so that the zero expected below is known to come from BeginMissileFlight
    // and not from the end of the computer's action.
    g.computerActing = 1;
    g.moveIntercepted = g.splitIntercepted = 1;
    g.BeginMissileFlight(0, missile);
    EXPECT_EQ(g.commandMode, kModeMissile);
    EXPECT_EQ(g.computerActing, 0);
    EXPECT_EQ(g.actingList, 0);
    EXPECT_EQ(g.actingIndex, missile);
    EXPECT_EQ(g.moveIntercepted, 0);
    EXPECT_EQ(g.splitIntercepted, 1);  // only the first interception flag
    ASSERT_NE(g.MoveRange(), nullptr);
    // With 4 fuel from column 3 the missile reaches column 7 at cost 4, and column 8 would need 5.
    // The weapon's 6 move points play no part.
    EXPECT_EQ(g.MoveRange()->GetCost(7, 1), 4);  // the fuel is the budget
    EXPECT_EQ(g.MoveRange()->GetCost(8, 1), -1);
    g.EndMissileFlight();
    EXPECT_EQ(g.MoveRange(), nullptr);
}

TEST(MoveModes, SavedFlagIsClearedByThePlayersCommandsOnly) {
    struct Case {
        Op op;
        bool clears;
    } cases[] = {{Op::TroopMove, true},
                 {Op::TroopList, true},
                 {Op::MissileLaunch, true},
                 {Op::Computer, false},
                 {Op::MissileFlight, false}};
    for (const Case& c : cases) {
        Fixture f;
        f.me = f.w.Troop(0, 0, 0, 2);
        const int missile = f.w.Troop(100, 0, 2, 2);
        BRPCGame& g = f.G();
        g.Buildings().push_back(BRPCBuilding{});
        g.gameSaved = true;
        switch (c.op) {
            case Op::TroopMove:
                g.BeginTroopMove(0, f.me);
                break;
            case Op::TroopList:
                g.BeginTroopListCommand(0, f.me);
                break;
            case Op::MissileLaunch:
                g.BeginMissileLaunch(0);
                break;
            case Op::Computer:
                // A null range is enough here, because this test looks at nothing but the saved
                // flag.
                g.BeginComputerAction(0, f.me, nullptr);
                break;
            case Op::MissileFlight:
                g.BeginMissileFlight(0, missile);
                break;
        }
        EXPECT_EQ(g.gameSaved, !c.clears) << static_cast<int>(c.op);
    }
}

TEST(MoveModes, TroopListCommandHasNoRangeOrMarks) {
    Fixture f;
    f.me = f.w.Troop(0, 0, 0, 2);
    BRPCGame& g = f.G();
    g.BeginTroopListCommand(0, f.me);
    EXPECT_EQ(g.commandMode, kModeTroopList);
    EXPECT_EQ(g.MoveRange(), nullptr);
    EXPECT_EQ(f.CountMarked(0xFFFF), 0);
    EXPECT_TRUE(f.rec.troopsShown.empty());
    // Without a range the cost is 0, unlike the -1 for a hex that an existing range does not
    // reach. A caller cannot read 0 as "reachable" unless it knows there is a range.
    EXPECT_EQ(g.GetPathCostTo(1, 2), 0);
    g.AddWaypoint(1, 2);
    EXPECT_TRUE(g.Waypoints().empty());
}

// A base of country 1 at (4, 3) holding missiles of weapon 0 (fixed arm set 0): its missile word
// is the weapon index plus one.
int AddMissileBase(Fixture& f) {
    BRPCBuilding b{};
    // Owner is the side plus one, so 2 is country 1, whose missiles go into list 101.
    b.owner = 2;
    b.missileWeapon = 1;
    b.col = 4;
    b.row = 3;
    b.missileStock = 3;
    b.reloadTime = 2;
    f.G().Buildings().push_back(b);
    return f.G().BuildingCount() - 1;
}

TEST(MoveModes, LaunchMissileBuildsTheRecordForTheMissilePhase) {
    struct Case {
        int kind, target;
        uint16_t t1, t2, t3;
    } cases[] = {
        {200, 0, 1, 0, 0},    // a building: its index + 1
        {201, 0, 7, 201, 1},  // a pillbox: its column, 201, its row
        {0, 5, 0, 0, 5},      // a troop: its list and slot
    };
    for (const Case& c : cases) {
        Fixture f;
        f.w.Rule(16, true);
        BRPCGame& g = f.G();
        g.Pillboxes().push_back(BRPCPillbox{7, 1, 10, 0});
        const int base = AddMissileBase(f);
        // The count is an upper bound of the slots in use, not the number of troops. Slot 0 is
        // free although the count is 1, so the launch takes it and the count stays at 1.
        g.Troops().List(101).count = 1;  // slot 0 free: the first free slot is taken
        g.BeginMissileLaunch(base);
        ASSERT_TRUE(g.LaunchMissile(c.kind, c.target));
        EXPECT_EQ(g.actingList, kActingMissileBase);
        EXPECT_EQ(g.actingIndex, base);
        // The launch takes one missile from the stock, 3 - 1 = 2, and starts the countdown at the
        // base's reloadTime of 2.
        EXPECT_EQ(g.GetBuilding(base).missileStock, 2);
        EXPECT_EQ(g.GetBuilding(base).reloadCountdown, 2);
        const BRPCTroop& m = *g.GetTroop(101, 0);
        EXPECT_EQ(m.flags, 0xC001);
        EXPECT_EQ(m.weapon, 0);
        EXPECT_EQ(m.orderCode, 13);
        EXPECT_EQ(m.strength, 10);
        EXPECT_EQ(m.fuel, 100);
        EXPECT_EQ(m.col, 4);
        EXPECT_EQ(m.row, 3);
        EXPECT_EQ(m.target1, c.t1);
        EXPECT_EQ(m.target2, c.t2);
        EXPECT_EQ(m.target3, c.t3);
        EXPECT_EQ(g.Troops().List(101).count, 1);
    }
}

TEST(MoveModes, LaunchMissileWithoutMissilePhaseStrikesAtOnce) {
    Fixture f;
    f.w.Rule(16, false);
    BRPCGame& g = f.G();
    const int base = AddMissileBase(f);
    BRPCBuilding target{};
    target.owner = 1;
    target.col = 6;
    target.row = 2;
    target.durability = 100;
    g.Buildings().push_back(target);
    const int aimed = g.BuildingCount() - 1;
    g.BeginMissileLaunch(base);
    ASSERT_TRUE(g.LaunchMissile(200, aimed));
    // The launch still goes through a record in list 101, but without the missile phase the strike
    // is carried out inside LaunchMissile, so the slot is already free on return. The base stays
    // the acting unit and its stock has dropped as usual.
    EXPECT_FALSE(g.GetTroop(101, 0)->InUse());  // spent by its impact on the building
    EXPECT_EQ(g.actingList, kActingMissileBase);
    EXPECT_EQ(g.actingIndex, base);
    EXPECT_EQ(g.GetBuilding(base).missileStock, 2);
}

TEST(MoveModes, LaunchMissileFromABaseWithoutAMissileIsRefused) {
    for (uint16_t word : {uint16_t{0}, uint16_t{3}}) {  // no missile; one past the two weapons
        Fixture f;
        f.w.Rule(16, true);
        BRPCGame& g = f.G();
        const int base = AddMissileBase(f);
        g.Buildings()[base].missileWeapon = word;
        g.BeginMissileLaunch(base);
        EXPECT_FALSE(g.LaunchMissile(0, 0)) << word;
        EXPECT_EQ(g.GetBuilding(base).missileStock, 3);
    }
}

TEST(MoveModes, LaunchMissileWithEveryMissileSlotTakenChangesNothing) {
    Fixture f;
    f.w.Rule(16, true);
    BRPCGame& g = f.G();
    const int base = AddMissileBase(f);
    BRPCTroopList& l = g.Troops().List(101);
    l.count = kTroopSlotsPerList;
    // A launch needs a free slot, so every one is marked as taken. The refusal must come before
    // the stock and the reload countdown are touched, or the base would lose a missile that was
    // never launched.
    for (int i = 0; i < l.count; ++i) l.slots[i].state = 1;
    g.BeginMissileLaunch(base);
    EXPECT_FALSE(g.LaunchMissile(0, 0));
    EXPECT_EQ(g.GetBuilding(base).missileStock, 3);
    EXPECT_EQ(g.GetBuilding(base).reloadCountdown, 0);
    EXPECT_EQ(l.count, kTroopSlotsPerList);
    // Freeing a single slot makes the same launch succeed and land in that slot, which shows that
    // the lack of a slot was the reason for the refusal.
    l.slots[999].state = 0;
    EXPECT_TRUE(g.LaunchMissile(0, 0));
    EXPECT_EQ(l.slots[999].orderCode, 13);
}

TEST(MoveModes, NextReadyTroopInCyclicOrder) {
    // Slots: 0 ready, 1 acted, 2 ready, 3 a reinforcement, 4 ready, 5 free.
    struct Case {
        int cursor;
        // The search starts after the cursor and wraps: from 0 it skips the acted slot 1 and finds
        // 2, from 2 it skips the reinforcement in 3 and finds 4, and from 4 it passes the free
        // slot 5 and returns to 0. A cursor of 99, beyond the list, also ends at 0.
        int next;
    } cases[] = {{-1, 0}, {0, 2}, {1, 2}, {2, 4}, {4, 0}, {5, 0}, {99, 0}};
    for (const Case& c : cases) {
        Fixture f;
        BRPCGame& g = f.G();
        // Slot i stands in column 2 * i, so the blinked hex identifies the troop: slot 2 must
        // blink at (4, 1).
        for (int i = 0; i < 6; ++i) f.w.Troop(0, 0, 2 * i, 1);
        g.GetTroop(0, 1)->flags |= kTroopActed;
        g.GetTroop(0, 3)->SetPresence(5);
        g.GetTroop(0, 5)->SetPresence(0);
        g.nextTroopCursor = c.cursor;
        g.SelectNextReadyTroop();
        EXPECT_EQ(g.nextTroopCursor, c.next) << c.cursor;
        EXPECT_EQ(f.rec.blinks, (std::vector<std::pair<int, int>>{{2 * c.next, 1}})) << c.cursor;
        EXPECT_EQ(f.rec.troopsShown, (std::vector<std::pair<int, int>>{{0, c.next}}));
        EXPECT_EQ(f.rec.hexesShown, (std::vector<std::pair<int, int>>{{2 * c.next, 1}}));
        EXPECT_EQ(f.rec.moveCostRefreshes, 1);
    }
}

TEST(MoveModes, NextReadyTroopWithNoneReadyChangesNothing) {
    Fixture f;
    BRPCGame& g = f.G();
    for (int i = 0; i < 3; ++i) f.w.Troop(0, 0, i, 1);
    for (int i = 0; i < 3; ++i) g.GetTroop(0, i)->flags |= kTroopActed;
    g.nextTroopCursor = 1;
    g.SelectNextReadyTroop();
    EXPECT_EQ(g.nextTroopCursor, 1);
    EXPECT_TRUE(f.rec.blinks.empty());
    EXPECT_TRUE(f.rec.troopsShown.empty());
    g.GetTroop(0, 1)->flags = 0;  // the cursor's own troop is found last
    g.SelectNextReadyTroop();
    EXPECT_EQ(g.nextTroopCursor, 1);
    EXPECT_EQ(f.rec.blinks.size(), 1u);
}

TEST(MoveModes, NextOwnBuildingWrapsAround) {
    Fixture f;
    BRPCGame& g = f.G();
    // Side 0 owns buildings 0 and 3; building 1 belongs to side 1 and building 2 to nobody. The
    // search therefore goes 0, 3 and back to 0.
    const int owners[] = {1, 2, 0, 1};  // side + 1
    for (int i = 0; i < 4; ++i) {
        BRPCBuilding b{};
        b.owner = static_cast<uint8_t>(owners[i]);
        b.col = i;
        b.row = 3;
        g.Buildings().push_back(b);
    }
    g.SelectNextOwnBuilding();
    EXPECT_EQ(g.nextBuildingCursor, 0);
    g.SelectNextOwnBuilding();
    EXPECT_EQ(g.nextBuildingCursor, 3);
    g.SelectNextOwnBuilding();
    EXPECT_EQ(g.nextBuildingCursor, 0);
    EXPECT_EQ(f.rec.blinks, (std::vector<std::pair<int, int>>{{0, 3}, {3, 3}, {0, 3}}));
    EXPECT_EQ(f.rec.hexesShown.size(), 3u);
    // Side 4 would need owner 5, which no building has. The search then ends after one round, with
    // the cursor left at 0 and no further blink.
    g.TurnState().current = 4;  // owns nothing
    g.SelectNextOwnBuilding();
    EXPECT_EQ(g.nextBuildingCursor, 0);
    EXPECT_EQ(f.rec.blinks.size(), 3u);
}

}  // namespace
