// Occupation, destruction and repair of buildings; pillbox damage and removal.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/rules/works_world.h"

using namespace works;

namespace {

// Matches one whole log line at whatever position, so a test can look for its own event while
// other lines are logged around it. Tests that need the exact sequence compare the full vector
// instead.
bool Logged(const std::vector<std::string>& log, const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
}

}  // namespace

// With rule 5 on, each attack takes the troop's machine count off the occupation durability, and
// ownership changes once nothing is left. A machine is 10 strength, so 30 strength gives 5 - 3 =
// 2, and the town stays with owner value 2, which is country 1 plus one.
TEST(WorksOccupation, OccupationDurabilityNeedsEnoughMachines) {
    World w;
    w.w.Rule(5);
    const int b = w.Building(kTown, 4, 4, 2);  // country 1's town, occupation durability 5
    w.Act(0, w.Troop(0, kTank, 4, 4, 30));     // 3 machines
    w.ClearDirty();
    w.G().OccupyBuilding();
    EXPECT_EQ(w.G().GetBuilding(b).occupation, 2);
    EXPECT_EQ(w.G().GetBuilding(b).owner, 2);
    EXPECT_TRUE(w.Dirty(4, 4));

    // Exactly enough for the remaining 2, so this covers the boundary where the value reaches zero
    // and not below.
    w.T(0, 0).strength = 20;  // 2 machines take it
    w.G().OccupyBuilding();
    const BRPCBuilding& taken = w.G().GetBuilding(b);
    EXPECT_EQ(taken.owner, 1);
    EXPECT_EQ(taken.occupation, 5);  // reset to the land's
    EXPECT_EQ(w.G().GetCountry(1).buildingsLost, 1);
    EXPECT_EQ(w.G().GetCountry(0).captured, 1);
    // The town had an owner, so it counts as captured. The neutral counter moves in the next test,
    // where the owner value is 0.
    EXPECT_EQ(w.G().GetCountry(0).neutralOccupied, 0);
    EXPECT_GT(w.T(0, 0).experience, 0);
}

// A single machine is enough here against the same kind of town, because without rule 5 the
// occupation durability is not worn down first.
TEST(WorksOccupation, WithoutRuleFiveTakenAtOnceAndStowedTroopsDestroyed) {
    World w;
    const int b = w.Building(kTown, 4, 4, 0);
    const int stowed = w.Troop(1, kTank, 5, 5);
    // Takes the stowed troop off the map hex, so that the building's stow slot is the remaining
    // link to it.
    w.G().SetHexTroop(5, 5, 2, 0, 0);
    w.T(1, stowed).flags |= kTroopStowed;
    // The slot holds the list number plus one, so list 1 is written as 2 and a list value of 0
    // marks an empty slot. The index is stored without a shift.
    w.G().GetBuilding(b).stow[0] = BRPCStowSlot{2, static_cast<uint16_t>(stowed)};
    w.Act(0, w.Troop(0, kTank, 4, 4, 10));
    w.G().OccupyBuilding();
    EXPECT_EQ(w.G().GetBuilding(b).owner, 1);
    EXPECT_EQ(w.G().GetCountry(0).neutralOccupied, 1);
    EXPECT_TRUE(Logged(w.battle->log, "destroy 1," + std::to_string(stowed)));
    EXPECT_FALSE(w.T(1, stowed).InUse());
    EXPECT_EQ(w.G().GetBuilding(b).stow[0].list, 0);
}

// One machine cannot finish an occupation durability of 5, so the owner stays 3, yet the alliance
// is broken by the attempt alone. Comparing the whole log also shows that it is broken just once.
TEST(WorksOccupation, AlliedBuildingBreaksAlliancesEvenWhenNotTaken) {
    World w;
    w.w.Rule(5);
    w.Building(kTown, 4, 4, 3);  // country 2, allied with 0
    w.Act(0, w.Troop(0, kTank, 4, 4, 10));
    w.G().OccupyBuilding();
    EXPECT_EQ(w.G().GetBuilding(0).owner, 3);
    EXPECT_EQ(w.battle->log, std::vector<std::string>{"break alliances 0"});
}

TEST(WorksOccupation, NoticeForHumanWhenMainWindowShown) {
    World w;
    w.w.Rule(5);
    w.Building(kTown, 4, 4, 2);
    w.Act(0, w.Troop(0, kTank, 4, 4, 30));
    w.G().OccupyBuilding();
    // The first attack still lowers the value from 5 to 2 without a notice, which is why the
    // notice after the second one reads 2->0.
    EXPECT_TRUE(w.notices.log.empty());  // main window hidden
    w.battle->mainWindowShown = true;
    w.G().OccupyBuilding();
    EXPECT_EQ(w.notices.log, std::vector<std::string>{"occupation 2->0"});
}

// Taking the capital raises bit 0x01 and taking the objective place on the same hex raises 0x02.
// The fallen capital also turns into a large city, both in the building record and in the terrain
// cell, and its two durabilities are cut down to the large city's values.
TEST(WorksOccupation, TargetPlaceAndCapitalRaiseEvents) {
    World w;
    const int b = w.Building(kCapital, 4, 4, 2);
    BRPCPlace place{};
    place.name[0] = 'P';
    place.col = 4;
    place.row = 4;
    place.objective = 1;
    const int p = w.G().AddPlace(place);
    // Cells refer to places by index plus one, which leaves 0 for no place.
    w.G().CellAt(4, 4).place = static_cast<uint16_t>(p + 1);
    w.Act(0, w.Troop(0, kTank, 4, 4));
    w.G().OccupyBuilding();
    const BRPCBuilding& c = w.G().GetBuilding(b);
    EXPECT_EQ(w.G().objectiveEvents & 0x03, 0x03);
    EXPECT_EQ(c.terrain, kLargeCity);
    EXPECT_EQ(w.G().TerrainAt(4, 4).terrain, kLargeCity);
    EXPECT_EQ(w.G().TerrainAt(4, 4).picture, 70);
    EXPECT_EQ(c.durability, 30);  // lowered from 50
    EXPECT_EQ(c.occupation, 10);  // capital's 20 lowered
    EXPECT_EQ(c.owner, 1);
}

// With no large city land to turn into, the lookup gives -1 and the conversion must be skipped.
// The owner and the capital event still change, while terrain and durability keep their old
// values.
TEST(WorksOccupation, CapitalWithoutLargeCityTerrainKeepsItsTerrain) {
    World w(false);
    ASSERT_EQ(w.G().GetLargeCityLand(), -1);
    const int b = w.Building(kCapital, 4, 4, 2);
    w.Act(0, w.Troop(0, kTank, 4, 4));
    w.G().OccupyBuilding();
    EXPECT_EQ(w.G().objectiveEvents & 0x01, 0x01);
    EXPECT_EQ(w.G().GetBuilding(b).owner, 1);
    EXPECT_EQ(w.G().GetBuilding(b).terrain, kCapital);
    EXPECT_EQ(w.G().TerrainAt(4, 4).terrain, kCapital);
    EXPECT_EQ(w.G().GetBuilding(b).durability, 50);
}

// Damage per attacker class against a town of durability 20.
TEST(WorksDestruction, DamageByAttackerClass) {
    struct Case {
        int weapon;
        int strength;
        bool missile;
        int durabilityAfter;
        int ammoAfter;
    } cases[] = {
        {kTank, 50, false, 20 - 3 * 5, 9},   // strike 3 x 5 machines, one round used
        {kTank, 10, false, 20 - 3, 9},       // one machine
        {kEngineer, 50, false, 20 - 5, 10},  // engineering: 1 a machine, no round
        {kMissile, 10, true, 20 - 4, 10},    // single-machine missile: 10 x 4 / 10
        {kMissile, 5, true, 20 - 2, 10},     // display strength 5: 5 x 4 / 10
    };
    // A new world for each case restores the durability of 20 and the 10 rounds that the expected
    // values start from.
    for (const Case& c : cases) {
        World w;
        const int b = w.Building(kTown, 4, 4, 2);
        // Missiles live in their own lists from kMissileListBase on, so the base itself is country
        // 0's missile list.
        const int list = c.missile ? kMissileListBase : 0;
        const int slot = w.Troop(list, c.weapon, 3, 4, c.strength);
        // DestroyAt takes no attacker argument: it works with the troop made the acting one here,
        // so this call has to come first.
        w.Act(0, slot);
        w.G().DestroyAt(4, 4, c.missile);
        EXPECT_EQ(w.G().GetBuilding(b).durability, c.durabilityAfter) << c.weapon << "/" << c.strength;
        EXPECT_EQ(w.T(list, slot).ammo[0], c.ammoAfter) << c.weapon;
    }
}

// The tank's 15 damage exceeds the 10 left, so durability must stop at 0. The building is wrecked
// either way, and rule 24 decides whether it also loses its owner.
TEST(WorksDestruction, WreckedBuildingAndOwnerRule) {
    for (int rule24 : {0, 1}) {
        World w;
        if (rule24) w.w.Rule(24);
        const int b = w.Building(kTown, 4, 4, 2);
        w.G().GetBuilding(b).durability = 10;
        w.Act(0, w.Troop(0, kTank, 3, 4));
        w.ClearDirty();
        w.battle->mainWindowShown = true;
        w.G().DestroyAt(4, 4, false);
        const BRPCBuilding& x = w.G().GetBuilding(b);
        EXPECT_EQ(x.durability, 0);
        EXPECT_EQ(x.wrecked, 1);
        EXPECT_EQ(x.owner, rule24 ? 0 : 2);
        EXPECT_TRUE(w.Dirty(4, 4));
        // The order matters: first explosion, damage notice, sound, then the second explosion for
        // the wreck.
        EXPECT_EQ(w.notices.log, (std::vector<std::string>{"explosion 4,4 0", "damage 10->0 repair 0",
                                                           "sound 13", "explosion 4,4 1"}));
    }
}

// All four combinations of large city land and rule 25 are run. The rule alone decides the owner,
// 1 for the attacker or 0 for nobody, and the land alone decides the terrain. The capital event is
// raised in each case.
TEST(WorksDestruction, CapitalDestroyedPassesOrLosesItsOwner) {
    for (bool largeCity : {true, false}) {
        for (int rule25 : {0, 1}) {
            World w(largeCity);
            if (rule25) w.w.Rule(25);
            const int b = w.Building(kCapital, 4, 4, 2);
            w.G().GetBuilding(b).durability = 1;
            w.Act(0, w.Troop(0, kTank, 3, 4));
            w.G().DestroyAt(4, 4, false);
            const BRPCBuilding& x = w.G().GetBuilding(b);
            EXPECT_EQ(x.owner, rule25 ? 0 : 1) << largeCity;
            EXPECT_EQ(w.G().objectiveEvents & 0x01, 0x01);
            EXPECT_EQ(x.terrain, largeCity ? kLargeCity : kCapital);
            EXPECT_EQ(w.G().TerrainAt(4, 4).terrain, largeCity ? kLargeCity : kCapital);
        }
    }
}

// Rule 16 spares the alliance for missile strikes only: the tank breaks it even with the rule on,
// and the missile breaks it when the rule is off.
TEST(WorksDestruction, AlliedBuildingAndMissileRule) {
    struct Case {
        bool missile;
        int rule16;
        bool breaks;
    } cases[] = {{false, 1, true}, {true, 0, true}, {true, 1, false}};
    for (const Case& c : cases) {
        World w;
        if (c.rule16) w.w.Rule(16);
        w.Building(kTown, 4, 4, 3);  // allied country 2
        const int list = c.missile ? kMissileListBase : 0;
        w.Act(0, w.Troop(list, c.missile ? kMissile : kTank, 3, 4));
        w.G().DestroyAt(4, 4, c.missile);
        EXPECT_EQ(Logged(w.battle->log, "break alliances 0"), c.breaks) << c.missile << c.rule16;
    }
}

// Whoever stands on the bridge goes down with it, be it the attacker itself or an enemy.
// Durability 1 makes a single strike enough.
TEST(WorksDestruction, BridgeTakesTheGroundTroopOnItDown) {
    {
        World w;
        w.Building(kBridge, 4, 4, 2);
        w.G().GetBuilding(0).durability = 1;
        const int attacker = w.Troop(0, kTank, 4, 4);
        w.Act(0, attacker);
        w.G().DestroyAt(4, 4, false);
        // The loss of the acting troop is checked by its strength, that of the enemy below by a
        // freed slot and an emptied hex.
        EXPECT_EQ(w.T(0, attacker).strength, 0);
    }
    {
        World w;
        w.Building(kBridge, 4, 4, 2);
        w.G().GetBuilding(0).durability = 1;
        const int enemy = w.Troop(1, kTank, 4, 4);
        w.Act(0, w.Troop(0, kTank, 3, 4));
        w.G().DestroyAt(4, 4, false);
        EXPECT_FALSE(w.T(1, enemy).InUse());
        EXPECT_FALSE(w.G().IsTroopAtHex(4, 4, 2));
        // The attacker stood beside the bridge, so it keeps its full strength.
        EXPECT_EQ(w.T(0, 0).strength, 50);
    }
}

// The two pillboxes have swapped coordinates, so mixing up column and row would hit or remove the
// wrong record. The first strike leaves 20 - 15 = 5, the second removes the record and turns the
// hex to waste, and each costs one round.
TEST(WorksPillbox, DamageThenDestructionRemovesOnlyItsRecord) {
    World w;
    w.Pillbox(7, 3, 20);
    w.Pillbox(3, 7, 20);
    w.Act(0, w.Troop(0, kTank, 6, 3));  // 15 damage
    w.G().DestroyAt(7, 3, false);
    ASSERT_EQ(w.G().Pillboxes().size(), 2u);
    EXPECT_EQ(w.G().Pillboxes()[0].durability, 5);
    EXPECT_EQ(w.G().TerrainAt(7, 3).terrain, kPillboxLand);
    w.ClearDirty();
    w.G().DestroyAt(7, 3, false);
    ASSERT_EQ(w.G().Pillboxes().size(), 1u);
    EXPECT_EQ(w.G().Pillboxes()[0].col, 3);
    EXPECT_EQ(w.G().Pillboxes()[0].row, 7);
    EXPECT_EQ(w.G().TerrainAt(7, 3).terrain, kWaste);
    EXPECT_EQ(w.G().TerrainAt(7, 3).picture, 30);
    EXPECT_TRUE(w.Dirty(7, 3));
    EXPECT_EQ(w.T(0, 0).ammo[0], 8);
}

// The computer's strike destroys its pillbox outright, 15 against 10, and still gives no notice.
// The log is not cleared afterwards, so the final comparison covers both attacks.
TEST(WorksPillbox, NoticeOnlyForTheAttackersHumanCountry) {
    World w;
    w.battle->mainWindowShown = true;
    w.Pillbox(4, 4, 10);
    w.Act(1, w.Troop(1, kTank, 3, 4));  // computer attacker
    w.G().DestroyAt(4, 4, false);
    EXPECT_TRUE(w.notices.log.empty());
    EXPECT_TRUE(w.G().Pillboxes().empty());

    w.Pillbox(5, 5, 10);
    w.Act(0, w.Troop(0, kTank, 4, 5, 10));  // 3 damage
    w.G().DestroyAt(5, 5, false);
    EXPECT_EQ(w.notices.log, (std::vector<std::string>{"explosion 5,5 0", "pillbox 10->7"}));
}

// Each machine restores 1 point, or 2 for the engineer, up to the land's full durability: 15 + 10
// is cut to 20. The wrecked mark goes away only when that limit is reached, so 10 of 20 stays
// unusable.
TEST(WorksRepair, LimitedToFullDurabilityAndUsableOnlyWhenFull) {
    struct Case {
        int weapon;
        int strength;
        int start;
        int after;
        int wreckedAfter;
    } cases[] = {
        {kTank, 50, 0, 5, 1},        // 5 machines
        {kEngineer, 50, 0, 10, 1},   // weapon type 38 doubles
        {kEngineer, 50, 15, 20, 0},  // limited to 20; fully repaired becomes usable
    };
    for (const Case& c : cases) {
        World w;
        const int b = w.Building(kTown, 4, 4, 1);
        w.G().GetBuilding(b).durability = static_cast<uint8_t>(c.start);
        w.G().GetBuilding(b).wrecked = 1;
        w.Act(0, w.Troop(0, c.weapon, 4, 4, c.strength));
        w.ClearDirty();
        w.G().RepairBuilding(4, 4);
        EXPECT_EQ(w.G().GetBuilding(b).durability, c.after);
        EXPECT_EQ(w.G().GetBuilding(b).wrecked, c.wreckedAfter);
        EXPECT_TRUE(w.Dirty(4, 4));
    }
}

// All three operations must return early on a hex with no building, and repair also on one off the
// map. Unspent rounds and zero experience show that no action was charged or rewarded.
TEST(WorksRepair, NothingWithoutABuilding) {
    World w;
    w.Act(0, w.Troop(0, kTank, 4, 4));
    w.G().RepairBuilding(4, 4);
    w.G().RepairBuilding(-1, 40);
    w.G().DestroyAt(4, 4, false);
    w.G().OccupyBuilding();
    EXPECT_EQ(w.T(0, 0).ammo[0], 10);
    EXPECT_EQ(w.T(0, 0).experience, 0);
}
