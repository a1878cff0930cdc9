// The land behaviours on small maps where one right move exists, run through the think list
// with the built-in behaviour table.
#include <algorithm>
#include <cstring>

#include "ai/behave_land.h"
#include "ai/think_codes.h"
#include "tests/ai/ai_world.h"

using namespace aitest;

namespace {
// A close-combat gun: range 1, usable in attack, in counter-attack and after moving.
void Arm(BRPCWeapon& w, int hitPower) {
    // This edits the weapon record, not a unit, so units of the kind on both sides get the gun.
    // The attack table gets one value throughout, so the class of the target makes no difference
    // to the damage value.
    w.arms[0].range = 1;
    w.arms[0].hitPower = static_cast<uint8_t>(hitPower);
    for (uint8_t& a : w.arms[0].attack) a = 60;
    w.arms[0].flags = 0x99;
    w.arms[0].kind = 0;
    w.armSets[0].ammo[0] = 10;
}

// Trucks carry supply charges that serve tanks.
void Supplies(World& w) {
    // The link has two ends: the tank's record names how it is supplied, and the truck's first arm
    // becomes the supply kind with ten charges. A test about trucks serving tanks calls this
    // before it places its units.
    w.Weapon(Tank).supplyBy = 1;
    w.Weapon(Truck).arms[0].kind = 5;
    w.Weapon(Truck).armSets[0].ammo[0] = 10;
}

// The common start of these tests: country 0 is the one that thinks, and country 1 is its target.
// Country 1 keeps the home hex World gave it, the last column of the last row, so an advance has
// somewhere to go.
struct Land : World {
    explicit Land(const std::vector<std::string>& rows = {"........", "........", "........"}) : World(rows) {
        // World leaves the behaviour slots empty, so without this line the commands of the think
        // list would have no built-in code to run.
        services.behaviours = BuiltInThinkBehaviours();
        G().GetCountry(0).targetCountry = 1;
        SetHome(0, 200, 200);  // no home on the map: no unit is taken for a home guard
    }
    // One radius goes into the whole table, so the kind sees equally far whatever it looks at. Set
    // the radii before Fog(), which works out the visibility from them.
    void See(int kind, int radius) {
        for (uint8_t& r : Weapon(kind).searchRadius) r = static_cast<uint8_t>(radius);
    }
    // Call this last, once the units stand on the map and their search radii are set. What each
    // side sees is worked out here, and a unit or radius changed later is not taken into account
    // by this call.
    void Fog() {
        G().RulesInForce().SetRule(3, 1);  // recon: what no unit sees is hidden
        G().CreateSpatialGrids();
        G().RecomputeVisibility();
    }
    int Strength(int list, int slot) { return T(list, slot).strength; }
    // The depot terrain of the map: its record, to give it more services.
    BRPCLand& DepotLand(int col, int row) {
        // The hexes drawn with the same map letter share one terrain record. A change made through
        // this reference therefore reaches every 'D' of the map, not just the hex asked for.
        return const_cast<BRPCLand&>(G().GetLand(G().TerrainAt(col, row).terrain));
    }
};
}  // namespace

// The occupier starts two columns from the first building and four from the second. An owner byte
// is the country number plus one, so 1 means country 0 and 0 means nobody.
TEST(LandCapture, OccupierTakesTheBuildingNoFriendIsOn) {
    struct Case {
        const char* name;
        bool friendOnNear;  // an own occupier already stands on the near building
        int expectCol;      // where the occupier ends
    };
    const Case cases[] = {
        {"undefended near building", false, 3},
        {"near building has an own occupier", true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Land w({"........", "...D.D..", "........"});
        w.s.Building(3, 1, 0);
        w.s.Building(5, 1, 0);
        w.G().GetBuilding(0).occupation = 50;  // the friend on it has not taken it yet
        const int inf = w.Unit(0, Infantry, 1, 1);
        // The friend counts as having acted, so it stays on the near building during the run and
        // keeps it taken. Otherwise it could move off or occupy further itself, and the case would
        // no longer be about the other unit.
        if (c.friendOnNear) w.T(0, w.Unit(0, Infantry, 3, 1)).flags |= kTroopActed;
        w.Commands({Cmd(1)});
        EXPECT_EQ(w.Run(), 0);
        EXPECT_EQ(w.T(0, inf).col, c.expectCol);
        EXPECT_EQ(w.T(0, inf).row, 1);
        // Buildings are numbered in the order they were added: 0 is at column 3, 1 at column 5.
        // The near one starts at occupation 50 and is only worn down in this turn, while the far
        // one changes owner at once.
        const BRPCBuilding& taken = w.G().GetBuilding(c.friendOnNear ? 1 : 0);
        if (c.friendOnNear) {
            EXPECT_EQ(taken.owner, 1);
        } else {
            EXPECT_LT(taken.occupation, 50);
        }
        EXPECT_EQ(CollectGhostUnits(w.G()), "");
    }
}

TEST(LandCapture, EnemyCapitalAndBuildingsTooSturdyToOccupy) {
    struct Case {
        const char* name;
        bool capital;       // the building hex is the enemy's capital, an own tank stands on it
        bool tankActed;     // that tank cannot move out of the way
        bool destroys;      // the occupier's weapon may destroy what it cannot occupy
        int expectCommand;  // 3 occupy (the occupier on the hex), 5 destroy
    };
    const Case cases[] = {
        {"own tank on the capital steps aside", true, false, false, 3},
        {"own tank that cannot move is disbanded", true, true, false, 3},
        {"sturdy building is destroyed", false, false, true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Land w({"........", "...D....", "........"});
        // The map has a single 'D', so turning its shared terrain record into a capital changes
        // this one building only.
        if (c.capital)
            const_cast<BRPCLand&>(w.G().GetLand(w.G().TerrainAt(3, 1).terrain)).kind = kLandCapital;
        BRPCBuilding& b = w.s.Building(3, 1, 2);
        const int inf = w.Unit(0, Infantry, 1, 1);
        // The slot stays -1 when no tank is placed. The checks below read it only for command 3,
        // and the rows that expect 3 are the ones with a capital, where the tank exists.
        int tank = -1;
        if (c.capital) {
            tank = w.Unit(0, Tank, 3, 1);
            if (c.tankActed) w.T(0, tank).flags |= kTroopActed;
        }
        if (c.destroys) {
            w.Weapon(Infantry).flags |= 0x100;
            w.Weapon(Infantry).arms[0].kind = 0;
            b.occupation = 50;  // more than its ten machines can take
            b.durability = 5;
        }
        w.Commands({Cmd(1)});
        EXPECT_EQ(w.Run(), 0);
        const BRPCBuilding& after = w.G().GetBuilding(0);
        if (c.expectCommand == 3) {
            EXPECT_EQ(w.T(0, inf).col, 3);
            EXPECT_EQ(after.owner, 1);
            if (c.tankActed) {
                // Country 0 began with two units. One left means the tank was removed to free the
                // hex for the infantry, since a unit that has acted cannot step aside.
                EXPECT_EQ(w.G().CountTroops(0), 1);
            } else {
                // The tank had not acted, so it survives and makes way by exactly one hex.
                EXPECT_EQ(HexDistance({w.T(0, tank).col, w.T(0, tank).row}, {3, 1}), 1);
            }
        } else {
            // Destroying does not capture: the owner stays country 1 (byte 2). Either a wreck or a
            // durability below the starting 5 counts as success, so the test does not depend on
            // the exact damage.
            EXPECT_EQ(after.owner, 2);
            EXPECT_TRUE(after.wrecked == 1 || after.durability < 5);
        }
        EXPECT_EQ(CollectGhostUnits(w.G()), "");
    }
}

TEST(LandCapture, AdvanceToCaptureWalksTowardAFarBuildingAndRemembersIt) {
    Land w({"..............", "............D.", ".............."});
    w.s.Building(12, 1, 2);
    const int inf = w.Unit(0, Infantry, 0, 1);
    w.Commands({Cmd(13, 4)});
    EXPECT_EQ(w.Run(), 0);
    EXPECT_EQ(w.T(0, inf).orderCode, BRPCAiMission::CaptureAdvance);
    // The target is stored as the building's index plus one, so building 0 reads as 1. The
    // building is twelve columns away, and the order with its target is what the unit carries on
    // into its next turn.
    EXPECT_EQ(w.T(0, inf).target1, 1);
    EXPECT_GT(w.T(0, inf).col, 0);
    EXPECT_TRUE(w.T(0, inf).flags & kTroopActed);
}

TEST(LandCombat, AttacksOnlyWhatItSees) {
    struct Case {
        const char* name;
        bool nearHidden;  // the weak enemy stands out of sight
        int expectHurt;   // slot of the enemy that must lose strength, -1 none
    };
    const Case cases[] = {
        {"weak enemy in sight is attacked", false, 0},
        {"hidden weak enemy is not chosen", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Land w({"..........", "..........", ".........."});
        Arm(w.Weapon(Tank), 10);
        // The tank at column 4 sees two hexes. The strong enemy at column 2 is in sight in both
        // cases; the weak one is in sight at column 6 (distance 2) but not at column 8 (distance
        // 4).
        w.See(Tank, 2);
        w.See(Infantry, 0);
        const int tank = w.Unit(0, Tank, 4, 1);
        // Enemy 0: a weakened infantry, enemy 1: a full tank; both next to hexes the tank reaches.
        const int weak = w.Unit(1, Infantry, c.nearHidden ? 8 : 6, 1);
        w.T(1, weak).strength = 3;
        const int strong = w.Unit(1, Tank, 2, 1);
        w.Fog();
        // This checks the setup before the run. If the visibility were not as the row says, the
        // result below would prove nothing about the choice of target.
        ASSERT_EQ(w.G().IsTroopSeenBy(0, 1, weak), !c.nearHidden);
        const int before[2] = {w.Strength(1, weak), w.Strength(1, strong)};
        w.Commands({Cmd(6, 0, 0)});
        EXPECT_EQ(w.Run(), 0);
        EXPECT_TRUE(w.T(0, tank).flags & kTroopActed);
        // Finds which enemy lost strength by comparing with the values taken before the run. The
        // slots are 0 for the weak one and 1 for the strong one, the same numbers the rows use; -1
        // means that neither was hit.
        const int hurt = w.Strength(1, weak) < before[0]     ? weak
                         : w.Strength(1, strong) < before[1] ? strong
                                                             : -1;
        EXPECT_EQ(hurt, c.expectHurt);
        // The attack answers false: the run does not count the unit as handled.
        EXPECT_TRUE(w.Acted().empty());
    }
}

// Two separate worlds. In the first, command 6 must leave an anti-air unit where it stands
// although an enemy tank is three hexes away. In the second, command 7 must bring a tank closer
// than those three hexes without any fighting.
TEST(LandCombat, AntiAirNeverClosesOnGroundTargetsAndCodeSevenOnlyApproaches) {
    Land w;
    Arm(w.Weapon(AntiAir), 10);
    Arm(w.Weapon(Tank), 10);
    const int aa = w.Unit(0, AntiAir, 1, 1);
    const int enemy = w.Unit(1, Tank, 4, 1);
    const int full = w.Strength(1, enemy);
    w.Commands({Cmd(6, 0, 0)});
    EXPECT_EQ(w.Run(), 0);
    EXPECT_EQ(w.T(0, aa).col, 1);
    EXPECT_FALSE(w.T(0, aa).flags & kTroopActed);

    Land v;
    Arm(v.Weapon(Tank), 10);
    const int tank = v.Unit(0, Tank, 1, 1);
    const int target = v.Unit(1, Tank, 4, 1);
    v.Commands({Cmd(7, 0, 0)});
    EXPECT_EQ(v.Run(), 0);
    EXPECT_LT(HexDistance({v.T(0, tank).col, v.T(0, tank).row}, {4, 1}), 3);
    // The full strength was read in the first world. It holds here too, because both enemy tanks
    // are made in the same way and neither world changes their strength.
    EXPECT_EQ(v.Strength(1, target), full);
    EXPECT_FALSE(v.T(0, tank).flags & kTroopFought);
}

TEST(LandFront, AdvanceGuardsANeutralBuildingAndCallsAnOccupier) {
    Land w({"..........", ".....D....", ".........."});
    w.s.Building(5, 1, 0);
    const int tank = w.Unit(0, Tank, 2, 1);
    const int inf = w.Unit(0, Infantry, 0, 2);
    // The list holds the advance command alone, so the capture task the infantry is found with
    // below must come out of the advance and not from a capture command.
    w.Commands({Cmd(14, 0)});
    EXPECT_EQ(w.Run(), 0);
    EXPECT_EQ(w.T(0, tank).missionCode, BRPCAiState::GuardDuty);
    // This field holds the plain building index, so 0 is the guarded building itself. The
    // infantry's target1 further down holds the index plus one and reads 1 for the same building.
    EXPECT_EQ(w.T(0, tank).missionValue, 0);
    EXPECT_TRUE(w.T(0, tank).flags & kTroopActed);
    // The occupier got the capture task and already walked toward the building.
    EXPECT_EQ(w.T(0, inf).orderCode, BRPCAiMission::CaptureTask);
    EXPECT_EQ(w.T(0, inf).target1, 1);
    EXPECT_LT(HexDistance({w.T(0, inf).col, w.T(0, inf).row}, {5, 1}), HexDistance({0, 2}, {5, 1}));
    EXPECT_EQ(CollectGhostUnits(w.G()), "");
}

// Each row starts with the tank already guarding building 0. With 1 turn served it stays and the
// counter goes to 2. When the building has become its own, or 4 of 4 turns are served, it moves to
// building 1 and counts from 0 again.
TEST(LandFront, GuardDutyEndsWhenTheBuildingIsFriendlyOrTheTurnsAreServed) {
    struct Case {
        const char* name;
        int owner0;   // owner byte of the guarded building 0
        int served;   // turns of duty already served (level 0 serves 4)
        int expectB;  // building guarded afterwards
        int expectT;  // its turn counter
    };
    const Case cases[] = {
        {"still on duty", 0, 1, 0, 2},
        {"building became own: guards the other", 1, 1, 1, 0},
        {"duty served: never back to the building just left", 0, 4, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Land w({".....D....", "..........", ".....D...."});
        w.s.Building(5, 0, c.owner0);
        w.s.Building(5, 2, 0);
        const int tank = w.Unit(0, Tank, 3, 1);
        w.T(0, tank).missionCode = BRPCAiState::GuardDuty;
        w.T(0, tank).missionValue = 0;
        w.T(0, tank).missionCounter = static_cast<uint16_t>(c.served);
        w.Unit(0, Infantry, 0, 1);
        w.Commands({Cmd(14, 0)});
        EXPECT_EQ(w.Run(), 0);
        EXPECT_EQ(w.T(0, tank).missionCode, BRPCAiState::GuardDuty);
        EXPECT_EQ(w.T(0, tank).missionValue, c.expectB);
        EXPECT_EQ(w.T(0, tank).missionCounter, c.expectT);
        EXPECT_TRUE(w.T(0, tank).flags & kTroopActed);
    }
}

// Building 0 at (4, 0) has no owner and building 1 at (4, 2) belongs to country 1. Both lie three
// columns from the tank, so the option decides where it goes.
TEST(LandFront, BuildingOptionChoosesWhichBuildingsTheAdvanceTakes) {
    struct Case {
        const char* name;
        int a1;
        BRPCHexPoint expect;  // (-1, -1): neither building
    };
    const Case cases[] = {
        {"0 skips the buildings", 0, {-1, -1}},
        {"1 takes only buildings of non-allied owners", 1, {4, 2}},
        {"2 takes buildings without owner first", 2, {4, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Land w({"....D.........", "..............", "....D........."});
        w.s.Building(4, 0, 0);
        w.s.Building(4, 2, 2);
        const int tank = w.Unit(0, Tank, 1, 1);
        w.Commands({Cmd(14, c.a1)});
        EXPECT_EQ(w.Run(), 0);
        const BRPCHexPoint at{w.T(0, tank).col, w.T(0, tank).row};
        if (c.expect.col >= 0) {
            EXPECT_EQ(at, c.expect);
        } else {
            // With option 0 the end hex is left open. It must only be neither building, and the
            // tank must still have used its turn, so standing idle does not pass.
            EXPECT_FALSE(at == (BRPCHexPoint{4, 0}) || at == (BRPCHexPoint{4, 2}));
            EXPECT_TRUE(w.T(0, tank).flags & kTroopActed);
        }
    }
}

TEST(LandFront, ObjectiveDefenceHoldsAndGuardsTheMarkedBuilding) {
    Land w;
    // The fixture puts the home off the map to keep home guards out of the tests. This one needs a
    // home, both for the guard and for the side of the objective that is guarded.
    w.SetHome(0, 0, 1);
    w.s.Building(5, 1, 1);
    BRPCPlace place{};
    std::strcpy(place.name, "obj");
    // The place and the building are two records that meet only through the same hex, (5, 1). The
    // place carries the objective mark and the building carries the owner.
    place.col = 5;
    place.row = 1;
    place.objective = 1;
    w.G().AddPlace(place);
    w.G().IndexPlaces();
    w.Unit(0, Tank, 0, 1);  // standing at home: the home guard
    const int tank = w.Unit(0, Tank, 1, 1);
    const int art = w.Unit(0, Artillery, 1, 2);
    w.Commands({Cmd(33)});
    EXPECT_EQ(w.Run(), 0);
    EXPECT_EQ(w.T(0, tank).orderCode, BRPCAiMission::HoldObjective);
    EXPECT_EQ((BRPCHexPoint{w.T(0, tank).col, w.T(0, tank).row}), (BRPCHexPoint{5, 1}));
    // The guard takes the neighbour of the objective nearest the own home.
    EXPECT_EQ(w.T(0, art).orderCode, BRPCAiMission::GuardObjective);
    // Home is (0, 1), on the same row as the objective, so the neighbour nearest to it is (4, 1).
    // The tank holds (5, 1) itself, which leaves this hex to the artillery.
    EXPECT_EQ((BRPCHexPoint{w.T(0, art).col, w.T(0, art).row}), (BRPCHexPoint{4, 1}));
}

TEST(LandFront, AdvanceWithoutBuildingsStepsTowardTheTargetHome) {
    Land w({"..............", "..............", ".............."});
    const int tank = w.Unit(0, Tank, 1, 1);
    w.Commands({Cmd(14, 0)});
    EXPECT_EQ(w.Run(), 0);
    // The target's home is the last hex of the map, (13, 2) here, as World set it. With no
    // building on the map it is the goal left for the advance.
    const BRPCHexPoint home = w.G().GetHomeHex(1);
    EXPECT_LT(HexDistance({w.T(0, tank).col, w.T(0, tank).row}, home), HexDistance({1, 1}, home));
    // Entries read as command code, colon, unit slot, and only offers answered true are kept.
    // "14:0" alone means the advance handled unit 0 once and nothing else did.
    EXPECT_EQ(w.Acted(), (std::vector<std::string>{"14:0"}));
}

TEST(LandHome, HomeGuardEndsNextToTheHomeHexWithoutStowing) {
    Land w({"..........", "..........", ".........."});
    w.SetHome(0, 0, 0);
    const int tank = w.Unit(0, Tank, 6, 2);
    w.T(0, tank).orderCode = BRPCAiMission::GuardHome;
    // The list is empty, so the move has to come from the order the tank already carries and not
    // from a command.
    w.Commands({});
    EXPECT_EQ(w.Run(), 0);
    const BRPCHexPoint at{w.T(0, tank).col, w.T(0, tank).row};
    EXPECT_LT(HexDistance(at, {0, 0}), HexDistance({6, 2}, {0, 0}));
    EXPECT_FALSE(at == (BRPCHexPoint{0, 0}));
}

// The depot belongs to country 0 and refuels every category. The tank rows differ only in fuel, 10
// against 50 with a threshold of 30 percent; the fighter rows use 8 against 40 with a threshold of
// 10.
TEST(LandRefit, LowUnitsHeadForAPlaceThatServesThem) {
    struct Case {
        const char* name;
        int kind;
        int fuel;
        int a1;  // threshold percent
        bool expectMove;
    };
    const Case cases[] = {
        {"tank low on fuel goes to the depot", Tank, 10, 30, true},
        {"tank with enough fuel stays", Tank, 50, 30, false},
        {"aircraft that could not get back after another move turns back", Fighter, 8, 10, true},
        {"aircraft with fuel for the way back stays", Fighter, 40, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Land w({"D.........", "..........", ".........."});
        w.s.Building(0, 0, 1);
        const int unit = w.Unit(0, c.kind, 4, 1);
        w.T(0, unit).fuel = static_cast<uint16_t>(c.fuel);
        w.Commands({Cmd(3, c.a1, 1)});
        EXPECT_EQ(w.Run(), 0);
        const BRPCHexPoint at{w.T(0, unit).col, w.T(0, unit).row};
        if (c.expectMove) {
            EXPECT_LT(HexDistance(at, {0, 0}), HexDistance({4, 1}, {0, 0}));
            EXPECT_EQ(w.Acted(), (std::vector<std::string>{"3:0"}));
        } else {
            EXPECT_EQ(at, (BRPCHexPoint{4, 1}));
            // A unit with enough fuel must answer false, so that the following commands of a list
            // could still use it. Staying put is therefore checked together with an empty list of
            // handled offers.
            EXPECT_TRUE(w.Acted().empty());
        }
    }
}

TEST(LandRefit, StrandedUnitStowsInPlaceOrCallsTheNearestSupplyUnit) {
    struct Case {
        const char* name;
        bool onDepot;  // stands on an own depot with stowing (rule 6) on
        bool expectStowed;
    };
    const Case cases[] = {
        {"on an own depot it stows", true, true},
        {"in the field it calls a truck", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Land w({"..........", "......D...", ".........."});
        Supplies(w);
        if (c.onDepot) {
            // Stowing needs three things together here: room in the terrain, a building of the own
            // side on the hex, and rule 6. World gives the depot only its refuel and rearm masks,
            // so the room is added here.
            w.DepotLand(6, 1).stowCapacity = 6;
            w.s.Building(6, 1, 1);
            w.G().RulesInForce().SetRule(6, 1);
        }
        const int tank = w.Unit(0, Tank, 6, 1);
        // With no fuel the tank cannot drive to help, so it must either stow on its own hex or
        // have the truck come to it.
        w.T(0, tank).fuel = 0;
        const int truck = w.Unit(0, Truck, 1, 1);
        w.Commands({Cmd(3, 30, 1)});
        EXPECT_EQ(w.Run(), 0);
        EXPECT_EQ((w.T(0, tank).flags & kTroopStowed) != 0, c.expectStowed);
        if (!c.expectStowed) {
            EXPECT_EQ(w.T(0, truck).orderCode, BRPCAiMission::RefuelRendezvous);
            // The truck's target is the tank's slot plus one. It starts five hexes away, so a
            // distance below 5 shows that it has set out in the same run.
            EXPECT_EQ(w.T(0, truck).target1, tank + 1);
            EXPECT_LT(HexDistance({w.T(0, truck).col, w.T(0, truck).row}, {6, 1}), 5);
        }
        EXPECT_EQ(CollectGhostUnits(w.G()), "");
    }
}

TEST(LandRefit, WornUnitWithdrawsToASupplyBuildingUnderReplenishment) {
    Land w({"D.........", "..........", ".........."});
    // World sets the depot's refuel and rearm masks but not this one. Rule 29 and the supply mask
    // are both set up so that the worn tank has a building to recover in.
    w.DepotLand(0, 0).supplyMask = 0x1F;
    w.s.Building(0, 0, 1);
    w.G().RulesInForce().SetRule(29, 1);
    const int tank = w.Unit(0, Tank, 3, 1);
    // A full tank unit has ten machines of 10 points, so 30 points leave three machines.
    w.T(0, tank).strength = 30;
    w.Commands({Cmd(22, 5, 1)});
    EXPECT_EQ(w.Run(), 0);
    EXPECT_EQ((BRPCHexPoint{w.T(0, tank).col, w.T(0, tank).row}), (BRPCHexPoint{0, 0}));
    EXPECT_EQ(w.Acted(), (std::vector<std::string>{"22:0"}));
}

TEST(LandRefit, SupplyUnitGoesFirstToTheUnitThatCannotComeToIt) {
    Land w({"..............", "..............", ".............."});
    Supplies(w);
    const int truck = w.Unit(0, Truck, 6, 1);
    const int stuck = w.Unit(0, Tank, 10, 1);
    w.T(0, stuck).fuel = 0;  // cannot move at all
    // This tank is three hexes from the truck and the stuck one is four. A truck that simply took
    // the nearest would go the wrong way, so ending beside (10, 1) shows that being unable to move
    // comes first.
    const int mobile = w.Unit(0, Tank, 3, 1);
    w.T(0, mobile).fuel = 10;
    w.Commands({Cmd(4, 0, 2)});
    EXPECT_EQ(w.Run(), 0);
    EXPECT_EQ(HexDistance({w.T(0, truck).col, w.T(0, truck).row}, {10, 1}), 1);
}

TEST(LandRefit, WornUnitMergesIntoAPartnerThatHasActedWithinOneMove) {
    // Tanks of ten machines of 10 points; the command merges a unit of 5 or fewer machines into
    // a partner when the two come to 6 to 10 machines. The worn unit stands at (1, 1).
    struct Case {
        const char* name;
        bool replenishment;  // rule 29
        int wornStrength;
        int partnerCol;  // on row 1
        int partnerStrength;
        bool partnerActed;
        bool expectMerge;
    };
    const Case cases[] = {
        {"rule 29 off: no merge", false, 30, 4, 40, true, false},
        {"partner three hexes away merges", true, 30, 4, 40, true, true},
        {"partner beside it: merges where it stands", true, 30, 2, 40, true, true},
        {"partner six hexes away is beyond one move", true, 30, 7, 40, true, false},
        {"partner that has not acted yet", true, 30, 4, 40, false, false},
        {"together below the minimum of 6", true, 20, 4, 30, true, false},
        {"together above 10 machines", true, 30, 4, 80, true, false},
        {"unit of 6 machines is not worn enough", true, 60, 4, 40, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Land w({"..........", "..........", ".........."});
        w.G().RulesInForce().SetRule(29, c.replenishment ? 1 : 0);
        const int worn = w.Unit(0, Tank, 1, 1);
        const int partner = w.Unit(0, Tank, c.partnerCol, 1);
        w.T(0, worn).strength = static_cast<uint8_t>(c.wornStrength);
        w.T(0, partner).strength = static_cast<uint8_t>(c.partnerStrength);
        if (c.partnerActed) w.T(0, partner).flags |= kTroopActed;
        // The arguments are the limits from the comment above: at most 5 machines for the worn
        // unit and at least 6 together. So 30 + 40 points give 7 machines and merge, 20 + 30 give
        // 5 and do not, and 30 + 80 give 11, too many for one unit.
        w.Commands({Cmd(10, 5, 6)});
        EXPECT_EQ(w.Run(), 0);
        const BRPCTroop& p = w.T(0, partner);
        // The partner never moves, merge or not; it is the worn unit that walks to it and
        // disappears.
        EXPECT_EQ((BRPCHexPoint{p.col, p.row}), (BRPCHexPoint{c.partnerCol, 1}));
        if (c.expectMerge) {
            EXPECT_EQ(w.G().CountTroops(0), 1);
            // No points are lost in the merge: 30 and 40 leave one unit of 70 in the partner's
            // slot.
            EXPECT_EQ(p.strength, c.wornStrength + c.partnerStrength);
            EXPECT_EQ(w.Acted(), (std::vector<std::string>{"10:0"}));
        } else {
            EXPECT_EQ(w.G().CountTroops(0), 2);
            EXPECT_EQ(p.strength, c.partnerStrength);
            // A refused merge must leave no trace: two units with the partner's strength
            // unchanged, the worn one still at its start, and no offer counted as handled.
            EXPECT_EQ((BRPCHexPoint{w.T(0, worn).col, w.T(0, worn).row}), (BRPCHexPoint{1, 1}));
            EXPECT_TRUE(w.Acted().empty());
        }
        EXPECT_EQ(CollectGhostUnits(w.G()), "");
    }
}
