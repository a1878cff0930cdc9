// Capture, close combat, front advance, guard duty, building tasks and home defence.
#include "ai/behave_land.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ai/behave_ranged.h"
#include "ai/behave_transport.h"
#include "ai/think_internal.h"
#include "game/game.h"
#include "rules/ai_scanners.h"
#include "rules/ai_scanners_area.h"
#include "rules/ai_scanners_support.h"
#include "rules/combat_values.h"
#include "rules/move_range.h"
#include "rules/rule_scanners.h"
#include "rules/zoc_mask.h"

namespace {
// Command numbers for Move: what the unit does once it reaches the hex.
enum : int {
    kMove = 0,
    kFight = 1,
    kOccupy = 3,
    kDestroy = 5,
    kRepair = 7,
};
constexpr uint16_t kWeaponDestroys = 0x100;
constexpr uint16_t kWeaponParatroop = 0x400;
constexpr int kArmAdjacent = 1;  // ChooseArm distance: next to the target

// Guard levels 0-2: reach factor, most guards per building, turns of duty.
constexpr int kGuardReach[3] = {3, 2, 1};
constexpr int kGuardMost[3] = {2, 4, 6};
constexpr int kGuardTurns[3] = {4, 6, 8};

}  // namespace

// Keeps references to the thinker and its game, so it must not outlive them. The behaviour table
// builds a new one for each call, and whatever has to last is stored in the troops.
BRPCUnitThink::BRPCUnitThink(BRPCThinker& thinker)
    : t_(thinker), g_(thinker.Game()), country_(thinker.Country()) {}

// The pointer is used without a null test, so unit must be a valid slot of this country. The
// reference leads to the live troop and shows changes made by a move.
BRPCTroop& BRPCUnitThink::T(int unit) { return *g_.GetTroop(country_, unit); }
const BRPCWeapon& BRPCUnitThink::W(int unit) { return g_.TroopWeapon(T(unit)); }
// Presence is tested first, so the game is asked just about slots that hold a unit.
bool BRPCUnitThink::CanAct(int unit) { return t_.IsPresent(unit) && g_.CanTroopAct(country_, unit, false); }
bool BRPCUnitThink::IsAir(int unit) { return W(unit).layer <= kAiLowAirLayer; }
int BRPCUnitThink::Points(int unit) { return T(unit).GetMovePoints(g_); }

// An owner is the country number plus one: owner 3 is country 2. Owner 0, a neutral building, is
// no friend, and the range test keeps it from being looked up as country -1.
bool BRPCUnitThink::IsFriendOwner(int owner) const {
    return owner >= 1 && owner <= kCountryCount && g_.IsAllied(country_, owner - 1);
}

// The caller owns the range and must keep it until the move made with it is done. GetCost on it is
// negative for a hex it doesn't reach.
std::unique_ptr<BRPCMoveRange> BRPCUnitThink::RangeTo(int unit, int budget, bool zoc, int col, int row) {
    return MakeThinkRange(g_, country_, unit, budget, zoc, col, row);
}

// Tries a way that respects enemy zones of control, then one that ignores them. The second may
// fail too, so callers still have to test the cost.
std::unique_ptr<BRPCMoveRange> BRPCUnitThink::RangeToEither(int unit, int budget, int col, int row) {
    auto range = RangeTo(unit, budget, true, col, row);
    if (range->GetCost(col, row) < 0) range = RangeTo(unit, budget, false, col, row);
    return range;
}

void BRPCUnitThink::Move(int unit, BRPCMoveRange* range, int col, int row, int command, int arg1, int arg2,
                         int stopRule) {
    t_.MoveOrActHere(unit, range, col, row, command, arg1, arg2, stopRule);
}

// The remainder keeps a move type beyond the table's width inside the array.
int BRPCUnitThink::Evasion(int col, int row, int moveType) {
    return g_.GetLand(g_.TerrainAt(col, row).terrain).evasion[moveType % kMoveTypeCount];
}

// ---- Capture ------------------------------------------------------------------------------

bool BRPCUnitThink::CaptureBuilding(int unit) {
    // A unit waiting for an airlift carries on with that first and looks for a building in reach
    // if that comes to nothing. Candidates are tried in the scanner's order, and the first one not
    // ruled out gets the move.
    if (!CanAct(unit)) return false;
    if (T(unit).orderCode == BRPCAiMission::AwaitAirlift && ContinueAwaitAirlift(unit)) return true;
    const int m = Points(unit);
    if (m <= 0) return false;
    BRPCCaptureTargetScanner scan(g_, country_, unit, m);
    scan.RunFromTroop();
    BRPCMoveRange* range = Lend(scan.Range());
    const int layer = W(unit).layer;
    bool result = false;
    for (int i = 0; i < scan.GetCandidates().count; ++i) {
        int c, r;
        if (!scan.GetCandidateHex(i, c, r)) continue;
        BRPCHexTroop held{};
        // A friendly unit that can't occupy doesn't rule the building out, nor does an enemy or
        // the unit itself.
        if (g_.GetTroopAtHex(c, r, kAiGroundLayer, held)) {
            const BRPCTroop& h = *g_.GetTroop(held.list, held.index);
            const bool self = held.list == country_ && held.index == unit;
            const bool foe = !g_.IsAllied(country_, held.country);
            const bool occupier = (g_.TroopWeapon(h).flags & kWeaponOccupies) != 0;
            if (!self && !foe && occupier) continue;  // a friendly occupier is already on it
        }
        // Stepping off a carrier counts as handled, yet the later candidates are still tried;
        // result matters when none of them ends in a move.
        if (t_.StepOffCarrier(c, r, unit, range)) {
            result = true;
            continue;
        }
        const int cost = range->GetCost(c, r);
        BRPCHexTroop own{};
        // An own unit that can't occupy and stands on the building in this unit's layer has to go,
        // but just if the building can be reached this turn; for a longer way it's too early to
        // disturb it.
        if (cost >= 0 && cost <= m && g_.GetTroopAtHex(c, r, layer, own) && own.list == country_ &&
            own.index != unit && !(g_.TroopWeapon(T(own.index)).flags & kWeaponOccupies)) {
            if (t_.MoveAside(own.index, false)) {
                // On a capital, a blocker that can't step aside is disbanded, as taking the
                // capital outweighs it. On other land the blocker stays and the move is still
                // tried.
                t_.CountMadeWay();
            } else if (g_.GetLand(g_.TerrainAt(c, r).terrain).kind == kLandCapital) {
                // DisbandSelectedTroop takes no unit, so it has to run between these two calls,
                // the first of which names the blocker.
                g_.BeginComputerAction(country_, own.index, nullptr);
                g_.DisbandSelectedTroop();
                g_.EndComputerAction();
                t_.CountMadeWay();
            }
        }
        int command = kOccupy, a1 = 0, a2 = 0;
        const BRPCBuilding* b = g_.BuildingOnHex(c, r);
        if ((W(unit).flags & kWeaponDestroys) && b && b->IsUsable() && b->owner != 0 &&
            !IsFriendOwner(b->owner)) {
            const int n = T(unit).GetMachineCount(W(unit));
            // Destroys instead of occupying when the machines are too few to occupy but enough to
            // wreck. Six machines against occupation 10 and durability 5 destroy; with occupation
            // 4, or durability 8, they occupy.
            if (b->occupation > n && b->durability <= n) command = kDestroy, a1 = c, a2 = r;
        }
        Move(unit, range, c, r, command, a1, a2);
        return true;
    }
    return result;
}

// Carries on a capture for which the unit needs a lift. While there is no way to the building it
// heads for its carrier; once there is one it goes for the building itself. target1 is the
// building plus one, and the order ends when a friend owns it.
bool BRPCUnitThink::ContinueAwaitAirlift(int unit) {
    BRPCTroop& u = T(unit);
    const int b = u.target1 - 1;
    if (b < 0 || b >= g_.BuildingCount() || IsFriendOwner(g_.GetBuilding(b).owner)) {
        u.ClearThinkTargets(0);
        return false;
    }
    const BRPCBuilding& bd = g_.GetBuilding(b);
    int carrier = -1;
    for (int i = 0; i < t_.SlotCount(); ++i)
        if (t_.IsPresent(i) && T(i).orderCode == BRPCAiMission::Airlift && T(i).target1 == unit + 1) {
            carrier = i;
            break;
        }
    auto range = RangeToEither(unit, u.fuel, bd.col, bd.row);
    if (range->GetCost(bd.col, bd.row) < 0) {
        if (carrier < 0) {
            u.ClearThinkTargets(0);
            return false;
        }
        BRPCTroop& ct = T(carrier);
        // A carrier without a free bay can't fulfil the plan, so both orders are cleared and both
        // units are free for other work.
        if (!ct.HasFreeCargoBay(g_, W(unit).carriedClass, country_)) {
            u.ClearThinkTargets(0);
            ct.ClearThinkTargets(0);
            return false;
        }
        auto toCarrier = RangeToEither(unit, u.fuel, ct.col, ct.row);
        // The order stays in place here: the carrier may come nearer, and the unit tries again on
        // a later call.
        if (toCarrier->GetCost(ct.col, ct.row) < 0) return false;
        const bool loads = g_.TroopWeapon(ct).CanLoadAtHex(g_.GetLoadHexFacts(ct.col, ct.row, country_));
        // Where the carrier can load on its hex, command 11 boards it and needs its country and
        // slot. Otherwise the unit just closes up and boards on a later call.
        if (loads)
            Move(unit, toCarrier.get(), ct.col, ct.row, 11, country_, carrier);
        else
            Move(unit, toCarrier.get(), ct.col, ct.row, kMove);
        return true;
    }
    if (!t_.StepOffCarrier(bd.col, bd.row, unit, range.get()))
        Move(unit, range.get(), bd.col, bd.row, kOccupy);
    // If the unit is still aboard after this attempt, the carrier's order is cleared so that it
    // can be given another task.
    if ((u.flags & kTroopAboard) && carrier >= 0) T(carrier).ClearThinkTargets(0);
    if (g_.GetBuilding(b).owner == country_ + 1) u.ClearThinkTargets(0);
    return true;
}

bool BRPCUnitThink::AdvanceToCapture(const BRPCThinkCommand* command, int unit) {
    if (!CanAct(unit)) return false;
    BRPCTroop& u = T(unit);
    // A unit on a ground carrier that is already delivering it is marked as having acted, so that
    // it doesn't get off on the way.
    if (u.flags & kTroopAboard) {
        const BRPCTroop* c = CarrierOf(g_, u);
        if (c && g_.TroopWeapon(*c).layer == kAiGroundLayer && c->orderCode == BRPCAiMission::DeliverCargo) {
            u.flags |= kTroopActed;  // it rides along
            return true;
        }
    }
    // The reach is a multiple of the move points: 5 points and an argument of 3 search up to 15. A
    // negative argument gives 0.
    const int budget = std::max(0, Points(unit) * ThinkArg(*command, 0));
    BRPCCaptureTargetScanner scan(g_, country_, unit, budget);
    scan.RunFromTroop();
    BRPCCandidateList& list = scan.GetCandidates();
    // The shuffle spreads units over the targets. BringToFront must come after it, so that a unit
    // already on the advance tries its stored target first and doesn't change its mind each turn.
    t_.Shuffle(list.items, list.count);
    if (u.orderCode == BRPCAiMission::CaptureAdvance) BringToFront(list, u.target1);
    BRPCMoveRange* range = Lend(scan.Range());
    for (int i = 0; i < list.count; ++i) {
        int c, r;
        if (!scan.GetCandidateHex(i, c, r)) continue;
        if (t_.StepOffCarrier(c, r, unit, range)) return true;
        if (t_.HasFriendlyOccupier(c, r)) continue;
        const BRPCHexPoint d = t_.NextStepToward(range, unit, c, r, false);
        if (d.col < 0) continue;
        // The step may end short of the building. The unit gets the occupy command just when this
        // turn's step is the building's own hex.
        Move(unit, range, d.col, d.row, (d.col == c && d.row == r) ? kOccupy : kMove);
        u.orderCode = BRPCAiMission::CaptureAdvance;
        u.target1 = static_cast<uint16_t>(list.items[i].extra);
        return true;
    }
    return false;
}

// ---- Close combat -------------------------------------------------------------------------

bool BRPCUnitThink::AttackNearby(int unit, int minStrength, int minDamage, int minNet, uint8_t classMask) {
    // Bit n of classMask admits target class n: 0xFF lets classes 0 to 7 attack, 3 just classes 0
    // and 1. The class is checked first because a shift by a negative number is undefined.
    if (!CanAct(unit) || !t_.IsStrongEnough(T(unit), minStrength) || T(unit).fatigue >= 50) return false;
    const int cls = W(unit).GetTargetClass();
    if (cls < 0 || cls > 7 || !((classMask >> cls) & 1)) return false;
    // The search reaches three points beyond the unit's movement, but AttackFromAdjacentHex still
    // insists on a hex within the points it has.
    BRPCAttackTargetScanner scan(g_, country_, unit, Points(unit) + 3);
    scan.minDamage = minDamage;
    scan.minNet = minNet;
    scan.RunFromTroop();
    for (int i = 0; i < scan.GetCandidates().count; ++i) {
        // The candidate packs the target's list into the low 16 bits and its slot into the high
        // 16: 0x00050002 is slot 5 of list 2.
        const int packed = scan.GetCandidates().items[i].extra;
        if (AttackFromAdjacentHex(unit, packed & 0xFFFF, (packed >> 16) & 0xFFFF, Lend(scan.Range()))) break;
    }
    // The result is false even when an attack was made, so a caller can't tell from it whether the
    // unit has acted.
    return false;
}

// Rates the six hexes around the target, takes the best that the unit can reach now, and picks an
// arm for it. Returns false, with nothing moved, if there is no such hex, fuel or arm.
bool BRPCUnitThink::AttackFromAdjacentHex(int unit, int targetList, int targetIndex, BRPCMoveRange* range) {
    const BRPCTroop* target = g_.GetTroop(targetList, targetIndex);
    if (!target || !range) return false;
    const BRPCWeapon& w = W(unit);
    if (w.role == BRPCWeaponRole::AntiAir && g_.TroopWeapon(*target).layer >= kAiGroundLayer) return false;
    const BRPCTroop& u = T(unit);
    const int m = Points(unit);
    const bool air = IsAir(unit);
    const int cls = w.GetTargetClass();
    const uint16_t alliance = static_cast<uint16_t>(g_.GetAllianceMask(country_));
    BRPCHexPoint best{-1, -1};
    int bestScore = 0, bestCost = 0;
    for (int dir = 0; dir < 6; ++dir) {
        const BRPCHexPoint n = g_.Neighbor(target->col, target->row, dir);
        if (n.col < 0) continue;
        const int cost = range->GetCost(n.col, n.row);
        if (cost < 0 || cost > m) continue;
        if (g_.IsOtherTroopAtHex(n.col, n.row, w.layer, country_, unit)) continue;
        // A hex in a shown enemy zone of control for the unit's class is passed over.
        if (cls >= 0 && cls < kZocLayers && g_.Zoc().IsHostileShown(alliance, country_, n.col, n.row, cls))
            continue;
        // Ground units look for the best evasion, aircraft for low cost away from enemies. With m
        // at 10 and cost 4, a hex scores 16, or 6 if an enemy is reported next to it; so no hex
        // with an enemy beats one without.
        const int score = !air ? Evasion(n.col, n.row, w.moveType)
                          : g_.IsEnemyTroopAdjacent(n.col, n.row, country_) ? m - cost
                                                                            : 2 * m - cost;
        // The first usable hex is taken whatever its score, and at equal scores the earlier
        // direction stays.
        if (best.col < 0 || score > bestScore) {
            best = n;
            bestScore = score;
            bestCost = cost;
        }
    }
    if (best.col < 0) return false;
    if (air && !t_.IsFuelSafeAt(country_, unit, best.col, best.row, bestCost)) return false;
    const bool here = best.col == u.col && best.row == u.row;
    // An attack after moving needs an arm that allows it; a unit already on the chosen hex may use
    // any attack arm.
    int arm = ChooseArm(g_, country_, unit, targetList, targetIndex, target->col, target->row,
                        here ? kArmAttack : kArmAttack | kArmAfterMove, kArmArea, kArmAdjacent, false);
    if (arm < 0) {
        // No arm can fire after a move. If the unit is already next to the target it stays put,
        // gives up the better hex and tries the arms that fire without moving.
        if (HexDistance({u.col, u.row}, {target->col, target->row}) > 1) return false;
        arm = ChooseArm(g_, country_, unit, targetList, targetIndex, target->col, target->row, kArmAttack,
                        kArmArea, kArmAdjacent, false);
        if (arm < 0) return false;
        best = {u.col, u.row};
    }
    Move(unit, range, best.col, best.row, kFight, PackTroop(targetList, targetIndex), arm);
    return true;
}

bool BRPCUnitThink::AirborneAttack(int unit, int minStrength, int minDamage, int minNet) {
    if (W(unit).weaponType != kAirborneWeaponType) return false;
    if (!CanAct(unit) || !t_.IsStrongEnough(T(unit), minStrength) || T(unit).fatigue >= 50) return false;
    // Where the unit can be dropped from the air the search is held to a budget of 2; otherwise it
    // uses the same margin of three as AttackNearby. The result is false here too, attack or not.
    const int budget = g_.CanAirborneDrop(country_, unit) ? 2 : Points(unit) + 3;
    BRPCAttackTargetScanner scan(g_, country_, unit, budget);
    scan.minDamage = minDamage;
    scan.minNet = minNet;
    scan.RunFromTroop();
    for (int i = 0; i < scan.GetCandidates().count; ++i) {
        const int packed = scan.GetCandidates().items[i].extra;
        if (AttackFromAdjacentHex(unit, packed & 0xFFFF, (packed >> 16) & 0xFFFF, Lend(scan.Range()))) break;
    }
    return false;
}

// Moves next to a good enough target without attacking. Argument 0 is the lowest target score,
// argument 1 the strength the unit needs. Among the reachable hexes around the target it takes the
// one with the best evasion.
bool BRPCUnitThink::CloseOnTarget(const BRPCThinkCommand& command, int unit) {
    if (!CanAct(unit) || !t_.IsStrongEnough(T(unit), ThinkArg(command, 1)) || T(unit).fatigue >= 50)
        return false;
    BRPCAttackTargetScanner scan(g_, country_, unit, Points(unit));
    scan.RunFromTroop();
    const BRPCMoveRange& range = scan.Range();
    const int moveType = W(unit).moveType;
    for (int i = 0; i < scan.GetCandidates().count; ++i) {
        if (!ScoreAtLeast(scan.GetCandidates().items[i].score, ThinkArg(command, 0))) continue;
        int c, r;
        if (!scan.GetCandidateHex(i, c, r)) continue;
        BRPCHexPoint best{-1, -1};
        int bestScore = 0;
        for (int dir = 0; dir < 6; ++dir) {
            const BRPCHexPoint n = g_.Neighbor(c, r, dir);
            if (n.col < 0 || range.GetCost(n.col, n.row) < 0) continue;
            const int e = Evasion(n.col, n.row, moveType);
            if (best.col < 0 || e > bestScore) best = n, bestScore = e;
        }
        if (best.col < 0) continue;
        Move(unit, Lend(range), best.col, best.row, kMove, 0, 0, 1);
        return true;
    }
    return false;
}

// Unlike the ground attack, fatigue doesn't keep an aircraft out: from 50 up it flies to the hex
// but holds its fire. Argument 2 multiplies the move points, so targets more than one turn away
// can be searched.
bool BRPCUnitThink::AirAttack(const BRPCThinkCommand& command, int unit) {
    if (!CanAct(unit) || !t_.IsStrongEnough(T(unit), ThinkArg(command, 1))) return false;
    BRPCAttackTargetScanner scan(g_, country_, unit, std::max(0, Points(unit) * ThinkArg(command, 2)));
    scan.RunFromTroop();
    const BRPCMoveRange& range = scan.Range();
    const BRPCTroop& u = T(unit);
    for (int i = 0; i < scan.GetCandidates().count; ++i) {
        if (!ScoreAtLeast(scan.GetCandidates().items[i].score, ThinkArg(command, 0))) continue;
        int c, r;
        if (!scan.GetCandidateHex(i, c, r)) continue;
        const int packed = scan.GetCandidates().items[i].extra;
        BRPCHexPoint best{-1, -1};
        int bestCost = 0;
        for (int dir = 0; dir < 6; ++dir) {
            const BRPCHexPoint n = g_.Neighbor(c, r, dir);
            if (n.col < 0) continue;
            const int cost = range.GetCost(n.col, n.row);
            if (cost < 0) continue;
            const bool own = n.col == u.col && n.row == u.row;
            // The cheapest hex wins, and at equal cost the one the aircraft is already on, which
            // spares it a move.
            if (best.col < 0 || cost < bestCost || (cost == bestCost && own)) best = n, bestCost = cost;
        }
        if (best.col < 0 || !t_.IsFuelSafeAt(country_, unit, best.col, best.row, bestCost)) continue;
        const int arm = ChooseArm(g_, country_, unit, packed & 0xFFFF, (packed >> 16) & 0xFFFF, c, r,
                                  kArmAttack, kArmArea, kArmAdjacent, false);
        // A target that no arm can hit is skipped, and the next candidate gets its chance.
        if (arm < 0) continue;
        if (u.fatigue < 50)
            Move(unit, Lend(range), best.col, best.row, kFight, packed, arm);
        else
            Move(unit, Lend(range), best.col, best.row, kMove);
        return true;
    }
    return false;
}

// ---- Front advance ------------------------------------------------------------------------

bool BRPCUnitThink::OnMarkedObjective(int unit, int* building) {
    const BRPCTroop& u = T(unit);
    // The place index counts from one, so a hex without a place gives -1 here and fails the next
    // test.
    const int place = g_.GetPlaceIndexAtHex(u.col, u.row) - 1;
    if (place < 0 || place >= g_.CountPlaces() || !g_.GetPlace(place).objective) return false;
    const int b = g_.BuildingIndexAt(u.col, u.row);
    // An objective that a friend already owns no longer counts, nor does one without a building.
    if (b < 0 || IsFriendOwner(g_.GetBuilding(b).owner)) return false;
    if (building) *building = b;
    return true;
}

// Notes how long a ground unit has stood on an objective. On building 3 in turn 7 it stores 3 and
// 7; a call in turn 8 makes it HeldObjectiveTwice, and AdvanceToFront then tries to make room. Any
// other case starts the count afresh and overwrites the state, guard duty included.
void BRPCUnitThink::MarkObjectiveStay(int unit) {
    int b = -1;
    if (W(unit).layer != kAiGroundLayer || !OnMarkedObjective(unit, &b)) return;
    BRPCTroop& u = T(unit);
    const int turn = g_.TurnState().turn;
    if (u.missionCode == BRPCAiState::HoldingObjective && u.missionValue == b &&
        turn == u.missionCounter + 1) {
        u.missionCode = BRPCAiState::HeldObjectiveTwice;
    } else {
        u.missionCode = BRPCAiState::HoldingObjective;
        u.missionValue = static_cast<uint16_t>(b);
        u.missionCounter = static_cast<uint16_t>(turn);
    }
}

bool BRPCUnitThink::AdvanceToFront(const BRPCThinkCommand* command, int unit) {
    // One number steers two things: it is the guard level, and it decides which passes over the
    // buildings are made further down.
    const int a1 = ThinkArg(*command, 0);
    const BRPCWeapon& w = W(unit);
    const int stopRule = w.role == BRPCWeaponRole::Supply ? 3 : 4;
    // Successful moves leave through here, so that a unit which ends up on an objective has its
    // stay recorded.
    auto done = [&] {
        MarkObjectiveStay(unit);
        return true;
    };
    if (T(unit).missionCode == BRPCAiState::HeldObjectiveTwice && YieldObjective(unit)) return done();
    // High aircraft with a role up to 2 skip guard duty and go on to the advance.
    if (!(w.layer == 0 && w.role <= 2) && GuardBuilding(unit, a1)) return done();
    if (!CanAct(unit)) return false;
    const BRPCTroop& u = T(unit);
    if (w.layer == kAiGroundLayer && w.role == BRPCWeaponRole::GroundAttack &&
        OnMarkedObjective(unit, nullptr)) {
        // A move to its own hex keeps the attacker on the objective and still uses its turn there.
        auto range = RangeTo(unit, Points(unit), true, u.col, u.row);
        Move(unit, range.get(), u.col, u.row, kMove);
        return done();
    }
    if (a1 > 0) {
        // Argument 1 runs mode 1 alone, 2 or more runs mode 0 and then mode 1, and 0 skips the
        // building search.
        for (int p = a1 == 1 ? 1 : 0; p <= 1; ++p) {
            BRPCBuildingTargetScanner scan(g_, country_, unit);
            scan.mode = p;
            scan.RunFromTroop();
            for (int i = 0; i < scan.GetCandidates().count; ++i) {
                int c, r;
                if (!scan.GetCandidateHex(i, c, r)) continue;
                if (IsAir(unit) && !t_.IsFuelSafeAt(country_, unit, c, r, scan.Range().GetCost(c, r)))
                    continue;
                Move(unit, Lend(scan.Range()), c, r, kMove, 0, 0, stopRule);
                return done();
            }
        }
    }
    const int target = g_.GetCountry(country_).targetCountry;
    if (target >= 0 && target < kCountryCount) {
        const BRPCHexPoint home = g_.GetHomeHex(target);
        // The first pass respects zones of control, the second ignores them. The 1000 budget is
        // far beyond one turn, since the enemy home is a goal for many turns and NextStepToward
        // cuts the way to this turn's part.
        for (int k = 0; k < 2; ++k) {
            auto range = RangeTo(unit, 1000, k == 0, home.col, home.row);
            BRPCHexPoint dest = home;
            // Units that exert a zone of control prefer a safe hex and recon units an unthreatened
            // one. When the scan finds none, dest stays the enemy home.
            if (g_.GetWeaponType(w.weaponType).HasZoc()) {
                BRPCSafeHexScanner safe(g_, *range, country_, unit);
                safe.Run(u.col, u.row, Points(unit));
                if (safe.GetCandidates().count > 0) safe.GetCandidateHex(0, dest.col, dest.row);
            } else if (w.role == BRPCWeaponRole::Recon) {
                BRPCUnthreatenedHexScanner clear(g_, *range, country_, unit);
                clear.Run(u.col, u.row, Points(unit));
                if (clear.GetCandidates().count > 0) clear.GetCandidateHex(0, dest.col, dest.row);
            }
            if (!g_.IsOnMap(dest.col, dest.row) || range->GetCost(dest.col, dest.row) < 0) continue;
            const BRPCHexPoint d = t_.NextStepToward(range.get(), unit, dest.col, dest.row, true);
            if (d.col < 0) continue;
            Move(unit, range.get(), d.col, d.row, kMove, 0, 0, stopRule);
            return done();
        }
        // With no way to the home itself, the unit makes for a hex near it.
        BRPCNearHomeHexScanner near(g_, country_, unit);
        near.RunFromTroop();
        int c, r;
        if (near.GetCandidates().count > 0 && near.GetCandidateHex(0, c, r)) {
            const BRPCHexPoint d = t_.NextStepToward(Lend(near.Range()), unit, c, r, true);
            if (d.col >= 0) {
                Move(unit, Lend(near.Range()), d.col, d.row, kMove, 0, 0, stopRule);
                return done();
            }
        }
    }
    // Reached by a unit still aboard after all other tries failed. It may now leave its carrier,
    // depending on the carrier's layer.
    if ((u.flags & kTroopAboard) && CanAct(unit)) {
        const BRPCTroop* carrier = CarrierOf(g_, u);
        if (!carrier) return false;
        // The carrier keeps its load while its fuel is more than two turns of movement: 8 points
        // and 20 fuel stay (16 < 20), 8 points and 16 fuel go on to unload.
        if (2 * carrier->GetMovePoints(g_) < carrier->fuel) return false;  // it stays aboard
        const int carrierLayer = g_.TroopWeapon(*carrier).layer;
        if (carrierLayer == kAiLowAirLayer) {
            auto range = RangeTo(unit, 0, true, u.col, u.row);
            BRPCNearestFreeHexScanner free(*range, Points(unit));
            free.Run(u.col, u.row, 1);
            int c, r;
            if (free.GetCandidates().count > 0 && free.GetCandidateHex(0, c, r)) {
                Move(unit, range.get(), c, r, kMove);
                return done();
            }
        } else if (carrierLayer == 0 && (w.flags & kWeaponParatroop)) {
            std::vector<int32_t> hexes;
            g_.CollectDropHexes(country_, unit, carrier->col, carrier->row, hexes);
            // The list is flat, a column and a row for each hex: six numbers are three hexes, and
            // k = 2 reads entries 4 and 5.
            const int n = static_cast<int>(hexes.size() / 2);
            if (n > 0) {
                const int k = t_.Random(0, n - 1);
                auto range = RangeTo(unit, Points(unit), true, hexes[2 * k], hexes[2 * k + 1]);
                Move(unit, range.get(), hexes[2 * k], hexes[2 * k + 1], kMove);
                return done();
            }
        }
    }
    return false;
}

// Leaves the objective just when the scan finds a suitable ground unit within 5 hexes; otherwise
// the unit stays. Whether or not it could step aside, the state goes back to HoldingObjective, so
// it isn't asked again at once.
bool BRPCUnitThink::YieldObjective(int unit) {
    const BRPCTroop& u = T(unit);
    BRPCMarkedGroundUnitScanner scan(g_, country_, false, true, true);
    scan.Run(u.col, u.row, 5);
    if (!scan.Found()) return false;
    const bool moved = t_.MoveAside(unit, false);
    T(unit).missionCode = BRPCAiState::HoldingObjective;
    return moved;
}

bool BRPCUnitThink::GuardBuilding(int unit, int level) {
    // The guard tables have entries for levels 0-2 only: other levels take no guard duty.
    if (level < 0 || level > 2) return false;
    BRPCTroop& u = T(unit);
    // The reach shrinks as the level rises: with 6 points level 0 searches 18, level 2 just 6.
    const int reach = kGuardReach[level] * Points(unit);
    // Remembers the building whose duty has just run out, so that the search below doesn't pick it
    // again.
    int justLeft = -1;
    BRPCHexPoint target{-1, -1};
    if (u.missionCode == BRPCAiState::GuardDuty) {
        const int b = u.missionValue;
        if (b >= g_.BuildingCount()) {
            u.ClearThinkTargets(1);
        } else if (u.missionCounter < kGuardTurns[level]) {
            // A guard stays while the count is no more than the limit, but a new one joins just
            // below it. At level 0 two guards may stay, and a third doesn't join.
            if (IsFriendOwner(g_.GetBuilding(b).owner) || t_.CountGuards(b) > kGuardMost[level]) {
                u.ClearThinkTargets(1);
            } else {
                target = {g_.GetBuilding(b).col, g_.GetBuilding(b).row};
                // Counts the calls on duty. At level 0 the counter goes from 0 to 4 over the four
                // calls after joining, and the fifth call ends the duty.
                ++u.missionCounter;
            }
        } else {
            justLeft = b;
            u.ClearThinkTargets(1);
        }
    }
    // Follows straight on from an ended duty, so the unit can take a new building in the same
    // call. A unit in another state, such as HoldingObjective, skips this and gets false below.
    if (u.missionCode == BRPCAiState::None) {
        BRPCBuildingByOwnerScanner scan(g_, country_, unit, reach);
        scan.AcceptNeutralAndForeign();
        scan.RunFromTroop();
        BRPCCandidateList& list = scan.GetCandidates();
        t_.Shuffle(list.items, list.count);
        for (int i = 0; i < list.count; ++i) {
            const int b = list.items[i].extra - 1;
            if (b < 0 || b == justLeft || t_.CountGuards(b) >= kGuardMost[level]) continue;
            u.missionCode = BRPCAiState::GuardDuty;
            u.missionValue = static_cast<uint16_t>(b);
            u.missionCounter = 0;
            scan.GetCandidateHex(i, target.col, target.row);
            break;
        }
    }
    if (u.missionCode != BRPCAiState::GuardDuty || target.col < 0) return false;
    BRPCWithdrawHexScanner hold(g_, country_, unit, reach, target.col, target.row);
    hold.RunAroundBuilding();
    int c = -1, r = -1;
    bool usable = hold.GetCandidates().count > 0 && hold.GetCandidateHex(0, c, r);
    if (usable && IsAir(unit)) usable = t_.IsFuelSafeAt(country_, unit, c, r, hold.Range().GetCost(c, r));
    // The guard stays on duty just if somebody can be given the task of taking or repairing the
    // building; else the duty is cleared below.
    if (usable && AssignBuildingTask(u.missionValue)) {
        // That task may have used this very unit, so its flags are read again before it is moved.
        if (!(T(unit).flags & kTroopActed)) {
            BRPCHexPoint dest{c, r};
            if (W(unit).role == BRPCWeaponRole::Recon) {
                BRPCUnthreatenedHexScanner clear(g_, hold.Range(), country_, unit);
                clear.Run(T(unit).col, T(unit).row, Points(unit));
                if (clear.GetCandidates().count > 0) clear.GetCandidateHex(0, dest.col, dest.row);
            }
            Move(unit, Lend(hold.Range()), dest.col, dest.row, kMove);
        }
        return true;
    }
    T(unit).ClearThinkTargets(1);
    return false;
}

// Makes sure one unit works on the building. If one with this task has already acted, that is
// enough; tasks of units yet to act are withdrawn, and the unit now nearest gets the job.
bool BRPCUnitThink::AssignBuildingTask(int building) {
    if (building < 0 || building >= g_.BuildingCount()) return false;
    bool acted = false;
    for (int i = 0; i < t_.SlotCount(); ++i) {
        if (!t_.IsPresent(i)) continue;
        BRPCTroop& t = T(i);
        if ((t.orderCode != BRPCAiMission::CaptureTask && t.orderCode != BRPCAiMission::RepairTask) ||
            t.target1 != building + 1)
            continue;
        if (t.flags & kTroopActed)
            acted = true;
        else
            t.ClearThinkTargets(0);
    }
    if (acted) return true;
    const BRPCBuilding& b = g_.GetBuilding(building);
    // A wrecked building needs an engineer to repair it first; a usable one needs a unit that can
    // occupy it.
    const bool wrecked = !b.IsUsable();
    const int role = wrecked ? BRPCWeaponRole::Engineer : BRPCWeaponRole::Occupy;
    const int u = t_.FindNearestOfRole(b.col, b.row, role, 0);
    if (u < 0) return false;
    BRPCTroop& t = T(u);
    t.orderCode = wrecked ? BRPCAiMission::RepairTask : BRPCAiMission::CaptureTask;
    t.target1 = static_cast<uint16_t>(building + 1);
    t.ClearThinkTargets(1);
    // The first step is made at once if the unit can still act. The result is true even if that
    // step fails, because it reports that a unit was found.
    if (CanAct(u) && (wrecked ? ContinueRepairTask(u) : ContinueCaptureTask(u))) t_.CountMadeWay();
    return true;
}

bool BRPCUnitThink::ContinueCaptureTask(int unit) {
    BRPCTroop& u = T(unit);
    const int b = u.target1 - 1;
    auto fail = [&] {
        u.ClearThinkTargets(0);
        return false;
    };
    if (b < 0 || b >= g_.BuildingCount()) return fail();
    const BRPCBuilding& bd = g_.GetBuilding(b);
    // The task depends on the guards: once none is left, or the building is wrecked or in friendly
    // hands, it ends.
    if (t_.CountGuards(b) <= 0 || !bd.IsUsable() || IsFriendOwner(bd.owner)) return fail();
    const int bc = bd.col, br = bd.row;
    auto range = RangeTo(unit, 1000, true, bc, br);
    const int cost = range->GetCost(bc, br);
    if (cost < 0) return fail();
    if (t_.StepOffCarrier(bc, br, unit, range.get())) return true;
    const int m = Points(unit);
    // Finds the hex this turn's move will probably end on: the building if it's within the points,
    // else the last hex on the path that is. With cost 12 and 5 points, that is the last path hex
    // costing 5 or less.
    BRPCHexPoint clear{u.col, u.row};
    if (cost <= m) {
        clear = {bc, br};
    } else {
        std::vector<std::pair<int, int>> path;
        if (range->TracePath(bc, br, path))
            for (const auto& [c, r] : path)
                if (range->GetCost(c, r) >= 0 && range->GetCost(c, r) <= m) clear = {c, r};
    }
    BRPCHexTroop own{};
    if (g_.GetTroopAtHex(clear.col, clear.row, W(unit).layer, own) && own.list == country_ &&
        own.index != unit) {
        // An own unit on that hex must step aside first. If it can't, the task is given up rather
        // than left to stall behind it.
        if (!t_.MoveAside(own.index, false)) return fail();
        t_.CountMadeWay();
    }
    Move(unit, range.get(), bc, br, kOccupy);
    return true;
}

// Goes on while the building is guarded and still wrecked. Unlike the capture task, a blocker that
// won't step aside doesn't end it; the move is tried all the same.
bool BRPCUnitThink::ContinueRepairTask(int unit) {
    BRPCTroop& u = T(unit);
    const int b = u.target1 - 1;
    if (b >= 0 && b < g_.BuildingCount() && t_.CountGuards(b) > 0 && !g_.GetBuilding(b).IsUsable()) {
        const int bc = g_.GetBuilding(b).col, br = g_.GetBuilding(b).row;
        auto range = RangeTo(unit, 1000, true, bc, br);
        const int cost = range->GetCost(bc, br);
        if (cost >= 0) {
            BRPCHexTroop own{};
            if (cost <= Points(unit) && g_.GetTroopAtHex(bc, br, W(unit).layer, own) &&
                own.list == country_ && own.index != unit && t_.MoveAside(own.index, false))
                t_.CountMadeWay();
            Move(unit, range.get(), bc, br, kRepair, bc, br);
            return true;
        }
    }
    u.ClearThinkTargets(0);
    return false;
}

bool BRPCUnitThink::ReturnHome(int unit) {
    // A unit told to make way does that first. The state is cleared whether or not it worked, so
    // the request is tried once.
    if (T(unit).missionCode == BRPCAiState::MustMakeWay) {
        const bool moved = t_.MoveAside(unit, true);
        T(unit).ClearThinkTargets(1);
        if (moved) return true;
    }
    if (!CanAct(unit)) return false;
    const BRPCHexPoint home = g_.GetHomeHex(country_);
    const BRPCTroop& u = T(unit);
    const bool stowing = g_.GetRule(6) != 0;
    // Unless rule 6 is on, units mustn't linger on the home hex, so one standing there moves off
    // it.
    if (!stowing && u.col == home.col && u.row == home.row) return t_.MoveAside(unit, false);
    if (!g_.IsOnMap(home.col, home.row)) return false;
    auto range = RangeToEither(unit, 1000, home.col, home.row);
    BRPCNearestStopHexScanner near(g_, country_, unit, *range);
    // Width plus height is a radius meant to span the whole map, so the nearest stop to home is
    // found however far off it lies.
    near.Run(home.col, home.row, g_.MapWidth() + g_.MapHeight());
    if (near.resultCol < 0) return false;
    // Too little fuel for the whole way: the unit refits instead of setting out and running dry.
    if (u.fuel < range->GetCost(near.resultCol, near.resultRow)) return Refit(unit, 100, 5);
    Move(unit, range.get(), near.resultCol, near.resultRow, kMove, 0, 0, stowing ? 0 : 2);
    return true;
}

bool BRPCUnitThink::DefendObjective(int unit) {
    if (!CanAct(unit)) return false;
    const BRPCTroop& u = T(unit);
    const int oc = u.target2, orow = u.target3;
    if (!g_.IsOnMap(oc, orow)) return false;
    // A holder goes onto the objective hex itself, which target2 and target3 give; a guard takes
    // one of the six hexes around it.
    if (u.orderCode == BRPCAiMission::HoldObjective) {
        auto range = RangeTo(unit, u.fuel, true, oc, orow);
        Move(unit, range.get(), oc, orow, kMove);
        return true;
    }
    if (u.orderCode != BRPCAiMission::GuardObjective) return false;
    auto range = RangeTo(unit, u.fuel, true, oc, orow);
    const BRPCHexPoint home = g_.GetHomeHex(country_);
    BRPCHexPoint safe{-1, -1}, any{-1, -1};
    // Larger than any distance on a map, so the first neighbour is accepted. Both searches want
    // the hex closest to home; safe also demands that no enemy is next to it and is preferred if
    // found.
    int safeDist = 100000, anyDist = 100000;
    for (int dir = 0; dir < 6; ++dir) {
        const BRPCHexPoint n = g_.Neighbor(oc, orow, dir);
        if (n.col < 0) continue;
        const int d = HexDistance(n, home);
        if (d < anyDist) any = n, anyDist = d;
        if (!range->IsNextToEnemy(n.col, n.row) && d < safeDist) safe = n, safeDist = d;
    }
    const BRPCHexPoint to = safe.col >= 0 ? safe : any;
    if (to.col < 0) return false;
    Move(unit, range.get(), to.col, to.row, kMove, 0, 0, 1);
    return true;
}

bool BRPCUnitThink::Advance(const BRPCThinkCommand& command, int unit) {
    // Under threat, going home comes before everything else; if that isn't possible, the unit
    // advances as usual.
    if (t_.ThreatFlag() && ReturnHome(unit)) return true;
    BRPCTransportThink special(t_);
    // The request's result isn't used: the unit moves on by itself and doesn't wait for a carrier.
    special.RequestTransport(unit);
    if (W(unit).layer > kAiGroundLayer) return special.SeaPatrol(unit);
    return AdvanceToFront(&command, unit);
}

bool BRPCUnitThink::AdvanceOthers(const BRPCThinkCommand& command, int unit) {
    const BRPCWeapon& w = W(unit);
    BRPCTransportThink special(t_);
    if (w.layer > kAiGroundLayer) {
        special.SeaPatrol(unit);
        return false;  // sea patrols never count as handled
    }
    // Radar units look after their own deployment and aren't called home under threat. When
    // RunRadarUnit returns false, they go on to the transport request and the front advance.
    if (w.role == BRPCWeaponRole::AirDefenceRadar) {
        if (special.RunRadarUnit(unit)) return true;
    } else if (t_.ThreatFlag() && ReturnHome(unit)) {
        return true;
    }
    // Engineers look for repair work before they join the advance.
    if (w.role == BRPCWeaponRole::Engineer && BRPCRangedThink(t_).RepairBuilding(unit, 100)) return true;
    special.RequestTransport(unit);
    return AdvanceToFront(&command, unit);
}

bool BRPCUnitThink::ContinueMission(int unit) {
    if (!CanAct(unit)) return false;
    // Units with other orders, or none, get false and are left to the other behaviours.
    switch (T(unit).orderCode) {
        case BRPCAiMission::CaptureTask:
            return ContinueCaptureTask(unit);
        case BRPCAiMission::GuardHome:
            return ReturnHome(unit);
        case BRPCAiMission::RepairTask:
            return ContinueRepairTask(unit);
        case BRPCAiMission::RefuelRendezvous:
            return ContinueRefuelRendezvous(unit);
        default:
            return false;
    }
}

// ---- The behaviour table ------------------------------------------------------------------

void AddLandBehaviours(BRPCThinkBehaviours& table) {
    // Returns a reference into the table, so each assignment below fills the entry whose index is
    // the code's number.
    auto slot = [&table](BRPCThinkCode code) -> BRPCThinkBehaviour& { return table[static_cast<int>(code)]; };
    using C = BRPCThinkCode;
    slot(C::ContinueMission) = [](BRPCThinker& t, const BRPCThinkCommand&, int i) {
        return BRPCUnitThink(t).ContinueMission(i);
    };
    auto capture = [](BRPCThinker& t, const BRPCThinkCommand&, int i) {
        return BRPCUnitThink(t).CaptureBuilding(i);
    };
    slot(C::CaptureInReach) = capture;
    slot(C::CaptureInReachOther) = capture;
    auto advanceCapture = [](BRPCThinker& t, const BRPCThinkCommand& c, int i) {
        return BRPCUnitThink(t).AdvanceToCapture(&c, i);
    };
    slot(C::AdvanceToCapture) = advanceCapture;
    slot(C::AdvanceToCaptureOther) = advanceCapture;
    slot(C::Refit) = [](BRPCThinker& t, const BRPCThinkCommand& c, int i) {
        return BRPCUnitThink(t).Refit(i, ThinkArg(c, 0), ThinkArg(c, 1));
    };
    slot(C::SupplyUnits) = [](BRPCThinker& t, const BRPCThinkCommand& c, int i) {
        return BRPCUnitThink(t).SupplyUnits(c, i);
    };
    // Argument 0 is the least damage and argument 1 the strength needed; the -10 lets through
    // attacks whose net result is somewhat negative.
    slot(C::AttackByDamage) = [](BRPCThinker& t, const BRPCThinkCommand& c, int i) {
        return BRPCUnitThink(t).AttackNearby(i, ThinkArg(c, 1), ThinkArg(c, 0), -10, 0xFF);
    };
    slot(C::CloseOnTarget) = [](BRPCThinker& t, const BRPCThinkCommand& c, int i) {
        return BRPCUnitThink(t).CloseOnTarget(c, i);
    };
    slot(C::MergeWeak) = [](BRPCThinker& t, const BRPCThinkCommand& c, int i) {
        return BRPCUnitThink(t).MergeWeak(c, i);
    };
    auto advance = [](BRPCThinker& t, const BRPCThinkCommand& c, int i) {
        return BRPCUnitThink(t).Advance(c, i);
    };
    slot(C::AdvanceAttackers) = advance;
    slot(C::AdvanceSupport) = advance;
    slot(C::AdvanceOthers) = [](BRPCThinker& t, const BRPCThinkCommand& c, int i) {
        return BRPCUnitThink(t).AdvanceOthers(c, i);
    };
    slot(C::Replenish) = [](BRPCThinker& t, const BRPCThinkCommand& c, int i) {
        return BRPCUnitThink(t).Replenish(c, i);
    };
    slot(C::AirAttack) = [](BRPCThinker& t, const BRPCThinkCommand& c, int i) {
        return BRPCUnitThink(t).AirAttack(c, i);
    };
    // Argument 0 now sets the least net result, and a damage of 1 is enough.
    slot(C::AttackByNetDamage) = [](BRPCThinker& t, const BRPCThinkCommand& c, int i) {
        return BRPCUnitThink(t).AttackNearby(i, ThinkArg(c, 1), 1, ThinkArg(c, 0), 0xFF);
    };
    // Mask 3 admits just target classes 0 and 1.
    slot(C::AirAttackByNetDamage) = [](BRPCThinker& t, const BRPCThinkCommand& c, int i) {
        return BRPCUnitThink(t).AttackNearby(i, ThinkArg(c, 1), 1, ThinkArg(c, 0), 3);
    };
    slot(C::BomberAttack) = [](BRPCThinker& t, const BRPCThinkCommand& c, int i) {
        return BRPCUnitThink(t).AttackNearby(i, ThinkArg(c, 1), 1, ThinkArg(c, 0), 0xFF);
    };
    slot(C::DefendObjectives) = [](BRPCThinker& t, const BRPCThinkCommand&, int i) {
        return BRPCUnitThink(t).DefendObjective(i);
    };
    slot(C::AirborneAttackByDamage) = [](BRPCThinker& t, const BRPCThinkCommand& c, int i) {
        return BRPCUnitThink(t).AirborneAttack(i, ThinkArg(c, 1), ThinkArg(c, 0), -10);
    };
    slot(C::AirborneAttackByNetDamage) = [](BRPCThinker& t, const BRPCThinkCommand& c, int i) {
        return BRPCUnitThink(t).AirborneAttack(i, ThinkArg(c, 1), 1, ThinkArg(c, 0));
    };
}
