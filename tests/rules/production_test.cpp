// Production: where a country may produce, and producing one troop (funds, limits, places).
#include <gtest/gtest.h>

#include <functional>

#include "tests/rules/supply_world.h"

namespace {
using supply::World;

// One row of the table: the map, the values of three rules, a setup that adds owners and troops,
// the hex asked about and the exact mask expected for country 0.
struct MaskCase {
    const char* name;
    std::vector<std::string> map;
    int rule13, rule6, rule14;
    std::function<void(World&)> setup;
    int col, row;
    uint16_t expected;
};

TEST(ProductionMask, Table) {
    // The factory in column 1 and the capital in column 12 are 11 hexes apart, beyond the limit of
    // 8. The headquarters in column 5 is 4 away and satisfies it.
    const std::vector<std::string> farCapital = {"..............", ".F..........C.", ".............."};
    // Rule 13 is 1 in the cases on this map, which lifts the distance condition: the own factory
    // produces although nobody owns the capital beside it.
    const std::vector<std::string> nearCapital = {".......", ".FC.A..", "......."};
    // Owner numbers are one above the country index, so 1 here is the country 0 that the mask is
    // asked for. The inner lambda copies col and row because it outlives this call.
    auto own = [](int col, int row) { return [=](World& w) { w.Building(col, row, 1); }; };
    const MaskCase cases[] = {
        {"no capital within 8 with rule 13 at 0", farCapital, 0, 0, 0,
         [](World& w) { w.Building(1, 1, 1), w.Building(12, 1, 1); }, 1, 1, 0},
        {"headquarters within 8 with rule 13 at 0", farCapital, 0, 0, 0,
         [](World& w) { w.Building(1, 1, 1), w.Troop(0, 0, supply::kHeadquarters, 5, 1); }, 1, 1, 0x08},
        {"own factory, ground layer free", nearCapital, 1, 0, 0, own(1, 1), 1, 1, 0x08},
        {"own factory, ground layer taken", nearCapital, 1, 0, 0,
         [](World& w) { w.Building(1, 1, 1), w.Troop(0, 0, supply::kTank, 1, 1); }, 1, 1, 0},
        {"stowing on: ground layer taken still produces", nearCapital, 1, 1, 0,
         [](World& w) { w.Building(1, 1, 1), w.Troop(0, 0, supply::kTank, 1, 1); }, 1, 1, 0x08},
        {"enemy factory", nearCapital, 1, 0, 0, [](World& w) { w.Building(1, 1, 2); }, 1, 1, 0},
        {"wrecked factory", nearCapital, 1, 0, 0, [](World& w) { w.Building(1, 1, 1).wrecked = 1; }, 1, 1, 0},
        {"airport, high air taken, low air free", nearCapital, 1, 0, 0,
         [](World& w) { w.Building(4, 1, 1), w.Troop(0, 0, supply::kFighter, 4, 1); }, 4, 1, 0x07},
        {"airport, both air layers taken", nearCapital, 1, 0, 0,
         [](World& w) {
             // With the fighter alone the mask was still the full 0x07, as one free air layer is
             // enough. The helicopter takes the other layer, and the mask drops to 0.
             w.Building(4, 1, 1), w.Troop(0, 0, supply::kFighter, 4, 1),
                 w.Troop(0, 1, supply::kHelicopter, 4, 1);
         },
         4, 1, 0},
        {"rule 14: plain next to own capital", nearCapital, 1, 0, 1, own(2, 1), 3, 1, 0x08},
        {"rule 14: ground layer taken", nearCapital, 1, 0, 1,
         [](World& w) { w.Building(2, 1, 1), w.Troop(1, 0, supply::kTank, 3, 1); }, 3, 1, 0},
        {"rule 14: next to an enemy capital", nearCapital, 1, 0, 1, [](World& w) { w.Building(2, 1, 2); }, 3,
         1, 0},
        {"rule 14 with stowing on", nearCapital, 1, 1, 1, own(2, 1), 3, 1, 0},
        {"rule 14: next to own headquarters", nearCapital, 1, 0, 1,
         [](World& w) { w.Troop(0, 0, supply::kHeadquarters, 5, 0); }, 5, 1, 0x08},
    };
    for (const MaskCase& c : cases) {
        // A new world for each case keeps owners, troops and rules from carrying over into the
        // next one.
        World w;
        w.UseMap(c.map);
        w.Rule(13, c.rule13);
        w.Rule(6, c.rule6);
        w.Rule(14, c.rule14);
        c.setup(w);
        EXPECT_EQ(w.G().GetProductionMask(c.col, c.row, 0), c.expected) << c.name;
    }
}

// A world with an own factory at (1, 1) and a capital at (2, 1); country 0 has 1000 (the price
// of one tank).
World FactoryWorld() {
    World w;
    // The sea hex at (3, 2) serves the refusal case that needs a hex a tank can't enter.
    w.UseMap({".......", ".FC....", "...~..."});
    w.Rule(13, 1);
    w.Building(1, 1, 1);
    w.Building(2, 1, 1);
    w.G().GetCountry(0).funds = 1000;
    // Bits for countries 0 and 1 are both set. A successful production by country 0 clears its own
    // bit, leaving 0x02, and a refusal leaves 0x03.
    w.G().TurnState().noUnitsMask = 0x03;
    return w;
}

TEST(ProduceTroop, FundsEqualToTheCostBuildTheTroop) {
    World w = FactoryWorld();
    BRPCGame& g = w.G();
    w.Rule(3);  // fog of war
    g.RecomputeVisibility();
    // The result is the slot of the new troop, or -1 on refusal. The test stops here on failure
    // because everything below reads slot 0.
    ASSERT_EQ(g.ProduceTroop(1, 1, 0, supply::kTank, false), 0);
    const BRPCTroop& t = *g.GetTroop(0, 0);
    EXPECT_EQ(t.Presence(), 1);
    EXPECT_STREQ(t.name, "tank");
    EXPECT_EQ(t.strength, 50);
    EXPECT_EQ(t.ammo[0], 10);
    EXPECT_EQ(t.fuel, 50);
    // Compared as a whole, not by bit: the troop has acted and must not carry the stowed flag when
    // it is placed on the map.
    EXPECT_EQ(t.flags, kTroopActed);
    // Funds of 1000 less the price of 1000 leave exactly 0, so the price may use up everything;
    // 999 is refused in RefusalsChargeNothing.
    EXPECT_EQ(g.GetCountry(0).funds, 0);
    EXPECT_EQ(g.GetCountry(0).spending, 1000u);
    EXPECT_EQ(g.TurnState().noUnitsMask, 0x02);
    EXPECT_EQ(g.Troops().List(0).count, 1);
    BRPCHexTroop at{};
    ASSERT_TRUE(g.GetTroopAtHex(1, 1, 2, at));
    // The lookup gives the plain list index, 0 for country 0, unlike stow slots, where the same
    // country is stored as 1.
    EXPECT_EQ(at.list, 0);
    EXPECT_EQ(at.index, 0);
    // The hex next to the new tank must be in sight, the one four columns away must not.
    EXPECT_TRUE(g.Visibility().IsVisible(0, 2, 1, 2));
    EXPECT_FALSE(g.Visibility().IsVisible(0, 5, 1, 2));
}

TEST(ProduceTroop, IntoBuildingTakesTheFirstEmptyStowSlot) {
    World w = FactoryWorld();
    BRPCGame& g = w.G();
    // Slot 0 is occupied by another entry, so the search has to go on to slot 1 and leave this one
    // alone.
    g.GetBuilding(0).stow[0] = {2, 7};
    ASSERT_EQ(g.ProduceTroop(1, 1, 0, supply::kTank, true), 0);
    EXPECT_EQ(g.GetTroop(0, 0)->flags, kTroopActed | kTroopStowed);
    EXPECT_EQ(g.GetBuilding(0).stow[1].list, 1);
    EXPECT_EQ(g.GetBuilding(0).stow[1].slot, 0);
    // A stowed troop is recorded in the building alone; the ground layer of the hex stays free.
    EXPECT_FALSE(g.IsTroopAtHex(1, 1, 2));
}

TEST(ProduceTroop, FreeSlotBelowTheCountIsReused) {
    World w = FactoryWorld();
    BRPCGame& g = w.G();
    // Fills slots 0 to 5, so the count is 6. Slot 3 is then emptied in the list and on the map.
    // Reusing it returns 3 and keeps the count at 6, where appending would give slot 6 and a count
    // of 7.
    for (int s = 0; s < 6; ++s) w.Troop(0, s, supply::kTank, s, 0);
    g.GetTroop(0, 3)->SetPresence(0);
    g.SetHexTroop(3, 0, 2, 0, 0);
    EXPECT_EQ(g.ProduceTroop(1, 1, 0, supply::kTank, false), 3);
    EXPECT_EQ(g.Troops().List(0).count, 6);
}

// Every refusal leaves the funds, the list and the map as they were.
TEST(ProduceTroop, RefusalsChargeNothing) {
    struct Case {
        const char* name;
        std::function<void(World&)> setup;
        int col, row;
        bool intoBuilding;
    };
    const Case cases[] = {
        {"funds below the cost", [](World& w) { w.G().GetCountry(0).funds = 999; }, 1, 1, false},
        {"unit limit reached",
         [](World& w) { w.G().GetCountry(0).troopLimit = 1, w.Troop(0, 0, supply::kTank, 0, 0); }, 1, 1,
         false},
        {"full list of 1000",
         [](World& w) {
             // A limit above the list size makes sure that the full list is the reason for the
             // refusal, not the unit limit.
             w.G().GetCountry(0).troopLimit = 2000;
             // Marks the slots as taken directly, without placing a thousand troops on a small
             // map.
             for (int s = 0; s < kTroopSlotsPerList; ++s) w.G().GetTroop(0, s)->state = 1;
             w.G().Troops().List(0).count = kTroopSlotsPerList;
         },
         1, 1, false},
        {"impassable hex", [](World&) {}, 3, 2, false},
        {"hex taken on the troop's layer", [](World& w) { w.Troop(1, 0, supply::kTank, 1, 1); }, 1, 1, false},
        {"into a building where there is none", [](World&) {}, 4, 1, true},
        {"into a building with no empty stow slot",
         [](World& w) {
             // Each slot gets a nonzero list number, which is what makes it count as occupied.
             for (BRPCStowSlot& s : w.G().GetBuilding(0).stow) s = {2, 1};
         },
         1, 1, true},
    };
    for (const Case& c : cases) {
        World w = FactoryWorld();
        c.setup(w);
        BRPCGame& g = w.G();
        // Read after the setup, since several setups change the funds or the count themselves.
        const int count = g.Troops().List(0).count;
        const int funds = g.GetCountry(0).funds;
        EXPECT_EQ(g.ProduceTroop(c.col, c.row, 0, supply::kTank, c.intoBuilding), -1) << c.name;
        EXPECT_EQ(g.GetCountry(0).funds, funds) << c.name;
        // No case has produced anything before, so a spending of 0 shows that the refused attempt
        // was not booked either.
        EXPECT_EQ(g.GetCountry(0).spending, 0u) << c.name;
        EXPECT_EQ(g.Troops().List(0).count, count) << c.name;
        EXPECT_EQ(g.TurnState().noUnitsMask, 0x03) << c.name;
    }
}

}  // namespace
