// Combat values: the arithmetic, jamming cover, encirclement, the damage estimate and the
// choice of armament.
#include <gtest/gtest.h>

#include "rules/combat_values.h"
#include "tests/rules/spatial_world.h"

using spatial::World;

namespace {

TEST(CombatArithmetic, AttackValueTable) {
    struct Case {
        int base, bonus;
        bool guided;
        int reduction, cover, expected;
    };
    for (const Case& c :
         {Case{0, 25, true, 0, 0, 0}, Case{50, 10, false, 0, 0, 55}, Case{50, 0, true, 50, 70, 7},
          Case{10, 0, true, 100, 0, 1}, Case{255, 0, false, 0, 0, 255}, Case{240, 525, false, 0, 0, 999}})
        EXPECT_EQ(ComposeAttackValue(c.base, c.bonus, c.guided, c.reduction, c.cover), c.expected) << c.base;
    // 1500 before the clamp is reported as 999.
    EXPECT_EQ(ComposeAttackValue(1500, 0, false, 0, 0), 999);
}

TEST(CombatArithmetic, CoverEncirclementDefenceAndLoss) {
    EXPECT_EQ(CoverPercentAt(3, 0), 70);
    EXPECT_EQ(CoverPercentAt(3, 6), 10);
    EXPECT_EQ(CoverPercentAt(3, 7), 0);
    EXPECT_EQ(CoverPercentAt(0, 0), 60);
    EXPECT_EQ(CoverPercentAt(0, 6), 0);
    EXPECT_EQ(CoverPercentAt(2, 0), 0);
    for (const auto& [sum, e] : {std::pair{0, 0}, {1, 1}, {4, 1}, {5, 1}, {9, 1}, {10, 2}, {100, 20}})
        EXPECT_EQ(EncirclementPercent(sum), e) << sum;
    EXPECT_EQ(ComposeDefenceValue(40, 5, 0, 0), 42);
    EXPECT_EQ(ComposeDefenceValue(40, 5, 20, 0), 50);
    EXPECT_EQ(ComposeDefenceValue(40, 5, 20, 150), -25);  // not clamped
    EXPECT_EQ(EstimateLoss(4, 10, 20, 50, 5, 10, false), 1);
    EXPECT_EQ(EstimateLoss(4, 10, 20, 50, 1, 10, false), 12);  // tenths of a single machine
    EXPECT_EQ(EstimateLoss(1, 1, 99, 1, 5, 10, true), 0);      // m is 0: nothing to round up
    EXPECT_EQ(EstimateLoss(4, 10, 0, 10, 5, 100, true), 1);    // m = 3 > 0, r = 0: at least one
    EXPECT_EQ(EstimateLoss(4, 10, 20, 50, 5, 0, false), 0);    // machine strength 0 divides nothing
    // Extreme data: the products pass 32 bits without overflow.
    EXPECT_EQ(EstimateLoss(255, 255, -100, 999, 5, 1, false), 974384);
}

// Weapons: 0 a tank (5 x 10, hard); 1 a ship; 2 a sea jammer of type 41; 3 a five-arm test weapon.
World CombatWorld() {
    World w;
    w.lands = {spatial::UniformLand(1)};
    w.lands[0].evasion[2] = 20;
    BRPCWeapon tank;
    tank.layer = 2;
    tank.moveType = 2;
    tank.machines = 5;
    tank.machineStrength = 10;
    tank.flags = kWeaponHard;
    tank.defence[2] = 20;
    tank.arms[0].range = 1;
    tank.arms[0].hitPower = 10;
    tank.arms[0].attack[2] = 60;
    tank.arms[0].attack[3] = 40;
    tank.arms[0].flags = 0x19;
    tank.arms[0].kind = 0;
    tank.armSets[0].ammo[0] = 10;
    w.weapons.push_back(tank);
    BRPCWeapon ship = tank;
    ship.layer = 3;
    ship.moveType = 12;
    ship.flags = 0;
    ship.armSets[0].reduction = 50;
    w.weapons.push_back(ship);
    BRPCWeapon jammer = ship;
    jammer.weaponType = 41;
    w.weapons.push_back(jammer);
    BRPCWeapon five = tank;
    for (int i = 0; i < 5; ++i) {
        five.arms[i] = tank.arms[0];
        five.arms[i].range = static_cast<uint8_t>(i + 1);
        five.armSets[0].ammo[i] = 1;
    }
    five.arms[1].flags = 0x0A;  // distant only
    five.arms[2].kind = kArmBallistic;
    five.arms[2].flags = 0x0B;
    five.arms[2].strike = 3;
    five.arms[3].strike = 5;
    five.arms[3].flags = 0x89;
    five.arms[4].attack[2] = 0;
    five.armSets[0].ammo[4] = 0;  // not loaded
    w.weapons.push_back(five);
    w.Commit();
    w.Map(15, 9);
    w.Country(0);
    w.Country(1);
    return w;
}

TEST(CombatValues, GuidedAttackIsReducedByArmSetAndJammingCover) {
    World w = CombatWorld();
    const int tank = w.Troop(0, 0, 2, 4);
    const int ship = w.Troop(1, 1, 3, 4);
    w.G().GetTroop(0, tank)->fatigue = 0;
    EXPECT_EQ(AttackValue(w.G(), 0, tank, 1, ship, 3, 4, 0), 40);
    w.G().GetWeapon(0);  // arm 0 is unguided: no reduction
    // A sea jammer of the ship's country on the same hex: 70 % cover, on top of the 50 %.
    struct Case {
        int jammerCol, cover;
    };
    for (const Case& c : {Case{3, 70}, Case{9, 10}, Case{10, 0}}) {
        World v = CombatWorld();
        v.weapons[0].arms[0].flags |= kArmGuided;
        v.Commit();
        const int t = v.Troop(0, 0, 2, 4);
        const int s = v.Troop(1, 1, 3, 4);
        v.Troop(1, 2, c.jammerCol, c.jammerCol == 3 ? 5 : 4);
        v.G().RecomputeZocAndJamming();
        const int d = HexDistance({3, 4}, {c.jammerCol, c.jammerCol == 3 ? 5 : 4});
        const int expectCover =
            d <= 6 && HexDistance({3, 4}, {c.jammerCol, c.jammerCol == 3 ? 5 : 4}) <= 6 ? (7 - d) * 10 : 0;
        EXPECT_EQ(CoverValue(v.G(), 1, 3, 4, 3), expectCover) << c.jammerCol;
        EXPECT_EQ(AttackValue(v.G(), 0, t, 1, s, 3, 4, 0), ComposeAttackValue(40, 0, true, 50, expectCover));
        EXPECT_EQ(CoverValue(v.G(), 8, 3, 4, 3), 0);  // civilians never
    }
}

TEST(CombatValues, EncirclementCountsOnlyTheEncirclersOtherTroops) {
    World w = CombatWorld();
    w.Rule(21);
    w.Rule(17);
    const int target = w.Troop(1, 0, 5, 4);
    const int encircler = w.Troop(0, 0, 4, 4);
    w.Troop(0, 0, 6, 4);  // best attack 60 x 5 machines / 10 = 30
    w.Troop(0, 0, 5, 3);  // another 30: sum 60 -> 12 %
    w.Country(2);
    w.Troop(2, 0, 4, 5);  // an ally of nobody here, another list: not counted
    EXPECT_EQ(EncirclementValue(w.G(), 0, encircler, 1, target, 5, 4), 12);
    w.Rule(21, 0);
    EXPECT_EQ(EncirclementValue(w.G(), 0, encircler, 1, target, 5, 4), 0);
    // Defence of the target against the encircler: 20 + 20 % terrain = 24, then -12 %.
    w.Rule(21);
    EXPECT_EQ(DefenceValue(w.G(), 1, target, 5, 4, 0, encircler, 2), (100 - 12) * 24 / 100);
}

TEST(CombatValues, EstimateDamageWorkedCase) {
    World w = CombatWorld();
    const int a = w.Troop(0, 0, 2, 4);
    const int b = w.Troop(1, 0, 3, 4);
    // m = 5 x 10 x 3 / 4 = 37; d = 24 (terrain 20 %); m = 37 x 76 x 60 / 10000 = 16; r = 16 / 10 = 1.
    EXPECT_EQ(EstimateDamage(w.G(), 0, a, 1, b, 3, 4, 0, false), 1);
}

TEST(CombatValues, ChooseArmFiltersAndFallback) {
    World w = CombatWorld();
    const int me = w.Troop(0, 3, 2, 4);
    const int near = w.Troop(1, 0, 3, 4);
    const int far = w.Troop(1, 0, 4, 4);
    // Adjacent: arms 0, 3 close; arm 1 distant only; arm 2 ballistic; arm 4 unloaded. All equal
    // estimates short of destruction and equal attacks: the earliest stays.
    EXPECT_EQ(ChooseArm(w.G(), 0, me, 1, near, 3, 4, 0, 0, -1, false), 0);
    EXPECT_EQ(ChooseArm(w.G(), 0, me, 1, near, 3, 4, 0x80, 0, -1, false), 3);
    EXPECT_EQ(ChooseArm(w.G(), 0, me, 1, near, 3, 4, 0, 0x01, -1, false), -1);
    EXPECT_EQ(ChooseArm(w.G(), 0, me, 1, far, 4, 4, 0, 0, -1, false), 1);  // distance 2: distant arms
    EXPECT_EQ(ChooseArm(w.G(), 0, me, 1, far, 4, 4, 0, 0, -1, true), 2);   // ballistic only
    EXPECT_EQ(ChooseArm(w.G(), 0, me, 1, near, 3, 4, 0, 0, 0, false), 0);  // distance 0 needs close
    w.Rule(11);
    w.G().GetTroop(0, me)->fatigue = 50;
    EXPECT_EQ(ChooseArm(w.G(), 0, me, 1, near, 3, 4, 0, 0, -1, false), -1);
    EXPECT_EQ(MaxArmRange(w.G(), 0, me), 0);
    EXPECT_EQ(AttackValue(w.G(), 0, me, 1, near, 3, 4, 0), 0);
    EXPECT_EQ(FirstUsableArm(w.G(), 0, me, 0, 0), -1);
}

TEST(CombatValues, ChooseArmTieBreaks) {
    struct Case {
        int targetStrength;  // 10: one machine left, both arms destroy it; 50: neither does
        int attack3, weight0, weight3, expected;
    };
    for (const Case& c : {Case{10, 60, 5, 2, 3}, Case{10, 60, 2, 5, 0}, Case{10, 60, 2, 2, 0},
                          Case{50, 70, 0, 0, 3}, Case{50, 60, 9, 0, 0}}) {
        World w = CombatWorld();
        w.weapons[3].arms[3].attack[2] = static_cast<uint8_t>(c.attack3);
        w.weapons[3].arms[0].weight = static_cast<uint16_t>(c.weight0);
        w.weapons[3].arms[3].weight = static_cast<uint16_t>(c.weight3);
        w.weapons[3].arms[1].flags = 0;  // only arms 0 and 3 are candidates
        w.weapons[3].arms[2].flags = 0;
        w.Commit();
        const int me = w.Troop(0, 3, 2, 4);
        const int target = w.Troop(1, 0, 3, 4);
        w.G().GetTroop(1, target)->strength = static_cast<uint8_t>(c.targetStrength);
        EXPECT_EQ(ChooseArm(w.G(), 0, me, 1, target, 3, 4, 0, 0, -1, false), c.expected)
            << c.targetStrength << " " << c.attack3 << " " << c.weight0 << " " << c.weight3;
    }
}

TEST(CombatValues, FallbackArmWhenNoEstimateIsPositive) {
    World w = CombatWorld();
    const int me = w.Troop(0, 0, 2, 4);
    const int target = w.Troop(1, 0, 3, 4);
    w.G().GetTroop(0, me)->strength = 1;  // display strength 1: m = 7, the estimate rounds to 0
    ASSERT_EQ(EstimateDamage(w.G(), 0, me, 1, target, 3, 4, 0, false), 0);
    EXPECT_EQ(ChooseArm(w.G(), 0, me, 1, target, 3, 4, 0, 0, -1, false), 0);
    EXPECT_EQ(BestArmStrikeValue(w.G(), 0, me, 1, target, 0, 0, 1), 60 * 10);
}

TEST(CombatValues, RangeQueries) {
    World w = CombatWorld();
    const int me = w.Troop(0, 3, 2, 4);
    EXPECT_EQ(MaxArmRange(w.G(), 0, me), 4);
    EXPECT_EQ(MaxArmRangeVs(w.G(), 0, me, 2), 4);
    EXPECT_EQ(MaxArmRangeVs(w.G(), 0, me, 0), 0);
    EXPECT_TRUE(HasAdjacentAttackVs(w.G(), 0, me, 2));
    EXPECT_FALSE(HasAdjacentAttackVs(w.G(), 0, me, 0));
    EXPECT_EQ(MaxStrikeArmRange(w.G(), 0, me, false), 4);
    EXPECT_EQ(MaxStrikeArmRange(w.G(), 0, me, true), 4);
    EXPECT_EQ(MaxBallisticRange(w.G(), 0, me), 3);
    EXPECT_EQ(MaxBallisticStrikeRange(w.G(), 0, me), 3);
    EXPECT_EQ(FirstUsableArm(w.G(), 0, me, 0, 0), 3);  // arm 2 is ballistic
    EXPECT_EQ(FirstUsableArm(w.G(), 0, me, 0, 0x80), -1);
}

}  // namespace
