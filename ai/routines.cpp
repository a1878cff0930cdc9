// The computer move protocol and the small routines the behaviours share.
#include <algorithm>
#include <vector>

#include "ai/think_internal.h"
#include "ai/thinker.h"
#include "game/game.h"
#include "game/thinkexception.h"
#include "rules/ai_scanners_area.h"
#include "rules/ai_scanners_support.h"
#include "rules/move_range.h"
#include "rules/resupply.h"
#include "rules/rule_scanners.h"

// Carries out the moves of the computer's units and answers the questions behaviours ask before
// choosing one. A behaviour gets a computed range here, takes a hex from it, for instance through
// NextStepToward, and hands both to ExecuteMove, which registers range and unit with the game for
// the length of the action. The range stays the caller's and has to outlive that action. MoveAside
// and StepOffCarrier pick a neighbouring or close hex themselves and then go the same way. The
// searches near the end walk the country's slots, comparing path costs or the orders that the
// planning step left on the units.
std::unique_ptr<BRPCMoveRange> MakeThinkRange(BRPCGame& g, int list, int index, int budget, bool zoc, int col,
                                              int row) {
    auto range = std::make_unique<BRPCMoveRange>(g, list, index);
    range->budget = budget;
    range->zocPass = zoc ? 1 : 0;
    // Off-map coordinates mean that no target hex is wanted.
    if (g.IsOnMap(col, row)) {
        range->targetCol = col;
        range->targetRow = row;
    }
    range->Compute();
    const BRPCGame& cg = g;
    range->MarkStopHexes([&cg, list, index](int c, int r) { return cg.CanBoardAt(list, index, c, r); },
                         [&cg, list, index](int c, int r) { return cg.CanStow(list, index, c, r); });
    return range;
}

// Works like MakeThinkRange but marks no stop hexes, so the cost says what reaching the hex takes,
// not whether the unit may stop there. Callers read a negative result as unreachable.
int ThinkPathCost(BRPCGame& g, int list, int index, int budget, bool zoc, int col, int row) {
    if (!g.IsOnMap(col, row)) return -1;
    BRPCMoveRange range(g, list, index);
    range.budget = budget;
    range.zocPass = zoc ? 1 : 0;
    range.Compute();
    return range.GetCost(col, row);
}

// Maps move types above 11 to type 6 before home distances are looked up: 12 becomes 6, 11 stays
// 11.
int HomeMoveType(int moveType) { return moveType > 11 ? 6 : moveType; }

// List and slot are stored plus 1, so a unit without a carrier has 0, which turns into -1 and
// gives a null result.
const BRPCTroop* CarrierOf(const BRPCGame& g, const BRPCTroop& troop) {
    const int cl = troop.carrierList - 1, ci = troop.carrier - 1;
    if (cl < 0 || cl >= kCountryCount || ci < 0 || ci >= kTroopSlotsPerList) return nullptr;
    return g.GetTroop(cl, ci);
}

bool RefuelPointInReach(BRPCGame& g, int country, int index, int col, int row, int spare) {
    BRPCRefitPointScanner scan(g, country, index, col, row, spare);
    scan.needRefuel = 1;
    scan.usableIsEnough = 1;
    return scan.RunAt(col, row, spare) > 0 || scan.GetCandidates().count > 0;
}

// Swaps rather than shifts: the former first item takes the place of the match and the others keep
// their order. Without a match the list stays as it is.
void BringToFront(BRPCCandidateList& list, int extra) {
    for (int k = 1; k < list.count; ++k)
        if (list.items[k].extra == extra) {
            std::swap(list.items[0], list.items[k]);
            break;
        }
}

// The closing call goes to ActThenEnd together with the action, so the pair opened by
// BeginComputerAction is ended there.
void BRPCThinker::ComputerAction(int index, BRPCMoveRange* range, const std::function<void()>& act) {
    game_.computerTroop = index;
    game_.BeginComputerAction(country_, index, range);
    ActThenEnd(act, [this] { game_.EndComputerAction(); });
}

void BRPCThinker::MoveOrActHere(int index, BRPCMoveRange* range, int col, int row, int command, int arg1,
                                int arg2, int stopRule, BRPCHexPoint stopHex) {
    const BRPCTroop& t = *game_.GetTroop(country_, index);
    if (col != t.col || row != t.row) {
        // The stop rule and stop hex matter on this path alone; a command run in place does not
        // use them.
        ExecuteMove(index, range, col, row, command, arg1, arg2, stopRule, stopHex);
        return;
    }
    // A path to the unit's own hex is empty: the command runs where the unit stands.
    ComputerAction(index, range, [&] { game_.ExecuteCommandHere(command, arg1, arg2); });
}

// An ally's unit counts as well as our own. The weapon is looked up last because held is filled
// only when a troop was found.
bool BRPCThinker::HasFriendlyOccupier(int col, int row) {
    BRPCHexTroop held{};
    return game_.GetTroopAtHex(col, row, kAiGroundLayer, held) && game_.IsAllied(country_, held.country) &&
           (game_.TroopWeapon(*game_.GetTroop(held.list, held.index)).flags & kWeaponOccupies);
}

void BRPCThinker::ExecuteMove(int index, BRPCMoveRange* range, int col, int row, int command, int arg1,
                              int arg2, int stopRule, BRPCHexPoint stopHex) {
    game_.computerTroop = index;
    game_.BeginComputerAction(country_, index, range);
    game_.computerMoveMode = stopRule;
    // The stop hex counts under rule 2 alone; other rules get an off-map hex, so a leftover value
    // cannot steer them.
    game_.computerTargetHex = stopRule == 2 ? stopHex : BRPCHexPoint{-1, -1};
    try {
        game_.ExecuteAiTroopCommand(col, row, command, arg1, arg2);
    } catch (const BRPCThinkProcActionExp&) {
        // The rules were stopped mid-action: the action still ends before the range goes.
        try {
            // Ending the action may raise the same stop again. That second one is swallowed so
            // that the clean-up below runs and the first is passed on by the bare throw.
            game_.EndComputerAction();
        } catch (const BRPCThinkProcActionExp&) {
        }
        game_.computerTargetHex = {-1, -1};
        throw;
    }
    game_.EndComputerAction();
    game_.computerTargetHex = {-1, -1};
}

// Returns true when a move was ordered. A unit that has already acted cannot move now, so it is
// marked MustMakeWay and the result is false; no suitable hex also gives false, but without the
// mark.
bool BRPCThinker::MoveAside(int index, bool avoidHome) {
    BRPCTroop& t = *game_.GetTroop(country_, index);
    if (t.flags & kTroopActed) {
        t.missionCode = BRPCAiState::MustMakeWay;
        return false;
    }
    BRPCHexPoint to{-1, -1};
    {
        // The inner block ends the scanner's life before ExecuteMove changes the board.
        BRPCClosestStepScanner scan(game_, country_, index);
        scan.RunFromTroop();
        const BRPCHexPoint home = game_.GetHomeHex(country_);
        for (int i = 0; i < scan.GetCandidates().count; ++i) {
            BRPCHexPoint p;
            // The first acceptable candidate wins, so the scanner's order decides where the unit
            // goes.
            if (!scan.GetCandidateHex(i, p.col, p.row)) continue;
            if (avoidHome && p == home) continue;
            to = p;
            break;
        }
    }
    if (to.col < 0) return false;
    auto range = MakeThinkRange(game_, country_, index, t.GetMovePoints(game_), true);
    ExecuteMove(index, range.get(), to.col, to.row, 0);
    return true;
}

// Takes the first of the six directions that is on the map, free in the unit's own layer and has a
// move cost of at least 1. The position test makes sure the caller's hex is the one where the unit
// is really aboard.
bool BRPCThinker::StepOffCarrier(int col, int row, int index, BRPCMoveRange* range) {
    const BRPCTroop& t = *game_.GetTroop(country_, index);
    if (!(t.flags & kTroopAboard) || t.col != col || t.row != row) return false;
    const BRPCWeapon& w = game_.TroopWeapon(t);
    for (int dir = 0; dir < 6; ++dir) {
        const BRPCHexPoint n = game_.Neighbor(col, row, dir);
        if (!game_.IsOnMap(n.col, n.row) || game_.IsTroopAtHex(n.col, n.row, w.layer)) continue;
        if (game_.GetMoveCost(n.col, n.row, w.moveType) < 1) continue;
        ExecuteMove(index, range, n.col, n.row, 0);
        return true;
    }
    return false;
}

BRPCHexPoint BRPCThinker::NextStepToward(BRPCMoveRange* range, int index, int col, int row, bool closerOnly) {
    const BRPCTroop& t = *game_.GetTroop(country_, index);
    const int points = t.GetMovePoints(game_);
    std::vector<std::pair<int, int>> path;
    if (points <= 0 || !range || !game_.IsOnMap(col, row) || !range->TracePath(col, row, path) ||
        path.empty())
        return {-1, -1};
    // Finds the last path hex within this turn's points. With 6 points and costs 0, 2, 4, 7, reach
    // ends at 2, the hex costing 4.
    int reach = 0;
    for (size_t k = 1; k < path.size(); ++k) {
        if (range->GetCost(path[k].first, path[k].second) > points) break;
        reach = static_cast<int>(k);
    }
    const BRPCHexPoint p{path[reach].first, path[reach].second};
    BRPCNearestFreeHexScanner scan(*range, points);
    scan.Run(p.col, p.row, reach);
    const int n = scan.GetCandidates().count;
    if (n <= 0) return {-1, -1};
    BRPCHexPoint to;
    // A random choice among the free hexes found, so units sharing a goal need not head for the
    // same one.
    scan.GetCandidateHex(Random(0, n - 1), to.col, to.row);
    if (closerOnly) {
        const int target = game_.GetCountry(country_).targetCountry;
        const int mt = HomeMoveType(game_.TroopWeapon(t).moveType);
        const int there = game_.GetHomeDistance(target, mt, to.col, to.row);
        const int here = game_.GetHomeDistance(target, mt, t.col, t.row);
        // Returning the unit's own hex says stay; {-1, -1} above says that there is no way at all.
        if (!(there < here)) return {t.col, t.row};
    }
    return to;
}

bool BRPCThinker::IsFuelSafeAt(int country, int index, int col, int row, int cost) {
    const BRPCTroop& t = *game_.GetTroop(country, index);
    if (t.GetFuelPercent(game_) > 59) return true;
    // What is left after the trip and half a turn's movement: fuel 50, 20 points and cost 15 leave
    // 25. The floor of 0 keeps a negative range out of the scanner.
    const int spare = std::max(0, t.fuel - t.GetMovePoints(game_) / 2 - cost);
    return RefuelPointInReach(game_, country, index, col, row, spare);
}

// Asks whether a ground unit standing on its own has no land route to the target's home for its
// move type.
bool BRPCThinker::NeedsTransport(const BRPCTroop& troop, const BRPCWeapon& weapon) {
    if ((troop.flags & kTroopAboard) || weapon.layer != kAiGroundLayer) return false;
    const int target = game_.GetCountry(country_).targetCountry;
    return game_.GetHomeDistance(target, weapon.moveType, troop.col, troop.row) == -1;
}

// Returns -1 to keep the present arm set. It reads census_, so CountTargetUnits has to run first.
// If the current set is best against class 0 and the census is 0, 0, 7, 0, 0, a random choice is
// made among the usable sets aimed at class 2.
int BRPCThinker::ChooseArmSetAt(int index, int col, int row) {
    const BRPCTroop& t = *game_.GetTroop(country_, index);
    const BRPCWeapon& w = game_.TroopWeapon(t);
    const BRPCBuilding* b = game_.BuildingOnHex(col, row);
    if (!w.HasArmSetChoice() || !b || !b->CanRearm(game_, country_, GetWeaponCategory(w))) return -1;
    auto hasTargets = [this](int c) { return c >= 0 && c < 5 && census_[c] > 0; };
    const int current = w.GetBestTargetClass(t.armSet);
    if (current == 5 || hasTargets(current)) return -1;
    std::vector<int> sets;
    for (int k = 0; k < kArmSetCount; ++k)
        if (w.IsArmSetUsable(k) && hasTargets(w.GetBestTargetClass(k))) sets.push_back(k);
    if (sets.empty()) return -1;
    return sets[Random(0, static_cast<int>(sets.size()) - 1)];
}

bool BRPCThinker::IsStrongEnough(const BRPCTroop& troop, int minimum) const {
    if (!game_.GetRule(29)) return true;
    return troop.GetDisplayStrength(game_.TroopWeapon(troop)) >= minimum;
}

// The first pass respects zones of control; the second ignores them and runs only if the first
// found nobody. For supply units the partner must be a valid slot they can serve at this hex, so a
// negative partner rules them all out.
int BRPCThinker::FindNearestOfRole(int col, int row, int role, int partner) {
    if (!game_.IsOnMap(col, row)) return -1;
    for (int pass = 0; pass < 2; ++pass) {
        int best = -1;
        int bestCost = 0;
        for (int i = 0; i < slotCount_; ++i) {
            if (!IsPresent(i)) continue;
            const BRPCTroop& t = *game_.GetTroop(country_, i);
            if (game_.TroopWeapon(t).role != role || !game_.CanTroopAct(country_, i, true)) continue;
            if (role == BRPCWeaponRole::Supply &&
                (partner < 0 || partner >= slotCount_ || !CanSupply(game_, t, country_, partner, col, row)))
                continue;
            // Skips the costly path search: if each step costs at least 1, a unit 7 hexes away
            // cannot beat a best cost of 5.
            if (best >= 0 && HexDistance({t.col, t.row}, {col, row}) > bestCost) continue;
            const int cost = ThinkPathCost(game_, country_, i, t.fuel, pass == 0, col, row);
            // Strictly cheaper, so on a tie the lower slot stays.
            if (cost >= 0 && (best < 0 || cost < bestCost)) {
                best = i;
                bestCost = cost;
            }
        }
        if (best >= 0) return best;
    }
    return -1;
}

// A negative layer or role leaves that test out. An orderCode of 0 marks a unit as free. Unlike
// FindNearestOfRole, there is no second pass without zones of control.
int BRPCThinker::FindNearestIdleUnit(int col, int row, int layer, int role) {
    int best = -1;
    int bestCost = 0;
    for (int i = 0; i < slotCount_; ++i) {
        if (!IsPresent(i)) continue;
        const BRPCTroop& t = *game_.GetTroop(country_, i);
        const BRPCWeapon& w = game_.TroopWeapon(t);
        if (t.orderCode != 0 || (layer >= 0 && w.layer != layer) || (role >= 0 && w.role != role)) continue;
        const int cost = ThinkPathCost(game_, country_, i, t.fuel, true, col, row);
        if (cost >= 0 && (best < 0 || cost < bestCost)) {
            best = i;
            bestCost = cost;
        }
    }
    return best;
}

int BRPCThinker::CountGuards(int building) const {
    int n = 0;
    for (int i = 0; i < slotCount_; ++i) {
        if (!IsPresent(i)) continue;
        const BRPCTroop& t = *game_.GetTroop(country_, i);
        // missionValue holds the plain building index, whereas target1 in HasOccupierFor holds the
        // index plus 1.
        if (t.missionCode == BRPCAiState::GuardDuty && t.missionValue == building) ++n;
    }
    return n;
}

bool BRPCThinker::HasOccupierFor(int building) const {
    for (int i = 0; i < slotCount_; ++i) {
        if (!IsPresent(i)) continue;
        const BRPCTroop& t = *game_.GetTroop(country_, i);
        if (t.orderCode == BRPCAiMission::AwaitAirlift && t.target1 == building + 1) return true;
    }
    return false;
}

// Lets a transport see the smallest target2 among those fetching the same occupier; 10000 means
// nobody has claimed it. The argument is compared with target1 as it stands, without adding 1.
int BRPCThinker::GetLowestPickupClaim(int occupier) const {
    int lowest = 10000;
    for (int i = 0; i < slotCount_; ++i) {
        if (!IsPresent(i)) continue;
        const BRPCTroop& t = *game_.GetTroop(country_, i);
        if (t.orderCode == BRPCAiMission::FetchOccupier && t.target1 == occupier && t.target2 < lowest)
            lowest = t.target2;
    }
    return lowest;
}
