// The home hex of a country, its headquarters hex and the home-distance maps.
#include <gtest/gtest.h>

#include "tests/rules/supply_world.h"

namespace {
using supply::World;

TEST(HomeHex, CapitalInRowOrderComesFirst) {
    World w;
    w.UseMap({"....F....", "......C..", "..C......"});
    w.Building(4, 0, 1);
    w.Building(6, 1, 1);
    w.Building(2, 2, 1);
    w.Troop(0, 0, supply::kHeadquarters, 0, 0);
    EXPECT_EQ(w.G().FindHomeHex(0), (BRPCHexPoint{6, 1}));
}

TEST(HomeHex, FirstHeadquartersInSlotOrderWithoutACapital) {
    World w;
    w.UseMap({"....F....", "......C.."});
    w.Building(4, 0, 1);
    w.Building(6, 1, 2);  // another country's capital
    w.Troop(0, 0, supply::kTank, 0, 0);
    w.Troop(0, 1, supply::kHeadquarters, 3, 1);
    w.Troop(0, 2, supply::kHeadquarters, 1, 1);
    w.G().GetTroop(0, 1)->SetPresence(5);  // not yet arrived
    EXPECT_EQ(w.G().FindHomeHex(0), (BRPCHexPoint{1, 1}));
}

TEST(HomeHex, BestBuildingAndTies) {
    // Two factories of equal score, an airport of the same income with a stowed troop.
    World w;
    w.UseMap({"F...F...A"});
    w.Building(0, 0, 1);
    w.Building(4, 0, 1);
    w.Building(8, 0, 1);
    BRPCGame& g = w.G();
    BRPCCountry& c = g.GetCountry(0);
    g.GetBuilding(2).stow[0] = {1, 0};
    EXPECT_EQ(g.FindHomeHex(0), (BRPCHexPoint{8, 0})) << "one more stowed troop";

    g.GetBuilding(2).stow[0] = {0, 0};
    c.homeCol = 4;
    c.homeRow = 0;
    w.Script({});
    const int drawn = g.RandomPool().Counter();
    EXPECT_EQ(g.FindHomeHex(0), (BRPCHexPoint{4, 0})) << "the current home is one of the best";
    EXPECT_EQ(g.RandomPool().Counter(), drawn) << "no draw";

    c.homeCol = 2;
    w.Script({2});
    EXPECT_EQ(g.FindHomeHex(0), (BRPCHexPoint{8, 0})) << "drawn among the three";
    EXPECT_EQ(g.RandomPool().Counter(), drawn + 1);
}

TEST(HomeHex, MapCentreWhenNothingElse) {
    World w(9, 7);
    EXPECT_EQ(w.G().FindHomeHex(0), (BRPCHexPoint{4, 3}));
    EXPECT_EQ(w.G().FindHeadquartersHex(0), (BRPCHexPoint{4, 3}));
    EXPECT_EQ(w.G().GetHomeHex(8), (BRPCHexPoint{4, 3}));
}

TEST(HomeHex, HeadquartersHexPrefersAnImportantHeadquarters) {
    World w;
    w.Troop(0, 0, supply::kHeadquarters, 1, 1);
    w.Troop(0, 1, supply::kHeadquarters, 5, 5).objective = 4;
    EXPECT_EQ(w.G().FindHeadquartersHex(0), (BRPCHexPoint{5, 5}));
    EXPECT_EQ(w.G().FindHomeHex(0), (BRPCHexPoint{1, 1}));
}

TEST(HomeHex, CollectHeadquartersListsCapitalsThenHeadquarters) {
    World w;
    w.UseMap({"..C..", "....C"});
    w.Building(2, 0, 1);
    w.Building(4, 1, 1);
    w.Troop(0, 0, supply::kTank, 0, 1);
    w.Troop(0, 1, supply::kHeadquarters, 1, 1);
    std::vector<BRPCHexPoint> out{{9, 9}};
    EXPECT_EQ(w.G().CollectHeadquarters(0, out), 3);
    EXPECT_EQ(out, (std::vector<BRPCHexPoint>{{9, 9}, {2, 0}, {4, 1}, {1, 1}}));
}

// Distance maps are built on demand and kept until a refresh drops those marked stale.
TEST(HomeDistance, MapsFollowTheHomeAfterARefresh) {
    World w(9, 3);
    w.UseMap({".........", ".........", "....~...."});
    BRPCGame& g = w.G();
    w.Troop(0, 0, supply::kHeadquarters, 0, 0);
    g.UpdateHomeHex(0);
    g.RefreshDistanceMaps();
    EXPECT_EQ(g.GetHomeDistance(0, 2, 0, 0), 0);
    EXPECT_EQ(g.GetHomeDistance(0, 2, 6, 0), 6);
    EXPECT_EQ(g.GetHomeDistance(0, 2, 4, 2), -1) << "sea";
    EXPECT_EQ(g.GetHomeDistance(0, 99, 6, 0), -1) << "no such movement type";

    // The headquarters moves: the stored home follows, the cached map only after the refresh.
    g.SetHexTroop(0, 0, 2, 0, 0);
    g.GetTroop(0, 0)->col = 8;
    g.SetHexTroop(8, 0, 2, 1, 0);
    g.UpdateHomeHex(0);
    EXPECT_EQ(g.GetHomeHex(0), (BRPCHexPoint{8, 0}));
    EXPECT_EQ(g.GetHomeDistance(0, 2, 6, 0), 6);
    g.RefreshDistanceMaps();
    EXPECT_EQ(g.GetHomeDistance(0, 2, 6, 0), 2);
}

// Target country 8 ("none") and every side above 7 measure from the map centre; the maps are
// dropped with the countries' maps when a game starts.
TEST(HomeDistance, SidesAbove7MeasureFromTheMapCentre) {
    World w(9, 7);
    w.UseMap({".........", ".........", ".........", ".........", ".........", ".........", "~~~~~~~~~"});
    BRPCGame& g = w.G();
    EXPECT_EQ(g.GetHomeDistance(8, 2, 4, 3), 0);
    EXPECT_EQ(g.GetHomeDistance(8, 2, 0, 3), 4);
    EXPECT_EQ(g.GetHomeDistance(8, 2, 8, 0), 5);
    EXPECT_EQ(g.GetHomeDistance(8, 2, 4, 6), -1) << "sea";
    EXPECT_EQ(g.GetHomeDistance(kNoCountry, 2, 0, 3), 4);
    EXPECT_EQ(g.GetHomeDistance(-1, 2, 0, 3), -1);
    EXPECT_EQ(g.GetHomeDistance(8, 2, 9, 3), -1) << "off the map";

    // Water west of the centre: the cached map stays until a game start drops it.
    g.TerrainAt(3, 3).terrain = supply::kSea;
    g.TerrainAt(3, 2).terrain = supply::kSea;
    g.TerrainAt(3, 4).terrain = supply::kSea;
    EXPECT_EQ(g.GetHomeDistance(8, 2, 2, 3), 2);
    g.InvalidateDistanceMaps();
    g.RefreshDistanceMaps();
    EXPECT_EQ(g.GetHomeDistance(8, 2, 2, 3), 5) << "round the new water, north or south";
}

}  // namespace
