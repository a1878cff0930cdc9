/*
 * Searches map hexes around a unit or point for destinations, targets or the presence of certain
 * units. Each scanner judges one hex in Visit and either adds a scored candidate, records a single
 * best result, or raises flag_. The scanners derived from BRPCReachScanner compute a move range in
 * their constructor, so their visits only look up costs. The stop and free-hex scanners instead
 * read a range the caller has already computed. Some override Finish to pick or reorder what the
 * visits collected.
 */
#include "rules/ai_scanners.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "game/game.h"
#include "rules/combat_values.h"
#include "rules/move_range.h"
#include "rules/rule_scanners.h"

namespace {
constexpr int kGroundLayer = 2;
}

// A budget of -1 stands for the unit's own move points. troop_ and weapon_ must be set before
// BuildRange, which reads the weapon, and the unit must exist because it is dereferenced at once.
BRPCReachScanner::BRPCReachScanner(BRPCGame& game, int list, int index, int budget, int startCol,
                                   int startRow)
    : BRPCHexScanner(game.MapWidth(), game.MapHeight()),
      game_(game),
      list_(list),
      index_(index),
      troop_(game.GetTroop(list, index)),
      weapon_(&game.TroopWeapon(*troop_)) {
    budget_ = budget == -1 ? troop_->GetMovePoints(game) : budget;
    BuildRange(startCol, startRow);
}

BRPCReachScanner::~BRPCReachScanner() = default;

void BRPCReachScanner::BuildRange(int col, int row) {
    // A list outside the countries has no target country of its own, so 8 is used in its place.
    targetCountry_ = list_ >= 0 && list_ < kCountryCount ? game_.GetCountry(list_).targetCountry : 8;
    // Move types above 11 are looked up as type 6 in the home distances.
    homeMoveType_ = weapon_->moveType > 11 ? 6 : weapon_->moveType;
    range_ = std::make_unique<BRPCMoveRange>(game_, list_, index_);
    // With both at -1 the range keeps its own origin. Otherwise both values are taken over, so
    // callers should give a full pair.
    if (col != -1 || row != -1) {
        range_->originCol = col;
        range_->originRow = row;
    }
    // Origin, budget and zocPass are inputs and have to be set before Compute.
    range_->budget = budget_;
    range_->zocPass = 1;
    range_->Compute();
    const BRPCGame& g = game_;
    const int list = list_, index = index_;
    // Runs after Compute and adds the hexes where the unit could board or be stowed, as judged by
    // the two callbacks.
    range_->MarkStopHexes([&g, list, index](int c, int r) { return g.CanBoardAt(list, index, c, r); },
                          [&g, list, index](int c, int r) { return g.CanStow(list, index, c, r); });
}

int BRPCReachScanner::RunFromTroop() {
    // The jamming units' lists are shared by every visit of the run.
    const BRPCJammerScope jammers(game_);
    return Run(troop_->col, troop_->row, budget_);
}

// A negative cost marks a hex out of reach. The map check comes first so that the cost is never
// asked for outside the map.
bool BRPCReachScanner::Reached(int col, int row) const {
    return OnMap(col, row) && range_->GetCost(col, row) >= 0;
}

// Makes no check of its own; visitors call it after Reached has accepted the hex.
int BRPCReachScanner::Cost(int col, int row) const { return range_->GetCost(col, row); }

int BRPCReachScanner::HomeDistance(int col, int row) const {
    return game_.GetHomeDistance(targetCountry_, homeMoveType_, col, row);
}

BRPCReachableFreeHexScanner::BRPCReachableFreeHexScanner(const BRPCMoveRange& range, int costLimit)
    : BRPCHexScanner(range.MapWidth(), range.MapHeight()), range_(range), limit_(costLimit) {}

void BRPCReachableFreeHexScanner::Visit(int col, int row) {
    if (!OnMap(col, row)) return;
    const int cost = range_.GetCost(col, row);
    if (cost < 0 || range_.HasTroopAt(col, row, range_.layer)) return;
    // Hexes within the limit score higher the farther out they lie, and those beyond it lower the
    // more they cost. With a limit of 5, cost 3 in ring 2 gives 102, while cost 8 gives 92.
    AddCandidate(col, row, cost <= limit_ ? ring_ + 100 : 100 - cost, 0);
}

BRPCStopHexScanner::BRPCStopHexScanner(const BRPCGame& game, int list, int index, const BRPCMoveRange& range)
    : BRPCHexScanner(game.MapWidth(), game.MapHeight()),
      game_(game),
      range_(range),
      list_(list),
      index_(index),
      layer_(game.TroopWeapon(*game.GetTroop(list, index)).layer) {}

// Asks for another troop in the unit's own layer, leaving the unit itself out, so the hex it
// stands on is not refused on its own account.
bool BRPCStopHexScanner::Stoppable(int col, int row) const {
    return OnMap(col, row) && range_.CanStopAt(col, row) &&
           !game_.IsOtherTroopAtHex(col, row, layer_, list_, index_);
}

void BRPCNearestStopHexScanner::Visit(int col, int row) {
    if (!Stoppable(col, row)) return;
    const int cost = range_.GetCost(col, row);
    // Distance decides first and cost only breaks ties. On a full tie the hex visited first stays.
    if (ring_ < bestDistance_ || (ring_ == bestDistance_ && cost < bestCost_)) {
        bestDistance_ = ring_;
        bestCost_ = cost;
        SetResult(col, row);
    }
}

void BRPCCheapestStopHexScanner::Visit(int col, int row) {
    // Hexes beside an enemy are refused however cheap they are, so the scan may end without any
    // result.
    if (!Stoppable(col, row) || range_.IsNextToEnemy(col, row)) return;
    const int cost = range_.GetCost(col, row);
    if (cost < bestCost_) {
        bestCost_ = cost;
        SetResult(col, row);
    }
}

void BRPCRandomStopHexScanner::Visit(int col, int row) {
    if (Stoppable(col, row)) AddCandidate(col, row, 0, 0);
}

// With no candidates the result is the centre hex and the return value 0, so a caller can tell
// staying put from a real choice.
int BRPCRandomStopHexScanner::Finish() {
    if (candidates_.count == 0) {
        SetResult(centreCol_, centreRow_);
        return 0;
    }
    GetCandidateHex(random_.Random(0, candidates_.count - 1), resultCol, resultRow);
    return candidates_.count;
}

BRPCTerrainKindScanner::BRPCTerrainKindScanner(BRPCGame& game, int list, int index, int budget,
                                               uint32_t kindMask)
    : BRPCReachScanner(game, list, index, budget), kindMask_(kindMask) {}

void BRPCTerrainKindScanner::Visit(int col, int row) {
    if (!Reached(col, row)) return;
    const int cost = Cost(col, row);
    // In flag_ mode only the cheapest match is kept, with its cost in free1_. A hex that is no
    // cheaper is dropped before its terrain is looked up.
    if (flag_ && candidates_.count > 0 && cost >= free1_) return;
    const int kind = game_.GetLand(game_.TerrainAt(col, row).terrain).kind;
    // The mask has 32 bits, so larger kinds must be refused before the shift.
    if (kind >= 32 || !(kindMask_ >> kind & 1)) return;
    if (flag_ && candidates_.count > 0) {
        // Overwrites the single entry instead of adding one, which keeps the list at length one.
        candidates_.items[0] = {PackHex(col, row), cost, kind};
    } else {
        AddCandidate(col, row, cost, kind);
    }
    free1_ = cost;
}

BRPCBuildingTargetScanner::BRPCBuildingTargetScanner(BRPCGame& game, int list, int index)
    : BRPCReachScanner(game, list, index), country_(list) {}

void BRPCBuildingTargetScanner::Visit(int col, int row) {
    if (!Reached(col, row)) return;
    const BRPCBuilding* b = game_.BuildingOnHex(col, row);
    if (!b || HomeDistance(col, row) < 0) return;
    const int owner = b->owner;
    // Owner 0 means unowned, and other owners are a country index plus one. Mode 0 takes unowned
    // buildings; other modes take those of countries that are not allied.
    const bool take = mode == 0 ? owner == 0 : owner != 0 && !game_.IsAllied(country_, owner - 1);
    if (take) AddCandidate(col, row, Cost(col, row), 0);
}

// Sorts first, then swaps an entry with a random one whenever a draw gives 0. The order stays
// roughly ascending by cost but varies between runs. With no candidates the loop draws nothing.
int BRPCBuildingTargetScanner::Finish() {
    const int n = SortAscending();
    for (int k = 0; k < n; ++k) {
        if (game_.Random(0, 3) != 0) continue;
        const int j = game_.Random(0, n - 1);
        std::swap(candidates_.items[k], candidates_.items[j]);
    }
    return n;
}

// For a unit that can make an airborne drop the stop budget is 1 instead of its move points.
BRPCCaptureTargetScanner::BRPCCaptureTargetScanner(BRPCGame& game, int list, int index, int budget)
    : BRPCReachScanner(game, list, index, budget),
      country_(list),
      stopBudget_(game.CanAirborneDrop(list, index) ? 1 : troop_->GetMovePoints(game)) {}

void BRPCCaptureTargetScanner::Visit(int col, int row) {
    if (!Reached(col, row)) return;
    const int b = game_.BuildingIndexAt(col, row);
    if (b < 0) return;
    const BRPCBuilding& building = game_.GetBuilding(b);
    if (building.owner != 0 && game_.IsAllied(country_, building.owner - 1)) return;
    const BRPCLand& land = game_.BuildingLand(building);
    // For income 50, stow capacity 2, search radius 3 and a nonzero fourthMask the score is 50 +
    // 500 + 400 = 950.
    int score = land.income + 100 * (land.stowCapacity + land.searchRadius[0]) + (land.fourthMask ? 400 : 0);
    const int cost = Cost(col, row);
    // The large bonus puts buildings the unit can stop on within stopBudget_ far ahead of the
    // usual scores, cheaper ones first. With budget 6 and cost 4 it adds 100002.
    if (range_->CanStopAt(col, row) && cost <= stopBudget_) score += stopBudget_ - cost + 100000;
    // The extra value is the building index plus one, so building 0 is stored as 1.
    AddCandidate(col, row, score, b + 1);
}

BRPCRangedTargetScanner::BRPCRangedTargetScanner(BRPCGame& game, int list, int index, int budget)
    : BRPCReachScanner(game, list, index, budget) {}

void BRPCRangedTargetScanner::Visit(int col, int row) {
    // Checks only the map, not Reached, because a target is fired at and need not be within move
    // range.
    if (!OnMap(col, row)) return;
    troops_.clear();
    game_.CollectTroopsAtHex(col, row, troops_);
    if (troops_.empty()) return;
    const BRPCJammerScope jammers(game_);  // one jamming list per country for the hex's troops
    const int distance = HexDistance({col, row}, {troop_->col, troop_->row});
    for (const BRPCHexTroop& t : troops_) {
        // Allied troops and those the unit's side cannot see are passed over before the costlier
        // strike value is worked out.
        if (game_.IsAllied(list_, t.country) || !game_.IsTroopSeenBy(list_, t.list, t.index)) continue;
        const int value = Value(t.list, t.index, distance);
        if (value > 0) AddCandidate(col, row, value, PackTroop(t.list, t.index));
    }
}

int BRPCRangedTargetScanner::Value(int targetList, int targetIndex, int distance) const {
    // A value of 0 is never added by Visit, so troops in the same or an adjacent hex are not
    // ranged targets.
    if (distance <= 1) return 0;
    return BestArmStrikeValue(game_, list_, index_, targetList, targetIndex, 8, 0, distance);
}

// Takes the better of two strike kinds and, unlike the ranged version, sets no minimum distance.
int BRPCStrikeTargetScanner::Value(int targetList, int targetIndex, int distance) const {
    return std::max(BestArmStrikeValue(game_, list_, index_, targetList, targetIndex, 9, 0, distance),
                    BestArmStrikeValue(game_, list_, index_, targetList, targetIndex, 10, 0, distance));
}

BRPCUsableTerrainScanner::BRPCUsableTerrainScanner(BRPCGame& game, int list, int index,
                                                   const BRPCWeapon& weapon)
    : BRPCReachScanner(game, list, index), loader_(weapon) {}

void BRPCUsableTerrainScanner::Visit(int col, int row) {
    // Reach is judged for the moving unit, but the loading test is for the weapon given to the
    // constructor.
    if (Reached(col, row) && loader_.CanLoadAtHex(game_.GetLoadHexFacts(col, row, list_)))
        AddCandidate(col, row, Cost(col, row), 0);
}

BRPCUsableHexScanner::BRPCUsableHexScanner(BRPCGame& game, int list, int index, int budget)
    : BRPCReachScanner(game, list, index, budget) {}

void BRPCUsableHexScanner::Visit(int col, int row) {
    // The filter asks for a home distance under move type 9, while the score below uses the unit's
    // own type.
    if (!Reached(col, row) || game_.GetHomeDistance(targetCountry_, 9, col, row) < 0) return;
    if (!weapon_->CanLoadAtHex(game_.GetLoadHexFacts(col, row, list_))) return;
    AddCandidate(col, row, HomeDistance(col, row), Cost(col, row));
}

BRPCWithinDistanceScanner::BRPCWithinDistanceScanner(int width, int height, int col, int row, int limit)
    : BRPCHexScanner(width, height), col_(col), row_(row), limit_(limit) {}

void BRPCWithinDistanceScanner::Visit(int col, int row) {
    // A single hex within the limit settles the answer, and later visits never clear the flag.
    if (HexDistance({col, row}, {col_, row_}) <= limit_) flag_ = 1;
}

BRPCWeaponUnitScanner::BRPCWeaponUnitScanner(const BRPCGame& game, int country, int weapon)
    : BRPCHexScanner(game.MapWidth(), game.MapHeight()), game_(game), country_(country), weapon_(weapon) {}

void BRPCWeaponUnitScanner::Visit(int col, int row) {
    BRPCHexTroop t;
    // Once the flag is up the remaining visits return at once. t is read only after GetTroopAtHex
    // has succeeded.
    if (flag_ || !OnMap(col, row) || !game_.GetTroopAtHex(col, row, kGroundLayer, t)) return;
    if (game_.GetTroop(t.list, t.index)->weapon == weapon_ && game_.IsAllied(country_, t.country)) flag_ = 1;
}

BRPCMarkedGroundUnitScanner::BRPCMarkedGroundUnitScanner(const BRPCGame& game, int country, bool enemy,
                                                         bool own, bool allied)
    : BRPCHexScanner(game.MapWidth(), game.MapHeight()),
      game_(game),
      country_(country),
      enemy_(enemy),
      own_(own),
      allied_(allied) {}

void BRPCMarkedGroundUnitScanner::Visit(int col, int row) {
    BRPCHexTroop t;
    if (flag_ || !OnMap(col, row) || !game_.GetTroopAtHex(col, row, kGroundLayer, t)) return;
    if (!(game_.TroopWeapon(*game_.GetTroop(t.list, t.index)).flags & 0x0080)) return;
    // Own troops are tested first, then allied, then the rest, each against its own switch. Only
    // the last group must also be seen by the country.
    const bool take = t.country == country_ ? own_
                      : game_.IsAllied(country_, t.country)
                          ? allied_
                          : enemy_ && game_.IsTroopSeenBy(country_, t.list, t.index);
    if (take) flag_ = 1;
}

// Sets a byte where either layer 0 or 1 reports a hostile zone. The buffer must hold width times
// height bytes; unmarked ones are left as they were, so the caller clears it or accumulates
// several calls.
void MarkOwnAirZoc(const BRPCGame& game, int country, uint8_t* buffer) {
    const uint16_t alliance = game.GetCountry(country).alliance;
    const int w = game.MapWidth(), h = game.MapHeight();
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            if (game.Zoc().IsHostile(alliance, country, c, r, 0) ||
                game.Zoc().IsHostile(alliance, country, c, r, 1))
                buffer[c + r * w] = 1;
}
