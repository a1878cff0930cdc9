// The routines the behaviours share: making way, stepping off a carrier, the next step toward
// a far hex, the fuel test, and the searches for units.
#include <deque>

#include "ai/think_codes.h"
#include "tests/ai/ai_world.h"

using namespace aitest;

TEST(ThinkRoutines, MoveAsideOnlyMarksAUnitThatHasActed) {
    World w;
    const int tank = w.Unit(0, Tank, 3, 1);
    BRPCThinker t(w.G(), 0, w.stop, w.services);
    w.T(0, tank).flags |= kTroopActed;
    EXPECT_FALSE(t.MoveAside(tank, false));
    EXPECT_EQ(w.T(0, tank).missionCode, BRPCAiState::MustMakeWay);
    EXPECT_EQ(w.T(0, tank).col, 3);
    w.T(0, tank).flags &= ~kTroopActed;
    w.T(0, tank).missionCode = 0;
    ASSERT_TRUE(t.MoveAside(tank, false));
    EXPECT_EQ(HexDistance({3, 1}, {w.T(0, tank).col, w.T(0, tank).row}), 1);
    EXPECT_TRUE(w.T(0, tank).flags & kTroopActed);
    EXPECT_EQ(CollectGhostUnits(w.G()), "");
}

TEST(ThinkRoutines, StepOffCarrierOnlyFromTheGivenHex) {
    World w;
    const int heli = w.Unit(0, Heli, 3, 1);
    const int inf = static_cast<int>(w.G().Troops().List(0).count);
    w.s.Aboard(0, inf, Infantry, 0, heli).SetArmSet(w.G(), 0);
    BRPCThinker t(w.G(), 0, w.stop, w.services);
    BRPCMoveRange range(w.G(), 0, inf);
    range.budget = 5;
    range.Compute();
    EXPECT_FALSE(t.StepOffCarrier(4, 1, inf, &range));
    EXPECT_TRUE(w.T(0, inf).flags & kTroopAboard);
    ASSERT_TRUE(t.StepOffCarrier(3, 1, inf, &range));
    EXPECT_FALSE(w.T(0, inf).flags & kTroopAboard);
    EXPECT_EQ(HexDistance({3, 1}, {w.T(0, inf).col, w.T(0, inf).row}), 1);
}

TEST(ThinkRoutines, NextStepTowardAFarHex) {
    World w({"............", "............", "............"});
    const int tank = w.Unit(0, Tank, 0, 1);
    w.G().GetCountry(0).targetCountry = 1;
    BRPCThinker t(w.G(), 0, w.stop, w.services);
    BRPCMoveRange range(w.G(), 0, tank);
    range.budget = 1000;
    range.Compute();
    // Five move points along the row: the step ends five hexes on.
    const BRPCHexPoint p = t.NextStepToward(&range, tank, 11, 1, false);
    EXPECT_EQ(HexDistance({0, 1}, p), 5);
    // Closer only: with the target's home where the tank stands, no step is closer.
    w.SetHome(1, 0, 1);
    w.G().InvalidateDistanceMaps();
    w.G().FlushStaleDistanceMaps();
    EXPECT_EQ(t.NextStepToward(&range, tank, 11, 1, true), (BRPCHexPoint{0, 1}));
    // No move points: no step at all.
    w.T(0, tank).fuel = 0;
    w.Weapon(Tank).armSets[0].move = 0;
    EXPECT_EQ(t.NextStepToward(&range, tank, 11, 1, false), (BRPCHexPoint{-1, -1}));
}

TEST(ThinkRoutines, FuelIsSafeAboveSixtyPercentOrWithARefitPointInReach) {
    World w({"D.......", "........", "........"});
    w.s.Building(0, 0, 1);
    const int tank = w.Unit(0, Tank, 3, 1);
    BRPCThinker t(w.G(), 0, w.stop, w.services);
    EXPECT_TRUE(t.IsFuelSafeAt(0, tank, 3, 1, 0));
    w.T(0, tank).fuel = 20;  // 40 %: spare 20 - 5 / 2 - cost
    EXPECT_TRUE(t.IsFuelSafeAt(0, tank, 3, 1, 0));
    EXPECT_FALSE(t.IsFuelSafeAt(0, tank, 3, 1, 16));
    w.G().GetBuilding(0).owner = 2;  // the depot is the enemy's now
    EXPECT_FALSE(t.IsFuelSafeAt(0, tank, 3, 1, 0));
}

TEST(ThinkRoutines, NearestOfRoleWithinZonesOfControlFirst) {
    World w({"~~~~~~~~~~~", "...........", "~~~~~~~~~~~"});
    w.G().RulesInForce().SetRule(1, 1);  // zones of control
    const int nearAA = w.Unit(0, AntiAir, 2, 1);
    const int farAA = w.Unit(0, AntiAir, 10, 1);
    w.Unit(1, Tank, 3, 0);  // on the water north of the road: its zone covers the road near it
    w.G().RecomputeZocAndJamming();
    BRPCThinker t(w.G(), 0, w.stop, w.services);
    EXPECT_EQ(t.FindNearestOfRole(6, 1, BRPCWeaponRole::AntiAir, -1), farAA);
    EXPECT_EQ(t.FindNearestIdleUnit(6, 1, kAiGroundLayer, BRPCWeaponRole::AntiAir), farAA);
    w.T(0, farAA).orderCode = BRPCAiMission::GuardHome;  // no longer idle; the zone blocks the other
    EXPECT_EQ(t.FindNearestIdleUnit(6, 1, kAiGroundLayer, BRPCWeaponRole::AntiAir), -1);
    w.T(0, farAA).state = 0;  // gone: the near one reaches without zones of control
    EXPECT_EQ(t.FindNearestOfRole(6, 1, BRPCWeaponRole::AntiAir, -1), nearAA);
}

TEST(ThinkRoutines, GuardsOccupiersAndPickupClaims) {
    World w;
    const int a = w.Unit(0, Tank, 1, 1);
    const int b = w.Unit(0, Tank, 2, 1);
    const int c = w.Unit(0, Heli, 3, 1);
    const int d = w.Unit(0, Heli, 4, 1);
    w.T(0, a).missionCode = BRPCAiState::GuardDuty;
    w.T(0, a).missionValue = 4;
    w.T(0, b).missionCode = BRPCAiState::GuardDuty;
    w.T(0, b).missionValue = 4;
    w.T(0, b).orderCode = BRPCAiMission::AwaitAirlift;
    w.T(0, b).target1 = 3;  // building 2
    w.T(0, c).orderCode = BRPCAiMission::FetchOccupier;
    w.T(0, c).target1 = static_cast<uint16_t>(b);
    w.T(0, c).target2 = 7;
    w.T(0, d).orderCode = BRPCAiMission::FetchOccupier;
    w.T(0, d).target1 = static_cast<uint16_t>(b);
    w.T(0, d).target2 = 4;
    BRPCThinker t(w.G(), 0, w.stop, w.services);
    EXPECT_EQ(t.CountGuards(4), 2);
    EXPECT_EQ(t.CountGuards(3), 0);
    EXPECT_TRUE(t.HasOccupierFor(2));
    EXPECT_FALSE(t.HasOccupierFor(3));
    EXPECT_EQ(t.GetLowestPickupClaim(b), 4);
    EXPECT_EQ(t.GetLowestPickupClaim(a), 10000);
}

TEST(ThinkRoutines, ArmSetForTheTargetsTheCensusCounts) {
    World w({"D.......", "........", "........"});
    w.s.Building(0, 0, 1);
    BRPCWeapon& aa = w.Weapon(AntiAir);
    aa.arms[0].hitPower = 5;
    aa.arms[0].attack[0] = 50;  // set 0 is against aircraft
    aa.arms[1].hitPower = 5;
    aa.arms[1].attack[2] = 50;  // set 1 against ground targets
    aa.armSets[0].ammo[0] = 5;
    aa.armSets[1].ammo[1] = 5;
    aa.armSets[1].move = 5;
    const int unit = w.Unit(0, AntiAir, 1, 1);
    w.Unit(1, Tank, 7, 2);
    w.G().GetCountry(0).targetCountry = 1;
    BRPCThinker t(w.G(), 0, w.stop, w.services);
    t.CountTargetUnits();
    EXPECT_EQ(t.ChooseArmSetAt(unit, 0, 0), 1);   // no aircraft to shoot at: the ground set
    EXPECT_EQ(t.ChooseArmSetAt(unit, 1, 1), -1);  // no building that rearms it here
    w.Unit(1, Fighter, 7, 0);
    t.CountTargetUnits();
    EXPECT_EQ(t.ChooseArmSetAt(unit, 0, 0), -1);  // the current set has targets
}

TEST(ThinkRoutines, ShuffleSwapsAQuarterOfTheListInRandomPairs) {
    World w;
    std::deque<int> script = {0, 8, 3, 3};  // pairs (0, 8) and (3, 3): one swap, one no-op
    int draws = 0;
    w.G().RandomPool().SetValid(0);
    w.G().RandomPool().SetLibraryRandom([&] {
        ++draws;
        const int v = script.empty() ? 0 : script.front();
        if (!script.empty()) script.pop_front();
        return v;
    });
    BRPCThinker t(w.G(), 0, w.stop, w.services);
    int one[1] = {5};
    t.Shuffle(one, 1);
    EXPECT_EQ(draws, 0);
    int items[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    t.Shuffle(items, 9);
    EXPECT_EQ(draws, 4);
    EXPECT_EQ(std::vector<int>(items, items + 9), (std::vector<int>{8, 1, 2, 3, 4, 5, 6, 7, 0}));
}
