// The computer player's logistics and target questions on a 9 x 9 map of three countries.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

#include "framework/application.h"
#include "rules/ai_scanners_support.h"
#include "rules/combat_values.h"
#include "rules/move_range.h"
#include "rules/rule_scanners.h"
#include "tests/rules/ai_support_world.h"
#include "w32/sys/crt.h"

namespace {

using namespace aisupport;
// (column, row, score, extra) of each candidate, in list order.
using Cand = std::tuple<int, int, int, int>;
using Cands = std::vector<Cand>;

Cands Read(const BRPCCandidateList& list) {
    Cands out;
    for (int i = 0; i < list.count; ++i) {
        int c, r;
        UnpackHex(list.items[i].hex, c, r);
        out.emplace_back(c, r, list.items[i].score, list.items[i].extra);
    }
    return out;
}
Cands Read(const BRPCHexScanner& s) { return Read(s.GetCandidates()); }

int BuildingIndex(World& w, int col, int row) { return w.G().CellAt(col, row).building - 1; }

// Reached buildings by owner class, farthest from the target country's home first.
TEST(AiSupportScanners, BuildingByOwnerSwitches) {
    World w;
    w.UseMap({".........", ".........", "....F....", ".........", "..F..F...", ".........", "....F....",
              ".........", "........."});
    w.Building(4, 2, 0);  // neutral, 7 from country 1's home (8, 8)
    w.Building(2, 4, 3);  // allied, 8
    w.Building(5, 4, 1);  // own, 5
    w.Building(4, 6, 2);  // enemy, 5
    const int me = w.Add(0, kTank, 4, 4);
    struct Case {
        bool own, allied, neutralAndForeign;
        Cands expected;
    };
    const Case cases[] = {
        {false, false, false, {}},
        {false, false, true, {{4, 2, 7, 1}, {4, 6, 5, 4}}},
        {true, true, false, {{2, 4, 8, 2}, {5, 4, 5, 3}}},
    };
    for (const Case& c : cases) {
        BRPCBuildingByOwnerScanner s(w.G(), 0, me, -1);
        s.acceptOwn = c.own;
        s.acceptAllied = c.allied;
        if (c.neutralAndForeign) s.AcceptNeutralAndForeign();
        s.RunFromTroop();
        EXPECT_EQ(Read(s), c.expected) << c.own << c.allied << c.neutralAndForeign;
    }
    // Without a target country the home is the map centre: (4, 2) and (4, 6) are both 2 away,
    // the later visited first.
    w.G().GetCountry(0).targetCountry = 8;
    BRPCBuildingByOwnerScanner none(w.G(), 0, me, -1);
    none.AcceptNeutralAndForeign();
    none.RunFromTroop();
    EXPECT_EQ(Read(none), (Cands{{4, 6, 2, 4}, {4, 2, 2, 1}}));
}

// A tank at (4, 4) that needs fuel: an own helicopter 2 away, an own factory 2 away and an own
// supply truck at the map's west edge, 4 away, whose three on-map neighbours are reached.
struct RefitWorld : World {
    int me, heli, truck;
    RefitWorld() {
        UseMap({".........", ".........", ".........", ".........", ".........", ".........", "....F....",
                ".........", "........."});
        Building(4, 6, 1);
        me = Add(0, kTank, 4, 4);
        heli = Add(0, kHeli, 6, 4);
        truck = Add(0, kTruck, 0, 4);
        Add(1, kHeli, 5, 5);  // an enemy carrier is nobody's refit point
    }
};

TEST(AiSupportScanners, RefitPointsFromCarriersSuppliersAndBuildings) {
    struct Case {
        bool bestOnly;
        int heliOrder;
        Cands expected;
    };
    const Case cases[] = {
        // Ties in cost: the later added first.
        {false, 0, {{4, 6, 2, 0}, {6, 4, 2, 2}, {1, 4, 3, 3}, {0, 3, 4, 3}, {0, 5, 4, 3}}},
        {true, 0, {{6, 4, 2, 2}}},
        {true, 11, {{4, 6, 2, 0}}},  // a carrier on order 11 is busy
    };
    for (const Case& c : cases) {
        RefitWorld w;
        w.T(0, w.heli).orderCode = static_cast<uint16_t>(c.heliOrder);
        BRPCRefitPointScanner s(w.G(), 0, w.me, -1);
        s.needRefuel = 1;
        if (c.bestOnly) s.SetBestOnly();
        s.RunFromTroop();
        EXPECT_EQ(Read(s), c.expected) << c.bestOnly << c.heliOrder;
    }
    // From another start the range is the start's: only the helicopter is within 2 of (8, 4).
    RefitWorld w;
    BRPCRefitPointScanner started(w.G(), 0, w.me, 8, 4, 2);
    started.needRefuel = 1;
    started.RunAt(8, 4, 2);
    EXPECT_EQ(Read(started), (Cands{{6, 4, 2, 2}}));
    EXPECT_EQ(started.Range().GetCost(8, 4), 0);
}

TEST(AiSupportScanners, RefitBuildingsNeedServiceAndRoom) {
    struct Case {
        int rule6;
        bool occupied, usableIsEnough, needRearm, wrecked;
        bool taken;
    };
    const Case cases[] = {
        {0, false, false, false, false, true},
        {0, true, false, false, false, false},  // the tank's layer is held
        {1, true, false, false, false, true},   // stowing: a free stow slot is enough
        {0, true, true, false, false, true},    // any usable building will do
        {0, true, true, false, true, false},
        {0, false, false, true, false, true},  // an own factory rearms ground units
    };
    for (const Case& c : cases) {
        World w;
        w.UseMap({".........", ".........", ".........", ".........", ".....F...", ".........", ".........",
                  ".........", "........."});
        w.Rule(6, c.rule6);
        BRPCBuilding& b = w.Building(5, 4, 1);
        b.wrecked = c.wrecked ? 1 : 0;
        const int me = w.Add(0, kTank, 4, 4);
        if (c.occupied) w.Add(0, kSquad, 5, 4);
        BRPCRefitPointScanner s(w.G(), 0, me, -1);
        s.needRefuel = 1;
        s.needRearm = c.needRearm;
        s.usableIsEnough = c.usableIsEnough;
        s.RunFromTroop();
        EXPECT_EQ(Read(s), (c.taken ? Cands{{5, 4, 1, 0}} : Cands{}))
            << c.rule6 << c.occupied << c.usableIsEnough << c.needRearm << c.wrecked;
    }
    // An airport serves no ground unit's fuel.
    World w;
    w.UseMap({".........", ".........", ".........", ".........", ".....A...", ".........", ".........",
              ".........", "........."});
    w.Building(5, 4, 1);
    const int me = w.Add(0, kTank, 4, 4);
    BRPCRefitPointScanner s(w.G(), 0, me, -1);
    s.needRefuel = 1;
    s.RunFromTroop();
    EXPECT_EQ(Read(s), Cands{});
}

// Enemies next to (4, 4) and farther away; the attack and counter arms are those the combat
// rules choose at distance 1.
TEST(AiSupportScanners, AttackTargetThresholds) {
    World w;
    w.Rule(3);  // recon: only what the country sees
    const int me = w.Add(0, kTank, 4, 4);
    const int full = w.Add(1, kTank, 5, 4);
    const int weak = w.Add(1, kTank, 7, 4);
    w.T(1, weak).strength = 20;  // shown 2: at least one machine is expected
    w.Add(2, kTank, 3, 4);       // allied
    w.Add(1, kTank, 8, 8);       // beyond sight
    w.G().RecomputeVisibility();
    BRPCGame& g = w.G();
    auto damage = [&](int target, int& counter) {
        const BRPCTroop& t = w.T(1, target);
        const int arm = ChooseArm(g, 0, me, 1, target, t.col, t.row, kArmAttack, 0, 1, false);
        const bool atLeastOne = t.GetDisplayStrength(g.TroopWeapon(t)) < 6;
        const int h = EstimateDamage(g, 0, me, 1, target, t.col, t.row, arm, atLeastOne);
        const int back = ChooseArm(g, 1, target, 0, me, 4, 4, kArmCounter, 0, 1, false);
        counter = back < 0 ? 0 : EstimateDamage(g, 1, target, 0, me, 4, 4, back, false);
        return h;
    };
    int fFull, fWeak;
    const int hFull = damage(full, fFull), hWeak = damage(weak, fWeak);
    ASSERT_GT(hFull, 0);
    ASSERT_GT(hWeak, 0);
    ASSERT_GT(hWeak - fWeak, hFull - fFull) << "the weaker enemy hits back less";
    const int fullRef = PackTroop(1, full), weakRef = PackTroop(1, weak);
    struct Case {
        int minDamage, minNet;
        Cands expected;
    };
    auto order = [](Cand a, Cand b) {  // highest first; on a tie the later visited (7, 4)
        return std::get<2>(a) > std::get<2>(b) ? Cands{a, b} : Cands{b, a};
    };
    const Case cases[] = {
        {0, -10, order({5, 4, hFull, fullRef}, {7, 4, hWeak, weakRef})},
        {0, -1000, order({5, 4, hFull - fFull, fullRef}, {7, 4, hWeak - fWeak, weakRef})},
        {0, hWeak - fWeak, {{7, 4, hWeak - fWeak, weakRef}}},
        {std::max(hFull, hWeak) + 1, -10, {}},
        {0, hWeak - fWeak + 1, {}},
    };
    for (const Case& c : cases) {
        BRPCAttackTargetScanner s(g, 0, me, 6);
        s.minDamage = c.minDamage;
        s.minNet = c.minNet;
        s.RunFromTroop();
        EXPECT_EQ(Read(s), c.expected) << c.minDamage << " " << c.minNet;
    }
}

TEST(AiSupportScanners, FriendlyCarriers) {
    World w;
    w.UseMap({".........", ".........", ".....A...", ".........", ".........", ".........", ".........",
              ".........", "........."});
    w.Building(5, 2, 1);
    const int me = w.Add(0, kTank, 4, 4);
    const int heli = w.Add(0, kHeli, 6, 4);  // cost 2
    const int apc = w.Add(0, kApc, 3, 4);    // ground: only when asked for, cost 1
    const int low = w.Add(0, kHeli, 4, 6);   // 40 % fuel: too little
    w.T(0, low).fuel = 20;
    const int busy = w.Add(0, kHeli, 3, 2);  // order 11
    w.T(0, busy).orderCode = 11;
    const int stowed = w.Add(0, kHeli, 5, 2);  // in the own airport, cost 2
    w.Stow(BuildingIndex(w, 5, 2), 0, stowed);
    w.Add(1, kHeli, 5, 5);  // enemy
    struct Case {
        bool ground, bestOnly;
        Cands expected;
    };
    const Case cases[] = {
        {false, false, {{6, 4, 2, heli + 1}, {5, 2, 2, stowed + 1}}},
        {true, false, {{3, 4, 1, apc + 1}, {6, 4, 2, heli + 1}, {5, 2, 2, stowed + 1}}},
        {false, true, {{5, 2, 2, stowed + 1}}},
    };
    for (const Case& c : cases) {
        BRPCFriendlyTroopScanner s(w.G(), 0, me, -1);
        if (c.ground) s.IncludeGround();
        if (c.bestOnly) s.SetBestOnly();
        s.RunFromTroop();
        EXPECT_EQ(Read(s), c.expected) << c.ground << c.bestOnly;
    }
    // A carrier looking for a carrier never finds itself.
    BRPCFriendlyTroopScanner self(w.G(), 0, apc, -1);
    self.IncludeGround();
    self.RunFromTroop();
    for (const Cand& c : Read(self)) EXPECT_NE(std::get<3>(c), apc + 1);
    EXPECT_GT(self.GetCandidates().count, 0);
}

// A transport helicopter looks for airports its country reaches from home over land, and for
// occupiers to carry (their index in the column field).
TEST(AiSupportScanners, StowPlaces) {
    World w;
    w.UseMap({".........", ".........", "....A....", ".........", "..A......", "......~~~", "......~A~",
              "......~~~", "........."});
    w.Building(4, 2, 1);
    w.Building(2, 4, 1);
    w.Building(7, 6, 1);  // on an island: no land route from the home (0, 0)
    const int me = w.Add(0, kHeli, 4, 4);
    const int lorry = w.Add(0, kLorry, 2, 4);
    w.Stow(BuildingIndex(w, 2, 4), 0, lorry);  // an own transport rests there already
    const int occupier = w.Add(0, kOccupier, 5, 3);
    w.Add(1, kOccupier, 3, 3);
    BRPCStowPlaceScanner s(w.G(), 0, me, -1);
    s.RunFromTroop();
    EXPECT_EQ(Read(s), (Cands{{occupier, 3, 2, 1}, {4, 2, 2, 0}}));
    // A tank carries no occupier and stows in no airport.
    const int tank = w.Add(0, kTank, 4, 8);
    BRPCStowPlaceScanner ground(w.G(), 0, tank, -1);
    ground.RunFromTroop();
    EXPECT_EQ(Read(ground), Cands{});
}

TEST(AiSupportScanners, ObjectiveBuildingsByOwnerAndKind) {
    struct Case {
        const char* what;
        uint32_t mask;
        int rule34;
        int weapon;
        Cands expected;
    };
    // Row 4: a neutral factory at (5, 4), an enemy capital at (3, 4), a neutral bridge at (8, 4).
    const int bridge = PackHex(8, 4);
    const Case cases[] = {
        {"neutral", 0x01, 0, kTank, {{5, 4, 1, PackHex(5, 4)}}},
        {"capital needs rule 34", 0x04, 0, kTank, {}},
        {"capital", 0x04, 1, kTank, {{3, 4, 1, PackHex(3, 4)}}},
        // A ground unit takes the bridge from its reached neighbours W (7, 4), NW (7, 3), SW (7, 5).
        {"bridge",
         0x01,
         0,
         kTank,
         {{5, 4, 1, PackHex(5, 4)}, {7, 4, 3, bridge}, {7, 5, 4, bridge}, {7, 3, 4, bridge}}},
        {"bridge from the air", 0x01, 0, kHeli, {{5, 4, 1, PackHex(5, 4)}, {8, 4, 4, bridge}}},
    };
    for (const Case& c : cases) {
        World w;
        w.UseMap({".........", ".........", ".........", ".........", "...C.F..B", ".........", ".........",
                  ".........", "........."});
        w.Rule(34, c.rule34);
        w.Building(5, 4, 0);
        w.Building(3, 4, 2);
        if (std::string(c.what).find("bridge") != std::string::npos) w.Building(8, 4, 0);
        const int me = w.Add(0, c.weapon, 4, 4);
        BRPCObjectiveBuildingScanner s(w.G(), 0, me, 4, c.mask, false);
        s.RunFromTroop();
        EXPECT_EQ(Read(s), c.expected) << c.what;
    }
}

TEST(AiSupportScanners, ObjectiveBuildingsTroopsDistanceAndDraws) {
    World w;
    w.UseMap({".........", ".........", ".........", ".........", ".....F..B", ".........", ".........",
              ".........", "F........"});
    w.Building(5, 4, 0);
    w.Building(8, 4, 0);
    w.Building(0, 8, 0);  // 6 away, 8 from country 1's home (8, 8)
    const int me = w.Add(0, kTank, 4, 4);
    auto run = [&](int budget, int radius, bool any) {
        BRPCObjectiveBuildingScanner s(w.G(), 0, me, budget, 0x01, any);
        s.RunAt(4, 4, radius);
        return Read(s);
    };
    // A friendly ground troop on the bridge bars it; an allied troop on the factory bars that.
    w.Add(0, kSquad, 8, 4);
    const int ally = w.Add(2, kSquad, 5, 4);
    EXPECT_EQ(run(4, 4, false), Cands{});
    // A troop of the unit's own country does not.
    w.G().SetHexTroop(5, 4, 2, 0, 0);
    w.T(2, ally).state = 0;
    w.Add(0, kSquad, 5, 4);
    EXPECT_EQ(run(4, 4, false), (Cands{{5, 4, 1, PackHex(5, 4)}}));
    // Any distance: a hex outside the range has cost -1, which sorts last.
    EXPECT_EQ(run(1, 6, true), (Cands{{5, 4, 1, PackHex(5, 4)}, {0, 8, -1, PackHex(0, 8)}}));
    // Beyond the move points a share of the home distance is added: one draw of the library
    // generator for each far factory in walk order ((0, 8) on the ring's first side, then
    // (0, 0), 12 from the home), none for the near one.
    w.G().TerrainAt(0, 0).terrain = kFactory;
    w.Building(0, 0, 0);
    w32::crt::srand(77);
    const Cands far = run(6, 6, false);
    const int next = w32::crt::rand();
    w32::crt::srand(77);
    const int first = 6 + 8 * RandomInRange(70, 100) / 100;
    const int second = 6 + 12 * RandomInRange(70, 100) / 100;
    EXPECT_EQ(w32::crt::rand(), next) << "exactly two draws";
    const Cand a{0, 8, first, PackHex(0, 8)}, b{0, 0, second, PackHex(0, 0)};
    EXPECT_EQ(far, first < second ? (Cands{{5, 4, 1, PackHex(5, 4)}, a, b})
                                  : (Cands{{5, 4, 1, PackHex(5, 4)}, b, a}));
}

// Damaged buildings to repair. Row 4: the unit at (4, 4), an own factory at (5, 4), a neutral
// one at (3, 4); an allied one at (4, 2), an enemy one at (4, 6); an own bridge at (8, 4).
struct RepairWorld : World {
    explicit RepairWorld(int weapon, int budget = 4) : budget(budget) {
        UseMap({".........", ".........", "....F....", ".........", "...F.F..B", ".........", "....F....",
                ".........", "........."});
        for (auto [c, r, owner] : {std::tuple{5, 4, 1}, {3, 4, 0}, {4, 2, 3}, {4, 6, 2}, {8, 4, 1}})
            Building(c, r, owner).durability = 5;
        me = Add(0, weapon, 4, 4);
    }
    Cands Run() {
        BRPCFriendlyBuildingScanner s(G(), 0, me, budget);
        s.RunFromTroop();
        return Read(s);
    }
    int me, budget;
};

TEST(AiSupportScanners, FriendlyBuildingsToRepair) {
    const int westOfBridge = 4 * 256 + 7 + 1;  // (7, 4)
    {
        RepairWorld w(kTank);
        // Neutral + 200, allied + 100; the bridge from its cheapest reached neighbour.
        EXPECT_EQ(w.Run(), (Cands{{5, 4, 1, 0}, {8, 4, 3, westOfBridge}, {4, 2, 102, 0}, {3, 4, 201, 0}}));
        // An own engineer on the factory has it in hand; on (7, 4) it sends the bridge approach
        // to the next cheapest neighbour, south-west (7, 5) before north-west (7, 3).
        w.Add(0, kEngineer, 5, 4);
        w.Add(0, kEngineer, 7, 4);
        w.G().GetBuilding(1).durability = 10;  // the neutral one repaired
        EXPECT_EQ(w.Run(), (Cands{{8, 4, 4, 5 * 256 + 7 + 1}, {4, 2, 102, 0}}));
    }
    // A weapon-type-38 unit works a building held by a troop without engineering flags, and
    // one it cannot reach, from the cheapest reached neighbour; other units only what they reach.
    // (5, 4) holds an own squad; a damaged own factory stands on a hill at (6, 4), cost 3.
    for (const int weapon : {kSapper, kTank}) {
        RepairWorld w(weapon, 2);
        for (int b : {1, 2, 4}) w.G().GetBuilding(b).durability = 10;
        w.Add(0, kSquad, 5, 4);
        w.G().TerrainAt(6, 4).terrain = kFactory;
        w.Building(6, 4, 1).durability = 5;
        w.G().TerrainAt(6, 4).terrain = kHill;
        const Cands expected = weapon == kSapper
                                   ? Cands{{5, 4, 0, 4 * 256 + 4 + 1}, {6, 4, 1, 4 * 256 + 5 + 1}}
                                   : Cands{{5, 4, 1, 0}};
        EXPECT_EQ(w.Run(), expected) << weapon;
    }
}

TEST(AiSupportScanners, FriendlyBuildingBeyondTheMovePointsDrawsFromThePool) {
    RepairWorld w(kTank, 6);
    for (int b = 0; b < 5; ++b) w.G().GetBuilding(b).durability = 10;
    // Two damaged factories at cost 6 (the move points are 4): (0, 8) is visited first.
    for (auto [c, r] : {std::pair{0, 8}, {8, 8}}) {
        w.G().TerrainAt(c, r).terrain = kFactory;
        w.Building(c, r, 1).durability = 5;
    }
    w.Script({15, 0});  // Random(70, 100) = 85, then 70
    const int before = w.G().RandomPool().Counter();
    EXPECT_EQ(w.Run(), (Cands{{8, 8, 6 * 70 / 100 + 4 + 300, 0}, {0, 8, 6 * 85 / 100 + 4 + 300, 0}}));
    EXPECT_EQ(w.G().RandomPool().Counter(), before + 2);
}

TEST(AiSupportScanners, SupplyBuildings) {
    struct Case {
        int rule6;
        bool bestOnly;
        Cands expected;
    };
    // Own factories at (5, 4) (cost 1, its ground layer held) and (4, 6) (cost 2); an enemy
    // factory at (3, 4); an own airport at (4, 2), which supplies no ground unit.
    const Case cases[] = {
        {0, false, {{4, 6, 2, 0}}},
        {1, false, {{5, 4, 1, 0}, {4, 6, 2, 0}}},
        {1, true, {{5, 4, 1, 0}}},
    };
    for (const Case& c : cases) {
        World w;
        w.UseMap({".........", ".........", "....A....", ".........", "...F.F...", ".........", "....F....",
                  ".........", "........."});
        w.Rule(6, c.rule6);
        w.Building(5, 4, 1);
        w.Building(4, 6, 1);
        w.Building(3, 4, 2);
        w.Building(4, 2, 1);
        const int me = w.Add(0, kTank, 4, 4);
        w.Add(0, kSquad, 5, 4);
        BRPCSupplyBuildingScanner s(w.G(), 0, me, -1);
        if (c.bestOnly) s.SetBestOnly();
        s.RunFromTroop();
        EXPECT_EQ(Read(s), c.expected) << c.rule6 << c.bestOnly;
    }
}

TEST(AiSupportScanners, MergePartners) {
    World w;
    const int me = w.Add(0, kSquad, 4, 4);
    w.T(0, me).strength = 31;  // shown 4
    auto partner = [&](int col, int row, int strength, bool acted, int weapon = kSquad) {
        const int p = w.Add(0, weapon, col, row);
        w.T(0, p).strength = static_cast<uint8_t>(strength);
        if (acted) w.T(0, p).flags |= kTroopActed;
        return PackTroop(0, p);
    };
    const int a = partner(5, 4, 50, true);  // 4 + 5 = 9 shown; 81 points show 9
    const int b = partner(3, 4, 31, true);  // 4 + 4 = 8 shown; 62 points show only 7: 71
    partner(4, 3, 70, true);                // 4 + 7 = 11: too strong
    partner(4, 5, 10, false);               // has not acted
    partner(3, 3, 20, true, kTank);         // another weapon
    w.Add(1, kSquad, 3, 5);
    struct Case {
        int minimum;
        Cands expected;
    };
    for (const Case& c : {Case{2, {{5, 4, 81, a}, {3, 4, 71, b}}}, Case{9, {{5, 4, 81, a}}}}) {
        BRPCMergePartnerScanner s(w.G(), 0, me, c.minimum);
        s.RunFromTroop();
        EXPECT_EQ(Read(s), c.expected) << c.minimum;
    }
}

// Troops of country 0 around a supplier at (4, 4): A at (5, 4) low on fuel, B at (4, 8) out of
// fuel (it cannot move, so it never reaches the supplier), C at (3, 4) low on ammunition only.
TEST(AiSupportScanners, SupplyNeedsInTwoLists) {
    World w;
    const int a = w.Add(0, kTank, 5, 4);
    w.T(0, a).fuel = 10;  // 20 %
    const int b = w.Add(0, kTank, 4, 8);
    w.T(0, b).fuel = 0;
    const int c = w.Add(0, kTank, 3, 4);
    w.T(0, c).ammo[0] = 2;                   // 33 %
    w.T(1, w.Add(1, kTank, 4, 3)).fuel = 0;  // an enemy
    const int f = w.Add(0, kFighter, 4, 5);
    w.T(0, f).fuel = 0;  // accepts no supplier
    struct Case {
        int supplierType;
        Cands reaching, notReaching;
    };
    const Case cases[] = {
        {11, {{5, 4, 21, a}}, {{4, 8, 0, b}}},
        {36, {{5, 4, 21, a}, {3, 4, 34, c}}, {{4, 8, 0, b}}},
        {53, {{5, 4, 21, a}, {3, 4, 34, c}}, {{4, 8, 0, b}}},
        {10, {}, {}},
    };
    for (const Case& k : cases) {
        BRPCSupplyNeedScanner s(w.G(), 0, k.supplierType);
        EXPECT_EQ(s.Run(4, 4, 4), static_cast<int>(k.reaching.size() + k.notReaching.size()));
        EXPECT_EQ(Read(s.Reaching()), k.reaching) << k.supplierType;
        EXPECT_EQ(Read(s.NotReaching()), k.notReaching) << k.supplierType;
        EXPECT_EQ(s.GetCandidates().count, 0);
    }
}

// The supply-need scanner skips the ranges of troops too far from the centre and shares one
// snapshot of the troops in play between the ranges it computes. A plain reading: every needy
// troop's own range, computed from the troop lists, decides its list; both lists are then
// selection-sorted. The two must agree on candidates, scores and order.
struct WalkOrder : BRPCHexScanner {
    using BRPCHexScanner::BRPCHexScanner;
    void Visit(int col, int row) override {
        if (OnMap(col, row)) hexes.emplace_back(col, row);
    }
    std::vector<std::pair<int, int>> hexes;
};

void PlainSelectionSortAscending(Cands& v) {
    for (size_t i = 0; i + 1 < v.size(); ++i) {
        size_t best = i;
        for (size_t k = i + 1; k < v.size(); ++k)
            if (static_cast<uint32_t>(std::get<2>(v[k])) <= static_cast<uint32_t>(std::get<2>(v[best])))
                best = k;
        std::swap(v[i], v[best]);
    }
}

void PlainSupplyNeeds(BRPCGame& g, int country, int type, int col, int row, int radius, Cands& reaching,
                      Cands& notReaching) {
    WalkOrder walk(g.MapWidth(), g.MapHeight());
    walk.Run(col, row, radius);
    for (auto [c, r] : walk.hexes) {
        std::vector<BRPCHexTroop> here;
        g.CollectTroopsAtHex(c, r, here);
        for (const BRPCHexTroop& h : here) {
            if (h.list != country) continue;
            const BRPCTroop& t = *g.GetTroop(h.list, h.index);
            const uint16_t accepts = g.TroopWeapon(t).supplyBy;
            const int fuel = t.GetFuelPercent(g), ammo = t.GetAmmoPercent(g);
            const bool need = type == 11   ? (accepts & 2) && fuel <= 49
                              : type == 36 ? (accepts & 1) && (fuel <= 49 || ammo <= 49)
                              : type == 53 ? (accepts & 4) && (fuel <= 49 || ammo <= 49)
                                           : false;
            if (!need) continue;
            BRPCMoveRange range(g, h.list, h.index);
            range.budget = t.GetMovePoints(g);
            range.zocPass = 1;
            range.Compute();
            const Cand cand{c, r, t.fuel == 0 ? 0 : std::min(fuel, ammo) + 1, h.index};
            (range.GetCost(col, row) >= 0 ? reaching : notReaching).push_back(cand);
        }
    }
    PlainSelectionSortAscending(reaching);
    PlainSelectionSortAscending(notReaching);
}

TEST(AiSupportScanners, SupplyNeedsMatchThePlainReadingOnRandomMaps) {
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        std::mt19937 rng(seed);
        World w(16, 16);
        std::vector<std::string> rows(16, std::string(16, '.'));
        for (std::string& r : rows)
            for (char& ch : r) ch = "..h~"[rng() % 4];
        w.UseMap(rows);
        w.Rule(31, seed % 2);  // interception areas under rule 31
        for (int i = 0; i < 90; ++i) {
            const int list = static_cast<int>(rng() % 3);
            const int weapon = std::vector<int>{kTank, kTank, kTruck, kSquad, kHeli}[rng() % 5];
            const int col = static_cast<int>(rng() % 16), row = static_cast<int>(rng() % 16);
            if (w.G().IsTroopAtHex(col, row, w.G().GetWeapon(weapon).layer)) continue;
            BRPCTroop& t = w.T(list, w.Add(list, weapon, col, row));
            t.fuel = static_cast<uint16_t>(rng() % 51);
            t.ammo[0] = static_cast<uint8_t>(rng() % 7);
        }
        w.G().RecomputeVisibility();
        w.G().RecomputeZocAndJamming();
        for (int q = 0; q < 6; ++q) {
            const int type = std::vector<int>{11, 36, 53}[q % 3];
            const int col = static_cast<int>(rng() % 16), row = static_cast<int>(rng() % 16);
            const int radius = 2 + static_cast<int>(rng() % 8);
            BRPCSupplyNeedScanner fast(w.G(), 0, type);
            fast.Run(col, row, radius);
            Cands reaching, notReaching;
            PlainSupplyNeeds(w.G(), 0, type, col, row, radius, reaching, notReaching);
            EXPECT_EQ(Read(fast.Reaching()), reaching) << seed << " " << q;
            EXPECT_EQ(Read(fast.NotReaching()), notReaching) << seed << " " << q;
        }
    }
}

}  // namespace
