// What the flow thread runs outside the player's control: aircraft burning fuel and crashing at
// the end of a turn, the interception pass after the action phase, and missiles flying over
// several turns to strike units, buildings and pillboxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "game/game.h"
#include "game/thinkexception.h"
#include "tests/rules/battle_world.h"
#include "tests/rules/flow_fixture.h"

using battle::Script;

namespace {

// The values are indices into the world's weapon table, so from kFighter on they must keep the
// order in which MakeWorld appends the weapons. A weapon inserted in one place only would shift
// all the later ones.
enum Weapon {
    kTank = battle::kTank,
    kFighter = 3,          // air category 0, move 10
    kHelicopter,           // category 1
    kTransportHelicopter,  // category 2
    kMissile,              // low air, move 3, fuel 20, warhead strike 5
    kInterceptor,          // a tank whose type intercepts ground troops one hex away
    kScout,                // a tank that sees the whole map
    kLauncher,             // a tank that fires the missile
    kAntiMissile,          // a tank whose type shoots down missiles one hex away
};
constexpr int kAntiMissileType = 20;
// These index the land table in the same way; kBridge is last because MakeWorld appends it after
// the initial list.
enum Land { kPlain = 0, kAirport, kPad, kTown, kPillboxLand, kWaste, kBridge };
constexpr int kMissileLayer = 1;
constexpr int kGround = 2;

BRPCLand NamedLand(const char* name, uint8_t kind) {
    BRPCLand l = spatial::UniformLand(1, kind);
    std::strncpy(l.name, name, sizeof l.name - 1);
    return l;
}

// Copies a weapon and turns it into an aircraft with one machine. The move allowance of 10 is what
// the fuel tests count on: half of it, 5, is burned at the end of a turn.
BRPCWeapon Flyer(const BRPCWeapon& like, int layer, int type) {
    BRPCWeapon w = like;
    w.layer = static_cast<uint8_t>(layer);
    w.moveType = 0;
    w.weaponType = static_cast<uint8_t>(type);
    w.machines = 1;
    w.armSets[0].move = 10;
    w.armSets[0].fuel = 100;
    return w;
}

// The battle world on a 9 x 3 plain, with an own-country airport that refuels aircraft, a pad
// where helicopters may land, a town, a pillbox terrain and a wasteland.
spatial::World MakeWorld() {
    spatial::World w = battle::MakeWorld(9, 3);
    w.lands = {NamedLand("plain", kLandBasic),     NamedLand("airport", kLandAirport),
               NamedLand("pad", kLandBasic),       NamedLand("town", kLandSmallCity),
               NamedLand("pillbox", kLandPillbox), NamedLand("waste", kLandWasteland)};
    w.lands[kAirport].durability = 10;
    w.lands[kAirport].refuelMask = 0x01;
    w.lands[kPad].flags = kLandVtol | kLandTransportHelicopter;
    w.lands[kTown].durability = 20;
    w.lands[kPillboxLand].durability = 10;
    w.lands.push_back(NamedLand("bridge", kLandBridge));
    w.lands[kBridge].durability = 1;
    // A copy and not a reference, because the push_back calls below can move the table's elements.
    const BRPCWeapon tank = w.weapons[kTank];
    w.weapons.push_back(Flyer(tank, 0, 0));
    w.weapons.push_back(Flyer(tank, 1, 4));
    w.weapons.push_back(Flyer(tank, 1, 13));
    BRPCWeapon missile = Flyer(tank, kMissileLayer, 34);
    missile.arms[0].kind = kArmWarhead;
    // This strike gives the damage seen throughout the flight tests: a town falls from 20 to 15
    // and a pillbox from 10 to 5.
    missile.arms[0].strike = 5;
    missile.arms[0].attack[2] = 90;
    // Clears the load inherited from the tank before the missile's own is set. With 3 move points
    // and 20 fuel it covers three hexes a turn and has 17 fuel left after the first.
    missile.armSets[0] = {};
    missile.armSets[0].ammo[0] = 1;
    missile.armSets[0].move = 3;
    missile.armSets[0].fuel = 20;
    w.weapons.push_back(missile);
    BRPCWeapon interceptor = tank;
    interceptor.weaponType = 1;
    interceptor.searchRadius[kGround] = 2;
    w.weapons.push_back(interceptor);
    BRPCWeapon scout = tank;
    scout.searchRadius[kGround] = 9;
    w.weapons.push_back(scout);
    BRPCWeapon launcher = tank;
    launcher.arms[0].kind = kArmBallistic;
    // The reference to the missile is one-based, hence the added 1.
    launcher.missileWeapon = kMissile + 1;
    w.weapons.push_back(launcher);
    BRPCWeapon antiMissile = tank;
    antiMissile.weaponType = kAntiMissileType;
    antiMissile.arms[0].attack[0] = antiMissile.arms[0].attack[6] = 60;  // high air and missiles
    w.weapons.push_back(antiMissile);
    for (BRPCWeapon& x : w.weapons) x.available = 1;
    w.types[1].zocRadius[kGround] = 1;
    // Its anti-missile zone comes from the high-air radius; the search for it uses the missile's layer.
    w.types[kAntiMissileType].zocRadius[0] = w.types[kAntiMissileType].zocRadius[kMissileLayer] = 1;
    w.Commit();
    return w;
}

// The world must be declared before the battle services: members are initialized in declaration
// order, and the services are built from the world's game.
struct Field {
    spatial::World w = MakeWorld();
    BRPCRecordingBattleServices battle{w.G()};

    Field() {
        G().SetBattleServices(&battle);
        w.Rule(3);                                  // fog of war: a side sees what its troops see
        G().Requests().notificationsActive = true;  // a game in play: the repaint waits succeed
        G().TurnState().current = 0;
        G().TurnState().phase = 1;
    }
    BRPCGame& G() { return w.G(); }
    BRPCTroop& T(int list, int index) { return *G().GetTroop(list, index); }
    void Terrain(int col, int row, int land) { G().TerrainAt(col, row).terrain = static_cast<uint8_t>(land); }
    // The owner is one-based, with 0 for neutral, so country 0 passes 1. The returned reference
    // points into the building table and may not outlive a later call that grows it.
    BRPCBuilding& Building(int col, int row, int land, int owner1) {
        Terrain(col, row, land);
        BRPCBuilding b{};
        b.terrain = static_cast<uint8_t>(land);
        b.owner = static_cast<uint8_t>(owner1);
        b.col = static_cast<uint8_t>(col);
        b.row = static_cast<uint8_t>(row);
        b.durability = G().GetLand(land).durability;
        G().Buildings().push_back(b);
        // Taken after the push, the size is the one-based number of the new building, so the first
        // one is stored in its cell as 1.
        G().CellAt(col, row).building = static_cast<uint16_t>(G().Buildings().size());
        return G().Buildings().back();
    }
    // Country 0's missile in flight at (col, row), aimed by its three target words.
    int Missile(int col, int row, uint16_t t1, uint16_t t2, uint16_t t3) {
        const int slot = w.Troop(100, kMissile, col, row);
        BRPCTroop& m = T(100, slot);
        m.flags = kTroopMissile | kTroopActed;
        m.orderCode = 13;
        // Three forms are used in these tests. A building is its one-based number followed by two
        // zeros; a unit is 0, its list and its slot; a pillbox is its column, 201 and its row.
        m.target1 = t1;
        m.target2 = t2;
        m.target3 = t3;
        return slot;
    }
    bool Logged(const std::string& line) const {
        return std::find(battle.log.begin(), battle.log.end(), line) != battle.log.end();
    }
    // Both results are computed from the troops as they stand, so call this after the last one is
    // placed and before running code that depends on sight or zones.
    void Sight() {
        G().RecomputeVisibility();
        G().RecomputeZocAndJamming();
    }
};

// ---- End of turn -----------------------------------------------------------------------------

TEST(EndOfTurnFuel, BurnsHalfTheAllowanceInTheAirAndCrashesWhenItRunsOut) {
    struct Case {
        const char* name;
        int weapon, land;
        bool rule0, rule6;
        uint16_t flags;
        int fuel, fuelAfter;  // -1: crashed
    };
    // The allowance is 10, so a turn costs 5: fuel 5 reaches 0 and the aircraft crashes, while 6
    // leaves 1. Under rule 0 a quarter of 10 is rounded down to 2, and 6 becomes 4. An aircraft
    // that rests or has already acted keeps its fuel.
    const Case cases[] = {
        {"burn 5 of 5 crashes", kFighter, kPlain, false, false, 0, 5, -1},
        {"burn 5 of 6 keeps 1", kFighter, kPlain, false, false, 0, 6, 1},
        {"rule 0 burns a quarter", kFighter, kPlain, true, false, 0, 6, 4},
        {"helicopter lands on the pad", kHelicopter, kPad, false, false, 0, 6, 6},
        {"transport helicopter lands on the pad", kTransportHelicopter, kPad, false, false, 0, 6, 6},
        {"a plane never rests outside a building", kFighter, kPad, false, false, 0, 6, 1},
        {"own airport refuels it", kFighter, kAirport, false, false, 0, 5, 5},
        {"rule 6: only stowed aircraft rest", kFighter, kAirport, false, true, 0, 6, 1},
        {"stowed", kFighter, kAirport, false, true, kTroopStowed, 5, 5},
        {"acted this turn", kFighter, kPlain, false, false, kTroopActed, 5, 5},
        {"ground troops burn nothing", kTank, kPlain, false, false, 0, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Field f;
        f.w.Rule(0, c.rule0);
        f.w.Rule(6, c.rule6);
        if (c.land == kAirport)
            f.Building(2, 1, kAirport, 1);
        else
            f.Terrain(2, 1, c.land);
        const int i = f.w.Troop(0, c.weapon, 2, 1);
        const int layer = f.G().GetWeapon(c.weapon).layer;
        f.T(0, i).fuel = static_cast<uint16_t>(c.fuel);
        f.T(0, i).flags = c.flags;
        // A stowed aircraft has no place on the map, so the cell filled by the placement is
        // emptied again.
        if (c.flags & kTroopStowed) f.G().SetHexTroop(2, 1, layer, 0, 0);
        // A starting value other than 17, so that the 17 expected after a crash must have been
        // written by the call.
        f.G().commandMode = 21;
        f.G().ConsumeEndOfTurnFuel(0);
        const BRPCTroop& t = f.T(0, i);
        if (c.fuelAfter < 0) {
            EXPECT_FALSE(t.InUse());
            EXPECT_FALSE(f.G().IsTroopAtHex(2, 1, layer));
            EXPECT_TRUE(f.Logged("notice 0,0," + std::to_string(i)));
            EXPECT_EQ(f.G().commandMode, 17);  // the loss credits no enemy
        } else {
            EXPECT_EQ(t.fuel, c.fuelAfter);
            EXPECT_FALSE(t.flags & kTroopActed);
            EXPECT_EQ(f.G().IsTroopStandingAt(2, 1, layer, 0, i), !(c.flags & kTroopStowed));
            EXPECT_TRUE(f.battle.log.empty());
        }
    }
}

// Country 0 has its ordinary units in list 0 and its missiles in list 100. Ending its turn clears
// the flag in both and leaves list 1 alone, since country 1 has not ended its turn.
TEST(EndOfTurnFuel, ClearsTheActedFlagsOfTheSideAndItsMissilesOnly) {
    Field f;
    const int mine = f.w.Troop(0, kTank, 1, 1);
    const int theirs = f.w.Troop(1, kTank, 5, 1);
    const int missile = f.Missile(3, 1, 1, 0, 0);
    f.T(0, mine).flags = kTroopActed;
    f.T(1, theirs).flags = kTroopActed;
    f.G().ConsumeEndOfTurnFuel(0);
    EXPECT_FALSE(f.T(0, mine).flags & kTroopActed);
    EXPECT_FALSE(f.T(100, missile).flags & kTroopActed);
    EXPECT_TRUE(f.T(1, theirs).flags & kTroopActed);
    f.G().ConsumeEndOfTurnFuel(kCivilianList);  // the civilians have no missile list
}

// ---- Interception pass ---------------------------------------------------------------------

TEST(InterceptionPass, EnemyInterceptorsAttackUnitsInTheirZones) {
    struct Case {
        const char* name;
        bool rule31;
        uint16_t flags;
        // The scripted random draws decide the battle: zeros throughout destroy the unit, while
        // 99s after the first draw let it survive. Rows without a battle need none.
        std::initializer_list<int> draws;
        bool attacked, destroyed;
    };
    const Case cases[] = {
        {"rule 31 off", false, 0, {}, false, false},
        {"survives and has acted", true, 0, {0, 99, 99, 99, 99, 99}, true, false},
        {"destroyed", true, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true, true},
        {"acted units are left alone", true, kTroopActed, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Field f;
        f.G().TurnState().phase = 5;
        f.G().Settings().fightOnReal = false;
        f.w.Rule(31, c.rule31);
        const int me = f.w.Troop(0, kTank, 3, 1);
        const int interceptor = f.w.Troop(1, kInterceptor, 4, 1);
        f.T(0, me).flags = c.flags;
        // The zones must be computed before the pass, which finds its victims through them. The
        // interceptor at (4,1) has a ground radius of 1 and so covers the unit at (3,1).
        f.Sight();
        Script(f.G(), c.draws);
        f.G().RunInterceptionPass(0);
        EXPECT_EQ(f.Logged("notice 7,0," + std::to_string(me)), c.attacked);
        // One attack costs one round, so 9 also shows that the interceptor fired no more than
        // once.
        EXPECT_EQ(f.T(1, interceptor).ammo[0], c.attacked ? 9 : 10);
        EXPECT_EQ(f.Logged("activate"), c.attacked);  // the battle ran as the flow thread's
        EXPECT_EQ(f.G().computerActing, 0);
        EXPECT_EQ(f.T(0, me).InUse(), !c.destroyed);
        EXPECT_EQ(f.G().IsTroopAtHex(3, 1, kGround), !c.destroyed);
        // A destroyed unit's record is free, so its flags are compared only for survivors. A unit
        // that had already acted keeps the flag, because the pass does not clear it.
        if (!c.destroyed) {
            EXPECT_EQ((f.T(0, me).flags & kTroopActed) != 0, c.attacked || c.flags);
        }
    }
}

// ---- Missile flight --------------------------------------------------------------------------

TEST(MissileFlight, FliesItsMovePointsEachTurnAndStrikesTheBuildingOnArrival) {
    Field f;
    BRPCBuilding& town = f.Building(8, 1, kTown, 2);
    const int m = f.Missile(0, 1, 1, 0, 0);
    // The first missile phase has to put the missile on the map and replace these flags with the
    // ordinary ones of a missile in flight. The next line empties the cell that the helper filled.
    f.T(100, m).flags = 0xC001;  // launched this turn: not yet on the map
    f.G().SetHexTroop(0, 1, kMissileLayer, 0, 0);
    // The town is 8 hexes away and the missile flies 3 a turn, so it stops at columns 3 and 6 and
    // arrives in the third phase. Each hex costs 1 fuel: 20, 17, 14.
    const int cols[] = {3, 6};
    const int fuels[] = {17, 14};
    for (int turn = 0; turn < 2; ++turn) {
        SCOPED_TRACE(turn);
        f.G().FlowMissilePhase(0);
        const BRPCTroop& t = f.T(100, m);
        EXPECT_EQ(t.col, cols[turn]);
        EXPECT_EQ(t.fuel, fuels[turn]);
        EXPECT_EQ(t.flags, kTroopMissile | kTroopActed);
        EXPECT_TRUE(f.G().IsTroopStandingAt(cols[turn], 1, kMissileLayer, 100, m));
        EXPECT_EQ(town.durability, 20);
        // Ends the turn between two flights. The fuel expected in the next round shows that this
        // step takes none from a missile; only the flight does.
        f.G().ConsumeEndOfTurnFuel(0);
    }
    f.G().FlowMissilePhase(0);
    EXPECT_EQ(town.durability, 15);
    EXPECT_FALSE(f.T(100, m).InUse());
    // Neither the last stop nor the target hex may still refer to the freed record.
    for (int c = 0; c < 9; ++c) EXPECT_FALSE(f.G().IsTroopAtHex(c, 1, kMissileLayer));
    EXPECT_TRUE(f.Logged("activate"));  // the notices were the flow thread's
    EXPECT_EQ(f.G().computerActing, 0);
    EXPECT_EQ(f.G().interactionActive, 0);
    EXPECT_EQ(f.G().MoveRange(), nullptr);
}

// Entering a zone ends the movement at once, even with move points left. The missile starts at
// column 0 and column 2 is the first hex the battery covers, so a surviving missile stops there
// with 18 fuel instead of reaching column 3 with 17.
TEST(MissileFlight, AnEnemyAntiMissileZoneStopsTheFlightAndItsTroopFiresAtTheMissile) {
    struct Case {
        const char* name;
        bool rule31;
        std::initializer_list<int> draws;
        int col;  // where the missile ends; -1: shot down
    };
    const Case cases[] = {
        {"rule 31 off: flies on unhindered", false, {}, 3},
        {"intercepted and survives", true, {0, 99, 99, 99, 99, 99}, 2},
        {"intercepted and shot down", true, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Field f;
        f.w.Rule(31, c.rule31);
        BRPCBuilding& town = f.Building(8, 1, kTown, 2);
        const int m = f.Missile(0, 1, 1, 0, 0);
        // Next to (2,1) and (3,1) of the flight path, two hexes from (1,1).
        const int battery = f.w.Troop(1, kAntiMissile, 3, 0);
        f.Sight();
        Script(f.G(), c.draws);
        f.G().FlyMissile(0, m);
        const bool intercepted = c.rule31;
        EXPECT_EQ(f.T(1, battery).ammo[0], intercepted ? 9 : 10);
        if (intercepted) {
            // Side 0 is the attacker, so the battery fires at the missile and not the other way
            // round.
            EXPECT_EQ(f.G().engagement.side[0].list, 1);
            EXPECT_EQ(f.G().engagement.side[0].index, battery);
            EXPECT_EQ(f.G().engagement.side[1].list, 100);
            EXPECT_EQ(f.G().engagement.side[1].index, m);
        }
        EXPECT_EQ(town.durability, 20);  // no strike
        EXPECT_FALSE(f.G().IsTroopAtHex(0, 1, kMissileLayer));
        // Checks that the missile stands on exactly one hex. For a missile shot down, the column
        // is -1, which matches no hex, so all of them must be empty.
        for (int col = 1; col < 9; ++col)
            EXPECT_EQ(f.G().IsTroopStandingAt(col, 1, kMissileLayer, 100, m), col == c.col) << col;
        if (c.col < 0) {
            EXPECT_FALSE(f.T(100, m).InUse());
            // The record is free after the shot, so there is no position or fuel left to compare.
            continue;
        }
        const BRPCTroop& t = f.T(100, m);
        EXPECT_EQ(t.col, c.col);
        EXPECT_EQ(t.row, 1);
        EXPECT_EQ(t.fuel, 20 - c.col);
        EXPECT_EQ(t.flags, kTroopMissile | kTroopActed);
    }
}

// The missile is used up whether it hits or not. A unit is struck through a battle, while
// buildings and pillboxes lose durability directly, so each outcome is looked for in a different
// place.
TEST(MissileFlight, StrikesWhatItIsAimedAtOrIsRemovedWhenTheTargetIsGone) {
    enum Target { kUnitSeen, kUnitUnseen, kUnitListBad, kTownHit, kTownWrecked, kBuildingBad, kPillbox };
    struct Case {
        const char* name;
        Target target;
        bool hit;
    };
    const Case cases[] = {
        {"a seen unit", kUnitSeen, true},
        {"a unit no longer seen", kUnitUnseen, false},
        {"a list that names no troop", kUnitListBad, false},
        {"a building", kTownHit, true},
        {"a wrecked building", kTownWrecked, false},
        {"a building index beyond the table", kBuildingBad, false},
        {"a pillbox", kPillbox, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Field f;
        // The town, the enemy tank and the pillbox stand in column 8, all within the missile's 3
        // move points from (7,1), so one flight settles every row.
        BRPCBuilding& town = f.Building(8, 0, kTown, 2);
        const int enemy = f.w.Troop(1, kTank, 8, 1);
        // Fog of war is on and the missile can strike only a unit its side sees. The scout's
        // search radius of 9 covers the whole field; without it the same shot finds no target.
        if (c.target == kUnitSeen) f.w.Troop(0, kScout, 4, 2);
        if (c.target == kTownWrecked) town.durability = 0;
        f.Terrain(8, 2, kPillboxLand);
        f.G().Pillboxes().push_back(BRPCPillbox{8, 2, 10, 0});
        f.Sight();
        int m = 0;
        switch (c.target) {
            case kUnitSeen:
            case kUnitUnseen:
                m = f.Missile(7, 1, 0, 1, static_cast<uint16_t>(enemy));
                break;
            case kUnitListBad:
                m = f.Missile(7, 1, 0, 50, 0);
                break;
            case kTownHit:
            case kTownWrecked:
                m = f.Missile(7, 1, 1, 0, 0);
                break;
            case kBuildingBad:
                // The table holds one building, so number 2 points just past its end.
                m = f.Missile(7, 1, 2, 0, 0);
                break;
            case kPillbox:
                m = f.Missile(7, 1, 8, 201, 2);
                break;
        }
        f.G().FlyMissile(0, m);
        EXPECT_FALSE(f.T(100, m).InUse());
        EXPECT_FALSE(f.G().IsTroopAtHex(7, 1, kMissileLayer));
        // A battle opened by the missile leaves list 100 on the attacking side; in the other rows
        // the engagement must not name it.
        const bool fought = f.G().engagement.side[0].list == 100;
        EXPECT_EQ(fought, c.hit && c.target == kUnitSeen);
        if (fought) {
            EXPECT_EQ(f.G().engagement.side[1].index, enemy);
        }
        EXPECT_EQ(town.durability, c.target == kTownHit ? 15 : c.target == kTownWrecked ? 0 : 20);
        EXPECT_EQ(f.G().Pillboxes()[0].durability, c.target == kPillbox ? 5 : 10);
    }
}

// The missile does not set out for a target it cannot reach: it stays at column 0 and still loses
// 1 fuel. The second flight takes the last unit, and the missile is removed without striking.
TEST(MissileFlight, OutOfReachItNeverStrikesAndFallsWhenItsFuelIsGone) {
    Field f;
    BRPCBuilding& town = f.Building(8, 1, kTown, 2);
    const int m = f.Missile(0, 1, 1, 0, 0);
    f.T(100, m).fuel = 2;  // the town is 8 hexes away; the flight burns at least 1 a turn
    f.G().FlyMissile(0, m);
    EXPECT_EQ(f.T(100, m).fuel, 1);
    EXPECT_EQ(f.T(100, m).col, 0);
    EXPECT_TRUE(f.G().IsTroopStandingAt(0, 1, kMissileLayer, 100, m));
    f.G().ConsumeEndOfTurnFuel(0);
    f.G().FlyMissile(0, m);
    EXPECT_FALSE(f.T(100, m).InUse());
    EXPECT_FALSE(f.G().IsTroopAtHex(0, 1, kMissileLayer));
    EXPECT_EQ(town.durability, 20);
    EXPECT_TRUE(f.battle.log.empty());  // no notice
}

// With notifications off, the wait for the repaint fails and the exception leaves FlyMissile. The
// damage is done and the missile freed before that wait, so a stop cannot lead to a second strike.
// The interaction and battle flags and the move range must be reset on this path too.
TEST(MissileFlight, AStopDuringTheImpactRepaintEndsTheFlightWithTheMissileSpent) {
    Field f;
    BRPCBuilding& town = f.Building(8, 1, kTown, 2);
    const int m = f.Missile(8, 1, 1, 0, 0);  // already over its target
    f.G().Requests().notificationsActive = false;
    EXPECT_THROW(f.G().FlyMissile(0, m), BRPCThinkProcActionExp);
    EXPECT_EQ(town.durability, 15);
    EXPECT_FALSE(f.T(100, m).InUse());
    EXPECT_EQ(f.G().interactionActive, 0);
    EXPECT_EQ(f.G().battleInProgress, 0);
    EXPECT_EQ(f.G().MoveRange(), nullptr);
}

TEST(MissileFlight, TheFlowLoopEndsWhenTheGameIsStoppedDuringAnImpact) {
    flowtest::FlowWorld world(3);
    BRPCWeapon missile = fixture::Weapon("missile", kMissileLayer, 34, 1, 10);
    missile.arms[0].kind = kArmWarhead;
    missile.arms[0].strike = 5;
    // The missile is added after the fixture has already committed its tables, so they are
    // committed again before the weapon is used.
    const int weapon = world.s.AddWeapon(missile);
    world.s.Commit();
    BRPCGame& g = world.G();
    world.s.Building(1, 1, 2).durability = 10;
    BRPCTroop& m = world.s.Troop(100, 0, weapon, 1, 1);
    m.flags = kTroopMissile | kTroopActed;
    m.target1 = 1;
    BRPCTurnState& t = g.TurnState();
    t.turn = 1;
    t.phase = 1;
    t.current = 0;
    // Leaving the map request unanswered holds the flow thread in the repaint that follows the
    // impact, so the stop arrives at that very point. It must be set before the thread starts.
    world.hold = [](BRPCRequestSlot s) { return s == BRPCRequestSlot::Map; };
    g.StartGamePlay();
    // Stopping before the thread has reached this wait would test a different moment.
    ASSERT_TRUE(world.PumpUntilWaiting(BRPCRequestSlot::Map));
    world.BoundedStop();
    EXPECT_TRUE(g.IsFlowFinished());
    // A finished step would have moved the game on from phase 1.
    EXPECT_EQ(t.phase, 1);  // the step was cut short
}

// The call carries the missile all the way to its impact, so the launcher can be destroyed by its
// own shot before the launch has finished. The bridge has durability 1 and the strike is 5, so
// durability ends at 0 and the unit on it is lost.
TEST(MissileFlight, WithoutTheMissilePhaseALauncherBroughtDownByItsImpactStaysGone) {
    Field f;
    f.G().TurnState().phase = 5;
    f.Building(2, 1, kBridge, 2);  // the launcher stands on an enemy bridge and fires at it
    const int launcher = f.w.Troop(0, kLauncher, 2, 1);
    // The acting list and index tell the launch which unit fires, so they are set before the call.
    f.G().actingList = 0;
    f.G().actingIndex = launcher;
    f.G().FireTroopMissile(200, 0);
    EXPECT_EQ(f.G().GetBuilding(0).durability, 0);
    EXPECT_FALSE(f.T(0, launcher).InUse());
    // Whatever the launch does to its unit after the impact must not mark the freed record as
    // acted.
    EXPECT_EQ(f.T(0, launcher).flags, 0);
    EXPECT_FALSE(f.G().IsTroopAtHex(2, 1, kGround));
    EXPECT_FALSE(f.G().IsTroopAtHex(0, 0, kGround));  // not put back at the empty record's hex
}

// The flag was set before the launch and must come back as 1. The earlier tests start from 0 and
// expect 0, so they could not tell restoring the flag from clearing it.
TEST(MissileFlight, ALaunchFromABaseKeepsTheComputerActingFlag) {
    Field f;
    f.Building(2, 1, kTown, 1);
    f.G().computerActing = 1;  // the computer player launches on the flow thread
    f.G().BeginMissileLaunch(0);
    EXPECT_EQ(f.G().computerActing, 1);
}

}  // namespace
