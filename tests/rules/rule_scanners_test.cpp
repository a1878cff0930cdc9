// The inlined ring walk and the disc rows against the scanner base's walk.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "game/hexgeometry.h"
#include "rules/hex_walk.h"
#include "rules/hexscanner.h"

namespace {

struct Visit {
    int col, row, ring, side, step;
    // The default comparison takes in all five fields, so two walks are equal just when ring, side
    // and step agree as well as the hexes.
    bool operator==(const Visit&) const = default;
};

// Records the base walk with its walk state.
class RecordingScanner : public BRPCHexScanner {
public:
    using BRPCHexScanner::BRPCHexScanner;
    // Reads the base's walk state at the moment of the call, since it moves on with the next hex.
    void Visit(int col, int row) override { visits.push_back({col, row, ring_, side_, step_}); }
    // Inside the class the name Visit means the method above, so the struct has to be written with
    // the leading colons.
    std::vector<::Visit> visits;
};

// Collects the same five values as RecordingScanner, in call order, so both walks can be compared
// directly.
std::vector<Visit> TemplateWalk(int w, int h, int col, int row, int radius) {
    std::vector<Visit> out;
    WalkHexRings(w, h, col, row, radius, [&](int c, int r, int d, int s, int t) {
        out.push_back({c, r, d, s, t});
    });
    return out;
}

TEST(HexWalk, RingOneOrderOnEvenAndOddRows) {
    // After the centre the ring runs west, north-west, north-east, east, south-east, south-west.
    // Odd rows are shifted half a hex east: the north-west neighbour of (4, 4) is (3, 3), but that
    // of (4, 5) is (4, 4). Scanners that take the first hit depend on this order.
    const std::vector<std::pair<int, int>> even = {{4, 4}, {3, 4}, {3, 3}, {4, 3}, {5, 4}, {4, 5}, {3, 5}};
    const std::vector<std::pair<int, int>> odd = {{4, 5}, {3, 5}, {4, 4}, {5, 4}, {5, 5}, {5, 6}, {4, 6}};
    for (const auto& [centre, expected] :
         {std::pair{std::pair{4, 4}, even}, std::pair{std::pair{4, 5}, odd}}) {
        std::vector<std::pair<int, int>> got;
        for (const Visit& v : TemplateWalk(9, 9, centre.first, centre.second, 1))
            got.emplace_back(v.col, v.row);
        EXPECT_EQ(got, expected);
    }
}

TEST(HexWalk, MatchesTheScannerBaseIncludingWalkState) {
    std::mt19937 rng(7);
    for (int n = 0; n < 300; ++n) {
        const int w = 1 + static_cast<int>(rng() % 20);
        const int h = 1 + static_cast<int>(rng() % 20);
        const int c = static_cast<int>(rng() % w);
        const int r = static_cast<int>(rng() % h);
        // Radii run from -2 to 27, so negative ones and ones larger than the map are covered as
        // well.
        const int radius = static_cast<int>(rng() % 30) - 2;
        RecordingScanner s(w, h);
        s.Run(c, r, radius);
        ASSERT_EQ(TemplateWalk(w, h, c, r, radius), s.visits)
            << w << "x" << h << " " << c << "," << r << " R" << radius;
    }
}

TEST(HexWalk, HugeRadiusFromDataEndsAtTheMapEdgeWithTheSameVisits) {
    // Six hexes per ring unit make 3 x 65535 x 65536, about 13 thousand million steps, so the walk
    // has to stop once the rings have left the map.
    const auto clamped = TemplateWalk(16, 16, 3, 12, 65535);
    EXPECT_EQ(clamped, TemplateWalk(16, 16, 3, 12, 40));
    EXPECT_EQ(clamped.size(), 256u);
}

TEST(HexWalk, OffMapCentreIsNotVisited) {
    // The ring is walked although its centre is off the map; the other five neighbours of (-1, 0)
    // are off it too.
    const auto v = TemplateWalk(4, 4, -1, 0, 1);
    for (const Visit& x : v) EXPECT_TRUE(x.col >= 0 && x.row >= 0);
    EXPECT_EQ(v.size(), 1u);  // only (0,0), east of the centre
}

TEST(HexWalk, DiscRowsCoverExactlyTheHexesWithinTheRadius) {
    std::mt19937 rng(11);
    for (int n = 0; n < 300; ++n) {
        const int w = 1 + static_cast<int>(rng() % 24);
        const int h = 1 + static_cast<int>(rng() % 24);
        const int c = static_cast<int>(rng() % w);
        const int r = static_cast<int>(rng() % h);
        const int radius = static_cast<int>(rng() % 12);
        // A multiset keeps duplicates, so rows that gave a hex twice would fail the comparison,
        // where a plain set would hide it.
        std::multiset<std::pair<int, int>> rows;
        ForEachDiscRow(w, h, c, r, radius, [&](int y, int first, int last) {
            // Both ends of a row are inclusive.
            for (int x = first; x <= last; ++x) rows.insert({x, y});
        });
        std::multiset<std::pair<int, int>> walk;
        for (const Visit& v : TemplateWalk(w, h, c, r, radius)) walk.insert({v.col, v.row});
        ASSERT_EQ(rows, walk);
        for (const auto& [x, y] : walk) ASSERT_LE(HexDistance({c, r}, {x, y}), radius);
    }
}

}  // namespace

// ---- Scanners of the rules -------------------------------------------------------------------

#include "rules/move_range.h"
#include "rules/rule_scanners.h"
#include "tests/rules/gun_tank.h"
#include "tests/rules/spatial_world.h"

namespace {

using spatial::World;

// Weapons: 0 a tank with a close gun of range 2; 1 a gun that fires only at distance 2+;
// 2 a headquarters (type 39); 3 a ship.
World ScanWorld() {
    World w;
    w.lands = {spatial::UniformLand(1), spatial::UniformLand(1, kLandBridge),
               spatial::UniformLand(1, kLandCapital)};
    // Entry 12 is the cost for the ship's move type: 0 on plain land, 1 on the bridge, so cost
    // alone would let a ship onto a bridge.
    w.lands[0].moveCost[12] = 0;
    w.lands[1].moveCost[12] = 1;
    w.lands[2].stowCapacity = 2;
    const BRPCWeapon tank = spatial::GunTank(0x09);
    w.weapons.push_back(tank);
    w.weapons.push_back(spatial::GunTank(0x0A));
    BRPCWeapon hq = tank;
    hq.weaponType = 39;
    w.weapons.push_back(hq);
    BRPCWeapon ship = tank;
    ship.layer = 3;
    ship.moveType = 12;
    w.weapons.push_back(ship);
    w.types[1].zocRadius[2] = 2;
    w.Commit();
    w.Map(9, 9);
    w.Country(0);
    w.Country(1);
    return w;
}

std::vector<std::pair<int, int>> Hexes(const BRPCHexScanner& s) {
    std::vector<std::pair<int, int>> out;
    int c, r;
    // Reads candidates by index until the scanner reports that there are no more, which keeps the
    // scanner's own order.
    for (int i = 0; s.GetCandidateHex(i, c, r); ++i) out.emplace_back(c, r);
    return out;
}

TEST(RuleScanners, PlacementTakesTheFirstFreeHexInWalkOrder) {
    World w = ScanWorld();
    const int unit = w.Troop(0, 0, 0, 8);  // the unit to place (its own hex does not matter)
    w.Troop(1, 0, 4, 4);                   // the centre is held
    w.Troop(1, 0, 3, 4);                   // and the west neighbour
    BRPCPlacementHexScanner s(w.G(), 0, unit);
    s.Run(4, 4, 10);
    // Radius 10 holds many free hexes, yet there is one candidate: the scanner stops collecting at
    // its first hit.
    EXPECT_EQ(Hexes(s), (std::vector<std::pair<int, int>>{{3, 3}}));  // north-west comes next
    // A ship refuses a bridge even where it could float.
    const int ship = w.Troop(0, 3, 8, 8);
    w.G().TerrainAt(6, 6).terrain = 1;
    BRPCPlacementHexScanner sea(w.G(), 0, ship);
    // The centre is refused for being a bridge, and the six neighbours are plain land with cost 0
    // for the ship, so nothing remains.
    sea.Run(6, 6, 1);
    EXPECT_TRUE(Hexes(sea).empty());
}

TEST(RuleScanners, NearestFreeHexKeepsOnlyTheFirstRingWithAHit) {
    World w = ScanWorld();
    const int me = w.Troop(0, 0, 0, 0);
    // Around (4,4): the centre and five ring-1 hexes are held; the free ring-1 hex (4,5) costs
    // more than the ring-2 hexes nearer the origin, which are still left out.
    w.Troop(0, 0, 4, 4);
    for (int d = 0; d < 6; ++d) {
        BRPCHexPoint p;
        GetHexNeighbor(p, 4, 4, d, 9, 9);
        // Direction 2 from (4, 4) leads to (4, 5), the one hex of the ring left free.
        if (d != 2) w.Troop(0, 0, p.col, p.row);
    }
    BRPCMoveRange range(w.G(), 0, me);
    range.budget = 12;
    range.zocPass = 1;
    // Costs must be computed before the scanner runs, because it chooses among the hexes by this
    // range.
    range.Compute();
    // Guards the setup: unless a ring-2 hex is really cheaper, the result below would not show
    // that the nearer ring wins over the lower cost.
    ASSERT_LT(range.GetCost(2, 4), range.GetCost(4, 5));
    BRPCNearestFreeHexScanner s(range, 10);
    s.Run(4, 4, 4);
    EXPECT_EQ(Hexes(s), (std::vector<std::pair<int, int>>{{4, 5}}));
}

TEST(RuleScanners, InterceptorsNeedAnAdjacentArmAtDistanceOne) {
    World w = ScanWorld();
    w.Troop(1, 1, 3, 4);  // west, distant-only gun: cannot intercept at distance 1
    w.Troop(1, 0, 4, 3);  // north-east, close gun
    w.Troop(1, 0, 3, 3);  // north-west, close gun
    w.Troop(1, 1, 2, 4);  // distance 2, distant gun: fine
    BRPCInterceptorScanner s(w.G(), 0, 2, 2);
    s.Run(4, 4, 10);
    // Ascending by distance; among equal distances the later-visited first.
    EXPECT_EQ(Hexes(s), (std::vector<std::pair<int, int>>{{4, 3}, {3, 3}, {2, 4}}));
}

TEST(RuleScanners, EnemyInAreaCollectSwitch) {
    World w = ScanWorld();
    w.Troop(1, 0, 3, 4);
    w.Troop(1, 0, 5, 4);
    w.Troop(1, 3, 6, 4);  // a ship: not in the ground mask
    BRPCEnemyInAreaScanner first(w.G(), 0, 0x04, false, false);
    first.Run(4, 4, 3);
    EXPECT_TRUE(first.Found());
    // With the collect switch off a hit sets Found and the list stays empty.
    EXPECT_EQ(first.GetCandidates().count, 0);
    BRPCEnemyInAreaScanner all(w.G(), 0, 0x04, true, false);
    all.Run(4, 4, 3);
    EXPECT_EQ(Hexes(all), (std::vector<std::pair<int, int>>{{3, 4}, {5, 4}}));
    // Each candidate carries its troop packed as list and slot. The second hit, at (5, 4), is slot
    // 1 of list 1. The mask 0x04 stands for layer 2, so the ship on layer 3 is left out.
    EXPECT_EQ(all.GetCandidates().items[1].extra, PackTroop(1, 1));
}

TEST(RuleScanners, CapitalNearAndJammingMarks) {
    World w = ScanWorld();
    BRPCBuilding capital{};
    capital.terrain = 2;
    capital.owner = 1;
    capital.col = 6;
    capital.row = 6;
    w.G().Buildings().push_back(capital);
    // The hex cell refers to the building by a number counted from 1, so the first entry of the
    // list is written as 1.
    w.G().CellAt(6, 6).building = 1;
    BRPCCapitalNearScanner near(w.G(), 0);
    // From (4, 4) two steps south-east reach (5, 6) and one more east reaches (6, 6). The distance
    // is 3, so radius 2 misses the capital and 3 finds it.
    near.Run(4, 4, 2);
    EXPECT_FALSE(near.Found());
    BRPCCapitalNearScanner nearer(w.G(), 0);
    nearer.Run(4, 4, 3);
    EXPECT_TRUE(nearer.Found());
    w.Troop(1, 2, 0, 0);
    BRPCCapitalNearScanner hq(w.G(), 1);
    // Country 1 owns no capital here; its headquarters at (0, 0), two hexes from (1, 1), counts in
    // its place.
    hq.Run(1, 1, 2);
    EXPECT_TRUE(hq.Found());
    BRPCJammingMarkScanner mark(w.G(), true);
    mark.Run(4, 4, 1);
    EXPECT_EQ(w.G().MarkAt(5, 4), 0x0004);
    BRPCJammingMarkScanner unmark(w.G(), false);
    // Takes the bit off again over the same centre and radius as the marking; a different area
    // would leave marks behind.
    unmark.Run(4, 4, 1);
    EXPECT_EQ(w.G().MarkAt(5, 4), 0);
}

}  // namespace
