#pragma once
// Helpers of the scanner benchmarks: the units a scan runs for, the unit's own movement range as
// the computer player prepares it for the borrowed-range scanners, the per-unit figure and the
// loops that run a scan for every unit.

#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/game.h"
#include "game/trooplists.h"
#include "rules/hex_walk.h"
#include "rules/move_range.h"

namespace scanbench {

struct Unit {
    int list, index;
    int targetList, targetIndex;  // the nearest troop of a side not allied, -1 none
};

// Which troops a benchmark runs for and which it may pick as a unit's target.
struct UnitChoice {
    bool presentOnly = true;       // only troops in play, as units and as targets; else every slot
    int targetSides = kSideLists;  // targets are taken from the side lists below this
};

inline bool IsPresent(const BRPCGame& g, int list, int index) {
    const BRPCTroop* t = g.GetTroop(list, index);
    return t && t->Presence() == 1;
}

// The troop of a side not allied with `list` nearest to t, within the choice; -1, -1 for none.
inline void FindNearestTarget(const BRPCGame& g, const BRPCTroop& t, UnitChoice choice, Unit& u) {
    int best = 1 << 30;
    for (int side = 0; side < choice.targetSides; ++side) {
        if (g.IsAllied(u.list, side)) continue;
        for (int k = 0; k < g.Troops().List(side).count; ++k) {
            if (choice.presentOnly && !IsPresent(g, side, k)) continue;
            const BRPCTroop& e = *g.GetTroop(side, k);
            const int d = HexDistance({t.col, t.row}, {e.col, e.row});
            if (d < best) best = d, u.targetList = side, u.targetIndex = k;
        }
    }
}

// The troops of the side lists (countries and civilians) within the choice, each with its
// nearest troop of a side not allied with it.
inline std::vector<Unit> CollectUnits(const BRPCGame& g, UnitChoice choice = {}) {
    std::vector<Unit> out;
    for (int list = 0; list < kSideLists; ++list)
        for (int i = 0; i < g.Troops().List(list).count; ++i) {
            if (choice.presentOnly && !IsPresent(g, list, i)) continue;
            Unit u{list, i, -1, -1};
            FindNearestTarget(g, *g.GetTroop(list, i), choice, u);
            out.push_back(u);
        }
    return out;
}

// Every country targets the next one, modulo `count` (8: country 7 targets country 0; 9: it
// targets none).
inline void TargetNextCountry(BRPCGame& g, int count) {
    for (int c = 0; c < kCountryCount; ++c)
        g.GetCountry(c).targetCountry = static_cast<uint16_t>((c + 1) % count);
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

// Runs f(game, unit) for every unit on each iteration and reports the per-unit figure.
template <class F>
void ForEachUnit(benchmark::State& state, BRPCGame& g, const std::vector<Unit>& units, F&& f) {
    for (auto _ : state)
        for (const Unit& u : units) f(g, u);
    SetPerUnit(state, units.size());
}

// The same with the unit's own range computed first: f(game, unit, range).
template <class F>
void ForEachUnitRange(benchmark::State& state, BRPCGame& g, const std::vector<Unit>& units, F&& f) {
    ForEachUnit(state, g, units, [&f](BRPCGame& game, const Unit& u) {
        BRPCMoveRange range(game, u.list, u.index);
        PrepareUnitRange(game, u, range);
        f(game, u, range);
    });
}

// Mark(game, country, buffer) for each of the 8 countries on each iteration, into one map-sized
// buffer.
template <void (*Mark)(const BRPCGame&, int, uint8_t*)>
void MarkEveryCountry(benchmark::State& state, const BRPCGame& g) {
    std::vector<uint8_t> buffer(static_cast<size_t>(g.MapWidth() * g.MapHeight()));
    for (auto _ : state)
        for (int c = 0; c < kCountryCount; ++c) {
            Mark(g, c, buffer.data());
            benchmark::DoNotOptimize(buffer.data());
        }
}

}  // namespace scanbench
