// Paid refuel and rearm (rule 8) round the charge up per machine: amounts that land exactly on a
// multiple of the machines per unit, one past it, and weapons of one machine per unit.
#include <gtest/gtest.h>

#include "tests/rules/supply_world.h"

namespace {

struct Field : supply::World {
    int gunner = -1;  // 1 machine of 4 points, a gun at 3 a round with 10 rounds
    Field() {
        gunner = AddWeapon(supply::Armed(fixture::Weapon("gunner", 2, 1, 1, 4), kArmNormal, 10, 3));
        Commit();
        Rule(8);
    }
};

TEST(PaidRounding, RefuelChargesRoundedUpPerMachine) {
    struct Case {
        const char* name;
        bool single;  // the one-machine weapon, else the tank of 5 machines a unit
        int strength, fuel, funds;
        int fuelAfter, fundsAfter;
    };
    // Tank: P = 5, M = ceil(strength / 10); cost (amount x M + 4) / 5.
    const Case cases[] = {
        {"exact multiple: 10 x 5 / 5", false, 50, 40, 100, 50, 90},
        {"one past a multiple: 2 x 3 = 6", false, 30, 48, 100, 50, 98},
        {"one short of a multiple: 3 x 3 = 9", false, 30, 47, 100, 50, 98},
        {"funds buy 1 of 10: 1 x 5 / 3", false, 30, 40, 1, 41, 0},
        {"one machine a unit: cost = amount", true, 4, 40, 100, 50, 90},
        {"one machine a unit, damaged", true, 1, 47, 100, 50, 97},
        {"one machine a unit, short of funds", true, 4, 40, 7, 47, 0},
    };
    for (const Case& c : cases) {
        Field w;
        BRPCTroop& t = w.Troop(0, 0, c.single ? w.gunner : supply::kTank, 2, 1);
        t.strength = static_cast<uint8_t>(c.strength);
        t.fuel = static_cast<uint16_t>(c.fuel);
        w.G().GetCountry(0).funds = c.funds;
        w.G().PaidRefuel(0, 0);
        EXPECT_EQ(t.fuel, c.fuelAfter) << c.name;
        EXPECT_EQ(w.G().GetCountry(0).funds, c.fundsAfter) << c.name;
    }
}

TEST(PaidRounding, RearmChargesRoundedUpPerMachine) {
    struct Case {
        const char* name;
        bool single;
        int strength, ammo, funds;
        int ammoAfter, fundsAfter;
    };
    // Tank: need := min(need, 5 x F / (3 x M)), cost (3 x M x need + 4) / 5.
    const Case cases[] = {
        {"exact multiple: 3 x 3 x 5 = 45", false, 30, 5, 100, 10, 91},
        {"one past a multiple: 3 x 3 x 4 = 36", false, 30, 6, 100, 10, 92},
        {"full strength: 3 x 5 x 3 = 45", false, 50, 7, 100, 10, 91},
        {"funds buy 1 of 3: 5 x 2 / 9", false, 30, 7, 2, 8, 0},
        {"one machine a unit: cost = 3 a round", true, 4, 6, 100, 10, 88},
        {"one machine a unit, short of funds", true, 4, 6, 8, 8, 2},
    };
    for (const Case& c : cases) {
        Field w;
        BRPCTroop& t = w.Troop(0, 0, c.single ? w.gunner : supply::kTank, 2, 1);
        t.strength = static_cast<uint8_t>(c.strength);
        t.ammo[0] = static_cast<uint8_t>(c.ammo);
        w.G().GetCountry(0).funds = c.funds;
        w.G().PaidRearm(0, 0, false);
        EXPECT_EQ(t.ammo[0], c.ammoAfter) << c.name;
        EXPECT_EQ(w.G().GetCountry(0).funds, c.fundsAfter) << c.name;
    }
}

}  // namespace
