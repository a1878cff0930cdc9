// Jamming cover read from a BRPCJammerScope's lists against the plain walk of the troop lists, on
// seeded random maps, and the target scanners (which open such scopes) against the same values
// taken with no scope open.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "rules/ai_scanners.h"
#include "rules/ai_scanners_support.h"
#include "rules/combat_values.h"
#include "rules/rule_scanners.h"
#include "tests/rules/spatial_world.h"

namespace {

using spatial::World;

enum : int {
    kTank,        // ground
    kFighter,     // high air
    kAirJammer,   // high air, type 6
    kShip,        // sea surface
    kSeaJammer,   // sea surface, type 41
    kSeaJammer2,  // sea surface, type 43
    kGroundEcm,   // ground, type 6: covers high air all the same
    kWeaponKinds
};

BRPCWeapon MakeWeapon(int layer, int moveType, int type) {
    BRPCWeapon w;
    w.layer = static_cast<uint8_t>(layer);
    w.moveType = static_cast<uint8_t>(moveType);
    w.weaponType = static_cast<uint8_t>(type);
    w.machines = 5;
    w.machineStrength = 10;
    for (int l = 0; l < 5; ++l) w.searchRadius[l] = 6;
    for (int c = 0; c < 6; ++c) w.defence[c] = static_cast<uint8_t>(20 + 5 * c);
    struct ArmDef {
        int range, flags, attack, hit;
    };
    // Unguided close, guided distant, guided close: cover changes both the damage and the choice.
    const ArmDef arms[3] = {{1, 0x19, 40, 10}, {3, 0x4A, 60, 12}, {1, 0x59, 55, 9}};
    for (int a = 0; a < 3; ++a) {
        w.arms[a].range = static_cast<uint8_t>(arms[a].range);
        w.arms[a].flags = static_cast<uint16_t>(arms[a].flags);
        w.arms[a].hitPower = static_cast<uint8_t>(arms[a].hit);
        for (int c = 0; c < 7; ++c) w.arms[a].attack[c] = static_cast<uint8_t>(arms[a].attack);
        w.armSets[0].ammo[a] = 5;
    }
    w.armSets[0].move = 4;
    w.armSets[0].fuel = 200;
    w.armSets[0].reduction = 20;
    return w;
}

// A 20 x 20 map of four countries (0-1 and 2-3 allied) with 30 troops each and a few civilians;
// about one troop in six pending after the jamming grid was built, so the grid marks hexes whose
// jammer no longer counts. Rules 17 (every layer of a hex) and 21 (encirclement) on.
World RandomWorld(unsigned seed) {
    World w;
    w.lands = {spatial::UniformLand(1)};
    w.weapons = {MakeWeapon(2, 2, 0),   MakeWeapon(0, 0, 3),   MakeWeapon(0, 0, 6), MakeWeapon(3, 12, 40),
                 MakeWeapon(3, 12, 41), MakeWeapon(3, 12, 43), MakeWeapon(2, 2, 6)};
    w.Commit();
    w.Map(20, 20);
    for (int i = 0; i < 4; ++i) w.Country(i, 2, static_cast<uint8_t>(i < 2 ? 0x03 : 0x0C));
    w.G().Civilians().alliance = 0x0F;
    w.Rule(17);
    w.Rule(21);
    std::mt19937 rng(seed);
    for (int list : {0, 1, 2, 3, 8})
        for (int placed = 0; placed < (list == 8 ? 6 : 30);) {
            const int weapon = list == 8 ? kTank : static_cast<int>(rng() % kWeaponKinds);
            const int c = static_cast<int>(rng() % 20), r = static_cast<int>(rng() % 20);
            if (w.G().IsTroopAtHex(c, r, w.G().GetWeapon(weapon).layer)) continue;
            w.Troop(list, weapon, c, r);
            ++placed;
        }
    BRPCGame& g = w.G();
    g.TurnState().viewer = 0;
    g.TurnState().current = 0;
    g.RecomputeVisibility();
    g.RecomputeZocAndJamming();
    for (int list = 0; list < 4; ++list)
        for (int i = 0; i < g.Troops().List(list).count; ++i)
            if (rng() % 6 == 0) g.GetTroop(list, i)->pending = 1;
    return w;
}

// Cover of every hex for countries -1 to 9 and layers 0 to 4, in a fixed order.
std::vector<int> AllCovers(const BRPCGame& g) {
    std::vector<int> out;
    for (int country = -1; country <= 9; ++country)
        for (int layer = 0; layer < 5; ++layer)
            for (int r = 0; r < g.MapHeight(); ++r)
                for (int c = 0; c < g.MapWidth(); ++c) out.push_back(CoverValue(g, country, c, r, layer));
    return out;
}

TEST(JammingCover, ScopeListsGiveThePlainWalksAnswers) {
    World other = RandomWorld(99);
    const std::vector<int> otherPlain = AllCovers(other.G());
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        World w = RandomWorld(seed);
        const std::vector<int> plain = AllCovers(w.G());
        // The fixture must hold covered hexes on both layers and jammed hexes without cover.
        const size_t hexes = 400, perCountry = 5 * hexes;
        int air = 0, sea = 0;
        for (int country = 0; country < 4; ++country)
            for (size_t h = 0; h < hexes; ++h) {
                air += plain[(country + 1) * perCountry + h] > 0;
                sea += plain[(country + 1) * perCountry + 3 * hexes + h] > 0;
            }
        EXPECT_GT(air, 0) << seed;
        EXPECT_GT(sea, 0) << seed;
        {
            const BRPCJammerScope scope(w.G());
            EXPECT_EQ(AllCovers(w.G()), plain) << seed;
            {
                const BRPCJammerScope nested(w.G());  // shares the outer lists
                EXPECT_EQ(AllCovers(w.G()), plain) << seed;
            }
            EXPECT_EQ(AllCovers(w.G()), plain) << seed;
            // A scope belongs to its game: another game still gets its own answers.
            EXPECT_EQ(AllCovers(other.G()), otherPlain) << seed;
        }
    }
}

// A sea troop next to its country's only type-41 jammer: 60 %, and 0 once the jammer is pending
// (the grid still marks the hex).
struct OneJammer : World {
    int jammer;
    OneJammer() {
        lands = {spatial::UniformLand(1)};
        weapons = {MakeWeapon(3, 12, 40), MakeWeapon(3, 12, 41)};
        Commit();
        Map(9, 9);
        Country(0);
        jammer = Troop(0, 1, 4, 4);
        Troop(0, 0, 4, 5);
        G().RecomputeZocAndJamming();
    }
    int Cover() const { return CoverValue(*game, 0, 4, 5, 3); }
};

TEST(JammingCover, ScopeOnlyActsOnItsOwnThreadAndLifetime) {
    OneJammer w;
    ASSERT_EQ(w.Cover(), 60);
    {
        const BRPCJammerScope scope(w.G());
        EXPECT_EQ(w.Cover(), 60);  // lists built now
        w.G().GetTroop(0, w.jammer)->pending = 1;
        int otherThread = -1;
        std::thread([&] { otherThread = w.Cover(); }).join();
        EXPECT_EQ(otherThread, 0);  // walks the lists as they are now
        EXPECT_EQ(w.Cover(), 60);   // this thread's scope keeps what it read
    }
    EXPECT_EQ(w.Cover(), 0);
    // A scanner run leaves no scope behind.
    w.G().GetTroop(0, w.jammer)->pending = 0;
    BRPCRangedTargetScanner(w.G(), 0, w.jammer, -1).RunFromTroop();
    w.G().GetTroop(0, w.jammer)->pending = 1;
    EXPECT_EQ(w.Cover(), 0);
}

// (col, row, score, extra), sorted: the scanners' own order is checked by their own tests.
using Cand = std::tuple<int, int, int, int>;

std::vector<Cand> Sorted(const BRPCCandidateList& list) {
    std::vector<Cand> out;
    for (int i = 0; i < list.count; ++i) {
        int c, r;
        UnpackHex(list.items[i].hex, c, r);
        out.emplace_back(c, r, list.items[i].score, list.items[i].extra);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The candidates expected of a troop scanner run around the unit with its budget: every troop
// of a country not allied and seen, on a hex within the budget, whose score (taken with no scope
// open) is positive.
template <class Score>
std::vector<Cand> Expected(const BRPCGame& g, int list, int index, int budget, Score&& score) {
    const BRPCTroop& me = *g.GetTroop(list, index);
    std::vector<Cand> out;
    std::vector<BRPCHexTroop> at;
    for (int r = 0; r < g.MapHeight(); ++r)
        for (int c = 0; c < g.MapWidth(); ++c) {
            if (HexDistance({c, r}, {me.col, me.row}) > budget) continue;
            at.clear();
            g.CollectTroopsAtHex(c, r, at);
            for (const BRPCHexTroop& t : at) {
                if (g.IsAllied(list, t.country) || !g.IsTroopSeenBy(list, t.list, t.index)) continue;
                const int s = score(c, r, t);
                if (s > 0) out.emplace_back(c, r, s, PackTroop(t.list, t.index));
            }
        }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(JammingCover, TargetScannersMatchThePlainWalk) {
    int covered = 0;  // candidates whose target stands in cover: the fixture must have some
    for (unsigned seed : {5u, 6u, 7u}) {
        World w = RandomWorld(seed);
        BRPCGame& g = w.G();
        for (int list = 0; list < 4; ++list)
            for (int i = 0; i < g.Troops().List(list).count; ++i) {
                const BRPCTroop& me = *g.GetTroop(list, i);
                if (me.pending) continue;
                const int budget = me.GetMovePoints(g);
                auto distance = [&](int c, int r) { return HexDistance({c, r}, {me.col, me.row}); };
                auto best = [&](const BRPCHexTroop& t, int flags, int c, int r) {
                    return BestArmStrikeValue(g, list, i, t.list, t.index, flags, 0, distance(c, r));
                };
                auto ranged = [&](int c, int r, const BRPCHexTroop& t) {
                    return distance(c, r) <= 1 ? 0 : best(t, 8, c, r);
                };
                auto strike = [&](int c, int r, const BRPCHexTroop& t) {
                    return std::max(best(t, 9, c, r), best(t, 10, c, r));
                };
                // Net damage, ours on the target at its hex less its counter on us at our hex, plus
                // one: the scanner keeps a net of 0 too.
                auto net = [&](int c, int r, const BRPCHexTroop& t) {
                    const int arm = ChooseArm(g, list, i, t.list, t.index, c, r, kArmAttack, 0, 1, false);
                    if (arm < 0) return 0;
                    const BRPCTroop& target = *g.GetTroop(t.list, t.index);
                    const bool one = target.GetDisplayStrength(g.TroopWeapon(target)) < 6;
                    const int h = EstimateDamage(g, list, i, t.list, t.index, c, r, arm, one);
                    const int back =
                        ChooseArm(g, t.list, t.index, list, i, me.col, me.row, kArmCounter, 0, 1, false);
                    const int f =
                        back < 0 ? 0
                                 : EstimateDamage(g, t.list, t.index, list, i, me.col, me.row, back, false);
                    return h - f >= 0 ? h - f + 1 : 0;
                };
                const std::string who =
                    std::to_string(seed) + " " + std::to_string(list) + "/" + std::to_string(i);
                BRPCRangedTargetScanner r1(g, list, i, -1);
                r1.RunFromTroop();  // one scope for the run
                EXPECT_EQ(Sorted(r1.GetCandidates()), Expected(g, list, i, budget, ranged)) << who;
                BRPCRangedTargetScanner r2(g, list, i, -1);
                r2.RunAt(me.col, me.row, budget);  // a scope per visit
                EXPECT_EQ(Sorted(r2.GetCandidates()), Expected(g, list, i, budget, ranged)) << who;
                BRPCStrikeTargetScanner s(g, list, i, -1);
                s.RunFromTroop();
                EXPECT_EQ(Sorted(s.GetCandidates()), Expected(g, list, i, budget, strike)) << who;
                BRPCAttackTargetScanner a(g, list, i, budget);
                a.minNet = 0;
                a.RunFromTroop();
                std::vector<Cand> got = Sorted(a.GetCandidates());
                for (Cand& c : got) ++std::get<2>(c);
                EXPECT_EQ(got, Expected(g, list, i, budget, net)) << who;
                for (const BRPCCandidateList* l : {&r1.GetCandidates(), &s.GetCandidates()})
                    for (int k = 0; k < l->count; ++k) {
                        int c, r;
                        UnpackHex(l->items[k].hex, c, r);
                        const int tl = l->items[k].extra & 0xFFFF;
                        const int layer = g.TroopWeapon(*g.GetTroop(tl, l->items[k].extra >> 16)).layer;
                        covered += CoverValue(g, tl, c, r, layer) > 0;
                    }
            }
    }
    EXPECT_GT(covered, 0);
}

}  // namespace
