// Occupancy queries that count only the troops a viewer sees.
#include <gtest/gtest.h>

#include "tests/support/scenario_fixture.h"

namespace {

TEST(OccupancyVisibility, OnlySeenTroopsCount) {
    fixture::Scenario s;
    s.AddLand(fixture::Land("平地", kLandBasic));
    const int inf = s.AddWeapon(fixture::Weapon("歩兵", 2, 1, 1, 10));
    s.Commit();
    s.Map({"....", "....", "...."}, {});
    s.Country(0, 1, 0x02);
    s.Country(1, 2, 0x01);
    s.Country(2, 2);
    BRPCGame& g = s.G();
    s.Troop(0, 0, inf, 0, 0);
    s.Troop(2, 0, inf, 3, 2);
    s.Troop(1, 0, inf, 2, 1);

    // Before the grids exist nothing is hidden.
    EXPECT_TRUE(g.IsVisibleOtherTroopAtHex(3, 2, 2, 0, 0));
    EXPECT_FALSE(g.IsVisibleOtherTroopAtHex(0, 0, 2, 0, 0));  // the mover itself
    EXPECT_TRUE(g.IsVisibleTroopAtHex(3, 2, 0));

    g.CreateSpatialGrids();  // nothing seen yet
    EXPECT_FALSE(g.IsVisibleOtherTroopAtHex(3, 2, 2, 0, 0));
    EXPECT_FALSE(g.IsVisibleTroopAtHex(3, 2, 0));
    EXPECT_TRUE(g.IsVisibleOtherTroopAtHex(2, 1, 2, 0, 0));  // an ally is always seen
    EXPECT_TRUE(g.IsVisibleTroopAtHex(2, 1, 0));
    EXPECT_FALSE(g.IsVisibleTroopAtHex(1, 1, 0));  // an empty hex
}

}  // namespace
