// The country-wide decisions of a think run: the target country, the threat to the home hex,
// the standing missions (airlift, transport for a waiting unit, home guards), the census of the
// target's units and the defence of marked objectives.
#include <algorithm>
#include <memory>
#include <vector>

#include "ai/think_internal.h"
#include "ai/thinker.h"
#include "game/game.h"
#include "rules/move_range.h"
#include "rules/rule_scanners.h"

namespace {
constexpr int kVehicleMoveType = 6;   // 車両A: the yardstick between countries
constexpr int kInfantryMoveType = 9;  // 歩兵A: who can walk to a building
// Replaces unreachable or larger distances, so these countries fail the nearness test and are left
// out of the scoring.
constexpr int kFarAway = 65535;
constexpr int kGuardBudget = 30;
constexpr int kGuardUnset = 32767;

}  // namespace

bool BRPCThinker::TakesPart(int c) const {
    if (c < 0 || c >= kCountryCount) return false;
    const BRPCCountry& r = game_.GetCountry(c);
    return r.player != 0 && r.participation == 1;
}

// Distances here start from our own home; calls that pass a target country start from that
// country's home instead.
int BRPCThinker::HomeDistanceTo(int moveType, int col, int row) {
    return game_.GetHomeDistance(country_, moveType, col, row);
}

// Keeps the old target except on turn 1, on turns divisible by 5, or when it is out of range or
// allied. A new one comes from the first stage that yields a result: the sole candidate, a random
// near one, the best score, then the shortest straight line.
void BRPCThinker::ChooseTargetCountry() {
    BRPCCountry& me = game_.GetCountry(country_);
    const int turn = game_.TurnState().turn;
    const int kept = me.targetCountry;
    if (turn != 1 && turn % 5 != 0 && kept < kCountryCount && !game_.IsAllied(country_, kept)) return;

    std::vector<int> candidates;
    std::array<int, kCountryCount> d{};
    for (int i = 0; i < kCountryCount; ++i) {
        if (i == country_ || !TakesPart(i) || game_.IsAllied(country_, i)) continue;
        const BRPCHexPoint home = game_.GetHomeHex(i);
        const int dist = HomeDistanceTo(kVehicleMoveType, home.col, home.row);
        d[i] = dist < 0 || dist > kFarAway ? kFarAway : dist;
        candidates.push_back(i);
    }
    int target = -1;
    if (candidates.size() == 1) {
        target = candidates[0];
    } else {
        // The limit is drawn once for all candidates and lies between 21 and 27. With r = 10, a
        // distance of 21 is near and 22 is not.
        const int r = Random(9, 15);
        std::vector<int> near;
        for (int i : candidates)
            if (d[i] < r + 12) near.push_back(i);
        if (!near.empty()) target = near[Random(0, static_cast<int>(near.size()) - 1)];
    }
    if (target < 0 && !candidates.empty()) {
        // Nearest building of each owner (signed: one unreachable building makes it -1).
        std::array<int, kCountryCount> b{};
        std::array<bool, kCountryCount> owns{};
        for (int k = 0; k < game_.BuildingCount(); ++k) {
            const BRPCBuilding& bl = game_.GetBuilding(k);
            const int owner = bl.owner - 1;
            if (owner < 0 || owner >= kCountryCount) continue;
            const int dist = HomeDistanceTo(kVehicleMoveType, bl.col, bl.row);
            // The owns flag is needed because b starts at 0, which would otherwise beat every real
            // distance.
            if (!owns[owner] || dist < b[owner]) b[owner] = dist;
            owns[owner] = true;
        }
        int64_t best = 0;
        for (int i : candidates) {
            if (d[i] >= kFarAway) continue;
            // Unsigned on purpose of the minimum: b = -1 doubles to a huge number, so d is taken
            // and d = 40 scores 39. With b = 12, min(40, 24) + 12 gives 36. The lowest score wins.
            const uint32_t twice = static_cast<uint32_t>(2 * b[i]);
            const int64_t m = std::min<uint32_t>(static_cast<uint32_t>(d[i]), twice);
            const int64_t score = static_cast<int32_t>(static_cast<uint32_t>(m)) + b[i];
            if (target < 0 || score < best) {
                target = i;
                best = score;
            }
        }
    }
    // Reached when no candidate's home can be driven to; the hex distance ignores terrain.
    if (target < 0 && !candidates.empty()) {
        const BRPCHexPoint own = game_.GetHomeHex(country_);
        int best = 0;
        for (int i : candidates) {
            const int dist = HexDistance(own, game_.GetHomeHex(i));
            if (target < 0 || dist < best) {
                target = i;
                best = dist;
            }
        }
    }
    // The field is unsigned, so 8 stands for no target instead of -1.
    me.targetCountry = static_cast<uint16_t>(target < 0 ? 8 : target);
}

// Looks for enemy ground units around our home within a tenth of the distance to the nearest rival
// home: 34 hexes give a radius of 3. Below 10 hexes the radius would be 0, and the flag stays 0.
// If no rival home is found, r remains 1000 and the radius is 100.
void BRPCThinker::UpdateThreatFlag() {
    threat_ = 0;
    const BRPCHexPoint home = game_.GetHomeHex(country_);
    if (!game_.IsOnMap(home.col, home.row)) return;
    int r = 1000;
    for (int i = 0; i < kCountryCount; ++i) {
        if (i == country_ || !TakesPart(i) || game_.IsAllied(country_, i)) continue;
        const BRPCHexPoint other = game_.GetHomeHex(i);
        if (!game_.IsOnMap(other.col, other.row)) continue;
        r = std::min(r, HexDistance(home, other));
    }
    if (r / 10 < 1) return;
    BRPCEnemyInAreaScanner scan(game_, country_, 1 << kAiGroundLayer, false, true);
    scan.Run(home.col, home.row, r / 10);
    threat_ = scan.Found() ? 1 : 0;
}

// Counts the target's present units per layer for ChooseArmSetAt, so it belongs after
// ChooseTargetCountry. The "no target" value is clamped to the civilian list, which keeps the list
// index in bounds.
void BRPCThinker::CountTargetUnits() {
    census_.fill(0);
    int target = game_.GetCountry(country_).targetCountry;
    if (target > kCivilianList) target = kCivilianList;
    const BRPCTroopList& l = game_.Troops().List(target);
    const int count = std::min(l.count, kTroopSlotsPerList);
    for (int i = 0; i < count; ++i) {
        const BRPCTroop& t = l.slots[i];
        // The weapon number is checked here, before TroopWeapon uses it.
        if (t.state != 1 || t.pending != 0 || t.weapon >= game_.GetWeaponCount()) continue;
        const int layer = game_.TroopWeapon(t).layer;
        if (layer < static_cast<int>(census_.size())) ++census_[layer];
    }
}

// The order decides who keeps a mission: PlanAirlift takes units without an order, while the two
// later steps write orderCode whatever it held before.
void BRPCThinker::PlanStrategicMissions() {
    PlanAirlift();
    PlanTransportRequest();
    PlanHomeGuards();
}

// Picks a building, then an occupier, then a transport, and writes nothing until all three are
// found. If one is lacking, the next run starts over.
void BRPCThinker::PlanAirlift() {
    const BRPCHexPoint home = game_.GetHomeHex(country_);
    int chosen = -1;
    int best = 0;
    for (int k = 0; k < game_.BuildingCount(); ++k) {
        const BRPCBuilding& b = game_.GetBuilding(k);
        if (b.owner != 0 || HasOccupierFor(k)) continue;
        // A building counts as isolated when no participating country, ours included, can reach it
        // on foot from its home.
        bool isolated = true;
        for (int c = 0; c < kCountryCount && isolated; ++c)
            if (TakesPart(c) && game_.GetHomeDistance(c, kInfantryMoveType, b.col, b.row) != -1)
                isolated = false;
        if (!isolated) continue;
        const int dist = HexDistance(home, {b.col, b.row});
        if (chosen < 0 || dist < best) {
            chosen = k;
            best = dist;
        }
    }
    if (chosen < 0) return;
    int occupier = -1;
    for (int i = 0; i < slotCount_; ++i) {
        if (!IsPresent(i)) continue;
        const BRPCTroop& t = *game_.GetTroop(country_, i);
        if (t.orderCode != 0 || !(game_.TroopWeapon(t).flags & kWeaponOccupies)) continue;
        const int dist = HexDistance(home, {t.col, t.row});
        // best still holds the building's distance here; the test for a negative occupier makes
        // the first unit overwrite it. The transport search below relies on the same trick.
        if (occupier < 0 || dist < best) {
            occupier = i;
            best = dist;
        }
    }
    if (occupier < 0) return;
    const BRPCTroop& occ = *game_.GetTroop(country_, occupier);
    int transport = -1;
    for (int i = 0; i < slotCount_; ++i) {
        if (i == occupier || !IsPresent(i)) continue;
        const BRPCTroop& t = *game_.GetTroop(country_, i);
        if (t.orderCode != 0 || game_.TroopWeapon(t).layer != kAiLowAirLayer) continue;
        if (!t.HasFreeCargoBay(game_, 2, country_)) continue;
        // Measured from the occupier, not from home, since the transport has to collect it first.
        const int dist = HexDistance({occ.col, occ.row}, {t.col, t.row});
        if (transport < 0 || dist < best) {
            transport = i;
            best = dist;
        }
    }
    if (transport < 0) return;
    BRPCTroop& o = *game_.GetTroop(country_, occupier);
    // The old targets are cleared before the new ones are written; the other way round the new
    // target could be lost.
    o.ClearThinkTargets(0);
    o.orderCode = BRPCAiMission::AwaitAirlift;
    // Stored plus 1, which HasOccupierFor expects, and which stops later runs from choosing the
    // same building. The transport in turn names the occupier, so the destination is found through
    // that unit.
    o.target1 = static_cast<uint16_t>(chosen + 1);
    BRPCTroop& tr = *game_.GetTroop(country_, transport);
    tr.ClearThinkTargets(0);
    tr.orderCode = BRPCAiMission::Airlift;
    tr.target1 = static_cast<uint16_t>(occupier + 1);
}

void BRPCThinker::PlanTransportRequest() {
    BRPCCountry& me = game_.GetCountry(country_);
    const uint16_t word = GetCountryAi(me, BRPCCountryAiField::RequestHex);
    if (word == 0) return;
    // The low byte holds the column plus 1 and the high byte the row: 0x0A04 is column 3, row 10.
    // Thanks to the added 1, hex (0, 0) is stored as 1 and does not look like an empty request.
    const int col = (word & 0xFF) - 1;
    const int row = word >> 8;
    const int waiting = GetCountryAi(me, BRPCCountryAiField::RequestUnit) - 1;
    // A request naming no hex of the map or no unit of the list (a bad saved game) is dropped.
    if (game_.IsOnMap(col, row) && IsPresent(waiting)) {
        const BRPCTroop& w = *game_.GetTroop(country_, waiting);
        const int classes = game_.TroopWeapon(w).carriedClass;
        const BRPCLoadHexFacts facts = game_.GetLoadHexFacts(col, row, country_);
        std::vector<std::pair<int, int>> found;  // (unit, cost)
        for (int i = 0; i < slotCount_; ++i) {
            if (i == waiting || !IsPresent(i)) continue;
            const BRPCTroop& t = *game_.GetTroop(country_, i);
            const BRPCWeapon& wp = game_.TroopWeapon(t);
            // The transport needs a free bay for the unit's class, must be able to load on this
            // kind of hex, and must not be a ground unit.
            if (!t.HasFreeCargoBay(game_, classes, country_) || !wp.CanLoadAtHex(facts) ||
                wp.layer == kAiGroundLayer)
                continue;
            const int cost = ThinkPathCost(game_, country_, i, t.fuel, false, col, row);
            if (cost >= 0) found.emplace_back(i, cost);
        }
        // Being stable, the sort leaves equal costs in slot order. The cheapest unit alone gets
        // the order.
        std::stable_sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.second < b.second; });
        if (!found.empty()) {
            BRPCTroop& t = *game_.GetTroop(country_, found[0].first);
            t.orderCode = BRPCAiMission::FetchWaitingUnit;
            t.target1 = word;
        }
    }
    // The request is removed whether or not a transport was found, so a unit still waiting has to
    // ask again. The count cleared here is the one that bounds PickWeaponTypes50And52.
    SetCountryAi(me, BRPCCountryAiField::RequestHex, 0);
    SetCountryAi(me, BRPCCountryAiField::RequestUnit, 0);
    SetCountryAi(me, BRPCCountryAiField::RequestCount, 0);
}

// First checks the recorded guards, then fills the open posts with the units that reach home most
// cheaply. Weapons with a transformTo and units aboard a carrier are passed over.
void BRPCThinker::PlanHomeGuards() {
    BRPCCountry& me = game_.GetCountry(country_);
    const BRPCCountryAiField fields[3] = {BRPCCountryAiField::GuardRecon, BRPCCountryAiField::GuardAntiAir,
                                          BRPCCountryAiField::GuardGround};
    bool need[3] = {true, true, true};
    for (int s = 0; s < 3; ++s) {
        if (s == 0 && !game_.GetRule(3)) continue;  // without recon the slot stays needed
        const int slot = GetCountryAi(me, fields[s]);
        if (slot == 0) continue;
        const int i = slot - 1;
        if (i < slotCount_ && game_.GetTroop(country_, i)->InUse() &&
            game_.GetTroop(country_, i)->orderCode == BRPCAiMission::GuardHome)
            need[s] = false;
        else
            SetCountryAi(me, fields[s], 0);
    }
    if (!need[0] && !need[1] && !need[2]) return;
    const BRPCHexPoint home = game_.GetHomeHex(country_);
    if (!game_.IsOnMap(home.col, home.row)) return;
    int bestCost[3] = {kGuardUnset, kGuardUnset, kGuardUnset};
    int bestUnit[3] = {-1, -1, -1};
    for (int i = 0; i < slotCount_; ++i) {
        if (!need[0] && !need[1] && !need[2]) break;
        if (!IsPresent(i)) continue;
        const BRPCTroop& t = *game_.GetTroop(country_, i);
        const BRPCWeapon& w = game_.TroopWeapon(t);
        if ((t.flags & kTroopAboard) || w.layer != kAiGroundLayer || w.transformTo != 0) continue;
        int s = -1;
        if (need[0] && w.role == BRPCWeaponRole::Recon)
            s = 0;
        else if (need[1] && (w.role == BRPCWeaponRole::AntiAir || w.role == BRPCWeaponRole::AirSupport))
            s = 1;
        else if (need[2] && w.role == BRPCWeaponRole::GroundAttack)
            s = 2;
        if (s < 0) continue;
        const int cost = ThinkPathCost(game_, country_, i, kGuardBudget, false, home.col, home.row);
        // A unit already on the home hex cannot be beaten, so its post closes at once and later
        // units of that kind are not searched for a path.
        if (cost == 0) {
            bestUnit[s] = i;
            need[s] = false;
        } else if (cost > 0 && cost < bestCost[s]) {  // a unit that cannot get home guards nothing
            bestCost[s] = cost;
            bestUnit[s] = i;
        }
    }
    for (int s = 0; s < 3; ++s) {
        if (bestUnit[s] < 0) continue;
        // Fields hold the slot plus 1, since 0 means an empty post. A post without a finder keeps
        // the 0 left above.
        SetCountryAi(me, fields[s], static_cast<uint16_t>(bestUnit[s] + 1));
        game_.GetTroop(country_, bestUnit[s])->orderCode = BRPCAiMission::GuardHome;
    }
}

// Rebuilds the defence from nothing in each call: earlier holders and guards have their targets
// cleared first, then every objective place with a building of ours gets up to one unit of each of
// three roles. Places are served in index order, so earlier ones have first call on scarce units.
void BRPCThinker::AssignObjectiveDefence() {
    for (int i = 0; i < slotCount_; ++i) {
        if (!IsPresent(i)) continue;
        BRPCTroop& t = *game_.GetTroop(country_, i);
        if (t.orderCode == BRPCAiMission::HoldObjective || t.orderCode == BRPCAiMission::GuardObjective)
            t.ClearThinkTargets(0);
    }
    const int places = game_.CountPlaces();
    for (int p = 0; p < places; ++p) {
        const BRPCPlace& place = game_.GetPlace(p);
        if (!place.IsUsed() || !place.objective) continue;
        const BRPCBuilding* b = game_.BuildingOnHex(place.col, place.row);  // off-map: none
        if (!b || b->owner != country_ + 1) continue;
        const int col = b->col, row = b->row;
        const struct {
            int role;
            uint16_t mission;
        } picks[3] = {{BRPCWeaponRole::GroundAttack, BRPCAiMission::HoldObjective},
                      {BRPCWeaponRole::GroundSupport, BRPCAiMission::GuardObjective},
                      {BRPCWeaponRole::AirSupport, BRPCAiMission::GuardObjective}};
        for (const auto& pick : picks) {
            const int u = FindNearestIdleUnit(col, row, kAiGroundLayer, pick.role);
            if (u < 0) continue;
            BRPCTroop& t = *game_.GetTroop(country_, u);
            // Written at once, so the searches for the next role or place see the unit as taken.
            t.orderCode = pick.mission;
            // Column and row are stored as they are, without the plus 1 used for slot and building
            // numbers in target1.
            t.target2 = static_cast<uint16_t>(col);
            t.target3 = static_cast<uint16_t>(row);
        }
    }
}
