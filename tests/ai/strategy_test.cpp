// The country-wide steps of a think run: the target country, the threat flag, the airlift,
// the transport request, the home guards and the objective defence.
#include <cstring>

#include "ai/think_codes.h"
#include "tests/ai/ai_world.h"

using namespace aitest;

namespace {
// A one-row corridor of `width` plain hexes; country 0 at its west end.
World Corridor(int width) { return World({std::string(width, '.'), std::string(width, '.')}); }

// Runs the choice on a thinker built for this call and reads the answer back from country 0's
// record, so callers must set the old target, turn and homes first.
int ChooseTarget(World& w) {
    BRPCThinker t(w.G(), 0, w.stop, w.services);
    t.ChooseTargetCountry();
    return w.G().GetCountry(0).targetCountry;
}
}  // namespace

// The old target stands between the fifth turns; otherwise the enemy homes are weighed, and the
// owners' buildings decide when no home is near. With no enemy the field ends as 8, which is no
// country's number here.
TEST(ThinkStrategy, TargetCountry) {
    struct Case {
        const char* name;
        int turn;
        // Target country before the run: 2 tells a kept target from a new choice of 1, and 8 means
        // that none was set.
        int kept;
        std::vector<std::pair<int, int>> enemies;    // (country, home column)
        std::vector<std::pair<int, int>> buildings;  // (owner country, column)
        int expected;
    };
    // In the last "none near" case country 1 has the nearer home, 30 against 40, yet country 2
    // wins because its building stands at column 5 and not at column 12.
    const Case cases[] = {
        {"kept between the fifth turns", 3, 2, {{1, 20}, {2, 40}}, {}, 2},
        {"chosen anew on turn 5", 5, 2, {{1, 20}, {2, 40}}, {}, 1},
        {"the only candidate", 1, 8, {{3, 44}}, {}, 3},
        {"the nearer is always near enough", 1, 8, {{1, 40}, {2, 20}}, {}, 2},
        {"none near: an owner without buildings scores 0", 1, 8, {{1, 30}, {2, 40}}, {{1, 10}}, 2},
        {"none near: the nearer building wins", 1, 8, {{1, 30}, {2, 40}}, {{1, 12}, {2, 5}}, 2},
        {"no enemy at all", 1, 8, {}, {}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w = Corridor(45);
        // Country 1 is taken out of play first, so that only the countries listed in the case are
        // candidates. The loop below may bring it back, hence this order.
        w.G().GetCountry(1).player = 0;
        w.G().GetCountry(1).participation = 0;
        for (auto [country, col] : c.enemies) {
            w.s.Country(country, 2);
            w.SetHome(country, col, 0);
        }
        // A building's owner is stored as country + 1, with 0 for neutral: country 2 is passed as
        // 3.
        for (auto [owner, col] : c.buildings) w.s.Building(col, 1, owner + 1);
        w.G().TurnState().turn = static_cast<uint16_t>(c.turn);
        w.G().GetCountry(0).targetCountry = static_cast<uint16_t>(c.kept);
        EXPECT_EQ(ChooseTarget(w), c.expected);
    }
}

TEST(ThinkStrategy, AlliedTargetIsReplaced) {
    World w = Corridor(20);
    w.G().GetCountry(0).targetCountry = 1;
    w.G().GetCountry(0).alliance = 3;  // allied with country 1: no candidate is left
    w.G().GetCountry(1).alliance = 3;
    // The field held 1 before, so the 8 was written by this run and is not a leftover.
    EXPECT_EQ(ChooseTarget(w), 8);
}

TEST(ThinkStrategy, ThreatFlagWantsASeenEnemyOnTheGroundNearHome) {
    struct Case {
        const char* name;
        int kind;
        int col;
        bool seen;
        bool expected;
    };
    // Each later row differs from the first in one point only: the distance, the kind of unit or
    // whether it is seen.
    const Case cases[] = {
        {"seen tank near home", Tank, 2, true, true},
        {"tank too far", Tank, 6, true, false},
        {"aircraft", Fighter, 2, true, false},
        {"unseen tank", Tank, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w = Corridor(45);  // enemy home 44 away: radius 4
        w.SetHome(1, 44, 0);
        w.G().RulesInForce().SetRule(3, 1);
        w.Unit(1, c.kind, c.col, 0);
        w.G().CreateSpatialGrids();
        if (c.seen) {
            // A radius of 9 in every entry lets the recon unit at column 0 see as far as column 6,
            // so the far tank fails by its distance from home and not for want of sight.
            for (uint8_t& r : w.Weapon(Recon).searchRadius) r = 9;
            w.Unit(0, Recon, 0, 1);
        }
        // Sight depends on the units and radii set above, so it is worked out after them and
        // before the flag is read.
        w.G().RecomputeVisibility();
        BRPCThinker t(w.G(), 0, w.stop, w.services);
        t.UpdateThreatFlag();
        EXPECT_EQ(t.ThreatFlag(), c.expected);
    }
}

TEST(ThinkStrategy, AirliftToAnIsolatedBuilding) {
    World w({"....~~..", "....~~..", "....~~.."});
    // The enemy home is put on the infantry's side of the water, which leaves the building at
    // column 7 as the place that needs a flight.
    w.SetHome(1, 3, 2);
    w.s.Building(7, 1, 0);  // beyond the water: no infantry reaches it
    const int inf = w.Unit(0, Infantry, 1, 0);
    const int heli = w.Unit(0, Heli, 2, 2);
    BRPCThinker t(w.G(), 0, w.stop, w.services);
    t.PlanStrategicMissions();
    // The orders are paired: the infantry waits with the building as its target, and the
    // helicopter's target is that infantry. Both targets are stored as index + 1, so building 0
    // reads as 1.
    EXPECT_EQ(w.T(0, inf).orderCode, BRPCAiMission::AwaitAirlift);
    EXPECT_EQ(w.T(0, inf).target1, 1);
    EXPECT_EQ(w.T(0, heli).orderCode, BRPCAiMission::Airlift);
    EXPECT_EQ(w.T(0, heli).target1, inf + 1);
    // A building someone reaches on foot is no airlift target.
    World w2;
    w2.s.Building(7, 1, 0);
    const int inf2 = w2.Unit(0, Infantry, 1, 0);
    w2.Unit(0, Heli, 2, 2);
    BRPCThinker t2(w2.G(), 0, w2.stop, w2.services);
    t2.PlanStrategicMissions();
    EXPECT_EQ(w2.T(0, inf2).orderCode, 0);
}

// The request hex packs column + 1 in the low byte and the row in the high byte: column 3, row 1
// gives 4 + 256 = 260.
TEST(ThinkStrategy, TransportRequestIsServedOrDroppedOnce) {
    World w;
    BRPCCountry& c = w.G().GetCountry(0);
    // A request naming a unit that does not exist (a bad saved game) is dropped.
    SetCountryAi(c, BRPCCountryAiField::RequestHex, static_cast<uint16_t>((3 + 1) + 256 * 1));
    SetCountryAi(c, BRPCCountryAiField::RequestUnit, 40);
    SetCountryAi(c, BRPCCountryAiField::RequestCount, 2);
    const int heli = w.Unit(0, Heli, 6, 1);
    BRPCThinker t(w.G(), 0, w.stop, w.services);
    t.PlanStrategicMissions();
    // All three fields must be cleared together, or a later run would find half a request. The
    // helicopter is free to serve, yet gets no order for a unit that is not there.
    EXPECT_EQ(GetCountryAi(c, BRPCCountryAiField::RequestHex), 0);
    EXPECT_EQ(GetCountryAi(c, BRPCCountryAiField::RequestUnit), 0);
    EXPECT_EQ(GetCountryAi(c, BRPCCountryAiField::RequestCount), 0);
    EXPECT_EQ(w.T(0, heli).orderCode, 0);
}

TEST(ThinkStrategy, HomeGuards) {
    World w;
    w.SetHome(0, 1, 1);
    w.G().RulesInForce().SetRule(3, 1);
    // The farther unit is created first, so taking the first match in the list would give the
    // wrong guard: it stands 4 hexes from home, the next one 2.
    const int farAA = w.Unit(0, AntiAir, 5, 1);
    const int nearAA = w.Unit(0, AntiAir, 3, 1);
    const int recon = w.Unit(0, Recon, 1, 1);  // on the home hex: takes its slot at once
    const int tank = w.Unit(0, Tank, 6, 2);
    const int farRecon = w.Unit(0, Recon, 2, 2);
    BRPCThinker t(w.G(), 0, w.stop, w.services);
    t.PlanStrategicMissions();
    BRPCCountry& c = w.G().GetCountry(0);
    // A slot holds the unit's index + 1, which keeps 0 apart from unit 0.
    EXPECT_EQ(GetCountryAi(c, BRPCCountryAiField::GuardRecon), recon + 1);
    EXPECT_EQ(GetCountryAi(c, BRPCCountryAiField::GuardAntiAir), nearAA + 1);
    EXPECT_EQ(GetCountryAi(c, BRPCCountryAiField::GuardGround), tank + 1);
    for (int i : {recon, nearAA, tank}) EXPECT_EQ(w.T(0, i).orderCode, BRPCAiMission::GuardHome);
    EXPECT_EQ(w.T(0, farAA).orderCode, 0);
    EXPECT_EQ(w.T(0, farRecon).orderCode, 0);
    // A slot whose unit lost its mission is filled again; the others are kept.
    w.T(0, nearAA).orderCode = 0;
    // A second thinker plays the next run; what it knows of the earlier guards comes from the
    // slots and orders kept in the game.
    BRPCThinker t2(w.G(), 0, w.stop, w.services);
    t2.PlanStrategicMissions();
    EXPECT_EQ(GetCountryAi(c, BRPCCountryAiField::GuardAntiAir), nearAA + 1);
    EXPECT_EQ(GetCountryAi(c, BRPCCountryAiField::GuardRecon), recon + 1);
    // Without recon (rule 3 off) the recon slot is given again every run.
    w.G().RulesInForce().SetRule(3, 0);
    w.T(0, recon).orderCode = 0;
    BRPCThinker t3(w.G(), 0, w.stop, w.services);
    t3.PlanStrategicMissions();
    EXPECT_EQ(GetCountryAi(c, BRPCCountryAiField::GuardRecon), recon + 1);
    // The slot number is the same as before, so it is the restored order that shows the slot was
    // given again.
    EXPECT_EQ(w.T(0, recon).orderCode, BRPCAiMission::GuardHome);
}

TEST(ThinkStrategy, ObjectiveDefenceAndTargetCensus) {
    World w;
    w.s.Building(4, 1, 1);
    BRPCPlace place{};
    std::strcpy(place.name, "obj");
    place.col = 4;
    place.row = 1;
    place.objective = 1;
    w.G().AddPlace(place);
    w.G().IndexPlaces();
    // One hex from the objective at column 4, while the other tank is at least four away and stays
    // without an order.
    const int nearTank = w.Unit(0, Tank, 5, 1);
    const int farTank = w.Unit(0, Tank, 0, 2);
    const int art = w.Unit(0, Artillery, 1, 1);
    const int old = w.Unit(0, AntiAir, 7, 2);
    // A leftover order from an earlier run, with a target column other than the objective's, to
    // show that it is wiped and not reused.
    w.T(0, old).orderCode = BRPCAiMission::HoldObjective;
    w.T(0, old).target2 = 9;
    w.Unit(1, Fighter, 7, 0);
    w.Unit(1, Tank, 7, 1);
    w.Unit(1, Tank, 6, 2);
    // The census counts the units of the target country, so the target must be set before it is
    // taken.
    w.G().GetCountry(0).targetCountry = 1;
    BRPCThinker t(w.G(), 0, w.stop, w.services);
    t.AssignObjectiveDefence();
    EXPECT_EQ(w.T(0, nearTank).orderCode, BRPCAiMission::HoldObjective);
    // Here the targets are the plain column and row of the objective, without the + 1 used for
    // unit and building numbers.
    EXPECT_EQ(w.T(0, nearTank).target2, 4);
    EXPECT_EQ(w.T(0, nearTank).target3, 1);
    EXPECT_EQ(w.T(0, art).orderCode, BRPCAiMission::GuardObjective);
    EXPECT_EQ(w.T(0, farTank).orderCode, 0);
    EXPECT_EQ(w.T(0, old).orderCode, 0);  // earlier objective missions are cleared first
    t.CountTargetUnits();
    // Index 0 counts the one fighter and index 2 the two tanks.
    EXPECT_EQ(t.Census(0), 1);
    EXPECT_EQ(t.Census(2), 2);
}
