// Rule queries of units and buildings, cargo and strength loss, and the statistics history.
#include <gtest/gtest.h>

#include "tests/support/scenario_fixture.h"

namespace {

using fixture::Land;
using fixture::Weapon;

// Builds a 4 x 4 map with two kinds of building land, five weapons and three countries, which the
// tests below then people with troops and buildings of their own. The numbers set here are the
// source of the expected values, so changing a weapon or land means working the dependent
// expectations out again.
class UnitRules : public ::testing::Test {
protected:
    void SetUp() override {
        // The plain land must be added first, because the map legend below refers to it by the
        // literal index 0.
        BRPCLand plain = Land("平地", kLandBasic);
        s.AddLand(plain);
        BRPCLand base = Land("基地", kLandBase);
        base.stowCapacity = 2;
        base.durability = 30;
        base.income = 40;
        baseLand = s.AddLand(base);
        BRPCLand depot = Land("倉庫", kLandFactory);
        depot.stowCapacity = 2;
        // The service masks hold one bit for each value asked about: 0x01 answers for 0, 0x02 for
        // 1 and 0x10 for 4. BuildingServices checks these bits.
        depot.refuelMask = 0x01;
        depot.rearmMask = 0x02;
        depot.supplyMask = 0x10;
        depotLand = s.AddLand(depot);

        BRPCWeapon inf = Weapon("歩兵", 2, 1, 1, 10);
        inf.carriedClass = 0x02;
        inf.armSets[0].ammo[0] = 4;
        inf.arms[0].attack[5] = 3;
        inf.arms[0].range = 1;
        inf.arms[0].kind = kArmNormal;
        inf.arms[0].weight = 7;
        infantry = s.AddWeapon(inf);

        // The last two numbers are machines and points per machine, so a full gun troop has 3 x 4
        // = 12 strength points. Infantry is one machine of 10 points, which makes the strength
        // rules treat it differently.
        BRPCWeapon gun = Weapon("砲", 2, 2, 3, 4);
        gun.carriedClass = 0x08;
        // After the ammunition of the five slots come 4 move points, 9 fast move points and, last,
        // a fuel capacity of 40.
        gun.armSets[0] = {{5, 2, 0, 0, 0}, 4, 9, 0, 40};
        gun.arms[0].range = 3;
        gun.arms[0].attack[2] = 5;
        gun.arms[1].kind = kArmSupply;
        gun.arms[2].kind = kArmWorks;
        gun.searchRadius[2] = 3;
        gun.transformTo = 4;  // weapon 3
        artillery = s.AddWeapon(gun);

        BRPCWeapon truck = Weapon("輸送車", 2, 5, 4, 1);
        // A bay accepts a weapon whose carriedClass shares a bit with its mask. Bay 0 takes 0x02
        // and 0x04, bay 1 takes 0x02, and the gun's 0x08 fits neither.
        truck.cargoBay[0] = 0x06;
        truck.cargoBay[1] = 0x02;
        truck.transportClass = 4;
        truck.carriedClass = 0x10;
        transport = s.AddWeapon(truck);

        BRPCWeapon big = Weapon("砲改", 2, 2, 3, 4);
        big.armSets[0] = {{3, 6, 0, 0, 0}, 4, 9, 0, 40};
        big.arms[0].weight = 9;
        // Must stay the fourth weapon added: the gun's transformTo counts from one, so its 4 means
        // index 3. Adding a weapon earlier would point the transformation at the wrong one.
        s.AddWeapon(big);

        BRPCWeapon hq = Weapon("司令部", 2, 39, 1, 10);
        headquarters = s.AddWeapon(hq);
        s.Commit();
        s.Map({"....", ".B..", "..D.", "...."}, {{'.', 0}, {'B', baseLand}, {'D', depotLand}});
        // The last argument is the ally mask, one bit per country: 0x02 names country 1 and 0x01
        // names country 0. These two are allied with each other, and country 2 has no ally.
        s.Country(0, 1, 0x02);
        s.Country(1, 2, 0x01);
        s.Country(2, 2);
    }
    fixture::Scenario s;
    int baseLand = 0, depotLand = 0, infantry = 0, artillery = 0, transport = 0, headquarters = 0;
};

TEST_F(UnitRules, FatigueAndFighting) {
    BRPCGame& g = s.G();
    BRPCTroop& t = s.Troop(0, 0, artillery, 0, 0);
    struct Case {
        int rule11, fatigue;
        bool fit;
    };
    // Rule 11 turns the fatigue limit on. With it, 49 is still fit and 50 is not; without it, 50
    // does no harm.
    for (const Case c : {Case{1, 49, true}, Case{1, 50, false}, Case{0, 50, true}}) {
        g.RulesInForce().SetRule(11, static_cast<uint8_t>(c.rule11));
        t.fatigue = static_cast<uint16_t>(c.fatigue);
        EXPECT_EQ(t.IsFit(g), c.fit);
        EXPECT_EQ(t.CanAttackClass(g, 2), c.fit);
        EXPECT_EQ(t.CanFireAtRange(g), c.fit);
    }
    // Fatigue is out of the way from here on, so the refusals below come from the attack table,
    // which has no value set for class 5, and from the empty slot.
    t.fatigue = 0;
    EXPECT_FALSE(t.CanAttackClass(g, 5));
    // Slot 1 still has its 6 rounds, but that arm is a supply arm and does not let the troop
    // attack.
    t.ammo[0] = 0;
    EXPECT_FALSE(t.CanAttackClass(g, 2));
    EXPECT_FALSE(t.CanFireAtRange(g));
}

TEST(UnitRuleFlags, FireAtRangeSkipsAreaEffectArmsOnly) {
    struct Case {
        uint16_t flags;
        bool ranged;
    };
    // Bit 0x04 alone decides: 0x10 by itself leaves the gun able to fire, and adding 0x04 to it
    // stops that.
    for (const Case c : {Case{0x00, true}, Case{0x04, false}, Case{0x10, true}, Case{0x14, false}}) {
        fixture::Scenario s;
        s.AddLand(Land("平地", kLandBasic));
        BRPCWeapon gun = Weapon("砲", 2, 2, 3, 4);
        gun.armSets[0].ammo[0] = 5;
        gun.arms[0].range = 3;
        gun.arms[0].flags = c.flags;
        s.AddWeapon(gun);
        s.Commit();
        s.Map({"...."}, {{'.', 0}});
        s.Country(0, 1);
        EXPECT_EQ(s.Troop(0, 0, 0, 1, 0).CanFireAtRange(s.G()), c.ranged) << c.flags;
    }
}

TEST_F(UnitRules, NeedsAndPercentages) {
    BRPCGame& g = s.G();
    BRPCTroop& t = s.Troop(0, 0, artillery, 0, 0);
    // Arm set 0: ammunition 5 and 2, the transform weapon carries 3 and 6.
    EXPECT_EQ(t.ammo[0], 5);
    // The larger load of the weapon and its transform weapon counts, slot by slot: max(5, 3) = 5
    // and max(2, 6) = 6. A new troop starts with these amounts.
    EXPECT_EQ(t.ammo[1], 6);
    EXPECT_EQ(t.GetAmmoMax(g, 0), 5);
    EXPECT_EQ(t.GetAmmoMax(g, 1), 6);
    EXPECT_EQ(t.GetAmmoPrice(g, 0), 9);
    EXPECT_FALSE(t.NeedsAmmo(g));
    t.ammo[0] = 2;
    EXPECT_TRUE(t.NeedsAmmo(g));
    EXPECT_TRUE(t.NeedsAmmoExceptSupply(g));
    // 2 of 5 rounds are 40 percent.
    EXPECT_EQ(t.GetAmmoPercent(g), 40);
    t.ammo[0] = 5;
    t.ammo[1] = 0;  // a supply arm: only the full test counts it
    EXPECT_TRUE(t.NeedsAmmo(g));
    EXPECT_FALSE(t.NeedsAmmoExceptSupply(g));

    EXPECT_FALSE(t.NeedsFuel(g));
    t.fuel = 30;
    EXPECT_TRUE(t.NeedsFuel(g));
    EXPECT_EQ(t.GetFuelPercent(g), 75);
    EXPECT_EQ(t.GetMovePoints(g), 4);
    EXPECT_EQ(t.GetFastMovePoints(g), 9);
    t.fuel = 5;
    // Low fuel leaves the ordinary 4 points untouched but cuts the fast ones from 9 to 2.
    EXPECT_EQ(t.GetMovePoints(g), 4);
    EXPECT_EQ(t.GetFastMovePoints(g), 2);
    BRPCTroop& hq = s.Troop(0, 1, headquarters, 1, 0);
    hq.fuel = 30;
    g.GetWeapon(headquarters);  // capacity 50 here; a capacity of 0 reads 100
    EXPECT_EQ(hq.GetReplenishRoom(g), 0);

    EXPECT_EQ(t.GetSearchRange(g, 2), 3);
    t.jammedBy = 0x04;
    // Jamming brings the search range down to 1 in all five layers, including layer 2 with its
    // radius of 3.
    for (int layer = 0; layer < 5; ++layer) EXPECT_EQ(t.GetSearchRange(g, layer), 1);
}

TEST_F(UnitRules, ReplenishRoomAndDisplayStrength) {
    BRPCGame& g = s.G();
    BRPCTroop& inf = s.Troop(0, 0, infantry, 0, 0);
    inf.strength = 7;
    // For a single-machine weapon the displayed strength is the points themselves, so 7 of 10 also
    // leaves a room of 3.
    EXPECT_EQ(inf.GetDisplayStrength(g.TroopWeapon(inf)), 7);
    EXPECT_EQ(inf.GetReplenishRoom(g), 3);
    inf.strength = 0;
    EXPECT_EQ(inf.GetDisplayStrength(g.TroopWeapon(inf)), 0);
    BRPCTroop& gun = s.Troop(0, 1, artillery, 1, 0);
    gun.strength = 5;  // 2 machines of 4 points, rounded up
    EXPECT_EQ(gun.GetMachineCount(g.TroopWeapon(gun)), 2);
    // Room is counted in machines here, not points: 3 at full strength less the 2 that 5 points
    // still make up.
    EXPECT_EQ(gun.GetReplenishRoom(g), 1);
}

TEST_F(UnitRules, SlotFinders) {
    BRPCGame& g = s.G();
    BRPCTroop& t = s.Troop(0, 0, artillery, 0, 0);
    // Slot 0 is a valid answer, so -1 stands for none found.
    EXPECT_EQ(t.FindMissileSlot(g), -1);
    EXPECT_EQ(t.FindEngineeringSlot(g), -1);  // no ammunition in slot 2
    // Arm 2 is of the works kind but its arm set loads nothing there; a single round is enough for
    // the slot to be found.
    t.ammo[2] = 1;
    EXPECT_EQ(t.FindEngineeringSlot(g), 2);
}

TEST_F(UnitRules, ExperienceGains) {
    BRPCGame& g = s.G();
    BRPCTroop& t = s.Troop(0, 0, artillery, 0, 0);
    t.AddLaunchExperience(g);
    EXPECT_EQ(t.experience, 0);  // rule 12 off
    g.RulesInForce().SetRule(12, 1);
    t.experience = 2545;
    t.AddLaunchExperience(g);
    EXPECT_EQ(t.experience, 2550);
    t.experience = 0;
    t.AddActionExperience(g);  // 3 machines: (3 + 1) / 2 x 10
    EXPECT_EQ(t.experience, 20);
    // The second campaign number divides the gain, rounding up. The action's 20 becomes 20 / 4 =
    // 5, so the total goes from 20 to 25.
    g.SetCampaign(1, 4);
    t.AddActionExperience(g);
    EXPECT_EQ(t.experience, 25);
    g.SetCampaign(1, 3);
    // Divided by 3 and rounded up, 10 gives 4 and 1 still gives 1, so a small gain is not lost; 0
    // stays 0.
    EXPECT_EQ(ScaleCampaignExperience(g, 10), 4);
    EXPECT_EQ(ScaleCampaignExperience(g, 1), 1);
    EXPECT_EQ(ScaleCampaignExperience(g, 0), 0);
}

// Bays {0x06, 0x02}: infantry aboard must take the narrow infantry bay, leaving the wide one
// for a vehicle.
TEST_F(UnitRules, CargoBaysAndTakingAboard) {
    BRPCGame& g = s.G();
    BRPCTroop& truck = s.Troop(0, 0, transport, 2, 2);
    s.Troop(0, 1, infantry, 1, 2);
    s.Troop(0, 2, infantry, 0, 2);
    EXPECT_TRUE(truck.TakeAboard(g, 0, 1, 0));
    // Class 0x04 fits the wide bay alone, so this shows that the first infantry did not occupy it.
    EXPECT_TRUE(truck.HasFreeCargoBay(g, 0x04, 0));
    EXPECT_TRUE(truck.TakeAboard(g, 0, 2, 0));
    EXPECT_FALSE(truck.HasFreeCargoBay(g, 0x06, 0));
    EXPECT_TRUE(truck.flags & kTroopCarrying);
    // Entries are troop indices plus one, which leaves 0 for an empty place. They stand in
    // boarding order and do not name a bay: the first infantry is in cargo[0] although it is bay 1
    // that it uses up.
    EXPECT_EQ(truck.cargo[0], 2);
    EXPECT_EQ(truck.cargo[1], 3);

    truck.col = 3;
    truck.row = 3;
    // The cargo keeps its own coordinates, so a carrier that moves must pass them on, or the
    // troops aboard would remain at the old hex.
    truck.MoveCargoWith(g, 0);
    EXPECT_EQ(g.GetTroop(0, 2)->col, 3);
    EXPECT_EQ(g.GetTroop(0, 1)->row, 3);
}

TEST_F(UnitRules, CarrierQueries) {
    BRPCGame& g = s.G();
    BRPCTroop& truck = s.Troop(0, 0, transport, 2, 2);
    s.Troop(0, 1, infantry, 1, 2);
    EXPECT_FALSE(truck.CanTakeAboard(g, 0, 1, 8));
    EXPECT_TRUE(truck.CanTakeAboard(g, 0, 1, 0));
    s.Troop(0, 3, artillery, 3, 2);
    EXPECT_FALSE(truck.CanTakeAboard(g, 0, 3, 0));  // no bay takes vehicles (0x08)
    g.RulesInForce().SetRule(27, 1);                // carried machine limit
    g.GetTroop(0, 1)->strength = 5;                 // display strength 5 against the carrier's 4
    EXPECT_FALSE(truck.CanTakeAboard(g, 0, 1, 0));
    // Equal strength passes: the limit refuses a cargo larger than the carrier, not one of the
    // same size.
    g.GetTroop(0, 1)->strength = 4;
    EXPECT_TRUE(truck.CanTakeAboard(g, 0, 1, 0));
    g.RulesInForce().SetRule(27, 0);
    // An allied building on the carrier's hex lets it load; a foreign one does not.
    s.Building(2, 2, 3);
    EXPECT_FALSE(truck.CanTakeAboard(g, 0, 1, 0));
    // Building owners count from one: the 3 above is country 2, a stranger to country 0, and this
    // 2 is its ally, country 1.
    g.GetBuilding(0).owner = 2;
    EXPECT_TRUE(truck.CanTakeAboard(g, 0, 1, 0));

    truck.TakeAboard(g, 0, 1, 0);
    // The link back to the carrier also counts from one, so 1 and 1 mean list 0, troop 0. The test
    // sets it by hand so that troop 1 counts as already aboard.
    g.GetTroop(0, 1)->carrierList = 1;
    g.GetTroop(0, 1)->carrier = 1;
    // The troop already aboard passes the bay test even with no bay left for its class.
    truck.cargo[1] = 0;
    BRPCTroop& other = s.Troop(0, 4, infantry, 0, 0);
    // Troop 4 stands at (0, 0), away from the carrier at (2, 2), and still boards: TakeAboard does
    // not itself insist on a neighbouring hex. With it both bays are taken.
    truck.TakeAboard(g, 0, 4, 0);
    (void)other;
    EXPECT_FALSE(truck.HasFreeCargoBay(g, 0x02, 0));
    EXPECT_TRUE(truck.CanHoldAboard(g, 0, 1, 0));
    EXPECT_FALSE(truck.CanTakeAboard(g, 0, 1, 0));

    std::vector<int32_t> carriers;
    // The collected numbers are plain troop indices from zero. The carrier is listed for troop 1
    // although CanTakeAboard has just refused, in agreement with CanHoldAboard.
    truck.CollectCarriers(g, carriers, 0, 1, 0, 0);
    EXPECT_EQ(carriers, (std::vector<int32_t>{0}));
    carriers.clear();
    truck.CollectCarriers(g, carriers, 0, 1, 8, 0);
    EXPECT_TRUE(carriers.empty());
}

// A carrier of display strength 4 falls to 2 carrying a cargo of 6: the cargo keeps 2 x 6 / 4,
// or under rule 27 no more than the carrier.
TEST_F(UnitRules, StrengthLossRescalesTheCargo) {
    for (int rule27 : {0, 1}) {
        fixture::Scenario sc;
        sc.AddLand(Land("平地", kLandBasic));
        BRPCWeapon carrier = Weapon("輸送艦", 3, 7, 4, 5);
        carrier.cargoBay[0] = 0xFF;
        const int ship = sc.AddWeapon(carrier);
        const int squad = sc.AddWeapon(Weapon("分隊", 2, 1, 8, 2));
        sc.Commit();
        sc.Map({"...", "..."}, {});
        sc.Country(0, 1);
        sc.Country(1, 2);
        BRPCGame& g = sc.G();
        g.RulesInForce().SetRule(27, static_cast<uint8_t>(rule27));
        // The history functions do nothing without a record, so one must exist before the loss for
        // the values below to be counted.
        g.PushHistoryRecord(BRPCHistory{});
        BRPCTroop& c = sc.Troop(0, 0, ship, 1, 1);
        BRPCTroop& cargo = sc.Aboard(0, 1, squad, 0, 0);
        cargo.strength = 12;         // 6 machines
        c.SetStrength(g, 0, 10, 1);  // 4 machines to 2
        EXPECT_EQ(cargo.GetDisplayStrength(g.TroopWeapon(cargo)), rule27 ? 2 : 3);
        const BRPCHistory& h = *g.GetHistory(0);
        // The carrier loses 4 - 2 = 2 machines. The cargo goes from 6 to 3, a loss of 3, or under
        // rule 27 to 2, a loss of 4. Country 1, the last argument of SetStrength, gets the kills
        // and country 0 the losses.
        EXPECT_EQ(h.values[1][kHistKills], 2 + (rule27 ? 4 : 3));
        EXPECT_EQ(h.values[0][kHistLosses], 2 + (rule27 ? 4 : 3));
        EXPECT_EQ(h.values[0][kHistValueLost], (2 + (rule27 ? 4 : 3)) * 10);
        c.SetStrength(g, 0, 0, 1);
        EXPECT_EQ(cargo.strength, 0);
        // Carrier and cargo count as one troop each, so sinking the ship adds two.
        EXPECT_EQ(g.GetCountry(1).destroyed, 2);
        EXPECT_EQ(g.GetCountry(0).lost, 2);
    }
}

TEST_F(UnitRules, Merging) {
    BRPCGame& g = s.G();
    s.Troop(0, 0, artillery, 0, 0);
    s.Troop(0, 1, artillery, 1, 0).strength = 8;
    // The second troop is the one that needs room: it has 2 of 3 machines, while the first may be
    // at full strength.
    EXPECT_TRUE(g.CanMergeWith(0, 0, 0, 1));
    EXPECT_FALSE(g.CanMergeWith(0, 1, 0, 0));  // the second is at full machine count
    EXPECT_FALSE(g.CanMergeWith(0, 0, 0, 0));
    g.GetTroop(0, 1)->objective = 0x04;
    EXPECT_FALSE(g.CanMergeWith(0, 0, 0, 1));
    // Cleared again so that the differing arm set is the sole obstacle in the next check.
    g.GetTroop(0, 1)->objective = 0;
    g.GetTroop(0, 1)->armSet = 1;
    EXPECT_FALSE(g.CanMergeWith(0, 0, 0, 1));
    s.Troop(0, 2, infantry, 2, 0);
    s.Troop(0, 3, infantry, 3, 0).strength = 5;
    EXPECT_FALSE(g.CanMergeWith(0, 2, 0, 3));  // single-machine weapon
}

TEST_F(UnitRules, BuildingServices) {
    BRPCGame& g = s.G();
    s.Building(1, 1, 1);  // base of country 0: no masks
    s.Building(2, 2, 2);  // depot of country 1
    const BRPCBuilding& base = g.GetBuilding(0);
    EXPECT_TRUE(base.CanStow(g, 0, 3));
    EXPECT_FALSE(base.CanStow(g, 0, 0));
    EXPECT_TRUE(base.CanStow(g, 1, 3));  // its owner counts 1 as an ally
    EXPECT_FALSE(base.CanStow(g, 2, 3));
    EXPECT_FALSE(base.IsDamaged(g));
    const BRPCBuilding& depot = g.GetBuilding(1);
    EXPECT_TRUE(depot.CanStow(g, 1, 0));
    EXPECT_TRUE(depot.CanStow(g, 1, 4));
    EXPECT_FALSE(depot.CanStow(g, 1, 3));
    // Country 0 may refuel at the depot of its ally, whereas rearming below is refused to it.
    EXPECT_TRUE(depot.CanRefuel(g, 0, 0));
    EXPECT_FALSE(depot.CanRefuel(g, 1, 1));
    EXPECT_TRUE(depot.CanRearm(g, 1, 1));
    EXPECT_FALSE(depot.CanRearm(g, 0, 1));  // only the owner rearms
    EXPECT_TRUE(depot.CanSupplyInPhase(g, 1, 4));
    // Being wrecked closes the depot even to its owner, whatever its masks say. The references
    // taken above see the change because GetBuilding gives access to the same building.
    g.GetBuilding(1).wrecked = 1;
    EXPECT_FALSE(depot.CanRefuel(g, 1, 0));
    EXPECT_FALSE(depot.CanStow(g, 1, 0));
    // One point below the land's durability of 30 already counts as damaged.
    g.GetBuilding(0).durability = 29;
    EXPECT_TRUE(base.IsDamaged(g));
}

TEST_F(UnitRules, PopupHexes) {
    BRPCGame& g = s.G();
    // The result is the index of the new entry. Row 200 lies far outside the 4 x 4 map, so
    // positions are stored without a check against it, and it would not survive in a signed byte.
    EXPECT_EQ(g.AddPopupHex(3, 200), 0);
    EXPECT_EQ(g.AddPopupHex(1, 2), 1);
    int c = 0, r = 0;
    ASSERT_TRUE(g.GetPopupHex(0, c, r));
    EXPECT_EQ(c, 3);
    EXPECT_EQ(r, 200);
    EXPECT_FALSE(g.GetPopupHex(2, c, r));
    g.ClearPopupHexes();
    EXPECT_FALSE(g.GetPopupHex(0, c, r));
}

TEST_F(UnitRules, HistoryUpdates) {
    BRPCGame& g = s.G();
    g.HistoryAddKills(0, 5);  // no record yet: nothing
    g.HistoryMoveBuilding(3, baseLand, 0, 1, -1);
    EXPECT_EQ(g.GetHistoryCount(), 0);

    s.Building(1, 1, 1);
    s.Troop(0, 0, artillery, 0, 0);
    s.Troop(2, 0, infantry, 3, 3);
    g.PushHistoryRecord(g.MakeInitialHistory());
    BRPCHistory& h = *g.GetHistory(0);
    EXPECT_EQ(h.values[0][kHistBuildings], 1);
    EXPECT_EQ(h.values[0][kHistIncome], 40);
    EXPECT_EQ(h.values[0][kHistUnits], 1);
    EXPECT_EQ(h.values[0][kHistForce], 100);
    // Cleared so that the check below proves that the move itself sets the flag.
    g.statsChanged = false;
    // The arguments are the new owner, the land, the old owner and whether income moves too.
    // Owners count from one with 0 for neutral, so 3 is country 2; the loss and kill functions
    // take the country from zero instead.
    g.HistoryMoveBuilding(3, baseLand, 0, 1, -1);  // captured from neutral by country 2
    EXPECT_EQ(h.values[2][kHistBuildings], 1);
    EXPECT_EQ(h.values[2][kHistIncome], 40);
    EXPECT_TRUE(g.statsChanged);
    g.HistoryMoveBuilding(1, baseLand, 3, 0, -1);  // from 2 to 0, wrecked: no income moves
    EXPECT_EQ(h.values[2][kHistBuildings], 0);
    EXPECT_EQ(h.values[0][kHistBuildings], 2);
    EXPECT_EQ(h.values[2][kHistIncome], 40);
    g.HistoryMoveBuilding(10, baseLand, 12, 1, -1);  // no such sides: ignored
    g.HistoryAddLosses(8, infantry, 3);              // civilians: ignored
    // The income left behind by the wrecked building is taken from country 2 separately; country 0
    // then gains it and reaches 40 + 40 = 80.
    g.HistoryLoseIncome(3, baseLand);
    EXPECT_EQ(h.values[2][kHistIncome], 0);
    g.HistoryAddIncome(1, baseLand);
    EXPECT_EQ(h.values[0][kHistIncome], 80);

    g.GetCountry(2).participation = 2;  // eliminated during the turn
    // The recount skips a country whose participation is 2: its infantry is still in the troop
    // list, yet units and force become 0.
    g.HistoryCountTroops();
    EXPECT_EQ(h.values[2][kHistUnits], 0);
    EXPECT_EQ(h.values[2][kHistForce], 0);
    EXPECT_EQ(h.values[0][kHistUnits], 1);

    std::vector<uint8_t> bytes;
    LeWriter w(bytes);
    h.Write(w);
    ASSERT_EQ(bytes.size(), BRPCHistory::kSize);
    // The record is written country by country, seven values of four bytes each, low byte first.
    // As 80 fits in one byte, the first byte of the value is enough to check.
    EXPECT_EQ(bytes[(0 * 7 + kHistIncome) * 4], 80);
}

}  // namespace

namespace {

TEST_F(UnitRules, RefillClampAndWeaponCheck) {
    BRPCGame& g = s.G();
    BRPCTroop& t = s.Troop(0, 0, artillery, 0, 0);
    t.strength = 3;
    t.ammo[0] = 0;
    t.fuel = 1;
    t.armSet = 0;
    // Refilling goes by the weapon: 3 machines of 4 points give 12, and fuel returns to the arm
    // set's 40.
    g.RefillAllTroops();
    EXPECT_EQ(t.strength, 12);
    EXPECT_EQ(t.ammo[0], 5);
    EXPECT_EQ(t.ammo[1], 6);  // raised to the transform weapon's
    EXPECT_EQ(t.fuel, 40);

    t.strength = 200;
    t.ammo[0] = 99;
    t.ammo[1] = 99;
    t.fuel = 999;
    // Clamping lowers excess amounts to the same limits that refilling reaches, including the
    // transform weapon's 6 rounds in slot 1.
    g.ClampTroopsToWeapons();
    EXPECT_EQ(t.strength, 12);
    EXPECT_EQ(t.ammo[0], 5);
    EXPECT_EQ(t.ammo[1], 6);
    EXPECT_EQ(t.fuel, 40);

    EXPECT_TRUE(g.AreTroopWeaponsAvailable());
    // List 8 lies after the eight countries, so this also shows that the check covers the
    // civilians. The number is changed after placement, when the troop has been set up with a real
    // weapon.
    s.Troop(8, 0, infantry, 1, 1).weapon = 77;  // beyond the list
    EXPECT_FALSE(g.AreTroopWeaponsAvailable());
}

TEST_F(UnitRules, ThinkStateReset) {
    BRPCGame& g = s.G();
    BRPCCountry& c = g.GetCountry(1);
    c.targetCountry = 2;
    c.thinkBlock[7] = 9;
    BRPCTroop& t = s.Troop(1, 0, infantry, 0, 0);
    t.orderCode = 4;
    t.target3 = 5;
    t.missionCounter = 6;
    t.missionValue = 7;
    g.ResetCountryThinkState(1);
    // Countries are numbered 0 to 7, so 8 means no target; 0 would name a real country.
    EXPECT_EQ(c.targetCountry, 8);
    EXPECT_EQ(c.thinkBlock[7], 0);
    EXPECT_EQ(t.orderCode, 0);
    EXPECT_EQ(t.target3, 0);
    EXPECT_EQ(t.missionCounter, 0);
    EXPECT_EQ(t.missionValue, 0);
}

TEST_F(UnitRules, TroopLimitIsHeldToTheList) {
    BRPCGame& g = s.G();
    // A limit above the 1000 places of a troop list is cut down when read; a smaller one is
    // returned unchanged.
    g.GetCountry(0).troopLimit = 4000;
    EXPECT_EQ(g.GetTroopLimit(0), 1000);
    g.GetCountry(0).troopLimit = 40;
    EXPECT_EQ(g.GetTroopLimit(0), 40);
}

}  // namespace
