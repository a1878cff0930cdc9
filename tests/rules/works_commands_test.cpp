// Merge, split, pillbox and bridge building, and jamming.
#include <gtest/gtest.h>

#include "tests/rules/works_world.h"

using namespace works;

namespace {

// One merge run: the kind of move before it and the partner's fuel expected after it.
struct MergeCase {
    bool fast;
    int fuelAfter;
};

}  // namespace

// Partner 3 machines (fuel 60, experience 100, fatigue 10) takes 2 machines of an actor with
// fuel 41, experience 600 and fatigue 30 over a hex of cost 1 (2 after a fast move).
TEST(WorksMerge, WeightedAveragesThreeToTwo) {
    // The actor pays for the move before fuel is averaged, and the division drops the remainder:
    // 260 / 5 = 52 after a normal move, 258 / 5 = 51 after a fast one.
    for (const MergeCase& c : {MergeCase{false, (40 * 2 + 180) / 5}, MergeCase{true, (39 * 2 + 180) / 5}}) {
        World w;
        const int actor = w.Troop(0, kTank, 4, 4, 20);
        const int partner = w.Troop(0, kTank, 5, 4, 30);
        BRPCTroop& a = w.T(0, actor);
        BRPCTroop& p = w.T(0, partner);
        a.fuel = 41, a.experience = 600, a.fatigue = 30, a.ammo[0] = 10, a.ammo[1] = 9;
        p.fuel = 60, p.experience = 100, p.fatigue = 10, p.ammo[0] = 5, p.ammo[1] = 4;
        w.Act(0, actor);
        w.ClearDirty();
        // The third argument is the strength the partner should end with, not the amount moved: 50
        // over its own 30 takes 20 from the actor.
        w.G().MergeTroops(0, partner, 50, c.fast);
        EXPECT_EQ(p.strength, 50);
        EXPECT_EQ(a.strength, 0);  // all machines handed over: the arrival removes it
        EXPECT_EQ(p.fuel, c.fuelAfter) << c.fast;
        EXPECT_EQ(p.experience, (300 + 1200) / 5);
        EXPECT_EQ(p.fatigue, (30 + 60) / 5);
        EXPECT_EQ(p.ammo[0], (2 * 10 + 3 * 5) / 5);
        // Averaging would have given (2 * 9 + 3 * 4) / 5 = 6, so 4 shows that this arm was left
        // out.
        EXPECT_EQ(p.ammo[1], 4);  // the actor's arm set supplies no arm 1
        EXPECT_TRUE(p.flags & kTroopActed);
        EXPECT_TRUE(w.Dirty(4, 4));
        EXPECT_TRUE(w.Dirty(5, 4));
    }
}

// Three limits on the requested strength. Here both the partner and the request are zero, so there
// are no machines to weight by and the partner's fuel must stay as it was.
TEST(WorksMerge, NothingHandedOverNeverDividesByZeroNorGivesBack) {
    World w;
    const int actor = w.Troop(0, kTank, 4, 4, 20);
    const int partner = w.Troop(0, kTank, 5, 4, 0);  // no machines
    w.T(0, partner).fuel = 7;
    w.Act(0, actor);
    w.G().MergeTroops(0, partner, 0, false);
    EXPECT_EQ(w.T(0, partner).fuel, 7);
    EXPECT_EQ(w.T(0, actor).strength, 20);

    w.T(0, partner).strength = 30;
    // Taken literally, 10 - 30 would move 20 strength back to the actor.
    w.G().MergeTroops(0, partner, 10, false);  // below the partner's own: nothing moves
    EXPECT_EQ(w.T(0, actor).strength, 20);
    EXPECT_EQ(w.T(0, partner).strength, 30);

    // The request asks for 70 more, but the actor has just 20 strength to give, so the partner
    // ends at 50.
    w.G().MergeTroops(0, partner, 100, false);  // more than the actor has: held to its 2
    EXPECT_EQ(w.T(0, actor).strength, 0);
    EXPECT_EQ(w.T(0, partner).strength, 50);
}

// A split part copies the troop's record, then gets its own strength, position, fuel and acted
// flag. It goes into a freed slot if there is one, and the returned value is that slot's index.
TEST(WorksSplit, CopyOnTheSplitHexInTheFirstFreeSlot) {
    World w;
    const int a = w.Troop(0, kTank, 4, 4, 50);
    const int gap = w.Troop(0, kTank, 1, 1);
    // Clearing the record frees the slot but leaves the map alone, so the hex entry is emptied
    // separately on the next line.
    w.T(0, gap) = BRPCTroop{};
    w.G().SetHexTroop(1, 1, 2, 0, 0);
    w.T(0, a).fuel = 30;
    w.T(0, a).experience = 70;
    w.Act(0, a);
    w.ClearDirty();
    const int n = w.G().SplitTroop(5, 4, 20, true);
    ASSERT_EQ(n, gap);
    const BRPCTroop& x = w.T(0, n);
    EXPECT_EQ(x.strength, 20);
    EXPECT_EQ(w.T(0, a).strength, 30);
    EXPECT_EQ(x.col, 5);
    EXPECT_EQ(x.row, 4);
    EXPECT_EQ(x.fuel, 28);  // cost 1, doubled after a fast move
    EXPECT_EQ(x.experience, 70);
    EXPECT_TRUE(x.flags & kTroopActed);
    // Only the part that moved away has acted; the troop it came from can still be given orders.
    EXPECT_FALSE(w.T(0, a).flags & kTroopActed);
    EXPECT_TRUE(w.G().IsTroopStandingAt(5, 4, 2, 0, n));
    EXPECT_TRUE(w.Dirty(5, 4));
    EXPECT_TRUE(w.Dirty(4, 4));
    // The gap is filled now, so the next part goes to the end of the list and its index is the new
    // count minus one.
    const int appended = w.G().SplitTroop(3, 4, 10, false);
    EXPECT_EQ(appended, w.G().Troops().List(0).count - 1);
}

// A part must have some strength and leave some behind, so both 0 and the full 50 are refused with
// -1.
TEST(WorksSplit, RefusedWhenTheListIsFullOrTheStrengthLeavesNothing) {
    World w;
    const int a = w.Troop(0, kTank, 4, 4, 50);
    w.Act(0, a);
    EXPECT_EQ(w.G().SplitTroop(5, 4, 0, false), -1);
    EXPECT_EQ(w.G().SplitTroop(5, 4, 50, false), -1);
    BRPCTroopList& list = w.G().Troops().List(0);
    // Copies of a live troop fill the remaining slots, so none of them can pass as free. The slots
    // are written directly, which is why the count is set by hand afterwards.
    for (int i = list.count; i < kTroopSlotsPerList; ++i) {
        list.slots[i] = w.T(0, a);
        list.slots[i].col = list.slots[i].row = 0;
    }
    list.count = kTroopSlotsPerList;
    // A strength of 20 was a valid request, so the full list is the reason for this refusal.
    // Nothing may change: not the strength, the count or the target hex.
    EXPECT_EQ(w.G().SplitTroop(5, 4, 20, false), -1);
    EXPECT_EQ(w.T(0, a).strength, 50);
    EXPECT_EQ(list.count, kTroopSlotsPerList);
    EXPECT_FALSE(w.G().IsTroopAtHex(5, 4, 2));
}

// The refusal has to come before strength is taken or a slot is used, or the troop would lose
// machines to a part that was not placed.
TEST(WorksSplit, NeverOntoAHexAnotherTroopHolds) {
    World w;
    const int a = w.Troop(0, kTank, 4, 4, 50);
    const int enemy = w.Troop(1, kTank, 5, 4);
    w.Act(0, a);
    const int count = w.G().Troops().List(0).count;
    EXPECT_EQ(w.G().SplitTroop(5, 4, 20, false), -1);
    EXPECT_EQ(w.T(0, a).strength, 50);
    EXPECT_EQ(w.G().Troops().List(0).count, count);
    EXPECT_TRUE(w.G().IsTroopStandingAt(5, 4, 2, 1, enemy));
}

// The check for an interceptor is made around the new part, not around the troop it left. The
// enemy becomes side 0 and the part side 1, with no arm chosen for it yet.
TEST(WorksSplit, SplitOffPartAloneIsIntercepted) {
    World w;
    const int a = w.Troop(0, kTank, 3, 4, 50);
    const int enemy = w.Troop(1, kTank, 5, 4);  // next to the split hex, two from the troop
    w.Act(0, a);
    // Set by hand, as the request that SplitTroop looks for an interceptor once the part is in
    // place.
    w.G().splitIntercepted = 1;
    const int n = w.G().SplitTroop(4, 4, 20, false);
    ASSERT_GE(n, 0);
    const BRPCEngagement& e = w.G().engagement;
    EXPECT_EQ(e.side[0].list, 1);
    EXPECT_EQ(e.side[0].index, enemy);
    EXPECT_EQ(e.side[1].list, 0);
    EXPECT_EQ(e.side[1].index, n);
    EXPECT_EQ(e.side[1].arm, -1);
    ASSERT_FALSE(w.battle->log.empty());
    // The notice names the new part by list and index, and it must be the first thing logged.
    EXPECT_EQ(w.battle->log.front(), "notice 7,0," + std::to_string(n));

    World far;
    const int b = far.Troop(0, kTank, 1, 1, 50);
    far.Troop(1, kTank, 8, 8);  // out of its zone
    far.Act(0, b);
    far.G().splitIntercepted = 1;
    far.G().SplitTroop(2, 1, 20, false);
    // With no enemy in reach the request is withdrawn, so the caller sees that no fight follows.
    EXPECT_EQ(far.G().splitIntercepted, 0);
    EXPECT_TRUE(far.battle->log.empty());
}

// Building replaces the hex's land, and the new land does not permit a pillbox. That alone stops a
// second one on the same hex, and the refused call costs no round.
TEST(WorksEngineering, PillboxOnlyWhereTheLandAllowsIt) {
    World w;
    const int e = w.Troop(0, kEngineer, 4, 4);
    w.Act(0, e);
    w.ClearDirty();
    w.G().BuildPillbox();
    EXPECT_EQ(w.G().TerrainAt(4, 4).terrain, kPillboxLand);
    EXPECT_EQ(w.G().TerrainAt(4, 4).picture, 20);
    ASSERT_EQ(w.G().Pillboxes().size(), 1u);
    EXPECT_EQ(w.G().Pillboxes()[0].col, 4);
    EXPECT_EQ(w.G().Pillboxes()[0].row, 4);
    EXPECT_EQ(w.G().Pillboxes()[0].durability, 10);
    EXPECT_EQ(w.T(0, e).ammo[1], 4);  // the works arm
    EXPECT_TRUE(w.Dirty(4, 4));
    w.G().BuildPillbox();  // a pillbox hex has no pillbox flag
    EXPECT_EQ(w.G().Pillboxes().size(), 1u);
    EXPECT_EQ(w.T(0, e).ammo[1], 4);
}

// Opposite directions share a picture, since the bridge lies along the same line: 0 and 3 give
// offset 2, 1 and 4 give 0, 2 and 5 give 1. The seventh case is a hex that is not a neighbour,
// which falls back to offset 2.
TEST(WorksEngineering, BridgePictureByDirectionAndOwnBuilding) {
    const int offset[7] = {2, 0, 1, 2, 0, 1, 2};
    for (int dir = 0; dir < 7; ++dir) {
        World w;
        const int e = w.Troop(0, kEngineer, 4, 4);
        const BRPCHexPoint at = dir < 6 ? w.G().Neighbor(4, 4, dir) : BRPCHexPoint{7, 7};
        w.G().TerrainAt(at.col, at.row) = BRPCTerrainCell{kRiver, 0, 2, 9};
        w.Act(0, e);
        w.ClearDirty();
        w.G().BuildBridge(at.col, at.row);
        const BRPCTerrainCell& cell = w.G().TerrainAt(at.col, at.row);
        EXPECT_EQ(cell.terrain, kBridge);
        EXPECT_EQ(cell.picture, 40 + offset[dir]) << dir;
        EXPECT_EQ(cell.river, 0);
        ASSERT_EQ(w.G().BuildingCount(), 1);
        const BRPCBuilding& b = w.G().GetBuilding(0);
        EXPECT_EQ(b.owner, 1);
        EXPECT_EQ(b.durability, 8);
        EXPECT_EQ(b.occupation, 2);
        // The cell holds the building index plus one, so the first building is 1.
        EXPECT_EQ(w.G().CellAt(at.col, at.row).building, 1);
        EXPECT_EQ(w.T(0, e).ammo[1], 4);
        EXPECT_TRUE(w.Dirty(at.col, at.row));
    }
}

// A built bridge must behave like a building set up with the map. The enemy takes it first, then
// the engineer strikes twice: 8 - 5 = 3, and the second 5 brings it to zero.
TEST(WorksEngineering, NewBridgeCanBeTakenAndDestroyed) {
    World w;
    const BRPCHexPoint at = w.G().Neighbor(4, 4, 3);
    w.G().TerrainAt(at.col, at.row).terrain = kRiver;
    w.Act(0, w.Troop(0, kEngineer, 4, 4));
    w.G().BuildBridge(at.col, at.row);
    w.G().BuildBridge(4, 4);  // plain land: no bridge
    ASSERT_EQ(w.G().BuildingCount(), 1);
    const int enemy = w.Troop(1, kTank, at.col, at.row, 50);
    w.Act(1, enemy);
    w.G().OccupyBuilding();
    EXPECT_EQ(w.G().GetBuilding(0).owner, 2);
    // Slot 0 is the engineer again; the enemy was the acting troop until now.
    w.Act(0, 0);
    w.G().DestroyAt(at.col, at.row, false);  // 5 machines x 1 against 8
    w.G().DestroyAt(at.col, at.row, false);
    EXPECT_EQ(w.G().GetBuilding(0).wrecked, 1);
    EXPECT_FALSE(w.T(1, enemy).InUse());  // lost with the bridge
}

// Jamming depends on distance and side, not on sight. The enemy two hexes away is marked with the
// jamming country plus one, while the one four hexes away, the ally and the enemy missile keep 0.
TEST(WorksJamming, MarksEnemiesInRangeSeenOrNot) {
    World w;
    const int e = w.Troop(0, kEngineer, 4, 4);  // ECM range 2
    const int near = w.Troop(1, kTank, 6, 4);
    const int farther = w.Troop(1, kTank, 8, 4);
    const int ally = w.Troop(2, kTank, 5, 4);
    const int missile = w.Troop(kMissileListBase + 1, kMissile, 4, 5);
    w.w.Rule(3);  // fog of war: the engineer sees no further than its neighbours
    w.G().RecomputeVisibility();
    // Guards the setup: if the engineer could see this enemy, the mark below would not show that
    // unseen troops are jammed.
    ASSERT_FALSE(w.G().IsTroopSeenBy(0, 1, near));
    w.Act(0, e);
    w.ClearDirty();
    w.G().JamArea();
    EXPECT_EQ(w.T(1, near).jammedBy, 1);
    EXPECT_EQ(w.T(1, farther).jammedBy, 0);
    EXPECT_EQ(w.T(2, ally).jammedBy, 0);
    EXPECT_EQ(w.T(kMissileListBase + 1, missile).jammedBy, 0);
    EXPECT_EQ(w.T(0, e).ammo[2], 2);
    EXPECT_TRUE(w.Dirty(6, 4));
}

// The tank is next to the enemy, so the missing arm and not the range stops it. The engineer has
// the arm but no rounds, and gains no experience from the attempt.
TEST(WorksJamming, NothingWithoutALoadedEcmArm) {
    World w;
    const int t = w.Troop(0, kTank, 4, 4);
    const int enemy = w.Troop(1, kTank, 5, 4);
    w.Act(0, t);
    w.G().JamArea();
    EXPECT_EQ(w.T(1, enemy).jammedBy, 0);
    const int e = w.Troop(0, kEngineer, 3, 3);
    w.T(0, e).ammo[2] = 0;
    w.Act(0, e);
    w.G().JamArea();
    EXPECT_EQ(w.T(1, enemy).jammedBy, 0);
    EXPECT_EQ(w.T(0, e).experience, 0);
}

// Here the attacker is already known from ambusherList and ambusherIndex, so it goes straight into
// the engagement. Other log lines are allowed; only those that begin with "notice" fail, as rfind
// from position 0 matches nothing but a prefix.
TEST(WorksSplit, AmbusherAttacksTheSplitOffPartWithoutNotice) {
    World w;
    const int a = w.Troop(0, kTank, 3, 4, 50);
    const int enemy = w.Troop(1, kTank, 5, 4);
    w.Act(0, a);
    w.G().splitAmbushed = 1;
    w.G().ambusherList = 1;
    w.G().ambusherIndex = enemy;
    const int n = w.G().SplitTroop(4, 4, 20, false);
    ASSERT_GE(n, 0);
    EXPECT_EQ(w.G().engagement.side[0].index, enemy);
    EXPECT_EQ(w.G().engagement.side[1].index, n);
    for (const std::string& line : w.battle->log) EXPECT_NE(line.rfind("notice", 0), 0u) << line;
}
