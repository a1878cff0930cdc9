/*
 * Decides what a computer country buys in one production phase and where it appears. Run first
 * collects sites and their free capacity as a budget of units, then fills the rows with weapon
 * indexes, and last buys row by row until the unit limit or the money stops it. The stages talk
 * through the public fields, so their order matters: the group quota needs the building counts,
 * and buying needs the sites. Counters, sites and rows only grow, so one planner object serves one
 * run.
 */
#include "ai/production_planner.h"

#include <algorithm>

#include "game/game.h"
#include "game/hexgeometry.h"
#include "rules/rule_scanners.h"

namespace {
constexpr int kThreatRadius = 8;
constexpr int kGroundLayer = 2;
constexpr int kNoTarget = 8;
constexpr int kRoleBombing = 13;
constexpr int kNoPlannerClass = 5;
constexpr int kStowSlots = 6;

// Weapon types of the five groups of the quota.
const std::vector<int> kGroupTypes[kPlannerGroups] = {{0, 1, 2, 3, 4, 5, 6, 7, 8},
                                                      {13, 16},
                                                      {19, 22, 24, 26, 28, 30, 37, 38},
                                                      {40, 41, 42, 43, 44, 45, 46},
                                                      {54, 55}};

int Distance(int c1, int r1, BRPCHexPoint b) { return HexDistance(BRPCHexPoint{c1, r1}, b); }
}  // namespace

BRPCProductionPlanner::BRPCProductionPlanner(BRPCGame& game, int c) : country(c), game_(game) {
    const int t = game_.GetCountry(country).targetCountry;
    // A target word out of range (an old or damaged save) counts as none.
    target = t >= 0 && t < kCountryCount ? t : kNoTarget;
}

// The stored count is capped at the slots a list really has, so the loops over units stay inside
// it.
int BRPCProductionPlanner::SlotCount(int list) const {
    return std::min(game_.Troops().List(list).count, kTroopSlotsPerList);
}

// A weapon must be allowed by the country's product type, be available, and carry the
// by-product-type flag.
bool BRPCProductionPlanner::IsBuyable(int weapon) const {
    const BRPCWeapon& w = game_.GetWeapon(weapon);
    return game_.GetCountryProductType(country).Allows(weapon) && w.available == 1 &&
           (w.flags & kWeaponByProductType) != 0;
}

// Filters the whole weapon table, then draws evenly among the matches. The result is a weapon
// index, and Append ignores the -1 of an empty match, so the two can be chained.
int BRPCProductionPlanner::PickWeapon(int role, int layer, int weaponType) {
    std::vector<int> candidates;
    const int n = std::min(game_.GetWeaponCount(), kMaxWeapons);
    for (int i = 0; i < n; ++i) {
        const BRPCWeapon& w = game_.GetWeapon(i);
        if ((role >= 0 && w.role != role) || (layer >= 0 && w.layer != layer) ||
            (weaponType >= 0 && w.weaponType != weaponType) || !IsBuyable(i))
            continue;
        candidates.push_back(i);
    }
    if (candidates.empty()) return -1;
    return candidates[game_.Random(0, static_cast<int>(candidates.size()) - 1)];
}

void BRPCProductionPlanner::Append(int row, int weapon) {
    if (weapon >= 0 && row >= 0 && row < kPlannerRows) rows[row].push_back(weapon);
}

int BRPCProductionPlanner::Run() {
    unitCount = game_.CountTroops(country);
    // At the unit limit nothing could be bought, so the planning is skipped altogether.
    if (unitCount >= game_.GetTroopLimit(country)) return 0;
    const BRPCHexPoint home = game_.GetHomeHex(country);
    // An enemy found near home changes two things later: every row may fill the whole unit limit,
    // and units appear close to home instead of close to the target.
    BRPCEnemyInAreaScanner scan(game_, country, 1u << kGroundLayer, false, true);
    scan.Run(home.col, home.row, kThreatRadius);
    threat = scan.Found();
    CollectSites();
    if (budget > 0) {
        CountBuildings();
        int roleShare = 0;
        // From turn 2 the role rules get six tenths, rounded down but at least 1: a budget of 10
        // splits into 6 and 4 for the groups, a budget of 1 goes wholly to the roles. Before that
        // the groups get everything.
        if (game_.TurnState().turn >= 2) roleShare = std::max(1, budget * 6 / 10);
        if (budget - roleShare > 0) {
            // SplitGroups reads its share from budget itself, so the field is overwritten before
            // each half.
            budget -= roleShare;
            SplitGroups();
        }
        if (roleShare > 0) {
            budget = roleShare;
            CountTargetUnits();
            CountOwnUnits();
            RunRolePickers();
        }
        // Taken once before buying; spent then adds up against it over all the rows. Without sites
        // the rows stay empty, so the limit left at 0 does no harm.
        spendingLimit = game_.GetCountry(country).funds;
    }
    ProduceRow(0, 100);
    ProduceRow(1, 90);
    // Once a purchase has failed for money, the last two rows get a tighter limit. What rows 0 and
    // 1 spent still counts: with an income of 600 the limit is 300, so after spending 350 nothing
    // more is bought.
    if (outOfMoney) spendingLimit = game_.GetBuildingIncome(country) / 2;
    ProduceRow(2, 85);
    ProduceRow(3, 85);
    return 0;
}

void BRPCProductionPlanner::CollectSites() {
    const BRPCHexPoint ownHome = game_.GetHomeHex(country);
    const BRPCHexPoint targetHome = game_.GetHomeHex(target);
    const bool stow = game_.GetRule(6) != 0;
    const auto& buildings = game_.Buildings();
    for (const BRPCBuilding& b : buildings) {
        const uint16_t mask = game_.GetProductionMask(b.col, b.row, country);
        if (mask == 0) continue;
        int capacity = 1;
        // With stowing, a site takes as many units as it has free slots: a claimed capacity of 8
        // with 2 stowed gives 6 - 2 = 4. A full building stays in the list with 0 and adds nothing
        // to the budget. Without stowing, each building takes one unit.
        if (stow) {
            // A building has six stow slots whatever its terrain claims.
            capacity = std::min<int>(game_.BuildingLand(b).stowCapacity, kStowSlots) - b.CountStowed();
            capacity = std::max(capacity, 0);
        }
        sites.push_back({b.col, b.row, Distance(b.col, b.row, ownHome), Distance(b.col, b.row, targetHome),
                         capacity, mask});
        budget += capacity;
    }
    // Hexes around headquarters serve as sites only under rule 14 and without stowing, so with
    // stowing every site is a building.
    if (stow || !game_.GetRule(14)) return;
    // Neighbouring headquarters share hexes; the marks keep such a hex from becoming two sites and
    // counting twice in the budget.
    std::vector<uint8_t> marked(
        static_cast<size_t>(game_.MapWidth()) * static_cast<size_t>(game_.MapHeight()), 0);
    std::vector<BRPCHexPoint> centres;
    game_.CollectHeadquarters(country, centres);
    for (const BRPCHexPoint& c : centres) {
        for (int dir = 0; dir < 6; ++dir) {
            const BRPCHexPoint p = game_.Neighbor(c.col, c.row, dir);
            if (!game_.IsOnMap(p.col, p.row)) continue;
            uint8_t& mark = marked[static_cast<size_t>(game_.HexIndex(p.col, p.row))];
            if (mark) continue;
            mark = 1;
            // Building hexes were already judged by the loop above.
            if (game_.BuildingIndexAt(p.col, p.row) >= 0) continue;
            const uint16_t mask = game_.GetProductionMask(p.col, p.row, country);
            if (mask == 0) continue;
            // The home distance is entered as 1, not measured, so under threat these hexes come
            // before sites two or more hexes from home.
            sites.push_back({p.col, p.row, 1, Distance(p.col, p.row, targetHome), 1, mask});
            budget += 1;
        }
    }
}

void BRPCProductionPlanner::CountBuildings() {
    for (const BRPCBuilding& b : game_.Buildings()) {
        const BRPCLand& land = game_.BuildingLand(b);
        const int owner = b.owner - 1;  // -1 neutral
        const bool own = owner == country;
        const bool allied = owner >= 0 && owner < kCountryCount && game_.IsAllied(country, owner);
        if (land.kind == kLandAirport) {
            // An ally's airport counts in neither total; neutral and hostile ones are counted
            // together.
            if (own)
                ++ownAirports;
            else if (owner < 0 || !allied)
                ++otherAirports;
        } else if (land.kind == kLandPort && own && land.fourthMask != 0) {
            ++ownProducingPorts;
        }
        if (owner >= 0 && (own || allied))
            ++ownAndAlliedBuildings;
        else
            ++neutralAndHostileBuildings;
    }
}

// Each pass adds every group's weight to its accumulator, and a group reaching the total takes one
// unit and pays the total back. With weights 2,2,4,1,1 and n = 3, group 2 is served in pass 3 and
// groups 0 and 1 in pass 5, giving 1,1,1,0,0. For n = 10 the counts equal the weights.
std::array<int, kPlannerGroups> BRPCProductionPlanner::DistributeGroups(
    int n, const std::array<int, kPlannerGroups>& w) {
    std::array<int, kPlannerGroups> counts{};
    int total = 0;
    for (int x : w) total += x;
    if (total <= 0 || n <= 0) return counts;
    std::array<int, kPlannerGroups> acc{};
    while (n > 0) {
        for (int g = 0; g < kPlannerGroups && n > 0; ++g) {
            acc[g] += w[g];
            if (acc[g] >= total) {
                ++counts[g];
                --n;
                acc[g] -= total;
            }
        }
    }
    return counts;
}

void BRPCProductionPlanner::SplitGroups() {
    std::array<int, kPlannerGroups> weights = {2, 2, 4, 1, 1};
    // A group with no place to be built gets weight 0 and its share passes to the others: without
    // an own airport a budget of 10 becomes 0,0,8,1,1. Group 2 keeps its weight, so the total
    // cannot reach zero.
    if (ownAirports == 0) weights[0] = weights[1] = 0;
    if (ownProducingPorts == 0) weights[3] = weights[4] = 0;
    const std::array<int, kPlannerGroups> counts = DistributeGroups(budget, weights);
    const int n = std::min(game_.GetWeaponCount(), kMaxWeapons);
    for (int g = 0; g < kPlannerGroups; ++g) {
        if (counts[g] <= 0) continue;
        std::vector<int> candidates;
        for (int i = 0; i < n; ++i) {
            const int type = game_.GetWeapon(i).weaponType;
            if (IsBuyable(i) &&
                std::find(kGroupTypes[g].begin(), kGroupTypes[g].end(), type) != kGroupTypes[g].end())
                candidates.push_back(i);
        }
        // A group with nothing buyable loses its units; they are not handed to another group.
        if (candidates.empty()) continue;
        for (int k = 0; k < counts[g]; ++k)
            Append(1, candidates[game_.Random(0, static_cast<int>(candidates.size()) - 1)]);
    }
}

void BRPCProductionPlanner::CountTargetUnits() {
    const int list = target < kCountryCount ? target : kNoTarget;  // none: the civilians' list
    for (int s = 0; s < SlotCount(list); ++s) {
        const BRPCTroop& t = *game_.GetTroop(list, s);
        if (t.Presence() != 1) continue;
        const int layer = game_.TroopWeapon(t).layer;
        if (layer >= 0 && layer < kPlannerLayers) ++targetPerLayer[layer];
    }
}

// Adds to the counters without clearing them, so a second call on the same planner would count
// every unit twice.
void BRPCProductionPlanner::CountOwnUnits() {
    for (int s = 0; s < SlotCount(country); ++s) {
        const BRPCTroop& t = *game_.GetTroop(country, s);
        if (t.Presence() != 1) continue;
        const BRPCWeapon& w = game_.TroopWeapon(t);
        if (w.layer < kPlannerLayers) ++ownPerLayer[w.layer];
        if (w.role < kPlannerRoles) ++ownPerRole[w.role];
        if (w.weaponType < kPlannerWeaponTypes) ++ownPerType[w.weaponType];
    }
}

// Shuffles the row first, so that when money or the limit runs out the weapons left over are a
// matter of chance, not of the order in which they were added.
void BRPCProductionPlanner::ProduceRow(int row, int percent) {
    std::vector<int32_t>& r = rows[row];
    const int n = static_cast<int>(r.size());
    if (n == 0) return;
    for (int i = 0; i < n; ++i) {
        const int j = game_.Random(0, n - 1);
        if (i != j) std::swap(r[i], r[j]);
    }
    const int unitLimit = game_.GetTroopLimit(country);
    for (int weapon : r) {
        // Later rows stop earlier and leave room for more urgent units: with a limit of 50, row 1
        // stops at 45 and rows 2 and 3 at 42. The count includes units that existed before this
        // phase.
        const int limit = threat ? unitLimit : unitLimit * percent / 100;
        if (unitCount < limit && PlaceUnit(weapon, !threat)) ++unitCount;
    }
}

// Buys one unit at the first site in distance order that accepts it. False means either no money,
// which also sets outOfMoney, or no fitting site; the caller then goes on with the next weapon,
// which may be cheaper.
bool BRPCProductionPlanner::PlaceUnit(int weapon, bool byTargetDistance) {
    if (weapon < 0 || weapon >= game_.GetWeaponCount()) return false;
    const BRPCWeapon& w = game_.GetWeapon(weapon);
    const int category = GetWeaponCategory(w);
    // Reorders the shared site list itself; the stable sort leaves sites at equal distance in
    // their earlier order.
    std::stable_sort(sites.begin(), sites.end(), [byTargetDistance](const auto& a, const auto& b) {
        return byTargetDistance ? a.targetDistance < b.targetDistance : a.homeDistance < b.homeDistance;
    });
    const int cost = ComputeProductionCost(w, game_.GetCountry(country));
    if (cost > game_.GetCountry(country).funds || spent + cost > spendingLimit) {
        outOfMoney = true;
        return false;
    }
    const bool stow = game_.GetRule(6) != 0;
    for (BRPCProductionSite& s : sites) {
        if (!(s.mask & (1u << category)) || s.capacity <= 0) continue;
        bool intoBuilding = false;
        // With stowing the unit goes inside the building, so a unit standing on the hex does not
        // matter. Without it, the hex must be free in the weapon's layer.
        if (stow)
            intoBuilding = game_.BuildingIndexAt(s.col, s.row) >= 0;
        else if (game_.IsTroopAtHex(s.col, s.row, w.layer))
            continue;
        const int slot = game_.ProduceTroop(s.col, s.row, country, weapon, intoBuilding);
        // A refused production costs nothing here: capacity and spent change only after a slot was
        // given, and the next site is tried.
        if (slot < 0) continue;
        ChooseArmSet(weapon, slot);
        if (w.role < kPlannerRoles) ++ownPerRole[w.role];
        --s.capacity;
        spent += cost;
        return true;
    }
    return false;
}

// Gives the new unit an arm set suited to its weapon's planner class. A weapon of class 5, or one
// with no matching set, keeps the set it was produced with.
void BRPCProductionPlanner::ChooseArmSet(int weapon, int slot) {
    const BRPCWeapon& w = game_.GetWeapon(weapon);
    const int t = w.GetPlannerCategory();
    if (t == kNoPlannerClass) return;
    std::vector<int> candidates;
    bool byRange = false;
    // Nine draws in ten choose by strike range for this role; the tenth falls back to the class
    // match used for all other roles.
    if (w.role == kRoleBombing) byRange = game_.Random(0, 9) < 9;
    if (byRange) {
        // The arm with the longest strike range names the set (kept as the game always did).
        int best = -1, bestRange = 0;
        for (int k = 0; k < kArmSetCount; ++k) {
            const int range = w.GetStrikeArmRange(k);
            if (range > bestRange) {
                bestRange = range;
                best = k;
            }
        }
        if (best >= 0) candidates.push_back(best);
    } else {
        for (int k = 0; k < kArmSetCount; ++k)
            if (w.IsArmSetUsable(k) && w.GetBestTargetClass(k) == t) candidates.push_back(k);
    }
    if (candidates.empty()) return;
    const int k = candidates[game_.Random(0, static_cast<int>(candidates.size()) - 1)];
    BRPCTroop& troop = *game_.GetTroop(country, slot);
    if (k != troop.armSet) troop.SetArmSet(game_, k);
}

// Counts countries that have a player and take part. The two filters are independent, and only
// othersOnly leaves out the planner's own country by number.
int BRPCProductionPlanner::CountriesInPlay(bool othersOnly, bool notAlliedOnly) const {
    int n = 0;
    for (int c = 0; c < kCountryCount; ++c) {
        const BRPCCountry& k = game_.GetCountry(c);
        if (k.player == 0 || k.participation != 1) continue;
        if (othersOnly && c == country) continue;
        if (notAlliedOnly && game_.IsAllied(country, c)) continue;
        ++n;
    }
    return n;
}
