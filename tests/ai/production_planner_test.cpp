// The production planner on a small fixture: one buyable weapon for each weapon type, factory,
// airport and port terrains, and a country with a fixed budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "ai/production_planner.h"
#include "ai/think_codes.h"
#include "game/game.h"
#include "tests/support/scenario_fixture.h"

namespace {
constexpr int kTypes = 57;

// Layer and role of the fixture weapon of each type.
int LayerOf(int t) {
    if (t <= 12) return 0;
    if (t <= 18) return 1;
    if (t == 43 || t == 44) return 4;
    if (t >= 40 && t != 47) return 3;
    return 2;
}
int RoleOf(int t) {
    switch (t) {
        case 22:
            return BRPCWeaponRole::Recon;
        case 28:
            return BRPCWeaponRole::AntiAir;
        case 19:
            return BRPCWeaponRole::GroundAttack;
        case 37:
            return BRPCWeaponRole::Occupy;
        case 38:
            return BRPCWeaponRole::Engineer;
        case 5:
            return BRPCWeaponRole::Bomber;
        default:
            return BRPCWeaponRole::AntiShip;
    }
}

struct PlannerWorld {
    fixture::Scenario s;
    int plain = 0, factory = 0, airport = 0, port = 0, capital = 0, sea = 0;

    // buyable(t): whether the weapon of type t may be bought.
    explicit PlannerWorld(
        const std::vector<std::string>& rows, bool (*buyable)(int) = [](int) { return true; }) {
        plain = s.AddLand(fixture::Land("plain", 0));
        BRPCLand f = fixture::Land("factory", kLandFactory);
        f.fourthMask = 0x08;
        f.stowCapacity = 9;  // more than a building can hold
        factory = s.AddLand(f);
        BRPCLand a = fixture::Land("airport", kLandAirport);
        a.fourthMask = 0x07;
        airport = s.AddLand(a);
        BRPCLand p = fixture::Land("port", kLandPort);
        p.fourthMask = 0x10;
        port = s.AddLand(p);
        capital = s.AddLand(fixture::Land("capital", kLandCapital));
        sea = s.AddLand(fixture::Land("shallows", kLandShallows));
        for (int t = 0; t < kTypes; ++t) {
            BRPCWeapon w = fixture::Weapon(("w" + std::to_string(t)).c_str(), LayerOf(t), t, 1, 10);
            w.role = static_cast<uint8_t>(RoleOf(t));
            w.price = 100;
            s.AddWeapon(w);
        }
        s.Commit();
        BRPCProductType pt;
        std::strcpy(pt.name, "all");
        for (int t = 0; t < kTypes; ++t) {
            Weapon(t).flags |= kWeaponByProductType;
            pt.SetAllowed(t, buyable(t));
        }
        G().SetCountryProductType(0, pt);
        s.Map(rows, {{'.', plain}, {'F', factory}, {'A', airport}, {'P', port}, {'C', capital}, {'~', sea}});
        s.Country(0, 2, 1).funds = 100000;
        s.Country(1, 2, 2).funds = 100000;
        G().GetCountry(0).targetCountry = 1;
        G().GetCountry(1).targetCountry = 0;
        SetHome(0, 0, 0);
        SetHome(1, G().MapWidth() - 1, 0);
        G().RulesInForce().SetRule(13, 1);  // production anywhere, not only near a capital
        G().TurnState().turn = 1;
        for (int r = 0; r < G().MapHeight(); ++r)
            for (int c = 0; c < G().MapWidth(); ++c)
                if (rows[r][c] != '.' && rows[r][c] != '~') s.Building(c, r, 1);
    }
    BRPCGame& G() { return s.G(); }
    BRPCWeapon& Weapon(int k) { return const_cast<BRPCWeapon&>(G().GetWeapon(k)); }
    void SetHome(int c, int col, int row) {
        G().GetCountry(c).homeCol = static_cast<uint16_t>(col);
        G().GetCountry(c).homeRow = static_cast<uint16_t>(row);
    }
    // Fills the list with n units of type `type` on row `row` from the left.
    void Units(int list, int n, int type, int row) {
        for (int i = 0; i < n; ++i) s.Troop(list, G().Troops().List(list).count, type, i, row);
    }
    // Weapon types of what the country owns, sorted.
    std::vector<int> Owned(int c) {
        std::vector<int> out;
        for (int i = 0; i < G().Troops().List(c).count; ++i)
            if (G().GetTroop(c, i)->InUse()) out.push_back(G().TroopWeapon(*G().GetTroop(c, i)).weaponType);
        std::sort(out.begin(), out.end());
        return out;
    }
};

bool OnlyType38(int t) { return t == 38; }
}  // namespace

TEST(ProductionGroups, QuotaFollowsTheWeights) {
    struct Case {
        int n;
        std::array<int, 5> weights, counts;
    };
    const Case cases[] = {
        {1, {2, 2, 4, 1, 1}, {0, 0, 1, 0, 0}},  {2, {2, 2, 4, 1, 1}, {1, 0, 1, 0, 0}},
        {5, {2, 2, 4, 1, 1}, {1, 1, 3, 0, 0}},  {9, {2, 2, 4, 1, 1}, {2, 2, 4, 1, 0}},
        {10, {2, 2, 4, 1, 1}, {2, 2, 4, 1, 1}}, {5, {0, 0, 4, 1, 1}, {0, 0, 4, 1, 0}},
        {6, {0, 0, 4, 1, 1}, {0, 0, 4, 1, 1}},  {10, {2, 2, 4, 0, 0}, {3, 2, 5, 0, 0}},
        {0, {2, 2, 4, 1, 1}, {0, 0, 0, 0, 0}},  {3, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BRPCProductionPlanner::DistributeGroups(c.n, c.weights), c.counts) << "n " << c.n;
}

// Only type 38 (engineers) is buyable: row 1 holds exactly the group quota, and from turn 2 the
// construction rule adds one engineer to row 2.
TEST(ProductionPlanner, RoleShareFromTheSecondTurn) {
    struct Case {
        int turn, sites, quota;
    };
    for (const Case c : {Case{1, 7, 7}, Case{2, 1, 0}, Case{2, 7, 3}, Case{2, 10, 4}}) {
        PlannerWorld w({std::string(static_cast<size_t>(c.sites), 'F') + "..."}, OnlyType38);
        w.G().TurnState().turn = c.turn;
        BRPCProductionPlanner p(w.G(), 0);
        EXPECT_EQ(p.Run(), 0);
        EXPECT_EQ(static_cast<int>(p.rows[1].size()), c.quota) << "turn " << c.turn << " sites " << c.sites;
        EXPECT_EQ(p.rows[2].size(), c.turn >= 2 ? 1u : 0u);
        EXPECT_EQ(static_cast<int>(w.Owned(0).size()), c.quota + (c.turn >= 2 ? 1 : 0));
    }
}

TEST(ProductionPlanner, StaysWithinFundsAndSpendsHalfTheIncomeAfterAShortfall) {
    PlannerWorld w({"FFFFFF..."}, OnlyType38);
    w.G().GetCountry(0).funds = 3500;  // three purchases of 1000
    BRPCProductionPlanner p(w.G(), 0);
    p.Run();
    EXPECT_EQ(w.Owned(0), (std::vector<int>{38, 38, 38}));
    EXPECT_EQ(w.G().GetCountry(0).funds, 500);
    EXPECT_EQ(w.G().GetCountry(0).spending, 3000u);
    EXPECT_TRUE(p.outOfMoney);

    // Rows 2 and 3 then spend no more than half the income.
    PlannerWorld v({"FFFFFF..."});
    v.G().GetCountry(0).funds = 100000;
    BRPCProductionPlanner q(v.G(), 0);
    q.spendingLimit = 0;
    q.rows[0] = {38};  // refused: over the spending limit
    q.ProduceRow(0, 100);
    ASSERT_TRUE(q.outOfMoney);
    q.CollectSites();
    q.spendingLimit = 2500;
    q.rows[2] = {38, 38, 38, 38};
    q.ProduceRow(2, 85);
    EXPECT_EQ(q.spent, 2000);
    EXPECT_EQ(v.Owned(0).size(), 2u);
}

TEST(ProductionPlanner, RowLimitsAndSiteOrderFollowTheThreat) {
    for (bool threat : {false, true}) {
        // Factories at both ends; the own home at the left, the target's at the right.
        PlannerWorld w({"FF......FF", ".........."}, OnlyType38);
        w.G().GetCountry(0).troopLimit = 10;
        for (int i = 0; i < 8; ++i) w.s.Troop(0, i, 38, 1 + i, 1);
        if (threat) w.s.Troop(1, 0, 19, 0, 1);  // an enemy tank next to home
        BRPCProductionPlanner p(w.G(), 0);
        p.Run();
        EXPECT_EQ(p.threat, threat);
        // Without a threat row 1 stops at 90 % of the limit (9); with one at the limit (10).
        EXPECT_EQ(w.G().CountTroops(0), threat ? 10 : 9);
        BRPCHexTroop ht;
        EXPECT_EQ(w.G().GetTroopAtHex(threat ? 0 : 9, 0, 2, ht), true) << "threat " << threat;
        EXPECT_EQ(w.G().GetTroopAtHex(threat ? 9 : 0, 0, 2, ht), false) << "threat " << threat;
    }
}

TEST(ProductionPlanner, BuysOnlyWhereTheWeaponCanBeBuilt) {
    // Only factories (ground): the aircraft of row 0 finds no site, the tank does.
    PlannerWorld w({"FF...."});
    BRPCProductionPlanner p(w.G(), 0);
    p.CollectSites();
    p.spendingLimit = 100000;
    EXPECT_FALSE(p.PlaceUnit(1, true));
    EXPECT_FALSE(p.outOfMoney);
    EXPECT_TRUE(p.PlaceUnit(19, true));
    EXPECT_TRUE(p.PlaceUnit(19, true));
    EXPECT_FALSE(p.PlaceUnit(19, true));  // each site takes one unit a run
    EXPECT_EQ(w.Owned(0), (std::vector<int>{19, 19}));
    EXPECT_EQ(p.ownPerRole[BRPCWeaponRole::GroundAttack], 2);
    // A weapon outside the production type is never picked.
    PlannerWorld v({"F"}, OnlyType38);
    BRPCProductionPlanner q(v.G(), 0);
    EXPECT_EQ(q.PickWeapon(-1, -1, 19), -1);
    EXPECT_EQ(q.PickWeapon(-1, 2, -1), 38);
    v.Weapon(38).flags &= static_cast<uint16_t>(~kWeaponByProductType);
    EXPECT_EQ(q.PickWeapon(-1, -1, 38), -1);
}

TEST(ProductionPlanner, SitesAndTheirCapacities) {
    {
        // Stowing on: a factory with room for nine takes six, less those already stowed.
        PlannerWorld w({"F.F..."});
        w.G().RulesInForce().SetRule(6, 1);
        w.G().GetBuilding(1).stow[0] = {1, 0};
        BRPCProductionPlanner p(w.G(), 0);
        p.CollectSites();
        ASSERT_EQ(p.sites.size(), 2u);
        EXPECT_EQ(p.sites[0].capacity, 6);
        EXPECT_EQ(p.sites[1].capacity, 5);
        EXPECT_EQ(p.budget, 11);
    }
    {
        // Rule 14: the free neighbours of the capital join with an own-home distance of 1.
        PlannerWorld w({"......", "...C..", "......"});
        w.G().RulesInForce().SetRule(14, 1);
        w.SetHome(0, 0, 0);
        BRPCProductionPlanner p(w.G(), 0);
        p.CollectSites();
        EXPECT_EQ(p.sites.size(), 6u);
        EXPECT_EQ(p.budget, 6);
        for (const BRPCProductionSite& s : p.sites) {
            EXPECT_EQ(s.homeDistance, 1);
            EXPECT_EQ(s.capacity, 1);
        }
    }
    {
        // Buildings: own, neutral, an enemy's airport; an own port.
        PlannerWorld w({"AAP."});
        w.G().GetBuilding(1).owner = 0;
        w.G().GetBuilding(2).owner = 2;
        BRPCProductionPlanner p(w.G(), 0);
        p.CountBuildings();
        EXPECT_EQ(p.ownAirports, 1);
        EXPECT_EQ(p.otherAirports, 1);
        EXPECT_EQ(p.ownProducingPorts, 0);  // the port went to country 1
        EXPECT_EQ(p.ownAndAlliedBuildings, 1);
        EXPECT_EQ(p.neutralAndHostileBuildings, 2);
    }
}

TEST(ProductionPlanner, NoSiteOrFullListBuysNothing) {
    PlannerWorld w({"....."});
    BRPCProductionPlanner p(w.G(), 0);
    p.Run();
    EXPECT_EQ(p.budget, 0);
    EXPECT_TRUE(w.Owned(0).empty());
    PlannerWorld v({"FFF"});
    v.G().GetCountry(0).troopLimit = 2;
    v.Units(0, 2, 38, 0);
    const int funds = v.G().GetCountry(0).funds;
    BRPCProductionPlanner q(v.G(), 0);
    q.Run();
    EXPECT_TRUE(q.sites.empty());
    EXPECT_EQ(v.G().GetCountry(0).funds, funds);
}

// ---- Role rules ------------------------------------------------------------------------------

namespace {
// Weapon types in a row, sorted (weapon index = weapon type in the fixture).
std::vector<int> Row(const BRPCProductionPlanner& p, int row) {
    std::vector<int> v(p.rows[row].begin(), p.rows[row].end());
    std::sort(v.begin(), v.end());
    return v;
}
bool Anywhere(const BRPCProductionPlanner& p, int type) {
    for (const auto& r : p.rows)
        if (std::find(r.begin(), r.end(), type) != r.end()) return true;
    return false;
}
int CountIn(const std::vector<int32_t>& r, std::initializer_list<int> types) {
    int n = 0;
    for (int w : r)
        for (int t : types) n += w == t;
    return n;
}
}  // namespace

TEST(ProductionRoles, HomeGuardsFillRowZeroUnlessGuarded) {
    for (bool recon : {true, false}) {
        PlannerWorld w({"F...."});
        w.G().RulesInForce().SetRule(3, recon ? 1 : 0);
        // The anti-air slot names a present unit on home guard: that slot is filled.
        w.s.Troop(0, 0, 28, 1, 0).orderCode = 3;
        SetCountryAi(w.G().GetCountry(0), BRPCCountryAiField::GuardAntiAir, 1);
        BRPCProductionPlanner p(w.G(), 0);
        p.CountOwnUnits();
        p.RunRolePickers();
        EXPECT_EQ(Row(p, 0), recon ? (std::vector<int>{19, 22}) : (std::vector<int>{19}))
            << "recon " << recon;
        // Without recon the recon-only rules stay silent too.
        if (!recon) {
            for (int t : {7, 8, 16, 22, 35}) EXPECT_FALSE(Anywhere(p, t)) << t;
        }
    }
}

TEST(ProductionRoles, AircraftAreCappedByAirportsAndCarriers) {
    struct Case {
        const char* name;
        int airports, ownHighAir, targetAir;
        bool anyAir, tanker;
    };
    const Case cases[] = {
        {"no airport, no carrier", 0, 0, 10, false, false},
        {"one airport", 1, 0, 10, true, false},
        {"cap reached", 1, 6, 10, false, false},
        {"nineteen aircraft", 10, 19, 10, true, false},
        {"twenty aircraft", 10, 20, 10, true, true},
    };
    for (const Case& c : cases) {
        PlannerWorld w({"F...."});
        BRPCProductionPlanner p(w.G(), 0);
        p.ownAirports = c.airports;
        p.ownPerLayer[0] = c.ownHighAir;
        p.targetPerLayer[0] = c.targetAir;
        p.budget = 10;
        p.RunRolePickers();
        int air = 0;
        for (int t = 0; t <= 11; ++t) air += CountIn(p.rows[1], {t});
        EXPECT_EQ(air > 0, c.anyAir) << c.name;
        EXPECT_LE(c.ownHighAir + air, 6 * c.airports) << c.name;
        EXPECT_EQ(Anywhere(p, 11), c.tanker) << c.name;
    }
}

TEST(ProductionRoles, RepeatedRulesFollowTheRoleShare) {
    struct Case {
        int share;
        int tanks, occupiers, artillery, antiAir;
    };
    // No own units; the target fields 3 high-air units. Tanks want 5, occupiers (limit 100) 10,
    // artillery follows own tanks (none), anti-air wants 1.
    for (const Case c : {Case{1, 0, 0, 0, 1}, Case{6, 3, 3, 0, 1}, Case{30, 5, 10, 0, 1}}) {
        PlannerWorld w({"F...."});
        BRPCProductionPlanner p(w.G(), 0);
        p.targetPerLayer[0] = 3;
        p.budget = c.share;
        p.RunRolePickers();
        int tanks = 0, occupiers = 0, artillery = 0, antiAir = 0;
        for (int row = 1; row < kPlannerRows; ++row) {  // row 0 holds the home guards
            const auto& r = p.rows[row];
            tanks += CountIn(r, {19, 23});
            occupiers += CountIn(r, {37});
            artillery += CountIn(r, {24, 25, 26});
            antiAir += CountIn(r, {28, 29, 30});
        }
        EXPECT_EQ(tanks, c.tanks) << "share " << c.share;
        EXPECT_EQ(occupiers, c.occupiers) << "share " << c.share;
        EXPECT_EQ(artillery, c.artillery) << "share " << c.share;
        EXPECT_EQ(antiAir, c.antiAir) << "share " << c.share;
        // The first tank and occupier go to row 1, the rest to row 2 (no threat).
        if (c.tanks > 0) {
            EXPECT_EQ(CountIn(p.rows[1], {19, 23}), 1);
        }
        if (c.occupiers > 0) {
            EXPECT_EQ(CountIn(p.rows[1], {37}), 1);
        }
    }
    // Artillery: own tanks 6, share 6 -> min(6, 6 / 3) = 2.
    PlannerWorld w({"F...."});
    BRPCProductionPlanner p(w.G(), 0);
    p.ownPerType[19] = 6;
    p.budget = 6;
    p.RunRolePickers();
    int artillery = 0;
    for (const auto& r : p.rows) artillery += CountIn(r, {24, 25, 26});
    EXPECT_EQ(artillery, 2);
}

TEST(ProductionRoles, SpecialTypesNeedATargetOnTheirLayer) {
    PlannerWorld w({"F...."});
    bool sawOther = false;
    for (int run = 0; run < 60; ++run) {
        BRPCProductionPlanner p(w.G(), 0);
        p.budget = 4;
        p.RunRolePickers();
        EXPECT_FALSE(Anywhere(p, 31));  // the target has no aircraft
        EXPECT_FALSE(Anywhere(p, 32));  // nor ships
        sawOther = sawOther || Anywhere(p, 27) || Anywhere(p, 33);
    }
    EXPECT_TRUE(sawOther);
}

TEST(ProductionRoles, SeaRulesNeedAPortAndNoThreat) {
    // The target reaches two shallows and the country's own port on foot: the landing rule
    // picks one landing type.
    for (bool threat : {false, true}) {
        PlannerWorld w({"FP~~.."});
        SetCountryAi(w.G().GetCountry(0), BRPCCountryAiField::RequestCount, 6);
        BRPCProductionPlanner p(w.G(), 0);
        p.CountBuildings();
        ASSERT_EQ(p.ownProducingPorts, 1);
        p.threat = threat;
        p.budget = 4;
        p.RunRolePickers();
        EXPECT_EQ(CountIn(p.rows[1], {50, 52}), threat ? 0 : 1);
        EXPECT_EQ(CountIn(p.rows[1], {40, 41, 42}) + CountIn(p.rows[3], {40, 41, 42}), threat ? 0 : 1);
    }
    // Carriers: type 48 wanted for seven carried aircraft; 49 only when 48 is not buyable.
    for (bool carrierBuyable : {true, false}) {
        PlannerWorld w(
            {"FP......", "........"},
            carrierBuyable ? +[](int) { return true; } : +[](int t) { return t != 48; });
        for (int t = 1; t <= 7; ++t) w.Weapon(t).carriedClass = 0x40;
        for (int i = 0; i < 7; ++i) w.s.Troop(0, i, i + 1, i, 1);
        BRPCProductionPlanner p(w.G(), 0);
        p.CountBuildings();
        p.CountOwnUnits();
        p.budget = 2;
        p.RunRolePickers();
        EXPECT_EQ(Anywhere(p, 48), carrierBuyable);
        EXPECT_EQ(Anywhere(p, 49), !carrierBuyable);
    }
}

TEST(ProductionPlanner, ArmSetOfANewUnitMatchesItsTargetClass) {
    PlannerWorld w({"AAAAAAAA", "FFFFFFFF"});
    // Tank (class 2): set 0 fights aircraft, sets 1 and 2 ground targets, set 3 is empty.
    BRPCWeapon& tank = w.Weapon(19);
    tank.arms[0].hitPower = tank.arms[1].hitPower = 10;
    tank.arms[0].attack[0] = 50;
    tank.arms[1].attack[2] = 50;
    tank.armSets[0].ammo[0] = 4;
    tank.armSets[1].ammo[1] = 4;
    tank.armSets[2].ammo[1] = 2;
    tank.fixedArmSet = 9;  // no fixed set: set 0 is usable only by its ammunition
    // Bomber (role 13): arm 2 strikes farthest, yet arm set 2 carries nothing; set 1 is the
    // usable ground-attack set.
    BRPCWeapon& bomber = w.Weapon(5);
    bomber.arms[0] = {};
    bomber.arms[0].strike = 1;
    bomber.arms[0].range = 2;
    bomber.arms[2].strike = 1;
    bomber.arms[2].range = 6;
    bomber.arms[1].hitPower = 10;
    bomber.arms[1].attack[2] = 40;
    bomber.armSets[1].ammo[1] = 2;
    bomber.fixedArmSet = 9;
    BRPCProductionPlanner p(w.G(), 0);
    p.CollectSites();
    p.spendingLimit = 1000000;
    int bomberSet2 = 0, bomberSet1 = 0;
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(p.PlaceUnit(19, true));
        ASSERT_TRUE(p.PlaceUnit(5, true));
    }
    for (int s = 0; s < w.G().Troops().List(0).count; ++s) {
        const BRPCTroop& t = *w.G().GetTroop(0, s);
        if (t.weapon == 19) {
            EXPECT_TRUE(t.armSet == 1 || t.armSet == 2) << int(t.armSet);
        } else {
            bomberSet2 += t.armSet == 2;
            bomberSet1 += t.armSet == 1;
        }
    }
    // Nine draws in ten take the set named by the longest-range arm, as the game always did.
    EXPECT_GT(bomberSet2, 0);
    EXPECT_EQ(bomberSet1 + bomberSet2, 8);
}
