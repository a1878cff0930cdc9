// Ranged fire, bombing, missiles, jamming and engineers.
#include "ai/behave_ranged.h"

#include <algorithm>
#include <cstdint>

#include "ai/behave_land.h"
#include "ai/think_internal.h"
#include "game/game.h"
#include "rules/ai_scanners.h"
#include "rules/ai_scanners_support.h"
#include "rules/ai_scanners_area.h"
#include "rules/combat_values.h"
#include "rules/move_range.h"
#include "rules/rule_scanners.h"
#include "rules/target_scanners.h"

namespace {
// Command numbers that Move and CommandHere pass on to the game. Several take two arguments whose
// meaning depends on the command: for kFight they are the packed target and the arm, for kDestroy
// and kRepair the column and row of the building.
enum : int { kMove = 0, kFight = 1, kDestroy = 5, kJam = 6, kRepair = 7 };
constexpr int kAnyDistance = -1;
constexpr int kTired = 50;           // fatigue at which a unit no longer attacks
constexpr int kBaseFireOdds = 4;     // a base fires when Random(0, 4) draws 0
constexpr int kHighAirMask = 1;      // layer mask of the scouts a jammer looks for
constexpr int kOrdinaryLists = 100;  // troop lists below this are countries' units

// A packed target keeps its troop list in the low 16 bits and its index in the high 16, so
// 0x00030002 is list 2, index 3. The mask after the shift in IndexOf drops the sign bits that
// shifting a negative int32_t can bring in.
int ListOf(int32_t packed) { return packed & 0xFFFF; }
int IndexOf(int32_t packed) { return (packed >> 16) & 0xFFFF; }
}  // namespace

BRPCRangedThink::BRPCRangedThink(BRPCThinker& thinker)
    : t_(thinker), g_(thinker.Game()), country_(thinker.Country()) {}

// Unit behaviours here call this before anything else, because they then dereference
// GetTroop(country_, unit) without a null test. Presence is tested first, so CanTroopAct is not
// asked about an absent unit.
bool BRPCRangedThink::CanAct(int unit) const {
    return t_.IsPresent(unit) && g_.CanTroopAct(country_, unit, false);
}

int BRPCRangedThink::Points(int unit) const { return g_.GetTroop(country_, unit)->GetMovePoints(g_); }

void BRPCRangedThink::CommandHere(int unit, BRPCMoveRange* range, int command, int arg1, int arg2) {
    // The lambda holds the command and its arguments by reference, so it must run before this call
    // returns and must not be stored.
    t_.ComputerAction(unit, range, [&] { g_.ExecuteCommandHere(command, arg1, arg2); });
}

void BRPCRangedThink::Move(int unit, BRPCMoveRange* range, int col, int row, int command, int arg1, int arg2,
                           int stopRule) {
    t_.MoveOrActHere(unit, range, col, row, command, arg1, arg2, stopRule);
}

// Builds a mask in owner-byte order: bit 0 for unowned buildings, bit c + 1 for country c. With
// countries 2 and 4 as the enemies it gives 8 + 32 = 40, or 41 when neutral is set.
uint32_t BRPCRangedThink::EnemyOwnerMask(bool neutral) const {
    uint32_t mask = neutral ? 1u : 0u;
    for (int c = 0; c < kCountryCount; ++c) {
        const BRPCCountry& r = g_.GetCountry(c);
        // Countries without a player, or whose participation is not 1, stay out of the mask along
        // with allies and the country itself, so their buildings are not picked as targets.
        if (c != country_ && r.player != 0 && r.participation == 1 && !g_.IsAllied(country_, c))
            mask |= 1u << (c + 1);
    }
    return mask;
}

// ---- Fire at range -------------------------------------------------------------------------

bool BRPCRangedThink::FireAtRange(int unit) {
    // Fires from where the unit stands, without moving. Targets are tried in the scanner's order,
    // and the first one that some arm can be used on is attacked; targets without a suitable arm
    // are passed over.
    if (!CanAct(unit)) return false;
    const BRPCTroop& u = *g_.GetTroop(country_, unit);
    const BRPCWeapon& w = g_.TroopWeapon(u);
    // Aboard or stowed, it fires only when it could come out onto its hex.
    if ((u.flags & kTroopOffGrid) && g_.IsTroopAtHex(u.col, u.row, w.layer)) return false;
    const int range = MaxArmRange(g_, country_, unit);
    // A reach of 1 or less covers at most the adjacent hex, which is not ranged fire, so the unit
    // is left for other behaviours.
    if (range <= 1) return false;
    BRPCRangedTargetScanner scan(g_, country_, unit, range);
    scan.RunFromTroop();
    for (int i = 0; i < scan.GetCandidates().count; ++i) {
        const int32_t packed = scan.GetCandidates().items[i].extra;
        const BRPCTroop* target = g_.GetTroop(ListOf(packed), IndexOf(packed));
        if (!target) continue;
        const int layer = g_.TroopWeapon(*target).layer;
        // Area arms are ruled out while a friendly troop stands next to the target; the unit's
        // other arms may still be chosen.
        const int excluded =
            g_.IsFriendlyTroopAdjacent(target->col, target->row, layer, country_) ? kArmArea : 0;
        const int arm = ChooseArm(g_, country_, unit, ListOf(packed), IndexOf(packed), target->col,
                                  target->row, kArmAttack, excluded, kAnyDistance, false);
        if (arm < 0) continue;
        // The range is null because the unit stays on its hex. The target travels still packed,
        // list and index in one argument.
        CommandHere(unit, nullptr, kFight, packed, arm);
        return true;
    }
    return false;
}

// Looks for a target worth at least minScore, then for the best hex to hit it from, and goes
// there. It attacks on arrival when it can get there this turn with a suitable arm; otherwise it
// just moves closer. Only one target is acted on per call.
bool BRPCRangedThink::StrikeFromPosition(int unit, int minScore, int reachFactor) {
    if (!CanAct(unit)) return false;
    const int range = MaxArmRange(g_, country_, unit);
    if (range <= 1) return false;
    const int m = Points(unit);
    // The search may look several turns ahead: with 6 move points and a reachFactor of 3 it covers
    // a cost of 18. The max keeps a negative factor from giving a negative budget.
    BRPCStrikeTargetScanner scan(g_, country_, unit, std::max(0, reachFactor * m));
    scan.RunFromTroop();
    const BRPCTroop& u = *g_.GetTroop(country_, unit);
    const bool air = g_.TroopWeapon(u).layer <= kAiLowAirLayer;
    for (int i = 0; i < scan.GetCandidates().count; ++i) {
        const BRPCCandidate& k = scan.GetCandidates().items[i];
        // Skips rather than stops, so the loop does not depend on the candidates being sorted by
        // score.
        if (!ScoreAtLeast(k.score, minScore)) continue;
        const int tl = ListOf(k.extra), ti = IndexOf(k.extra);
        const BRPCTroop* target = g_.GetTroop(tl, ti);
        if (!target) continue;
        const bool friendNear =
            g_.IsFriendlyTroopAdjacent(target->col, target->row, g_.TroopWeapon(*target).layer, country_);
        if (!u.CanFireAtRange(g_) && friendNear) continue;
        // Reuses the range computed by the target scan, so the cost read below and the path taken
        // by Move come from the same calculation.
        BRPCAttackPositionScanner positions(g_, country_, unit, tl, ti, scan.Range());
        positions.SetBestOnly();
        positions.Run(target->col, target->row, range);
        int c, r;
        if (positions.Positions().count <= 0 || !positions.GetPositionHex(0, c, r)) continue;
        const int cost = scan.Range().GetCost(c, r);
        // An aircraft strikes only from where it can still reach a place that refuels it.
        if (air && !t_.IsFuelSafeAt(country_, unit, c, r, cost)) continue;
        int command = kMove, packed = 0, arm = -1;
        // An attack needs a hex within this turn's points. With 6 points, a hex at cost 5 may end
        // in a shot, while one at cost 9 gives a plain move. A negative cost is treated as not
        // reached.
        if (u.fatigue < kTired && cost >= 0 && cost <= m) {
            // The distance is measured from the hex the unit will fire from, not from where it
            // stands now, since the arm has to reach from there.
            arm =
                ChooseArm(g_, country_, unit, tl, ti, target->col, target->row, kArmAttack,
                          friendNear ? kArmArea : 0, HexDistance({c, r}, {target->col, target->row}), false);
            // An arm without the after-move flag cannot be used on arrival, so the command then
            // stays a plain move.
            if (arm >= 0 && (g_.TroopWeapon(u).arms[arm].flags & kArmAfterMove)) {
                command = kFight;
                packed = k.extra;
            }
        }
        Move(unit, Lend(scan.Range()), c, r, command, packed, command == kFight ? arm : 0, 1);
        return true;
    }
    return false;
}

// ---- Bombing -------------------------------------------------------------------------------

bool BRPCRangedThink::BombBuilding(int unit, uint32_t ownerMask) {
    // Sends a bomber to a release hex near the first building the scan offers. If no release hex
    // there is fuel-safe, it gives up without trying another building, and the unit stays
    // untouched.
    if (!CanAct(unit)) return false;
    const BRPCTroop& u = *g_.GetTroop(country_, unit);
    const BRPCWeapon& w = g_.TroopWeapon(u);
    if (w.role != BRPCWeaponRole::Bomber) return false;
    const int arm = FirstUsableArm(g_, country_, unit, 0, 0);
    if (arm < 0 || u.fatigue >= kTired) return false;
    const int reach = w.arms[arm].range;
    // The arm's reach is added to the move points because the bomber need not enter the building's
    // hex: 8 points and a reach of 2 search out to 10.
    BRPCObjectiveBuildingScanner scan(g_, country_, unit, Points(unit) + reach, ownerMask, reach > 1);
    scan.RunFromTroop();
    int bc, br;
    if (scan.GetCandidates().count <= 0 || !scan.GetCandidateHex(0, bc, br)) return false;
    const int allowance = w.armSets[u.armSet % kArmSetCount].move;
    // Integer division rounds down: an allowance of 14 gives a limit of 3 under rule 0 and 7
    // without it.
    const int limit = g_.GetRule(0) ? allowance / 4 : allowance / 2;
    BRPCReachableFreeHexScanner release(scan.Range(), limit);
    release.Run(bc, br, reach);
    for (int i = 0; i < release.GetCandidates().count; ++i) {
        int c, r;
        if (!release.GetCandidateHex(i, c, r)) continue;
        // A hex that fails the fuel test is skipped and the next one tried, so a farther release
        // hex can still be used.
        if (!t_.IsFuelSafeAt(country_, unit, c, r, scan.Range().GetCost(c, r))) continue;
        // The bomber goes to the release hex c, r, while the command's arguments name the
        // building's hex bc, br.
        Move(unit, Lend(scan.Range()), c, r, kDestroy, bc, br);
        return true;
    }
    return false;
}

// ---- Jamming -------------------------------------------------------------------------------

bool BRPCRangedThink::FindEnemyScout(int col, int row, int radius, int* list, int* index) {
    // Picks the unit that sees farthest, judged by its best search range over the layers. The
    // comparison is strict, so ranges of 3, 5 and 5 give the second unit, and one that sees
    // nothing is never chosen. The outputs are written only on success and may be null.
    BRPCEnemyInAreaScanner scan(g_, country_, kHighAirMask, true, true);
    scan.Run(col, row, radius);
    int best = 0;
    bool found = false;
    for (int i = 0; i < scan.GetCandidates().count; ++i) {
        const int32_t packed = scan.GetCandidates().items[i].extra;
        if (ListOf(packed) >= kOrdinaryLists) continue;
        const BRPCTroop* t = g_.GetTroop(ListOf(packed), IndexOf(packed));
        if (!t) continue;
        int sees = 0;
        for (int layer = 0; layer < kLayerCount; ++layer) sees = std::max(sees, t->GetSearchRange(g_, layer));
        if (sees > best) {
            best = sees;
            found = true;
            if (list) *list = ListOf(packed);
            if (index) *index = IndexOf(packed);
        }
    }
    return found;
}

// Moves toward an enemy scout and jams. It answers false even after moving, so its caller does not
// take the unit as handled.
bool BRPCRangedThink::JamEnemyScout(int unit) {
    if (!CanAct(unit)) return false;
    const BRPCTroop& u = *g_.GetTroop(country_, unit);
    const int slot = u.FindJammingSlot(g_);
    if (slot < 0) return false;
    const int reach = g_.TroopWeapon(u).arms[slot].range;
    int tl = -1, ti = -1;
    // Searches within jamming reach first and three times as far only if that finds nothing. With
    // a reach of 4, a scout within 4 hexes is preferred to a sharper-eyed one 10 hexes away.
    if (!FindEnemyScout(u.col, u.row, reach, &tl, &ti) && !FindEnemyScout(u.col, u.row, 3 * reach, &tl, &ti))
        return false;
    const BRPCTroop* scout = g_.GetTroop(tl, ti);
    if (!scout) return false;
    // The budget is the unit's fuel rather than its move points, so the stop hex may lie more than
    // one turn away.
    auto range = MakeThinkRange(g_, country_, unit, u.fuel, false);
    BRPCCheapestStopHexScanner stop(g_, country_, unit, *range);
    stop.Run(scout->col, scout->row, reach);
    if (stop.resultCol < 0) return false;
    // An aircraft goes only where it can still reach a place that refuels it.
    const bool air = g_.TroopWeapon(u).layer <= kAiLowAirLayer;
    if (air && !t_.IsFuelSafeAt(country_, unit, stop.resultCol, stop.resultRow,
                                range->GetCost(stop.resultCol, stop.resultRow)))
        return false;
    Move(unit, range.get(), stop.resultCol, stop.resultRow, kJam, 0, 0, 1);
    return false;
}

// ---- Missiles ------------------------------------------------------------------------------

bool BRPCRangedThink::LaunchUnitMissile(int unit) {
    if (!CanAct(unit)) return false;
    const BRPCTroop& u = *g_.GetTroop(country_, unit);
    const BRPCWeapon& w = g_.TroopWeapon(u);
    // The unit needs a missile weapon, no reload still running and a fit state; failing any of
    // these, nothing is scanned or drawn.
    if (w.missileWeapon == 0 || u.reload != 0 || !u.IsFit(g_)) return false;
    if ((u.flags & kTroopStowed) && g_.IsTroopAtHex(u.col, u.row, w.layer)) return false;
    BRPCFireTargetScanner scan(g_, country_, unit, 1);
    scan.Run();
    const int n = scan.GetCandidates().count;
    if (n <= 0) return false;
    // The draw includes both ends, so 3 targets give an index from 0 to 2. The count must be
    // tested first, as an empty list would ask for a draw from 0 to -1.
    const int32_t packed = scan.GetCandidates().items[t_.Random(0, n - 1)].extra;
    t_.ComputerAction(unit, nullptr, [&] { g_.FireTroopMissile(ListOf(packed), IndexOf(packed)); });
    return true;
}

// Takes a building index, not a unit, so CanAct does not apply and the building's own state
// decides whether it is ready.
bool BRPCRangedThink::LaunchFromBase(int building) {
    if (building < 0 || building >= g_.BuildingCount()) return false;
    const BRPCBuilding& b = g_.GetBuilding(building);
    if (!b.IsUsable() || b.missileWeapon == 0 || b.missileStock == 0 || b.reloadCountdown != 0) return false;
    // Drawn only once the base is known to be ready, so unready bases use up no random numbers.
    if (t_.Random(0, kBaseFireOdds) != 0) return false;
    BRPCFireTargetScanner scan(g_, kMissileBaseShooter, building, 1);
    scan.Run();
    const int n = scan.GetCandidates().count;
    if (n <= 0) return false;
    const int32_t packed = scan.GetCandidates().items[t_.Random(0, n - 1)].extra;
    // Begin and end must stay paired around the launch, which is why the end is passed to
    // ActThenEnd instead of simply following the call.
    g_.BeginMissileLaunch(building);
    // Stopped during the impact: the launch still ends.
    ActThenEnd([&] { g_.LaunchMissile(ListOf(packed), IndexOf(packed)); }, [&] { g_.EndMissileLaunch(); });
    return true;
}

// ---- Engineers -----------------------------------------------------------------------------

bool BRPCRangedThink::Demolish(int unit, int reachFactor) {
    // Works only under rule 15, and counts unowned buildings as targets as well as enemy ones.
    if (!CanAct(unit) || !g_.GetRule(15)) return false;
    BRPCObjectiveBuildingScanner scan(g_, country_, unit, std::max(0, Points(unit) * reachFactor),
                                      EnemyOwnerMask(true), false);
    scan.RunFromTroop();
    int c, r;
    if (scan.GetCandidates().count <= 0 || !scan.GetCandidateHex(0, c, r)) return false;
    int bc, br;
    // Two hexes are involved: the candidate hex is where the unit goes, and the extra value holds
    // the building's hex, which the command needs.
    UnpackHex(scan.GetCandidates().items[0].extra, bc, br);
    Move(unit, Lend(scan.Range()), c, r, kDestroy, bc, br);
    return true;
}

bool BRPCRangedThink::RepairBuilding(int unit, int reachFactor) {
    if (!CanAct(unit)) return false;
    const int m = Points(unit);
    BRPCFriendlyBuildingScanner scan(g_, country_, unit, std::max(0, m * reachFactor));
    scan.RunFromTroop();
    int bc, br;
    if (scan.GetCandidates().count <= 0 || !scan.GetCandidateHex(0, bc, br)) return false;
    const int extra = scan.GetCandidates().items[0].extra;
    BRPCHexPoint work{bc, br};
    // A positive extra names a separate work hex, stored plus one so that hex 0, 0 differs from
    // "none". An extra of 774 gives 773, or 0x305: column 5, row 3. Otherwise the work is done on
    // the building's own hex.
    if (extra > 0) work = {(extra - 1) & 0xFF, ((extra - 1) >> 8) & 0xFF};
    if (!g_.IsOnMap(work.col, work.row)) return false;
    const int cost = scan.Range().GetCost(work.col, work.row);
    const int layer = g_.TroopWeapon(*g_.GetTroop(country_, unit)).layer;
    BRPCHexTroop held{};
    // A friendly unit is asked to clear the work hex only if the engineer can arrive this turn;
    // for a longer trip it would be moved too early. The index test keeps the engineer from moving
    // itself aside.
    if (cost >= 0 && cost <= m && g_.GetTroopAtHex(work.col, work.row, layer, held) &&
        held.list == country_ && held.index != unit && t_.MoveAside(held.index, false))
        t_.CountMadeWay();
    Move(unit, Lend(scan.Range()), work.col, work.row, kRepair, bc, br);
    return true;
}

// ---- The behaviour table ------------------------------------------------------------------

void AddRangedBehaviours(BRPCThinkBehaviours& table) {
    auto slot = [&table](BRPCThinkCode code) -> BRPCThinkBehaviour& { return table[static_cast<int>(code)]; };
    using C = BRPCThinkCode;
    slot(C::RangedFire) = [](BRPCThinker& t, const BRPCThinkCommand&, int i) {
        return BRPCRangedThink(t).FireAtRange(i);
    };
    // Units that transform are left to the behaviour the slot held before.
    BRPCThinkBehaviour transforming = slot(C::SupportStrike);
    // The earlier behaviour is captured by value because this assignment overwrites its slot. The
    // land behaviours must therefore be added first if they fill it; with an empty slot,
    // transforming units get false.
    slot(C::SupportStrike) = [transforming](BRPCThinker& t, const BRPCThinkCommand& c, int i) {
        const BRPCTroop& u = *t.Game().GetTroop(t.Country(), i);
        if (t.Game().TroopWeapon(u).transformTo != 0) return transforming ? transforming(t, c, i) : false;
        return BRPCRangedThink(t).StrikeFromPosition(i, ThinkArg(c, 0), ThinkArg(c, 2));
    };
    // Builds both bombing behaviours, which differ only in whether unowned buildings count. The
    // flag is captured by value because the returned lambda outlives this call.
    auto bombing = [](bool neutral) {
        return [neutral](BRPCThinker& t, const BRPCThinkCommand&, int i) {
            BRPCRangedThink ranged(t);
            if (t.Game().GetRule(15) && ranged.BombBuilding(i, ranged.EnemyOwnerMask(neutral))) return true;
            const BRPCTroop& u = *t.Game().GetTroop(t.Country(), i);
            // A bomber that found no building to bomb, or plays without rule 15, looks for nearby
            // units to attack instead.
            if (t.Game().TroopWeapon(u).role == BRPCWeaponRole::Bomber)
                return BRPCUnitThink(t).AttackNearby(i, 5, 1, 3, 0xFF);
            return false;
        };
    };
    slot(C::BombAll) = bombing(true);
    slot(C::BombEnemies) = bombing(false);
    slot(C::AirStrikeOrJam) = [](BRPCThinker& t, const BRPCThinkCommand& c, int i) {
        const BRPCTroop& u = *t.Game().GetTroop(t.Country(), i);
        BRPCRangedThink ranged(t);
        // Units with a jamming slot go jamming and do not fall back to a strike when no scout is
        // found; the others strike.
        if (u.FindJammingSlot(t.Game()) < 0)
            return ranged.StrikeFromPosition(i, ThinkArg(c, 0), ThinkArg(c, 2));
        return ranged.JamEnemyScout(i);
    };
    slot(C::LaunchMissile) = [](BRPCThinker& t, const BRPCThinkCommand&, int i) {
        return BRPCRangedThink(t).LaunchUnitMissile(i);
    };
    slot(C::Demolish) = [](BRPCThinker& t, const BRPCThinkCommand& c, int i) {
        return BRPCRangedThink(t).Demolish(i, ThinkArg(c, 0));
    };
    slot(C::RepairBuildings) = [](BRPCThinker& t, const BRPCThinkCommand& c, int i) {
        return BRPCRangedThink(t).RepairBuilding(i, ThinkArg(c, 0));
    };
    slot(C::MissileBases) = [](BRPCThinker& t, const BRPCThinkCommand&, int b) {
        return BRPCRangedThink(t).LaunchFromBase(b);
    };
    // Drops the result of the shot and answers false, so a bomber that has fired is not counted as
    // handled here.
    slot(C::BomberRangedFire) = [](BRPCThinker& t, const BRPCThinkCommand&, int i) {
        BRPCRangedThink(t).FireAtRange(i);
        return false;
    };
}
