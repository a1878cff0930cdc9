// Battle resolution with a scripted random pool: the outcome and the number of draws.
#include <gtest/gtest.h>

#include <initializer_list>

#include "game/game.h"
#include "tests/rules/battle_field.h"

using battle::Field;
using battle::Prepare;
using battle::Script;

namespace {

// The two-tank battle: A (list 0) at (2,2) attacks B (list 1) at (3,2).
const std::initializer_list<int> kTwoTankScript = {
    5,                            // attacker's hit chance: x = 5 -> 48 %
    10, 9, 90, 47, 0,  48, 0, 4,  // shots: hit (14), miss, hit (10), miss, hit (10)
    0,                            // defender's hit chance: x = 0 -> 45 %
    44, 5, 45, 99, 20, 9,  50};   // shots: hit (10), miss, miss, hit (14), miss

TEST(BattleResolve, ScriptedTwoTankBattle) {
    Field f;
    const int a = f.w.Troop(0, battle::kTank, 2, 2);
    const int b = f.w.Troop(1, battle::kTank, 3, 2);
    Prepare(f.G(), 0, a, 1, b);
    const BRPCEngagement& e = f.G().engagement;
    ASSERT_EQ(e.side[0].arm, 0);
    ASSERT_EQ(e.side[1].arm, 0);
    EXPECT_EQ(e.side[0].attack, 60);
    EXPECT_EQ(e.side[1].defence, 20);
    EXPECT_EQ(e.side[0].shots, 5);
    Script(f.G(), kTwoTankScript);
    EXPECT_EQ(f.Fight(), 17);
    EXPECT_EQ(f.T(0, a).strength, 26);
    EXPECT_EQ(f.T(1, b).strength, 16);
    EXPECT_EQ(e.MachinesAfter(f.G(), 0), 3);
    EXPECT_EQ(e.MachinesAfter(f.G(), 1), 2);
    EXPECT_EQ(f.T(0, a).ammo[0], 9);
    EXPECT_EQ(f.T(1, b).ammo[0], 9);
    EXPECT_TRUE(f.T(0, a).flags & kTroopFought);
    EXPECT_TRUE(f.T(1, b).flags & kTroopFought);
    EXPECT_EQ(f.T(0, a).experience, 0);  // rule 12 off
    EXPECT_EQ(f.G().battleInProgress, 0);
    // Shown with the animated scene: the record carries both sides.
    const BRCVFightRecord& r = f.ui.lastRecord;
    EXPECT_EQ(r.side[0].hits, 3);
    EXPECT_EQ(r.side[1].hits, 2);
    EXPECT_EQ(r.side[0].machinesBefore, 5);
    EXPECT_EQ(r.side[0].machinesAfter, 3);
    EXPECT_EQ(r.side[1].machinesAfter, 2);
    EXPECT_EQ(r.side[1].country, 1);
    EXPECT_EQ(r.side[0].armRecord, &f.G().GetWeapon(battle::kTank).arms[0]);
    EXPECT_EQ(r.side[1].counterAtRange, 0);
    for (const BRCVFightEntry& s : r.side) EXPECT_EQ(s.zero45 | s.zero51, 0);
    EXPECT_EQ(f.ui.log.front(), "duel 2,2,3,2");
    EXPECT_TRUE(f.Logged("scene 1"));
}

// Rule options that change the two-tank battle without changing its draws.
TEST(BattleResolve, ExperienceFatigueAndCampaignScaling) {
    struct Case {
        int rule12, rule11, campaignScenarios;
        int expA, expB, fatigueA, fatigueB;
    };
    for (const Case& c :
         {Case{1, 0, 0, 80, 70, 0, 0}, Case{0, 1, 0, 0, 0, 2 + 6, 3 + 6}, Case{1, 0, 3, 27, 24, 0, 0}}) {
        Field f;
        f.w.Rule(12, c.rule12);
        f.w.Rule(11, c.rule11);
        if (c.campaignScenarios) f.G().SetCampaign(1, c.campaignScenarios);
        const int a = f.w.Troop(0, battle::kTank, 2, 2);
        const int b = f.w.Troop(1, battle::kTank, 3, 2);
        Prepare(f.G(), 0, a, 1, b);
        Script(f.G(), kTwoTankScript);
        EXPECT_EQ(f.Fight(), 17);
        EXPECT_EQ(f.T(0, a).experience, c.expA) << c.rule12 << c.campaignScenarios;
        EXPECT_EQ(f.T(1, b).experience, c.expB);
        EXPECT_EQ(f.T(0, a).fatigue, c.fatigueA);
        EXPECT_EQ(f.T(1, b).fatigue, c.fatigueB);
    }
}

TEST(BattleResolve, ExperienceAndFatigueCaps) {
    Field f;
    f.w.Rule(12);
    f.w.Rule(11);
    const int a = f.w.Troop(0, battle::kTank, 2, 2);
    const int b = f.w.Troop(1, battle::kTank, 3, 2);
    f.T(0, a).experience = 2545;
    f.T(1, b).fatigue = 48;
    Prepare(f.G(), 0, a, 1, b);
    // Rank 5 and rank 0: p(crit) not drawn (rule 22 off); the attacker shoots: all miss.
    Script(f.G(), {0, 99, 99, 99, 99, 99, 0, 99, 99, 99, 99, 99});
    EXPECT_EQ(f.Fight(), 12);
    EXPECT_EQ(f.T(0, a).experience, 2550);
    EXPECT_EQ(f.T(1, b).fatigue, 50);
}

TEST(BattleResolve, CriticalHitsDealExactlyTheHitPowerAndDrawBeforeTheShots) {
    Field f;
    f.w.Rule(22);
    const int a = f.w.Troop(0, battle::kTank, 2, 2);
    const int b = f.w.Troop(1, battle::kTank, 3, 2);
    Prepare(f.G(), 0, a, 1, b);
    // Attacker critical (0 < 5), defender not (5 is not below 5); then the attacker's five shots
    // all hit without damage draws; the defender's counter-fire all misses.
    Script(f.G(), {0, 5, 5, 0, 0, 0, 0, 0, 0, 99, 99, 99, 99, 99});
    EXPECT_EQ(f.Fight(), 14);          // a defender next to the attacker fires back with all its shots
    EXPECT_EQ(f.T(1, b).strength, 0);  // 5 x 10
    EXPECT_EQ(f.G().criticalHit[0], 1);
    EXPECT_EQ(f.G().criticalHit[1], 0);
    EXPECT_EQ(f.ui.lastRecord.side[0].critical, 1);
    // A destroyed defender is taken off the map and destroyed; the attacker stays.
    EXPECT_TRUE(f.Logged("destroy 1,0"));
    EXPECT_FALSE(f.G().IsTroopAtHex(3, 2, 2));
    EXPECT_TRUE(f.G().IsTroopAtHex(2, 2, 2));
}

TEST(BattleResolve, DestroyedAttackerNamesTheCauseCountryAndStaysOnTheMap) {
    Field f;
    const int a = f.w.Troop(0, battle::kTank, 2, 2);
    const int b = f.w.Troop(1, battle::kTank, 3, 2);
    f.T(0, a).strength = 10;  // one machine
    Prepare(f.G(), 0, a, 1, b);
    Script(f.G(), {0, 99, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(f.Fight(), 1 + 1 + 1 + 5 * 2);
    EXPECT_EQ(f.T(0, a).strength, 0);
    EXPECT_EQ(f.G().causeCountry, 1);
    EXPECT_TRUE(f.G().IsTroopAtHex(2, 2, 2));
    EXPECT_FALSE(f.Logged("destroy 0,0"));
}

TEST(BattleResolve, CounterFireAtRangeUsesOnlyTheSurvivors) {
    for (int distance : {1, 3}) {
        Field f;
        const int a = f.w.Troop(0, battle::kCannon, 1, 2);
        const int b = f.w.Troop(1, battle::kCannon, 1 + distance, 2);
        Prepare(f.G(), 0, a, 1, b);
        // Attacker: x, then hits on shots 1 and 3 with damage rolls of 10 each: B keeps 3
        // machines. Counter-fire: x, then every shot misses.
        Script(f.G(), {5, 0, 0, 99, 0, 0, 99, 99, 5, 99, 99, 99, 99, 99});
        const int counterShots = distance == 1 ? 5 : 3;
        EXPECT_EQ(f.Fight(), 1 + 5 + 2 + 1 + counterShots) << distance;
        EXPECT_EQ(f.T(1, b).strength, 30);
        EXPECT_EQ(f.ui.lastRecord.side[0].counterAtRange, distance > 1 ? 1 : 0);
        EXPECT_EQ(f.ui.lastRecord.side[1].counterAtRange, distance > 1 ? 1 : 0);
    }
}

TEST(BattleResolve, DefenderThatCannotSeeTheAttackerNeverFiresBack) {
    Field f;
    f.w.Rule(3);  // recon on: nothing is seen until sight is painted
    const int a = f.w.Troop(0, battle::kCannon, 1, 2);
    const int b = f.w.Troop(1, battle::kCannon, 3, 2);
    for (int layer = 0; layer < kVisibilityLayers; ++layer) f.G().Visibility().ClearLayer(layer);
    Prepare(f.G(), 0, a, 1, b);
    EXPECT_EQ(f.G().engagement.side[1].arm, -1);
    Script(f.G(), {5, 99, 99, 99, 99, 99});
    EXPECT_EQ(f.Fight(), 6);
    EXPECT_EQ(f.T(0, a).strength, 50);
    EXPECT_EQ(f.T(0, a).ammo[0], 9);
    EXPECT_EQ(f.T(1, b).ammo[0], 10);
}

TEST(BattleResolve, HitPowerOneAndZeroDrawNoDamage) {
    for (int hp : {0, 1}) {
        Field f;
        f.w.weapons[battle::kTank].arms[0].hitPower = static_cast<uint8_t>(hp);
        f.w.Commit();
        const int a = f.w.Troop(0, battle::kTank, 2, 2);
        const int b = f.w.Troop(1, battle::kTank, 3, 2);
        Prepare(f.G(), 0, a, 1, b);
        // Hit power 0 is never chosen; the arm is forced as a preview dialog may leave it.
        f.G().engagement.side[0].arm = 0;
        f.G().engagement.side[1].arm = 0;
        f.G().engagement.ComputeFigures(f.G());
        Script(f.G(), {0, 0, 0, 0, 0, 0, 0, 99, 99, 99, 99, 99});
        EXPECT_EQ(f.Fight(), 12) << hp;
        EXPECT_EQ(f.T(1, b).strength, 50 - 5 * hp);
    }
}

TEST(BattleResolve, HitChanceStaysWithinOneAndHundred) {
    Field f;
    const int a = f.w.Troop(0, battle::kTank, 2, 2);
    const int b = f.w.Troop(1, battle::kTank, 3, 2);
    Prepare(f.G(), 0, a, 1, b);
    BRPCEngagement e = f.G().engagement;
    e.side[0].attack = 1;
    e.side[1].defence = 99;
    Script(f.G(), {0});
    EXPECT_EQ(HitChance(f.G(), 0, e), 1);
    e.side[0].attack = 999;
    e.side[1].defence = -300;
    Script(f.G(), {10});
    EXPECT_EQ(HitChance(f.G(), 0, e), 100);
    const int before = f.G().RandomPool().Counter();
    e.side[0].attack = 0;
    EXPECT_EQ(HitChance(f.G(), 0, e), 0);
    EXPECT_EQ(f.G().RandomPool().Counter(), before);  // nothing drawn
}

}  // namespace
