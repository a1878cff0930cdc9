// The game-end check on a small world: every way a game ends, elimination and its heir, the
// fall of a capital, transport objectives and delivery.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/game.h"
#include "tests/rules/flow_fixture.h"
#include "tests/support/scenario_fixture.h"

namespace {

// Countries 0 (human), 1 and 2 (computer; 2 only when asked), each with one troop and a capital
// at (2 x country, 0); a 6 x 3 map; the action phase of country 0.
struct VictoryWorld {
    // ally02 and ally12 make country 2 an ally of country 0 or of country 1. The builder leaves
    // objectiveEvents alone, so a case that wants the check to act has to raise the event bits
    // itself.
    explicit VictoryWorld(int countries = 2, uint8_t ally02 = 0, uint8_t ally12 = 0) {
        plain = s.AddLand(fixture::Land("plain", kLandBasic));
        BRPCLand cap = fixture::Land("capital", kLandCapital);
        // The durabilities of the capital (20, 10) and the large city (8, 4) all differ, so that
        // after a fall the value found in the building tells which land and which field it came
        // from.
        cap.durability = 20;
        cap.captureDurability = 10;
        capital = s.AddLand(cap);
        BRPCLand big = fixture::Land("city", kLandLargeCity);
        big.durability = 8;
        big.captureDurability = 4;
        big.picture = 77;
        city = s.AddLand(big);
        factory = s.AddLand(fixture::Land("factory", kLandFactory));
        tank = s.AddWeapon(fixture::Weapon("tank", 2, 1, 4, 10));
        BRPCWeapon boat = fixture::Weapon("boat", 2, 1, 4, 10);
        boat.carriedClass = 0x01;  // may leave its carrier wherever it can move
        craft = s.AddWeapon(boat);
        s.Commit();
        // The capitals stand at (0,0), (2,0) and (4,0), and the two factory hexes at (2,1) and
        // (3,1) are left for the cases to put buildings on. The land numbers come from the AddLand
        // calls above, so those have to run first.
        s.Map({"A.B.C.", "..FF..", "......"},
              {{'.', plain}, {'A', capital}, {'B', capital}, {'C', capital}, {'F', factory}});
        // Bit c stands for country c, and a mask holds the country's own bit too. An alliance is
        // entered on both sides: with ally12 set, countries 1 and 2 both get 2 | 4 = 6, while
        // country 0 keeps 1.
        const uint8_t allies[3] = {static_cast<uint8_t>(1 | (ally02 ? 4 : 0)),
                                   static_cast<uint8_t>(2 | (ally12 ? 4 : 0)),
                                   static_cast<uint8_t>(4 | (ally02 ? 1 : 0) | (ally12 ? 2 : 0))};
        for (int c = 0; c < countries; ++c) {
            s.Country(c, c == 0 ? 1 : 2, allies[c]);
            // Owners are stored as country + 1, with 0 for no one. The capitals are the first
            // buildings added, in country order, which is what lets CapitalOf use the country
            // number as the building index.
            s.Building(2 * c, 0, c + 1);
            s.Troop(c, 0, tank, 2 * c + 1, 2);
            // The cases call the check directly without starting a game, so the record of who
            // began with a capital is filled in by hand.
            G().TurnState().capitalMask |= static_cast<uint8_t>(1 << c);
        }
        G().TurnState().phase = 5;
        G().TurnState().current = 0;
        G().SetVictoryServices(&ui);
        G().SetBattleServices(&battle);
    }
    BRPCGame& G() { return s.G(); }
    // Holds only while the capitals remain the first buildings of the world; a building added
    // ahead of them in the constructor would shift the index.
    BRPCBuilding& CapitalOf(int c) { return G().GetBuilding(c); }
    // Sets the flag and nothing else. The check takes no notice of it until bit 1 of
    // objectiveEvents is raised, as the NoEvent case shows: same wreck, no event, and the game
    // goes on.
    void Wreck(int c) { CapitalOf(c).wrecked = 1; }

    // Has to be declared before the recorders, because battle is initialised from s.G() and
    // members are constructed in order of declaration.
    fixture::Scenario s;
    BRPCRecordingVictoryServices ui;
    BRPCRecordingBattleServices battle{s.G()};
    int plain = 0, capital = 0, city = 0, factory = 0, tank = 0, craft = 0;
};

// One row is one situation: the world is built from the alliance flags, setup changes it, and the
// check then runs once. The two per-country lists need at least as many entries as countries,
// since the test indexes them without a bounds check.
struct EndCase {
    const char* name;
    int countries;
    uint8_t ally02;
    uint8_t ally12;
    // Called without a test for emptiness, so a row must supply a function; an empty std::function
    // would throw.
    std::function<void(VictoryWorld&)> setup;
    // 0 means the game goes on. The rows expect 1 when a capital's fall decides it, 2 when the
    // loss of all units does, and 3 when an objective does.
    int gameOver;
    // In these rows 1 is a win as the side left standing, 3 a win by objective, 103 a defeat
    // because another country met its objective, and 113 a defeat that also puts the country out
    // of play. 0 means nothing was decided for that country.
    std::vector<int> results;        // per country
    // 1 is still in play, 2 is out.
    std::vector<int> participation;  // per country
    // The text is "end", a country and a kind of notice. For kinds 0 (capital), 1 (units), 5
    // (transport impossible) and 7 (important unit lost) the country is the one that fell; for
    // kind 2 (objective) it is the winner.
    std::vector<std::string> notices;
};

class GameEnd : public ::testing::TestWithParam<EndCase> {};

// A notice is compared separately from the result because the two can part: EnemyAllyStillStanding
// reports the fall of country 1 with "end 1 0" although the game goes on and no result is set.
TEST_P(GameEnd, EndsOrGoesOnAsTheConditionsSay) {
    const EndCase& c = GetParam();
    VictoryWorld w(c.countries, c.ally02, c.ally12);
    c.setup(w);
    w.G().CheckGameEnd(true);
    EXPECT_EQ(w.G().TurnState().gameOver, c.gameOver);
    for (int i = 0; i < c.countries; ++i) {
        EXPECT_EQ(w.G().GetCountry(i).result, c.results[i]) << "country " << i;
        EXPECT_EQ(w.G().GetCountry(i).participation, c.participation[i]) << "country " << i;
    }
    EXPECT_EQ(w.ui.log, c.notices);
}

// Country 1 had one important unit at the start and no troop is marked as one now, which is how
// the loss shows. The command mode decides what follows: with 1, a fight, country 0 as the cause
// wins and both others get 113; with 17 country 1 alone is defeated and the other two play on.
void ImportantLost(VictoryWorld& w, int mode) {
    // The extra troop makes sure country 1 is not simply out of units, which would end its game
    // for a different cause.
    w.s.Troop(1, 1, w.tank, 4, 1);  // country 1 keeps a troop, its important one is gone
    w.G().TurnState().importantAtStart[1] = 1;
    // Raises two bits together: 2, which the target place cases use, and 4, which the unit loss
    // cases use.
    w.G().objectiveEvents = 0x06;
    w.G().commandMode = static_cast<uint16_t>(mode);
    w.G().causeCountry = 0;
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, GameEnd,
    ::testing::Values(EndCase{"CapitalLoss",
                              2,
                              0,
                              0,
                              [](VictoryWorld& w) { w.Wreck(1), w.G().objectiveEvents = 1; },
                              1,
                              {1, 0},
                              {1, 2},
                              {"end 1 0"}},
                      EndCase{"CapitalLossMinimised",
                              2,
                              0,
                              0,
                              [](VictoryWorld& w) {
                                  w.Wreck(1), w.G().objectiveEvents = 1;
                                  // The outcome is the same as in CapitalLoss, but with no main
                                  // window shown the expected notice list is empty.
                                  w.ui.mainWindowShown = false;
                              },
                              1,
                              {1, 0},
                              {1, 2},
                              {}},
                      EndCase{"AllUnitsLost",
                              2,
                              0,
                              0,
                              [](VictoryWorld& w) {
                                  // This was country 1's one troop. Its capital still stands, so
                                  // the expected cause is 2 and not 1.
                                  w.G().DestroyTroop(1, 0);
                                  w.G().objectiveEvents = 4;
                              },
                              2,
                              {1, 0},
                              {1, 2},
                              {"end 1 1"}},
                      EndCase{"TargetPlaceTaken",
                              2,
                              0,
                              0,
                              [](VictoryWorld& w) {
                                  // Owner 1 is country 0 and initial owner 2 is country 1, so the
                                  // place counts as taken from the enemy.
                                  BRPCBuilding& b = w.s.Building(2, 1, 1);
                                  b.initialOwner = 2;
                                  BRPCPlace& p = w.G().GetPlace(0);
                                  // The fields are the name, column 2, row 1 and the objective
                                  // mark. The coordinates must match the building's hex, since the
                                  // place itself carries no owner.
                                  p = BRPCPlace{{'X'}, 2, 1, 1};
                                  w.G().objectiveEvents = 2;
                              },
                              3,
                              {3, 113},
                              {1, 2},
                              {"end 0 2"}},
                      EndCase{"TargetPlaceWithoutInitialOwner",
                              2,
                              0,
                              0,
                              [](VictoryWorld& w) {
                                  // No one held the place at the start. That still counts as
                                  // taking it, so the expected result is the same as when it was
                                  // country 1's.
                                  w.s.Building(2, 1, 1).initialOwner = 0;
                                  w.G().GetPlace(0) = BRPCPlace{{'X'}, 2, 1, 1};
                                  w.G().objectiveEvents = 2;
                              },
                              3,
                              {3, 113},
                              {1, 2},
                              {"end 0 2"}},
                      EndCase{"TargetPlaceHeldByItsInitialOwner",
                              2,
                              0,
                              0,
                              [](VictoryWorld& w) {
                                  // The event bit is raised here as well, yet the game goes on:
                                  // the event merely prompts the check, and who holds the place
                                  // decides it.
                                  w.s.Building(2, 1, 2);
                                  w.G().GetPlace(0) = BRPCPlace{{'X'}, 2, 1, 1};
                                  w.G().objectiveEvents = 2;
                              },
                              0,
                              {0, 0},
                              {1, 1},
                              {}},
                      EndCase{"TransportDelivered",
                              2,
                              0,
                              0,
                              [](VictoryWorld& w) {
                                  // 100 percent of the 2 machines at the start gives a target of
                                  // 2, and 2 are delivered. The loser gets 103 and keeps
                                  // participation 1, unlike the target place cases, where the
                                  // losers get 113 and go out.
                                  w.G().Civilians().transportPercent = 100;
                                  w.G().TurnState().transportAtStart[0] = 2;
                                  w.G().TurnState().transportDelivered[0] = 2;
                                  w.G().objectiveEvents = 8;
                              },
                              3,
                              {3, 103},
                              {1, 1},
                              {"end 0 2"}},
                      EndCase{"ImportantUnitKilled",
                              3,
                              0,
                              0,
                              [](VictoryWorld& w) { ImportantLost(w, 1); },
                              3,
                              {3, 113, 113},
                              {1, 2, 2},
                              {"end 0 2"}},
                      // The human player's side is gone while enemies remain: the game ends for the player.
                      EndCase{"HumanSideOut",
                              3,
                              0,
                              0,
                              [](VictoryWorld& w) { w.Wreck(0), w.G().objectiveEvents = 1; },
                              1,
                              {0, 0, 0},
                              {2, 1, 1},
                              {"end 0 0"}},
                      EndCase{"TwoAlliesLeft",
                              3,
                              1,
                              0,
                              [](VictoryWorld& w) { w.Wreck(1), w.G().objectiveEvents = 1; },
                              1,
                              {1, 0, 1},
                              {1, 2, 1},
                              {"end 1 0"}},
                      // Games that go on.
                      EndCase{"EnemyAllyStillStanding",
                              3,
                              0,
                              1,
                              [](VictoryWorld& w) { w.Wreck(1), w.G().objectiveEvents = 1; },
                              0,
                              {0, 0, 0},
                              {1, 2, 1},
                              {"end 1 0"}},
                      EndCase{"TransportImpossible",
                              3,
                              0,
                              0,
                              [](VictoryWorld& w) {
                                  // All 7 machines are needed, none has been delivered and country
                                  // 1 has no troop marked as transport, so the target is out of
                                  // reach. Country 1 goes out, while countries 0 and 2 are enemies
                                  // and play on.
                                  w.G().Civilians().transportPercent = 100;
                                  w.G().TurnState().transportAtStart[1] = 7;
                                  w.G().objectiveEvents = 4;
                              },
                              0,
                              {0, 113, 0},
                              {1, 2, 1},
                              {"end 1 5"}},
                      EndCase{"ImportantUnitDisbanded",
                              3,
                              0,
                              0,
                              [](VictoryWorld& w) { ImportantLost(w, 17); },
                              0,
                              {0, 113, 0},
                              {1, 2, 1},
                              {"end 1 7"}},
                      EndCase{
                          "NoEvent", 2, 0, 0, [](VictoryWorld& w) { w.Wreck(1); }, 0, {0, 0}, {1, 1}, {}}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// ---- Capital fall ---------------------------------------------------------------------------------

struct FallCase {
    const char* name;
    int phase;
    int current;
    // A troop list number, not always a country: 102 is the missile list of country 2, which is
    // why that row expects owner 3 although the current country is 1.
    int actingList;
    // With 1 the fallen capital goes to no one, whoever is acting.
    int rule25;
    int owner1;  // the fallen capital's new owner + 1
};

class CapitalFall : public ::testing::TestWithParam<FallCase> {};

// Calls the fall directly instead of going through the check, so that phase, current country,
// acting list and cause can be varied one row at a time.
TEST_P(CapitalFall, BecomesALargeCityOfTheTaker) {
    const FallCase& c = GetParam();
    VictoryWorld w(3);
    w.G().TurnState().phase = static_cast<uint16_t>(c.phase);
    w.G().TurnState().current = static_cast<uint16_t>(c.current);
    w.G().actingList = c.actingList;
    // The same in all rows, but it shows in one: when country 1 loses its capital in its own phase
    // 6, the cause, country 0, becomes the owner (0 + 1 = 1).
    w.G().causeCountry = 0;
    w.G().RulesInForce().SetRule(25, c.rule25);
    // Lies between the city's 8 and the capital's 20, so the 8 expected below proves that the fall
    // changed it.
    w.CapitalOf(1).durability = 15;
    w.G().CapitalFalls(1);
    const BRPCBuilding& b = w.CapitalOf(1);
    EXPECT_EQ(b.owner, c.owner1);
    EXPECT_EQ(b.terrain, w.city);
    // The land is recorded both in the building and in the map cell at (2,0), and the picture in
    // the cell as well. A fall that changed just one of them would leave the map and the building
    // disagreeing.
    EXPECT_EQ(w.G().TerrainAt(2, 0).terrain, w.city);
    EXPECT_EQ(w.G().TerrainAt(2, 0).picture, 77);
    EXPECT_EQ(b.durability, 8);
    EXPECT_EQ(w.G().objectiveEvents & 1, 0);  // the check's own fall raises no new capital event
}

INSTANTIATE_TEST_SUITE_P(Takers, CapitalFall,
                         ::testing::Values(FallCase{"ActionPhaseOfCountry2", 5, 2, 2, 0, 3},
                                           FallCase{"Rule25MakesItNeutral", 5, 2, 2, 1, 0},
                                           FallCase{"OwnPhaseGoesToTheCause", 6, 1, 1, 0, 1},
                                           FallCase{"MissilePhaseActingMissile", 1, 1, 102, 0, 3},
                                           FallCase{"OtherPhaseNoOwner", 3, 2, 2, 0, 0}),
                         [](const ::testing::TestParamInfo<FallCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- Elimination ----------------------------------------------------------------------------------

struct HeirCase {
    const char* name;
    int homeOwner1;  // owner + 1 of a building on country 1's home hex; -1 no building there
    // 0 to 7 are countries; 8 and 9 are turns that belong to none of them and so can't supply an
    // heir.
    int current;
    int rule25;
    // The factory's owner + 1 after the elimination, 0 for no one.
    int heir1;
};

class Elimination : public ::testing::TestWithParam<HeirCase> {};

// Country 1 leaves behind a factory with a foreign troop stowed in it, a troop and a missile on
// the map. The building passes to the heir, but what was stowed in it does not.
TEST_P(Elimination, HandsBuildingsToARealCountryOrNoOne) {
    const HeirCase& c = GetParam();
    VictoryWorld w(3);
    BRPCGame& g = w.G();
    g.RulesInForce().SetRule(25, c.rule25);
    g.TurnState().current = static_cast<uint16_t>(c.current);
    // The home hex is the second factory hex, apart from the factory being inherited at (2,1), so
    // the building that picks the heir is not the one handed over.
    g.GetCountry(1).homeCol = 3;
    g.GetCountry(1).homeRow = 1;
    if (c.homeOwner1 >= 0) w.s.Building(3, 1, c.homeOwner1);
    BRPCBuilding& factory = w.s.Building(2, 1, 2);
    // Taken right after the factory is added, while it is still the last building. The index is
    // used to look the factory up afresh after the elimination.
    const int factoryIndex = g.BuildingCount() - 1;
    // A troop of country 2 stowed in country 1's factory, a missile of country 1 on the map.
    BRPCTroop& stowed = w.s.Troop(2, 1, w.tank, 2, 1);
    // Stowing takes three steps that must agree: the troop leaves the map's occupancy, gets the
    // stowed flag and is entered in a slot. Without this one it would still be standing on the
    // hex.
    g.SetHexTroop(2, 1, 2, 0, 0);
    stowed.flags |= kTroopStowed;
    // The slot holds list + 1 and the index, so {3, 1} is troop 1 of country 2. A list of 0 marks
    // an empty slot, which is what the test looks for afterwards.
    factory.stow[0] = BRPCStowSlot{3, 1};
    w.s.Troop(kMissileListBase + 1, 0, w.tank, 4, 2);
    g.EliminateCountry(1);
    EXPECT_EQ(g.GetBuilding(factoryIndex).owner, c.heir1);
    EXPECT_EQ(g.GetBuilding(factoryIndex).stow[0].list, 0);
    // Country 2 stays in the game, yet its troop is lost because it was inside the eliminated
    // country's building.
    EXPECT_FALSE(g.GetTroop(2, 1)->InUse());
    EXPECT_EQ(g.GetCountry(1).participation, 2);
    EXPECT_EQ(g.Troops().List(1).count, 0);
    EXPECT_EQ(g.Troops().List(kMissileListBase + 1).count, 0);
    EXPECT_FALSE(g.IsTroopAtHex(3, 2, 2));  // country 1's troop
    EXPECT_FALSE(g.IsTroopAtHex(4, 2, 2));  // its missile
    EXPECT_TRUE(g.IsTroopAtHex(1, 2, 2));   // country 0's troop stays
}

// A building on the home hex comes first: owner 3 there beats current country 0. If that owner is
// country 1 itself (2) or a country not in play (8, country 7), the result is no one, with no
// fallback to the current country. The current country inherits only when the home hex has no
// building.
INSTANTIATE_TEST_SUITE_P(
    Heirs, Elimination,
    ::testing::Values(HeirCase{"OwnerOfTheHomeHexBuilding", 3, 0, 0, 3},
                      HeirCase{"NoBuildingAtHomeCurrentCountry", -1, 0, 0, 1},
                      HeirCase{"Rule25NoOne", 3, 0, 1, 0},
                      // The civilians' turn or no turn at all: never the civilians or a non-side.
                      HeirCase{"CiviliansTurnNoOne", -1, 8, 0, 0}, HeirCase{"BetweenTurnsNoOne", -1, 9, 0, 0},
                      HeirCase{"HomeHexStillItsOwnNoOne", 2, 0, 0, 0},
                      HeirCase{"HomeHexOfACountryOutOfPlayNoOne", 8, 0, 0, 0}),
    [](const ::testing::TestParamInfo<HeirCase>& info) { return std::string(info.param.name); });

// The passenger is in the civilians' list, so clearing country 1's own lists would leave it in use
// with no carrier; the elimination has to follow the cargo.
TEST(Elimination, CiviliansAboardAreLostWithTheCarrier) {
    VictoryWorld w(3);
    BRPCGame& g = w.G();
    w.s.Aboard(kCivilianList, 0, w.tank, 1, 0);  // a civilian aboard country 1's troop
    g.EliminateCountry(1);
    EXPECT_FALSE(g.GetTroop(kCivilianList, 0)->InUse());
}

// ---- Transports -----------------------------------------------------------------------------------

TEST(Transport, TargetPossibleAndAchieved) {
    VictoryWorld w(2);
    BRPCGame& g = w.G();
    g.Civilians().transportPercent = 50;
    g.TurnState().transportAtStart[0] = 7;
    // 50 percent of 7 is 3.5, and the target is rounded up to 4.
    EXPECT_EQ(g.GetTransportTarget(0), 4);
    EXPECT_FALSE(g.IsTransportPossible(0));  // nothing delivered, no transport troop left
    g.GetTroop(0, 0)->objective = 2;         // one troop of 4 machines
    // Possible means that delivered machines plus those still in transport troops can reach the
    // target: 0 + 4 meets 4. Achieved looks at the delivered ones alone, so it stays false until
    // they are 4.
    EXPECT_TRUE(g.IsTransportPossible(0));
    EXPECT_FALSE(g.IsTransportAchieved(0));
    g.TurnState().transportDelivered[0] = 4;
    EXPECT_TRUE(g.IsTransportAchieved(0));
    EXPECT_TRUE(g.IsTransportPossible(1));  // no transport objective
    // A start count of 0 is possible but not achieved, so a country without the objective neither
    // loses nor wins by it.
    EXPECT_FALSE(g.IsTransportAchieved(1));
}

TEST(Transport, DeliveryAtTheGoalHexRemovesTheTroopAndCountsIt) {
    VictoryWorld w(2);
    BRPCGame& g = w.G();
    g.Civilians().transportPercent = 100;
    g.TurnState().transportAtStart[0] = 8;
    BRPCTroop& t = w.s.Troop(0, 1, w.tank, 4, 1);
    t.objective = 2;
    t.goalCol = 4;
    t.goalRow = 1;
    BRPCTroop& away = w.s.Troop(0, 2, w.tank, 5, 1);
    away.objective = 2;
    // Column 0 differs from the troop's column 5, which is enough to refuse the delivery.
    away.goalCol = 0;
    EXPECT_FALSE(g.TryDeliverTransport(0, 2));
    EXPECT_FALSE(g.TryDeliverTransport(0, 0));  // no transport unit
    EXPECT_TRUE(g.TryDeliverTransport(0, 1));
    EXPECT_FALSE(g.GetTroop(0, 1)->InUse());
    EXPECT_FALSE(g.IsTroopAtHex(4, 1, 2));
    // Machines are counted, not troops: one troop of 4 adds 4, half of the 8 at the start.
    EXPECT_EQ(g.TurnState().transportDelivered[0], 4);
    // Delivery raises the bit itself, so a following check will weigh the transport objective.
    EXPECT_EQ(g.objectiveEvents & 8, 8);
    // One line in the log also shows that the two refused attempts reported nothing.
    EXPECT_EQ(w.battle.log, std::vector<std::string>{"notice 8,0,1"});
}

// Troop 3 rides in troop 2, which rides in troop 1 at the goal hex. The carrier is no transport
// unit itself; the call is made on it and has to reach both levels.
TEST(Transport, CargoIsDeliveredInsideOutAndTheCarrierLetsGo) {
    VictoryWorld w(2);
    BRPCGame& g = w.G();
    g.TurnState().transportAtStart[0] = 8;
    BRPCTroop& carrier = w.s.Troop(0, 1, w.tank, 4, 1);
    BRPCTroop& inner = w.s.Aboard(0, 2, w.craft, 0, 1);
    BRPCTroop& cargo = w.s.Aboard(0, 3, w.craft, 0, 2);
    for (BRPCTroop* t : {&inner, &cargo}) {
        t->objective = 2;
        t->goalCol = 4;
        t->goalRow = 1;
    }
    g.DeliverCargoAtGoal(0, 1);
    EXPECT_FALSE(g.GetTroop(0, 3)->InUse());
    EXPECT_FALSE(g.GetTroop(0, 2)->InUse());
    // The cargo slots and the carrying flag record the same fact twice, so both must be cleared
    // when the last passenger leaves.
    EXPECT_FALSE(carrier.HasCargo());
    EXPECT_EQ(carrier.flags & kTroopCarrying, 0);
    // 4 + 4 machines: the inner troop's passenger is counted in its own right and doesn't vanish
    // with its carrier.
    EXPECT_EQ(g.TurnState().transportDelivered[0], 8);
}

// ---- Winner look-up -------------------------------------------------------------------------------

TEST(GameEndLookup, WinnerAndLoserPreferCurrentThenLeadThenFirst) {
    VictoryWorld w(3);
    BRPCGame& g = w.G();
    g.TurnState().leadCountry = 2;
    g.GetCountry(0).result = 103;
    g.GetCountry(1).result = 3;
    g.GetCountry(2).result = 113;
    g.TurnState().current = 0;
    EXPECT_EQ(g.FindWinningCountry(), 1);
    EXPECT_EQ(g.FindLosingCountry(), 0);
    g.TurnState().current = 8;
    EXPECT_EQ(g.FindLosingCountry(), 2);
    g.GetCountry(1).result = 0;
    EXPECT_EQ(g.FindWinningCountry(), -1);
}

// ---- Whole games on the flow thread ---------------------------------------------------------------

struct FlowEndCase {
    const char* name;
    bool eliminate;  // the computer's first action destroys the human's only troop
    int turn;
    int gameOver;
    int result0, result1;
    int participation0;
};

class GameEndFlow : public ::testing::TestWithParam<FlowEndCase> {};

TEST_P(GameEndFlow, EndsAndPostsTheReportOnce) {
    const FlowEndCase& c = GetParam();
    flowtest::FlowWorld world(2, 0);  // at the limit the side of the lead country 0 loses
    BRPCGame& g = world.G();
    if (c.eliminate) {
        // Set before the game starts, because the flow calls it during the computer's action. No
        // event bit is raised by hand here, unlike in the GameEnd cases.
        world.computer.step = [](BRPCGame& game) {
            game.DestroyTroop(0, 0);
            game.CheckGameEnd(true);
        };
    }
    g.StartGamePlay();
    // The results are read after the flow has finished, so the test does not look at state that
    // the flow is still changing.
    ASSERT_TRUE(world.PumpUntilFinished());
    EXPECT_EQ(g.TurnState().turn, c.turn);
    EXPECT_EQ(g.TurnState().gameOver, c.gameOver);
    EXPECT_EQ(g.GetCountry(0).result, c.result0);
    EXPECT_EQ(g.GetCountry(1).result, c.result1);
    EXPECT_EQ(g.GetCountry(0).participation, c.participation0);
    int reports = 0;
    // rfind with position 0 matches at the start of the text only, so this counts the posts that
    // begin with the report's prefix. More than one would mean the end was reported twice.
    for (const std::string& p : world.window.Posts()) reports += p.rfind("main 1168 ", 0) == 0;
    EXPECT_EQ(reports, 1);
}

// At the turn limit the lead side loses with 104 and the other wins with 4, but country 0 remains
// in play (1). Elimination in turn 1 gives cause 2, and country 0 is out (2).
INSTANTIATE_TEST_SUITE_P(Ends, GameEndFlow,
                         ::testing::Values(FlowEndCase{"TurnLimit", false, 2, kGameOverTurnLimit, 104, 4, 1},
                                           FlowEndCase{"EliminationInTheFirstTurn", true, 1, 2, 0, 1, 2}),
                         [](const ::testing::TestParamInfo<FlowEndCase>& info) {
                             return std::string(info.param.name);
                         });

// The move modes without windows run the real check.
TEST(GameEndLookup, MoveModeStandInRunsTheCheck) {
    // The same situation as CapitalLoss, reached through the move mode services, so the same cause
    // 1 is expected.
    VictoryWorld w(2);
    w.Wreck(1);
    w.G().objectiveEvents = 1;
    w.G().MoveModeServices().CheckGameEnd();
    EXPECT_EQ(w.G().TurnState().gameOver, 1);
}

}  // namespace
