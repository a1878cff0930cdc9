// The arrival at the stop hex: every command dispatched to its executor with its arguments
// (and the refusals of arguments that name nothing), leaving buildings and carriers, the
// ambush and interception that stop the command, the fuel of the move, the fuel crash, losses
// and deliveries, and the whole map marked for repainting.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/game.h"
#include "rules/battle_display.h"
#include "tests/rules/battle_world.h"
#include "tests/rules/town_scenario.h"

namespace {

// The values are weapon indices, so their order must match the AddWeapon calls in the World
// constructor. The infantry record is added twice, once for kInfantry and once for kCivilian; a
// weapon inserted in the middle would shift those after it.
enum Weapon { kTank, kEngineer, kFlyer, kTruck, kInfantry, kCivilian, kInterceptor };
// Land indices, in the order of the AddLand calls. The map rows use the first four; the pillbox
// and bridge lands have to exist all the same, because commands 14 and 15 turn a hex into them.
enum Land { kPlain, kTown, kRiver, kAirfield, kPillboxLand, kBridgeLand, kWasteLand };
// Layer numbers of a hex, as passed to fixture::Weapon, Stands and Empty. A flyer and a tank can
// be asked about separately on one hex.
constexpr int kGround = 2;
constexpr int kHigh = 0;

// Packs two values into one command argument, the first in the low 16 bits. It carries a hex as
// column and row, or a troop as list and slot: Pack(2, 1) is 2 + 65536 = 65538. The low value must
// lie in 0 to 65535, or it would spill into the high half.
int Pack(int low, int high) { return low | high << 16; }

// Machines count 10 strength apiece, so the tank with 5 machines starts at the strength 50 that
// the tests compare against.
BRPCWeapon GroundWeapon(const char* name, int type, int machines, int moveType) {
    BRPCWeapon w = fixture::Weapon(name, kGround, type, machines, 10);
    w.moveType = static_cast<uint8_t>(moveType);
    return w;
}

// A 7 x 3 plain (pillbox ground) with a town at (3, 1) (two stow slots; refuels, rearms and
// supplies everything), a river at (4, 1) and an airfield terrain that refuels aircraft at
// (6, 1). Country 0 is human, 1 a computer enemy. Tank: 5 x 10, a gun of range 1 with strike 2,
// move 5, fuel 50, arm set 1 (20 rounds, fuel 40). Flyer: an aircraft with move 10.
struct World : town::Scenario {
    World() {
        BRPCLand plain = fixture::Land("plain", kLandBasic);
        plain.flags = kLandPillboxBuildable;
        AddLand(plain);
        BRPCLand town = fixture::Land("town", kLandBuilding);
        town.stowCapacity = 2;
        town.durability = 20;
        town.captureDurability = 5;
        town.refuelMask = town.rearmMask = town.supplyMask = 0x1F;
        AddLand(town);
        BRPCLand river = fixture::Land("river", kLandRiver);
        river.flags = kLandBridgeBuildable;
        AddLand(river);
        BRPCLand airfield = fixture::Land("airfield", kLandBasic);
        // This terrain refuels but carries no building. That separates two rules tested below: a
        // flyer here still burns its least fuel, yet does not crash when it runs dry.
        airfield.refuelMask = 0x1F;
        AddLand(airfield);
        BRPCLand pillbox = fixture::Land("pillbox", kLandPillbox);
        pillbox.durability = 10;
        AddLand(pillbox);
        BRPCLand bridge = fixture::Land("bridge", kLandBridge);
        bridge.durability = 8;
        AddLand(bridge);
        AddLand(fixture::Land("waste", kLandWasteland));

        // One line per weapon type, a name and five numbers. The weapons here use types up to 38,
        // so the 57 lines cover them. Apart from type 1 the numbers are all zero, which keeps
        // ordinary enemies from holding a zone and stopping a move.
        std::vector<std::string> types;
        for (int i = 0; i < 57; ++i)
            types.push_back("T" + std::to_string(i) + (i == 1 ? ",0,0,1,0,0" : ",0,0,0,0,0"));
        G().ReadWeaponTypes(fixture::Lines(types));  // type 1 holds a zone one hex around on the ground

        BRPCWeapon tank = GroundWeapon("tank", 5, 5, 2);
        battle::ArmAsTank(tank);
        tank.arms[0].strike = 2;
        // Set 1 differs from set 0 in rounds (20 against 10) and fuel (40 against 50), so an arm
        // change shows in both values.
        tank.armSets[1].ammo[0] = 20;
        tank.armSets[1].move = 5;
        tank.armSets[1].fuel = 40;
        tank.carriedClass = 0x10;
        AddWeapon(tank);
        BRPCWeapon eng = GroundWeapon("engineer", 38, 5, 9);
        eng.flags = kWeaponWorksOnBuildings;
        eng.arms[1].kind = kArmWorks;
        eng.arms[2].kind = kArmEcm;
        // The jamming case puts its enemy exactly two hexes away, at the edge of this range.
        eng.arms[2].range = 2;
        eng.armSets[0].ammo[1] = 5;
        eng.armSets[0].ammo[2] = 3;
        AddWeapon(eng);
        BRPCWeapon flyer = fixture::Weapon("flyer", kHigh, 0, 2, 10);
        // The least fuel burn of aircraft is taken from this value: half of 10 is 5, and a quarter
        // is 2 after integer division.
        flyer.armSets[0].move = 10;
        AddWeapon(flyer);
        BRPCWeapon truck = GroundWeapon("truck", 36, 1, 6);
        // Bay masks are matched against carriedClass: 0x12 takes the tank's 0x10 and the
        // infantry's 0x02, while the second bay takes 0x02 alone.
        truck.cargoBay[0] = 0x12;
        truck.cargoBay[1] = 0x02;
        AddWeapon(truck);
        BRPCWeapon inf = GroundWeapon("infantry", 37, 3, 9);
        inf.carriedClass = 0x02;
        AddWeapon(inf);
        AddWeapon(inf);  // the civilians
        // Copied after the tank's fields are filled in, so it has the same gun and arm sets. Type
        // 1 adds the zone that the interception case relies on.
        BRPCWeapon interceptor = tank;
        interceptor.weaponType = 1;
        interceptor.searchRadius[2] = 2;
        AddWeapon(interceptor);
        Commit();
        Map({".......", "...T~.A", "......."},
            {{'.', kPlain}, {'T', kTown}, {'~', kRiver}, {'A', kAirfield}});
        G().CreateSpatialGrids();
        G().CreateDirtyHexGrid();
        Country(0, 1, 0x01).funds = 1000;
        Country(1, 2, 0x02);
        Building(3, 1, 0);
        // The game writes its notices through this pointer to a member, and Logged reads them
        // back. The World must therefore stay at one address while the game uses it.
        G().SetBattleServices(&ui);
        // A mode that none of the tested commands has. If it is still 99 after a run, no executor
        // set a mode of its own.
        G().commandMode = 99;
    }

    // Looks the troop up anew at each call, so it follows changes of list and me. It can also be
    // called on a troop that has been removed, which is how the tests read InUse afterwards.
    BRPCTroop& Me() { return T(list, me); }
    // The acting troop, a new one of the weapon given, stowed in the town its country holds.
    void StowedInOwnTown(int weapon) {
        // Owners are stored as country + 1, with 0 for nobody, so 1 means country 0. The troop is
        // first placed on the town's hex and then stowed, which leaves the hex free for a test to
        // put another troop there.
        Town().owner = 1;
        me = Add(0, weapon, 3, 1);
        Stow(0, me);
    }
    int Add(int list, int weapon, int col, int row) {
        // The new slot is the present length of the list, so slots count up from 0 in call order.
        // Several cases write slot numbers as literals and depend on that order.
        const int slot = G().Troops().List(list).count;
        Troop(list, slot, weapon, col, row);
        return slot;
    }
    bool Logged(const std::string& line) const {
        // The whole line has to match; a notice with other numbers does not count.
        return std::find(ui.log.begin(), ui.log.end(), line) != ui.log.end();
    }

    // The walk's part: the acting troop leaves its hex's layer and takes the stop hex.
    int Arrive(int col, int row, int command, int arg1 = 0, int arg2 = 0, int cost = 0) {
        BRPCTroop& t = T(list, me);
        // The old hex and layer are read before the position is overwritten, because the arrival
        // needs the old hex to leave a building there or to put a refused troop back.
        const int oldCol = t.col, oldRow = t.row, layer = G().TroopWeapon(t).layer;
        // A stowed or carried troop shares its hex's coordinates without holding the layer.
        // Clearing without this check would wipe the troop that really stands there, such as the
        // holder of the town hex or the carrier.
        if (Stands(oldCol, oldRow, layer, list, me)) G().SetHexTroop(oldCol, oldRow, layer, 0, 0);
        t.col = static_cast<uint8_t>(col);
        t.row = static_cast<uint8_t>(row);
        G().actingList = list;
        G().actingIndex = me;
        // Wipes earlier marks, so that AllDirty afterwards proves the command itself marked the
        // whole map.
        ClearDirty();
        return G().RunCommandAtDestination(oldCol, oldRow, col, row, command, arg1, arg2, cost);
    }
    // Runs a command for a troop that stays on its hex. Unlike Arrive it changes no position and
    // passes no move cost.
    void Here(int command, int arg1 = 0, int arg2 = 0) {
        G().actingList = list;
        G().actingIndex = me;
        ClearDirty();
        G().ExecuteCommandHere(command, arg1, arg2);
    }

    BRPCRecordingBattleServices ui{G()};
    // The acting troop, as list and slot. Tests set me after adding the troop, and list as well
    // when it is not country 0's.
    int list = 0;
    int me = 0;
};

// ---- Dispatch -----------------------------------------------------------------------------

TEST(Arrival, EachCommandRunsItsExecutorWithItsArguments) {
    // The three steps run in turn on one World: before places the troops and sets me, act issues
    // the command, and after checks what is special to it. What holds for the whole table is
    // checked in the loop at the end.
    struct Case {
        const char* name;
        std::function<void(World&)> before;
        std::function<void(World&)> act;
        std::function<void(World&)> after;
    };
    // The returned lambda captures by value, since it is called long after col and row have gone
    // out of scope.
    auto tankAt = [](int col, int row) { return [=](World& w) { w.me = w.Add(0, kTank, col, row); }; };
    // The tank beside the town, which its country holds.
    auto tankByOwnTown = [](World& w) {
        w.me = w.Add(0, kTank, 2, 1);
        w.Town().owner = 1;
    };
    // The tank at (2, 1) with the strength given and a partner of strength 30 at (2, 2).
    auto mergePair = [](int strength) {
        return [=](World& w) {
            w.me = w.Add(0, kTank, 2, 1);
            w.Me().strength = static_cast<uint8_t>(strength);
            w.Add(0, kTank, 2, 2);
            w.T(0, 1).strength = 30;
        };
    };
    const std::vector<Case> cases = {
        {"move only, the cargo along",
         [](World& w) {
             // The truck takes slot 0, so the infantry goes into slot 1. The cargo's own
             // coordinates must follow the truck, which is why its column and row are checked as
             // well as its flag.
             w.me = w.Add(0, kTruck, 2, 0);
             w.Aboard(0, 1, kInfantry, 0, w.me);
         },
         [](World& w) { w.Arrive(2, 1, 0, 0, 0, 1); },
         [](World& w) {
             EXPECT_TRUE(w.Stands(2, 1, kGround, 0, w.me));
             EXPECT_EQ(w.Me().fuel, 49);
             EXPECT_EQ(w.G().commandMode, 0);
             EXPECT_EQ(w.T(0, 1).col, 2);
             EXPECT_EQ(w.T(0, 1).row, 1);
             EXPECT_TRUE(w.T(0, 1).flags & kTroopAboard);
         }},
        {"fight the named troop with the named arm",
         [](World& w) {
             w.me = w.Add(0, kTank, 2, 1);
             w.Add(1, kTank, 2, 2);
             // Scripted draws make the fight repeatable. The checks ask who fought with which arm
             // and that one round was spent, not what the losses were.
             battle::Script(w.G(), {0, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99});
         },
         [](World& w) { w.Here(1, Pack(1, 0), 0); },
         [](World& w) {
             EXPECT_EQ(w.G().commandMode, 1);
             EXPECT_EQ(w.G().engagement.side[0].arm, 0);
             EXPECT_EQ(w.G().engagement.side[1].list, 1);
             EXPECT_EQ(w.Me().ammo[0], 9);
         }},
        {"occupy the town it reached", tankAt(2, 1), [](World& w) { w.Arrive(3, 1, 3, 0, 0, 1); },
         [](World& w) {
             EXPECT_EQ(w.Town().owner, 1);
             EXPECT_TRUE(w.Stands(3, 1, kGround, 0, w.me));
             EXPECT_EQ(w.G().commandMode, 3);
         }},
        {"destroy the hex of the arguments",
         [](World& w) {
             w.me = w.Add(0, kTank, 2, 1);
             w.Town().owner = 2;
         },
         [](World& w) { w.Here(5, 3, 1); },
         [](World& w) {
             EXPECT_EQ(w.Town().durability, 10);  // strike 2 x 5 machines
             EXPECT_EQ(w.Me().ammo[0], 9);
         }},
        {"jam the enemies in range",
         [](World& w) {
             w.me = w.Add(0, kEngineer, 2, 1);
             w.Add(1, kTank, 4, 0);  // two hexes away
         },
         [](World& w) { w.Here(6); },
         [](World& w) {
             EXPECT_EQ(w.T(1, 0).jammedBy, 1);
             EXPECT_EQ(w.Me().ammo[2], 2);
         }},
        {"repair the hex of the arguments",
         [](World& w) {
             w.me = w.Add(0, kEngineer, 2, 1);
             w.Town().owner = 1;
             w.Town().durability = 5;
         },
         [](World& w) { w.Here(7, 3, 1); },
         [](World& w) { EXPECT_EQ(w.Town().durability, 15); }},  // 5 machines, twice for type 38
        {"merge into the packed partner", mergePair(30), [](World& w) { w.Here(8, Pack(0, 1), 50); },
         [](World& w) {
             // The partner rises from 30 to the 50 of the second argument, so 20 passes over and
             // the acting troop keeps 30 - 20 = 10.
             EXPECT_EQ(w.T(0, 1).strength, 50);
             EXPECT_EQ(w.Me().strength, 10);
             EXPECT_TRUE(w.Stands(2, 1, kGround, 0, w.me));
         }},
        {"merging every machine removes the troop", mergePair(20),
         [](World& w) { w.Here(8, Pack(0, 1), 50); },
         [](World& w) {
             // Here the acting troop starts at 20, just what the partner lacks, so nothing is left
             // of it and its hex must be cleared too.
             EXPECT_FALSE(w.Me().InUse());
             EXPECT_TRUE(w.Empty(2, 1, kGround));
             EXPECT_EQ(w.T(0, 1).strength, 50);
         }},
        {"split onto the packed hex", tankAt(2, 1), [](World& w) { w.Here(9, Pack(2, 2), 20); },
         [](World& w) {
             // The second argument is the strength split off: 50 - 20 = 30 stays. The new part
             // takes the next slot of the same list, which is 1.
             EXPECT_EQ(w.Me().strength, 30);
             EXPECT_TRUE(w.Stands(2, 2, kGround, 0, 1));
             EXPECT_EQ(w.T(0, 1).strength, 20);
             EXPECT_TRUE(w.T(0, 1).flags & kTroopActed);
         }},
        {"stow in the town it reached", tankByOwnTown, [](World& w) { w.Arrive(3, 1, 10); },
         [](World& w) {
             EXPECT_TRUE(w.Me().flags & kTroopStowed);
             // A stow slot stores list + 1, so that 0 can mean empty; country 0's troop shows as
             // 1.
             EXPECT_EQ(w.Town().stow[0].list, 1);
             EXPECT_TRUE(w.Empty(3, 1, kGround));
             EXPECT_TRUE(w.Empty(2, 1, kGround));
         }},
        {"load onto the carrier of the arguments on a held hex",
         [](World& w) {
             // The truck is added first to get slot 0. Loading takes the carrier's list and slot
             // as two separate arguments, not packed as for a fight or a merge.
             w.Add(0, kTruck, 2, 2);
             w.me = w.Add(0, kInfantry, 2, 1);
         },
         [](World& w) { w.Arrive(2, 2, 11, 0, 0); },
         [](World& w) {
             EXPECT_TRUE(w.Me().flags & kTroopAboard);
             // The carrier is stored as slot + 1, leaving 0 for a troop that is not aboard
             // anything.
             EXPECT_EQ(w.Me().carrier, 1);
             EXPECT_TRUE(w.Stands(2, 2, kGround, 0, 0));  // the carrier keeps its place
             EXPECT_TRUE(w.Empty(2, 1, kGround));
         }},
        {"airborne drop leaves the carrier",
         [](World& w) {
             w.Add(0, kTruck, 2, 0);
             // Set by hand because Aboard is given the slot number instead of returning one; the
             // truck already has slot 0.
             w.me = 1;
             w.Aboard(0, 1, kInfantry, 0, 0);
         },
         [](World& w) { w.Arrive(2, 1, 12); },
         [](World& w) {
             EXPECT_FALSE(w.Me().flags & kTroopAboard);
             EXPECT_EQ(w.Me().carrier, 0);
             EXPECT_FALSE(w.T(0, 0).HasCargo());
             EXPECT_TRUE(w.Stands(2, 1, kGround, 0, 1));
         }},
        {"arm change to the set of argument 1", tankByOwnTown, [](World& w) { w.Arrive(3, 1, 13, 1, 0, 1); },
         [](World& w) {
             EXPECT_EQ(w.Me().armSet, 1);
             EXPECT_EQ(w.Me().ammo[0], 20);
             // The fuel is set to the new set's 40 after the move has burnt 1 of the old 50. In
             // the reverse order the result would be 39.
             EXPECT_EQ(w.Me().fuel, 40);  // the move's fuel was burnt before the refill
             EXPECT_TRUE(w.Stands(3, 1, kGround, 0, w.me));
         }},
        {"bridge on the packed hex", [](World& w) { w.me = w.Add(0, kEngineer, 5, 1); },
         [](World& w) { w.Here(14, Pack(4, 1)); },
         [](World& w) {
             EXPECT_EQ(w.G().TerrainAt(4, 1).terrain, kBridgeLand);
             // A cell stores its building as index + 1. The town is building 0 and shows as 1, so
             // the new bridge shows as 2.
             EXPECT_EQ(w.G().CellAt(4, 1).building, 2);
         }},
        {"pillbox on its hex", [](World& w) { w.me = w.Add(0, kEngineer, 2, 1); },
         [](World& w) { w.Here(15); },
         [](World& w) {
             EXPECT_EQ(w.G().TerrainAt(2, 1).terrain, kPillboxLand);
             EXPECT_EQ(w.G().Pillboxes().size(), 1u);
         }},
        {"take in the civilians of the packed hex",
         [](World& w) {
             w.me = w.Add(0, kTruck, 2, 1);
             w.Add(kCivilianList, kCivilian, 2, 2);
         },
         [](World& w) { w.Here(18, Pack(2, 2)); },
         [](World& w) {
             EXPECT_TRUE(w.Me().CarriesCivilians());
             EXPECT_TRUE(w.T(kCivilianList, 0).flags & kTroopAboard);
             EXPECT_TRUE(w.Empty(2, 2, kGround));
         }},
        {"release civilians onto the packed hex",
         [](World& w) {
             w.me = w.Add(0, kTruck, 2, 1);
             // Civilians live in a list of their own, so slot 0 here does not clash with the truck
             // in slot 0 of list 0.
             w.Aboard(kCivilianList, 0, kCivilian, 0, w.me);
         },
         [](World& w) { w.Here(19, Pack(2, 2)); },
         [](World& w) {
             EXPECT_FALSE(w.Me().CarriesCivilians());
             EXPECT_TRUE(w.Stands(2, 2, kGround, kCivilianList, 0));
         }},
        {"a transport on its goal is delivered",
         [](World& w) {
             w.me = w.Add(0, kTank, 2, 0);
             // With this objective, reaching the goal hex takes the troop off the map and adds its
             // 5 machines to the country's delivered count.
             w.Me().objective = 0x02;
             w.Me().goalCol = 2;
             w.Me().goalRow = 1;
         },
         [](World& w) { w.Arrive(2, 1, 0, 0, 0, 1); },
         [](World& w) {
             EXPECT_FALSE(w.Me().InUse());
             EXPECT_TRUE(w.Empty(2, 1, kGround));
             EXPECT_EQ(w.G().TurnState().transportDelivered[0], 5);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh World for each case, so slots start from 0 again and no ownership, damage or
        // rule carries over.
        World w;
        c.before(w);
        c.act(w);
        c.after(w);
        // A troop that was merged away or delivered has no record left to carry the acted flag, so
        // the flag is checked just for those still in use.
        if (w.Me().InUse()) {
            EXPECT_TRUE(w.Me().flags & kTroopActed);
        }
        EXPECT_TRUE(w.AllDirty());
    }
}

// A refused fight leaves the troop free to act, while a refused merge, split or occupation still
// uses up its action. In both cases strengths, rounds and positions must stay as they were.
TEST(Arrival, ArgumentsThatNameNothingAreRefused) {
    struct Case {
        const char* name;
        int command, arg1, arg2;
        bool acted;  // the command itself failed, but the troop acted
    };
    for (const Case& c :
         {Case{"fight: an empty slot", 1, Pack(1, 7), 0, false},
          Case{"fight: no such list", 1, Pack(50, 0), 0, false},
          Case{"fight: no such arm", 1, Pack(1, 0), 5, false},
          Case{"merge: an empty slot", 8, Pack(0, 7), 50, true},
          Case{"merge: no such list", 8, Pack(60, 0), 50, true},
          Case{"merge: itself", 8, Pack(0, 0), 50, true},
          Case{"split: every machine", 9, Pack(2, 2), 50, true},
          Case{"split: off the map", 9, Pack(9, 9), 20, true}, Case{"occupy: no building", 3, 0, 0, true}}) {
        SCOPED_TRACE(c.name);
        World w;
        // Each list gets one troop in slot 0, so slot 7 names an empty slot. The hex (9, 9) lies
        // outside the 7 x 3 map, and splitting off 50 would leave nothing of the tank's 50.
        w.me = w.Add(0, kTank, 2, 1);
        w.Add(1, kTank, 2, 2);
        w.Here(c.command, c.arg1, c.arg2);
        EXPECT_EQ(w.Me().strength, 50);
        EXPECT_EQ(w.G().Troops().List(0).count, 1);  // no split-off part
        EXPECT_EQ(w.T(1, 0).strength, 50);
        EXPECT_EQ(w.Me().ammo[0], 10);
        EXPECT_EQ(bool(w.Me().flags & kTroopActed), c.acted);
        EXPECT_TRUE(w.Stands(2, 1, kGround, 0, w.me));
    }
}

TEST(Arrival, CommandsWithoutAnExecutorHereOnlyAct) {
    // The -1 covers a value below the range of commands. Like the others it must end in a plain
    // arrival, with no index taken from it that would go wrong.
    for (const int command : {2, 4, 16, 17, 20, 21, 22, -1}) {
        SCOPED_TRACE(command);
        World w;
        w.me = w.Add(0, kTank, 2, 1);
        w.Here(command);
        EXPECT_TRUE(w.Me().flags & kTroopActed);
        EXPECT_TRUE(w.Stands(2, 1, kGround, 0, w.me));
        // Still the constructor's marker, so no executor ran. A plain move, command 0, would have
        // set the mode to 0.
        EXPECT_EQ(w.G().commandMode, 99);
        EXPECT_EQ(w.Me().fuel, 50);
        EXPECT_EQ(w.Me().strength, 50);
        EXPECT_TRUE(w.AllDirty());
    }
}

TEST(Arrival, AnEmptyActingSlotDoesNothing) {
    World w;
    w.me = 5;  // never used: its zeroed record must not reach the map
    w.Here(0);
    // Column 0, row 0 is where a zeroed record would point, so a wrongly placed troop would show
    // up here.
    EXPECT_TRUE(w.Empty(0, 0, kGround));
    EXPECT_TRUE(w.Empty(0, 0, kHigh));
    EXPECT_FALSE(w.Me().InUse());
}

// ---- Leaving a building or carrier --------------------------------------------------------

TEST(Arrival, LeavingTheBuildingOrCarrier) {
    {
        SCOPED_TRACE("stowed on a held hex: stays stowed, the on-map command does nothing");
        World w;
        w.StowedInOwnTown(kTank);
        const int holder = w.Add(0, kTank, 3, 1);
        // Occupying needs a troop that stands on the map. The tank cannot step out of the town
        // because the holder has the layer, so the command is dropped, though the action is still
        // spent.
        w.Here(3);
        EXPECT_TRUE(w.Me().flags & kTroopStowed);
        EXPECT_EQ(w.Town().stow[0].list, 1);
        EXPECT_TRUE(w.Stands(3, 1, kGround, 0, holder));
        EXPECT_EQ(w.G().commandMode, 99);
        EXPECT_TRUE(w.Me().flags & kTroopActed);
    }
    {
        SCOPED_TRACE("stowed on a free hex: leaves and stands there");
        World w;
        w.StowedInOwnTown(kTank);
        w.Here(0);
        EXPECT_FALSE(w.Me().flags & kTroopStowed);
        EXPECT_EQ(w.Town().stow[0].list, 0);
        EXPECT_TRUE(w.Stands(3, 1, kGround, 0, w.me));
    }
    {
        SCOPED_TRACE("stowed on a held hex: leaves to load onto the carrier there");
        World w;
        w.StowedInOwnTown(kInfantry);
        const int truck = w.Add(0, kTruck, 3, 1);
        // Loading is the exception to the held-hex rule: the infantry goes straight into the truck
        // and does not need the hex for itself.
        w.Here(11, 0, truck);
        EXPECT_FALSE(w.Me().flags & kTroopStowed);
        EXPECT_EQ(w.Town().stow[0].list, 0);
        EXPECT_TRUE(w.Me().flags & kTroopAboard);
        EXPECT_EQ(w.Me().carrier, truck + 1);
        EXPECT_TRUE(w.Stands(3, 1, kGround, 0, truck));
    }
    {
        SCOPED_TRACE("moving out frees the stow slot of the building it left");
        World w;
        w.StowedInOwnTown(kTank);
        // The second tank holds the town's hex, which does not matter here because the stowed
        // troop leaves for a different, free hex.
        w.Add(0, kTank, 3, 1);
        w.Arrive(2, 1, 0, 0, 0, 1);
        EXPECT_FALSE(w.Me().flags & kTroopStowed);
        EXPECT_EQ(w.Town().stow[0].list, 0);
        EXPECT_TRUE(w.Stands(2, 1, kGround, 0, w.me));
    }
}

// ---- Ambush and interception on the way ------------------------------------------------------

TEST(Arrival, AmbushOrInterceptionStopsTheCommandButTheTroopActs) {
    // Both cases order an occupation of the town at (3, 1). The ambush strikes at the end of the
    // path, so the troop stops in column 3; the interception halts it one hex earlier, in column
    // 2.
    struct Case {
        const char* name;
        int rule, enemy;
        int stopCol;
        const char* notice;
    };
    for (const Case& c : {Case{"ambush", 3, kTank, 3, "notice 6,0,0"},
                          Case{"interception", 31, kInterceptor, 2, "notice 7,0,0"}}) {
        SCOPED_TRACE(c.name);
        World w;
        w.G().RulesInForce().SetRule(c.rule, 1);
        w.me = w.Add(0, kTank, 0, 1);
        const int e = w.Add(1, c.enemy, 3, 0);  // next to (2, 1) and the town at (3, 1)
        // Sight and zones follow from where the troops stand, so they are worked out after both
        // are placed and before the move begins.
        w.G().RecomputeVisibility();
        w.G().RecomputeZocAndJamming();
        w.G().BeginTroopMove(0, w.me);
        // The path is written by hand after BeginTroopMove, so the route is fixed whatever that
        // call prepared. It lists the hexes entered, without the start hex (0, 1).
        w.G().MovePath() = {{1, 1}, {2, 1}, {3, 1}};
        battle::Script(w.G(), {0, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99});
        // This goes through the walk itself, whereas Arrive starts at the stop hex. The walk has
        // to run here because it is what meets the ambush or the interception.
        w.G().ExecuteTroopCommand(3, 1, 3, 0, 0, true);
        EXPECT_TRUE(w.Logged(c.notice));
        EXPECT_EQ(w.T(1, e).ammo[0], 9);  // it fired
        EXPECT_EQ(w.Me().ammo[0], 10);    // and was not fired on
        EXPECT_EQ(w.Town().owner, 0);     // the occupation never ran
        EXPECT_NE(w.G().commandMode, 3);
        EXPECT_TRUE(w.Stands(c.stopCol, 1, kGround, 0, w.me));
        EXPECT_TRUE(w.Me().flags & kTroopActed);
        // Fuel is burnt for the hexes really walked: 50 - 3 = 47 after the ambush and 50 - 2 = 48
        // after the interception.
        EXPECT_EQ(w.Me().fuel, 50 - c.stopCol);
        EXPECT_TRUE(w.AllDirty());
    }
}

// A troop killed by an ambush at a stop hex another troop holds (here its own truck, which it
// meant to board) leaves the holder on the map.
TEST(Arrival, AmbushKillOnAHeldHexKeepsTheHolder) {
    // The braces turn the constant into an int, so that both elements have one type and the list
    // can be deduced. Command 0 checks the same ending without an order to board.
    for (const int command : {int{kCommandLoad}, 0}) {
        SCOPED_TRACE(command);
        World w;
        const int truck = w.Add(0, kTruck, 2, 1);
        w.me = w.Add(0, kTank, 1, 1);
        // The tank has to die for this test, hence the strength of 1 and draws of 0, where the
        // ambush that is survived above scripts mostly 99s.
        w.Me().strength = 1;
        const int e = w.Add(1, kTank, 2, 0);
        // Arrive skips the walk, so the ambush is entered by hand: the flag, then the ambusher's
        // list and slot.
        w.G().moveAmbushed = 1;
        w.G().ambusherList = 1;
        w.G().ambusherIndex = e;
        battle::Script(w.G(), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        w.Arrive(2, 1, command, 0, truck);
        EXPECT_FALSE(w.Me().InUse());
        // Arrive has already given the tank the truck's coordinates. Removing the dead tank by its
        // position alone would take the truck off the map.
        EXPECT_TRUE(w.Stands(2, 1, kGround, 0, truck));
    }
}

// An arm change that ends on a town another troop holds stows the troop there; with stowing off
// or the town's slots full it is refused and the troop stays where it stood.
TEST(Arrival, ArmChangeOnAHeldTownStowsOrIsRefused) {
    // The town's hex is held in all three cases, so the result depends on whether rule 6 allows
    // stowing and whether one of the two slots is free.
    struct Case {
        const char* name;
        bool rule6, full;
        bool stowed;
    };
    for (const Case& c : {Case{"stowing off", false, false, false}, Case{"slots full", true, true, false},
                          Case{"a free slot", true, false, true}}) {
        SCOPED_TRACE(c.name);
        World w;
        w.Town().owner = 1;
        w.G().RulesInForce().SetRule(6, c.rule6 ? 1 : 0);
        const int holder = w.Add(0, kTank, 3, 1);
        if (c.full) {
            for (int i = 0; i < 2; ++i) ASSERT_TRUE(w.Town().AddStowed(w.G(), 0, w.Add(0, kTank, 0, 2 * i)));
        }
        w.me = w.Add(0, kTank, 2, 1);
        // The question is asked before the move, while the tank is still on (2, 1), and its answer
        // must agree with what the command then does.
        EXPECT_EQ(w.G().CanChangeArms(0, w.me, 3, 1, true), c.stowed);
        w.Arrive(3, 1, kCommandArmChange, 1, 0, 1);
        EXPECT_TRUE(w.Stands(3, 1, kGround, 0, holder));
        EXPECT_EQ((w.Me().flags & kTroopStowed) != 0, c.stowed);
        if (!c.stowed) {
            // Arrive had taken the tank off this hex and given it the town's coordinates, so a
            // refusal has to put it back on the map where it came from.
            EXPECT_TRUE(w.Stands(2, 1, kGround, 0, w.me));
            EXPECT_EQ(w.Me().armSet, 0);
        }
    }
}

// ---- Fuel ---------------------------------------------------------------------------------

TEST(Arrival, FuelOfTheMove) {
    // The tank's allowance is its move of 5: cost 5 burns 5, but cost 6 burns 12 and leaves 38.
    // The flyer burns at least 5, or 2 under rule 0, and the cost itself when that is higher, as
    // with 8, which leaves 42.
    struct Case {
        const char* name;
        int weapon, col, cost, rule0;
        int fuelAfter;
    };
    for (const Case& c : {Case{"within the allowance", kTank, 2, 5, 0, 45},
                          Case{"a fast move burns double", kTank, 2, 6, 0, 38},
                          Case{"aircraft in the open: half the allowance", kFlyer, 2, 0, 0, 45},
                          Case{"under rule 0: a quarter", kFlyer, 2, 0, 1, 48},
                          Case{"aircraft: the cost when above the least", kFlyer, 2, 8, 0, 42},
                          Case{"aircraft over a refuelling building", kFlyer, 3, 0, 0, 50},
                          Case{"refuelling terrain without a building", kFlyer, 6, 0, 0, 45}}) {
        SCOPED_TRACE(c.name);
        World w;
        w.Town().owner = 1;
        w.G().RulesInForce().SetRule(0, static_cast<uint8_t>(c.rule0));
        w.me = w.Add(0, c.weapon, c.col, 1);
        // The troop arrives on the hex where it already stands, so the cost passed in decides the
        // burn and not any distance.
        w.Arrive(c.col, 1, 0, 0, 0, c.cost);
        EXPECT_EQ(w.Me().fuel, c.fuelAfter);
    }
}

TEST(Arrival, FastMoveReachesTheSplitOffPart) {
    // The two costs lie on either side of the tank's allowance of 5, the last normal move and the
    // first fast one.
    for (const int cost : {5, 6}) {
        SCOPED_TRACE(cost);
        World w;
        w.me = w.Add(0, kTank, 2, 0);
        w.Arrive(2, 1, 9, Pack(2, 2), 20, cost);
        const int burnt = cost > 5 ? 2 * cost : cost;
        EXPECT_EQ(w.Me().fuel, 50 - burnt);
        // The part starts with the fuel left after the move and then pays for its own hex: 50 - 5
        // - 1 = 44 for the normal move, 50 - 12 - 2 = 36 for the fast one.
        EXPECT_EQ(w.T(0, 1).fuel, 50 - burnt - (cost > 5 ? 2 : 1));  // its hex, doubled too
    }
}

TEST(Arrival, CostFromTheMovementRange) {
    World w;
    w.me = w.Add(0, kTank, 0, 1);
    w.G().BeginTroopMove(0, w.me);
    // A cost of -1 means it is looked up in the range that BeginTroopMove built. Two plain hexes
    // from (0, 1) to (2, 1) cost 2, which leaves 48.
    w.Arrive(2, 1, 0, 0, 0, -1);
    EXPECT_EQ(w.Me().fuel, 48);
    w.G().EndTroopCommand();
    // Clears the acted flag from the first move, so the second command starts from a troop that
    // has not acted.
    w.Me().flags = 0;
    w.Here(0);  // no range: nothing to burn
    EXPECT_EQ(w.Me().fuel, 48);
}

// ---- Crash ----------------------------------------------------------------------------------

TEST(Arrival, AircraftOutOfFuelCrashesUnlessTheTerrainRefuelsIt) {
    struct Case {
        const char* name;
        int country, col, command;
        bool crashes;
    };
    for (const Case& c :
         {Case{"in the open", 0, 2, 0, true}, Case{"a computer country: no notice", 1, 2, 0, true},
          Case{"over refuelling terrain", 0, 6, 0, false},
          Case{"with the part it split off", 0, 2, 9, true}}) {
        SCOPED_TRACE(c.name);
        World w;
        w.list = c.country;
        w.me = w.Add(c.country, kFlyer, c.col, 1);
        // Less than the 5 a flyer burns at least, so the tank runs dry even though the aircraft
        // does not move.
        w.Me().fuel = 3;
        // The arguments matter to the split alone: it sends 10, one of the two machines, to the
        // hex in row 0 of the same column.
        w.Here(c.command, Pack(c.col, 0), 10);
        EXPECT_EQ(w.Me().InUse(), !c.crashes);
        EXPECT_EQ(w.Empty(c.col, 1, kHigh), c.crashes);
        // Compares both ways: the notice must appear when the human country's aircraft crashes,
        // and must be absent for a computer country or when nothing crashes.
        EXPECT_EQ(w.Logged("notice 0," + std::to_string(c.country) + ",0"), c.crashes && c.country == 0);
        if (c.command == 9) {
            // The part split off shares the empty tank, so it has to go down too and leave its own
            // hex free.
            EXPECT_FALSE(w.T(c.country, 1).InUse());
            EXPECT_TRUE(w.Empty(c.col, 0, kHigh));
        }
        if (!c.crashes) {
            EXPECT_EQ(w.Me().fuel, 0);
        }
        EXPECT_TRUE(w.AllDirty());
    }
}

}  // namespace
