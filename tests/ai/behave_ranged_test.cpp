// Fire at a distance, bombing, missiles, jamming and engineers on small maps where one right move
// exists, run through the think list with the built-in behaviour table.
#include <cstring>

#include "ai/behave_ranged.h"
#include "ai/think_codes.h"
#include "rules/combat_values.h"
#include "tests/ai/ai_world.h"

using namespace aitest;

namespace {
// An arm of the given range and flag word in slot `slot` of arm set 0, ten rounds loaded.
void Arm(BRPCWeapon& w, int slot, int range, uint16_t flags, uint8_t kind = kArmNormal) {
    // The arm goes into the shared weapon record, not into one unit, so it holds for units of that
    // weapon on both sides. The tests arm a weapon before they place its units.
    BRPCArm& a = w.arms[slot];
    a.range = static_cast<uint8_t>(range);
    a.hitPower = 10;
    // With the same value in every entry, the result does not depend on which entry the target
    // selects.
    for (uint8_t& v : a.attack) v = 60;
    a.strike = 5;
    a.flags = flags;
    a.kind = kind;
    w.armSets[0].ammo[slot] = 10;
}

constexpr uint16_t kGunFlags = kArmClose | kArmAttack | kArmCounter;              // range 1 only
constexpr uint16_t kShellFlags = kArmDistant | kArmAttack;                        // at a distance
constexpr uint16_t kMobileShellFlags = kArmDistant | kArmAttack | kArmAfterMove;  // also after moving

// Fixture in which country 0 thinks and country 1 is its target. Troop lists and countries count
// from 0, while the owner byte of a building is the country plus one: 0 for nobody, 1 for country
// 0, 2 for country 1. Its Run replaces the one of World, so a test on this fixture gets the grids
// and the sight built without asking for them.
struct Ranged : World {
    explicit Ranged(const std::vector<std::string>& rows = {"..........", "..........", ".........."})
        : World(rows) {
        services.behaviours = BuiltInThinkBehaviours();
        G().GetCountry(0).targetCountry = 1;
        SetHome(0, 200, 200);  // no home on the map: no unit is taken for a home guard
    }
    // Changes the radius of the weapon on all entries of its table, for both sides at once. Sight
    // is worked out only in Run, so a test may call this before or after it places units, and the
    // last call wins.
    void See(int kind, int radius) {
        for (uint8_t& r : Weapon(kind).searchRadius) r = static_cast<uint8_t>(radius);
    }
    void Fog() { G().RulesInForce().SetRule(3, 1); }
    // The map's grids (zones of control, sight) are built for the units placed, as a loaded
    // game has them, before the run.
    int Run() {
        // The grids have to exist before sight is computed, and both have to reflect the final
        // positions, so this belongs after the last unit is placed and not in the constructor.
        G().CreateSpatialGrids();
        G().RecomputeVisibility();
        return World::Run();
    }
    void Rule(int rule, bool on) { G().RulesInForce().SetRule(rule, on ? 1 : 0); }
    // The record belongs to the terrain and not to the hex: a change made through it reaches each
    // hex with the same terrain number. The maps here therefore use 'D' only where the change is
    // wanted or does no harm.
    BRPCLand& LandAt(int col, int row) {
        return const_cast<BRPCLand&>(G().GetLand(G().TerrainAt(col, row).terrain));
    }
    int Strength(int list, int slot) { return T(list, slot).strength; }
    BRPCHexPoint At(int list, int slot) { return {T(list, slot).col, T(list, slot).row}; }
};
}  // namespace

// Artillery at (2, 1) and an enemy tank at (4, 1) are two hexes apart, so an arm of range 3
// reaches and an arm of range 1 does not. Each row changes one condition on top of that, and the
// unit must keep its hex whether it fires or not.
TEST(RangedFire, ArtilleryFiresFromWhereItStandsAtWhatItMayHit) {
    struct Case {
        const char* name;
        uint16_t flags;  // the artillery's only arm
        int range;
        bool friendNear;  // an own tank stands next to the target
        bool hidden;      // the target stands out of the artillery's sight
        bool expectFire;
    };
    const Case cases[] = {
        {"enemy two hexes away is shelled", kShellFlags, 3, false, false, true},
        {"a range-1 gun never fires from where it stands", kGunFlags, 1, false, false, false},
        {"area fire next to a friend is held", kShellFlags | kArmArea, 3, true, false, false},
        {"area fire without a friend near", kShellFlags | kArmArea, 3, false, false, true},
        {"a plain shell still fires next to a friend", kShellFlags, 3, true, false, true},
        {"a target hidden by fog is not chosen", kShellFlags, 3, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ranged w;
        Arm(w.Weapon(Artillery), 0, c.range, c.flags);
        w.See(Artillery, 1);
        // The friend at (5, 1) is a tank as well and shares this radius. It is absent in the
        // hidden row, where it would see the target next to it.
        w.See(Tank, 1);
        const int art = w.Unit(0, Artillery, 2, 1);
        const int enemy = w.Unit(1, Tank, 4, 1);
        if (c.friendNear) w.Unit(0, Tank, 5, 1);
        // Radius 1 falls short of the target two hexes away and radius 3 covers it, so this line
        // alone decides whether the target is seen.
        if (!c.hidden) w.See(Artillery, 3);
        // Fog is on in every row, including those that expect fire, so these also show that a
        // target in sight remains a valid choice.
        w.Fog();
        const int before = w.Strength(1, enemy);
        w.Commands({Cmd(5)});
        EXPECT_EQ(w.Run(), 0);
        EXPECT_EQ(w.At(0, art), (BRPCHexPoint{2, 1}));
        // Both sides are truth values: a row without fire fails as soon as the target loses any
        // strength.
        EXPECT_EQ(w.Strength(1, enemy) < before, c.expectFire);
        // An entry of the acted list reads as command code, colon, unit slot, for example "5:0"
        // for slot 0. A unit that holds its fire must leave no entry, so that later commands of a
        // think list can still use it.
        EXPECT_EQ(w.Acted(), c.expectFire ? std::vector<std::string>{"5:" + std::to_string(art)}
                                          : std::vector<std::string>{});
        EXPECT_EQ(CollectGhostUnits(w.G()), "");
    }
}

// The artillery at (1, 1) is three hexes from the enemy and its range is 3, so it could already
// reach the target. It moves to (2, 1) only because that hex is the better position, and that
// separates choosing a position from merely closing in. Whether it then fires depends on the flag
// for use after moving.
TEST(RangedFire, SupportMovesToTheBestFiringPositionAndFiresOnlyWhenTheArmAllowsIt) {
    struct Case {
        const char* name;
        uint16_t flags;
        int a1;  // minimum score; negative admits none
        bool expectMove, expectFire;
    };
    const Case cases[] = {
        {"arm usable after moving fires on arrival", kMobileShellFlags, 0, true, true},
        {"other arms only take the position", kShellFlags, 0, true, false},
        {"a negative minimum score admits no target", kMobileShellFlags, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The depot terrain at (2, 1) gives cover: the best position within range of the enemy.
        Ranged w({"..........", "..D.......", ".........."});
        // Cover is looked up by the move type of the unit that stands there, so the entry is
        // picked through the artillery's own weapon record. The only 'D' on this map is (2, 1), so
        // no other hex gains cover.
        w.LandAt(2, 1).evasion[w.Weapon(Artillery).moveType] = 50;
        Arm(w.Weapon(Artillery), 0, 3, c.flags);
        const int art = w.Unit(0, Artillery, 1, 1);
        const int enemy = w.Unit(1, Tank, 4, 1);
        const int before = w.Strength(1, enemy);
        w.Commands({Cmd(8, c.a1, 0, 2)});
        EXPECT_EQ(w.Run(), 0);
        // The outer parentheses are needed: the preprocessor would otherwise split the macro
        // arguments at the commas inside the braces.
        EXPECT_EQ(w.At(0, art), (c.expectMove ? BRPCHexPoint{2, 1} : BRPCHexPoint{1, 1}));
        // Taking the position counts as the unit's action even when no shot follows, as in the
        // second row, where it moves and the enemy keeps its strength.
        EXPECT_EQ((w.T(0, art).flags & kTroopActed) != 0, c.expectMove);
        EXPECT_EQ(w.Strength(1, enemy) < before, c.expectFire);
        EXPECT_EQ(CollectGhostUnits(w.G()), "");
    }
}

// The jet at (4, 1) has the enemy at (6, 1) within its range of 2 from the start, so distance
// never prevents the strike. Only the fuel and the order of the commands differ between rows. The
// airfield is the own building at (0, 0).
TEST(RangedAir, AircraftStrikesOnlyFromWhereItCanStillGetHome) {
    struct Case {
        const char* name;
        int fuel;
        bool refitFirst;  // the doctrine runs the refit command before the strike
        int expect;       // 1 strikes, 0 stays, -1 turns toward its airfield
    };
    const Case cases[] = {
        {"full tanks: the strike is flown", 50, false, 1},
        {"too little fuel to get home after the strike: none", 6, false, 0},
        {"low fuel with refit first: it turns home", 6, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ranged w({"D.............", "..............", ".............."});
        w.s.Building(0, 0, 1);
        Arm(w.Weapon(Fighter), 0, 2, kMobileShellFlags);
        const int jet = w.Unit(0, Fighter, 4, 1);
        w.T(0, jet).fuel = static_cast<uint16_t>(c.fuel);
        const int enemy = w.Unit(1, Tank, 6, 1);
        const int before = w.Strength(1, enemy);
        std::vector<BRPCThinkCommand> doctrine;
        // Commands run in list order, so the refit has to stand before the strike to get hold of
        // the jet first. With 6 fuel the strike alone leaves the jet where it is, while the refit
        // sends it homeward.
        if (c.refitFirst) doctrine.push_back(Cmd(3, 30, 1));
        doctrine.push_back(Cmd(23, 0, 0, 2));
        w.Commands(doctrine);
        EXPECT_EQ(w.Run(), 0);
        const BRPCHexPoint at = w.At(0, jet);
        if (c.expect == 1) {
            EXPECT_LT(w.Strength(1, enemy), before);
        } else {
            EXPECT_EQ(w.Strength(1, enemy), before);
            if (c.expect == 0) {
                EXPECT_EQ(at, (BRPCHexPoint{4, 1}));
            } else {
                // Getting closer to the airfield is enough here; the jet need not reach it within
                // this one run.
                EXPECT_LT(HexDistance(at, {0, 0}), HexDistance({4, 1}, {0, 0}));
            }
        }
        // Checked in all rows: the jet must still occupy its slot afterwards, so neither the
        // flight nor the combat may have cost the aircraft.
        EXPECT_TRUE(w.T(0, jet).InUse());
    }
}

// The bomber starts at (7, 1) with an arm of range 1 and the target stands at (10, 0), so a hit
// requires a flight first. The rows vary the owner, the command code and rule 15.
TEST(RangedAir, BomberDestroysTheEnemyBuildingItCanReach) {
    struct Case {
        const char* name;
        int owner;     // owner byte of the building
        int code;      // 21 takes buildings without owner too, 32 only enemies'
        bool bombing;  // rule 15
        bool expectHit;
    };
    const Case cases[] = {
        {"enemy building is bombed", 2, 32, true, true},
        {"neutral building under code 21", 0, 21, true, true},
        {"code 32 leaves neutral buildings", 0, 32, true, false},
        {"no bombing without the rule", 2, 21, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ranged w({"D.........D...", "..............", ".............."});
        // Both 'D' hexes share this record, so the own building and the target have the same full
        // value of 30.
        w.LandAt(0, 0).durability = 30;
        w.s.Building(0, 0, 1);
        // Buildings are numbered in the order they are placed: the own one is 0 and the target is
        // 1, which is the number read back after the run.
        BRPCBuilding& target = w.s.Building(10, 0, c.owner);
        target.durability = 30;
        w.Rule(15, c.bombing);
        w.G().GetCountry(1).player = 2;
        w.G().GetCountry(1).participation = 1;
        Arm(w.Weapon(Bomber), 0, 1, kArmClose | kArmAttack, kArmBomb);
        const int bomber = w.Unit(0, Bomber, 7, 1);
        w.Commands({Cmd(c.code)});
        EXPECT_EQ(w.Run(), 0);
        EXPECT_EQ(w.G().GetBuilding(1).durability < 30, c.expectHit);
        if (c.expectHit) {
            // The bomber must end within the arm's range of 1, that is on the building's hex or
            // next to it.
            EXPECT_LE(HexDistance(w.At(0, bomber), {10, 0}), 1);
        }
        EXPECT_TRUE(w.T(0, bomber).InUse());
    }
}

// The launcher at (2, 1) has range 6 and the target hex (6, 1) is four hexes away, so reach is
// given in every row. What remains is the reload counter and whether something stands there. The
// launcher itself must not move.
TEST(RangedMissile, LauncherFiresItsMissileWhenItsLauncherIsReady) {
    enum Target { None, EnemyUnit, EnemyBase };
    struct Case {
        const char* name;
        int reload;
        Target target;  // what stands within the missile's range
        bool expectLaunch;
    };
    const Case cases[] = {
        {"ready launcher fires at the enemy", 0, EnemyUnit, true},
        {"ready launcher fires at the enemy base", 0, EnemyBase, true},
        {"reloading launcher waits", 2, EnemyUnit, false},
        {"nothing to fire at", 0, None, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ranged w({"..............", "......D.......", ".............."});
        Arm(w.Weapon(Launcher), 0, 6, kShellFlags, kArmBallistic);
        Arm(w.Weapon(Tank), 0, 1, kGunFlags);  // the missile weapon hits what the tank gun hits
        w.Rule(16, true);                      // missiles fly in the missile phase
        w.Rule(15, true);                      // buildings are targets too
        const int launcher = w.Unit(0, Launcher, 2, 1);
        w.T(0, launcher).reload = static_cast<uint8_t>(c.reload);
        if (c.target == EnemyUnit) w.Unit(1, Tank, 6, 1);
        // The base stands on the 'D' hex with owner byte 2, so it belongs to country 1. It is the
        // only building and thus has number 0.
        if (c.target == EnemyBase) w.s.Building(6, 1, 2).durability = 10;
        w.Commands({Cmd(25)});
        EXPECT_EQ(w.Run(), 0);
        const BRPCTroopList& missiles = w.G().Troops().List(kMissileListBase + 0);
        // The slot is tested as well as the count, because a list may have a count above zero
        // while its first slot is not in use.
        const bool launched = missiles.count > 0 && missiles.slots[0].InUse();
        EXPECT_EQ(launched, c.expectLaunch);
        if (launched) {
            // The two kinds of target use different fields: a unit target shows its country in
            // target2, a building target shows its number plus one in target1.
            const BRPCTroop& m = missiles.slots[0];
            if (c.target == EnemyUnit) {
                EXPECT_EQ(m.target2, 1);  // a unit of country 1
            } else {
                EXPECT_EQ(m.target1, 1);  // building 0
            }
            // The counter was 0 before the launch, so a positive value proves that the launch
            // itself started the reload.
            EXPECT_GT(w.T(0, launcher).reload, 0);
        }
        EXPECT_EQ(w.At(0, launcher), (BRPCHexPoint{2, 1}));
    }
}

// One run proves nothing about a chance, so the command runs 40 times and the launches are
// counted. At one in five about 8 are expected, and the bounds of more than 0 and fewer than 20
// leave wide room around that.
TEST(RangedMissile, BaseFiresAboutOneTurnInFiveAndNeverWhileReloading) {
    struct Case {
        const char* name;
        int stock, reload;
        bool expectSome;
    };
    const Case cases[] = {
        {"stocked base fires now and then", 99, 0, true},
        {"reloading base never fires", 99, 3, false},
        {"empty base never fires", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ranged w({"..............", "..............", ".............."});
        Arm(w.Weapon(Tank), 0, 1, kGunFlags);
        w.Weapon(Tank).armSets[0].fuel = 10;  // the missile's flight range
        w.Rule(16, true);
        BRPCBuilding& base = w.s.Building(2, 1, 1);
        base.durability = 10;
        // The missile weapon is stored as the weapon index plus one.
        base.missileWeapon = Tank + 1;
        base.missileStock = static_cast<uint8_t>(c.stock);
        w.Unit(1, Tank, 6, 1);
        // A fixed starting value makes the sequence of draws the same each time the test is run,
        // so the count cannot pass once and fail the next time.
        w.G().RandomPool().SetLibraryRandom(BRPCLcgRandom(36));
        w.G().RandomPool().Seed();
        w.Commands({Cmd(36)});
        int launches = 0;
        constexpr int kRuns = 40;
        for (int run = 0; run < kRuns; ++run) {
            // Set again before each run, so that whatever a run leaves in the countdown does not
            // affect the next one. The rows thus compare a base that is ready 40 times with one
            // that is reloading 40 times.
            w.G().GetBuilding(0).reloadCountdown = static_cast<uint8_t>(c.reload);
            const int stock = w.G().GetBuilding(0).missileStock;
            EXPECT_EQ(w.Run(), 0);
            // A launch is recognised by the stock going down. A stock of 99 outlasts 40 runs, so
            // the stocked base cannot run dry halfway.
            if (w.G().GetBuilding(0).missileStock < stock) ++launches;
        }
        if (c.expectSome) {
            EXPECT_GT(launches, 0);
            EXPECT_LT(launches, kRuns / 2);
        } else {
            EXPECT_EQ(launches, 0);
        }
    }
}

// The jammer's range is 2, so three ranges are 6 hexes. The scout in column 7 is 5 away and
// qualifies, the one in column 12 is 10 away and does not.
TEST(RangedJam, JammerGoesAfterTheSeenScoutThatSeesFarthest) {
    struct Case {
        const char* name;
        int scoutCol;  // the enemy recon plane's column (the jammer stands at 2, arm range 2)
        int fuel;      // the jammer's; no airfield is on the map
        bool expectJam;
    };
    const Case cases[] = {
        {"scout within three ranges is jammed", 7, 50, true},
        {"scout beyond three ranges is left alone", 12, 50, false},
        {"a jammer that could not get back stays", 7, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ranged w({"..............", "..............", ".............."});
        Arm(w.Weapon(Heli), 0, 2, kArmDistant, kArmEcm);
        w.Weapon(Heli).role = BRPCWeaponRole::GroundSupport;
        // Radius 12 covers both scout columns, so the far scout is left alone because of its
        // distance and not because it is unseen.
        w.See(Heli, 12);
        w.See(Fighter, 4);
        w.Rule(3, true);
        const int jammer = w.Unit(0, Heli, 2, 1);
        w.T(0, jammer).fuel = static_cast<uint16_t>(c.fuel);
        const int scout = w.Unit(1, Fighter, c.scoutCol, 1);
        w.Fog();
        w.Commands({Cmd(23, 0, 0, 1)});
        EXPECT_EQ(w.Run(), 0);
        EXPECT_EQ(w.T(1, scout).jammedBy != 0, c.expectJam);
        if (c.expectJam) {
            // From 5 hexes away the jammer has to fly at least 3 to bring the scout within its
            // range of 2.
            EXPECT_LE(HexDistance(w.At(0, jammer), {c.scoutCol, 1}), 2);
        } else {
            EXPECT_EQ(w.At(0, jammer), (BRPCHexPoint{2, 1}));
        }
        // Jamming never counts the unit as handled.
        EXPECT_TRUE(w.Acted().empty());
    }
}

// The engineer at (3, 1) stands three hexes from the building and must walk up to it before it can
// work. Owner, command code and rule 15 decide between repair, demolition and nothing.
TEST(RangedEngineer, EngineersRepairFriendlyAndDemolishHostileBuildings) {
    struct Case {
        const char* name;
        int code;
        int owner;        // owner byte of the building at (6, 1)
        bool bombing;     // rule 15
        int expectDelta;  // sign of the building's durability change
    };
    const Case cases[] = {
        {"own damaged building is repaired", 29, 1, false, +1},
        {"the advance of the other roles repairs first", 18, 1, false, +1},
        {"neutral building is demolished", 28, 0, true, -1},
        {"enemy building is demolished", 28, 2, true, -1},
        {"no demolition without the rule", 28, 2, false, 0},
        {"own building is never demolished", 28, 1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ranged w({"..........", "......D...", ".........."});
        w.LandAt(6, 1).durability = 30;
        // A value of 20 out of 30 leaves room both ways, so a repair can show as a gain and a
        // demolition as a loss.
        w.s.Building(6, 1, c.owner).durability = 20;
        w.Rule(15, c.bombing);
        w.G().GetCountry(1).player = 2;
        w.G().GetCountry(1).participation = 1;
        Arm(w.Weapon(Engineer), 0, 1, kArmClose | kArmAttack);
        const int eng = w.Unit(0, Engineer, 3, 1);
        w.Commands({Cmd(c.code, 2)});
        EXPECT_EQ(w.Run(), 0);
        const int delta = w.G().GetBuilding(0).durability - 20;
        // Reduces the change to its sign, because the amount does not matter here: 25 gives 1 - 0
        // = 1, 15 gives 0 - 1 = -1, and an unchanged 20 gives 0.
        EXPECT_EQ((delta > 0) - (delta < 0), c.expectDelta);
        if (c.expectDelta != 0) {
            EXPECT_LE(HexDistance(w.At(0, eng), {6, 1}), 1);
        }
        EXPECT_EQ(CollectGhostUnits(w.G()), "");
    }
}

// An own tank stands on the building hex that the engineer needs. If the tank is idle, one run has
// to do three things in order: move the tank away, bring the engineer onto the hex, and repair. If
// the tank has already acted, it cannot be moved and only receives the mission code that asks it
// to make way.
TEST(RangedEngineer, RepairMovesAnIdleUnitOffTheWorkHexButOnlyMarksOneThatActed) {
    for (const bool acted : {false, true}) {
        SCOPED_TRACE(acted ? "blocker has acted" : "blocker is idle");
        Ranged w({"..........", "....D.....", ".........."});
        w.LandAt(4, 1).durability = 30;
        w.s.Building(4, 1, 1).durability = 10;
        w.Weapon(Engineer).weaponType = 19;  // an engineer that repairs only from the building hex
        const int eng = w.Unit(0, Engineer, 2, 1);
        const int blocker = w.Unit(0, Tank, 4, 1);
        if (acted) w.T(0, blocker).flags |= kTroopActed;
        w.Commands({Cmd(29, 2)});
        EXPECT_EQ(w.Run(), 0);
        if (acted) {
            EXPECT_EQ(w.At(0, blocker), (BRPCHexPoint{4, 1}));
            EXPECT_EQ(w.T(0, blocker).missionCode, BRPCAiState::MustMakeWay);
        } else {
            EXPECT_NE(w.At(0, blocker), (BRPCHexPoint{4, 1}));
            EXPECT_EQ(w.At(0, eng), (BRPCHexPoint{4, 1}));
            // The building started at 10 of 30, so any gain shows that the engineer worked in the
            // same run in which it arrived.
            EXPECT_GT(w.G().GetBuilding(0).durability, 10);
        }
        EXPECT_EQ(CollectGhostUnits(w.G()), "");
    }
}
