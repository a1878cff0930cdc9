// Alliances hold one way: country 3 counts country 0 as its ally, country 0 does not return it.
// Each scan asks whether the acting side counts the other as an ally, never the reverse.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "rules/ai_scanners.h"
#include "rules/ai_scanners_support.h"
#include "rules/rule_scanners.h"
#include "rules/target_scanners.h"
#include "tests/rules/ai_scanner_world.h"
#include "tests/rules/ai_support_world.h"
#include "tests/rules/battle_field.h"
#include "tests/rules/works_world.h"

namespace {

constexpr uint8_t kAlliedWithZero = 1u << 0;

// A missile base at (7, 1) of reach 3 firing on a city at (5, 2) and a tank at (6, 3) of the other
// side, and on a pillbox at (8, 2) (the transposed hexes lie off the map).
struct MissileField {
    spatial::World w = battle::MakeWorld(9, 5);
    MissileField() {
        BRPCLand city = spatial::UniformLand(1, kLandMediumCity);
        city.durability = 20;
        w.lands.push_back(city);
        BRPCLand pillbox = spatial::UniformLand(1, kLandPillbox);
        pillbox.durability = 10;
        w.lands.push_back(pillbox);
        BRPCWeapon missile = w.weapons[battle::kTank];
        missile.armSets[0].fuel = 3;  // the base's reach
        w.weapons.push_back(missile);
        w.Commit();
        w.Country(3, 2, kAlliedWithZero);
        w.Rule(15);  // buildings may be fired on
    }
    BRPCGame& G() { return w.G(); }
    // The base's targets: packed building or troop references with their hexes.
    std::map<int32_t, BRPCHexPoint> Targets(int shooter, int target) {
        for (const BRPCHexPoint p : {BRPCHexPoint{7, 1}, BRPCHexPoint{5, 2}})
            G().TerrainAt(p.col, p.row).terrain = 1;
        G().CellAt(7, 1).building = static_cast<uint16_t>(shooter + 1);
        G().CellAt(5, 2).building = static_cast<uint16_t>(target + 1);
        G().TerrainAt(8, 2).terrain = 2;  // a pillbox: nobody's, a target of every side
        G().BuildBuildingList();
        base = G().CellAt(7, 1).building - 1;
        city = G().CellAt(5, 2).building - 1;
        G().GetBuilding(base).missileWeapon = static_cast<uint16_t>(w.weapons.size());
        tank = w.Troop(target, battle::kTank, 6, 3);
        BRPCFireTargetScanner s(G(), kMissileBaseShooter, base, 0);
        s.Run();
        std::map<int32_t, BRPCHexPoint> out;
        for (int i = 0; i < s.GetCandidates().count; ++i) {
            BRPCHexPoint p;
            s.GetCandidateHex(i, p.col, p.row);
            out[s.GetCandidates().items[i].extra] = p;
        }
        return out;
    }
    int base = -1, city = -1, tank = -1;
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
        const std::map<int32_t, BRPCHexPoint> got = f.Targets(c.shooter, c.target);
        const std::string what = std::to_string(c.shooter) + " at " + std::to_string(c.target);
        const auto building = got.find(PackTroop(kMissileBaseShooter, f.city));
        const auto troop = got.find(PackTroop(c.target, f.tank));
        EXPECT_EQ(building != got.end(), c.building) << what;
        EXPECT_EQ(troop != got.end(), c.troop) << what;
        EXPECT_EQ(got.size(), static_cast<size_t>(c.building) + c.troop + 1) << what;
        const auto pillbox = got.find(PackTroop(kPillboxTarget, 0));
        ASSERT_NE(pillbox, got.end()) << what;
        EXPECT_EQ(pillbox->second, (BRPCHexPoint{8, 2})) << what;
        if (building != got.end()) {
            EXPECT_EQ(building->second, (BRPCHexPoint{5, 2})) << what;
        }
        if (troop != got.end()) {
            EXPECT_EQ(troop->second, (BRPCHexPoint{6, 3})) << what;
        }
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

// Sight: a viewer sees every troop of a side it counts as an ally, and only those.
TEST(OneSidedAlliance, SightFollowsTheViewersMask) {
    spatial::World w = battle::MakeWorld(9, 5);
    w.Country(3, 2, kAlliedWithZero);
    w.Rule(3);
    const int zero = w.Troop(0, battle::kTank, 1, 1);
    const int three = w.Troop(3, battle::kTank, 7, 3);
    for (int layer = 0; layer < kVisibilityLayers; ++layer) w.G().Visibility().ClearLayer(layer);
    EXPECT_TRUE(w.G().IsTroopSeenBy(3, 0, zero));
    EXPECT_FALSE(w.G().IsTroopSeenBy(0, 3, three));
}

// Interception: a troop next to the mover's hex intercepts it unless the mover counts its side
// as an ally.
TEST(OneSidedAlliance, InterceptorsAreTheMoversNonAllies) {
    for (const auto& [mover, other, found] : {std::tuple{0, 3, 1}, std::tuple{3, 0, 0}}) {
        spatial::World w = battle::MakeWorld(9, 5);
        w.types[0].zocRadius[2] = 1;
        w.Commit();
        w.Country(3, 2, kAlliedWithZero);
        w.Troop(other, battle::kTank, 4, 1);
        BRPCInterceptorScanner s(w.G(), mover, 2, 2);
        EXPECT_EQ(s.Run(3, 1, 1), found) << mover;
    }
}

// The battle: an attack on a side the attacker counts as an ally breaks its alliances; a misfire
// onto such a side's troop does no harm (rule 30 off). Neither holds the other way round.
TEST(OneSidedAlliance, BattleBreachAndFriendlyMisfireAreTheAttackersView) {
    for (const auto& [attacker, other, ally] : {std::tuple{3, 0, true}, std::tuple{0, 3, false}}) {
        battle::Field f;
        f.w.Country(3, 2, kAlliedWithZero);
        const int a = f.w.Troop(attacker, battle::kTank, 2, 1);
        const int d = f.w.Troop(other, battle::kTank, 3, 1);
        battle::Prepare(f.G(), attacker, a, other, d);
        battle::Script(f.G(), {99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99});
        f.Fight();
        EXPECT_EQ(f.Logged("break alliances " + std::to_string(attacker)), ally) << attacker;
    }
    for (const auto& [attacker, other, ally] : {std::tuple{3, 0, true}, std::tuple{0, 3, false}}) {
        battle::Field f;
        f.w.Country(3, 2, kAlliedWithZero);
        f.w.Rule(20);
        const int a = f.w.Troop(attacker, battle::kCannon, 1, 3);
        const int b = f.w.Troop(1, battle::kTank, 3, 3);
        const BRPCHexPoint n = f.G().Neighbor(3, 3, 1);
        const int o = f.w.Troop(other, battle::kTank, n.col, n.row);
        battle::Prepare(f.G(), attacker, a, 1, b);
        battle::Script(f.G(), {0, 1, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // misfire, five hits of 10
        f.Fight();
        EXPECT_EQ(f.T(other, o).strength, ally ? 50 : 0) << attacker;
    }
}

// The computer player's attack targets: troops of sides the scanning unit does not count as allies.
TEST(OneSidedAlliance, AttackTargetsAreTheScannersNonAllies) {
    for (const auto& [me, other, found] : {std::tuple{0, 3, 1}, std::tuple{3, 0, 0}}) {
        aisupport::World w;
        w.Country(3, 2, 0x08 | kAlliedWithZero);
        const int unit = w.Add(me, aisupport::kTank, 4, 4);
        w.Add(other, aisupport::kTank, 5, 4);
        w.G().RecomputeVisibility();
        BRPCAttackTargetScanner s(w.G(), me, unit, -1);
        EXPECT_EQ(s.RunFromTroop(), found) << me;
    }
}

// Buildings: the occupier or destroyer asks whether it counts the owner as an ally; taking or
// destroying the building breaks its alliances when the owner counts it as an ally.
TEST(OneSidedAlliance, OccupyingAndDestroyingBuildings) {
    struct Case {
        int actor, owner;
        bool mayOccupy, mayDestroy, breaks;
    };
    for (const Case& c : {Case{0, 3, true, false, true}, Case{3, 0, false, true, false}}) {
        const std::string what = std::to_string(c.actor) + " at " + std::to_string(c.owner);
        works::World w;
        BRPCWeapon occupier = w.w.weapons[works::kTank];
        occupier.flags |= kWeaponMayOccupy;
        w.w.weapons.push_back(occupier);
        w.w.Commit();
        w.CommitPictures();
        const int kOccupier = static_cast<int>(w.w.weapons.size()) - 1;
        w.w.Country(3, 2, kAlliedWithZero);
        w.Building(works::kTown, 4, 4, c.owner + 1);
        const int t = w.Troop(c.actor, kOccupier, 4, 4);
        EXPECT_EQ(w.G().CanOccupy(c.actor, t, 4, 4), c.mayOccupy) << what;
        EXPECT_EQ(w.G().CanDestroyBuildingAt(c.actor, 4, 4), c.mayDestroy) << what;
        const std::string breach = "break alliances " + std::to_string(c.actor);
        w.Act(c.actor, t);
        w.G().OccupyBuilding();
        EXPECT_EQ(std::count(w.battle->log.begin(), w.battle->log.end(), breach), c.breaks ? 1 : 0) << what;

        works::World d;
        d.w.Country(3, 2, kAlliedWithZero);
        d.Building(works::kTown, 4, 4, c.owner + 1);
        d.Act(c.actor, d.Troop(c.actor, works::kTank, 3, 4));
        d.G().DestroyAt(4, 4, false);
        EXPECT_EQ(std::count(d.battle->log.begin(), d.battle->log.end(), breach), c.breaks ? 1 : 0) << what;
    }
}

// The computer player's area questions, each asked by country 0 about country 3's troop or
// building and the other way round: "not allied" finds country 3's for 0 only, "allied" finds
// country 0's for 3 only.
TEST(OneSidedAlliance, ComputerPlayerScansAskTheScanningCountry) {
    enum { kTank, kMarked, kGun };
    struct Case {
        int me, other;
        bool enemyFound;  // capture target and ranged target
    };
    for (const Case& c : {Case{0, 3, true}, Case{3, 0, false}}) {
        spatial::World w;
        w.lands = {spatial::UniformLand(1), spatial::UniformLand(2, kLandWasteland),
                   spatial::UniformLand(1, kLandMediumCity)};  // buildings stand on land 2
        const BRPCWeapon tank = aiscan::AiTank();
        BRPCWeapon marked = tank;
        marked.flags = 0x0080;
        BRPCWeapon gun = tank;
        gun.arms[0].range = 3;
        gun.arms[0].strike = 20;
        gun.arms[0].hitPower = 5;
        for (int k = 0; k < 7; ++k) gun.arms[0].attack[k] = 10;
        gun.arms[0].flags = 0x0A;
        for (int l = 0; l < kLayerCount; ++l) gun.searchRadius[l] = 4;
        w.weapons = {tank, marked, gun};
        w.Commit();
        w.Map(9, 5);
        w.Country(0);
        w.Country(1);
        w.Country(3, 2, kAlliedWithZero);
        BRPCGame& g = w.G();
        const int me = w.Troop(c.me, kGun, 2, 1);
        w.Troop(c.other, kTank, 5, 1);
        w.Troop(c.other, kMarked, 6, 2);
        aiscan::AddBuilding(w, 4, 2, c.other + 1);
        g.RecomputeVisibility();
        const std::string what = std::to_string(c.me) + " about " + std::to_string(c.other);

        BRPCCaptureTargetScanner capture(g, c.me, me, 6);
        EXPECT_EQ(capture.RunFromTroop(), c.enemyFound ? 1 : 0) << what;
        BRPCRangedTargetScanner ranged(g, c.me, me, -1);
        EXPECT_EQ(ranged.RunFromTroop(), c.enemyFound ? 1 : 0) << what;
        BRPCWeaponUnitScanner allyWithTank(g, c.me, kTank);
        allyWithTank.Run(5, 1, 1);
        EXPECT_EQ(allyWithTank.Found(), !c.enemyFound) << what;
        BRPCMarkedGroundUnitScanner allied(g, c.me, false, false, true);
        allied.Run(6, 2, 1);
        EXPECT_EQ(allied.Found(), !c.enemyFound) << what;
        BRPCMarkedGroundUnitScanner enemy(g, c.me, true, false, false);
        enemy.Run(6, 2, 1);
        EXPECT_EQ(enemy.Found(), c.enemyFound) << what;
    }
}

// Zones of control: a troop next to the hex holds the mover back unless its side counts the
// mover's country as an ally.
TEST(OneSidedAlliance, ZoneOfControlIsTheNeighboursView) {
    for (const auto& [mover, other, passes] : {std::tuple{0, 3, true}, std::tuple{3, 0, false}}) {
        spatial::World w = battle::MakeWorld(9, 5);
        w.Country(3, 2, kAlliedWithZero);
        w.Rule(1);
        const int m = w.Troop(mover, battle::kTank, 1, 1);
        w.Troop(other, battle::kTank, 3, 1);
        w.G().actingList = mover;
        w.G().actingIndex = m;
        EXPECT_EQ(w.G().PassesZocAt(2, 1), passes) << mover;
        EXPECT_TRUE(w.G().PassesZocAt(6, 3)) << "nobody near";
    }
}

}  // namespace
