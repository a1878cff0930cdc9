// Resupply: from a building, a carrier or a supply troop, and the paid forms under rule 8.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "rules/resupply.h"
#include "tests/rules/supply_world.h"

namespace {
using supply::World;

// A tank of country 0 at (2, 2) short of fuel (10 of 50) and ammunition (0 of 10).
BRPCTroop& ThirstyTank(World& w, int col = 2, int row = 2) {
    // The tank takes slot 0 of country 0, which the tests then pass to ResupplyTroop. The returned
    // reference lets them read the result directly.
    BRPCTroop& t = w.Troop(0, 0, supply::kTank, col, row);
    t.fuel = 10;
    t.ammo[0] = 0;
    return t;
}

struct After {
    int fuel;
    int ammo;
};

TEST(Resupply, DecisionTable) {
    struct Case {
        const char* name;
        std::function<void(World&)> setup;  // after the tank is placed on the factory terrain at (2, 2)
        After after;
    };
    // Captures by copy because weapon and list are gone once the outer lambda has returned, while
    // the setup runs later. Hex (3, 2) is the east neighbour of the tank.
    auto truck = [](int weapon, int list = 0) { return [=](World& w) { w.Troop(list, 1, weapon, 3, 2); }; };
    const Case cases[] = {
        {"nothing near", [](World&) {}, {10, 0}},
        {"supply truck next to it", truck(supply::kSupplyTruck), {50, 10}},
        {"fuel truck next to it: fuel only", truck(supply::kFuelTruck), {50, 0}},
        {"another country's supply truck", truck(supply::kSupplyTruck, 1), {10, 0}},
        {"supply truck without a charge",
         [](World& w) { w.Troop(0, 1, supply::kSupplyTruck, 3, 2).ammo[0] = 0; },
         {10, 0}},
        {"own factory, stowing off", [](World& w) { w.Building(2, 2, 1); }, {50, 10}},
        {"allied factory refuels but does not rearm",
         [](World& w) {
             // Both countries name each other in their masks (0x03 is bits 0 and 1). The
             // building's owner 2 is country 1, as owners count from 1.
             w.Country(1, 2, 0x03);
             w.Country(0, 2, 0x03);
             w.Building(2, 2, 2);
         },
         {50, 0}},
        {"stowing on, not stowed: the factory is skipped",
         [](World& w) { w.Rule(6), w.Building(2, 2, 1); },
         {10, 0}},
        {"stowing on, stowed in the factory",
         [](World& w) { w.Rule(6), w.Building(2, 2, 1), w.G().GetTroop(0, 0)->flags = kTroopStowed; },
         {50, 10}},
        {"stowed troops take nothing from a truck",
         [](World& w) {
             // Without the stowed flag the same truck on the same hex would fill the tank, so this
             // row isolates the flag.
             w.Rule(6), w.G().GetTroop(0, 0)->flags = kTroopStowed;
             w.Troop(0, 1, supply::kSupplyTruck, 3, 2);
         },
         {10, 0}},
        {"wrecked factory", [](World& w) { w.Building(2, 2, 1).wrecked = 1; }, {10, 0}},
    };
    for (const Case& c : cases) {
        World w;
        w.UseMap({".....", ".....", "..F.A", "....."});
        BRPCTroop& t = ThirstyTank(w);
        c.setup(w);
        // Runs after the setup, which may have placed more troops, so t must still refer to the
        // tank in slot 0 when it is read below.
        ResupplyTroop(w.G(), 0, 0);
        EXPECT_EQ(t.fuel, c.after.fuel) << c.name;
        EXPECT_EQ(t.ammo[0], c.after.ammo) << c.name;
        EXPECT_EQ(w.G().GetCountry(0).funds, 0) << c.name << ": free without rule 8";
    }
}

TEST(Resupply, SupplyTroopSpendsAChargeAndGainsExperience) {
    World w;
    w.Rule(12);
    ThirstyTank(w);
    BRPCTroop& truck = w.Troop(0, 1, supply::kSupplyTruck, 2, 3);
    ResupplyTroop(w.G(), 0, 0);
    // Fuel and ammunition are filled in one call and together take one charge. The experience is
    // gained with rule 12 on.
    EXPECT_EQ(truck.ammo[0], 1);
    EXPECT_EQ(truck.experience, 10);
}

TEST(Resupply, FromTheCarrierAboard) {
    World w;
    w.UseMap({"~~~~", "~~~~"});
    BRPCTroop& carrier = w.Troop(0, 0, supply::kCarrier, 1, 1);
    BRPCTroop& t = w.Aboard(0, 1, supply::kTank, 0, 0);
    t.fuel = 1;
    // Funds and rule 8 are both set so that a wrong charge would show: supply from the carrier
    // costs a charge and no money.
    w.G().GetCountry(0).funds = 500;
    w.Rule(8);
    ResupplyTroop(w.G(), 0, 1);
    EXPECT_EQ(t.fuel, 50);
    EXPECT_EQ(t.ammo[0], 10);
    EXPECT_EQ(carrier.ammo[0], 0) << "one supply charge";
    EXPECT_EQ(w.G().GetCountry(0).funds, 500) << "no funds spent";

    t.fuel = 1;
    // Rule 8 and 500 in funds do not help here, because buying needs a building and the tank is at
    // sea.
    ResupplyTroop(w.G(), 0, 1);
    EXPECT_EQ(t.fuel, 1) << "no charge left and no building: nothing";
}

TEST(Resupply, HighAirNeedingOnlyAmmunitionTakesNothingFromATruck) {
    World w;
    BRPCTroop& f = w.Troop(0, 0, supply::kFighter, 2, 2);
    w.Troop(0, 1, supply::kSupplyTruck, 3, 2);
    f.ammo[0] = 0;
    ResupplyTroop(w.G(), 0, 0);
    EXPECT_EQ(f.ammo[0], 0);
    // Missing fuel is what opens the truck to a high-air troop. Once it is served, the ammunition
    // refused a moment ago is filled as well.
    f.fuel = 5;
    ResupplyTroop(w.G(), 0, 0);
    EXPECT_EQ(f.fuel, 50);
    EXPECT_EQ(f.ammo[0], 4);
}

TEST(Resupply, LandingTestOfSupplyTroopsOfType36) {
    World w;
    w.UseMap({".A..."});
    BRPCGame& g = w.G();
    const BRPCTroop& truck = w.Troop(0, 0, supply::kSupplyTruck, 2, 0);
    w.Troop(0, 1, supply::kHelicopter, 3, 0);
    // The hex in the last two arguments is the one tested for landing, not the helicopter's own. A
    // negative column skips that test.
    EXPECT_TRUE(CanSupply(g, truck, 0, 1, 1, 0)) << "airport: transport-helicopter hex";
    EXPECT_FALSE(CanSupply(g, truck, 0, 1, 3, 0)) << "plain";
    EXPECT_TRUE(CanSupply(g, truck, 0, 1, -1, 0)) << "no landing test";
    EXPECT_FALSE(CanSupply(g, truck, 0, 0, -1, 0)) << "a truck's weapon does not accept trucks";
}

TEST(Resupply, AdjacentSupplierQueries) {
    World w;
    BRPCGame& g = w.G();
    w.Troop(0, 0, supply::kTank, 2, 2);
    w.Troop(0, 1, supply::kSupplyTruck, 3, 2);
    w.Troop(0, 2, supply::kSupplyTruck, 7, 7);
    EXPECT_TRUE(g.CanSupplyAdjacent(3, 2, 0, 1));
    EXPECT_FALSE(g.CanSupplyAdjacent(7, 7, 0, 2));
    EXPECT_TRUE(g.HasAdjacentSupplier(2, 2, 0, 0));
    // The same tank is asked about at another hex: the position comes from the arguments, so no
    // truck is near (5, 5).
    EXPECT_FALSE(g.HasAdjacentSupplier(5, 5, 0, 0));
    EXPECT_FALSE(g.CanSupplyAdjacent(2, 2, 0, 0)) << "a tank supplies nobody";
}

TEST(Resupply, FromAChosenHexAndForTheWholeCountry) {
    World w;
    BRPCGame& g = w.G();
    ThirstyTank(w);
    w.Troop(0, 1, supply::kSupplyTruck, 3, 2);
    EXPECT_EQ(ResupplyTroopFromHex(g, 0, 0, 3, 2), 0);
    EXPECT_EQ(g.GetTroop(0, 0)->fuel, 50);

    BRPCTroop& a = w.Troop(0, 2, supply::kTank, 4, 2);
    BRPCTroop& b = w.Troop(0, 3, supply::kTank, 3, 3);
    a.fuel = b.fuel = 1;
    b.flags = kTroopActed;
    // SupplyAllTroops works for the country whose turn it is, so this has to be set first. Troops
    // marked kTroopActed are passed over, which leaves b at 1.
    g.TurnState().current = 0;
    g.SupplyAllTroops();
    EXPECT_EQ(a.fuel, 50);
    EXPECT_EQ(b.fuel, 1) << "has acted";
}

// Rule 8: fuel and ammunition are bought; worked numbers with 5 machines a unit.
TEST(PaidResupply, WorkedNumbers) {
    // With 3 machines and funds 14 the fuel is 14 x 5 / 3 = 23 and costs (23 x 3 + 4) / 5 = 14,
    // all rounded down. With funds 30 the 40 fuel cost 24, and the remaining 6 buy 5 x 6 / 9 = 3
    // rounds for (27 + 4) / 5 = 6. Fuel comes first, so ammunition gets what is left.
    struct Case {
        const char* name;
        int strength;  // 10 points a machine
        int funds;
        After after;
        int fundsAfter;
    };
    // Fuel: affordable F x 5 / M, cost (amount x M + 4) / 5. Ammunition at 3 a round:
    // need := min(need, 5 x F / (3 x M)), cost (3 x M x need + 4) / 5.
    const Case cases[] = {
        {"funds allow 25 of 40 fuel", 30, 15, {35, 0}, 0},
        {"rounded-up cost", 30, 14, {33, 0}, 0},
        {"everything", 30, 100, {50, 10}, 58},
        {"ammunition bought with what the fuel left", 30, 30, {50, 3}, 0},
        {"no funds", 30, 0, {10, 0}, 0},
        {"debts buy nothing", 30, -50, {10, 0}, -50},
    };
    for (const Case& c : cases) {
        World w;
        w.Rule(8);
        w.G().TerrainAt(2, 2).terrain = supply::kFactory;
        // Paid supply needs the country's own building under the troop, so the terrain and the
        // building are both put in place.
        w.Building(2, 2, 1);
        BRPCTroop& t = ThirstyTank(w);
        // Strength 30 at 10 points a machine is the M = 3 of the formulas.
        t.strength = static_cast<uint8_t>(c.strength);
        w.G().GetCountry(0).funds = c.funds;
        ResupplyTroop(w.G(), 0, 0);
        EXPECT_EQ(t.fuel, c.after.fuel) << c.name;
        EXPECT_EQ(t.ammo[0], c.after.ammo) << c.name;
        EXPECT_EQ(w.G().GetCountry(0).funds, c.fundsAfter) << c.name;
    }
}

TEST(PaidResupply, LargeFundsDoNotOverflow) {
    World w;
    BRPCGame& g = w.G();
    BRPCTroop& t = w.Troop(0, 0, supply::kSwarm, 2, 2);
    t.strength = 1;  // one machine of a 200-machine weapon
    t.fuel = 10;
    // Funds times 200 machines does not fit in 32 bits, so the affordable amount has to be worked
    // out in a wider type or without that product.
    g.GetCountry(0).funds = INT32_MAX;
    // Called directly, with rule 8 off and no building: PaidRefuel checks neither, so its callers
    // have to.
    g.PaidRefuel(0, 0);
    EXPECT_EQ(t.fuel, 50);
    EXPECT_EQ(g.GetCountry(0).funds, INT32_MAX - 1) << "(40 x 1 + 199) / 200";

    BRPCTroop& tank = w.Troop(0, 1, supply::kTank, 3, 2);
    tank.ammo[0] = 0;
    // The refuel above has taken 1, so the funds are raised again to test the ammunition formula
    // at the limit too.
    g.GetCountry(0).funds = INT32_MAX;
    g.PaidRearm(0, 1, false);
    EXPECT_EQ(tank.ammo[0], 10);
    EXPECT_EQ(g.GetCountry(0).funds, INT32_MAX - 30) << "(3 x 5 x 10 + 4) / 5";
}

TEST(PaidResupply, ArmSetRefillCost) {
    World w;
    BRPCGame& g = w.G();
    BRPCTroop& t = w.Troop(0, 0, supply::kTank, 2, 2);
    t.strength = 30;
    EXPECT_EQ(g.GetArmSetRefillCost(0, 0, 0), 0) << "rule 8 off";
    w.Rule(8);
    // The same 18 that the full ammunition load costs in the worked numbers above.
    EXPECT_EQ(g.GetArmSetRefillCost(0, 0, 0), 18) << "(3 machines x 3 x 10 + 4) / 5";
    EXPECT_EQ(g.GetArmSetRefillCost(0, 0, 1), 0) << "an empty arm set";
}

}  // namespace
