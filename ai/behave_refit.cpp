// Refit, supply units, replenishment and merging: keeping the computer's units able to fight.
#include <algorithm>

#include "ai/behave_land.h"
#include "ai/think_internal.h"
#include "game/game.h"
#include "rules/ai_scanners_support.h"
#include "rules/move_range.h"

namespace {
// Keeps fuel, ammunition and strength up for one country's units by turning scanner results into
// computer moves. Refit looks for a refuel or rearm point and, when the unit has no movement to
// spend, calls a supply unit through CallSupplyUnit, whose errand ContinueRefuelRendezvous carries
// on. SupplyUnits works from the supplier's side, while MergeWeak and Replenish deal with units
// short of strength. The errand lives in the supplier's own record as an order code plus the
// target's index plus one, so it outlasts a single call.
enum : int { kMove = 0, kMerge = 8, kStow = 10, kLoad = 11, kArmChange = 13 };
constexpr uint16_t kLookedAhead = kTroopComputerMark;  // set once per country turn

}  // namespace

// Works in two modes. When fuel or ammunition is under the threshold it takes the first acceptable
// candidate within reachFactor moves; when both are sufficient, an aircraft may still leave early
// for the refuel point found by a look-ahead scan. False leaves the unit free for another
// behaviour, even if a supply unit was called.
bool BRPCUnitThink::Refit(int unit, int thresholdPercent, int reachFactor) {
    if (!CanAct(unit)) return false;
    BRPCTroop& u = T(unit);
    const BRPCWeapon& w = W(unit);
    const int f = u.GetFuelPercent(g_), a = u.GetAmmoPercent(g_);
    const int category = GetWeaponCategory(w);
    bool ahead = false;
    BRPCHexPoint point{-1, -1};
    int pointCost = 0, pointExtra = 0;
    if (f >= thresholdPercent && a >= thresholdPercent) {
        // Nothing is low: only an air unit looks once a turn whether it could still get back.
        if (!IsAir(unit) || (u.flags & kLookedAhead)) return false;
        BRPCRefitPointScanner scan(g_, country_, unit, u.fuel);
        scan.needRefuel = 1;
        scan.RunFromTroop();
        if (scan.GetCandidates().count > 0 && scan.GetCandidateHex(0, point.col, point.row)) {
            pointCost = scan.GetCandidates().items[0].score;
            pointExtra = scan.GetCandidates().items[0].extra;
            // The aircraft must go now if one more full move would leave too little for the trip.
            // With 12 move points and a point costing 40, fuel 50 is below 52 and triggers the
            // trip, while fuel 60 does not.
            ahead = u.fuel < Points(unit) + pointCost;
        }
        // Marked before the result is tested, so a look that finds no need is not repeated either.
        u.flags |= kLookedAhead;
        if (!ahead) return false;
    }
    const int m = Points(unit) * reachFactor;
    // With no movement to spend, the unit can only be served where it stands: it stows in the
    // building on its hex if that supplies what is low, otherwise help has to come to it.
    if (m < 1) {
        const BRPCBuilding* b = g_.BuildingOnHex(u.col, u.row);
        if (g_.GetRule(6) && w.weaponType != kHeadquartersWeaponType && b &&
            b->CanStow(g_, country_, category) &&
            ((f < thresholdPercent && b->CanRefuel(g_, country_, category)) ||
             (a < thresholdPercent && b->CanRearm(g_, country_, category)))) {
            auto range = RangeTo(unit, Points(unit), true, u.col, u.row);
            Move(unit, range.get(), u.col, u.row, kStow);
            return true;
        }
        CallSupplyUnit(unit);
        return false;
    }
    // In the look-ahead case the point is already chosen; this second scan is limited to its cost
    // and serves to provide the range that the move below borrows.
    BRPCRefitPointScanner scan(g_, country_, unit, ahead ? pointCost : m);
    scan.needRefuel = u.NeedsFuel(g_) ? 1 : 0;
    scan.needRearm = u.NeedsAmmo(g_) ? 1 : 0;
    scan.RunFromTroop();
    if (!ahead) {
        bool found = false;
        for (int i = 0; i < scan.GetCandidates().count && !found; ++i) {
            const BRPCCandidate& k = scan.GetCandidates().items[i];
            int c, r;
            if (!scan.GetCandidateHex(i, c, r)) continue;
            // An extra of 0 is a place that needs no carrier; any other value is the carrier's
            // troop index plus one.
            if (k.extra == 0) {
                found = true;
            } else {
                const BRPCTroop* carrier = g_.GetTroop(country_, k.extra - 1);
                if (!carrier) continue;
                const bool groundCarrier = g_.TroopWeapon(*carrier).layer == kAiGroundLayer;
                // A carrier that cannot take the unit aboard is still accepted as a place to go,
                // except by an aircraft heading for a ground carrier, which then needs a hex with
                // the land bit matching its category.
                found = carrier->CanTakeAboard(g_, country_, unit, country_) || !IsAir(unit) ||
                        !groundCarrier || (category == 1 && g_.HexHasLandBit2(c, r)) ||
                        (category == 2 && g_.HexHasLandBit3(c, r));
            }
            if (found) {
                point = {c, r};
                pointCost = k.score;
                pointExtra = k.extra;
            }
        }
        if (!found) return false;
    }
    BRPCMoveRange* range = Lend(scan.Range());
    // A point beyond this turn's movement is only approached; arm change, stowing and loading wait
    // until it can be reached in one move.
    if (pointCost > Points(unit)) {
        Move(unit, range, point.col, point.row, kMove);
    } else if (pointExtra == 0) {
        const int set = t_.ChooseArmSetAt(unit, point.col, point.row);
        if (set >= 0)
            Move(unit, range, point.col, point.row, kArmChange, set);
        else
            Move(unit, range, point.col, point.row, g_.GetRule(6) ? kStow : kMove);
    } else {
        const BRPCTroop* carrier = g_.GetTroop(country_, pointExtra - 1);
        if (carrier && carrier->CanTakeAboard(g_, country_, unit, country_))
            Move(unit, range, point.col, point.row, kLoad, country_, pointExtra - 1);
        else
            Move(unit, range, point.col, point.row, kMove);
    }
    return true;
}

// Suppliers already assigned to this unit are sorted first: one that has acted counts as help
// under way, the others lose their order so that the nearest supplier is picked afresh. That one
// starts at once if it can still act.
bool BRPCUnitThink::CallSupplyUnit(int unit) {
    bool coming = false;
    for (int i = 0; i < t_.SlotCount(); ++i) {
        if (!t_.IsPresent(i)) continue;
        BRPCTroop& s = T(i);
        if (s.orderCode != BRPCAiMission::RefuelRendezvous || s.target1 != unit + 1) continue;
        if (s.flags & kTroopActed)
            coming = true;
        else
            s.ClearThinkTargets(0);
    }
    if (coming) return true;  // help is on its way this turn
    const BRPCTroop& u = T(unit);
    const int s = t_.FindNearestOfRole(u.col, u.row, BRPCWeaponRole::Supply, unit);
    if (s < 0) return false;
    T(s).orderCode = BRPCAiMission::RefuelRendezvous;
    T(s).target1 = static_cast<uint16_t>(unit + 1);
    if (CanAct(s) && ContinueRefuelRendezvous(s)) t_.CountMadeWay();
    return true;
}

bool BRPCUnitThink::ContinueRefuelRendezvous(int unit) {
    BRPCTroop& s = T(unit);
    const int target = s.target1 - 1;
    if (!t_.IsPresent(target)) {
        s.ClearThinkTargets(0);
        return false;
    }
    const BRPCTroop& u = T(target);
    const BRPCWeapon& uw = W(target);
    const BRPCArmSet& set = uw.armSets[u.armSet % kArmSetCount];
    // Done when the tank is within one longest move of full. With a capacity of 60 and moves of 8
    // and 12, the errand ends at 48.
    if (u.fuel >= set.fuel - std::max(set.move, set.fastMove)) {
        s.ClearThinkTargets(0);  // nearly full: the job is done
        return false;
    }
    auto range = RangeTo(unit, s.fuel, true, u.col, u.row);
    // The order is kept when no path exists now, so the supplier can try again later.
    if (range->GetCost(u.col, u.row) < 0) return false;
    Move(unit, range.get(), u.col, u.row, kMove);
    return true;
}

bool BRPCUnitThink::SupplyUnits(const BRPCThinkCommand& command, int unit) {
    if (!CanAct(unit)) return false;
    const BRPCTroop& u = T(unit);
    BRPCSupplyNeedScanner scan(g_, country_, W(unit).weaponType);
    scan.Run(u.col, u.row, std::max(0, Points(unit) * ThinkArg(command, 1)));
    // A unit that cannot come to the supplier goes first.
    const BRPCCandidateList& far = scan.NotReaching();
    const BRPCCandidateList& near = scan.Reaching();
    // The -1 for two empty lists is turned away by the presence check that follows.
    const int target = far.count > 0 ? far.items[0].extra : near.count > 0 ? near.items[0].extra : -1;
    if (!t_.IsPresent(target)) return false;
    const BRPCTroop& n = T(target);
    auto range = RangeTo(unit, u.fuel, true, n.col, n.row);
    if (range->GetCost(n.col, n.row) < 0) return false;
    Move(unit, range.get(), n.col, n.row, kMove, 0, 0, 4);
    return true;
}

bool BRPCUnitThink::MergeWeak(const BRPCThinkCommand& command, int unit) {
    if (!CanAct(unit)) return false;
    const BRPCWeapon& w = W(unit);
    if (w.machines != 10 || (T(unit).objective & 7) || t_.IsStrongEnough(T(unit), ThinkArg(command, 0) + 1))
        return false;
    BRPCMergePartnerScanner scan(g_, country_, unit, ThinkArg(command, 1));
    scan.RunFromTroop();
    const BRPCMoveRange& range = scan.Range();
    const int m = Points(unit);
    // The unit merges from a neighbouring hex, so for each partner the cheapest free neighbour
    // within this turn's movement is sought. A partner with no such hex is skipped and the next
    // one tried.
    for (int i = 0; i < scan.GetCandidates().count; ++i) {
        int pc, pr;
        if (!scan.GetCandidateHex(i, pc, pr)) continue;
        BRPCHexPoint best{-1, -1};
        int bestCost = 0;
        for (int dir = 0; dir < 6; ++dir) {
            const BRPCHexPoint n = g_.Neighbor(pc, pr, dir);
            if (n.col < 0) continue;
            const int cost = range.GetCost(n.col, n.row);
            if (cost < 0 || cost > m || g_.IsOtherTroopAtHex(n.col, n.row, w.layer, country_, unit)) continue;
            if (best.col < 0 || cost < bestCost) best = n, bestCost = cost;
        }
        if (best.col < 0) continue;
        const BRPCCandidate& k = scan.GetCandidates().items[i];
        Move(unit, Lend(range), best.col, best.row, kMerge, k.extra, k.score);
        return true;
    }
    return false;
}

// Sends a weakened unit to the first supply building found, and only under rule 29. An arm change
// on arrival takes precedence over stowing, and headquarters units just move there.
bool BRPCUnitThink::Replenish(const BRPCThinkCommand& command, int unit) {
    if (!CanAct(unit) || !g_.GetRule(29) || t_.IsStrongEnough(T(unit), ThinkArg(command, 0))) return false;
    BRPCSupplyBuildingScanner scan(g_, country_, unit, std::max(0, Points(unit) * ThinkArg(command, 1)));
    scan.RunFromTroop();
    int c, r;
    if (scan.GetCandidates().count <= 0 || !scan.GetCandidateHex(0, c, r)) return false;
    const int set = t_.ChooseArmSetAt(unit, c, r);
    BRPCMoveRange* range = Lend(scan.Range());
    if (set >= 0)
        Move(unit, range, c, r, kArmChange, set);
    else
        Move(unit, range, c, r,
             g_.GetRule(6) && W(unit).weaponType != kHeadquartersWeaponType ? kStow : kMove);
    return true;
}
