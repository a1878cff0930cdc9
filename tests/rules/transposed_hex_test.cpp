// Choices and scans that take a hex, on maps wider than tall with col != row, so that reading
// (row, col) for (col, row) gives a different answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "rules/ai_scanners_support.h"
#include "rules/resupply.h"
#include "rules/target_scanners.h"
#include "tests/rules/supply_world.h"
#include "tests/rules/works_world.h"

namespace {
using supply::World;

// Two own factories of equal score at (5, 1) and (1, 5); the objective place lies on (5, 1) only.
TEST(TransposedHex, HomeHexTakesTheBuildingOnTheObjectivePlace) {
    World w(9, 7);
    w.UseMap({".........", ".....F...", ".........", ".........", ".........", ".F.......", "........."});
    BRPCGame& g = w.G();
    w.Building(5, 1, 1);
    w.Building(1, 5, 1);
    BRPCPlace place{};
    place.name[0] = 'P';
    place.col = 5;
    place.row = 1;
    place.objective = 1;
    g.CellAt(5, 1).place = static_cast<uint16_t>(g.AddPlace(place) + 1);
    EXPECT_EQ(g.FindHomeHex(0), (BRPCHexPoint{5, 1}));

    // The same with the place moved to the other factory: the answer follows it.
    g.CellAt(5, 1).place = 0;
    g.CellAt(1, 5).place = 1;
    EXPECT_EQ(g.FindHomeHex(0), (BRPCHexPoint{1, 5}));
}

// A helicopter may be supplied by a truck only where it can land: the one hex next to the truck
// at (5, 2) whose land takes helicopters is (6, 2); its transpose (2, 6) is plain land.
TEST(TransposedHex, RefitPointNextToALandingSupplierIsWhereTheHelicopterCanLand) {
    World w(9, 7);
    w.UseMap({".........", ".........", "......A..", ".........", ".........", ".........", "........."});
    const BRPCTroop& heli = w.Troop(0, 0, supply::kHelicopter, 2, 2);
    ASSERT_EQ(GetWeaponCategory(w.G().TroopWeapon(heli)), 2);
    w.Troop(0, 1, supply::kSupplyTruck, 5, 2);
    BRPCRefitPointScanner s(w.G(), 0, 0, -1);
    s.needRefuel = 1;
    ASSERT_EQ(s.RunFromTroop(), 1);
    int col = -1, row = -1;
    ASSERT_TRUE(s.GetCandidateHex(0, col, row));
    EXPECT_EQ(std::tie(col, row), std::make_tuple(6, 2));
    EXPECT_EQ(s.GetCandidates().items[0].extra, 2) << "the truck, slot 1";
}

// Where a country may produce: an own factory at (5, 1), plain land at (1, 5).
TEST(TransposedHex, ProductionMaskIsTheFactorysHexOnly) {
    World w(9, 7);
    w.UseMap({".........", ".....F...", ".........", ".........", ".........", ".........", "........."});
    w.Rule(13);  // no capital needed nearby
    w.Building(5, 1, 1);
    EXPECT_EQ(w.G().GetProductionMask(5, 1, 0), 0x08);
    EXPECT_EQ(w.G().GetProductionMask(1, 5, 0), 0);
}

// A troop produced on (5, 1) stands there, sees from there and marks that hex for repainting.
TEST(TransposedHex, ProducedTroopStandsWhereItWasMade) {
    World w(9, 7);
    w.Rule(3);  // fog of war
    BRPCGame& g = w.G();
    g.GetCountry(0).funds = 1000000;
    g.RecomputeVisibility();
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 9; ++c) g.DirtyHexes()->Clear(c, r);
    ASSERT_EQ(g.ProduceTroop(5, 1, 0, supply::kTank, false), 0);
    BRPCHexTroop at{};
    EXPECT_TRUE(g.GetTroopAtHex(5, 1, 2, at));
    EXPECT_FALSE(g.GetTroopAtHex(1, 5, 2, at));
    EXPECT_TRUE(g.DirtyHexes()->IsMarked(5, 1));
    EXPECT_FALSE(g.DirtyHexes()->IsMarked(1, 5));
    EXPECT_TRUE(g.Visibility().IsVisible(0, 6, 1, 2));
    EXPECT_FALSE(g.Visibility().IsVisible(0, 1, 5, 2));
    EXPECT_EQ(g.ProduceTroop(5, 1, 0, supply::kTank, false), -1) << "the hex is taken";
    EXPECT_EQ(g.ProduceTroop(1, 5, 0, supply::kTank, false), 1);
}

// Headquarters troops are listed at their own hexes.
TEST(TransposedHex, CollectHeadquartersGivesTheTroopsHex) {
    World w(9, 7);
    w.Troop(0, 0, supply::kHeadquarters, 5, 1);
    std::vector<BRPCHexPoint> out;
    EXPECT_EQ(w.G().CollectHeadquarters(0, out), 1);
    EXPECT_EQ(out, (std::vector<BRPCHexPoint>{{5, 1}}));
}

// Resupply at the troop's own hex: the factory under a tank at (5, 1) refuels it; a helicopter
// on the helicopter ground at (5, 3) is refuelled by the truck next to it. A truck placed on
// (6, 3), helicopter ground too, could serve it; placed on the plain at (4, 3) it could not.
TEST(TransposedHex, ResupplyLooksAtTheTroopsOwnHex) {
    World w(9, 7);
    w.UseMap({".........", ".....F...", ".........", ".....AA..", ".........", ".........", "........."});
    w.Building(5, 1, 1);
    BRPCTroop& tank = w.Troop(0, 0, supply::kTank, 5, 1);
    tank.fuel = 10;
    ResupplyTroop(w.G(), 0, 0);
    EXPECT_EQ(tank.fuel, 50) << "refuelled by the factory";

    BRPCTroop& heli = w.Troop(0, 1, supply::kHelicopter, 5, 3);
    heli.fuel = 10;
    w.Troop(0, 2, supply::kSupplyTruck, 6, 3);
    EXPECT_TRUE(w.G().CanSupplyAdjacent(6, 3, 0, 2));
    EXPECT_FALSE(w.G().CanSupplyAdjacent(4, 3, 0, 2)) << "plain land next to the helicopter";
    ResupplyTroop(w.G(), 0, 1);
    EXPECT_EQ(heli.fuel, 50) << "refuelled by the truck";
}

// A tank at (5, 1) next to an enemy tank at (6, 1), an enemy town at (4, 1) and an enemy pillbox
// at (6, 2); the transposed hexes lie off the 9 x 5 map.
TEST(TransposedHex, CombatAndDemolitionTargetsAroundTheUnit) {
    works::World w;
    w.w.Map(9, 5);
    const int me = w.Troop(0, works::kTank, 5, 1);
    const int enemy = w.Troop(1, works::kTank, 6, 1);
    w.Building(works::kTown, 4, 1, 2);
    w.Pillbox(6, 2, 10);
    w.G().RecomputeVisibility();

    BRPCCombatTargetScanner combat(w.G(), 0, me, 5, 1, 0);
    combat.Run();
    ASSERT_EQ(combat.targets.size(), 1u);
    EXPECT_EQ(combat.targets[0].list, 1);
    EXPECT_EQ(combat.targets[0].index, enemy);

    BRPCDestroyTargetScanner demolish(w.G(), 0, me, 5, 1, false);
    demolish.Run();
    std::vector<BRPCHexPoint> hexes;
    int col = -1, row = -1;
    for (int i = 0; demolish.GetCandidateHex(i, col, row); ++i) hexes.push_back({col, row});
    std::sort(hexes.begin(), hexes.end(),
              [](BRPCHexPoint a, BRPCHexPoint b) { return std::tie(a.col, a.row) < std::tie(b.col, b.row); });
    EXPECT_EQ(hexes, (std::vector<BRPCHexPoint>{{4, 1}, {6, 2}}));
}

}  // namespace
