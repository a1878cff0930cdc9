// Slots, indexes and countries at the ends of their ranges: the first arm slot, the first and
// last candidate of a long sort, sides outside 0-7 and hexes one step off the map.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "rules/combat_values.h"
#include "rules/hexscanner.h"
#include "tests/rules/supply_world.h"
#include "tests/rules/works_world.h"

namespace {

// The engineer's jamming arm moved to slot 0 (and its gun to slot 2).
TEST(SlotEdges, JammingArmInTheFirstSlot) {
    works::World w;
    BRPCWeapon jammer = w.w.weapons[works::kEngineer];
    std::swap(jammer.arms[0], jammer.arms[2]);
    std::swap(jammer.armSets[0].ammo[0], jammer.armSets[0].ammo[2]);
    ASSERT_EQ(jammer.arms[0].kind, kArmEcm);
    w.w.weapons.push_back(jammer);
    w.w.Commit();
    w.CommitPictures();
    const int kJammer = static_cast<int>(w.w.weapons.size()) - 1;

    const int e = w.Troop(0, kJammer, 4, 4);
    const int enemy = w.Troop(1, works::kTank, 6, 4);
    EXPECT_EQ(w.T(0, e).FindJammingSlot(w.G()), 0);
    w.Act(0, e);
    w.G().JamArea();
    EXPECT_EQ(w.T(1, enemy).jammedBy, 1);
    EXPECT_EQ(w.T(0, e).ammo[0], 2) << "one charge of slot 0 spent";
    EXPECT_EQ(w.T(0, e).ammo[1], 5) << "the works arm untouched";
    EXPECT_EQ(w.T(0, e).ammo[2], 10) << "the gun untouched";
}

// Long lists take the fast sort; the first candidate holds the one extreme score and the last
// the other, so each must travel the whole list.
TEST(SlotEdges, LongSortsMoveTheFirstAndLastCandidates) {
    for (int n : {65, 66, 128, 129}) {
        for (bool descending : {true, false}) {
            std::vector<BRPCCandidate> items(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) items[i] = {i, 50 + i % 7, i};
            items.front().score = descending ? 1000 : 1;
            items.back().score = descending ? 1 : 1000;
            std::vector<BRPCCandidate> first = items;
            // The first is already in place: it must stay there.
            if (descending)
                SortCandidatesDescending(first.data(), n);
            else
                SortCandidatesAscending(first.data(), n);
            EXPECT_EQ(first.front().extra, 0) << n << " " << descending;
            EXPECT_EQ(first.back().extra, n - 1) << n << " " << descending;
            // Swapped ends: each goes to the other end.
            std::swap(items.front().score, items.back().score);
            if (descending)
                SortCandidatesDescending(items.data(), n);
            else
                SortCandidatesAscending(items.data(), n);
            EXPECT_EQ(items.front().extra, n - 1) << n << " " << descending;
            EXPECT_EQ(items.back().extra, 0) << n << " " << descending;
        }
    }
}

// A neutral factory belongs to no side: a country number outside 0-7 finds nothing there (its
// "owner + 1" would otherwise match the neutral owner 0), nor at an own factory.
TEST(SlotEdges, ProductionMaskForSidesOutsideTheCountries) {
    supply::World w(9, 7);
    w.UseMap({".........", ".....F...", ".........", ".........", ".........", ".F.......", "........."});
    w.Rule(13);
    w.Building(5, 1, 0);  // neutral
    w.Building(1, 5, 8);  // country 7's
    BRPCGame& g = w.G();
    struct Case {
        int col, row, country;
        uint16_t mask;
    };
    const Case cases[] = {
        {5, 1, -1, 0}, {5, 1, 0, 0}, {5, 1, 8, 0}, {1, 5, 7, 0x08}, {1, 5, 8, 0}, {1, 5, 6, 0}, {-1, 5, 7, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(g.GetProductionMask(c.col, c.row, c.country), c.mask)
            << c.col << "," << c.row << " " << c.country;
}

// An air jammer on the west edge at (0, 1) of a 9 x 5 map covers its country's high-air units:
// the edge hexes have cover, one step off the map has none, with and without a jammer scope.
TEST(SlotEdges, CoverOffTheMapIsZero) {
    spatial::World w;
    w.lands = {spatial::UniformLand(1)};
    BRPCWeapon jammer;
    jammer.layer = 0;
    jammer.weaponType = 6;
    jammer.machines = 5;
    jammer.machineStrength = 10;
    w.weapons = {jammer};
    w.Commit();
    w.Map(9, 5);
    w.Country(0);
    w.Country(1);
    w.Troop(0, 0, 0, 1);
    BRPCGame& g = w.G();
    g.RecomputeZocAndJamming();
    for (bool scoped : {false, true}) {
        std::unique_ptr<BRPCJammerScope> scope;
        if (scoped) scope = std::make_unique<BRPCJammerScope>(g);
        EXPECT_EQ(CoverValue(g, 0, 0, 1, 0), 60) << scoped;
        EXPECT_EQ(CoverValue(g, 0, 1, 1, 0), 50) << scoped;
        EXPECT_GT(CoverValue(g, 0, 0, 0, 0), 0) << scoped;
        EXPECT_GT(CoverValue(g, 0, 0, 2, 0), 0) << scoped;
        for (const BRPCHexPoint off : {BRPCHexPoint{-1, 1}, BRPCHexPoint{0, -1}, BRPCHexPoint{9, 1},
                                       BRPCHexPoint{4, 5}, BRPCHexPoint{1, 9}})
            EXPECT_EQ(CoverValue(g, 0, off.col, off.row, 0), 0) << scoped << " " << off.col << "," << off.row;
    }
}

}  // namespace
