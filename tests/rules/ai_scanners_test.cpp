// The computer player's area questions on a 9 x 9 map of two countries.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "rules/ai_scanners.h"
#include "rules/move_range.h"
#include "rules/rule_scanners.h"
#include "tests/rules/ai_scanner_world.h"
#include "tests/rules/spatial_world.h"

namespace {

using namespace aiscan;
using spatial::World;

// Land 0 plain (cost 1), land 1 wasteland (cost 2), land 2 a city that holds buildings.
World AiWorld() {
    World w;
    w.lands = {spatial::UniformLand(1), spatial::UniformLand(2, kLandWasteland),
               spatial::UniformLand(1, kLandMediumCity)};
    const BRPCWeapon tank = aiscan::AiTank();
    w.weapons.push_back(tank);
    BRPCWeapon engineer = tank;
    engineer.flags = 0x0080;
    w.weapons.push_back(engineer);
    BRPCWeapon gun = tank;  // weapon 2: a distant gun with a strike value
    gun.arms[0].range = 3;
    gun.arms[0].strike = 20;
    gun.arms[0].hitPower = 5;
    for (int c = 0; c < 7; ++c) gun.arms[0].attack[c] = 10;
    gun.arms[0].flags = 0x0A;
    gun.arms[1] = gun.arms[0];  // and a close arm
    gun.arms[1].range = 1;
    gun.arms[1].flags = 0x09;
    gun.armSets[0].ammo[1] = 3;
    for (int l = 0; l < kLayerCount; ++l) gun.searchRadius[l] = 4;
    w.weapons.push_back(gun);
    w.Commit();
    w.Map(9, 9);
    w.Country(0);
    w.Country(1);
    w.G().GetCountry(0).targetCountry = 1;
    w.G().GetCountry(1).targetCountry = 0;
    w.G().GetCountry(0).homeCol = w.G().GetCountry(0).homeRow = 0;
    w.G().GetCountry(1).homeCol = w.G().GetCountry(1).homeRow = 8;
    return w;
}

Hexes CandidateHexes(const BRPCHexScanner& s, int n = 1000) {
    Hexes out;
    int c, r;
    for (int i = 0; i < n && s.GetCandidateHex(i, c, r); ++i) out.emplace_back(c, r);
    return out;
}

TEST(AiScanners, ReachBaseUsesMovePointsAsBudgetAndRadius) {
    World w = AiWorld();
    const int me = w.Troop(0, 0, 4, 4);
    BRPCTerrainKindScanner s(w.G(), 0, me, -1, 1u << kLandBasic);
    EXPECT_EQ(s.Budget(), 3);
    s.RunFromTroop();
    // Every hex within 3 of the centre on uniform land, cheapest first: 1 + 6 + 12 + 18.
    ASSERT_EQ(s.GetCandidates().count, 37);
    EXPECT_EQ(s.GetCandidates().items[0].score, 0);
    EXPECT_EQ(s.GetCandidates().items[36].score, 3);
    // A start hex replaces the origin.
    struct Started : BRPCReachScanner {
        Started(BRPCGame& g, int i) : BRPCReachScanner(g, 0, i, 2, 8, 8) {}
    } started(w.G(), me);
    EXPECT_EQ(started.Range().GetCost(8, 8), 0);
    EXPECT_EQ(started.Range().GetCost(4, 4), -1);
}

TEST(AiScanners, ReachableFreeKeepsTheSelectionSortTieOrder) {
    World w = AiWorld();
    const int me = w.Troop(0, 0, 4, 4);
    w.Troop(0, 0, 4, 3);  // north-east neighbour held
    Range r(w.G(), 0, me, 3);
    BRPCReachableFreeHexScanner s(r.range, 1);
    s.Run(4, 4, 3);
    // The unit's own hex (ring 0, 100) comes first; then ring 1 in walk order without (4,3):
    // (3,4) (3,3) (5,4) (4,5) (3,5), all 101. The selection sort's swaps give this order.
    EXPECT_EQ(CandidateHexes(s, 5), (Hexes{{3, 5}, {4, 5}, {3, 4}, {3, 3}, {5, 4}}));
    EXPECT_EQ(s.GetCandidates().items[0].score, 101);
    EXPECT_EQ(s.GetCandidates().items[5].score, 100);
    EXPECT_EQ(s.GetCandidates().items[6].score, 98);  // ring 2 beyond the limit: 100 - cost
}

TEST(AiScanners, StopHexFinders) {
    World w = AiWorld();
    const int me = w.Troop(0, 0, 4, 4);
    w.Troop(0, 0, 6, 6);  // another own troop holds the centre of the nearest search
    w.Troop(1, 0, 5, 4);  // an enemy east of the unit
    w.G().RecomputeVisibility();
    Range r(w.G(), 0, me, 3);
    ASSERT_TRUE(r.range.IsNextToEnemy(4, 4));

    BRPCNearestStopHexScanner nearest(w.G(), 0, me, r.range);
    nearest.Run(6, 6, 3);
    // Ring 1 around (6,6) starts at (5,6) (cost 2); (5,5) costs as much and comes later.
    EXPECT_EQ(std::pair(nearest.resultCol, nearest.resultRow), std::pair(5, 6));

    BRPCCheapestStopHexScanner cheapest(w.G(), 0, me, r.range);
    cheapest.Run(4, 4, 3);
    // The unit's own hex is next to the enemy; the first cost-1 hex clear of it is west.
    EXPECT_EQ(std::pair(cheapest.resultCol, cheapest.resultRow), std::pair(3, 4));
}

TEST(AiScanners, RandomStopDrawsAmongCandidatesAndFallsBackToTheCentre) {
    World w = AiWorld();
    const int me = w.Troop(0, 0, 4, 4);
    w.Troop(0, 0, 7, 7);
    Range r(w.G(), 0, me, 3);
    {
        ScriptedDraws draws(w.G(), {});
        BRPCRandomStopHexScanner none(w.G(), 0, me, r.range);
        EXPECT_EQ(none.Run(7, 7, 0), 0);  // held by another troop, outside the range anyway
        EXPECT_EQ(std::pair(none.resultCol, none.resultRow), std::pair(7, 7));
        EXPECT_EQ(draws.used, 0);
    }
    ScriptedDraws draws(w.G(), {2});
    BRPCRandomStopHexScanner s(w.G(), 0, me, r.range);
    EXPECT_EQ(s.Run(4, 4, 1), 7);
    EXPECT_EQ(draws.used, 1);
    EXPECT_EQ(std::pair(s.resultCol, s.resultRow), std::pair(3, 3));  // third in walk order
}

TEST(AiScanners, TerrainKindBestOnlyKeepsTheCheapest) {
    World w = AiWorld();
    const int me = w.Troop(0, 0, 4, 4);
    w.G().TerrainAt(2, 4).terrain = 1;  // wasteland at distance 2
    w.G().TerrainAt(5, 4).terrain = 1;  // and next to the unit
    BRPCTerrainKindScanner all(w.G(), 0, me, 3, 1u << kLandWasteland);
    all.RunFromTroop();
    EXPECT_EQ(CandidateHexes(all), (Hexes{{5, 4}, {2, 4}}));
    EXPECT_EQ(all.GetCandidates().items[0].extra, kLandWasteland);
    BRPCTerrainKindScanner best(w.G(), 0, me, 3, 1u << kLandWasteland);
    best.SetBestOnly();
    best.RunFromTroop();
    EXPECT_EQ(CandidateHexes(best), (Hexes{{5, 4}}));
}

TEST(AiScanners, BuildingTargetModesAndShuffle) {
    World w = AiWorld();
    const int me = w.Troop(0, 0, 4, 4);
    AddBuilding(w, 3, 4, 0);  // neutral, cost 1
    AddBuilding(w, 4, 6, 2);  // country 1's, cost 2
    AddBuilding(w, 5, 4, 1);  // own
    AddBuilding(w, 4, 2, 0);  // neutral, cost 2
    struct Case {
        int mode;
        std::deque<int> draws;
        Hexes expected;
        int used;
    };
    const Case cases[] = {
        {0, {1, 1}, {{3, 4}, {4, 2}}, 2},     // no swap
        {0, {0, 1, 3}, {{4, 2}, {3, 4}}, 3},  // position 0 swapped with 1; position 1 kept
        {1, {2}, {{4, 6}}, 1},
    };
    for (const Case& c : cases) {
        ScriptedDraws draws(w.G(), c.draws);
        BRPCBuildingTargetScanner s(w.G(), 0, me);
        s.mode = c.mode;
        s.RunFromTroop();
        EXPECT_EQ(CandidateHexes(s), c.expected) << c.mode;
        EXPECT_EQ(draws.used, c.used) << c.mode;
    }
}

TEST(AiScanners, CaptureTargetsInReachThisTurnRankFirst) {
    World w = AiWorld();
    w.lands[2].income = 50;
    w.lands[2].stowCapacity = 1;
    w.Commit();
    const int me = w.Troop(0, 0, 4, 4);
    AddBuilding(w, 7, 4, 0);  // neutral, cost 3 = the move points
    AddBuilding(w, 8, 4, 2);  // country 1's, cost 4: beyond this turn's points
    AddBuilding(w, 3, 4, 1);  // own: never
    BRPCCaptureTargetScanner s(w.G(), 0, me, 6);
    s.RunFromTroop();
    EXPECT_EQ(CandidateHexes(s), (Hexes{{7, 4}, {8, 4}}));
    EXPECT_EQ(s.GetCandidates().items[0].score, 150 + 0 + 100000);
    EXPECT_EQ(s.GetCandidates().items[0].extra, 1);
    EXPECT_EQ(s.GetCandidates().items[1].score, 150);
    EXPECT_EQ(s.GetCandidates().items[1].extra, 2);
}

TEST(AiScanners, RangedTargetsSkipAdjacentTroops) {
    World w = AiWorld();
    const int me = w.Troop(0, 2, 4, 4);
    w.Troop(1, 0, 5, 4);  // adjacent enemy
    w.Troop(1, 0, 6, 4);  // two hexes east
    w.Troop(0, 0, 2, 4);  // own troop: never a target
    w.G().RecomputeVisibility();
    ASSERT_TRUE(w.G().IsTroopSeenBy(0, 1, 1));
    BRPCRangedTargetScanner ranged(w.G(), 0, me, -1);
    ranged.RunFromTroop();
    EXPECT_EQ(CandidateHexes(ranged), (Hexes{{6, 4}}));
    EXPECT_GT(ranged.GetCandidates().items[0].score, 0);
    EXPECT_EQ(ranged.GetCandidates().items[0].extra, PackTroop(1, 1));
    BRPCStrikeTargetScanner strike(w.G(), 0, me, -1);
    strike.RunFromTroop();
    // No distance test; equal values, so the later-visited comes first.
    EXPECT_EQ(CandidateHexes(strike), (Hexes{{6, 4}, {5, 4}}));
}

TEST(AiScanners, SimpleFinders) {
    World w = AiWorld();
    w.Troop(1, 1, 6, 4);  // an enemy with weapon flag 0x0080
    w.Troop(0, 1, 2, 4);  // an own one
    w.G().RecomputeVisibility();
    struct Case {
        bool enemy, own, allied;
        int col;
        bool found;
    };
    for (const Case& c : {Case{true, false, false, 4, true}, Case{false, true, false, 4, true},
                          Case{false, false, true, 4, false}, Case{false, true, false, 6, false}}) {
        BRPCMarkedGroundUnitScanner s(w.G(), 0, c.enemy, c.own, c.allied);
        s.Run(c.col, 4, c.col == 6 ? 1 : 2);
        EXPECT_EQ(s.Found(), c.found) << c.enemy << c.own << c.allied << c.col;
    }
    BRPCWeaponUnitScanner own(w.G(), 0, 1);
    own.Run(4, 4, 2);
    EXPECT_TRUE(own.Found());
    BRPCWeaponUnitScanner enemy(w.G(), 1, 0);
    enemy.Run(4, 4, 4);
    EXPECT_FALSE(enemy.Found());
    // The nearest hex of the walk to (0,0) is 3 away.
    BRPCWithinDistanceScanner near(9, 9, 0, 0, 3), far(9, 9, 0, 0, 2);
    near.Run(4, 2, 2);
    far.Run(4, 2, 2);
    EXPECT_TRUE(near.Found());
    EXPECT_FALSE(far.Found());
}

TEST(AiScanners, OwnAirZocMarksHostileAirLayersOnly) {
    World w = AiWorld();
    BRPCZocMask& z = w.G().Zoc();
    z.SetLayers(1, 10, 0x01, false, 0, 0);      // enemy, layer 0
    z.SetLayers(1, 11, 0x0100, false, 0, 0);    // enemy, layer 1
    z.SetLayers(1, 12, 0x010000, false, 0, 0);  // enemy, ground layer: not air
    z.SetLayers(0, 13, 0x01, false, 0, 0);      // own
    std::vector<uint8_t> buffer(81, 0);
    MarkOwnAirZoc(w.G(), 0, buffer.data());
    std::vector<int> marked;
    for (int i = 0; i < 81; ++i)
        if (buffer[i]) marked.push_back(i);
    EXPECT_EQ(marked, (std::vector<int>{10, 11}));
}

}  // namespace
