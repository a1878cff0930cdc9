// The transport, air and sea behaviours on small maps where one right move exists, run through
// the think list with the built-in behaviour table.
#include <cstring>

#include "ai/behave_transport.h"
#include "ai/think_codes.h"
#include "tests/ai/ai_world.h"

using namespace aitest;

namespace {
// A strait of sea between two shores; 'D' hexes are ports (a building terrain) unless a test
// makes them something else.
const std::vector<std::string> kStrait = {
    "...D~~~~....",
    "....~~~~.D..",
    "....~~~~....",
};

// Fixture for the strait map, with country 0 thinking and country 1 as its target. It keeps its
// own copy of the map rows so that terrain can be looked up by the glyph it was drawn with. Unlike
// the fixture of the ranged tests it leaves the home to each test and does not build grids or
// sight before a run.
struct Air : World {
    explicit Air(const std::vector<std::string>& rows = kStrait) : World(rows), layout(rows) {
        services.behaviours = BuiltInThinkBehaviours();
        G().GetCountry(0).targetCountry = 1;
        Weapon(Heli).transportClass = 4;  // loads anywhere
        Weapon(Heli).armSets[0].fuel = 200;
    }
    // The terrain record of the first hex drawn with the glyph.
    BRPCLand& LandOf(char glyph) {
        // Searches row by row and stops at the first match. Hexes drawn alike share one terrain
        // record, so a change through the result reaches all of them: on the strait map both (3,
        // 0) and (9, 1). A glyph that is not on the map yields terrain record 0.
        for (int r = 0; r < Height(); ++r)
            for (int c = 0; c < Width(); ++c)
                if (layout[r][c] == glyph)
                    return const_cast<BRPCLand&>(G().GetLand(G().TerrainAt(c, r).terrain));
        return const_cast<BRPCLand&>(G().GetLand(0));
    }
    void Ports() { LandOf('D').kind = kLandPort; }
    // Units of both sides may act again; the turn number moves on.
    void NextTurn() {
        // The flags outlast a run, so without this a unit that acted in one run would still count
        // as having acted in the next. Tests that span several turns call it after each run.
        for (int list = 0; list < 2; ++list)
            for (int i = 0; i < G().Troops().List(list).count; ++i)
                T(list, i).flags &= static_cast<uint16_t>(~(kTroopActed | kTroopFought));
        ++G().TurnState().turn;
    }
    uint16_t Ai(BRPCCountryAiField f) { return GetCountryAi(G().GetCountry(0), f); }
    // The civilians' weapon slot becomes a copy of the travel weapon as its deployed form; each
    // transforms into the other.
    BRPCWeapon& DeployedFormOf(int travel) {
        // The copy has to come first, since it would overwrite the link back to the travel weapon.
        // Anything both forms should share must be set on the travel weapon before the call;
        // changes made later through the returned reference affect the deployed form only. Links
        // hold the weapon index plus one.
        BRPCWeapon& deployed = Weapon(Civilian);
        deployed = Weapon(travel);
        deployed.transformTo = static_cast<uint16_t>(travel + 1);
        Weapon(travel).transformTo = static_cast<uint16_t>(Civilian + 1);
        return deployed;
    }
    std::vector<std::string> layout;
};

// The weapon flies high and sees `sight` hexes on every layer.
void HighFlyingScout(BRPCWeapon& w, int sight) {
    w.layer = 0;
    w.moveType = 0;
    for (uint8_t& r : w.searchRadius) r = static_cast<uint8_t>(sight);
}

// For units of list 0 only. The link to the carrier stores slot and list plus one each, so carrier
// slot 0 appears as 1 and list 0 as 1. The flag must be set too; matching numbers alone do not
// count as being aboard.
bool Aboard(Air& w, int unit, int carrier) {
    const BRPCTroop& u = w.T(0, unit);
    return (u.flags & kTroopAboard) && u.carrier == carrier + 1 && u.carrierList == 1;
}
}  // namespace

// The infantry stands at (0, 1) on the west shore and the way east is sea. It has to find a hex
// where a transport of its country can pick it up, which depends on its own carried class, on the
// loading class of the helicopter and on the terrain of the 'D' hexes.
TEST(TransportRequest, UnitCutOffByTheSeaWalksToALoadingPoint) {
    struct Case {
        const char* name;
        int carriedClass;    // of the infantry
        int loadingClass;    // of the country's helicopter
        bool shallows;       // the 'D' hexes are shallows without a building, else own ports
        bool expectRequest;  // a meeting hex is recorded
    };
    const Case cases[] = {
        {"port served by a port transport", 2, 5, false, true},
        {"shallows: the unit waits on the land beside it", 2, 6, true, true},
        {"carried class 6 fits no loading point", 6, 5, false, false},
        {"no transport of the country loads at a port", 2, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Air w;
        if (c.shallows) {
            // The change covers both 'D' hexes, and no building is placed in this row, so the
            // loading point is recognised by its terrain alone.
            w.LandOf('D').kind = kLandShallows;
            w.LandOf('D').moveCost[9] = 1;
        } else {
            w.Ports();
            w.s.Building(3, 0, 1);
            w.s.Building(9, 1, 0);
        }
        w.Weapon(Infantry).carriedClass = static_cast<uint8_t>(c.carriedClass);
        w.Weapon(Heli).transportClass = static_cast<uint16_t>(c.loadingClass);
        const int inf = w.Unit(0, Infantry, 0, 1);
        w.Unit(0, Heli, 11, 0);  // far away on the other shore
        w.Commands({Cmd(17)});
        EXPECT_EQ(w.Run(), 0);
        const BRPCTroop& u = w.T(0, inf);
        // Holds in every row: the request is counted even when no meeting hex could be found. Only
        // the hex tells the two outcomes apart.
        EXPECT_EQ(w.Ai(BRPCCountryAiField::RequestCount), 1);
        if (c.expectRequest) {
            EXPECT_EQ(u.missionCode, BRPCAiState::TransportAsked);
            // The meeting hex is packed as column plus one plus 256 times the row, so (3, 0) gives
            // 4. The added one keeps a hex in column 0 distinct from 0, which stands for no
            // meeting hex.
            EXPECT_EQ(w.Ai(BRPCCountryAiField::RequestHex), 3 + 1);
            EXPECT_EQ(w.Ai(BRPCCountryAiField::RequestUnit), inf + 1);
            if (c.shallows) {
                // The hex recorded is the shallows itself, but the unit must stop one hex away
                // from it, on land.
                EXPECT_EQ(HexDistance({u.col, u.row}, {3, 0}), 1);
            } else {
                EXPECT_EQ(u.col, 3);
                EXPECT_EQ(u.row, 0);
            }
        } else {
            // Without a usable loading point the unit must not be left waiting, so its mission
            // code stays empty as well.
            EXPECT_EQ(u.missionCode, BRPCAiState::None);
            EXPECT_EQ(w.Ai(BRPCCountryAiField::RequestHex), 0);
        }
        EXPECT_EQ(CollectGhostUnits(w.G()), "");
    }
}

// Each row sets up one stage of a transport's work and runs a single command on it. The stages are
// tested apart from each other, so a failure in the complete crossing further down can be traced
// to one of them.
TEST(TransportMission, SingleMoves) {
    enum Check { Boards, FetchesWaiting, ClaimsOccupier, DeliversBesideBuilding };
    struct Case {
        const char* name;
        int command;
        Check check;
    };
    const Case cases[] = {
        {"cut-off infantry boards the helicopter in reach", 9, Boards},
        {"helicopter fetches the unit waiting at the meeting hex", 11, FetchesWaiting},
        {"empty helicopter claims an occupier and drives to it", 11, ClaimsOccupier},
        {"loaded helicopter stops beside a building to take", 12, DeliversBesideBuilding},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Air w;
        w.Ports();
        w.s.Building(3, 0, 1);
        w.s.Building(9, 1, 0);  // neutral, across the strait
        w.SetHome(0, 0, 0);
        int inf = -1, heli = -1;
        switch (c.check) {
            case Boards:
                inf = w.Unit(0, Infantry, 1, 1);
                heli = w.Unit(0, Heli, 3, 1);
                break;
            case FetchesWaiting:
                heli = w.Unit(0, Heli, 0, 2);
                // The helicopter starts with the order already given, and no unit is placed at the
                // meeting hex. The row therefore shows that the order ends on arrival.
                w.T(0, heli).orderCode = BRPCAiMission::FetchWaitingUnit;
                // The meeting hex in the same packing as in a request: column 3 and row 0 give 4.
                w.T(0, heli).target1 = (3 + 1) + 256 * 0;
                break;
            case ClaimsOccupier:
                heli = w.Unit(0, Heli, 0, 2);
                inf = w.Unit(0, Infantry, 2, 0);
                w.T(0, inf).flags |= kTroopActed;  // it does not walk away first
                break;
            case DeliversBesideBuilding:
                heli = w.Unit(0, Heli, 3, 1);
                // The next free slot is the current length of the list. It must be read before the
                // unit is added, because the call needs the slot number and the checks use it
                // again.
                inf = w.G().Troops().List(0).count;
                w.s.Aboard(0, inf, Infantry, 0, heli);
                break;
        }
        w.Commands({Cmd(c.command)});
        EXPECT_EQ(w.Run(), 0);
        const BRPCTroop& h = w.T(0, heli);
        switch (c.check) {
            case Boards:
                EXPECT_TRUE(Aboard(w, inf, heli));
                break;
            case FetchesWaiting:
                EXPECT_EQ(h.col, 3);
                EXPECT_EQ(h.row, 0);
                EXPECT_EQ(h.orderCode, BRPCAiMission::None);
                break;
            case ClaimsOccupier:
                EXPECT_EQ(h.orderCode, BRPCAiMission::FetchOccupier);
                // The claim stores the plain slot of the occupier, without the added one that an
                // airlift order uses.
                EXPECT_EQ(h.target1, inf);
                // The passenger has already acted and keeps its hex, so ending next to it is as
                // good as ending on it.
                EXPECT_LE(HexDistance({h.col, h.row}, {2, 0}), 1);
                break;
            case DeliversBesideBuilding:
                EXPECT_EQ(h.orderCode, BRPCAiMission::DeliverCargo);
                // Building numbers in orders are one higher than the index: the neutral building
                // was placed second, has index 1 and appears as 2.
                EXPECT_EQ(h.target1, 2);
                // Exactly one hex: the helicopter must stop beside the building and not on it, and
                // the infantry is still aboard after this run.
                EXPECT_EQ(HexDistance({h.col, h.row}, {9, 1}), 1);
                EXPECT_TRUE(Aboard(w, inf, heli));
                break;
        }
        EXPECT_EQ(CollectGhostUnits(w.G()), "");
    }
}

// Helicopters are handled in slot order, so the farthest one claims the infantry first at cost 5.
// The next undercuts it with 3 and claims as well, and the third offers 4, which does not beat 3.
// The first helicopter keeps its order in this run.
TEST(TransportMission, NearerTransportTakesOverAClaimAFartherOneMade) {
    Air w({"..........", "..........", ".........."});
    w.SetHome(0, 0, 0);
    const int inf = w.Unit(0, Infantry, 5, 1);
    w.T(0, inf).flags |= kTroopActed;
    const int far = w.Unit(0, Heli, 0, 1);    // cost 5
    const int near = w.Unit(0, Heli, 8, 1);   // cost 3
    const int third = w.Unit(0, Heli, 9, 1);  // cost 4: above the claim of 3
    w.Commands({Cmd(11)});
    EXPECT_EQ(w.Run(), 0);
    EXPECT_EQ(w.T(0, far).orderCode, BRPCAiMission::FetchOccupier);
    EXPECT_EQ(w.T(0, near).orderCode, BRPCAiMission::FetchOccupier);
    // The cost of a claim is kept in target2 of the claiming transport, and that is what a later
    // transport has to undercut.
    EXPECT_LT(w.T(0, near).target2, w.T(0, far).target2);
    EXPECT_EQ(w.T(0, third).orderCode, BRPCAiMission::None);  // no building to go to either
}

// Plays the whole cycle over several turns: boarding, crossing, taking the building, return. The
// three milestones are recorded as they occur, because how many turns each stage needs is not
// fixed; only the limit of 8 turns is.
TEST(TransportMission, CarriesTheInfantryAcrossTheStraitAndComesBack) {
    Air w;
    w.Ports();
    w.LandOf('D').stowCapacity = 2;
    w.s.Building(3, 0, 1);
    w.s.Building(9, 1, 0);
    w.SetHome(0, 0, 0);
    w.G().RulesInForce().SetRule(6, 1);  // stowing
    const int inf = w.Unit(0, Infantry, 0, 1);
    const int heli = w.Unit(0, Heli, 1, 2);
    // The list serves both units: 12 moves a loaded transport, 11 an empty one, 9 lets the
    // infantry board, and 17 makes it ask for a transport if it is cut off. The helicopter's
    // commands stand before those of the infantry.
    w.Commands({Cmd(12), Cmd(11), Cmd(9), Cmd(1), Cmd(17)});
    bool carried = false, taken = false, back = false;
    for (int turn = 0; turn < 8 && !back; ++turn) {
        EXPECT_EQ(w.Run(), 0);
        const BRPCTroop& u = w.T(0, inf);
        const BRPCTroop& h = w.T(0, heli);
        // Seen only between runs, so the infantry has to be aboard at the end of at least one run
        // for this to be noticed.
        if (Aboard(w, inf, heli)) carried = true;
        // Off the transport the infantry is always on land.
        if (!(u.flags & kTroopAboard)) {
            // While aboard, the unit may well be over water with its carrier, hence the test of
            // the flag first.
            EXPECT_NE(w.G().GetLand(w.G().TerrainAt(u.col, u.row).terrain).kind, kLandSea);
        }
        if (w.G().GetBuilding(1).owner == 1) taken = true;
        // The helicopter starts in column 1, so being west of the strait means something only
        // after the building was taken.
        if (taken && h.col <= 3) back = true;
        EXPECT_EQ(CollectGhostUnits(w.G()), "");
        w.NextTurn();
    }
    EXPECT_TRUE(carried);
    EXPECT_TRUE(taken) << "the infantry never took the building across the strait";
    EXPECT_TRUE(back) << "the helicopter did not come back";
}

// The aircraft starts at (5, 1) with sight 4 and the enemy tank stands at (12, 2), out of sight. A
// completed flight must bring the tank into view, so the test judges the flight by what it reveals
// and not only by the order it leaves behind.
TEST(ReconFlight, FliesOverTheEnemyBuildingOrTurnsHomeWithoutFuel) {
    struct Case {
        const char* name;
        int fuel;  // of the recon aircraft (tank 50)
        bool expectFlight;
    };
    const Case cases[] = {
        {"full tanks: a recon flight toward the enemy building", 50, true},
        {"too little fuel to get back: no flight, it refits", 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w({"D.............", "..............", ".............D"});
        w.services.behaviours = BuiltInThinkBehaviours();
        w.G().GetCountry(0).targetCountry = 1;
        w.SetHome(0, 200, 200);
        HighFlyingScout(w.Weapon(Recon), 4);
        w.s.Building(0, 0, 1);   // own depot: refuels aircraft
        w.s.Building(13, 2, 2);  // the enemy's
        const int recon = w.Unit(0, Recon, 5, 1);
        w.T(0, recon).fuel = static_cast<uint16_t>(c.fuel);
        const int hidden = w.Unit(1, Tank, 12, 2);
        w.G().RulesInForce().SetRule(3, 1);
        // World does not do this in its own Run, so the test has to build the grids and the sight
        // itself, after the units are placed and the fog rule is set.
        w.G().CreateSpatialGrids();
        w.G().RecomputeVisibility();
        // If the tank were visible already, finding it in sight after the flight would prove
        // nothing, so the test stops here in that case.
        ASSERT_FALSE(w.G().IsTroopSeenBy(0, 1, hidden));
        // The flight is tried first and the refit second. An aircraft that the flight command
        // rejects for lack of fuel is still free for the refit, and that is what the second row
        // relies on.
        w.Commands({Cmd(2), Cmd(3, 60, 3)});
        EXPECT_EQ(w.Run(), 0);
        const BRPCTroop& u = w.T(0, recon);
        if (c.expectFlight) {
            EXPECT_EQ(u.orderCode, BRPCAiMission::ReconFlight);
            EXPECT_EQ(u.target2, 2);
            // The enemy building was placed second and has index 1, stored as 2.
            EXPECT_EQ(u.target3, 2);
            EXPECT_GE(u.target1, 4);
            EXPECT_LE(u.target1, 7);
            EXPECT_GT(u.col, 5);
            EXPECT_TRUE(w.G().IsTroopSeenBy(0, 1, hidden)) << "the flight did not look near the building";
        } else {
            EXPECT_EQ(u.orderCode, BRPCAiMission::None);
            // Moving west is enough, since the depot lies at (0, 0); the aircraft need not arrive
            // in this run.
            EXPECT_LT(u.col, 5);  // toward its depot
            EXPECT_FALSE(w.G().IsTroopSeenBy(0, 1, hidden));
        }
        EXPECT_EQ(CollectGhostUnits(w.G()), "");
    }
}

// The map has a single port at (3, 0), so the goal of the patrol is known although the command
// could otherwise choose. The warship starts at (7, 2) in the far corner of the sea and must end
// the run closer to that port.
TEST(SeaPatrol, WarshipPatrolsToAFriendlyPortAndIsNeverCountedAsHandled) {
    Air w({"...D~~~~....", "....~~~~....", "....~~~~...."});
    w.Ports();
    w.s.Building(3, 0, 1);
    const int ship = w.Unit(0, Ship, 7, 2);
    w.Commands({Cmd(18)});
    EXPECT_EQ(w.Run(), 0);
    const BRPCTroop& s = w.T(0, ship);
    EXPECT_EQ(s.orderCode, BRPCAiMission::PatrolSea);
    // A patrol stores column and row of its port as they are, without an added one: 3 and 0.
    EXPECT_EQ(s.target2, 3);
    EXPECT_EQ(s.target3, 0);
    EXPECT_GE(s.target1, 4);
    EXPECT_LE(s.target1, 8);
    EXPECT_LT(HexDistance({s.col, s.row}, {3, 0}), HexDistance({7, 2}, {3, 0}));
    // The ship has moved and holds an order but leaves no entry, so later commands of the list may
    // still use it.
    EXPECT_TRUE(w.Acted().empty());
}

// The artillery starts nine columns from the own building at (10, 1) and needs several turns to
// get there before it can change its form. In the second row a unit of the deployed weapon stands
// beside the building, and this alone must keep the artillery from setting out.
TEST(TransformingUnit, DeploysNearAnOwnBuildingAndComesBack) {
    struct Case {
        const char* name;
        bool otherDeployedNear;  // an own unit of the deployed weapon already stands there
    };
    const Case cases[] = {
        {"travels to the building and deploys", false},
        {"never deploys beside another deployed unit", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Air w({"............", "..........D.", "............"});
        w.SetHome(0, 0, 0);
        // The civilians' weapon slot becomes the artillery's deployed form: slower, longer range.
        BRPCWeapon& deployed = w.DeployedFormOf(Artillery);
        std::strncpy(deployed.name, "deployed", sizeof deployed.name - 1);
        // Set on the copy only, so the travelling form keeps its speed for the approach.
        deployed.armSets[0].move = 1;
        w.s.Building(10, 1, 1);
        const int gun = w.Unit(0, Artillery, 1, 1);
        const int other = c.otherDeployedNear ? w.Unit(0, Civilian, 10, 2) : -1;
        w.Commands({Cmd(8)});
        bool transformed = false;
        for (int turn = 0; turn < 4 && !transformed; ++turn) {
            // The flag is needed in each turn, since it is cleared at the end of every pass of the
            // loop. Without it the other unit, which runs through the same command, could leave
            // and free the place.
            if (other >= 0) w.T(0, other).flags |= kTroopActed;  // it holds its spot
            EXPECT_EQ(w.Run(), 0);
            // Transforming replaces the weapon of the unit in its slot, so the slot number stays
            // valid and the new weapon shows that it happened.
            transformed = w.T(0, gun).weapon == Civilian;
            w.NextTurn();
        }
        const BRPCTroop& g = w.T(0, gun);
        EXPECT_EQ(transformed, !c.otherDeployedNear);
        if (transformed) {
            EXPECT_LE(HexDistance({g.col, g.row}, {10, 1}), 4);
            // The order outlasts the transformation; the deployed unit still carries it while it
            // stands there.
            EXPECT_EQ(g.orderCode, BRPCAiMission::DeployNearBuilding);
        } else {
            EXPECT_EQ(g.orderCode, BRPCAiMission::None);
            // The unit must not even start the journey: no order and still in its first column.
            EXPECT_EQ(g.col, 1);
        }
        EXPECT_EQ(CollectGhostUnits(w.G()), "");
    }
}

// The unit starts in its deployed form with the matching order, as if it had just arrived. Runs
// are counted until it changes back, once with full arms and once with the long arm empty.
TEST(TransformingUnit, DeployedUnitStaysEightTurnsOrLeavesWhenItsLongestArmIsEmpty) {
    struct Case {
        const char* name;
        bool emptyLongArm;
        int expectTurnsDeployed;  // runs in the deployed form before it transforms back
    };
    const Case cases[] = {
        {"eight consecutive turns, then back to travel", false, 8},
        {"the longest-range arm used up: back at once", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Air w({"............", "..........D.", "............"});
        w.SetHome(0, 0, 0);
        BRPCWeapon& deployed = w.DeployedFormOf(Artillery);
        deployed.armSets[0].move = 1;
        deployed.arms[0].range = 1;
        // Range 8 against range 1 makes arm 1 the longest. The other arm keeps its 5 rounds in
        // both rows, so having something left to fire does not hold the unit in place.
        deployed.arms[1].range = 8;
        deployed.armSets[0].ammo[0] = 5;
        deployed.armSets[0].ammo[1] = 5;
        w.s.Building(10, 1, 1);
        const int gun = w.Unit(0, Civilian, 9, 1);
        BRPCTroop& g = w.T(0, gun);
        g.ammo[0] = 5;
        g.ammo[1] = c.emptyLongArm ? 0 : 5;
        g.orderCode = BRPCAiMission::DeployNearBuilding;
        // The only building has index 0 and is stored as 1.
        g.target1 = 1;
        w.Commands({Cmd(8)});
        int deployedRuns = 0;
        // Twelve passes exceed the eight expected, so a unit that stays too long gives a wrong
        // count and is not hidden by the end of the loop.
        for (int turn = 0; turn < 12; ++turn) {
            EXPECT_EQ(w.Run(), 0);
            // The run in which the unit changes back is not counted, as the loop ends before the
            // increment. Eight deployed runs thus mean a change in the ninth, and 0 means a change
            // in the very first.
            if (w.T(0, gun).weapon != Civilian) break;
            ++deployedRuns;
            w.NextTurn();
        }
        EXPECT_EQ(w.T(0, gun).weapon, Artillery);
        EXPECT_EQ(deployedRuns, c.expectTurnsDeployed);
        EXPECT_EQ(CollectGhostUnits(w.G()), "");
    }
}

// A draw by weight over a total of 0 has no share to give to any hex. The lone candidate must be
// chosen all the same, or the loaded helicopter would stay over the sea with no order.
TEST(TransportMission, LandingHexWhenEveryWeightIsZero) {
    // The only port where the loaded ship-bound helicopter may unload is the target's home
    // itself: its weight (home distance) is 0, and the draw still picks it.
    Air w({"............", "....~~~~....", "....~~~~...D"});
    w.Ports();
    w.s.Building(11, 2, 1);
    // This class loads and unloads at ports, so the land hexes around are no candidates and (11,
    // 2) is the only one.
    w.Weapon(Heli).transportClass = 5;
    const int heli = w.Unit(0, Heli, 5, 1);
    const int inf = w.G().Troops().List(0).count;
    w.s.Aboard(0, inf, Infantry, 0, heli);
    w.Commands({Cmd(12)});
    EXPECT_EQ(w.Run(), 0);
    const BRPCTroop& h = w.T(0, heli);
    EXPECT_EQ(h.orderCode, BRPCAiMission::GoToLandingHex);
    // Here column and row are stored plus one each, 12 and 3, unlike the port of a sea patrol.
    EXPECT_EQ(h.target2, 11 + 1);
    EXPECT_EQ(h.target3, 2 + 1);
    EXPECT_GT(h.col, 5);
    // The port is six columns from the start and the run only has to bring the helicopter closer;
    // the infantry must not be set down on the way.
    EXPECT_TRUE(Aboard(w, inf, heli));
}

// An airlift consists of two orders that belong together: the helicopter names its passenger, and
// the passenger waits for the lift with a building as its goal. The second row leaves out the
// passenger's half, and the helicopter must then give up its own order instead of flying on.
TEST(TransportMission, AirliftCarriesTheOccupierOrEndsWhenItsMissionIsGone) {
    struct Case {
        const char* name;
        bool occupierKeepsMission;
    };
    const Case cases[] = {
        {"the occupier is flown to the building and takes it", true},
        {"the occupier left its mission: the airlift ends", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Air w;
        w.s.Building(9, 1, 0);
        const int heli = w.Unit(0, Heli, 2, 2);
        const int inf = w.G().Troops().List(0).count;
        w.s.Aboard(0, inf, Infantry, 0, heli);
        w.T(0, inf).fuel = 50;
        w.T(0, heli).orderCode = BRPCAiMission::Airlift;
        // The passenger's slot plus one, so that slot 0 can be told from an empty field.
        w.T(0, heli).target1 = static_cast<uint16_t>(inf + 1);
        if (c.occupierKeepsMission) {
            w.T(0, inf).orderCode = BRPCAiMission::AwaitAirlift;
            // The goal is the only building, index 0 stored as 1. The helicopter's order holds no
            // building, so the destination comes from the passenger.
            w.T(0, inf).target1 = 1;
        }
        if (!c.occupierKeepsMission) {
            w.Commands({Cmd(11)});
            EXPECT_EQ(w.Run(), 0);
            EXPECT_EQ(w.T(0, heli).orderCode, BRPCAiMission::None);
            EXPECT_EQ(w.T(0, heli).col, 2);  // an empty-transport step found nothing to carry it to
            continue;
        }
        // The helicopter's command comes first, so the infantry can act on its own in the same run
        // if it has been set down by then.
        w.Commands({Cmd(11), Cmd(1)});
        bool taken = false;
        for (int turn = 0; turn < 4 && !taken; ++turn) {
            EXPECT_EQ(w.Run(), 0);
            taken = w.G().GetBuilding(0).owner == 1;
            EXPECT_EQ(CollectGhostUnits(w.G()), "");
            w.NextTurn();
        }
        EXPECT_TRUE(taken);
        // The building must be taken by the infantry on foot, so it may no longer be aboard at the
        // end.
        EXPECT_FALSE(w.T(0, inf).flags & kTroopAboard);
    }
}

// Goes through the full life of the unit: travel to the building, transformation, staying while
// the building is held, and changing back once the owner changes. The steps build on each other,
// so their order matters.
TEST(RadarUnit, DeploysNearAnOwnBuildingAndPacksUpWhenItIsLost) {
    Air w({"............", "..........D.", "............"});
    w.SetHome(0, 0, 0);
    // The anti-air weapon becomes a radar vehicle; the civilians' slot is its deployed form.
    w.Weapon(AntiAir).role = BRPCWeaponRole::AirDefenceRadar;
    // Has to precede the creation of the deployed form, which copies the radii. The deployed form
    // then gets 8 in its first entry against 2 while travelling.
    for (uint8_t& r : w.Weapon(AntiAir).searchRadius) r = 2;
    BRPCWeapon& deployed = w.DeployedFormOf(AntiAir);
    deployed.searchRadius[0] = 8;
    // With no movement at all, the deployed form cannot leave its hex, so it has to transform back
    // before it can go anywhere.
    deployed.armSets[0].move = 0;
    w.s.Building(10, 1, 1);
    const int radar = w.Unit(0, AntiAir, 1, 1);
    w.Commands({Cmd(18)});
    bool deployedSeen = false;
    for (int turn = 0; turn < 5 && !deployedSeen; ++turn) {
        EXPECT_EQ(w.Run(), 0);
        deployedSeen = w.T(0, radar).weapon == Civilian;
        w.NextTurn();
    }
    // The remaining steps make sense only for a deployed unit, so the test ends here if the loop
    // ran out of turns.
    ASSERT_TRUE(deployedSeen);
    EXPECT_LE(HexDistance({w.T(0, radar).col, w.T(0, radar).row}, {10, 1}), 4);
    EXPECT_EQ(w.Run(), 0);  // held building: it stays
    EXPECT_EQ(w.T(0, radar).weapon, Civilian);
    w.NextTurn();
    // Owner byte 2 hands the building to country 1. The radar must react in the very next run,
    // changing its weapon back and dropping its order.
    w.G().GetBuilding(0).owner = 2;
    EXPECT_EQ(w.Run(), 0);
    EXPECT_EQ(w.T(0, radar).weapon, AntiAir);
    EXPECT_EQ(w.T(0, radar).orderCode, BRPCAiMission::None);
}

// The order names both the slot of the escorted ship and the weapon it held. Here the slot holds a
// warship while the order expects the helicopter weapon, so the escort no longer fits. One run
// must both end it and start a patrol to the port at (3, 0).
TEST(SeaPatrol, EscortOfAShipThatIsGoneEndsAndTheWarshipPatrols) {
    Air w({"...D~~~~....", "....~~~~....", "....~~~~...."});
    w.Ports();
    w.s.Building(3, 0, 1);
    const int ship = w.Unit(0, Ship, 7, 2);
    BRPCTroop& s = w.T(0, ship);
    s.orderCode = BRPCAiMission::EscortSea;
    s.target1 = Heli;  // the escorted slot now holds another weapon
    s.target2 = 0;
    s.target3 = static_cast<uint16_t>(ship);
    w.Commands({Cmd(14)});
    EXPECT_EQ(w.Run(), 0);
    EXPECT_EQ(w.T(0, ship).orderCode, BRPCAiMission::PatrolSea);
    // Was 0 under the escort order and is now the port's column, so the field has been written
    // anew for the patrol.
    EXPECT_EQ(w.T(0, ship).target2, 3);
}

// With 25 buildings a tenth is 2.5, rounded up to 3 candidates. The test repeats the choice from
// six different points of the random sequence, and each result must fall among these three.
TEST(ReconFlight, TargetIsOneOfTheNearestTenthOfTheEnemyBuildings) {
    std::string shore(30, '.');
    for (int c = 5; c < 30; ++c) shore[c] = 'D';
    for (int shift = 0; shift < 6; ++shift) {
        SCOPED_TRACE(shift);
        Air w({std::string(30, '.'), std::string(30, '.'), shore});
        HighFlyingScout(w.Weapon(Recon), 3);
        // Placed from west to east with the aircraft in column 1, so the index of a building is
        // also its rank by distance and can be checked directly.
        for (int c = 5; c < 30; ++c) w.s.Building(c, 2, 2);  // 25 buildings, nearest first
        const int recon = w.Unit(0, Recon, 1, 0);
        w.G().CreateSpatialGrids();
        w.G().RecomputeVisibility();
        // Each draw moves the sequence on by one step, so every pass of the outer loop makes its
        // choice from another position.
        for (int k = 0; k < shift; ++k) w.G().Random(0, 9);
        w.Commands({Cmd(2)});
        EXPECT_EQ(w.Run(), 0);
        const BRPCTroop& u = w.T(0, recon);
        ASSERT_EQ(u.orderCode, BRPCAiMission::ReconFlight);
        EXPECT_GE(u.target3, 1);
        // Stored as index plus one, so ranks 0 to 2 appear as 1 to 3.
        EXPECT_LE(u.target3, 3);  // positions 0-2 of the 25 sorted by distance
    }
}

// The aircraft is in column 31 with 31 fuel, the depot in column 0 and the enemy building in
// column 39. Flying east uses fuel and lengthens the way back at the same time, so the flight must
// be refused although the tanks are more than half full.
TEST(ReconFlight, NoFlightFromWhichTheAircraftCouldNotGetBackToFuel) {
    // 62 % in the tanks, but the only depot lies farther from the flight's end than the fuel
    // left would carry it.
    std::vector<std::string> rows(3, std::string(40, '.'));
    rows[0][0] = 'D';
    rows[2][39] = 'D';
    World w(rows);
    w.services.behaviours = BuiltInThinkBehaviours();
    w.G().GetCountry(0).targetCountry = 1;
    w.SetHome(0, 200, 200);
    HighFlyingScout(w.Weapon(Recon), 4);
    w.s.Building(0, 0, 1);
    w.s.Building(39, 2, 2);
    const int recon = w.Unit(0, Recon, 31, 1);
    // 31 of 50 is the 62 % named above.
    w.T(0, recon).fuel = 31;
    w.G().CreateSpatialGrids();
    w.G().RecomputeVisibility();
    w.Commands({Cmd(2)});
    EXPECT_EQ(w.Run(), 0);
    EXPECT_EQ(w.T(0, recon).orderCode, BRPCAiMission::None);
    EXPECT_EQ(w.T(0, recon).col, 31);
    // The refusal must not count as an action: no order, no move and no entry, which leaves the
    // aircraft free for later commands.
    EXPECT_TRUE(w.Acted().empty());
}
