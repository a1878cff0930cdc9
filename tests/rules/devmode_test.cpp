// The developer mode's edits of the game: free placement, strength and fuel of the units on a
// hex, and wrecking a building.
#include <gtest/gtest.h>

#include <functional>

#include "tests/rules/supply_world.h"

namespace {
using supply::World;

// The result is checked in three places that have to agree: the troop record, the list count and
// the map cell. Slot 0 of list 1 is already taken, so the new tank goes into slot 1 and the count
// rises from 1 to 2.
TEST(PlaceNewTroop, PlacesAFullUnitFreeOfCostAtTheEndOfTheList) {
    World w;
    BRPCGame& g = w.G();
    g.GetCountry(1).funds = 0;
    // The mask holds one bit per country. Placing a unit for country 1 clears bit 1 and leaves bit
    // 0, so 0x03 becomes 0x01.
    g.TurnState().noUnitsMask = 0x03;
    w.Troop(1, 0, supply::kTank, 0, 0);
    ASSERT_TRUE(g.PlaceNewTroop(3, 4, 1, supply::kTank));
    const BRPCTroop& t = *g.GetTroop(1, 1);
    EXPECT_EQ(t.Presence(), 1);
    EXPECT_STREQ(t.name, "tank");
    EXPECT_EQ(t.weapon, supply::kTank);
    EXPECT_EQ(t.strength, 50);
    EXPECT_EQ(t.ammo[0], 10);
    EXPECT_EQ(t.fuel, 50);
    EXPECT_EQ(t.flags, 0);  // may act in the same turn
    EXPECT_EQ(t.experience, 0);
    EXPECT_EQ(t.fatigue, 0);
    EXPECT_EQ(g.Troops().List(1).count, 2);
    EXPECT_EQ(g.GetCountry(1).funds, 0);
    EXPECT_EQ(g.TurnState().noUnitsMask, 0x01);
    BRPCHexTroop at{};
    ASSERT_TRUE(g.GetTroopAtHex(3, 4, 2, at));
    EXPECT_EQ(at.list, 1);
    EXPECT_EQ(at.index, 1);
    // Another layer of the same hex is free with rule 17 on.
    w.Rule(17);
    ASSERT_TRUE(g.PlaceNewTroop(3, 4, 1, supply::kFighter));
    ASSERT_TRUE(g.GetTroopAtHex(3, 4, 0, at));
    EXPECT_EQ(at.index, 2);
}

// Slots 0 to 3 are filled and slot 2 is then freed. The count spans the used part of the list with
// its gaps, so it is 4 both before and after slot 2 is filled again.
TEST(PlaceNewTroop, AFreedSlotBelowTheCountIsTakenFirst) {
    World w;
    BRPCGame& g = w.G();
    for (int s = 0; s < 4; ++s) w.Troop(0, s, supply::kTank, s, 0);
    // The record and the map cell are separate stores, so removing the unit by hand takes both
    // steps. The two trailing zeros of SetHexTroop leave the layer empty.
    g.GetTroop(0, 2)->SetPresence(0);
    g.SetHexTroop(2, 0, 2, 0, 0);
    ASSERT_TRUE(g.PlaceNewTroop(5, 5, 0, supply::kTank));
    EXPECT_EQ(g.GetTroop(0, 2)->Presence(), 1);
    EXPECT_EQ(g.GetTroop(0, 2)->col, 5);
    EXPECT_EQ(g.Troops().List(0).count, 4);
}

// Every refusal leaves the list and the map as they were; nothing is overwritten.
TEST(PlaceNewTroop, Refusals) {
    struct Case {
        const char* name;
        std::function<void(World&)> setup;
        int col, row, country, weapon;
    };
    // Each row spoils one condition and keeps the others valid, so a refusal can be traced to that
    // condition.
    const Case cases[] = {
        {"unit limit reached",
         [](World& w) { w.G().GetCountry(0).troopLimit = 1, w.Troop(0, 0, supply::kTank, 0, 0); }, 2, 2, 0,
         supply::kTank},
        {"full list of 1000 under a higher limit",
         [](World& w) {
             // The limit lies above the number of slots, so it cannot be the cause of the refusal;
             // only the lack of a free slot can.
             w.G().GetCountry(0).troopLimit = 2000;
             // Writing the state directly does not touch the list's count, which is why the count
             // is set separately afterwards.
             for (int s = 0; s < kTroopSlotsPerList; ++s) w.G().GetTroop(0, s)->state = 1;
             w.G().Troops().List(0).count = kTroopSlotsPerList;
         },
         2, 2, 0, supply::kTank},
        {"impassable terrain",
         [](World& w) {
             w.UseMap({"...", ".~.", "..."});
         },
         1, 1, 0, supply::kTank},
        {"own unit on the layer", [](World& w) { w.Troop(0, 0, supply::kSquad, 2, 2); }, 2, 2, 0,
         supply::kTank},
        {"enemy unit on the layer", [](World& w) { w.Troop(1, 0, supply::kSquad, 2, 2); }, 2, 2, 0,
         supply::kTank},
        {"rule 17 off: one slot for every layer",
         [](World& w) { w.Rule(17, 0), w.Troop(1, 0, supply::kTank, 2, 2); }, 2, 2, 0, supply::kFighter},
        {"off the map", [](World&) {}, 9, 0, 0, supply::kTank},
        {"no such weapon", [](World&) {}, 2, 2, 0, 99},
        {"no such country", [](World&) {}, 2, 2, 8, supply::kTank},
    };
    for (const Case& c : cases) {
        World w;
        c.setup(w);
        BRPCGame& g = w.G();
        // Read after the setup, because some setups add units of their own to list 0.
        const int count = g.Troops().List(0).count;
        BRPCHexTroop before{}, after{};
        // IsOnMap comes first so that the off-map row never looks up a cell. When a unit holds the
        // hex, its list and index are kept to show later that it was not replaced.
        const bool held = g.IsOnMap(c.col, c.row) && g.GetTroopAtHex(c.col, c.row, 2, before);
        EXPECT_FALSE(g.PlaceNewTroop(c.col, c.row, c.country, c.weapon)) << c.name;
        EXPECT_EQ(g.Troops().List(0).count, count) << c.name;
        if (held) {
            ASSERT_TRUE(g.GetTroopAtHex(c.col, c.row, 2, after)) << c.name;
            EXPECT_EQ(after.list, before.list) << c.name;
            EXPECT_EQ(after.index, before.index) << c.name;
        }
    }
}

// The amount is a share of the full value: 3 tenths of a tank's 50 is 15. Strength never drops
// below 1, so 0 tenths gives 1, and so does a tenth of the single's 4. Fuel has no such floor and
// can reach 0.
TEST(DeveloperEdits, StrengthAndFuelInTenthsOfFull) {
    struct Case {
        int tenths, weapon;
        int strength, fuel;
    };
    // tank: 5 x 10 = 50, fuel 50; squad: 10 x 10; single: 1 x 4.
    const Case cases[] = {
        {10, supply::kTank, 50, 50},  {1, supply::kTank, 5, 5},   {3, supply::kTank, 15, 15},
        {0, supply::kTank, 1, 0},     {1, supply::kSingle, 1, 5}, {10, supply::kSquad, 100, 50},
        {7, supply::kSwarm, 140, 35},
    };
    for (const Case& c : cases) {
        World w;
        BRPCTroop& t = w.Troop(0, 0, c.weapon, 2, 2);
        // Both start far from full, so the expected values hold only if the tenths are taken from
        // the full amount and not from the current one.
        t.strength = 1;
        t.fuel = 3;
        w.G().SetHexTroopsStrength(2, 2, c.tenths);
        w.G().SetHexTroopsFuel(2, 2, c.tenths);
        EXPECT_EQ(t.strength, c.strength) << c.tenths << " of weapon " << c.weapon;
        EXPECT_EQ(t.fuel, c.fuel) << c.tenths << " of weapon " << c.weapon;
    }
}

// The two units on the hex belong to different countries, and both are changed. Two tenths make 10
// of the tank's 50 and 4 for the fighter, whose full strength is 20.
TEST(DeveloperEdits, WithRule17EveryLayerOfTheHexIsSetAndNoOtherHex) {
    World w;
    w.Rule(17);
    BRPCTroop& tank = w.Troop(0, 0, supply::kTank, 2, 2);
    BRPCTroop& fighter = w.Troop(1, 0, supply::kFighter, 2, 2);
    BRPCTroop& away = w.Troop(0, 1, supply::kTank, 3, 2);
    w.G().SetHexTroopsStrength(2, 2, 2);
    w.G().SetHexTroopsFuel(2, 2, 0);
    EXPECT_EQ(tank.strength, 10);
    EXPECT_EQ(tank.fuel, 0);
    EXPECT_EQ(fighter.strength, 4);
    EXPECT_EQ(fighter.fuel, 0);
    EXPECT_EQ(away.strength, 50);
    EXPECT_EQ(away.fuel, 50);
}

TEST(DeveloperEdits, WreckingABuilding) {
    struct Case {
        const char* name;
        char terrain;
        int rule24;
        int durability, owner;
    };
    const Case cases[] = {
        {"factory", 'F', 0, 0, 2},
        {"capital keeps 1", 'C', 0, 1, 2},
        {"rule 24: owner becomes neutral", 'F', 1, 0, 0},
        {"rule 24 on a capital", 'C', 1, 1, 0},
    };
    for (const Case& c : cases) {
        World w;
        w.UseMap({"...", std::string(".") + c.terrain + ".", "..."});
        w.Rule(24, c.rule24);
        BRPCGame& g = w.G();
        BRPCBuilding& b = w.Building(1, 1, 2);
        // A stowed unit is held by its building and not by the map, so the hex has to be cleared
        // once the flag is set.
        w.Troop(1, 0, supply::kTank, 1, 1).flags = kTroopStowed;
        g.SetHexTroop(1, 1, 2, 0, 0);
        // The list number in a stow entry is one-based: 2 means list 1, slot 0, the tank placed
        // above.
        b.stow[2] = {2, 0};
        b.stow[4] = {9, 999};  // a stale reference from a file: cleared, nothing else touched
        ASSERT_TRUE(g.WreckBuildingAt(1, 1)) << c.name;
        EXPECT_EQ(b.durability, c.durability) << c.name;
        EXPECT_EQ(b.owner, c.owner) << c.name;
        EXPECT_EQ(b.wrecked, 0) << c.name;
        EXPECT_EQ(b.CountStowed(), 0) << c.name;
        EXPECT_FALSE(g.GetTroop(1, 0)->InUse()) << c.name;
    }
    // A hex without a building makes the call return false.
    World w;
    EXPECT_FALSE(w.G().WreckBuildingAt(1, 1));
}

}  // namespace
