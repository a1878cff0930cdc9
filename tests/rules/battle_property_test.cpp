// Thousands of random battles on a small map: strengths stay in range, the losses of the two
// troops are what the engagement says, and the pool cursor moves by exactly the draws the
// rules call for.
#include <gtest/gtest.h>

#include "game/game.h"
#include "tests/rules/battle_world.h"

namespace {

// The draws a battle between two troops alone on the map must make, from what it recorded.
int ExpectedDraws(const BRPCGame& g, const BRCVFightRecord& r, int distance, bool misfired) {
    const BRPCEngagement& e = g.engagement;
    int n = 0;
    if (distance > 1 && g.GetRule(20) == 1) n += misfired ? 2 : 1;
    for (int s = 0; s < 2; ++s)
        if (g.GetRule(22) == 1 && e.side[s].HasTroop()) ++n;
    for (int s = 0; s < 2; ++s) {
        const BRPCEngagementSide& side = e.side[s];
        if (s == 1 && (!side.HasTroop() || side.attack <= 0)) break;
        n += (side.attack > 0 ? 1 : 0) + side.shots;
        if (side.hitPower > 1 && !g.criticalHit[s]) n += r.side[s].hits;
    }
    return n;
}

TEST(BattleProperty, RandomBattlesKeepTheirInvariants) {
    BRPCLcgRandom rng(12345);
    int checkedExactly = 0;
    for (int round = 0; round < 3000; ++round) {
        spatial::World w = battle::MakeWorld(6, 6);
        BRPCGame& g = w.G();
        BRPCRecordingBattleServices ui(g);
        g.SetBattleServices(&ui);
        for (int rule : {11, 12, 20, 22, 30}) w.Rule(rule, rng() % 2);
        g.RandomPool().SetLibraryRandom(BRPCLcgRandom(static_cast<uint32_t>(round)));
        g.RandomPool().Seed();
        const int ac = rng() % 6, ar = rng() % 6;
        int dc, dr;
        do {
            dc = rng() % 6, dr = rng() % 6;
        } while (HexDistance({ac, ar}, {dc, dr}) == 0 || HexDistance({ac, ar}, {dc, dr}) > 3);
        const int a = w.Troop(0, rng() % 2 ? battle::kTank : battle::kCannon, ac, ar);
        const int b = w.Troop(1, rng() % 2 ? battle::kTank : battle::kCannon, dc, dr);
        for (int s = 0; s < 2; ++s) {
            BRPCTroop& t = *g.GetTroop(s, s ? b : a);
            t.strength = static_cast<uint8_t>(1 + rng() % 50);
            t.experience = static_cast<uint16_t>(rng() % 2551);
            t.fatigue = static_cast<uint16_t>(rng() % 50);
        }
        battle::Prepare(g, 0, a, 1, b);
        const BRPCEngagement before = g.engagement;
        const int cursor = g.RandomPool().Counter();
        g.ExecuteFight();
        const int drawn = g.RandomPool().Counter() - cursor;
        const BRPCEngagement& e = g.engagement;
        bool misfired = false;
        for (const std::string& l : ui.log) misfired |= l.rfind("notice 5", 0) == 0;
        ASSERT_EQ(g.battleInProgress, 0);
        for (int s = 0; s < 2; ++s) {
            ASSERT_GE(e.side[s].strengthAfter, 0) << round;
            ASSERT_LE(e.side[s].strengthAfter, e.side[s].strengthBefore) << round;
            ASSERT_LE(e.side[s].experienceAfter, kBattleMaxExperience);
        }
        const BRPCTroop& ta = *g.GetTroop(0, a);
        const BRPCTroop& tb = *g.GetTroop(1, b);
        ASSERT_LE(ta.fatigue, kBattleMaxFatigue);
        ASSERT_LE(tb.fatigue, kBattleMaxFatigue);
        // Losses: the attacker lost what the engagement says; the defender too unless the shot
        // went astray (then it is untouched).
        ASSERT_EQ(ta.strength, e.side[0].strengthAfter) << round;
        if (misfired)
            ASSERT_EQ(tb.strength, before.side[1].strengthBefore) << round;
        else if (e.side[1].strengthAfter > 0)
            ASSERT_EQ(tb.strength, e.side[1].strengthAfter) << round;
        else
            ASSERT_EQ(tb.Presence(), 0) << round;
        // A misfire onto the attacker's own hex with rule 30 off reports no hits: only bounds.
        const bool ownHex = misfired && e.side[1].list == 0;
        if (!ownHex && g.Settings().fightOnReal && e.side[1].HasTroop()) {
            ASSERT_EQ(drawn, ExpectedDraws(g, ui.lastRecord, before.Distance(), misfired)) << round;
            ++checkedExactly;
        } else if (!e.side[1].HasTroop()) {
            const int n = ExpectedDraws(g, BRCVFightRecord{}, before.Distance(), misfired);
            ASSERT_GE(drawn, n) << round;  // plus one damage draw per hit at most
            ASSERT_LE(drawn, n + e.side[0].shots) << round;
        }
    }
    EXPECT_GT(checkedExactly, 2000);
}

}  // namespace
