// Movement range: expansion order, target cap, zones of control, interception, stop hexes, path
// tracing, and the fast range against a plain reference on seeded random maps.
#include <gtest/gtest.h>

#include <deque>
#include <atomic>
#include <random>
#include <thread>

#include "rules/combat_values.h"
#include "rules/move_range.h"
#include "rules/troops_in_play.h"
#include "tests/rules/spatial_world.h"

using spatial::World;

namespace {

// ---- Plain reference: whole-map grids, every troop, an unbounded FIFO ------------------------

struct RefRange {
    std::vector<int> cost, best;
    std::vector<uint8_t> flags;
    std::vector<uint16_t> mask;
};

RefRange ReferenceRange(const BRPCGame& g, int list, int index, int budget, bool zocPass, int tc = -1,
                        int tr = -1) {
    const int w = g.MapWidth(), h = g.MapHeight(), n = w * h;
    const BRPCTroop& me = *g.GetTroop(list, index);
    const BRPCWeapon& mw = g.TroopWeapon(me);
    RefRange out{std::vector<int>(n), std::vector<int>(n, -1), std::vector<uint8_t>(n),
                 std::vector<uint16_t>(n)};
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            out.cost[c + r * w] =
                g.GetLandMoveCost(g.TerrainAt(c, r).terrain, g.TerrainAt(c, r).road != 0, mw.moveType);
    const bool landMover = mw.layer == 2 && GetWeaponMoveGroup(mw) != 3,
               seaMover = mw.layer == 3 || mw.layer == 4;
    for (const BRPCBuilding& b : const_cast<BRPCGame&>(g).Buildings()) {
        const int kind = g.BuildingLand(b).kind;
        const bool foreign = b.owner != 0 && b.owner - 1 != list && !g.IsAllied(list, b.owner - 1);
        if (kind == 19 && landMover && (b.wrecked == 1 || foreign)) out.cost[b.col + b.row * w] = 0;
        if (kind == 19 && seaMover && foreign) out.cost[b.col + b.row * w] = 0;
        if ((kind == 24 || kind == 25) && landMover && b.wrecked == 1) out.cost[b.col + b.row * w] = 0;
    }
    const bool stack = g.GetRule(17) == 1;
    out.flags[me.col + me.row * w] |= 1;
    if (zocPass) {
        for (int s = 0; s < 9; ++s) {
            if (s < 8 && (g.GetCountry(s).player == 0 || g.GetCountry(s).participation != 1)) continue;
            const int rel = s == list ? 1 : g.IsAllied(s, list) ? 2 : 0;  // 0 enemy
            for (int l : {s, 100 + s}) {
                if (l == 108) continue;
                for (int i = 0; i < g.Troops().List(l).count; ++i) {
                    const BRPCTroop& t = *g.GetTroop(l, i);
                    if (t.state != 1 || t.pending || (t.flags & 0x400a) || (l == list && i == index))
                        continue;
                    if (rel == 0 && !g.IsTroopSeenBy(list, l, i)) continue;
                    const BRPCWeapon& tw = g.TroopWeapon(t);
                    const int at = t.col + t.row * w, sh = stack ? tw.layer : 0;
                    out.flags[at] |= rel == 1 ? 0x04 : rel == 2 ? 0x08 : 0x02;
                    out.mask[at] |= (rel == 1 ? 32 : rel == 2 ? 1024 : 1) << sh;
                    if (rel != 0 || l >= 100) continue;
                    const bool zoc =
                        g.GetRule(1) == 1 && (g.GetRule(2) != 1 || t.CanAttackClass(g, mw.GetTargetClass()));
                    for (int d = 0; d < 6; ++d) {
                        BRPCHexPoint p;
                        if (GetHexNeighbor(p, t.col, t.row, d, w, h).col >= 0)
                            out.flags[p.col + p.row * w] |= zoc ? 0x10 : 0x20;
                    }
                    if (stack && zoc) out.flags[at] |= 0x10;
                    if (g.GetRule(31) == 1 && !(mw.flags & 0x08)) {
                        const int z = g.GetWeaponType(tw.weaponType).zocRadius[mw.layer];
                        if (z > 0) {
                            int wr = std::min(MaxArmRangeVs(g, l, i, mw.layer), z);
                            if (wr > 0) {
                                wr = std::min({wr, t.GetSearchRange(g, mw.layer), z});
                                for (int r = 0; r < h; ++r)
                                    for (int c = 0; c < w; ++c)
                                        if (HexDistance({t.col, t.row}, {c, r}) <= wr)
                                            out.flags[c + r * w] |= 0x40;
                            }
                        }
                    }
                }
            }
        }
    }
    int remaining = budget;
    std::deque<int> q{me.col + me.row * w};
    out.best[q.front()] = 0;
    auto tryStep = [&](int c, int r, int k) {
        if (c < 0 || r < 0 || c >= w || r >= h) return false;
        const int i = c + r * w;
        if ((out.flags[i] & 2) && (!stack || (out.mask[i] & (1 << mw.layer)))) return false;
        if (out.cost[i] == 0) return false;
        const int nn = k + out.cost[i];
        if (nn > remaining || (out.best[i] != -1 && nn >= out.best[i])) return false;
        out.best[i] = nn;
        if (nn >= remaining) return false;
        if (c == tc && r == tr) remaining = nn;
        if (out.flags[i] & 0x10) return false;
        if (out.flags[i] & 0x40) return g.IsFriendlyTroopAtHex(c, r, mw.layer, list);
        return true;
    };
    while (!q.empty()) {
        const int i = q.front();
        q.pop_front();
        const int c = i % w, r = i / w, k = out.best[i], cp = c + (r & 1);
        const int nb[6][2] = {{c - 1, r},      {c + 1, r},  {cp - 1, r - 1},
                              {cp - 1, r + 1}, {cp, r - 1}, {cp, r + 1}};
        for (auto& x : nb)
            if (tryStep(x[0], x[1], k)) q.push_back(x[0] + x[1] * w);
    }
    return out;
}

// ---- Fixtures ---------------------------------------------------------------------------------

// Lands: 0 plain (1), 1 swamp (3), 2 water (impassable on land), 3 road terrain (kind 9, cost 1).
World Basic(int w, int h) {
    World world;
    world.lands = {spatial::UniformLand(1), spatial::UniformLand(3), spatial::UniformLand(0),
                   spatial::UniformLand(1, kLandRoad)};
    BRPCWeapon tank;
    tank.layer = 2;
    tank.moveType = 2;
    tank.weaponType = 1;
    tank.machines = 5;
    tank.machineStrength = 10;
    tank.flags = kWeaponHard;
    tank.searchRadius[2] = 3;
    tank.arms[0].range = 1;
    tank.arms[0].hitPower = 10;
    tank.arms[0].attack[2] = 60;
    tank.arms[0].attack[5] = 40;
    tank.arms[0].kind = 0;
    tank.arms[0].flags = 0x01 | 0x08 | 0x10;
    tank.armSets[0].ammo[0] = 10;
    tank.armSets[0].move = 6;
    tank.armSets[0].fuel = 100;
    world.weapons.push_back(tank);  // 0 tank
    BRPCWeapon plane = tank;
    plane.layer = 0;
    plane.moveType = 0;
    plane.flags = 0;
    plane.arms[0].attack[2] = 0;
    plane.arms[0].attack[5] = 0;
    plane.arms[0].attack[0] = 30;
    world.weapons.push_back(plane);  // 1 a fighter: cannot attack ground
    world.types[1].zocRadius[2] = 1;
    world.types[1].zocRadius[0] = 1;
    world.Commit();
    world.Map(w, h);
    world.Country(0);
    world.Country(1);
    world.Rule(1);
    return world;
}

int Cost(const BRPCMoveRange& m, int c, int r) { return m.GetCost(c, r); }

TEST(MoveRange, BudgetZeroReachesOnlyTheOrigin) {
    World w = Basic(5, 5);
    const int me = w.Troop(0, 0, 2, 2);
    BRPCMoveRange m(w.G(), 0, me);
    m.Compute();
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) EXPECT_EQ(Cost(m, c, r), (c == 2 && r == 2) ? 0 : -1);
}

TEST(MoveRange, UniformCostIsTheDistanceAndTheLastRingIsNotExpanded) {
    World w = Basic(7, 7);
    const int me = w.Troop(0, 0, 3, 3);
    BRPCMoveRange m(w.G(), 0, me);
    m.budget = 2;
    m.Compute();
    int reached = 0;
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c) {
            const int d = HexDistance({3, 3}, {c, r});
            EXPECT_EQ(Cost(m, c, r), d <= 2 ? d : -1);
            reached += d <= 2;
        }
    EXPECT_EQ(reached, 19);
}

TEST(MoveRange, TargetCapKeepsWhatTheFifoFoundFirst) {
    // Row 2 from the origin (0,2): road (1,2) and target (2,2) at cost 1 each; swamp (0,1)
    // north-east... found in the first wave at cost 3; beyond the target nothing dearer than 2.
    World w = Basic(6, 5);
    w.G().TerrainAt(0, 1).terrain = 1;
    w.G().TerrainAt(0, 3).terrain = 1;
    const int me = w.Troop(0, 0, 0, 2);
    BRPCMoveRange m(w.G(), 0, me);
    m.budget = 6;
    m.targetCol = 2;
    m.targetRow = 2;
    m.Compute();
    EXPECT_EQ(Cost(m, 2, 2), 2);
    EXPECT_EQ(Cost(m, 0, 1), 3);   // tried from the origin before the target was reached
    EXPECT_EQ(Cost(m, 3, 2), -1);  // cost 3 > the capped budget of 2
    EXPECT_EQ(Cost(m, 1, 2), 1);
    const RefRange ref = ReferenceRange(w.G(), 0, me, 6, false, 2, 2);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(Cost(m, i % 6, i / 6), ref.best[i]);
}

TEST(MoveRange, ZocEndsTheMoveAndRuleTwoLetsHarmlessEnemiesBy) {
    // On a three-row map every way past the enemy crosses its neighbours.
    for (const bool rule2 : {false, true}) {
        World w = Basic(9, 3);
        w.Rule(2, rule2);
        const int me = w.Troop(0, 0, 0, 1);
        w.Troop(1, 1, 4, 1);  // a fighter: cannot attack ground targets
        w.G().RecomputeVisibility();
        BRPCMoveRange m(w.G(), 0, me);
        m.budget = 8;
        m.zocPass = 1;
        m.Compute();
        EXPECT_TRUE(m.IsNextToEnemy(3, 1));
        EXPECT_EQ(m.GetFlags(3, 1) & (kRangeZoc | kRangeNextToEnemy), rule2 ? kRangeNextToEnemy : kRangeZoc);
        EXPECT_EQ(Cost(m, 4, 1), -1);  // the enemy's hex is never entered without stacking
        EXPECT_EQ(Cost(m, 3, 1), 3);   // a ZOC hex is reached, but the move ends there
        EXPECT_EQ(Cost(m, 7, 1) != -1, rule2) << rule2;
    }
}

TEST(MoveRange, UnseenEnemyNeitherBlocksNorExertsZoc) {
    World w = Basic(9, 5);
    w.Rule(3);  // recon on: country 0 sees radius 3 around its tank
    const int me = w.Troop(0, 0, 0, 2);
    w.Troop(1, 0, 6, 2);
    w.G().RecomputeVisibility();
    ASSERT_FALSE(w.G().IsTroopSeenBy(0, 1, 0));
    BRPCMoveRange m(w.G(), 0, me);
    m.budget = 8;
    m.zocPass = 1;
    m.Compute();
    EXPECT_EQ(Cost(m, 6, 2), 6);
    EXPECT_FALSE(m.IsNextToEnemy(5, 2));
    m.MarkStopHexes(nullptr, nullptr);
    EXPECT_TRUE(m.CanStopAt(6, 2));
}

TEST(MoveRange, StackingLetsTheMoverEnterAnotherLayerButZocStopsIt) {
    World w = Basic(9, 5);
    w.Rule(17);
    w.Rule(2);  // only enemies that can attack the tank exert ZOC
    const int me = w.Troop(0, 0, 0, 2);
    w.Troop(1, 1, 3, 2);  // air enemy, no attack on ground: no ZOC over the tank
    w.Troop(1, 0, 3, 4);  // ground enemy tank: ZOC, and on the tank's own layer
    w.G().RecomputeVisibility();
    BRPCMoveRange m(w.G(), 0, me);
    m.budget = 8;
    m.zocPass = 1;
    m.Compute();
    EXPECT_EQ(Cost(m, 3, 2), 3);   // the fighter's hex can be entered
    EXPECT_EQ(Cost(m, 3, 4), -1);  // the enemy tank's hex cannot
    EXPECT_TRUE(m.HasTroopAt(3, 2, 0));
    EXPECT_FALSE(m.HasTroopAt(3, 2, 2));
    m.MarkStopHexes(nullptr, nullptr);
    EXPECT_TRUE(m.CanStopAt(3, 2));  // no enemy on the mover's layer there
}

TEST(MoveRange, TracePathToTheOriginAndToAnUnreachedHex) {
    World w = Basic(7, 7);
    const int me = w.Troop(0, 0, 2, 2);
    BRPCMoveRange m(w.G(), 0, me);
    m.budget = 2;
    m.Compute();
    std::vector<std::pair<int, int>> path;
    EXPECT_TRUE(m.TracePath(2, 2, path));
    EXPECT_TRUE(path.empty());
    EXPECT_TRUE(m.TracePath(4, 2, path));
    EXPECT_EQ(path, (std::vector<std::pair<int, int>>{{3, 2}, {4, 2}}));
    path.clear();
    EXPECT_FALSE(m.TracePath(6, 6, path));
    EXPECT_EQ(path, (std::vector<std::pair<int, int>>{{6, 6}}));
}

TEST(MoveRange, TracePathAlternatesItsScanOrder) {
    // From (3,4) back to the origin (3,0) over uniform ground: most steps have two lower
    // neighbours of the same cost; the scan order flips each step.
    World w = Basic(7, 6);
    const int me = w.Troop(0, 0, 3, 0);
    BRPCMoveRange m(w.G(), 0, me);
    m.budget = 6;
    m.Compute();
    std::vector<std::pair<int, int>> path;
    ASSERT_TRUE(m.TracePath(3, 4, path));
    ASSERT_EQ(path.size(), 4u);
    for (size_t i = 1; i < path.size(); ++i)
        EXPECT_EQ(HexDistance({path[i - 1].first, path[i - 1].second}, {path[i].first, path[i].second}), 1);
    // Step 0 (table order) takes north-east (3,3); step 1 scans in reverse and takes
    // north-west (3,2) where table order would take north-east (4,2), of the same cost.
    EXPECT_EQ(path, (std::vector<std::pair<int, int>>{{3, 1}, {3, 2}, {3, 3}, {3, 4}}));
}

TEST(MoveRange, InterceptionAreaIsCrossedOnlyWhereAFriendStands) {
    World w = Basic(11, 5);
    w.Rule(31);
    w.types[1].zocRadius[2] = 2;
    w.Commit();
    const int me = w.Troop(0, 0, 0, 2);
    w.Troop(1, 0, 7, 2);  // enemy tank: interception radius min(range 1, z, search) = 1 around it
    w.G().RecomputeVisibility();
    BRPCMoveRange m(w.G(), 0, me);
    m.budget = 10;
    m.zocPass = 1;
    m.Compute();
    EXPECT_TRUE(m.GetFlags(6, 2) & kRangeIntercept);
    EXPECT_FALSE(m.CanPassThrough(6, 2));
    const RefRange ref = ReferenceRange(w.G(), 0, me, 10, true);
    for (int i = 0; i < 55; ++i) {
        EXPECT_EQ(Cost(m, i % 11, i / 11), ref.best[i]) << i;
        EXPECT_EQ(m.GetFlags(i % 11, i / 11), ref.flags[i]) << i;
    }
}

TEST(MoveRange, BridgesByOwnerAndState) {
    World w = Basic(5, 3);
    w.lands.push_back(spatial::UniformLand(1, kLandBridge));
    w.Commit();
    BRPCBuilding bridge{};
    bridge.terrain = 4;
    bridge.col = 2;
    bridge.row = 1;
    w.G().Buildings().push_back(bridge);
    const int me = w.Troop(0, 0, 0, 1);
    struct Case {
        int owner;
        int wrecked;
        bool passable;
    };
    for (const Case& c : {Case{0, 0, true}, Case{1, 0, true}, Case{2, 0, false}, Case{0, 1, false}}) {
        w.G().Buildings()[0].owner = static_cast<uint8_t>(c.owner);
        w.G().Buildings()[0].wrecked = static_cast<uint8_t>(c.wrecked);
        BRPCMoveRange m(w.G(), 0, me);
        m.budget = 4;
        m.Compute();
        EXPECT_EQ(Cost(m, 2, 1) != -1, c.passable) << c.owner << " " << c.wrecked;
    }
}

TEST(MoveRange, MapMarksFromTheRange) {
    World w = Basic(11, 5);
    w.Rule(31);
    w.Commit();
    const int me = w.Troop(0, 0, 0, 2);
    w.Troop(0, 0, 1, 2);  // an own unit next to the mover
    w.Troop(1, 0, 7, 2);  // an enemy with an interception area of radius 1
    w.G().RecomputeVisibility();
    BRPCMoveRange m(w.G(), 0, me);
    m.budget = 6;
    m.zocPass = 1;
    m.Compute();
    BRPCGame& g = w.G();
    g.SetHexMark(10, 0, 0x0001);  // a stale mark far away goes first
    m.MarkNormalBand(g, 1, 6);
    EXPECT_EQ(g.MarkAt(10, 0), 0);
    EXPECT_EQ(g.MarkAt(0, 2), 0);  // cost 0 is outside the band
    EXPECT_EQ(g.MarkAt(2, 2), 0x0001);
    m.MarkInterceptHexes(g);
    EXPECT_EQ(g.MarkAt(6, 2), 0x0002);  // reached inside the interception area
    EXPECT_EQ(g.MarkAt(5, 2), 0x0001);
    m.UnmarkOccupied(g, nullptr, [](int, int) { return false; });
    EXPECT_EQ(g.MarkAt(1, 2), 0);  // own unit there, no boarding or stowing
    EXPECT_EQ(g.MarkAt(2, 2), 0x0001);
    m.MarkNormalBand(g, 1, 6);
    m.UnmarkOccupied(g, nullptr, [](int c, int r) { return c == 1 && r == 2; });
    EXPECT_EQ(g.MarkAt(1, 2), 0x0001);  // it can be stowed there
}

// ---- Fast against reference on seeded random maps --------------------------------------------

World RandomWorld(std::mt19937& rng, int w, int h, int units) {
    World world;
    for (int i = 0; i < 6; ++i) {
        BRPCLand l;
        for (int t = 0; t < kMoveTypeCount; ++t) l.moveCost[t] = static_cast<uint8_t>(rng() % 4);
        l.searchRadius[2] = static_cast<uint8_t>(rng() % 3);
        world.lands.push_back(l);
    }
    world.lands.push_back(spatial::UniformLand(1, kLandRoad));
    world.lands.push_back(spatial::UniformLand(2, kLandBridge));
    for (int k = 0; k < 4; ++k) {
        BRPCWeapon x;
        x.layer = static_cast<uint8_t>(k == 3 ? 0 : 2);
        x.moveType = static_cast<uint8_t>(k == 3 ? 0 : 2 + k);
        x.weaponType = static_cast<uint8_t>(k);
        x.machines = 4;
        x.machineStrength = 10;
        for (int l = 0; l < 5; ++l) x.searchRadius[l] = static_cast<uint8_t>(1 + rng() % 4);
        x.arms[0].range = static_cast<uint8_t>(1 + rng() % 3);
        x.arms[0].attack[k % 2 ? 2 : 5] = 20;
        x.arms[0].attack[0] = static_cast<uint8_t>(k == 1 ? 10 : 0);
        x.arms[0].flags = 0x09;
        x.armSets[0].ammo[0] = 5;
        world.weapons.push_back(x);
        for (int l = 0; l < 5; ++l) world.types[k].zocRadius[l] = static_cast<uint8_t>(rng() % 3);
    }
    world.Commit();
    world.Map(w, h);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            world.G().TerrainAt(c, r).terrain = static_cast<uint8_t>(rng() % 6);
            world.G().TerrainAt(c, r).road = static_cast<uint8_t>(rng() % 5 == 0);
        }
    for (int i = 0; i < 4; ++i) world.Country(i, 2, static_cast<uint8_t>(i < 2 ? 0x03 : 0x0C));
    for (int rule : {1, 2, 3, 4, 17, 31})
        if (rng() % 2) world.Rule(rule);
    for (int b = 0; b < 6; ++b) {
        BRPCBuilding bd{};
        bd.terrain = 7;
        bd.col = static_cast<int>(rng() % w);
        bd.row = static_cast<int>(rng() % h);
        bd.owner = static_cast<uint8_t>(rng() % 5);
        bd.wrecked = static_cast<uint8_t>(rng() % 4 == 0);
        world.G().Buildings().push_back(bd);
    }
    for (int n = 0; n < units; ++n) {
        const int c = static_cast<int>(rng() % w), r = static_cast<int>(rng() % h);
        const int weapon = static_cast<int>(rng() % 4);
        if (world.G().IsTroopAtHex(c, r, world.G().GetWeapon(weapon).layer)) continue;
        world.Troop(static_cast<int>(rng() % 4), weapon, c, r);
    }
    world.G().RecomputeVisibility();
    return world;
}

TEST(MoveRange, FastMatchesReferenceOnRandomMaps) {
    std::mt19937 rng(2024);
    for (int round = 0; round < 40; ++round) {
        const int w = 8 + static_cast<int>(rng() % 40), h = 8 + static_cast<int>(rng() % 40);
        World world = RandomWorld(rng, w, h, w * h / 8);
        for (int list = 0; list < 4; ++list) {
            const BRPCTroopList& l = world.G().Troops().List(list);
            for (int i = 0; i < l.count; i += 3) {
                const int budget = static_cast<int>(rng() % 12);
                const bool zoc = rng() % 4 != 0;
                const bool snapshot = rng() % 2;
                const BRPCTroopsInPlay inPlay(world.G());
                BRPCMoveRange m(world.G(), list, i);
                m.budget = budget;
                m.zocPass = zoc;
                m.Compute(snapshot ? &inPlay : nullptr);
                const RefRange ref = ReferenceRange(world.G(), list, i, budget, zoc);
                for (int k = 0; k < w * h; ++k) {
                    ASSERT_EQ(m.GetCost(k % w, k / w), ref.best[k]) << "round " << round << " cell " << k;
                    ASSERT_EQ(m.GetTerrainCost(k % w, k / w), ref.cost[k])
                        << "round " << round << " cell " << k;
                }
                for (int k = 0; k < w * h; ++k) {
                    ASSERT_EQ(m.GetFlags(k % w, k / w), ref.flags[k]) << "round " << round << " cell " << k;
                    ASSERT_EQ(m.GetLayerMask(k % w, k / w), ref.mask[k])
                        << "round " << round << " cell " << k;
                }
            }
        }
    }
}

TEST(MoveRange, FullMapBudgetNeverLosesQueueEntries) {
    // A 128 x 128 maze of cheap and dear hexes at budget 10000: far more re-entries than a
    // 16384-entry ring holds at once.
    std::mt19937 rng(5);
    World world = RandomWorld(rng, 128, 128, 0);
    for (int r = 0; r < 128; ++r)
        for (int c = 0; c < 128; ++c)
            world.G().TerrainAt(c, r).terrain = static_cast<uint8_t>(rng() % 3 == 0 ? 1 : 0);
    world.lands[0] = spatial::UniformLand(1);
    world.lands[1] = spatial::UniformLand(9);
    world.Commit();
    const int me = world.Troop(0, 0, 64, 64);
    BRPCMoveRange m(world.G(), 0, me);
    m.budget = 10000;
    m.Compute();
    const RefRange ref = ReferenceRange(world.G(), 0, me, 10000, false);
    for (int k = 0; k < 128 * 128; ++k) ASSERT_EQ(m.GetCost(k % 128, k / 128), ref.best[k]) << k;
}

}  // namespace

// ---- Per-side grids: built once per change, never read stale ----------------------------------

namespace grids {

// The whole of a range against the plain reference.
void ExpectReference(const BRPCGame& g, const BRPCMoveRange& m, const RefRange& ref, const char* what) {
    const int w = g.MapWidth();
    for (int k = 0; k < w * g.MapHeight(); ++k) {
        ASSERT_EQ(m.GetCost(k % w, k / w), ref.best[k]) << what << " cell " << k;
        ASSERT_EQ(m.GetFlags(k % w, k / w) & ~kRangeStop, ref.flags[k]) << what << " cell " << k;
        ASSERT_EQ(m.GetLayerMask(k % w, k / w), ref.mask[k]) << what << " cell " << k;
    }
}

std::vector<std::pair<int, int>> TroopsInPlay(const BRPCGame& g) {
    std::vector<std::pair<int, int>> out;
    for (int list = 0; list < 4; ++list)
        for (int i = 0; i < g.Troops().List(list).count; ++i) {
            const BRPCTroop& t = *g.GetTroop(list, i);
            if (t.state == 1 && !t.IsOffGrid()) out.emplace_back(list, i);
        }
    return out;
}

bool FreeHex(std::mt19937& rng, const BRPCGame& g, int layer, int& col, int& row) {
    for (int tries = 0; tries < 50; ++tries) {
        col = static_cast<int>(rng() % g.MapWidth());
        row = static_cast<int>(rng() % g.MapHeight());
        if (!g.IsTroopAtHex(col, row, layer)) return true;
    }
    return false;
}

}  // namespace grids

TEST(MoveRange, GridsFollowMovesKillsAndNewUnitsBetweenRanges) {
    // Each step changes the game the way the rules do (a unit lifted and placed elsewhere, a
    // unit destroyed with or without being lifted first, a unit placed, ammunition spent before
    // the end-of-action zone rebuild; recon redone, sight added along a path, or neither), then
    // ranges of random units must match the reference; a range computed before the change
    // keeps its own answers.
    std::mt19937 rng(77);
    for (int world = 0; world < 4; ++world) {
        World wd = RandomWorld(rng, 20 + static_cast<int>(rng() % 12), 14 + static_cast<int>(rng() % 8), 60);
        BRPCGame& g = wd.G();
        wd.Rule(1);
        wd.Rule(31, world % 2);
        wd.Rule(2, world / 2);
        wd.Rule(3, 1);
        g.RecomputeVisibility();
        for (int step = 0; step < 30; ++step) {
            auto units = grids::TroopsInPlay(g);
            ASSERT_FALSE(units.empty());
            const auto [bl, bi] = units[rng() % units.size()];
            BRPCMoveRange before(g, bl, bi);
            before.budget = 6;
            before.zocPass = 1;
            before.Compute();
            const RefRange beforeRef = ReferenceRange(g, bl, bi, 6, true);

            const auto [ul, ui] = units[rng() % units.size()];
            BRPCTroop& t = *g.GetTroop(ul, ui);
            const int layer = g.TroopWeapon(t).layer;
            int col = 0, row = 0;
            switch (rng() % 5) {
                case 0:  // moves
                    if (grids::FreeHex(rng, g, layer, col, row)) {
                        g.SetHexTroop(t.col, t.row, layer, 0, 0);
                        t.col = static_cast<uint8_t>(col);
                        t.row = static_cast<uint8_t>(row);
                        g.SetHexTroop(col, row, layer, ul + 1, ui);
                    }
                    break;
                case 1:  // dies in a battle: lifted, then destroyed
                    g.SetHexTroop(t.col, t.row, layer, 0, 0);
                    g.DestroyTroop(ul, ui);
                    break;
                case 2:  // removed without its hex being cleared
                    g.RemoveTroopSilently(ul, ui);
                    break;
                case 3: {  // a new unit appears
                    const int weapon = static_cast<int>(rng() % 4);
                    if (grids::FreeHex(rng, g, g.GetWeapon(weapon).layer, col, row))
                        wd.Troop(static_cast<int>(rng() % 4), weapon, col, row);
                    break;
                }
                default:  // spends its ammunition; the action ends with the zone rebuild
                    for (int a = 0; a < kArmCount; ++a) t.ammo[a] = 0;
                    g.RecomputeZocAndJamming();
                    break;
            }
            grids::ExpectReference(g, before, beforeRef, "range before the change");
            units = grids::TroopsInPlay(g);
            for (int n = 0; n < 4 && !units.empty(); ++n) {
                if (n == 2) {  // recon changes while the grids of the new state are in use
                    const auto [sl, si] = units[rng() % units.size()];
                    if (rng() % 3 == 0)
                        g.RecomputeVisibility();
                    else if (rng() % 2 && g.GetTroop(sl, si)->state == 1)  // sight along a path walked
                        g.AddTroopSight(static_cast<int>(rng() % g.MapWidth()),
                                        static_cast<int>(rng() % g.MapHeight()), sl, si);
                }
                const auto [l, i] = units[rng() % units.size()];
                const int budget = static_cast<int>(rng() % 9);
                BRPCMoveRange m(g, l, i);
                m.budget = budget;
                m.zocPass = 1;
                m.Compute();
                grids::ExpectReference(g, m, ReferenceRange(g, l, i, budget, true), "range after the change");
            }
        }
    }
}

TEST(MoveRange, MoverLeavesItsOwnHexToTheOtherUnitsThere) {
    // Under stacking an own fighter shares the tank's hex: the hex keeps the own flag and the
    // fighter's layer bit, never the tank's, also with the origin moved away.
    World w = Basic(7, 5);
    w.Rule(17);
    const int me = w.Troop(0, 0, 2, 2);
    w.Troop(0, 1, 2, 2);
    const int alone = w.Troop(0, 0, 5, 3);
    w.G().RecomputeVisibility();
    struct Case {
        int index;
        int originCol;
        uint8_t flags;
        uint16_t mask;
    };
    for (const Case& c : {Case{me, 2, kRangeOrigin | kRangeOwn, kMaskOwn}, Case{me, 0, kRangeOwn, kMaskOwn},
                          Case{alone, 5, kRangeOrigin, 0}}) {
        const BRPCTroop& t = *w.G().GetTroop(0, c.index);
        BRPCMoveRange m(w.G(), 0, c.index);
        m.originCol = c.originCol;
        m.budget = 3;
        m.zocPass = 1;
        m.Compute();
        EXPECT_EQ(m.GetFlags(t.col, t.row), c.flags) << c.index << " " << c.originCol;
        EXPECT_EQ(m.GetLayerMask(t.col, t.row), c.mask) << c.index << " " << c.originCol;
        EXPECT_EQ(m.HasTroopAt(t.col, t.row, 0), c.mask != 0);
        EXPECT_FALSE(m.HasTroopAt(t.col, t.row, 2));
    }
}

TEST(MoveRange, TwoThreadsBuildingTheSameGridsGetTheSameRanges) {
    // The game-flow thread and the window thread may both ask for ranges of a side whose grids
    // were just dropped: the first builds them under the lock, the other waits and shares them.
    std::mt19937 rng(9);
    World world = RandomWorld(rng, 40, 30, 150);
    BRPCGame& g = world.G();
    world.Rule(1);
    world.Rule(31);
    const auto units = grids::TroopsInPlay(g);
    std::vector<std::vector<int>> expected;
    for (const auto& [l, i] : units) {
        BRPCMoveRange m(g, l, i);
        m.budget = 7;
        m.zocPass = 1;
        m.Compute();
        std::vector<int> costs(g.MapWidth() * g.MapHeight());
        m.CopyCosts(costs.data());
        expected.push_back(costs);
    }
    for (int round = 0; round < 5; ++round) {
        g.InvalidateRangeGrids();
        std::atomic<int> mismatches{0};
        auto run = [&](size_t first) {
            for (size_t k = 0; k < units.size(); ++k) {
                const size_t u = (first + k) % units.size();
                BRPCMoveRange m(g, units[u].first, units[u].second);
                m.budget = 7;
                m.zocPass = 1;
                m.Compute();
                std::vector<int> costs(g.MapWidth() * g.MapHeight());
                m.CopyCosts(costs.data());
                if (costs != expected[u]) ++mismatches;
            }
        };
        std::thread other(run, units.size() / 2);
        run(0);
        other.join();
        EXPECT_EQ(mismatches.load(), 0) << round;
    }
}
