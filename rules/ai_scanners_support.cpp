/*
 * Every scanner here handles one hex per Visit call: it drops the hex with quick tests, looks at
 * the troops or building on it, and adds a candidate made of a packed place, a score and an extra.
 * Finish then puts the list in order, so the candidates are ranked only after the whole walk.
 * Those derived from BRPCReachScanner take costs from the unit's own movement range, while
 * BRPCSupplyNeedScanner asks for the range of the troops it finds. Where the best-only switch
 * exists, flag_ holds it and free1_ the lowest cost so far, and both steer the walk while it runs.
 */
#include "rules/ai_scanners_support.h"

#include <algorithm>

#include "framework/application.h"
#include "game/game.h"
#include "rules/combat_values.h"
#include "rules/move_range.h"
#include "rules/resupply.h"
#include "rules/rule_scanners.h"
#include "rules/troops_in_play.h"

namespace {
constexpr int kLowAirLayer = 1;
constexpr int kGroundLayer = 2;
constexpr int kTroopListLimit = 100;  // lists 100 and above hold missiles
constexpr uint16_t kOrderAirlift = 11;
// A test against this mask succeeds when either bit is set, so a weapon needs only one of the two.
constexpr uint16_t kEngineeringFlags = 0x0100 | 0x1000;
constexpr uint16_t kOccupyFlag = 0x0080;
constexpr int kTransportRole = 7;
constexpr int kEngineerWeaponType = 38;
constexpr int kStowMoveType = 6;
constexpr int kCarrierFuelPercent = 40;
constexpr int kLowSupplyPercent = 49;

// These kinds are taken by a ground unit, and repaired, from a neighbouring hex; the scanners
// below treat them apart for that reason.
bool IsBridgeLike(int kind) { return kind == kLandBridge || kind == kLandDam || kind == kLandTunnel; }

// Candidate of a scanner with the best-only switch: with it on, candidate 0 is overwritten by
// each cheaper hit and best holds its cost.
void OfferCheapest(BRPCCandidateList& list, uint8_t bestOnly, int& best, int col, int row, int cost,
                   int extra) {
    // With the switch off, best is left untouched, so it may be read only after the switch has
    // been checked.
    if (!bestOnly) {
        list.Add(PackHex(col, row), cost, extra);
        return;
    }
    // The count is tested as well because best means nothing before the first hit. An equal cost
    // loses, so the first of equal hits stays: costs 7, 4, 4 add the 7, overwrite it with the
    // first 4 and refuse the second.
    if (list.count > 0 && cost >= best) return;
    if (list.count > 0)
        list.items[0] = {PackHex(col, row), cost, extra};
    else
        list.Add(PackHex(col, row), cost, extra);
    best = cost;
}

// Whether a hit of this cost may still count: always, unless the best-only switch is on and a
// cheaper or equal candidate is held.
bool CheaperThanBest(uint8_t bestOnly, const BRPCCandidateList& list, int best, int cost) {
    // Visit methods ask this before the costlier troop and building lookups. OfferCheapest still
    // repeats the test, since one hex can yield several offers.
    return !bestOnly || list.count == 0 || cost < best;
}

}  // namespace

// ---- Buildings by owner ----------------------------------------------------------------------

BRPCBuildingByOwnerScanner::BRPCBuildingByOwnerScanner(BRPCGame& game, int list, int index, int budget)
    : BRPCReachScanner(game, list, index, budget), country_(list) {}

void BRPCBuildingByOwnerScanner::Visit(int col, int row) {
    if (!Reached(col, row)) return;
    const int b = game_.BuildingIndexAt(col, row);
    if (b < 0) return;
    // The home distance becomes the score, so a building with a negative one is dropped whoever
    // owns it.
    const int home = HomeDistance(col, row);
    if (home < 0) return;
    // The owner byte is the country number plus 1, with 0 for no one: owner 3 is country 2. The
    // neutral case must come first, or IsAllied would be asked about country -1.
    const int owner = game_.GetBuilding(b).owner;
    const bool take = owner == 0                            ? acceptNeutral
                      : owner - 1 == country_               ? acceptOwn
                      : game_.IsAllied(country_, owner - 1) ? acceptAllied
                                                            : acceptForeign;
    if (take) AddCandidate(col, row, home, b + 1);
}

// ---- Refit points ------------------------------------------------------------------------

BRPCRefitPointScanner::BRPCRefitPointScanner(BRPCGame& game, int list, int index, int budget)
    : BRPCReachScanner(game, list, index, budget), country_(list), category_(GetWeaponCategory(*weapon_)) {}

BRPCRefitPointScanner::BRPCRefitPointScanner(BRPCGame& game, int list, int index, int col, int row,
                                             int budget)
    : BRPCReachScanner(game, list, index, budget, col, row),
      country_(list),
      category_(GetWeaponCategory(*weapon_)) {}

void BRPCRefitPointScanner::Offer(int col, int row, int cost, int extra) {
    OfferCheapest(candidates_, flag_, free1_, col, row, cost, extra);
}

void BRPCRefitPointScanner::Visit(int col, int row) {
    if (!Reached(col, row) || !CheaperThanBest(flag_, candidates_, free1_, Cost(col, row))) return;
    troops_.clear();
    game_.CollectTroopsAtHex(col, row, troops_);
    // Troops are offered before the building. With the best-only switch on, a carrier on the same
    // hex therefore wins over the building, because the building's equal cost does not replace it.
    for (const BRPCHexTroop& t : troops_) VisitTroop(col, row, t);
    if (BuildingServes(col, row)) Offer(col, row, Cost(col, row), 0);
}

void BRPCRefitPointScanner::VisitTroop(int col, int row, const BRPCHexTroop& t) {
    // The unit itself and the missile lists are left out before GetTroop is asked for a troop.
    if (t.list != country_ || t.list >= kTroopListLimit || (t.list == list_ && t.index == index_)) return;
    const BRPCTroop& other = *game_.GetTroop(t.list, t.index);
    if (other.orderCode == kOrderAirlift) return;
    // Going aboard means moving onto the carrier's hex, so that hex's cost counts; being supplied
    // happens on a neighbour, whose own cost is used below. With the best-only switch off, one
    // troop can thus give up to seven candidates, and a hex beside two supply troops is listed
    // once for each.
    if (other.CanTakeAboard(game_, list_, index_, country_)) Offer(col, row, Cost(col, row), t.index + 1);
    // A supply troop serves the unit from any reached stop hex next to it.
    for (int dir = 0; dir < 6; ++dir) {
        const BRPCHexPoint n = game_.Neighbor(col, row, dir);
        // The unit has to end its move on this hex to be served, so passing through it is not
        // enough.
        if (n.col < 0 || !Reached(n.col, n.row) || !range_->CanStopAt(n.col, n.row)) continue;
        if (CanSupply(game_, other, list_, index_, n.col, n.row))
            Offer(n.col, n.row, Cost(n.col, n.row), t.index + 1);
    }
}

bool BRPCRefitPointScanner::BuildingServes(int col, int row) const {
    const BRPCBuilding* b = game_.BuildingOnHex(col, row);
    if (!b) return false;
    // One building must meet both needs when both switches are set. With neither set, only the
    // tests below decide.
    if (needRefuel && !b->CanRefuel(game_, country_, category_)) return false;
    if (needRearm && !b->CanRearm(game_, country_, category_)) return false;
    if (usableIsEnough) return b->IsUsable();
    // Under rule 6 the unit is stowed inside, so the building's capacity counts; otherwise it
    // stands on the hex and needs its own layer free there.
    return game_.GetRule(6) ? b->CanStow(game_, country_, category_)
                            : !game_.IsTroopAtHex(col, row, weapon_->layer);
}

// ---- Attack targets ----------------------------------------------------------------------

BRPCAttackTargetScanner::BRPCAttackTargetScanner(BRPCGame& game, int list, int index, int budget)
    : BRPCReachScanner(game, list, index, budget) {}

void BRPCAttackTargetScanner::Visit(int col, int row) {
    // Only the map bounds are tested, not the movement range, because the exchange is worked out
    // with the unit on its present hex.
    if (!OnMap(col, row)) return;
    troops_.clear();
    game_.CollectTroopsAtHex(col, row, troops_);
    if (troops_.empty()) return;
    // The scope has to stay alive through the ChooseArm and EstimateDamage calls below. Empty
    // hexes have already returned, so they do not pay for it.
    const BRPCJammerScope jammers(game_);  // one jamming list per country for the hex's troops
    for (const BRPCHexTroop& t : troops_) {
        if (game_.IsAllied(list_, t.country) || !game_.IsTroopSeenBy(list_, t.list, t.index)) continue;
        const int arm = ChooseArm(game_, list_, index_, t.list, t.index, col, row, kArmAttack, 0, 1, false);
        if (arm < 0) continue;
        const BRPCTroop& target = *game_.GetTroop(t.list, t.index);
        // The estimate gets this flag for a target showing 5 or less; the counter-damage estimate
        // below never uses it.
        const bool atLeastOne = target.GetDisplayStrength(game_.TroopWeapon(target)) < 6;
        const int h = EstimateDamage(game_, list_, index_, t.list, t.index, col, row, arm, atLeastOne);
        // Weak attacks leave here, before the second arm choice and estimate are spent on the
        // reply.
        if (h < minDamage) continue;
        const int uc = troop_->col, ur = troop_->row;
        // Roles are swapped for the reply: the target fires at the unit's current hex. A target
        // without a suitable arm costs the unit nothing, so f becomes 0.
        const int counter =
            ChooseArm(game_, t.list, t.index, list_, index_, uc, ur, kArmCounter, 0, 1, false);
        const int f =
            counter < 0 ? 0 : EstimateDamage(game_, t.list, t.index, list_, index_, uc, ur, counter, false);
        // The net limit applies even at its default of -10; that value only changes the score.
        // With h 8 and f 3, a minNet of -10 scores 8, while a minNet of 0 scores 5.
        if (h - f < minNet) continue;
        AddCandidate(col, row, minNet == -10 ? h : h - f, PackTroop(t.list, t.index));
    }
}

// ---- Carriers ----------------------------------------------------------------------------

BRPCFriendlyTroopScanner::BRPCFriendlyTroopScanner(BRPCGame& game, int list, int index, int budget)
    : BRPCReachScanner(game, list, index, budget) {}

void BRPCFriendlyTroopScanner::Visit(int col, int row) {
    if (!Reached(col, row)) return;
    const int cost = Cost(col, row);
    if (!CheaperThanBest(flag_, candidates_, free1_, cost)) return;
    troops_.clear();
    game_.CollectTroopsAtHex(col, row, troops_);
    // Standing and stowed troops go through the same tests below, so a carrier inside a building
    // counts like one in the open.
    game_.CollectStowedTroops(col, row, troops_);
    for (const BRPCHexTroop& t : troops_) {
        // Own troops only (not the unit itself, which never carries itself).
        if (t.list != list_ || t.index == index_) continue;
        const BRPCTroop& carrier = *game_.GetTroop(t.list, t.index);
        // The limit is inclusive: a carrier at 40 percent is refused and one at 41 passes.
        if (carrier.orderCode == kOrderAirlift || carrier.GetFuelPercent(game_) <= kCarrierFuelPercent)
            continue;
        // Bit n of the mask admits layer n. The default 27 has bits 0, 1, 3 and 4, so a ground
        // carrier (27 >> 2 is 6, low bit 0) is refused until IncludeGround raises the mask to 31.
        if (!(layerMask >> game_.TroopWeapon(carrier).layer & 1)) continue;
        if (carrier.CanTakeAboard(game_, list_, index_, list_))
            OfferCheapest(candidates_, flag_, free1_, col, row, cost, t.index + 1);
    }
}

// ---- Stow places -------------------------------------------------------------------------

BRPCStowPlaceScanner::BRPCStowPlaceScanner(BRPCGame& game, int list, int index, int budget)
    : BRPCReachScanner(game, list, index, budget), country_(list), category_(GetWeaponCategory(*weapon_)) {}

// Refills the shared troops_ buffer, so a caller must not be walking that buffer when it asks.
bool BRPCStowPlaceScanner::HoldsOwnTransport(int col, int row) {
    troops_.clear();
    game_.CollectStowedTroops(col, row, troops_);
    for (const BRPCHexTroop& t : troops_)
        if (t.list == country_ && game_.TroopWeapon(*game_.GetTroop(t.list, t.index)).role == kTransportRole)
            return true;
    return false;
}

void BRPCStowPlaceScanner::Visit(int col, int row) {
    // The home distance is only a gate for both kinds of place; it does not enter the score.
    if (!Reached(col, row) || game_.GetHomeDistance(country_, kStowMoveType, col, row) < 0) return;
    const int cost = Cost(col, row);
    const BRPCBuilding* b = game_.BuildingOnHex(col, row);
    if (b && b->CanStow(game_, country_, category_) && !HoldsOwnTransport(col, row))
        AddCandidate(col, row, cost, 0);
    // A hex can give two candidates, since the building test above does not end the visit.
    if (weapon_->layer != kGroundLayer && weapon_->layer != kLowAirLayer) return;
    BRPCHexTroop t;
    if (!game_.GetTroopAtHex(col, row, kGroundLayer, t) || t.list != list_ || t.index == index_) return;
    // Here the unit is the carrier and the troop found is the passenger, the reverse of
    // BRPCFriendlyTroopScanner. Troop 5 on hex (12, 7) is stored as column 5, row 7 with extra 1,
    // so the extra must be checked before the column is used as a place.
    if (!(game_.TroopWeapon(*game_.GetTroop(t.list, t.index)).flags & kOccupyFlag)) return;
    // The occupier's index stands in the column field; its hex is read from the troop.
    if (troop_->CanTakeAboard(game_, t.list, t.index, country_)) AddCandidate(t.index, row, cost, 1);
}

// ---- Objective buildings -----------------------------------------------------------------

BRPCObjectiveBuildingScanner::BRPCObjectiveBuildingScanner(BRPCGame& game, int list, int index, int budget,
                                                           uint32_t ownerMask, bool anyDistance)
    : BRPCReachScanner(game, list, index, budget),
      ownerMask_(ownerMask),
      anyDistance_(anyDistance),
      country_(list),
      movePoints_(troop_->GetMovePoints(game)),
      ground_(weapon_->layer == kGroundLayer) {}

// Whether the building at (col, row) is an objective, taken directly or (bridge-like kinds for a
// ground unit) through a neighbour.
bool BRPCObjectiveBuildingScanner::Qualifies(int col, int row, bool viaNeighbour) const {
    const BRPCBuilding* b = game_.BuildingOnHex(col, row);
    // The bound on the owner keeps the shift valid, as shifting a 32-bit value by 32 or more is
    // undefined. A mask of 5 has bits 0 and 2, which admits neutral buildings and those of country
    // 1.
    if (!b || b->durability == 0 || b->owner >= 32 || !(ownerMask_ >> b->owner & 1)) return false;
    const int kind = game_.BuildingLand(*b).kind;
    if (kind == kLandCapital && !game_.GetRule(34)) return false;
    // Each building qualifies in exactly one of the two modes, so for a ground unit a bridge never
    // counts as a target on its own hex. For other units bridge-like kinds are direct targets like
    // the rest.
    return ground_ && IsBridgeLike(kind) ? viaNeighbour : !viaNeighbour;
}

// The packed hex of the first neighbour holding a bridge-like objective without a friendly
// ground troop on it, -1 none.
int BRPCObjectiveBuildingScanner::BridgeNeighbour(int col, int row) const {
    // The neighbours are tried in direction order, not by cost. A bridge already held by a
    // friendly ground troop is passed over and the search goes on.
    for (int dir = 0; dir < 6; ++dir) {
        const BRPCHexPoint n = game_.Neighbor(col, row, dir);
        if (n.col < 0 || !Qualifies(n.col, n.row, true)) continue;
        if (!game_.IsFriendlyTroopOnLayer(n.col, n.row, kGroundLayer, country_)) return PackHex(n.col, n.row);
    }
    return -1;
}

bool BRPCObjectiveBuildingScanner::AlliedTroopOfOtherCountry(int col, int row) {
    troops_.clear();
    game_.CollectTroopsAtHex(col, row, troops_);
    // The unit's own country is excluded explicitly, so its own troops do not block the hex here.
    for (const BRPCHexTroop& t : troops_)
        if (t.country != country_ && game_.IsAllied(country_, t.country)) return true;
    return false;
}

void BRPCObjectiveBuildingScanner::Visit(int col, int row) {
    if (!OnMap(col, row) || (!anyDistance_ && !Reached(col, row))) return;
    if (AlliedTroopOfOtherCountry(col, row)) return;
    // A direct objective on the hex wins over a bridge next to it. In the bridge case the
    // candidate is the hex to stand on, and the extra names the bridge.
    int target = Qualifies(col, row, false) ? PackHex(col, row) : -1;
    if (target < 0 && ground_) target = BridgeNeighbour(col, row);
    if (target < 0) return;
    const int cost = Cost(col, row);
    int score = cost;
    // The random share is drawn only for hexes beyond the move points. With cost 12, 8 move
    // points, home distance 20 and a draw of 80, the score is 12 + 16 = 28.
    if (cost > movePoints_) score += HomeDistance(col, row) * RandomInRange(70, 100) / 100;
    AddCandidate(col, row, score, target);
}

// ---- Buildings to repair -----------------------------------------------------------------

BRPCFriendlyBuildingScanner::BRPCFriendlyBuildingScanner(BRPCGame& game, int list, int index, int budget)
    : BRPCReachScanner(game, list, index, budget),
      country_(list),
      movePoints_(troop_->GetMovePoints(game)),
      engineer_(weapon_->weaponType == kEngineerWeaponType) {}

// A bridge is worked from a neighbour free on the ground layer, or held by a troop without
// engineering flags, by another country's troop or by the unit itself.
bool BRPCFriendlyBuildingScanner::BridgeApproachFree(int col, int row) const {
    BRPCHexTroop t;
    if (!game_.GetTroopAtHex(col, row, kGroundLayer, t)) return true;
    if (t.list == list_ && t.index == index_) return true;
    const uint16_t flags = game_.TroopWeapon(*game_.GetTroop(t.list, t.index)).flags;
    return !(flags & kEngineeringFlags) || t.country != country_;
}

BRPCHexPoint BRPCFriendlyBuildingScanner::CheapestNeighbour(int col, int row, bool bridge) const {
    BRPCHexPoint best = kNoHex;
    int bestCost = 0;
    for (int dir = 0; dir < 6; ++dir) {
        const BRPCHexPoint n = game_.Neighbor(col, row, dir);
        if (n.col < 0 || !Reached(n.col, n.row)) continue;
        const int cost = Cost(n.col, n.row);
        // The cost is compared before the occupancy lookup, and bestCost counts only once best
        // holds a hex. The strict comparison keeps the first of equal neighbours.
        if (best.col >= 0 && cost >= bestCost) continue;
        if (bridge && !BridgeApproachFree(n.col, n.row)) continue;
        best = n;
        bestCost = cost;
    }
    return best;
}

void BRPCFriendlyBuildingScanner::Visit(int col, int row) {
    // Reached is not required here, because a building out of reach may still be worked from a
    // reached neighbour.
    if (!OnMap(col, row)) return;
    const BRPCBuilding* b = game_.BuildingOnHex(col, row);
    if (!b || !b->IsDamaged(game_)) return;
    const bool neutral = b->owner == 0;
    const bool own = b->owner - 1 == country_;
    if (!neutral && !own && !game_.IsAllied(country_, b->owner - 1)) return;
    // While this stays kNoHex the unit works on the building's own hex; both the cost and the
    // extra at the end depend on it.
    BRPCHexPoint via = kNoHex;
    if (IsBridgeLike(game_.BuildingLand(*b).kind)) {
        via = CheapestNeighbour(col, row, true);
        if (via.col < 0) return;
    } else {
        BRPCHexTroop t;
        if (game_.GetTroopAtHex(col, row, kGroundLayer, t)) {
            const uint16_t flags = game_.TroopWeapon(*game_.GetTroop(t.list, t.index)).flags;
            const bool self = t.list == list_ && t.index == index_;
            // Another troop of the country with engineering flags already stands here, so the
            // building is left to it. The unit itself does not count as such.
            if ((flags & kEngineeringFlags) && t.country == country_ && !self) return;
            // Only a weapon-type-38 unit has to step to a neighbour when a troop without those
            // flags holds the hex, and it gives up if none is reached. Other units go on to the
            // reach test.
            if (!(flags & kEngineeringFlags) && engineer_ &&
                (via = CheapestNeighbour(col, row, false)).col < 0)
                return;
        }
        // This is skipped once a neighbour has been chosen, since the building's own hex need not
        // be reached then.
        if (via.col < 0 && !Reached(col, row)) {
            if (!engineer_ || (via = CheapestNeighbour(col, row, false)).col < 0) return;
        }
    }
    int score = via.col < 0 ? Cost(col, row) : Cost(via.col, via.row);
    // The 300 keeps everything beyond the move points behind everything within them, even with the
    // 200 for neutral added. With cost 20, 8 move points and a draw of 80, the score is 16 + 8 +
    // 300 = 324, while a neutral building in reach scores at most 208.
    if (score > movePoints_) score = score * game_.Random(70, 100) / 100 + movePoints_ + 300;
    if (neutral)
        score += 200;
    else if (!own)
        score += 100;
    // The added 1 keeps neighbour (0, 0) apart from the 0 that means the building's own hex.
    // Column 5, row 3 gives 3 * 256 + 5 + 1 = 774; subtract 1 before splitting it again.
    AddCandidate(col, row, score, via.col < 0 ? 0 : via.row * 256 + via.col + 1);
}

// ---- Supply buildings --------------------------------------------------------------------

BRPCSupplyBuildingScanner::BRPCSupplyBuildingScanner(BRPCGame& game, int list, int index, int budget)
    : BRPCReachScanner(game, list, index, budget), country_(list), category_(GetWeaponCategory(*weapon_)) {}

void BRPCSupplyBuildingScanner::Visit(int col, int row) {
    if (!Reached(col, row)) return;
    const int cost = Cost(col, row);
    if (!CheaperThanBest(flag_, candidates_, free1_, cost)) return;
    const BRPCBuilding* b = game_.BuildingOnHex(col, row);
    if (!b || !b->CanSupplyInPhase(game_, country_, category_)) return;
    // The same room rule as for refit points, but here it cannot be switched off.
    const bool room = game_.GetRule(6) ? b->CanStow(game_, country_, category_)
                                       : !game_.IsTroopAtHex(col, row, weapon_->layer);
    if (room) OfferCheapest(candidates_, flag_, free1_, col, row, cost, 0);
}

// ---- Merge partners ----------------------------------------------------------------------

BRPCMergePartnerScanner::BRPCMergePartnerScanner(BRPCGame& game, int list, int index, int minimum)
    : BRPCReachScanner(game, list, index), minimum_(minimum) {}

void BRPCMergePartnerScanner::Visit(int col, int row) {
    if (!Reached(col, row)) return;
    BRPCHexTroop t;
    if (!game_.GetTroopAtHex(col, row, weapon_->layer, t)) return;
    const BRPCTroop& partner = *game_.GetTroop(t.list, t.index);
    // The partner must have acted already; CanMergeWith alone does not decide it.
    if (!(partner.flags & kTroopActed) || !game_.CanMergeWith(list_, index_, t.list, t.index)) return;
    const int shown =
        troop_->GetDisplayStrength(*weapon_) + partner.GetDisplayStrength(game_.TroopWeapon(partner));
    if (shown < minimum_ || shown > 10) return;
    // The guard on this value below avoids a division by zero. With 10 per machine, strengths 41
    // and 31 shown as 5 and 4 add up to 72, which would show only 8, so the score is raised to 10
    // * 8 + 1 = 81.
    const int ms = weapon_->machineStrength;
    int score = troop_->strength + partner.strength;
    // Points that would show fewer machines than the two together are raised to the least
    // strength that shows them all.
    if (ms > 0 && (score + ms - 1) / ms < shown) score = ms * (shown - 1) + 1;
    AddCandidate(col, row, score, PackTroop(t.list, t.index));
}

// ---- Supply needs ------------------------------------------------------------------------

BRPCSupplyNeedScanner::BRPCSupplyNeedScanner(BRPCGame& game, int country, int supplierType)
    : BRPCHexScanner(game.MapWidth(), game.MapHeight()),
      game_(game),
      country_(country),
      supplierType_(supplierType) {}

// The two lists are this scanner's own, so it releases them itself; read the results before it
// goes out of scope.
BRPCSupplyNeedScanner::~BRPCSupplyNeedScanner() {
    reaching_.Free();
    notReaching_.Free();
}

bool BRPCSupplyNeedScanner::Needs(const BRPCTroop& t) const {
    const uint16_t accepts = game_.TroopWeapon(t).supplyBy;
    // Both limits include 49 percent. A troop with 60 percent fuel and 20 percent ammunition is
    // low for types 36 and 53 but not for type 11, which looks at fuel alone.
    const bool lowFuel = t.GetFuelPercent(game_) <= kLowSupplyPercent;
    const bool low = lowFuel || t.GetAmmoPercent(game_) <= kLowSupplyPercent;
    switch (supplierType_) {
        case 11:
            return (accepts & 0x0002) && lowFuel;
        case 36:
            return (accepts & 0x0001) && low;
        case 53:
            return (accepts & 0x0004) && low;
        default:
            return false;
    }
}

// Whether the troop's own range reaches the centre. Step costs are at least 1, so a centre
// farther than the move points is never reached and needs no range.
bool BRPCSupplyNeedScanner::ReachesCentre(int list, int index) {
    const BRPCTroop& t = *game_.GetTroop(list, index);
    const int distance = HexDistance({t.col, t.row}, {centreCol_, centreRow_});
    if (distance == 0) return true;
    const int budget = t.GetMovePoints(game_);
    if (distance > budget) return false;
    // The record of troops in play is built only when the distance tests leave a range to compute,
    // then reused for later troops.
    if (!inPlay_) inPlay_ = std::make_unique<BRPCTroopsInPlay>(game_);
    BRPCMoveRange range(game_, list, index);
    // The budget and the zone pass must be set before Compute, which works out the costs read
    // below.
    range.budget = budget;
    range.zocPass = 1;
    range.Compute(inPlay_.get());
    return range.GetCost(centreCol_, centreRow_) >= 0;
}

void BRPCSupplyNeedScanner::Visit(int col, int row) {
    if (!OnMap(col, row)) return;
    troops_.clear();
    game_.CollectTroopsAtHex(col, row, troops_);
    for (const BRPCHexTroop& h : troops_) {
        if (h.list != country_ || h.list >= kTroopListLimit) continue;
        const BRPCTroop& t = *game_.GetTroop(h.list, h.index);
        if (!Needs(t)) continue;
        // The added 1 reserves 0 for an empty tank, so such a troop comes before one whose
        // percentage is merely 0. Fuel 30 and ammunition 12 score 13; ammunition enters the score
        // for type 11 too.
        const int score = t.fuel == 0 ? 0 : std::min(t.GetFuelPercent(game_), t.GetAmmoPercent(game_)) + 1;
        BRPCCandidateList& list = ReachesCentre(h.list, h.index) ? reaching_ : notReaching_;
        list.Add(PackHex(col, row), score, h.index);
    }
}

int BRPCSupplyNeedScanner::Finish() {
    // The lists are sorted separately, so scores are in order only within each, and the result is
    // the total of both.
    SortCandidatesAscending(reaching_.items, reaching_.count);
    SortCandidatesAscending(notReaching_.items, notReaching_.count);
    return reaching_.count + notReaching_.count;
}
