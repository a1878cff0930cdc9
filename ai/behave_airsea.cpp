// Recon flights, sea patrols and escorts, units that deploy near a building by transforming,
// and air-defence radar units.
#include <algorithm>
#include <utility>
#include <vector>

#include "ai/behave_land.h"
#include "ai/behave_transport.h"
#include "ai/think_internal.h"
#include "game/game.h"
#include "rules/ai_scanners.h"
#include "rules/ai_scanners_area.h"
#include "rules/ai_scanners_support.h"
#include "rules/move_range.h"

namespace {
// Command number handed to Move, meaning that the unit just goes to the hex and does nothing
// further there.
constexpr int kMove = 0;
constexpr int kHighAirLayer = 0;
constexpr int kSeaLayer = 3;
// Serves three tests that must agree: how far a deploy spot may lie from its building, how near
// another deployed unit blocks the building, and how near a stuck unit must be to transform where
// it stands.
constexpr int kDeployRadius = 4;
constexpr int kMostDeployedTurns = 8;

// The arm set number is capped at the last set, so a larger number reads that set instead of
// running past the array.
int MoveAllowance(const BRPCWeapon& w) {
    return w.armSets[std::min<int>(w.fixedArmSet, kArmSetCount - 1)].move;
}

// An own or allied ground unit of the weapon stands within the deploy radius of the building.
bool WeaponNear(const BRPCGame& g, int country, int weapon, const BRPCBuilding& b) {
    BRPCWeaponUnitScanner scan(g, country, weapon);
    scan.Run(b.col, b.row, kDeployRadius);
    return scan.Found();
}
}  // namespace

// ---- Recon flights ------------------------------------------------------------------------

bool BRPCTransportThink::ReconFlight(int unit, int guardLevel) {
    // A unit outside the high-air layer can't fly recon, so it asks for transport and takes guard
    // duty instead. An aircraft keeps or plans a flight, picks a hex near the target building,
    // swaps it for an unthreatened one if there is one, checks the fuel and moves.
    if (!CanAct(unit)) return false;
    if (W(unit).layer != kHighAirLayer) {
        if (Points(unit) <= 0) return false;
        RequestTransport(unit);
        return BRPCUnitThink(t_).GuardBuilding(unit, guardLevel);
    }
    BRPCTroop& u = T(unit);
    // Only a free aircraft or one on a recon flight plans: other missions (a home guard, a
    // rendezvous with a supply unit) are kept.
    bool plan = u.orderCode == BRPCAiMission::None;
    if (u.orderCode == BRPCAiMission::ReconFlight) {
        const int b = u.target3 - 1;
        // target1 counts the flights left, target2 is the enemy country plus one and target3 the
        // building plus one. A new plan is due when the count is used up, the number names no
        // building, or the building has changed hands. The range tests must come before
        // GetBuilding.
        plan = u.target1 == 0 || b < 0 || b >= g_.BuildingCount() || g_.GetBuilding(b).owner != u.target2;
    }
    if (plan) {
        // Cleared before planning, so that with no enemy or no enemy building left the old flight
        // is gone and the order test below returns false.
        u.ClearThinkTargets(0);
        std::vector<int> foes;
        for (int c = 0; c < kCountryCount; ++c)
            if (c != country_ && TakesPart(c) && !g_.IsAllied(country_, c)) foes.push_back(c);
        if (!foes.empty()) {
            const int foe = foes[t_.Random(0, static_cast<int>(foes.size()) - 1)];
            const BRPCHexPoint home = g_.GetHomeHex(country_);
            std::vector<std::pair<int, int>> buildings;  // (distance from home, building)
            for (int b = 0; b < g_.BuildingCount(); ++b) {
                const BRPCBuilding& bd = g_.GetBuilding(b);
                if (bd.owner == foe + 1) buildings.emplace_back(HexDistance(home, {bd.col, bd.row}), b);
            }
            // The stable sort keeps buildings at equal distance in index order, so the random pick
            // below is the sole source of variation.
            std::stable_sort(buildings.begin(), buildings.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            if (!buildings.empty()) {
                // Picks among the nearest tenth or so, both bounds included. With 25 buildings 25
                // / 10 gives 2, so one of the three nearest is taken; with fewer than ten it is
                // the nearest one. The index can't pass the end, since size / 10 is below size.
                const int k = t_.Random(0, static_cast<int>(buildings.size()) / 10);
                u.orderCode = BRPCAiMission::ReconFlight;
                u.target2 = static_cast<uint16_t>(foe + 1);
                u.target3 = static_cast<uint16_t>(buildings[k].second + 1);
                // The count drops by one after each flight, so a 5 gives five flights, this one
                // included, before the next plan.
                u.target1 = static_cast<uint16_t>(t_.Random(5, 8));
            }
        }
    }
    if (u.orderCode != BRPCAiMission::ReconFlight) return false;
    const BRPCBuilding& bd = g_.GetBuilding(u.target3 - 1);
    BRPCRandomSafeHexScanner scan(g_, country_, unit, u.fuel, u.target3 - 1);
    scan.Run(bd.col, bd.row, u.GetSearchRange(g_, kAiGroundLayer));
    BRPCHexPoint dest;
    // With no hex to fly to, the order is dropped, so the next call can plan another building.
    if (scan.GetCandidates().count <= 0 || !scan.GetCandidateHex(0, dest.col, dest.row)) {
        u.ClearThinkTargets(0);
        return false;
    }
    {
        // Searches the range already built, but from the aircraft's own hex and within its move
        // points. A hit replaces dest; otherwise the hex near the building stands.
        BRPCUnthreatenedHexScanner clear(g_, scan.Range(), country_, unit);
        clear.Run(u.col, u.row, Points(unit));
        if (clear.GetCandidates().count > 0) clear.GetCandidateHex(0, dest.col, dest.row);
    }
    // dest may have changed just above, so the cost is read again here. A negative cost means the
    // range doesn't reach the hex.
    const int cost = scan.Range().GetCost(dest.col, dest.row);
    if (cost < 0 || !KeepsFuelToReturn(unit, dest.col, dest.row, cost)) {
        u.ClearThinkTargets(0);
        return false;
    }
    Move(unit, Lend(scan.Range()), dest.col, dest.row, kMove);
    BRPCTroop& after = T(unit);
    if (after.target1 > 0) --after.target1;
    return true;
}

// ---- Sea patrols and escorts --------------------------------------------------------------

bool BRPCTransportThink::SeaPatrol(int unit) {
    // Escort duty comes first for the two roles below. After that a running patrol is counted
    // down, a ship without an order draws a new goal, and the ship takes one step toward it. Any
    // other order leaves goal at -1 and ends in false.
    if (!CanAct(unit)) return false;
    const BRPCWeapon& w = W(unit);
    if ((w.role == BRPCWeaponRole::SeaSupport || w.role == BRPCWeaponRole::AntiShip) && EscortTransport(unit))
        return true;
    BRPCTroop& u = T(unit);
    BRPCHexPoint goal{-1, -1};
    if (u.orderCode == BRPCAiMission::PatrolSea) {
        // target1 counts the calls left, target2 and target3 hold the goal. Drawn as 4, it gives
        // four calls toward the goal: the planning call and three more. The next one reaches 0,
        // clears the order and draws a new goal at once.
        if (u.target1 > 0) {
            if (!g_.IsOnMap(u.target2, u.target3)) {
                u.target1 = 0;  // a goal off the map ends the patrol
            } else {
                goal = {u.target2, u.target3};
                if (u.col == goal.col && u.row == goal.row)
                    u.target1 = 0;
                else
                    --u.target1;
            }
        }
        if (u.target1 == 0) u.ClearThinkTargets(0);
    }
    if (u.orderCode == BRPCAiMission::None) {
        const int target = g_.GetCountry(country_).targetCountry;
        const int moveType = HomeMoveType(w.moveType);
        std::vector<BRPCHexPoint> goals;
        for (int r = 0; r < g_.MapHeight(); ++r)
            for (int c = 0; c < g_.MapWidth(); ++c) {
                const BRPCBuilding* b = g_.BuildingOnHex(c, r);
                if (b) {
                    const int owner = b->owner;
                    // Ports of nobody, of the country's current target and of its allies all
                    // qualify here, so a patrol may well head for an enemy port.
                    const bool friendly =
                        owner == 0 || owner == target + 1 ||
                        (owner >= 1 && owner <= kCountryCount && g_.IsAllied(country_, owner - 1));
                    // A hex with a building can qualify as a port but not as shallows. Shallows
                    // must also have a home distance, which is negative where this move type has
                    // no way; ports aren't tested for that.
                    if (g_.BuildingLand(*b).kind == kLandPort && friendly) goals.push_back({c, r});
                } else if (g_.GetLand(g_.TerrainAt(c, r).terrain).kind == kLandShallows &&
                           g_.GetHomeDistance(country_, moveType, c, r) >= 0) {
                    goals.push_back({c, r});
                }
            }
        // If the map offers no goal, a goal read from a patrol that has just run out still serves
        // for this call's move.
        if (!goals.empty()) {
            goal = goals[t_.Random(0, static_cast<int>(goals.size()) - 1)];
            u.orderCode = BRPCAiMission::PatrolSea;
            u.target1 = static_cast<uint16_t>(t_.Random(4, 8));
            u.target2 = static_cast<uint16_t>(goal.col);
            u.target3 = static_cast<uint16_t>(goal.row);
        }
    }
    if (goal.col < 0) return false;
    // With the fuel, then far; with zones of control, then without.
    for (int k = 0; k < 4; ++k) {
        auto range = RangeTo(unit, k % 2 == 0 ? T(unit).fuel : 1000, k < 2, goal.col, goal.row);
        const BRPCHexPoint d = t_.NextStepToward(range.get(), unit, goal.col, goal.row, false);
        if (d.col < 0) continue;
        Move(unit, range.get(), d.col, d.row, kMove);
        return true;
    }
    return false;
}

// An escort order lasts over several calls. A free ship takes one up in half of the calls, as 0 to
// 4 out of 0 to 9 pass, and the draw is made just for ships without an order.
bool BRPCTransportThink::EscortTransport(int unit) {
    BRPCTroop& u = T(unit);
    if (u.orderCode == BRPCAiMission::None && t_.Random(0, 9) < 5) {
        std::vector<int> ships;
        for (int i = 0; i < t_.SlotCount(); ++i) {
            if (i == unit || !t_.IsPresent(i)) continue;
            const BRPCWeapon& w = g_.TroopWeapon(T(i));
            if (w.layer == kSeaLayer &&
                (w.role == BRPCWeaponRole::Transport || w.role == BRPCWeaponRole::Carried))
                ships.push_back(i);
        }
        if (!ships.empty()) {
            const int k = ships[t_.Random(0, static_cast<int>(ships.size()) - 1)];
            u.orderCode = BRPCAiMission::EscortSea;
            // The weapon is stored along with list and slot, so that a slot which now holds
            // another weapon is noticed below and the escort ends.
            u.target1 = T(k).weapon;
            u.target2 = static_cast<uint16_t>(country_);
            u.target3 = static_cast<uint16_t>(k);
        }
    }
    if (u.orderCode != BRPCAiMission::EscortSea) return false;
    const int list = u.target2, index = u.target3;
    const BRPCTroop* ship = nullptr;
    // The stored list and slot are checked against the current counts before the lookup, since the
    // lists may have changed since the order was given.
    if (list < kCountryCount && index < kTroopSlotsPerList && index < g_.Troops().List(list).count)
        ship = g_.GetTroop(list, index);
    // The draw comes last, so it is made just for a ship that can still be escorted. One result in
    // 21 ends the escort, which frees the unit for a patrol or another ship.
    if (ship && ship->state == 1 && ship->pending == 0 && ship->weapon == u.target1 &&
        t_.Random(0, 20) != 0) {
        auto range = RangeTo(unit, u.fuel, true);
        BRPCRandomStopHexScanner stop(g_, country_, unit, *range);
        stop.Run(ship->col, ship->row, 2);
        Move(unit, range.get(), stop.resultCol, stop.resultRow, kMove);
        return true;
    }
    u.ClearThinkTargets(0);
    return false;
}

// ---- Transforming and radar units ---------------------------------------------------------

BRPCHexPoint BRPCTransportThink::DeploySpotNear(int building) {
    // Collects the map hexes around the building that are no farther from home than the building
    // itself, and draws one. Terrain and other units aren't looked at here; the callers find that
    // out on the way.
    const BRPCBuilding& b = g_.GetBuilding(building);
    const BRPCHexPoint home = g_.GetHomeHex(country_);
    const BRPCHexPoint at{b.col, b.row};
    // A building 10 hexes from home allows spots up to 10 from home, which keeps the unit off the
    // far side. For a building 1 hex away the limit rises to 4, or hardly a spot would be left.
    const int limit = std::max(HexDistance(home, at), kDeployRadius);
    std::vector<BRPCHexPoint> spots;
    for (int r = b.row - kDeployRadius; r <= b.row + kDeployRadius; ++r)
        for (int c = b.col - kDeployRadius; c <= b.col + kDeployRadius; ++c)
            if (g_.IsOnMap(c, r) && HexDistance(at, {c, r}) <= kDeployRadius &&
                HexDistance(home, {c, r}) <= limit)
                spots.push_back({c, r});
    if (spots.empty()) return {-1, -1};
    return spots[t_.Random(0, static_cast<int>(spots.size()) - 1)];
}

// Without a spot the order stays as it was, so callers must look at orderCode afterwards. The
// building is stored plus one, which leaves 0 to mean none.
void BRPCTransportThink::PlanDeployNear(int unit, int building) {
    const BRPCHexPoint spot = DeploySpotNear(building);
    if (spot.col < 0) return;
    BRPCTroop& u = T(unit);
    u.orderCode = BRPCAiMission::DeployNearBuilding;
    u.target1 = static_cast<uint16_t>(building + 1);
    u.target2 = static_cast<uint16_t>(spot.col);
    u.target3 = static_cast<uint16_t>(spot.row);
}

bool BRPCTransportThink::WalkToDeployGoal(int unit, int building, BRPCHexPoint goal) {
    auto range = RangeTo(unit, T(unit).fuel, true, goal.col, goal.row);
    // The old position is copied before the move, because T refers to the troop that the move
    // changes.
    const BRPCHexPoint from{T(unit).col, T(unit).row};
    Move(unit, range.get(), goal.col, goal.row, kMove, 0, 0, 1);
    BRPCTroop& u = T(unit);
    // Any progress is enough for this call. A unit that could not move at all either deploys where
    // it stands, if the building is within the radius, or gives up the order, as it must when
    // stowed or aboard.
    if (u.col != from.col || u.row != from.row) return true;
    const BRPCBuilding& b = g_.GetBuilding(building);
    if ((u.flags & (kTroopStowed | kTroopAboard)) || HexDistance(from, {b.col, b.row}) > kDeployRadius)
        u.ClearThinkTargets(0);
    else
        Transform(unit);
    return true;
}

bool BRPCTransportThink::RunTransformingUnit(int unit) {
    if (!CanAct(unit)) return false;
    const BRPCWeapon* other = TransformWeapon(unit);
    if (!other) return false;
    const BRPCWeapon& w = W(unit);
    BRPCTroop& u = T(unit);
    // The two forms are told apart by movement alone: the unit is in travel form if the other form
    // moves less. With equal allowances it counts as deployed.
    if (MoveAllowance(*other) < MoveAllowance(w)) {
        // Travel form: go to a free spot near an own building and deploy there.
        const int deployed = w.transformTo - 1;
        if (u.orderCode == BRPCAiMission::None) {
            const int target = g_.GetCountry(country_).targetCountry;
            const int moveType = HomeMoveType(w.moveType);
            const int d0 = g_.GetHomeDistance(target, moveType, u.col, u.row);
            const BRPCHexPoint home = g_.GetHomeHex(country_);
            std::vector<int> nearer, others;
            for (int b = 0; b < g_.BuildingCount(); ++b) {
                const BRPCBuilding& bd = g_.GetBuilding(b);
                if (bd.owner != country_ + 1) continue;
                // Unless rule 6 is on, the building on the home hex isn't used as a deploy place.
                if (!g_.GetRule(6) && bd.col == home.col && bd.row == home.row) continue;
                if (WeaponNear(g_, country_, deployed, bd)) continue;
                // A building is nearer if it lies closer to the target country's home than the
                // unit does. With d0 at 12, a 9 is nearer while 14 or -1 (no way) go to the
                // others; with d0 at -1 all go there.
                const int d = g_.GetHomeDistance(target, moveType, bd.col, bd.row);
                (d >= 0 && d < d0 ? nearer : others).push_back(b);
            }
            if (nearer.empty()) nearer.swap(others);
            if (nearer.empty()) return false;
            PlanDeployNear(unit, nearer[t_.Random(0, static_cast<int>(nearer.size()) - 1)]);
        }
        if (u.orderCode != BRPCAiMission::DeployNearBuilding) return false;
        const int b = u.target1 - 1;
        const BRPCHexPoint goal{u.target2, u.target3};
        if (!OwnBuilding(b) || !g_.IsOnMap(goal.col, goal.row) ||
            WeaponNear(g_, country_, deployed, g_.GetBuilding(b))) {
            u.ClearThinkTargets(0);  // the building is lost, or another unit took the spot
            return false;
        }
        if (u.col == goal.col && u.row == goal.row) {
            // Occupation is tested on arrival, since another unit may have stopped here after the
            // spot was drawn. If so, the plan is dropped and a later call draws a new one.
            if (!g_.IsOtherTroopAtHex(u.col, u.row, w.layer, country_, unit)) {
                Transform(unit);
                return true;
            }
            u.ClearThinkTargets(0);
            return false;
        }
        if (ThinkPathCost(g_, country_, unit, u.fuel, true, goal.col, goal.row) < 0) {
            u.ClearThinkTargets(0);
            return false;
        }
        return WalkToDeployGoal(unit, b, goal);
    }
    // Deployed form: stays while its longest-range arm has ammunition, at most eight turns.
    const int set = std::min<int>(u.armSet, kArmSetCount - 1);
    // Finds the longest-range arm that this arm set gives ammunition; at equal range the lower
    // index stays. If no arm has any, arm remains -1 and the ammunition test below passes.
    int arm = -1;
    for (int k = 0; k < kArmCount; ++k)
        if (w.armSets[set].ammo[k] > 0 && (arm < 0 || w.arms[k].range > w.arms[arm].range)) arm = k;
    // target1 still names the building from the deploy plan, which is why the order isn't cleared
    // when the unit deploys.
    if ((arm < 0 || u.ammo[arm] > 0) && OwnBuilding(u.target1 - 1)) {
        const int turn = g_.TurnState().turn;
        if (u.missionCode == BRPCAiState::Deployed) {
            // missionValue is the last turn counted, so a second call in one turn changes nothing.
            // Deployed on turn 10 the counter is 1, on turn 17 it is 8, and on turn 18 the unit
            // transforms back. A gap in the turns starts the count again at 1.
            if (u.missionValue == turn) return false;
            if (turn == u.missionValue + 1) {
                if (u.missionCounter >= kMostDeployedTurns) {
                    u.ClearThinkTargets(1);
                    Transform(unit);
                    return true;
                }
                ++u.missionCounter;
            } else {
                u.missionCounter = 1;
            }
            u.missionValue = static_cast<uint16_t>(turn);
        } else {
            u.missionCode = BRPCAiState::Deployed;
            u.missionValue = static_cast<uint16_t>(turn);
            u.missionCounter = 1;
        }
        return false;
    }
    // The ammunition is used up or the building is no longer held, so the order goes and the unit
    // returns to its travel form.
    u.ClearThinkTargets(0);
    Transform(unit);
    return true;
}

bool BRPCTransportThink::RunRadarUnit(int unit) {
    if (!CanAct(unit)) return false;
    const BRPCWeapon* other = TransformWeapon(unit);
    if (!other) return false;
    BRPCTroop& u = T(unit);
    // Here the forms are told apart by their search radius against high aircraft: the unit still
    // has to deploy if its other form sees farther. Unlike above, any own building may be drawn,
    // even one that already has such a unit near it.
    if (W(unit).searchRadius[kHighAirLayer] < other->searchRadius[kHighAirLayer]) {
        if (u.orderCode == BRPCAiMission::None) {
            std::vector<int> own;
            for (int b = 0; b < g_.BuildingCount(); ++b)
                if (g_.GetBuilding(b).owner == country_ + 1) own.push_back(b);
            if (own.empty()) return false;
            PlanDeployNear(unit, own[t_.Random(0, static_cast<int>(own.size()) - 1)]);
        }
        if (u.orderCode != BRPCAiMission::DeployNearBuilding) return false;
        const int b = u.target1 - 1;
        const BRPCHexPoint goal{u.target2, u.target3};
        if (!OwnBuilding(b) || !g_.IsOnMap(goal.col, goal.row)) {
            u.ClearThinkTargets(0);
            return false;
        }
        if (u.col != goal.col || u.row != goal.row) return WalkToDeployGoal(unit, b, goal);
        Transform(unit);
        return true;
    }
    if (OwnBuilding(u.target1 - 1)) return false;  // it stays deployed while the building is held
    u.ClearThinkTargets(0);
    Transform(unit);
    return true;
}
