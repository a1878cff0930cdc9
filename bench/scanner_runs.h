#pragma once
// What a scanner benchmark does for one unit, shared by the benchmarks of the reference scene
// and of the large sample map: each builds one scanner as the computer player sets it up, runs
// it and keeps its result from being optimised away. The first group reads the unit's prepared
// range (see scanbench::ForEachUnitRange), the second walks from the troop itself.

#include <benchmark/benchmark.h>

#include "bench/scanner_bench.h"
#include "game/game.h"
#include "rules/ai_scanners.h"
#include "rules/ai_scanners_area.h"
#include "rules/ai_scanners_support.h"
#include "rules/move_range.h"

namespace scanbench {

// ---- Over the unit's prepared range ----

// The range alone, for comparison with the scanners that read it.
inline void RangeOnly(BRPCGame&, const Unit&, BRPCMoveRange& r) { benchmark::DoNotOptimize(&r); }

inline void ReachableFree(BRPCGame&, const Unit&, BRPCMoveRange& r) {
    BRPCReachableFreeHexScanner s(r, r.budget / 2);
    benchmark::DoNotOptimize(s.Run(r.originCol, r.originRow, r.budget));
}

// The nearest, the cheapest and a random stop hex.
inline void StopHexes(BRPCGame& g, const Unit& u, BRPCMoveRange& r) {
    BRPCNearestStopHexScanner nearest(g, u.list, u.index, r);
    nearest.Run(r.originCol, r.originRow, r.budget);
    BRPCCheapestStopHexScanner cheapest(g, u.list, u.index, r);
    cheapest.Run(r.originCol, r.originRow, r.budget);
    BRPCRandomStopHexScanner random(g, u.list, u.index, r);
    random.Run(r.originCol, r.originRow, r.budget);
    benchmark::DoNotOptimize(nearest.resultCol + cheapest.resultCol + random.resultCol);
}

// A safe or unthreatened hex scanner.
template <class Scanner>
void ClearHex(BRPCGame& g, const Unit& u, BRPCMoveRange& r) {
    Scanner s(g, r, u.list, u.index);
    benchmark::DoNotOptimize(s.Run(r.originCol, r.originRow, r.budget));
}

// Positions to attack the unit's target from; nothing for a unit without one.
inline void AttackPosition(BRPCGame& g, const Unit& u, BRPCMoveRange& r) {
    if (u.targetList < 0) return;
    const BRPCTroop& target = *g.GetTroop(u.targetList, u.targetIndex);
    BRPCAttackPositionScanner s(g, u.list, u.index, u.targetList, u.targetIndex, r);
    benchmark::DoNotOptimize(s.Run(target.col, target.row, r.budget));
}

// ---- From the troop, over its own range ----

// A reach scanner built with (list, index, budget -1).
template <class Scanner>
void Reach(BRPCGame& g, const Unit& u) {
    Scanner s(g, u.list, u.index, -1);
    benchmark::DoNotOptimize(s.RunFromTroop());
}

// A reach scanner built with (list, index) alone.
template <class Scanner>
void ReachNoBudget(BRPCGame& g, const Unit& u) {
    Scanner s(g, u.list, u.index);
    benchmark::DoNotOptimize(s.RunFromTroop());
}

inline void Withdraw(BRPCGame& g, const Unit& u) {
    const BRPCTroop& t = *g.GetTroop(u.list, u.index);
    BRPCWithdrawHexScanner s(g, u.list, u.index, -1, t.col, t.row);
    s.SetBestOnly();
    benchmark::DoNotOptimize(s.RunFromTroop());
}

// Away from a building picked by the unit's slot.
inline void RandomSafe(BRPCGame& g, const Unit& u) {
    const int building = g.BuildingCount() ? (u.list * 37 + u.index) % g.BuildingCount() : 0;
    BRPCRandomSafeHexScanner s(g, u.list, u.index, -1, building);
    benchmark::DoNotOptimize(s.RunFromTroop());
}

inline void BuildingByOwner(BRPCGame& g, const Unit& u) {
    BRPCBuildingByOwnerScanner s(g, u.list, u.index, -1);
    s.acceptOwn = s.acceptAllied = 1;
    s.AcceptNeutralAndForeign();
    benchmark::DoNotOptimize(s.RunFromTroop());
}

inline void RefitPoint(BRPCGame& g, const Unit& u) {
    BRPCRefitPointScanner s(g, u.list, u.index, -1);
    s.needRefuel = s.needRearm = 1;
    benchmark::DoNotOptimize(s.RunFromTroop());
}

inline void AttackTarget(BRPCGame& g, const Unit& u) {
    BRPCAttackTargetScanner s(g, u.list, u.index, g.GetTroop(u.list, u.index)->GetMovePoints(g) + 3);
    benchmark::DoNotOptimize(s.RunFromTroop());
}

inline void FriendlyTroop(BRPCGame& g, const Unit& u) {
    BRPCFriendlyTroopScanner s(g, u.list, u.index, -1);
    s.IncludeGround();
    benchmark::DoNotOptimize(s.RunFromTroop());
}

inline void ObjectiveBuilding(BRPCGame& g, const Unit& u) {
    BRPCObjectiveBuildingScanner s(g, u.list, u.index, -1, 0x1FF, false);
    benchmark::DoNotOptimize(s.RunFromTroop());
}

inline void MergePartner(BRPCGame& g, const Unit& u) {
    BRPCMergePartnerScanner s(g, u.list, u.index, 2);
    benchmark::DoNotOptimize(s.RunFromTroop());
}

// ---- Around the unit's hex ----

// The supplier's question around the unit, radius twice its move points, for the unit's country
// (country 0 for a civilian).
inline void SupplyNeed(BRPCGame& g, const Unit& u) {
    const BRPCTroop& t = *g.GetTroop(u.list, u.index);
    BRPCSupplyNeedScanner s(g, u.list < kCountryCount ? u.list : 0, 36);
    benchmark::DoNotOptimize(s.Run(t.col, t.row, 2 * t.GetMovePoints(g)));
}

}  // namespace scanbench
