// The computer player's area and safety questions: each kind on a 9 x 9 map, and the fast forms
// checked against nested walks on seeded random maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <set>
#include <vector>

#include "rules/ai_scanners_area.h"
#include "rules/combat_values.h"
#include "rules/move_range.h"
#include "rules/rule_scanners.h"
#include "tests/rules/ai_scanner_world.h"
#include "tests/rules/spatial_world.h"

namespace {

using namespace aiscan;
using spatial::World;

enum Weapon { kTank, kAaGun, kRecon, kGun, kShortAa, kWeaponCount };

// Land 0 plain (cost 1), land 1 forest (cost 1, evasion 20), land 2 a city with search radius 1.
// Weapons: a hard tank (type 1, ground zone radius 1), an anti-air gun reaching 2, a recon plane
// (role 9, search radius 2), a distant gun reaching 3 and an anti-air gun reaching 1. Recon on.
World AreaWorld(int width = 9, int height = 9) {
    World w;
    BRPCLand forest = spatial::UniformLand(1);
    for (int t = 0; t < kMoveTypeCount; ++t) forest.evasion[t] = 20;
    BRPCLand city = spatial::UniformLand(1, kLandMediumCity);
    for (int l = 0; l < kLayerCount; ++l) city.searchRadius[l] = 1;
    w.lands = {spatial::UniformLand(1), forest, city};
    BRPCWeapon tank = aiscan::AiTank();
    tank.role = 1;
    tank.flags = kWeaponHard;
    tank.arms[0].attack[5] = 10;
    tank.arms[0].hitPower = 5;
    for (int l = 0; l < kLayerCount; ++l) tank.searchRadius[l] = 4;
    BRPCWeapon aa = tank;
    aa.role = 0;
    aa.weaponType = 2;
    aa.arms[0] = {};
    aa.arms[0].range = 2;
    aa.arms[0].attack[0] = 10;
    aa.arms[0].attack[1] = 10;
    aa.arms[0].hitPower = 5;
    aa.arms[0].flags = 0x0B;
    BRPCWeapon recon = tank;
    recon.layer = 0;
    recon.moveType = 0;
    recon.role = 9;
    recon.weaponType = 3;
    recon.flags = 0;
    recon.arms[0] = {};
    recon.armSets[0].ammo[0] = 0;
    recon.armSets[0].move = 6;
    for (int l = 0; l < kLayerCount; ++l) recon.searchRadius[l] = 2;
    BRPCWeapon gun = tank;
    gun.role = 4;
    gun.weaponType = 4;
    gun.arms[0].range = 3;
    gun.arms[0].flags = 0x0A;
    BRPCWeapon shortAa = aa;
    shortAa.arms[0].range = 1;
    shortAa.armSets[0].move = 2;
    w.weapons = {tank, aa, recon, gun, shortAa};
    w.types[1].zocRadius[2] = 1;
    w.types[2].zocRadius[0] = 2;
    w.Commit();
    w.Map(width, height);
    w.Rule(3);              // recon: countries see only what their units see
    w.Country(0, 2, 0x04);  // allied with country 2
    w.Country(1);
    w.Country(2, 2, 0x01);
    w.G().GetCountry(0).targetCountry = 1;
    w.G().GetCountry(1).targetCountry = 0;
    w.G().GetCountry(2).targetCountry = 1;
    w.G().GetCountry(0).homeCol = w.G().GetCountry(0).homeRow = 0;
    w.G().GetCountry(1).homeCol = static_cast<uint8_t>(width - 1);
    w.G().GetCountry(1).homeRow = static_cast<uint8_t>(height - 1);
    return w;
}

void Refresh(World& w) {
    w.G().RecomputeVisibility();
    w.G().RecomputeZocAndJamming();
}

Hexes CandidateHexes(const BRPCCandidateList& list, int n = 1000) {
    Hexes out;
    for (int i = 0; i < std::min(n, list.count); ++i) {
        int c, r;
        UnpackHex(list.items[i].hex, c, r);
        out.emplace_back(c, r);
    }
    return out;
}
Hexes CandidateHexes(const BRPCHexScanner& s, int n = 1000) { return CandidateHexes(s.GetCandidates(), n); }

bool Has(const Hexes& hexes, int col, int row) {
    return std::find(hexes.begin(), hexes.end(), std::pair(col, row)) != hexes.end();
}

std::vector<int> Marked(const std::vector<uint8_t>& buffer) {
    std::vector<int> out;
    for (size_t i = 0; i < buffer.size(); ++i)
        if (buffer[i]) out.push_back(static_cast<int>(i));
    return out;
}

// Hexes within radius of (col, row) on the 9 x 9 map, as buffer indexes.
std::vector<int> Disc(int col, int row, int radius) {
    std::vector<int> out;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            if (HexDistance({c, r}, {col, row}) <= radius) out.push_back(c + 9 * r);
    return out;
}

TEST(AiAreaScanners, SafeHexAvoidsZonesHostileToTheTargetCountry) {
    // The unit's own side's zones (hostile to the target country 1) within the widest zone
    // radius 1 of its type rule a hex out; an enemy's zone does not.
    struct Case {
        int zoneCountry, zoneCol, zoneRow, zoneLayer;
        bool firstHexTaken;  // (6,5), one of the three reached hexes nearest country 1's home
    };
    const Case cases[] = {
        {0, 6, 4, 2, false},  // own zone next to (6,5)
        {2, 7, 5, 2, false},  // an ally's zone
        {1, 6, 4, 2, true},   // the target's own zone is not hostile to it
        {0, 6, 4, 0, true},   // another ZOC layer
        {0, 6, 3, 2, true},   // two hexes away
    };
    for (const Case& c : cases) {
        World w = AreaWorld();
        const int me = w.Troop(0, kTank, 4, 4);
        Range r(w.G(), 0, me, 3);
        w.G().Zoc().Set(c.zoneCountry, c.zoneCol, c.zoneRow, c.zoneLayer, false, 0, 0);
        BRPCSafeHexScanner s(w.G(), r.range, 0, me);
        EXPECT_EQ(s.ZocLayer(), 2);
        EXPECT_EQ(s.Run(4, 4, 3), s.GetCandidates().count);
        const Hexes hexes = CandidateHexes(s);
        EXPECT_FALSE(Has(hexes, 4, 4));  // the unit's own hex holds a troop
        ASSERT_GE(hexes.size(), 3u);
        const std::set<std::pair<int, int>> front(hexes.begin(), hexes.begin() + (c.firstHexTaken ? 3 : 2));
        std::set<std::pair<int, int>> expected{{5, 7}, {6, 6}};
        if (c.firstHexTaken) expected.insert({6, 5});
        EXPECT_EQ(front, expected) << c.zoneCountry << c.zoneLayer;
        EXPECT_EQ(s.GetCandidates().items[0].score, 3);
        EXPECT_EQ(Has(hexes, 6, 5), c.firstHexTaken);
    }
}

TEST(AiAreaScanners, UnthreatenedHexKeepsAwayFromFriendsOfTheSameRole) {
    struct Case {
        int list, weapon;
        bool homeTaken;  // (8,8), the target's home, two hexes from the other troop at (6,7)
    };
    const Case cases[] = {
        {-1, 0, true},       // alone
        {0, kRecon, false},  // own recon plane
        {2, kRecon, false},  // an ally's
        {1, kRecon, true},   // an enemy's does not count
        {0, kTank, true},    // another role on another layer
    };
    for (const Case& c : cases) {
        World w = AreaWorld();
        const int me = w.Troop(0, kRecon, 4, 4);
        if (c.list >= 0) w.Troop(c.list, c.weapon, 6, 7);
        Range r(w.G(), 0, me, 6);
        BRPCUnthreatenedHexScanner s(w.G(), r.range, 0, me);
        EXPECT_EQ(s.SearchRadius(), 2);
        s.Run(4, 4, 6);
        const Hexes hexes = CandidateHexes(s);
        EXPECT_EQ(!hexes.empty() && hexes[0] == std::pair(8, 8), c.homeTaken) << c.list << c.weapon;
        // The unit itself is a recon plane of its side: nothing within 2 of it is offered.
        for (const auto& [col, row] : hexes) EXPECT_GT(HexDistance({col, row}, {4, 4}), 2);
    }
}

TEST(AiAreaScanners, AttackPositionsInReachOfTheTarget) {
    // The gun reaches 3 with a distant arm only; the target stands at (7,4); forest at (4,3).
    struct Case {
        bool bestOnly;
        bool shownZoneOnForest;
        Hexes front;  // expected first positions
    };
    const Case cases[] = {
        {false, false, {{4, 3}, {4, 4}}},  // evasion 20 - cost 1; then the unit's own hex at cost 0
        {true, false, {{4, 3}}},           // best-only keeps the best alone
        {false, true, {{4, 4}}},           // a zone the unit is shown to be exposed to rules out the forest
    };
    for (const Case& c : cases) {
        World w = AreaWorld();
        w.G().TerrainAt(4, 3).terrain = 1;
        const int me = w.Troop(0, kGun, 4, 4);
        const int target = w.Troop(1, kTank, 7, 4);
        Refresh(w);
        if (c.shownZoneOnForest) w.G().Zoc().Set(1, 4, 3, 2, true, 0, 0);
        Range r(w.G(), 0, me, 3);
        BRPCAttackPositionScanner s(w.G(), 0, me, 1, target, r.range);
        if (c.bestOnly) s.SetBestOnly();
        const int n = s.Run(7, 4, 3);
        EXPECT_EQ(s.GetCandidates().count, 0);
        EXPECT_EQ(n, s.Positions().count);
        const Hexes hexes = CandidateHexes(s.Positions());
        EXPECT_EQ(Hexes(hexes.begin(), hexes.begin() + std::min(hexes.size(), c.front.size())), c.front);
        if (c.bestOnly) {
            EXPECT_EQ(n, 1);
        }
        EXPECT_EQ(s.Positions().items[0].score, c.shownZoneOnForest ? 10000 : 20 - 1 + 10000);
        for (const auto& [col, row] : hexes) {
            const int d = HexDistance({col, row}, {7, 4});
            EXPECT_TRUE(d >= 2 && d <= 3) << col << "," << row;  // no close arm, range 3
        }
    }
}

TEST(AiAreaScanners, WithdrawHexPrefersCoverNearerTheTargetsHome) {
    struct Case {
        int excludedCol, excludedRow;
        int role;
        bool enemyNextTo;
        std::pair<int, int> first;
        int score;
    };
    // Forest at (4,6): home distance 5, nearer than the centre's 6. The enemy stands at (3,6).
    const Case cases[] = {
        {0, 0, 1, false, {4, 6}, 10000 - 5 + 65536 * 20},
        {4, 6, 1, false, {6, 6}, 10000 - 3},  // the forest excluded: one of the nearest plain hexes
        {0, 0, 4, true, {6, 6}, 10000 - 3},   // next to an enemy: only role 1 may stand there
        {0, 0, 1, true, {4, 6}, 10000 - 5 + 65536 * 20},
    };
    for (const Case& c : cases) {
        World w = AreaWorld();
        w.weapons[kTank].role = static_cast<uint8_t>(c.role);
        w.Commit();
        w.G().TerrainAt(4, 6).terrain = 1;
        const int me = w.Troop(0, kTank, 4, 4);
        if (c.enemyNextTo) w.Troop(1, kTank, 3, 6);
        Refresh(w);
        BRPCWithdrawHexScanner s(w.G(), 0, me, 3, c.excludedCol, c.excludedRow);
        s.SetBestOnly();
        s.RunAt(4, 4, 3);
        ASSERT_EQ(s.GetCandidates().count, 1);
        if (c.score == 9997) {
            // Three plain hexes share the best score; best-only keeps the first in walk order.
            EXPECT_TRUE(
                Has({{5, 7}, {6, 6}, {6, 5}}, CandidateHexes(s)[0].first, CandidateHexes(s)[0].second));
        } else {
            EXPECT_EQ(CandidateHexes(s)[0], c.first);
        }
        EXPECT_EQ(s.GetCandidates().items[0].score, c.score);
        EXPECT_TRUE(s.Danger().empty());  // a ground unit has no danger buffer
    }
}

TEST(AiAreaScanners, WithdrawHexOfAnAirUnitAvoidsAntiAirAndUnseenHexes) {
    World w = AreaWorld();
    const int me = w.Troop(0, kRecon, 1, 4);
    w.Troop(1, kAaGun, 7, 4);  // seen: the plane sees 2, but the tank below sees 4
    w.Troop(0, kTank, 4, 4);
    Refresh(w);
    ASSERT_TRUE(w.G().IsTroopSeenBy(0, 1, 0));
    {
        BRPCWithdrawHexScanner s(w.G(), 0, me, 6, -1, -1);
        EXPECT_FALSE(s.ForeignBuildingNear());
        EXPECT_EQ(Marked(s.Danger()), Disc(7, 4, 2));
        s.RunAt(1, 4, 6);
        bool unseen = false;
        for (const auto& [col, row] : CandidateHexes(s)) {
            EXPECT_GT(HexDistance({col, row}, {7, 4}), 2);
            unseen |= !w.G().Visibility().IsVisible(0, col, row, 0);
        }
        EXPECT_TRUE(unseen);  // without a foreign building near, unseen hexes are offered too
    }
    // A building of a country not allied within the budget: only hexes the country sees count.
    AddBuilding(w, 0, 8, 2);
    BRPCWithdrawHexScanner s(w.G(), 0, me, 6, -1, -1);
    EXPECT_TRUE(s.ForeignBuildingNear());
    s.RunAt(1, 4, 6);
    ASSERT_GT(s.GetCandidates().count, 0);
    for (const auto& [col, row] : CandidateHexes(s))
        EXPECT_TRUE(w.G().Visibility().IsVisible(0, col, row, 0)) << col << "," << row;
}

TEST(AiAreaScanners, WithdrawAroundTheGuardedBuilding) {
    // The radius is 5 around an owned building, 3 around a neutral one: (7,4) lies 5 away.
    for (int owner : {0, 1}) {
        World w = AreaWorld();
        const int b = AddBuilding(w, 2, 4, owner);
        const int me = w.Troop(0, kTank, 4, 4);
        w.G().GetTroop(0, me)->missionValue = static_cast<uint16_t>(b);
        Refresh(w);
        BRPCWithdrawHexScanner s(w.G(), 0, me, 3, 2, 4);
        EXPECT_GT(s.RunAroundBuilding(), 0);
        const Hexes hexes = CandidateHexes(s);
        EXPECT_EQ(Has(hexes, 7, 4), owner != 0);
        EXPECT_FALSE(Has(hexes, 2, 4));
        w.G().GetTroop(0, me)->missionValue = 7;  // no such building: no walk
        BRPCWithdrawHexScanner none(w.G(), 0, me, 3, 2, 4);
        EXPECT_EQ(none.RunAroundBuilding(), 0);
        EXPECT_EQ(none.GetCandidates().count, 0);
    }
}

TEST(AiAreaScanners, NearHomeShufflesTheBestTies) {
    World w = AreaWorld();
    const int me = w.Troop(0, kTank, 4, 4);
    Refresh(w);
    Hexes sorted;
    {
        ScriptedDraws draws(w.G(), {0, 1, 2});  // every draw its own position: no swap
        BRPCNearHomeHexScanner s(w.G(), 0, me);
        s.RunFromTroop();
        EXPECT_EQ(draws.used, 3);
        sorted = CandidateHexes(s);
        ASSERT_GE(sorted.size(), 4u);
        EXPECT_EQ(std::set(sorted.begin(), sorted.begin() + 3),
                  (std::set<std::pair<int, int>>{{5, 7}, {6, 6}, {6, 5}}));
        EXPECT_EQ(s.GetCandidates().items[3].score, 4);
        EXPECT_FALSE(Has(sorted, 4, 4));  // never the centre
    }
    ScriptedDraws draws(w.G(), {0, 0, 0});  // 1 <-> 0, then 2 <-> 0
    BRPCNearHomeHexScanner s(w.G(), 0, me);
    s.RunFromTroop();
    EXPECT_EQ(draws.used, 3);
    const Hexes shuffled = CandidateHexes(s);
    EXPECT_EQ(Hexes(shuffled.begin(), shuffled.begin() + 3), (Hexes{sorted[2], sorted[0], sorted[1]}));
    EXPECT_EQ(Hexes(shuffled.begin() + 3, shuffled.end()), Hexes(sorted.begin() + 3, sorted.end()));
}

TEST(AiAreaScanners, NearHomeTakesOnlyHexesNoFartherThanTheLastTaken) {
    World w = AreaWorld();
    const int me = w.Troop(0, kTank, 4, 4);
    w.Troop(1, kTank, 6, 7);  // next to (6,6) and (5,7): those two are ruled out
    Refresh(w);
    ScriptedDraws draws(w.G(), {});
    BRPCNearHomeHexScanner s(w.G(), 0, me);
    s.RunFromTroop();
    EXPECT_EQ(draws.used, 0);  // a single best hex: nothing to shuffle
    const BRPCCandidateList& l = s.GetCandidates();
    ASSERT_GT(l.count, 0);
    EXPECT_EQ(CandidateHexes(s)[0], std::pair(6, 5));
    // Walk order of ring 1 around (4,4): (3,4) 7, (3,3) 7, (4,3) 6, (5,4) 5, (4,5) 5, (3,5) 6.
    // Once (5,4) is taken at 5, no hex of distance 6 or 7 can follow.
    for (int i = 0; i < l.count; ++i) EXPECT_LE(l.items[i].score, 7);
    EXPECT_FALSE(Has(CandidateHexes(s), 3, 5));
    EXPECT_TRUE(Has(CandidateHexes(s), 4, 3));
}

TEST(AiAreaScanners, NearHomeOfAHighAirReconPlaneAvoidsAntiAir) {
    World w = AreaWorld();
    const int me = w.Troop(0, kRecon, 2, 2);
    w.Troop(1, kShortAa, 6, 6);  // range 1: its reach is its move points, 2
    w.Troop(0, kTank, 5, 5);     // sees the gun
    Refresh(w);
    BRPCNearHomeHexScanner s(w.G(), 0, me);
    EXPECT_EQ(Marked(s.Danger()), Disc(6, 6, 2));
    s.RunFromTroop();
    ASSERT_GT(s.GetCandidates().count, 0);
    for (const auto& [col, row] : CandidateHexes(s)) EXPECT_GT(HexDistance({col, row}, {6, 6}), 2);
    BRPCNearHomeHexScanner tank(w.G(), 0, 1);
    EXPECT_TRUE(tank.Danger().empty());
}

TEST(AiAreaScanners, ClosestStepAppendsOnlyWhatBeatsTheFirst) {
    struct Case {
        int blockCol, blockRow;  // another troop of the unit's layer, -1 none
        Hexes expected;
        std::vector<int> homes;
    };
    const Case cases[] = {
        {-1, -1, {{3, 4}, {4, 3}, {5, 4}, {4, 5}, {3, 5}}, {7, 6, 5, 5, 6}},
        {3, 4, {{3, 3}, {4, 3}, {5, 4}, {4, 5}, {3, 5}}, {7, 6, 5, 5, 6}},
        {4, 3, {{3, 4}, {5, 4}, {4, 5}, {3, 5}}, {7, 5, 5, 6}},
    };
    for (const Case& c : cases) {
        World w = AreaWorld();
        const int me = w.Troop(0, kTank, 4, 4);
        if (c.blockCol >= 0) w.Troop(0, kTank, c.blockCol, c.blockRow);
        BRPCClosestStepScanner s(w.G(), 0, me);
        s.RunFromTroop();
        EXPECT_EQ(CandidateHexes(s), c.expected) << c.blockCol;
        std::vector<int> homes;
        for (int i = 0; i < s.GetCandidates().count; ++i) {
            EXPECT_EQ(s.GetCandidates().items[i].score, 1);
            homes.push_back(s.GetCandidates().items[i].extra);
        }
        EXPECT_EQ(homes, c.homes);
    }
}

TEST(AiAreaScanners, RandomSafeHexDrawsOncePerHexInWalkOrder) {
    World w = AreaWorld();
    const int b = AddBuilding(w, 2, 4, 2);  // owner byte 2, search radius 1: takes out (3,4)
    AddBuilding(w, 6, 2, 2);                // the same owner, away from the walk
    AddBuilding(w, 4, 6, 1);                // another owner: not excluded
    const int me = w.Troop(0, kTank, 4, 4);
    Refresh(w);
    w.G().Zoc().Set(1, 5, 4, 0, false, 0, 0);  // a hostile air zone east of the unit
    // Ring 0 and 1 in walk order: (4,4) (3,4)x (3,3) (4,3) (5,4)x (4,5) (3,5).
    ScriptedDraws draws(w.G(), {50, 40, 30, 20, 10});
    BRPCRandomSafeHexScanner s(w.G(), 0, me, 1, b);
    EXPECT_EQ(s.RunAt(4, 4, 1), 5);
    EXPECT_EQ(draws.used, 5);
    EXPECT_EQ(CandidateHexes(s), (Hexes{{3, 5}, {4, 5}, {4, 3}, {3, 3}, {4, 4}}));
    EXPECT_EQ(s.GetCandidates().items[0].score, 10);
    std::vector<int> excluded = Disc(2, 4, 1);
    for (int i : Disc(6, 2, 1)) excluded.push_back(i);
    excluded.push_back(5 + 4 * 9);
    std::sort(excluded.begin(), excluded.end());
    EXPECT_EQ(Marked(s.Excluded()), excluded);
    // An unseen hex is never drawn for.
    w.G().Visibility().ClearLayer(0);
    ScriptedDraws none(w.G(), {});
    BRPCRandomSafeHexScanner unseen(w.G(), 0, me, 1, b);
    EXPECT_EQ(unseen.RunAt(4, 4, 1), 0);
    EXPECT_EQ(none.used, 0);
}

TEST(AiAreaScanners, EnemyReachMarksSeenFitAntiAirOfNonAllies) {
    struct Case {
        int list, weapon;
        bool tired, hidden, unloaded;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {1, kAaGun, false, false, false, Disc(6, 4, 2)},
        {1, kShortAa, false, false, false, Disc(6, 4, 2)},  // range 1: its move points, 2
        {1, kTank, false, false, false, {}},                // no arm against aircraft
        {2, kAaGun, false, false, false, {}},               // an ally
        {1, kAaGun, true, false, false, {}},                // exhausted
        {1, kAaGun, false, true, false, {}},                // not seen
        {1, kAaGun, false, false, true, {}},                // no ammunition
    };
    for (const Case& c : cases) {
        World w = AreaWorld();
        w.Rule(11);
        const int t = w.Troop(c.list, c.weapon, 6, 4);
        if (!c.hidden) w.Troop(0, kTank, 3, 4);
        BRPCTroop& troop = *w.G().GetTroop(c.list, t);
        if (c.tired) troop.fatigue = 50;
        if (c.unloaded) troop.ammo[0] = 0;
        Refresh(w);
        std::vector<uint8_t> buffer(81, 0);
        MarkEnemyReach(w.G(), 0, buffer.data());
        EXPECT_EQ(Marked(buffer), c.expected) << c.list << c.weapon << c.tired << c.hidden << c.unloaded;
    }
}

// ---- The fast forms against the nested walks, on seeded random maps -------------------------

// A 20 x 16 map of plain and forest, four countries (0 and 2 allied), 40 troops of every kind;
// the recon plane's type has no zone (its nested walk is the hex alone).
World RandomWorld(unsigned seed) {
    World w = AreaWorld(20, 16);
    std::mt19937 rng(seed);
    w.types[1].zocRadius[2] = 2;
    w.types[4].zocRadius[2] = 1;
    w.Commit();
    w.Country(3);
    w.G().GetCountry(3).targetCountry = 0;
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 20; ++c) w.G().TerrainAt(c, r).terrain = rng() % 4 == 0 ? 1 : 0;
    for (int k = 0; k < 6; ++k)
        AddBuilding(w, static_cast<int>(rng() % 20), static_cast<int>(rng() % 16),
                    static_cast<int>(rng() % 5));
    for (int placed = 0; placed < 40;) {
        const int list = static_cast<int>(rng() % 4);
        const int weapon = static_cast<int>(rng() % kWeaponCount);
        const int c = static_cast<int>(rng() % 20), r = static_cast<int>(rng() % 16);
        if (w.G().IsTroopAtHex(c, r, w.G().GetWeapon(weapon).layer)) continue;
        w.Troop(list, weapon, c, r);
        ++placed;
    }
    Refresh(w);
    return w;
}

// The clear-hex scanners as first written: a nested walk for every hex that passes the rest.
template <class Nested>
struct LiteralClearHex : BRPCHexScanner {
    LiteralClearHex(BRPCGame& g, const BRPCMoveRange& r, int list, int index, int reach, Nested nested)
        : BRPCHexScanner(g.MapWidth(), g.MapHeight()), game(g), range(r), nested(nested), reach(reach) {
        const BRPCTroop& t = *g.GetTroop(list, index);
        layer = g.TroopWeapon(t).layer;
        moveType = g.TroopWeapon(t).moveType;
        movePoints = t.GetMovePoints(g);
        target = g.GetCountry(list).targetCountry;
    }
    void Visit(int col, int row) override {
        if (!OnMap(col, row)) return;
        const int cost = range.GetCost(col, row);
        if (cost < 0 || cost > movePoints || game.IsTroopAtHex(col, row, layer)) return;
        auto walk = nested();
        walk.Run(col, row, reach);
        if (!walk.Found()) AddCandidate(col, row, game.GetHomeDistance(target, moveType, col, row), 0);
    }
    int Finish() override { return SortAscending(); }
    BRPCGame& game;
    const BRPCMoveRange& range;
    Nested nested;
    int reach, layer = 0, moveType = 0, movePoints = 0, target = 0;
};

template <class Nested>
LiteralClearHex<Nested> MakeLiteral(BRPCGame& g, const BRPCMoveRange& r, int list, int index, int reach,
                                    Nested n) {
    return LiteralClearHex<Nested>(g, r, list, index, reach, n);
}

void ExpectSameCandidates(const BRPCCandidateList& a, const BRPCCandidateList& b, const char* what) {
    ASSERT_EQ(a.count, b.count) << what;
    for (int i = 0; i < a.count; ++i) {
        EXPECT_EQ(a.items[i].hex, b.items[i].hex) << what << " " << i;
        EXPECT_EQ(a.items[i].score, b.items[i].score) << what << " " << i;
        EXPECT_EQ(a.items[i].extra, b.items[i].extra) << what << " " << i;
    }
}

TEST(AiAreaScanners, ClearHexFastFormsMatchTheNestedWalks) {
    int compared = 0;
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        World w = RandomWorld(seed);
        BRPCGame& g = w.G();
        for (int list = 0; list < 4; ++list)
            for (int i = 0; i < g.Troops().List(list).count; ++i) {
                const BRPCTroop& t = *g.GetTroop(list, i);
                Range r(g, list, i, 6);
                const int radius = 2 + i % 6;
                BRPCSafeHexScanner safe(g, r.range, list, i);
                safe.Run(t.col, t.row, radius);
                const int zocLayer = safe.ZocLayer();
                const int target = g.GetCountry(list).targetCountry;
                auto safeLiteral = MakeLiteral(g, r.range, list, i, safe.ZocRadius(), [&g, target, zocLayer] {
                    return BRPCHostileZocScanner(g, target, zocLayer);
                });
                safeLiteral.Run(t.col, t.row, radius);
                ExpectSameCandidates(safe.GetCandidates(), safeLiteral.GetCandidates(), "safe");

                BRPCUnthreatenedHexScanner clear(g, r.range, list, i);
                clear.Run(t.col, t.row, radius);
                const int layer = g.TroopWeapon(t).layer, role = clear.Role();
                auto clearLiteral = MakeLiteral(
                    g, r.range, list, i, clear.SearchRadius(),
                    [&g, list, layer, role] { return BRPCEnemyCategoryScanner(g, list, layer, role); });
                clearLiteral.Run(t.col, t.row, radius);
                ExpectSameCandidates(clear.GetCandidates(), clearLiteral.GetCandidates(), "unthreatened");
                compared += safe.GetCandidates().count + clear.GetCandidates().count;
            }
    }
    EXPECT_GT(compared, 100);  // the maps are not so crowded that nothing is offered
}

// The attack-position scanner with ChooseArm asked at every hex.
struct LiteralAttackPosition : BRPCHexScanner {
    LiteralAttackPosition(const BRPCGame& g, int list, int index, int targetList, int targetIndex,
                          const BRPCMoveRange& r)
        : BRPCHexScanner(g.MapWidth(), g.MapHeight()),
          game(g),
          range(r),
          list(list),
          index(index),
          targetList(targetList),
          targetIndex(targetIndex) {}
    void Visit(int col, int row) override {
        if (!OnMap(col, row) || !range.CanStopAt(col, row) || range.IsNextToEnemy(col, row)) return;
        const BRPCWeapon& w = game.TroopWeapon(*game.GetTroop(list, index));
        if (game.IsOtherTroopAtHex(col, row, w.layer, list, index)) return;
        const int cls = w.GetTargetClass();
        if (game.Zoc().IsHostileShown(static_cast<uint16_t>(game.GetAllianceMask(list)), list, col, row, cls))
            return;
        const BRPCTroop& t = *game.GetTroop(targetList, targetIndex);
        if (ChooseArm(game, list, index, targetList, targetIndex, t.col, t.row, 8, 0,
                      HexDistance({col, row}, {t.col, t.row}), false) < 0)
            return;
        const int evasion = game.GetLand(game.TerrainAt(col, row).terrain).evasion[w.moveType];
        AddCandidate(col, row, evasion - range.GetCost(col, row) + 10000, 0);
    }
    int Finish() override { return SortDescending(); }
    const BRPCGame& game;
    const BRPCMoveRange& range;
    int list, index, targetList, targetIndex;
};

TEST(AiAreaScanners, AttackPositionMatchesChooseArmAtEveryHex) {
    int compared = 0;
    for (unsigned seed : {5u, 6u, 7u}) {
        World w = RandomWorld(seed);
        BRPCGame& g = w.G();
        for (int list = 0; list < 4; ++list)
            for (int i = 0; i < g.Troops().List(list).count; ++i) {
                const int enemy = list == 1 ? 0 : 1;
                for (int k = 0; k < g.Troops().List(enemy).count; k += 3) {
                    const BRPCTroop& target = *g.GetTroop(enemy, k);
                    Range r(g, list, i, 4);
                    BRPCAttackPositionScanner fast(g, list, i, enemy, k, r.range);
                    fast.Run(target.col, target.row, 4);
                    LiteralAttackPosition literal(g, list, i, enemy, k, r.range);
                    literal.Run(target.col, target.row, 4);
                    ExpectSameCandidates(fast.Positions(), literal.GetCandidates(), "attack position");
                    compared += fast.Positions().count;
                }
            }
    }
    EXPECT_GT(compared, 100);
}

TEST(AiAreaScanners, PaintedBuffersMatchTheMarkWalks) {
    for (unsigned seed : {8u, 9u, 10u}) {
        World w = RandomWorld(seed);
        BRPCGame& g = w.G();
        const size_t hexes = static_cast<size_t>(g.MapWidth() * g.MapHeight());
        for (int country = 0; country < 4; ++country) {
            // Enemy reach, walked troop by troop.
            std::vector<uint8_t> fast(hexes, 0), literal(hexes, 0);
            MarkEnemyReach(g, country, fast.data());
            for (int side = 0; side < 4; ++side) {
                if (side == country || g.IsAllied(country, side)) continue;
                for (int i = 0; i < g.Troops().List(side).count; ++i) {
                    const BRPCTroop& t = *g.GetTroop(side, i);
                    if (!g.IsTroopSeenBy(country, side, i)) continue;
                    const int reach = std::max(MaxArmRangeVs(g, side, i, 0), MaxArmRangeVs(g, side, i, 1));
                    if (reach <= 0) continue;
                    BRPCMarkBufferScanner mark(g.MapWidth(), g.MapHeight(), literal.data());
                    mark.Run(t.col, t.row, reach == 1 ? t.GetMovePoints(g) : reach);
                }
            }
            EXPECT_EQ(fast, literal) << seed << " " << country;
            // The random-safe exclusions around one owner's buildings.
            const int first = g.Troops().List(country).count > 0 ? 0 : -1;
            if (first < 0) continue;
            BRPCRandomSafeHexScanner s(g, country, first, 4, country % g.BuildingCount());
            std::vector<uint8_t> expected(hexes, 0);
            MarkOwnAirZoc(g, country, expected.data());
            const int owner = g.GetBuilding(country % g.BuildingCount()).owner;
            const int layer = g.TroopWeapon(*g.GetTroop(country, first)).layer;
            for (const BRPCBuilding& b : g.Buildings())
                if (b.owner == owner) {
                    BRPCMarkBufferScanner mark(g.MapWidth(), g.MapHeight(), expected.data());
                    mark.Run(b.col, b.row, g.BuildingLand(b).searchRadius[layer]);
                }
            EXPECT_EQ(s.Excluded(), expected) << seed << " " << country;
        }
    }
}

TEST(AiAreaScanners, NearHexIndexMatchesHexDistanceAtTheMapEdges) {
    // Sources at random on a small map: the index answers "a source within z" exactly as the
    // distances say, also for hexes whose nearest source lies around a corner.
    std::mt19937 rng(11);
    for (int trial = 0; trial < 20; ++trial) {
        const int w = 5 + static_cast<int>(rng() % 12), h = 5 + static_cast<int>(rng() % 12);
        std::vector<uint8_t> source(static_cast<size_t>(w * h));
        for (auto& s : source) s = rng() % 9 == 0;
        const int col = static_cast<int>(rng() % w), row = static_cast<int>(rng() % h);
        const int radius = static_cast<int>(rng() % 6), z = static_cast<int>(rng() % 5);
        BRPCNearHexIndex index;
        index.Prepare(w, h, col, row, radius, z);
        index.Build([&](int c, int r) { return source[c + r * w] != 0; });
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                if (HexDistance({c, r}, {col, row}) > radius) continue;
                bool near = false;
                for (int r2 = 0; r2 < h; ++r2)
                    for (int c2 = 0; c2 < w; ++c2)
                        near |= source[c2 + r2 * w] && HexDistance({c, r}, {c2, r2}) <= z;
                EXPECT_EQ(index.Near(c, r), near) << trial << ": " << c << "," << r;
            }
    }
}

}  // namespace
