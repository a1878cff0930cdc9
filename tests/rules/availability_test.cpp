// Troop command availability: the command mask and the predicates and targets behind it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "rules/move_range.h"
#include "rules/target_scanners.h"
#include "tests/rules/battle_world.h"

namespace {

// Values index the terrain table and follow the order in which Field appends to w.lands. Plain is
// entry 0 from battle::MakeWorld, so that world has to start with exactly one land; adding or
// moving a push_back means changing this enum too.
enum Land { kPlain, kCity, kCapital, kBridge, kPillboxLand, kDropGround, kPillboxGround, kBridgeable };
// Indexes into w.weapons. MakeWorld supplies entries 0 to 2 and Field appends the rest in this
// order, so kInfantry has to be 3 and kLifter comes out as 9.
enum Weapon {
    kTank = battle::kTank,
    kInfantry = 3,
    kEngineer,
    kBridgeCrew,
    kParatroops,
    kTransport,
    kTruck,
    kLifter
};

// The weapon lines with their cargo columns (bays, carried class, transport class) filled in.
void CommitWithCargo(spatial::World& w) {
    // Names and kCarriedBits are parallel arrays: a carried class of 0x02 sits at index 7 in both
    // and so becomes the eighth name. kTransport is indexed directly by the transport class.
    static const char* const kCarried[9] = {"なし", "艦載機", "VTOL", "ヘリ",          "重車両",
                                            "車両", "軽車両", "歩兵", "ホバークラフト"};
    static const uint8_t kCarriedBits[9] = {0, 0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
    static const char* const kTransport[8] = {"なし",     "輸送機", "VTOL",   "輸送ヘリ",
                                              "輸送車両", "輸送艦", "揚陸艦", "ホバークラフト"};
    // The normal commit comes first; the weapon table is then read a second time below, from lines
    // that carry the cargo columns.
    w.Commit();
    std::string all;
    for (const BRPCWeapon& x : w.weapons) {
        std::string line = spatial::WeaponLine(x);
        std::vector<std::string> f;
        size_t at = 0;
        // Splits the line at commas. The last field has no comma after it, so it is pushed once
        // the loop ends.
        for (size_t comma; (comma = line.find(',', at)) != std::string::npos; at = comma + 1)
            f.push_back(line.substr(at, comma - at));
        f.push_back(line.substr(at));
        for (int b = 0; b < kCargoBayCount; ++b) {
            std::string bits;
            // Highest bit first, one character per bit: a bay mask of 0x02 is written as
            // "00000010".
            for (int i = 0; i < 8; ++i) bits += (x.cargoBay[b] & (0x80 >> i)) ? '1' : '0';
            f[25 + b] = bits;
        }
        // A class that matches none of the nine values leaves the column as WeaponLine wrote it.
        for (int k = 0; k < 9; ++k)
            if (kCarriedBits[k] == x.carriedClass) f[31] = kCarried[k];
        // Class numbers from 8 up have no name and give an empty column instead of reading past
        // the array.
        f[32] = x.transportClass < 8 ? kTransport[x.transportClass] : "";
        // The commas removed by the split go back in front of every field but the first. Nothing
        // is added between weapons, so the lines have to bring their own line ends.
        for (size_t i = 0; i < f.size(); ++i) all += (i ? "," : "") + f[i];
    }
    w.G().ReadWeapons(spatial::Bytes(all));
}

// Fresh 7x7 world in the action phase, with one land and one weapon for each situation the tests
// need. Tests set rules, terrain and buildings on it and place troops; those that loop over cases
// build a new Field per case so no state carries over.
struct Field {
    spatial::World w;
    BRPCGame& G() { return w.G(); }
    BRPCTroop& T(int list, int i) { return *w.G().GetTroop(list, i); }
    // Changes the terrain only. After putting a building land on a hex, call Buildings so that the
    // building list matches the map.
    void SetLand(int col, int row, int land) { G().TerrainAt(col, row).terrain = static_cast<uint8_t>(land); }
    // Rebuilds the buildings after terrain edits; owner + 1 per building hex.
    void Buildings(std::initializer_list<std::pair<BRPCHexPoint, int>> owners) {
        // Before the rebuild the cell holds owner + 1: 0 is neutral, 1 is country 0, 2 is country
        // 1, 3 is country 2. Afterwards the same field holds the building's list index + 1, which
        // is what BuildingAt reads.
        for (const auto& [p, owner1] : owners)
            G().CellAt(p.col, p.row).building = static_cast<uint16_t>(owner1);
        G().BuildBuildingList();
    }
    // Only for hexes that have a building after Buildings has run; a cell value of 0 would ask for
    // index -1.
    BRPCBuilding& BuildingAt(int col, int row) { return G().GetBuilding(G().CellAt(col, row).building - 1); }

    // Lands and weapons have to be complete before CommitWithCargo, since the game gets its tables
    // there. The map, the visibility and the phase are set up on top of them.
    Field() {
        w = battle::MakeWorld();
        auto building = [](int kind, int durability) {
            BRPCLand l = spatial::UniformLand(1, static_cast<uint8_t>(kind));
            l.durability = static_cast<uint8_t>(durability);
            return l;
        };
        w.lands.push_back(building(kLandMediumCity, 20));
        w.lands.back().stowCapacity = 2;
        w.lands.push_back(building(kLandCapital, 20));
        w.lands.push_back(building(kLandBridge, 10));
        w.lands.push_back(building(kLandPillbox, 10));
        // One plain land per build or drop flag, in the order kDropGround, kPillboxGround,
        // kBridgeable.
        for (uint8_t flag : {kLandParatroops, kLandPillboxBuildable, kLandBridgeBuildable}) {
            BRPCLand l = spatial::UniformLand(1);
            l.flags = flag;
            w.lands.push_back(l);
        }
        // Copied from the tank, so it keeps the tank's arms, layer and movement. The flags are
        // replaced, not added to, which leaves occupying as its one flagged ability.
        BRPCWeapon inf = w.weapons[kTank];
        inf.flags = kWeaponMayOccupy;
        w.weapons.push_back(inf);
        BRPCWeapon eng = inf;
        // Overwrites the occupy flag copied from the infantry, so engineers do not have it. Their
        // second arm is the works weapon, with range 1 and three rounds, that the demolition and
        // pillbox tests rely on.
        eng.flags = 0x1000;
        eng.arms[1].kind = kArmWorks;
        eng.arms[1].range = 1;
        eng.arms[1].strike = 5;
        eng.armSets[0].ammo[1] = 3;
        w.weapons.push_back(eng);
        BRPCWeapon crew = inf;
        crew.flags = 0x100;
        w.weapons.push_back(crew);
        BRPCWeapon para = inf;
        para.flags = kWeaponParatroops;
        // The same bit as in the first cargo bay of the transport, truck and lifter, so these
        // troops match those bays.
        para.carriedClass = 0x02;
        w.weapons.push_back(para);
        BRPCWeapon plane = w.weapons[kTank];
        plane.layer = 1;
        plane.moveType = 16;
        plane.transportClass = 1;
        plane.cargoBay[0] = 0x02;
        w.weapons.push_back(plane);
        BRPCWeapon truck = w.weapons[kTank];
        truck.transportClass = 4;  // loads anywhere
        truck.cargoBay[0] = 0x02;
        w.weapons.push_back(truck);
        // Same transport class and bay as the truck; the two differ only in layer and movement
        // type. The civilian test uses that to compare a flying carrier with a ground one.
        BRPCWeapon lifter = plane;
        lifter.transportClass = 4;
        w.weapons.push_back(lifter);
        CommitWithCargo(w);
        w.Map(7, 7);
        G().RecomputeVisibility();
        // Phase 5 is the action phase; the disband test shows the command refused in phase 4.
        G().TurnState().phase = 5;
    }
};

// Bit n of the mask stands for command n, so the single-command check and the mask have to agree
// on 0 and 21.
TEST(AvailabilityMask, CommandsZeroAndTwentyOneAreNeverOffered) {
    Field f;
    const int a = f.w.Troop(0, kTank, 3, 3);
    EXPECT_FALSE(f.G().CanRunCommand(0, a, 3, 3, 0, false));
    EXPECT_FALSE(f.G().CanRunCommand(0, a, 3, 3, 21, false));
    const int mask = f.G().GetCommandMask(0, a, 3, 3, false);
    EXPECT_EQ(mask & 1, 0);
    // Covers bit 21 and everything above it, so a new command number past 20 would fail here.
    EXPECT_EQ(mask >> 21, 0);
    EXPECT_TRUE(mask & (1 << 20));  // end action
    EXPECT_TRUE(mask & (1 << 17));  // disband in the action phase
    EXPECT_FALSE(mask & (1 << 1));  // nobody to fight
    const int after = f.G().GetCommandMaskAfterMove(0, a, 3, 3);
    EXPECT_TRUE(after & (1 << 20));
    EXPECT_FALSE(after & (1 << 17));  // never after a move
}

TEST(AvailabilityMask, ParatroopsAboardAFlyingTransportMayOnlyStowJumpOrSupply) {
    Field f;
    const int plane = f.w.Troop(0, kTransport, 3, 3);
    const int para = f.w.Troop(0, kParatroops, 3, 3);
    f.G().SetHexTroop(3, 3, 2, 0, 0);  // aboard: off the map layer
    BRPCTroop& p = f.T(0, para);
    // Being aboard is recorded on both sides: the passenger stores list + 1 and index + 1 of its
    // carrier, and the carrier has its flag and the passenger in cargo slot 0. Keep the two in
    // step when changing this setup.
    p.flags |= kTroopAboard;
    p.carrierList = 1;
    p.carrier = static_cast<uint16_t>(plane + 1);
    f.T(0, plane).flags |= kTroopCarrying;
    f.T(0, plane).SetCargo(0, para);
    // Drop ground next to the transport.
    EXPECT_FALSE(f.G().CanAirborneDrop(0, para));
    // The only change between the two checks, so the drop depends on flagged ground beside the
    // transport.
    f.SetLand(4, 3, kDropGround);
    EXPECT_TRUE(f.G().CanAirborneDrop(0, para));
    const int mask = f.G().GetCommandMask(0, para, 3, 3, false);
    EXPECT_TRUE(mask & (1 << 12));
    // 0x11400 is bits 16, 12 and 10: supply, jump and stow. Any other bit fails, including bit 20,
    // which fits the CanEndAction check below.
    EXPECT_EQ(mask & ~0x11400, 0);
    EXPECT_FALSE(f.G().GetCommandMaskAfterMove(0, para, 3, 3) & (1 << 12));
    EXPECT_FALSE(f.G().CanEndAction(0, para, 3, 3));
}

// Rule 23 opens allied buildings to occupation but not one's own: owner 3 (country 2) turns from
// false to true with it, owner 1 stays false. The last case repeats the enemy city with a tank,
// which lacks the occupy flag.
TEST(AvailabilityOccupy, OwnAlliedNeutralAndEnemyBuildings) {
    struct Case {
        int owner1, rule23, weapon;
        bool expected;
    };
    // Country 0 is allied with country 2.
    for (const Case& c :
         {Case{0, 0, kInfantry, true}, Case{1, 0, kInfantry, false}, Case{1, 1, kInfantry, false},
          Case{3, 0, kInfantry, false}, Case{3, 1, kInfantry, true}, Case{2, 0, kInfantry, true},
          Case{2, 0, kTank, false}}) {
        Field f;
        f.w.Rule(23, c.rule23);
        f.SetLand(3, 3, kCity);
        f.Buildings({{{3, 3}, c.owner1}});
        const int a = f.w.Troop(0, c.weapon, 3, 3);
        EXPECT_EQ(f.G().CanOccupy(0, a, 3, 3), c.expected) << c.owner1 << " " << c.rule23;
    }
}

// Own buildings are refused even with both rules on, allied ones need rule 23 and capitals need
// rule 34. A building already at durability 0 is no target.
TEST(AvailabilityDestroy, BuildingsPillboxesAndCapitals) {
    struct Case {
        int land, owner1, durability, rule23, rule34;
        bool expected;
    };
    for (const Case& c :
         {Case{kCity, 2, 20, 0, 0, true}, Case{kCity, 0, 20, 0, 0, true}, Case{kCity, 1, 20, 1, 1, false},
          Case{kCity, 3, 20, 0, 0, false}, Case{kCity, 3, 20, 1, 0, true}, Case{kCity, 2, 0, 0, 0, false},
          Case{kCapital, 2, 20, 0, 0, false}, Case{kCapital, 2, 20, 0, 1, true},
          Case{kPillboxLand, 0, 10, 0, 0, true}, Case{kPlain, 0, 0, 0, 0, false}}) {
        Field f;
        f.w.Rule(23, c.rule23);
        f.w.Rule(34, c.rule34);
        f.SetLand(3, 3, c.land);
        f.Buildings({{{3, 3}, c.owner1}});
        // The plain hex gets no building, and BuildingAt must not be called for it.
        if (f.G().CellAt(3, 3).building) f.BuildingAt(3, 3).durability = static_cast<uint8_t>(c.durability);
        EXPECT_EQ(f.G().CanDestroyBuildingAt(0, 3, 3), c.expected) << c.land << " " << c.owner1;
    }
}

TEST(AvailabilityDestroy, EngineersDemolishTheirOwnPillboxHexWithoutBombing) {
    Field f;
    f.SetLand(3, 3, kPillboxLand);
    f.Buildings({});
    const int e = f.w.Troop(0, kEngineer, 3, 3);
    const int t = f.w.Troop(1, kTank, 1, 1);
    std::vector<int32_t> hexes;
    f.G().CollectDestroyTargets(hexes, 0, e, 3, 3);
    // Hexes come back as a flat list of col, row, so two numbers mean one hex: the one the
    // engineers stand on.
    EXPECT_EQ(hexes, (std::vector<int32_t>{3, 3}));
    EXPECT_TRUE(f.G().CanDestroy(0, e, 3, 3, false));
    EXPECT_FALSE(f.G().CanDestroy(1, t, 1, 1, false));  // no works weapon, rule 15 off
}

// The building is always at (3,3), so column 3 means standing on it and column 2 means standing
// next to it. Engineers may repair the city from both places, bridge crews the bridge only from
// beside it.
TEST(AvailabilityRepair, BridgeCrewsRepairWorksOnlyFromANeighbour) {
    struct Case {
        int weapon, land, col;
        bool expected;
    };
    for (const Case& c : {Case{kBridgeCrew, kBridge, 3, false}, Case{kBridgeCrew, kBridge, 2, true},
                          Case{kBridgeCrew, kCity, 2, false}, Case{kEngineer, kCity, 2, true},
                          Case{kEngineer, kCity, 3, true}, Case{kTank, kCity, 3, false}}) {
        Field f;
        f.SetLand(3, 3, c.land);
        f.Buildings({{{3, 3}, 1}});
        // Below the 10 or 20 points its land gives it, so there is damage to repair.
        f.BuildingAt(3, 3).durability = 1;
        const int a = f.w.Troop(0, c.weapon, c.col, 3);
        EXPECT_EQ(f.G().CanRepair(0, a, c.col, 3), c.expected) << c.weapon << " " << c.land << " " << c.col;
    }
}

TEST(AvailabilityEngineering, BridgeAndPillboxGround) {
    Field f;
    const int e = f.w.Troop(0, kEngineer, 3, 3);
    const int inf = f.w.Troop(0, kInfantry, 1, 1);
    EXPECT_FALSE(f.G().CanBuildBridge(0, e, 3, 3));
    EXPECT_FALSE(f.G().CanBuildPillbox(0, e, 3, 3));
    // The bridge goes on a neighbouring hex, the pillbox on the engineers' own, hence two
    // different hexes here.
    f.SetLand(4, 3, kBridgeable);
    f.SetLand(3, 3, kPillboxGround);
    EXPECT_TRUE(f.G().CanBuildBridge(0, e, 3, 3));
    EXPECT_TRUE(f.G().CanBuildPillbox(0, e, 3, 3));
    f.w.Troop(1, kTank, 4, 3);  // a hostile troop on the ground layer of the river hex
    EXPECT_FALSE(f.G().CanBuildBridge(0, e, 3, 3));
    // Makes the ground suitable first, so the refusal comes from the weapon and not from the
    // terrain.
    f.SetLand(1, 1, kPillboxGround);
    EXPECT_FALSE(f.G().CanBuildPillbox(0, inf, 1, 1));  // no engineering weapon
}

// The first case is the one that passes; each other case changes a single condition from it.
TEST(AvailabilityDisband, ActedAfterMoveAndPhase) {
    struct Case {
        int phase;
        bool acted, afterMove, expected;
    };
    for (const Case& c : {Case{5, false, false, true}, Case{5, true, false, false},
                          Case{5, false, true, false}, Case{4, false, false, false}}) {
        Field f;
        f.G().TurnState().phase = static_cast<uint16_t>(c.phase);
        const int a = f.w.Troop(0, kTank, 3, 3);
        if (c.acted) f.T(0, a).flags |= kTroopActed;
        EXPECT_EQ(f.G().CanDisband(0, a, c.afterMove), c.expected) << c.phase << c.acted << c.afterMove;
    }
}

TEST(AvailabilitySupply, NeverWithRuleSevenNorAfterAMove) {
    Field f;
    f.SetLand(3, 3, kCity);
    f.Buildings({{{3, 3}, 1}});
    f.G().GetLand(kCity);
    const int a = f.w.Troop(0, kTank, 3, 3);
    // Leaves ammunition to refill; with full stocks a refusal could have another cause.
    f.T(0, a).ammo[0] = 0;
    // The expected value is asked of the building, so the test checks that the command follows
    // CanRearm without fixing the answer itself.
    const bool canRearm = f.BuildingAt(3, 3).CanRearm(f.G(), 0, GetWeaponCategory(f.G().GetWeapon(kTank)));
    EXPECT_EQ(f.G().CanSupplyCommand(0, a, 3, 3), canRearm);
    EXPECT_FALSE(f.G().CanRunCommand(0, a, 3, 3, 16, true));
    f.w.Rule(7);
    EXPECT_FALSE(f.G().CanSupplyCommand(0, a, 3, 3));
}

TEST(AvailabilityAct, StowedTroopWithAnEnemyOnItsHexCannotAct) {
    for (int rule17 : {0, 1}) {
        Field f;
        f.w.Rule(17, rule17);
        const int a = f.w.Troop(0, kTank, 3, 3);
        // Clears the ground slot of the hex, as a stowed troop does not occupy it. The enemy
        // placed later can then take that slot.
        f.G().SetHexTroop(3, 3, 2, 0, 0);
        f.T(0, a).flags |= kTroopStowed;
        EXPECT_TRUE(f.G().CanTroopAct(0, a, false));
        f.w.Troop(1, kTank, 3, 3);
        EXPECT_FALSE(f.G().CanTroopAct(0, a, false)) << rule17;
        f.T(0, a).flags |= kTroopActed;
        EXPECT_FALSE(f.G().CanTroopAct(0, a, true));
    }
}

// Own troops are refused even with rule 23, allies only without it. Civilians can be attacked
// until they are allied, which the test sets up together with rule 23.
TEST(AvailabilityAttack, WhoMayBeAttacked) {
    struct Case {
        int targetList, rule23;
        bool seen, expected;
    };
    for (const Case& c :
         {Case{1, 0, true, true}, Case{1, 0, false, false}, Case{0, 1, true, false}, Case{2, 0, true, false},
          Case{2, 1, true, true}, Case{kCivilianList, 1, true, false}, Case{kCivilianList, 0, true, true}}) {
        Field f;
        f.w.Rule(23, c.rule23);
        if (c.targetList == kCivilianList && c.rule23) f.G().Civilians().alliance = 1;
        const int a = f.w.Troop(0, kTank, 3, 3);
        const int t = f.w.Troop(c.targetList, kTank, 4, 3);
        // Hides the target by turning on rule 3 and clearing every visibility layer after both
        // troops are placed.
        if (!c.seen) {
            f.w.Rule(3);
            for (int layer = 0; layer < kVisibilityLayers; ++layer) f.G().Visibility().ClearLayer(layer);
        }
        EXPECT_EQ(f.G().CanAttackTroop(0, a, 3, 3, c.targetList, t, 0, false), c.expected)
            << c.targetList << " " << c.rule23 << " " << c.seen;
        // The target is the only other troop on the map, so CanFight has to give the same answer
        // as the check on that one troop.
        EXPECT_EQ(f.G().CanFight(0, a, 3, 3, false), c.expected);
    }
}

TEST(AvailabilityAttack, AfterAMoveOnlyArmsUsableAfterMoving) {
    Field f;
    const int a = f.w.Troop(0, battle::kCannon, 3, 3);  // its gun lacks flag 0x80
    const int t = f.w.Troop(1, kTank, 4, 3);
    EXPECT_TRUE(f.G().CanAttackTroop(0, a, 3, 3, 1, t, 0, false));
    // Only the after-move argument differs from the call above, so the refusal is due to the gun.
    EXPECT_FALSE(f.G().CanAttackTroop(0, a, 3, 3, 1, t, 1, false));
    EXPECT_TRUE(f.G().CanFight(0, a, 3, 3, false));
    EXPECT_FALSE(f.G().CanFight(0, a, 3, 3, true));
    BRPCCombatTargetScanner s(f.G(), 0, a, 3, 3, 0);
    s.Run();
    // Has to stop the test on a wrong count, because the next lines read targets[0].
    ASSERT_EQ(s.targets.size(), 1u);
    EXPECT_EQ(s.targets[0].list, 1);
    EXPECT_EQ(s.targets[0].index, t);
}

TEST(AvailabilityStow, RuleSixAndTheBuilding) {
    Field f;
    f.SetLand(3, 3, kCity);
    f.Buildings({{{3, 3}, 1}});
    const int a = f.w.Troop(0, kInfantry, 3, 3);
    EXPECT_FALSE(f.G().CanStow(0, a, 3, 3));  // rule 6 off
    f.w.Rule(6);
    EXPECT_EQ(f.G().CanStow(0, a, 3, 3),
              f.BuildingAt(3, 3).CanStow(f.G(), 0, GetWeaponCategory(f.G().GetWeapon(kInfantry))));
    EXPECT_FALSE(f.G().CanStow(0, a, 2, 2));  // no building there
}

// A carrier with a civilian aboard at (3,3), every neighbour held by a seen enemy: a ground
// carrier has nowhere to set them down, a flying one may use its own hex.
TEST(AvailabilityCivilians, GroundCarriersNeverReleaseOntoTheirOwnHex) {
    for (int weapon : {kTruck, kLifter}) {
        Field f;
        const int c = f.w.Troop(0, weapon, 3, 3);
        const int civ = f.w.Troop(kCivilianList, kInfantry, 3, 3);
        // Placing the civilian put it in the ground slot of the hex. The truck is a ground troop
        // and gets the slot back, as list + 1 and index; the lifter is on another layer, so the
        // slot is emptied.
        f.G().SetHexTroop(3, 3, 2, weapon == kTruck ? 1 : 0, weapon == kTruck ? c : 0);
        f.T(kCivilianList, civ).flags |= kTroopAboard;
        f.T(0, c).SetCivilianCargo(0, civ);
        f.T(0, c).flags |= kTroopCarrying;
        // With all six neighbours taken, the carrier's own hex is the only place left to release
        // onto.
        for (int dir = 0; dir < 6; ++dir) {
            const BRPCHexPoint n = f.G().Neighbor(3, 3, dir);
            f.w.Troop(1, kTank, n.col, n.row);
        }
        EXPECT_EQ(f.G().CanReleaseCivilians(0, c, 3, 3), weapon == kLifter) << weapon;
    }
}

TEST(AvailabilityFire, MissileBaseWithoutAMissileHasNoTargets) {
    Field f;
    f.SetLand(3, 3, kCity);
    f.Buildings({{{3, 3}, 1}});
    // An enemy next to the base, so that a count of 0 comes from the missile and not from an empty
    // map.
    f.w.Troop(1, kTank, 4, 3);
    f.BuildingAt(3, 3).missileWeapon = 0;
    BRPCFireTargetScanner none(f.G(), kMissileBaseShooter, 0, 0);
    EXPECT_EQ(none.Run(), 0);
    f.BuildingAt(3, 3).missileWeapon = 60000;  // beyond the weapon list
    BRPCFireTargetScanner bad(f.G(), kMissileBaseShooter, 0, 0);
    EXPECT_EQ(bad.Run(), 0);
    EXPECT_FALSE(f.G().CanBuildingMissileAttack(0, 1, 0));
}

TEST(AvailabilityIntercept, HostileZoneSeenByAnotherCountry) {
    Field f;
    // Types are part of the committed tables, so the radius needs another commit before troops are
    // placed. CommitWithCargo is used again to keep the cargo columns filled.
    f.w.types[0].zocRadius[2] = 1;
    CommitWithCargo(f.w);
    const int a = f.w.Troop(0, kTank, 1, 3);
    f.w.Troop(1, kTank, 4, 3);
    // Zones are computed from the troops on the map, so this has to follow their placement. With
    // radius 1 the enemy at (4,3) covers (3,3) but not (1,1).
    f.G().RecomputeZocAndJamming();
    EXPECT_TRUE(f.G().IsInterceptableAt(3, 3, 0, a));
    EXPECT_FALSE(f.G().IsInterceptableAt(1, 1, 0, a));  // no hostile zone
    f.w.Troop(0, kTank, 3, 3);
    EXPECT_FALSE(f.G().IsInterceptableAt(3, 3, 0, a));  // another troop stands there
}

// An enemy the splitting country has not seen still holds its hex: it is not offered.
TEST(AvailabilitySplit, HexOfAnUnseenEnemyIsNotOffered) {
    Field f;
    f.w.Rule(3);
    const int a = f.w.Troop(0, kTank, 3, 3);
    const BRPCHexPoint held = f.G().Neighbor(3, 3, 0);
    f.w.Troop(1, kTank, held.col, held.row);
    for (int layer = 0; layer < kVisibilityLayers; ++layer) f.G().Visibility().ClearLayer(layer);
    // Makes sure the enemy really is unseen; otherwise the test would pass without covering its
    // case.
    ASSERT_FALSE(f.G().IsTroopSeenBy(0, 1, 0));
    BRPCMoveRange range;
    range.budget = 3;
    // The game keeps only a pointer to this local range, so it is set back to null before the
    // range goes out of scope.
    f.G().currentMoveRange = &range;
    std::vector<int32_t> hexes;
    ASSERT_TRUE(f.G().CollectSplitHexes(hexes, 0, a, 3, 3));
    f.G().currentMoveRange = nullptr;
    ASSERT_EQ(hexes.size(), 10u);  // five (col, row) pairs
    for (size_t i = 0; i < hexes.size(); i += 2)
        EXPECT_FALSE(hexes[i] == held.col && hexes[i + 1] == held.row) << hexes[i] << "," << hexes[i + 1];
}

// The first case passes and each other one changes a single value: a limit of 1 already used up by
// the troop itself, an objective, a strength of 10 instead of 50, or no movement budget to reach
// another hex.
TEST(AvailabilitySplit, LimitObjectiveMachinesAndReach) {
    struct Case {
        int limit, objective, strength, budget;
        bool expected;
    };
    for (const Case& c : {Case{10, 0, 50, 3, true}, Case{1, 0, 50, 3, false}, Case{10, 1, 50, 3, false},
                          Case{10, 0, 10, 3, false}, Case{10, 0, 50, 0, false}}) {
        Field f;
        f.w.Rule(28);
        f.G().GetCountry(0).troopLimit = static_cast<uint16_t>(c.limit);
        const int a = f.w.Troop(0, kTank, 3, 3);
        f.T(0, a).objective = static_cast<uint8_t>(c.objective);
        f.T(0, a).strength = static_cast<uint8_t>(c.strength);
        BRPCMoveRange range;
        range.budget = c.budget;
        f.G().currentMoveRange = &range;
        EXPECT_EQ(f.G().CanSplit(0, a, 3, 3), c.expected) << c.limit << c.objective << c.strength << c.budget;
        f.G().currentMoveRange = nullptr;
    }
}

}  // namespace
