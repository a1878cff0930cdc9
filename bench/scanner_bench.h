#pragma once
// Helpers of the scanner benchmarks: the units a scan runs for, the unit's own movement range as
// the computer player prepares it for the borrowed-range scanners, and the per-unit figure.

#include <vector>

#include <benchmark/benchmark.h>

#include "game/game.h"
#include "game/trooplists.h"
#include "rules/hex_walk.h"
#include "rules/move_range.h"

namespace scanbench {

struct Unit {
    int list, index;
    int targetList, targetIndex;  // the nearest present troop of a side not allied, -1 none
};

inline bool IsPresent(const BRPCGame& g, int list, int index) {
    const BRPCTroop* t = g.GetTroop(list, index);
    return t && t->Presence() == 1;
}

// Every present troop of the side lists (countries and civilians), each with its nearest
// present troop of a side not allied with it.
inline std::vector<Unit> CollectUnits(const BRPCGame& g) {
    std::vector<Unit> out;
    for (int list = 0; list < kSideLists; ++list)
        for (int i = 0; i < g.Troops().List(list).count; ++i) {
            if (!IsPresent(g, list, i)) continue;
            const BRPCTroop& t = *g.GetTroop(list, i);
            Unit u{list, i, -1, -1};
            int best = 1 << 30;
            for (int side = 0; side < kSideLists; ++side) {
                if (g.IsAllied(list, side)) continue;
                for (int k = 0; k < g.Troops().List(side).count; ++k) {
                    if (!IsPresent(g, side, k)) continue;
                    const BRPCTroop& e = *g.GetTroop(side, k);
                    const int d = HexDistance({t.col, t.row}, {e.col, e.row});
                    if (d < best) best = d, u.targetList = side, u.targetIndex = k;
                }
            }
            out.push_back(u);
        }
    return out;
}

// The unit's range over its move points with the zone-of-control pass and the stop marks.
inline void PrepareUnitRange(BRPCGame& g, const Unit& u, BRPCMoveRange& range) {
    range.budget = g.GetTroop(u.list, u.index)->GetMovePoints(g);
    range.zocPass = 1;
    range.Compute();
    range.MarkStopHexes(nullptr, nullptr);
}

// Reports the time of one iteration divided by the unit count as "per_unit".
inline void SetPerUnit(benchmark::State& state, size_t units) {
    state.counters["per_unit"] =
        benchmark::Counter(static_cast<double>(units),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace scanbench
