// Alliances hold one way: country 3 counts country 0 as its ally, country 0 does not return it.
// Each scan asks whether the acting side counts the other as an ally, never the reverse.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "rules/rule_scanners.h"
#include "rules/target_scanners.h"
#include "tests/rules/battle_world.h"
#include "tests/rules/works_world.h"

namespace {

constexpr uint8_t kAlliedWithZero = 1u << 0;

// A missile base at (1, 1) firing on a city at (6, 3) and a tank at (7, 1) of the other side.
struct MissileField {
    spatial::World w = battle::MakeWorld(9, 5);
    MissileField() {
        BRPCLand city = spatial::UniformLand(1, kLandMediumCity);
        city.durability = 20;
        w.lands.push_back(city);
        BRPCWeapon missile = w.weapons[battle::kTank];
        missile.armSets[0].fuel = 8;  // the base's reach
        w.weapons.push_back(missile);
        w.Commit();
        w.Country(3, 2, kAlliedWithZero);
        w.Rule(15);  // buildings may be fired on
    }
    BRPCGame& G() { return w.G(); }
    // Extras of the base's targets: packed building or troop references.
    std::set<int32_t> Targets(int shooter, int target) {
        for (const BRPCHexPoint p : {BRPCHexPoint{1, 1}, BRPCHexPoint{6, 3}})
            G().TerrainAt(p.col, p.row).terrain = 1;
        G().CellAt(1, 1).building = static_cast<uint16_t>(shooter + 1);
        G().CellAt(6, 3).building = static_cast<uint16_t>(target + 1);
        G().BuildBuildingList();
        G().GetBuilding(0).missileWeapon = static_cast<uint16_t>(w.weapons.size());
        tank = w.Troop(target, battle::kTank, 7, 1);
        BRPCFireTargetScanner s(G(), kMissileBaseShooter, 0, 0);
        s.Run();
        std::set<int32_t> out;
        for (int i = 0; i < s.GetCandidates().count; ++i) out.insert(s.GetCandidates().items[i].extra);
        return out;
    }
    int tank = -1;
};

TEST(OneSidedAlliance, FireTargetsOfAMissileBase) {
    struct Case {
        int shooter, target, rule23;
        bool building, troop;
    };
    const Case cases[] = {
        {0, 3, 0, true, true},    // 0 does not count 3 as an ally
        {3, 0, 0, false, false},  // 3 counts 0 as its ally
        {3, 0, 1, true, true},    // rule 23: allies may be fired on
    };
    for (const Case& c : cases) {
        MissileField f;
        f.w.Rule(23, c.rule23);
        const std::set<int32_t> got = f.Targets(c.shooter, c.target);
        const std::string what = std::to_string(c.shooter) + " at " + std::to_string(c.target);
        EXPECT_EQ(got.count(PackTroop(kMissileBaseShooter, 1)) != 0, c.building) << what;
        EXPECT_EQ(got.count(PackTroop(c.target, f.tank)) != 0, c.troop) << what;
        EXPECT_EQ(got.size(), static_cast<size_t>(c.building) + c.troop) << what;
    }
}

TEST(OneSidedAlliance, JammingReachesTheSideThatIsNotCountedAsAnAlly) {
    struct Case {
        int jammer, other;
        uint8_t jammedBy;
    };
    for (const Case& c : {Case{0, 3, 0x01}, Case{3, 0, 0x00}}) {
        works::World w;
        w.w.Country(3, 2, kAlliedWithZero);
        const int e = w.Troop(c.jammer, works::kEngineer, 4, 4);
        const int other = w.Troop(c.other, works::kTank, 6, 4);
        w.Act(c.jammer, e);
        w.G().JamArea();
        EXPECT_EQ(w.T(c.other, other).jammedBy, c.jammedBy) << c.jammer;
    }
}

// The enemy-in-area question of each side about the other.
TEST(OneSidedAlliance, EnemyInAreaAsksTheScanningSide) {
    spatial::World w = battle::MakeWorld(9, 5);
    w.Country(3, 2, kAlliedWithZero);
    w.Troop(0, battle::kTank, 2, 1);
    w.Troop(3, battle::kTank, 4, 1);
    for (const auto& [country, found] : {std::pair{0, true}, std::pair{3, false}}) {
        BRPCEnemyInAreaScanner s(w.G(), country, 0x1F, false, false);
        s.Run(country == 0 ? 2 : 4, 1, 3);
        EXPECT_EQ(s.Found(), found) << country;
    }
}

}  // namespace
