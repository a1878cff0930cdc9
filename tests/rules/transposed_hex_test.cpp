// Choices and scans that take a hex, on maps wider than tall with col != row, so that reading
// (row, col) for (col, row) gives a different answer.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "rules/ai_scanners_support.h"
#include "tests/rules/supply_world.h"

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

}  // namespace
