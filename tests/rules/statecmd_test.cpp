// The troop commands that change the acting troop: each on a small hand-built scenario, with the
// refusals, the occupancy and the hexes marked for repainting.

#include <gtest/gtest.h>

#include "rules/battle_display.h"
#include "tests/rules/town_scenario.h"

namespace {

// The values are weapon numbers and must follow the order of the AddWeapon calls in World. Links
// between weapons are stored one higher, so that 0 means none: the launcher's missileWeapon is 3
// for weapon 2, and the walker's transformTo is 5 for weapon 4.
enum Weapon { kTank, kLauncher, kMissile, kWalker, kFlyer, kTruck, kInfantry, kCivilian };
constexpr int kGround = 2;

// A 5 x 3 plain map with a town at (1, 1) (two stow slots, refuel and rearm for everything);
// countries 0 and 1 allied, 2 on its own; country 0 acts.
struct World : town::Scenario {
    // Lands and weapons are added before Commit hands them over, and the grids are built once the
    // map is known. The town belongs to country 0, because owners are stored as country + 1.
    World() {
        AddLand(fixture::Land("plain", 0));
        BRPCLand town = fixture::Land("town", 0);
        town.stowCapacity = 2;
        town.durability = 20;
        town.refuelMask = town.rearmMask = town.supplyMask = 0x1F;
        AddLand(town);
        BRPCWeapon tank = fixture::Weapon("tank", kGround, 0, 5, 10);
        tank.arms[0].kind = kArmNormal;
        tank.arms[0].range = 1;
        tank.arms[0].weight = 3;
        tank.armSets[0].ammo[0] = 10;
        tank.armSets[1].ammo[0] = 20;
        tank.armSets[1].fuel = 40;
        tank.carriedClass = 0x10;
        AddWeapon(tank);
        BRPCWeapon launcher = fixture::Weapon("launcher", kGround, 0, 1, 10);
        launcher.arms[0].kind = kArmBallistic;
        launcher.arms[0].range = 5;
        launcher.armSets[0].ammo[0] = 2;
        launcher.missileWeapon = kMissile + 1;
        launcher.reloadTurns = 3;
        AddWeapon(launcher);
        BRPCWeapon missile = fixture::Weapon("missile", 0, 34, 1, 20);
        missile.fixedArmSet = 1;
        missile.arms[0].kind = kArmMissile;
        missile.armSets[1].ammo[0] = 1;
        missile.armSets[1].fuel = 30;
        AddWeapon(missile);
        BRPCWeapon walker = fixture::Weapon("walker", kGround, 0, 2, 10);
        walker.transformTo = kFlyer + 1;
        walker.armSets[0].ammo[0] = 4;
        AddWeapon(walker);
        AddWeapon(fixture::Weapon("flyer", 1, 0, 2, 10));
        BRPCWeapon truck = fixture::Weapon("truck", kGround, 0, 1, 10);
        // A troop fits a bay when its carriedClass shares a bit with it: bay 0 takes tanks and
        // trucks (0x10) as well as infantry (0x02), bay 1 infantry but no tank.
        truck.cargoBay[0] = 0x12;
        truck.cargoBay[1] = 0x02;
        truck.carriedClass = 0x10;
        AddWeapon(truck);
        BRPCWeapon inf = fixture::Weapon("infantry", kGround, 0, 3, 10);
        inf.carriedClass = 0x02;
        AddWeapon(inf);
        AddWeapon(inf);  // the civilians' weapon
        Commit();
        Map({".....", ".T...", "....."}, {{'.', 0}, {'T', 1}});
        G().CreateSpatialGrids();
        G().CreateDirtyHexGrid();
        Country(0, 2, 0x03);
        Country(1, 2, 0x03);
        Country(2, 2, 0x04);
        Building(1, 1, 1);
        // ui already exists here: its initializer runs after the base class, which supplies G(),
        // and before this constructor body.
        G().SetBattleServices(&ui);
    }

    void Act(int list, int index) {
        G().actingList = list;
        G().actingIndex = index;
    }
    BRPCRecordingBattleServices ui{G()};
};

// ---- Arms change -------------------------------------------------------------------------------

TEST(StateCmdArms, PaysTheRefillCostOrChangesNothing) {
    struct Case {
        int funds;
        bool inPlace;
        bool switched;
        int fundsAfter;
        bool acted;
    };
    const Case cases[] = {
        {60, true, true, 0, true},                                    // exactly the cost
        {100, true, true, 40, true},   {59, true, false, 59, false},  // one short
        {-5, true, false, -5, false},                                 // negative funds never pay
        {60, false, true, 0, false},  // at the stop hex the arrival sets the acted flag
        {59, false, false, 59, false},
    };
    for (const Case& c : cases) {
        World w;
        w.G().RulesInForce().SetRule(8, 1);
        w.Troop(0, 0, kTank, 3, 1);
        // The table's funds turn on this cost, which equals weight 3 times the 20 rounds of arm
        // set 1, so it is checked before the rows rely on it.
        ASSERT_EQ(w.G().GetArmSetRefillCost(0, 0, 1), 60);
        w.G().GetCountry(0).funds = c.funds;
        w.Act(0, 0);
        // Clearing after the setup leaves only the marks made by the command itself.
        w.ClearDirty();
        if (c.inPlace) {
            w.G().ChangeArmsInPlace(1);
        } else {
            w.G().SetHexTroop(3, 1, kGround, 0, 0);  // lifted off by the walk
            // ChangeArms also puts the troop back on its hex, even when the funds do not allow the
            // switch.
            w.G().ChangeArms(1);
            EXPECT_TRUE(w.Stands(3, 1, kGround, 0, 0));
        }
        const BRPCTroop& t = w.T(0, 0);
        SCOPED_TRACE(testing::Message() << "funds " << c.funds << " inPlace " << c.inPlace);
        EXPECT_EQ(t.armSet, c.switched ? 1 : 0);
        EXPECT_EQ(t.ammo[0], c.switched ? 20 : 10);
        EXPECT_EQ(t.fuel, c.switched ? 40 : 50);
        EXPECT_EQ(w.G().GetCountry(0).funds, c.fundsAfter);
        EXPECT_EQ((t.flags & kTroopActed) != 0, c.acted);
        // A refused change in place marks nothing, while at the stop hex the troop is put down
        // again, so the hex is marked with or without a switch.
        EXPECT_EQ(w.Dirty(3, 1), c.switched || !c.inPlace);
    }
}

// After the switch the tank enters the town instead of standing on it. The stow entry holds list +
// 1, so country 0 shows as 1.
TEST(StateCmdArms, AtTheStopHexStowsWithRule6) {
    World w;
    w.G().RulesInForce().SetRule(6, 1);
    w.Troop(0, 0, kTank, 1, 1);
    w.Act(0, 0);
    w.G().ChangeArms(1);
    EXPECT_EQ(w.T(0, 0).armSet, 1);
    EXPECT_TRUE(w.T(0, 0).flags & kTroopStowed);
    EXPECT_TRUE(w.Empty(1, 1, kGround));
    EXPECT_EQ(w.Town().stow[0].list, 1);
}

TEST(StateCmdArms, RefusesAnArmSetOutOfRange) {
    World w;
    w.Troop(0, 0, kTank, 3, 1);
    w.Act(0, 0);
    w.G().ChangeArmsInPlace(4);
    EXPECT_EQ(w.T(0, 0).armSet, 0);
    EXPECT_FALSE(w.T(0, 0).flags & kTroopActed);
}

// ---- Supply ------------------------------------------------------------------------------------

TEST(StateCmdSupply, OnlyAPresentTroopThatHasNotActed) {
    // The tank is on the town, which rearms it from 1 to the 10 rounds of arm set 0. The acted
    // flag and a nonzero pending each block this alone, so each has its own row.
    struct Case {
        uint16_t flags;
        uint8_t pending;
        bool refilled;
    };
    for (const Case& c : {Case{0, 0, true}, Case{kTroopActed, 0, false}, Case{0, 2, false}}) {
        World w;
        BRPCTroop& t = w.Troop(0, 0, kTank, 1, 1);
        t.ammo[0] = 1;
        t.flags = c.flags;
        t.pending = c.pending;
        w.Act(0, 0);
        w.G().ResupplySelectedTroop();
        EXPECT_EQ(t.ammo[0], c.refilled ? 10 : 1) << "flags " << c.flags << " pending " << int(c.pending);
    }
}

// ---- Missile fire ------------------------------------------------------------------------------

struct MissileWorld : World {
    MissileWorld() {
        G().RulesInForce().SetRule(12, 1);
        Troop(0, 0, kLauncher, 3, 1);
        Act(0, 0);
    }
};

// Rule 16 makes the missile wait as a troop in list 100, carrying its target. Kind 200 stores the
// building index + 1, so building 0 gives 1; kind 201 stores 4, 201, 2, the pillbox's column and
// row around the kind; kind 1 leaves target1 at 0 and stores 1 and 7 in the other two.
TEST(StateCmdMissile, WaitsForTheMissilePhaseInTheFirstFreeSlot) {
    struct Case {
        int kind, target;
        uint16_t t1, t2, t3;
    };
    const Case cases[] = {{200, 0, 1, 0, 0}, {201, 0, 4, 201, 2}, {1, 7, 0, 1, 7}};
    for (const Case& c : cases) {
        MissileWorld w;
        w.G().RulesInForce().SetRule(16, 1);
        w.G().Pillboxes().push_back(BRPCPillbox{4, 2, 5, 0});
        BRPCTroopList& missiles = w.G().Troops().List(100);
        // Slots 0 and 2 are in use and slot 1 is a gap. The missile fills the gap, so count stays
        // 3: it bounds the slots in use and is not the number of missiles.
        missiles.count = 3;
        missiles.slots[0].state = 1;
        missiles.slots[2].state = 1;
        w.G().FireTroopMissile(c.kind, c.target);
        const BRPCTroop& m = missiles.slots[1];
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        EXPECT_EQ(missiles.count, 3);
        EXPECT_EQ(m.state, 1);
        EXPECT_STREQ(m.name, "missile");
        EXPECT_EQ(m.weapon, kMissile);
        // One machine of strength 20; fixedArmSet selects arm set 1, which supplies the single
        // round and the fuel of 30.
        EXPECT_EQ(m.strength, 20);
        EXPECT_EQ(m.col, 3);
        EXPECT_EQ(m.row, 1);
        EXPECT_EQ(m.armSet, 1);
        EXPECT_EQ(m.ammo[0], 1);
        EXPECT_EQ(m.fuel, 30);
        EXPECT_EQ(m.flags, 0xC001);
        EXPECT_EQ(m.orderCode, 13);
        EXPECT_EQ(m.target1, c.t1);
        EXPECT_EQ(m.target2, c.t2);
        EXPECT_EQ(m.target3, c.t3);
        const BRPCTroop& l = w.T(0, 0);
        // One of the launcher's two rounds is spent, and its reloadTurns of 3 is stored as 4.
        EXPECT_EQ(l.ammo[0], 1);
        EXPECT_EQ(l.reload, 4);
        EXPECT_EQ(l.experience, 50);
        EXPECT_TRUE(l.flags & kTroopActed);
        EXPECT_TRUE(w.Stands(3, 1, kGround, 0, 0));
    }
}

// Without rule 16 the missile strikes within the call and is removed again. The launcher in slot 0
// must be the acting troop afterwards, so that the rest of its turn is not applied to the
// missile's slot.
TEST(StateCmdMissile, WithoutTheMissilePhaseHitsAtOnceAndRestoresTheActingTroop) {
    MissileWorld w;
    w.G().TurnState().phase = 5;  // the player's action phase
    w.G().Troops().List(100).slots[0].state = 1;  // the new missile takes slot 1
    w.G().Troops().List(100).count = 1;
    w.G().FireTroopMissile(200, 0);
    EXPECT_EQ(w.Town().durability, 19);  // the missile's strike
    EXPECT_FALSE(w.G().GetTroop(100, 1)->InUse());
    // Freeing the slot does not lower count, which stays at the 2 reached when the missile was
    // added.
    EXPECT_EQ(w.G().Troops().List(100).count, 2);
    EXPECT_EQ(w.G().actingIndex, 0);
    EXPECT_TRUE(w.T(0, 0).flags & kTroopActed);
}

TEST(StateCmdMissile, RefusedWhenTheListIsFullOrNothingIsLoaded) {
    for (int variant = 0; variant < 3; ++variant) {
        MissileWorld w;
        BRPCTroopList& missiles = w.G().Troops().List(100);
        if (variant == 0) {
            missiles.count = kTroopSlotsPerList;
            for (int i = 0; i < kTroopSlotsPerList; ++i) missiles.slots[i].state = 1;
        } else if (variant == 1) {
            w.T(0, 0).ammo[0] = 0;
        } else {
            // Just the weapon number changes, so the launcher's 2 rounds remain and the refusal
            // comes from the weapon rather than from empty ammo.
            w.T(0, 0).weapon = kTank;  // no missile arm and no missile weapon
        }
        const int count = missiles.count;
        const int ammo = w.T(0, 0).ammo[0];
        w.G().FireTroopMissile(200, 0);
        SCOPED_TRACE(variant);
        EXPECT_EQ(missiles.count, count);
        EXPECT_EQ(w.T(0, 0).ammo[0], ammo);
        EXPECT_EQ(w.T(0, 0).reload, 0);
        EXPECT_FALSE(w.T(0, 0).flags & kTroopActed);
    }
}

// Firing brings the launcher out of the town onto its ground hex, which frees the stow slot. The
// whole map is then marked for repainting, not just that hex.
TEST(StateCmdMissile, AStowedLauncherLeavesItsBuilding) {
    World w;
    w.G().RulesInForce().SetRule(16, 1);
    w.Troop(0, 0, kLauncher, 1, 1);
    w.Stow(0, 0);
    w.Act(0, 0);
    w.ClearDirty();
    w.G().FireTroopMissile(200, 0);
    EXPECT_FALSE(w.T(0, 0).flags & kTroopStowed);
    EXPECT_EQ(w.Town().CountStowed(), 0);
    EXPECT_TRUE(w.Stands(1, 1, kGround, 0, 0));
    EXPECT_TRUE(w.AllDirty());
}

// ---- Transform ---------------------------------------------------------------------------------

TEST(StateCmdTransform, AStowedTroopChangesWeaponAndIsPlaced) {
    World w;
    BRPCTroop& t = w.Troop(0, 0, kWalker, 1, 1);
    // These values differ from a full-strength troop's, to show that strength, rounds and arm set
    // carry over to the new weapon without a refill.
    t.strength = 13;
    t.ammo[0] = 3;
    t.armSet = 2;
    w.Stow(0, 0);
    w.Act(0, 0);
    w.ClearDirty();
    w.G().TransformTroop();
    EXPECT_EQ(t.weapon, kFlyer);
    EXPECT_EQ(t.strength, 13);
    EXPECT_EQ(t.ammo[0], 3);
    EXPECT_EQ(t.armSet, 2);
    EXPECT_FALSE(t.flags & kTroopStowed);
    EXPECT_TRUE(t.flags & kTroopActed);
    EXPECT_EQ(w.Town().CountStowed(), 0);
    EXPECT_TRUE(w.Stands(1, 1, 1, 0, 0));
    EXPECT_TRUE(w.AllDirty());
}

// The old ground entry must be cleared as well as the new one set, or the troop would be found on
// both layers.
TEST(StateCmdTransform, ATroopOnTheMapMovesToItsNewLayer) {
    World w;
    w.Troop(0, 0, kWalker, 3, 1);
    w.Act(0, 0);
    w.G().TransformTroop();
    EXPECT_TRUE(w.Stands(3, 1, 1, 0, 0));
    EXPECT_TRUE(w.Empty(3, 1, kGround));
}

// The stowed walker cannot come out while the tank holds the ground layer, even though layer 1,
// where the flyer would go, is free. The refusal leaves it stowed and still able to act.
TEST(StateCmdTransform, RefusedUnderASeenTroopOnItsLayer) {
    World w;
    w.Troop(0, 0, kWalker, 1, 1);
    w.Stow(0, 0);
    w.Troop(0, 1, kTank, 1, 1);  // an own tank stands on the town
    w.Act(0, 0);
    w.G().TransformTroop();
    EXPECT_EQ(w.T(0, 0).weapon, kWalker);
    EXPECT_TRUE(w.T(0, 0).flags & kTroopStowed);
    EXPECT_FALSE(w.T(0, 0).flags & kTroopActed);
    EXPECT_TRUE(w.Stands(1, 1, kGround, 0, 1));
}

// ---- Stow and load -----------------------------------------------------------------------------

TEST(StateCmdStow, TakesAFreeSlotOrStaysOnTheMap) {
    struct Case {
        int col;
        int occupied;  // stow slots already taken
        bool stowed;
    };
    for (const Case& c : {Case{1, 0, true}, Case{1, 2, false}, Case{3, 0, false}}) {
        World w;
        // These entries just fill the slots; the test places no troops for slots 10 and 11.
        for (int i = 0; i < c.occupied; ++i) w.Town().stow[i] = {2, static_cast<uint16_t>(10 + i)};
        w.Troop(0, 0, kTank, c.col, 1);
        w.Act(0, 0);
        w.ClearDirty();
        w.G().StowTroop();
        SCOPED_TRACE(testing::Message() << "col " << c.col << " occupied " << c.occupied);
        EXPECT_EQ((w.T(0, 0).flags & kTroopStowed) != 0, c.stowed);
        // The tank is either in the town or on its hex: a full town or a hex without a building
        // must not make it vanish from both.
        EXPECT_EQ(w.Stands(c.col, 1, kGround, 0, 0), !c.stowed);
        if (c.stowed) {
            EXPECT_EQ(w.Town().stow[0].list, 1);
            EXPECT_TRUE(w.Dirty(1, 1));
        }
    }
}

TEST(StateCmdLoad, BoardsACarrierThatTakesIt) {
    World w;
    w.Troop(0, 0, kTruck, 2, 1);
    w.Troop(0, 1, kInfantry, 2, 1);  // no stacking check here: the walk put it beside
    // Both troops were placed at (2, 1), so the occupancy and the infantry's column are set by
    // hand: the truck at (2, 1), the infantry at (3, 1).
    w.G().SetHexTroop(2, 1, kGround, 1, 0);
    w.G().SetHexTroop(3, 1, kGround, 1, 1);
    w.T(0, 1).col = 3;
    w.Act(0, 1);
    w.ClearDirty();
    w.G().LoadTroop(0, 0);
    const BRPCTroop& inf = w.T(0, 1);
    EXPECT_TRUE(inf.flags & kTroopAboard);
    // List and slot are both stored plus one, so list 0 and slot 0 give 1 and 1. The truck's cargo
    // entry for the infantry in slot 1 is likewise 2, and 0 means an empty bay.
    EXPECT_EQ(inf.carrierList, 1);
    EXPECT_EQ(inf.carrier, 1);
    EXPECT_TRUE(w.Empty(3, 1, kGround));
    EXPECT_TRUE(w.Dirty(3, 1));
    EXPECT_EQ(w.T(0, 0).cargo[0], 2);
    EXPECT_TRUE(w.T(0, 0).flags & kTroopCarrying);
    // Loading again onto the same carrier changes nothing.
    w.G().LoadTroop(0, 0);
    EXPECT_EQ(w.T(0, 0).cargo[1], 0);
}

TEST(StateCmdLoad, RefusedWhenTheCarrierHasNoRoom) {
    World w;
    w.Troop(0, 0, kTruck, 2, 1);
    w.Aboard(0, 2, kTank, 0, 0);  // the tank's bay is taken; the other bay takes no tank
    w.Troop(0, 1, kTank, 3, 1);
    w.Act(0, 1);
    w.G().LoadTroop(0, 0);
    EXPECT_FALSE(w.T(0, 1).flags & kTroopAboard);
    EXPECT_TRUE(w.Stands(3, 1, kGround, 0, 1));
}

// ---- Civilians ---------------------------------------------------------------------------------

TEST(StateCmdCivilians, TakingInBoardsTheCivilianOnTheCarriersHex) {
    World w;
    w.Troop(0, 0, kTruck, 2, 1);
    w.Troop(kCivilianList, 0, kCivilian, 3, 1);
    w.Act(0, 0);
    w.ClearDirty();
    w.G().TakeInCivilians(3, 1);
    const BRPCTroop& c = w.T(kCivilianList, 0);
    EXPECT_TRUE(c.flags & kTroopAboard);
    EXPECT_EQ(c.carrierList, 1);
    EXPECT_EQ(c.carrier, 1);
    EXPECT_EQ(c.col, 2);
    EXPECT_TRUE(w.Empty(3, 1, kGround));
    // Civilians have a list of their own, so the entry is slot 0 + 1 with kCargoCivilian added;
    // without the flag it would point at slot 0 of the truck's own list.
    EXPECT_EQ(w.T(0, 0).cargo[0], 1 | kCargoCivilian);
    EXPECT_TRUE(w.Dirty(3, 1));
    // No civilian there: nothing.
    w.G().TakeInCivilians(4, 1);
    EXPECT_EQ(w.T(0, 0).cargo[1], 0);
}

struct ReleaseWorld : World {
    ReleaseWorld() {
        Troop(0, 0, kTruck, 2, 1);
        Troop(0, 1, kInfantry, 0, 0);
        Aboard(0, 1, kInfantry, 0, 0);  // an own infantry first, then the civilian
        Aboard(kCivilianList, 4, kCivilian, 0, 0);
        // Clears the hex where the infantry was first placed, since it now rides in the truck.
        G().SetHexTroop(0, 0, kGround, 0, 0);
        Act(0, 0);
        ClearDirty();
    }
    BRPCTroop& Civilian() { return T(kCivilianList, 4); }
};

// The release passes over bay 0, which holds country 0's infantry, and takes the first entry with
// the civilian flag. Just that bay is emptied.
TEST(StateCmdCivilians, ReleasingPlacesTheFirstCivilian) {
    ReleaseWorld w;
    w.G().ReleaseCivilians(3, 1);
    const BRPCTroop& c = w.Civilian();
    EXPECT_FALSE(c.flags & kTroopAboard);
    EXPECT_EQ(c.carrier, 0);
    EXPECT_EQ(c.col, 3);
    EXPECT_TRUE(w.Stands(3, 1, kGround, kCivilianList, 4));
    EXPECT_EQ(w.T(0, 0).cargo[0], 2);  // the infantry stays aboard
    EXPECT_EQ(w.T(0, 0).cargo[1], 0);
    EXPECT_TRUE(w.Dirty(3, 1));
    EXPECT_EQ(w.G().objectiveEvents, 0);
}

// A delivery counts machines, not strength: 25 rounds up to 3 machines of 10, so 4 delivered
// becomes 7. When 100 percent of 7 is needed the notice appears; when it is 8, 7 falls short and
// the log stays empty. The civilians leave play in both cases.
TEST(StateCmdCivilians, ReleasingOntoTheGoalDeliversThem) {
    for (bool possible : {true, false}) {
        ReleaseWorld w;
        w.Civilian().objective = 0x02;
        w.Civilian().goalCol = 3;
        w.Civilian().goalRow = 1;
        w.Civilian().strength = 25;  // three machines of 10
        w.G().TurnState().transportDelivered[kCivilianList] = 4;
        w.G().Civilians().transportPercent = 100;
        w.G().TurnState().transportAtStart[kCivilianList] = possible ? 7 : 8;  // 4 delivered + 3 aboard
        w.G().ReleaseCivilians(3, 1);
        EXPECT_FALSE(w.Civilian().InUse());
        EXPECT_TRUE(w.Empty(3, 1, kGround));
        EXPECT_EQ(w.G().TurnState().transportDelivered[kCivilianList], 7);
        EXPECT_EQ(w.G().objectiveEvents, 0x08);
        EXPECT_EQ(w.ui.log, possible ? std::vector<std::string>{"notice 3,0,0"} : std::vector<std::string>{});
    }
}

TEST(StateCmdCivilians, ReleasingRefusedOntoAnOccupiedHex) {
    ReleaseWorld w;
    w.Troop(2, 0, kTank, 3, 1);  // an unseen enemy still blocks the ground
    w.G().ReleaseCivilians(3, 1);
    EXPECT_TRUE(w.Civilian().flags & kTroopAboard);
    EXPECT_EQ(w.T(0, 0).cargo[1], 5 | kCargoCivilian);
}

// ---- Troop removal -----------------------------------------------------------------------------

TEST(StateCmdDestroy, DestroysTheCargoOfEveryListAndCountsObjectives) {
    // The infantry and the civilian share slot 5 in different lists, so the cargo flag must pick
    // the right list for each. The truck adds 1 important loss, while the transport loss counts
    // machines: strength 21 rounds up to 3.
    World w;
    w.G().TurnState().leadCountry = 0;
    BRPCTroop& truck = w.Troop(0, 3, kTruck, 2, 1);
    truck.objective = 0x01;
    BRPCTroop& inf = w.Aboard(0, 5, kInfantry, 0, 3);
    inf.objective = 0x02;
    inf.strength = 21;
    w.Aboard(kCivilianList, 5, kCivilian, 0, 3);
    w.Troop(2, 0, kTank, 4, 1).objective = 0x04;
    w.ClearDirty();
    w.G().DestroyTroop(0, 3);
    EXPECT_FALSE(w.T(0, 3).InUse());
    EXPECT_FALSE(w.T(0, 5).InUse());
    EXPECT_FALSE(w.T(kCivilianList, 5).InUse());
    EXPECT_EQ(w.G().TurnState().importantLostLead, 1);
    EXPECT_EQ(w.G().TurnState().transportLost[0], 3);
    EXPECT_EQ(w.G().objectiveEvents, 0x06);
    EXPECT_TRUE(w.Dirty(2, 1));
    // Country 2 is not allied with the lead country 0, so its loss goes to importantLostOthers and
    // importantLostLead stays at 1.
    w.G().DestroyTroop(2, 0);  // the other side
    EXPECT_EQ(w.G().TurnState().importantLostOthers, 1);
    EXPECT_EQ(w.G().TurnState().importantLostLead, 1);
}

// Destruction follows cargo from troop to troop, so it has to stop at a troop already removed and
// skip a slot past the list. Otherwise a and b would lead back to each other without end.
TEST(StateCmdDestroy, ACargoCycleOrAStaleSlotEnds) {
    World w;
    BRPCTroop& a = w.Troop(0, 0, kTruck, 2, 1);
    BRPCTroop& b = w.Aboard(0, 1, kTruck, 0, 0);
    b.SetCargo(0, 0);     // b carries a: a cycle
    b.SetCargo(1, 1500);  // beyond the list
    a.objective = 0x01;
    w.G().DestroyTroop(0, 0);
    EXPECT_FALSE(a.InUse());
    EXPECT_FALSE(b.InUse());
    // A total of 1 shows that a was not counted again through b.
    EXPECT_EQ(w.G().TurnState().importantLostLead + w.G().TurnState().importantLostOthers, 1);
}

// The cargo still goes with its carrier, but the truck's objective bits lead to no event and no
// transport loss.
TEST(StateCmdDestroy, RemovingSilentlyCountsNothing) {
    World w;
    w.Troop(0, 0, kTruck, 2, 1).objective = 0x03;
    w.Aboard(0, 1, kInfantry, 0, 0);
    w.G().RemoveTroopSilently(0, 0);
    EXPECT_FALSE(w.T(0, 0).InUse());
    EXPECT_FALSE(w.T(0, 1).InUse());
    EXPECT_EQ(w.G().objectiveEvents, 0);
    EXPECT_EQ(w.G().TurnState().transportLost[0], 0);
}

// Truck 1 rides in truck 0 and itself carries infantry 2. Disbanding truck 1 removes the infantry
// too, and truck 0 must lose both its cargo entry and its carrying flag while it stays on the map.
TEST(StateCmdDisband, ATroopAboardLeavesItsCarrierWithItsCargo) {
    World w;
    w.Troop(0, 0, kTruck, 2, 1);
    w.Aboard(0, 1, kTruck, 0, 0);
    w.Aboard(0, 2, kInfantry, 0, 1);
    w.G().friendlyFireMask = 3;
    w.Act(0, 1);
    w.G().DisbandSelectedTroop();
    EXPECT_EQ(w.G().commandMode, 17);
    EXPECT_EQ(w.G().friendlyFireMask, 0);
    EXPECT_FALSE(w.T(0, 1).InUse());
    EXPECT_FALSE(w.T(0, 2).InUse());
    EXPECT_FALSE(w.T(0, 0).HasCargo());
    EXPECT_FALSE(w.T(0, 0).flags & kTroopCarrying);
    EXPECT_TRUE(w.Stands(2, 1, kGround, 0, 0));
}

// DisbandTroop takes list and slot, so no acting troop is set. One tank has to be taken out of the
// town's slots and the other off its hex, or stale entries would remain.
TEST(StateCmdDisband, StowedAndStandingTroopsAreTakenOut) {
    World w;
    w.Troop(0, 0, kTank, 1, 1);
    w.Stow(0, 0);
    w.Troop(0, 1, kTank, 3, 1);
    w.ClearDirty();
    w.G().DisbandTroop(0, 0);
    w.G().DisbandTroop(0, 1);
    EXPECT_EQ(w.Town().CountStowed(), 0);
    EXPECT_TRUE(w.Empty(3, 1, kGround));
    EXPECT_FALSE(w.T(0, 1).InUse());
    EXPECT_TRUE(w.Dirty(1, 1));
    EXPECT_TRUE(w.Dirty(3, 1));
}

// ---- Alliances ---------------------------------------------------------------------------------

TEST(StateCmdAlliances, BreakingDestroysThePartnersStowedTroops) {
    // Country 0 is allied with 1 and 2, which are not allied with each other. Breaking must clear
    // the bits on both sides, leaving 0x01, 0x02 and 0x04.
    World w;
    w.G().GetCountry(2).alliance = 0x05;
    w.G().GetCountry(0).alliance = 0x07;
    w.G().Buildings().push_back(w.Town());
    // Both references are taken after the push_back, which may move the buildings. The copy starts
    // with the town's place, so its column is changed to 3.
    BRPCBuilding& other = w.G().Buildings().back();
    other.owner = 2;  // country 1's building at (3, 1)
    other.col = 3;
    BRPCBuilding& own = w.Town();
    own.stow[0] = {2, 0};    // country 1's troop in country 0's building: destroyed
    own.stow[1] = {1, 0};    // country 0's own: kept
    other.stow[0] = {1, 1};  // country 0's troop in country 1's building: destroyed
    other.stow[1] = {2, 1};  // country 1's own: kept
    for (int list : {0, 1})
        for (int i : {0, 1}) {
            BRPCTroop& t = w.Troop(list, i, kTank, 4, 0);
            // The troops are to be stowed, so each one's entry on the hex is cleared again before
            // the next is placed there.
            w.G().SetHexTroop(4, 0, kGround, 0, 0);
            t.flags = kTroopStowed;
        }
    w.G().Civilians().alliance = 0x03;
    w.G().BreakAlliances(0);
    EXPECT_EQ(w.G().GetCountry(0).alliance, 0x01);
    EXPECT_EQ(w.G().GetCountry(1).alliance, 0x02);
    EXPECT_EQ(w.G().GetCountry(2).alliance, 0x04);
    EXPECT_FALSE(w.T(1, 0).InUse());
    EXPECT_TRUE(w.T(0, 0).InUse());
    EXPECT_FALSE(w.T(0, 1).InUse());
    EXPECT_TRUE(w.T(1, 1).InUse());
    EXPECT_EQ(own.stow[0].list, 0);
    EXPECT_EQ(own.stow[1].list, 1);
    EXPECT_EQ(other.stow[0].list, 0);
    EXPECT_EQ(other.stow[1].list, 2);
    EXPECT_EQ(w.G().Civilians().alliance, 0x03);  // the civilians' alliance is a separate break
    w.G().BreakCivilianAlliance(0);
    EXPECT_EQ(w.G().Civilians().alliance, 0x02);
}

}  // namespace
