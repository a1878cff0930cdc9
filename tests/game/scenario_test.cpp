// Accessors of a small hand-built scenario: troop lists, alliances, places, occupancy.
#include <gtest/gtest.h>

#include "tests/support/scenario_fixture.h"

namespace {

using fixture::Land;
using fixture::Weapon;

// Base of the accessor tests: a 6 x 4 map with three lands besides the road, three weapons and
// three countries, rebuilt for each test. Tests place their own troops and buildings.
class SmallScenario : public ::testing::Test {
protected:
    void SetUp() override {
        plain = s.AddLand(Land("平地", kLandBasic));
        BRPCLand road = Land("道路", kLandRoad);
        // Road and pillbox carry different land flags, which lets LandFlagsOfAHex tell which of
        // the two decided.
        road.flags = kLandTransportHelicopter;
        roadLand = s.AddLand(road);
        BRPCLand pill = Land("ﾄｰﾁｶ", kLandPillbox);
        pill.flags = kLandVtol;
        s.AddLand(pill);
        BRPCLand city = Land("都市", kLandMediumCity);
        city.income = 30;
        city.durability = 20;
        city.stowCapacity = 2;
        cityLand = s.AddLand(city);
        // The second argument is the layer and the fourth the number of machines: the fighter is
        // on layer 0, and the tank on layer 2 has four machines.
        BRPCWeapon inf = Weapon("歩兵", 2, 1, 1, 10);
        inf.price = 12;
        infantry = s.AddWeapon(inf);
        BRPCWeapon tank = Weapon("戦車", 2, 2, 4, 3);
        tank.price = 50;
        tank.armSets[0].ammo[0] = 6;
        tanks = s.AddWeapon(tank);
        fighter = s.AddWeapon(Weapon("戦闘機", 0, 3, 2, 5));
        // Lands and weapons are committed before the map is laid out, and the map's legend uses
        // the indices AddLand returned.
        s.Commit();
        // The = signs need no legend entry: they put a road on the cells 1, 1 and 3, 3.
        s.Map({"......", ".=..C.", "......", "...=.."}, {{'.', plain}, {'C', cityLand}});
        // Countries 0 and 1 name each other (bits 1 and 0), while country 2 stands alone.
        // Countries 1 and 2 share player 2, so the alliance and not the player number separates
        // them.
        s.Country(0, 1, 0x02);
        s.Country(1, 2, 0x01);
        s.Country(2, 2);
    }
    fixture::Scenario s;
    int plain = 0, roadLand = 0, cityLand = 0, infantry = 0, tanks = 0, fighter = 0;
};

TEST_F(SmallScenario, FixtureRecordsComeThroughTheReaders) {
    BRPCGame& g = s.G();
    ASSERT_EQ(g.GetWeaponCount(), 3);
    EXPECT_EQ(g.GetWeapon(tanks).machines, 4);
    EXPECT_EQ(g.GetWeapon(tanks).armSets[0].ammo[0], 6);
    EXPECT_EQ(g.GetWeapon(fighter).layer, 0);
    EXPECT_EQ(g.GetLand(cityLand).income, 30);
    EXPECT_EQ(g.GetRoadLand(), roadLand);
    EXPECT_EQ(g.MapWidth(), 6);
    EXPECT_EQ(g.TerrainAt(1, 1).road, 1);
}

// Slot 1 is left empty and two troops are not in play, which separates the three answers: used
// slots, troops on the map, and force value.
TEST_F(SmallScenario, CountingByPresence) {
    BRPCGame& g = s.G();
    s.Troop(0, 0, infantry, 0, 0);
    s.Troop(0, 2, tanks, 1, 0).SetPresence(1000);
    s.Troop(0, 3, tanks, 2, 0).SetPresence(5);
    EXPECT_EQ(g.CountTroops(0), 3);
    EXPECT_EQ(g.CountTroopsOnMap(0), 1);
    // A list number past the civilians gives 0.
    EXPECT_EQ(g.CountTroops(9), 0);
    EXPECT_EQ(g.GetTroopLimit(0), 100);
    EXPECT_EQ(g.GetTroopLimit(8), 200);
    EXPECT_EQ(g.GetForceValue(0), 120);  // only the troop in play
    EXPECT_EQ(g.GetForceValue(8), 0);
}

TEST_F(SmallScenario, Alliances) {
    BRPCGame& g = s.G();
    // Bit 3 allies the civilians with country 3, which has no mask of its own. The table asks in
    // both directions, since the answer must not depend on which side holds the bit.
    g.Civilians().alliance = 0x08;
    struct Case {
        int a, b;
        bool allied;
    };
    const Case cases[] = {{0, 1, true}, {1, 0, true},  {0, 2, false}, {2, 0, false}, {3, 8, true},
                          {8, 3, true}, {2, 8, false}, {8, 8, true},  {8, 9, false}, {5, 5, true}};
    for (const Case& c : cases) EXPECT_EQ(g.IsAllied(c.a, c.b), c.allied) << c.a << "," << c.b;
    // 0x108 is the civilians' own bit 8 plus bit 3. Country 0 below returns its stored 0x02
    // without its own bit, so being allied with oneself does not come from the mask.
    EXPECT_EQ(g.GetAllianceMask(8), 0x108);
    EXPECT_EQ(g.GetAllianceMask(3), 0x100);
    EXPECT_EQ(g.GetAllianceMask(0), 0x02);
    EXPECT_TRUE(g.IsOnHumanSide(1));
    EXPECT_FALSE(g.IsOnHumanSide(2));
    EXPECT_TRUE(g.IsComputerTurn());  // between countries
    g.TurnState().current = 0;
    EXPECT_FALSE(g.IsComputerTurn());
}

TEST_F(SmallScenario, RulesDuringACampaign) {
    BRPCGame& g = s.G();
    g.RulesInForce().SetRule(33, 1);
    EXPECT_EQ(g.GetRule(33), 1);
    g.SetCampaign(1, 3);
    // During a campaign GetRule answers 0 for this rule, while the stored value stays 1 and
    // GetRuleRaw still shows it.
    EXPECT_EQ(g.GetRule(33), 0);
    EXPECT_EQ(g.GetRuleRaw(33), 1);
}

TEST_F(SmallScenario, PlacesAndObjectives) {
    BRPCGame& g = s.G();
    EXPECT_EQ(g.CountPlaces(), 0);
    BRPCPlace p{};
    std::strcpy(p.name, "港");
    p.col = 4;
    p.row = 1;
    p.objective = 1;
    EXPECT_EQ(g.AddPlace(p), 0);
    p.objective = 0;
    EXPECT_EQ(g.AddPlace(p), 1);
    // An empty name marks a slot as free. The count stays 2 because it runs up to the last used
    // slot, so code looping over it meets free slots in between.
    g.GetPlace(0).name[0] = 0;  // free slot 0 again
    EXPECT_EQ(g.CountPlaces(), 2);
    EXPECT_EQ(g.AddPlace(p), 0);
    for (int i = 0; i < kPlaceSlots; ++i) g.GetPlace(i).name[0] = 'x';
    // With every slot taken, AddPlace must return -1 and leave the last slot as it was.
    const BRPCPlace before = g.GetPlace(499);
    EXPECT_EQ(g.AddPlace(p), -1);
    EXPECT_EQ(std::memcmp(&before, &g.GetPlace(499), sizeof before), 0);

    g.ClearPlaces();
    p.objective = 1;
    g.AddPlace(p);
    s.Troop(2, 0, infantry, 0, 3).objective = 0x02;
    g.GetTroop(2, 0)->goalCol = 5;
    s.Troop(0, 1, infantry, 2, 2).objective = 0x04;
    std::vector<BRPCHexPoint> hexes;
    g.CollectObjectiveHexes(hexes);
    // Places come first, then troops by list number: the troop of list 0 at 2, 2 precedes that of
    // list 2 at 0, 3, although it was added later.
    EXPECT_EQ(hexes, (std::vector<BRPCHexPoint>{{4, 1}, {2, 2}, {0, 3}}));
    hexes.clear();
    g.CollectEvacuationGoals(hexes);
    // Only the troop with objective 0x02 contributes, and with its goal instead of its position.
    EXPECT_EQ(hexes, (std::vector<BRPCHexPoint>{{5, 0}}));
}

TEST_F(SmallScenario, BriefingFieldsAreTerminated) {
    BRPCGame& g = s.G();
    // Filling the block with letters leaves no terminator anywhere, so each zero found below was
    // put there by CopyBriefing.
    std::memset(g.GetBriefing(), 'A', kBriefingBytes);
    std::vector<uint8_t> out(kBriefingBytes);
    g.CopyBriefing(out.data());
    for (int at : {23, 65, 2467, 2529, 4931, 5213, 5663, 5725, 8127}) EXPECT_EQ(out[at], 0) << at;
    // The first byte after a field's terminator must be untouched, or the next text would lose its
    // first letter.
    EXPECT_EQ(out[24], 'A');
    EXPECT_EQ(out[8128], 'A');
}

TEST_F(SmallScenario, StackingRule17) {
    BRPCGame& g = s.G();
    BRPCHexTroop t{};
    g.RulesInForce().SetRule(17, 0);
    // The list is passed as number plus one, so 2 is list 1. With rule 17 off the entry goes into
    // slot 0 even though layer 3 was given, and asking for layer 2 finds it too.
    g.SetHexTroop(2, 2, 3, 2, 7);
    EXPECT_EQ(g.CellAt(2, 2).list[0], 2);
    ASSERT_TRUE(g.GetTroopAtHex(2, 2, 2, t));
    EXPECT_EQ(t.list, 1);
    EXPECT_EQ(t.index, 7);
    std::vector<BRPCHexTroop> all;
    EXPECT_EQ(g.CollectTroopsAtHex(2, 2, all), 1);

    g.RulesInForce().SetRule(17, 1);
    // With the rule on, this troop gets its own layer 3. The earlier entry is still in slot 0, so
    // the hex now holds two, collected from the lowest layer up.
    g.SetHexTroop(2, 2, 3, 2, 8);
    EXPECT_TRUE(g.IsTroopStandingAt(2, 2, 3, 1, 8));
    EXPECT_TRUE(g.IsTroopStandingAt(2, 2, 0, 1, 7));
    EXPECT_FALSE(g.IsTroopAtHex(2, 2, 2));
    all.clear();
    EXPECT_EQ(g.CollectTroopsAtHex(2, 2, all), 2);
    EXPECT_EQ(all[1].index, 8);
}

TEST_F(SmallScenario, MissilesAndFriendship) {
    BRPCGame& g = s.G();
    // List numbers from 100 up are missiles and come back unshifted: 103 is a missile of country
    // 3.
    g.SetHexTroop(3, 2, 0, 103, 4);
    BRPCHexTroop t{};
    ASSERT_TRUE(g.GetTroopAtHex(3, 2, 0, t));
    EXPECT_EQ(t.list, 103);
    EXPECT_EQ(t.country, 3);
    EXPECT_TRUE(g.IsTroopStandingAt(3, 2, 0, 103, 4));
    // Troop 4 of list 3 is not entry 4 of list 103, so the missile counts as another one.
    EXPECT_TRUE(g.IsOtherTroopAtHex(3, 2, 0, 3, 4));
    EXPECT_TRUE(g.IsEnemyTroopAtHex(3, 2, 0));

    s.Troop(1, 0, tanks, 1, 2);  // an ally of 0 on the ground
    EXPECT_TRUE(g.IsFriendlyTroopAtHex(1, 2, kAnyLayer, 0));
    EXPECT_FALSE(g.IsFriendlyTroopAtHex(1, 2, 0, 0));
    EXPECT_TRUE(g.IsFriendlyTroopAtHex(1, 2, 2, 0));
    // Country 2 is not allied with country 1, so the same tank is a friend for country 0 and an
    // enemy for country 2.
    EXPECT_FALSE(g.IsFriendlyTroopAtHex(1, 2, kAnyLayer, 2));
    EXPECT_TRUE(g.IsEnemyTroopAtHex(1, 2, 2));
    EXPECT_TRUE(g.IsFriendlyTroopAdjacent(0, 2, 2, 0));  // west neighbour of (1, 2)
    EXPECT_FALSE(g.IsFriendlyTroopAdjacent(0, 2, 0, 0));
    EXPECT_TRUE(g.IsEnemyTroopAdjacent(2, 2, 2));
    EXPECT_TRUE(g.IsEnemyTroopAdjacent(2, 2, 1));   // the missile of country 3
    EXPECT_FALSE(g.IsEnemyTroopAdjacent(0, 3, 1));  // only its own tank next to it
    EXPECT_FALSE(g.IsEnemyTroopAdjacent(5, 3, 2));

    // One troop a hex: the layer asked must be the troop's own.
    BRPCGame& game = g;
    game.RulesInForce().SetRule(17, 0);
    // Empties the cell first, so the tank entered under the earlier rule does not remain beside
    // the fighter.
    game.CellAt(1, 2) = {};
    s.Troop(1, 1, fighter, 1, 2);
    EXPECT_TRUE(game.IsFriendlyTroopOnLayer(1, 2, 0, 0));
    EXPECT_FALSE(game.IsFriendlyTroopOnLayer(1, 2, 2, 0));
}

TEST_F(SmallScenario, BoundCheckedCellQueries) {
    BRPCGame& g = s.G();
    // The stored number is returned as it is, so 0 can mean both no place and a hex off the map.
    // Column 6 is the first one outside.
    g.CellAt(0, 0).place = 3;
    EXPECT_EQ(g.GetPlaceIndexAtHex(0, 0), 3);
    EXPECT_EQ(g.GetPlaceIndexAtHex(-1, 0), 0);
    EXPECT_EQ(g.GetPlaceIndexAtHex(6, 0), 0);
    g.Pillboxes().push_back({6, 0, 5, 0});  // off the map: never found
    g.Pillboxes().push_back({2, 3, 5, 0});
    EXPECT_EQ(g.FindPillbox(2, 3), 1);
    EXPECT_EQ(g.FindPillbox(6, 0), -1);
    EXPECT_EQ(g.FindPillbox(-1, 0), -1);
    std::vector<BRPCHexTroop> out;
    EXPECT_EQ(g.CollectStowedTroops(1, 1, out), 0);
}

// Terrain first, then a pillbox on the hex, then a road.
TEST_F(SmallScenario, LandFlagsOfAHex) {
    BRPCGame& g = s.G();
    EXPECT_FALSE(g.HexHasLandBit3(0, 0));
    EXPECT_TRUE(g.HexHasLandBit3(1, 1));  // road
    EXPECT_FALSE(g.HexHasLandBit2(1, 1));
    // Pillboxes are looked up by position, so adding one here covers the road on this hex without
    // changing the cell.
    g.Pillboxes().push_back({1, 1, 5, 0});
    EXPECT_TRUE(g.HexHasLandBit2(1, 1));  // the pillbox decides, the road is not consulted
    EXPECT_FALSE(g.HexHasLandBit3(1, 1));
    EXPECT_FALSE(g.HexHasLandBit4(1, 1));
}

TEST_F(SmallScenario, BuildingsIncomeAndStowing) {
    BRPCGame& g = s.G();
    s.Building(4, 1, 1);
    EXPECT_EQ(g.CountOwnedBuildings(0), 1);
    EXPECT_EQ(g.GetBuildingIncome(0), 30);
    // A wrecked building earns nothing but still counts as owned.
    g.GetBuilding(0).wrecked = 1;
    EXPECT_EQ(g.GetBuildingIncome(0), 0);
    EXPECT_EQ(g.CountOwnedBuildings(0), 1);
    g.GetBuilding(0).wrecked = 0;

    BRPCBuilding& b = g.GetBuilding(0);
    EXPECT_TRUE(b.AddStowed(g, 0, 5));
    EXPECT_TRUE(b.AddStowed(g, 8, 6));
    // The city's stowCapacity is 2, and both lists share it: one troop of country 0 and one
    // civilian fill it.
    EXPECT_FALSE(b.AddStowed(g, 0, 7));  // capacity 2
    std::vector<BRPCHexTroop> out;
    ASSERT_EQ(g.CollectStowedTroops(4, 1, out), 2);
    EXPECT_EQ(out[1].list, 8);
    EXPECT_EQ(out[1].index, 6);
    b.RemoveStowed(0, 5);
    EXPECT_EQ(b.CountStowed(), 1);
}

// A rebuild starts from an empty index: entries made under other rules or of units that have
// left do not stay, and a stowed unit is not stowed twice.
TEST_F(SmallScenario, RebuildingTheHexIndexDropsStaleEntries) {
    BRPCGame& g = s.G();
    g.RulesInForce().SetRule(17, 1);
    s.Troop(0, 0, tanks, 2, 2);    // layer 2
    s.Troop(0, 1, fighter, 2, 2);  // layer 0
    BRPCTroop& gone = s.Troop(1, 0, infantry, 3, 3);
    gone.state = 0;
    s.Building(4, 1, 1);
    BRPCTroop& stowed = s.Troop(0, 2, infantry, 4, 1);
    stowed.flags = kTroopStowed;
    // Makes sure that layer 2 is filled before the rules change; otherwise the check for a stale
    // entry would pass without testing anything.
    ASSERT_NE(g.CellAt(2, 2).list[2], 0);

    g.RulesInForce().SetRule(17, 0);  // every unit of a hex in the one ground slot
    g.RebuildHexIndex(0);
    // Run a second time to show that the rebuild does not add to itself: the stowed troop must
    // still be counted once at the end.
    g.RebuildHexIndex(0);
    const BRPCHexCell& cell = g.CellAt(2, 2);
    EXPECT_EQ(cell.list[0], 1);
    for (int l = 1; l < 5; ++l) EXPECT_EQ(cell.list[l], 0) << "layer " << l;
    for (int l = 0; l < 5; ++l) EXPECT_EQ(g.CellAt(3, 3).list[l], 0) << "the unit has left, layer " << l;
    EXPECT_EQ(g.GetBuilding(0).CountStowed(), 1);
}

TEST_F(SmallScenario, TroopOrder) {
    BRPCGame& g = s.G();
    g.GetCountry(0).troopLimit = 5;
    s.Troop(0, 1, tanks, 0, 0).fuel = 30;
    s.Troop(0, 3, tanks, 1, 0).fuel = 10;
    s.Troop(0, 4, tanks, 2, 0).fuel = 20;
    g.BuildTroopOrder(0, 0, 0);
    // Each entry holds the slot in its upper 16 bits, so slot 2 is 131072. Key 0 lists the slots
    // in order, empty ones included.
    EXPECT_EQ(g.GetTroopOrder(0), (std::vector<int32_t>{0, 65536, 131072, 196608, 262144}));
    g.BuildTroopOrder(0, 0, 1);
    EXPECT_EQ(g.GetTroopOrder(0).front(), 4 * 65536);
    auto slots = [&] {
        std::vector<int> v;
        for (int32_t h : g.GetTroopOrder(0)) v.push_back(h >> 16);
        return v;
    };
    // Key 9 sorts by fuel: 10, 20 and 30 are in slots 3, 4 and 1, and the empty slots 0 and 2
    // follow.
    g.BuildTroopOrder(0, 9, 0);
    EXPECT_EQ(slots(), (std::vector<int>{3, 4, 1, 0, 2}));
    g.BuildTroopOrder(0, 9, 1);  // only the troops in play are reversed
    EXPECT_EQ(slots(), (std::vector<int>{1, 4, 3, 0, 2}));
    // The length follows the country's troop limit but stops at the 1000 slots of a list.
    g.GetCountry(0).troopLimit = 5000;
    g.BuildTroopOrder(0, 12, 0);
    EXPECT_EQ(g.GetTroopOrder(0).size(), 1000u);
    // Country 9 does not exist; the call just has to return.
    g.BuildTroopOrder(9, 0, 0);
}

// The troop list's keys: column before row, the status rank, the machine count; troops on the
// map first (a reserve is not); a tie falls to the lower slot.
TEST_F(SmallScenario, TroopOrderKeysFollowTheTroopList) {
    BRPCGame& g = s.G();
    g.GetCountry(0).troopLimit = 5;
    auto slots = [&](int key) {
        g.BuildTroopOrder(0, key, 0);
        std::vector<int> v;
        for (int32_t h : g.GetTroopOrder(0)) v.push_back(h >> 16);
        return v;
    };
    s.Troop(0, 0, tanks, 3, 0);
    s.Troop(0, 1, tanks, 1, 2);
    s.Troop(0, 2, tanks, 2, 1);
    s.Troop(0, 3, infantry, 4, 3);
    s.Troop(0, 4, tanks, 0, 0).SetPresence(1000);  // a reserve, not on the map
    // Columns 1, 2, 3 and 4 give slots 1, 2, 0, 3. The reserve in slot 4 has column 0 and still
    // comes last.
    EXPECT_EQ(slots(3), (std::vector<int>{1, 2, 0, 3, 4}));

    g.GetTroop(0, 0)->flags = kTroopActed;     // rank 8
    g.GetTroop(0, 1)->flags = kTroopStowed;    // rank 2
    g.GetTroop(0, 3)->flags = kTroopCarrying;  // rank 6
    // Slot 2 has no status flag and comes before rank 2, so the ranks run upwards with the troop
    // that has acted at the end of those on the map.
    EXPECT_EQ(slots(2), (std::vector<int>{2, 1, 3, 0, 4}));

    g.GetTroop(0, 0)->strength = 12;                         // 4 machines
    // A tank machine has strength 3 and a started machine counts whole: 4 gives 2 machines, 7
    // gives 3 and 12 gives 4.
    g.GetTroop(0, 1)->strength = 4;                          // 2 machines, the weakest shown strength
    g.GetTroop(0, 2)->strength = 7;                          // 3 machines
    EXPECT_EQ(slots(6), (std::vector<int>{3, 1, 2, 0, 4}));  // the infantry has one machine

    // Slot 2 has the least fuel and leads. The other three are equal at 5 and fall back to slot
    // order.
    for (int k = 0; k < 4; ++k) g.GetTroop(0, k)->fuel = k == 2 ? 1 : 5;
    EXPECT_EQ(slots(9), (std::vector<int>{2, 0, 1, 3, 4}));
}

TEST_F(SmallScenario, PlacedAndStowedTroops) {
    BRPCGame& g = s.G();
    EXPECT_TRUE(g.HasNoPlacedTroops());
    BRPCTroop& t = s.Troop(0, 0, infantry, 0, 0);
    EXPECT_FALSE(g.HasNoPlacedTroops());
    // A stowed troop is not on a hex of its own, so the same troop moves from one answer to the
    // other.
    t.flags = kTroopStowed;
    EXPECT_TRUE(g.HasNoPlacedTroops());
    EXPECT_FALSE(g.HasNoStowedTroops());
}

}  // namespace
