// The computer player's scanners for every unit of the reference scene; figures per unit.
// The borrowed-range scanners include the range they read: compare with BM_RangeOnly.
#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

#include "bench/jammed_scene.h"
#include "bench/scanner_bench.h"
#include "bench/scanner_runs.h"
#include "bench/spatial_scene.h"
#include "rules/ai_scanners.h"
#include "rules/combat_values.h"
#include "rules/move_range.h"

namespace {

using scanbench::Unit;

// Built on the first call and then shared by the benchmarks as one mutable game, so a change one
// of them leaves behind is seen by those that run after it.
BRPCGame& Scene() {
    static spatial::World w = MakeSpatialScene();
    return w.G();
}

// Every troop slot of the side lists.
const std::vector<Unit>& Units() {
    // Collected once, then the targets are set on the same scene. The wrappers below evaluate
    // Units() as an argument, so this setup is finished before the measuring helper is entered.
    static const std::vector<Unit> units = [] {
        BRPCGame& g = Scene();
        std::vector<Unit> out = scanbench::CollectUnits(g, {.presentOnly = false});
        scanbench::TargetNextCountry(g, 8);
        return out;
    }();
    return units;
}

template <class F>
void ForEachUnit(benchmark::State& state, F&& f) {
    scanbench::ForEachUnit(state, Scene(), Units(), f);
}

// The baseline BM_RangeOnly goes through this same helper as the scanners that borrow a range,
// which is what makes their figures comparable with it.
template <class F>
void ForEachUnitRange(benchmark::State& state, F&& f) {
    scanbench::ForEachUnitRange(state, Scene(), Units(), f);
}

void BM_RangeOnly(benchmark::State& state) { ForEachUnitRange(state, scanbench::RangeOnly); }
void BM_ReachableFree(benchmark::State& state) { ForEachUnitRange(state, scanbench::ReachableFree); }
void BM_StopHexes(benchmark::State& state) { ForEachUnitRange(state, scanbench::StopHexes); }

void BM_TerrainKind(benchmark::State& state) {
    ForEachUnit(state, [](BRPCGame& g, const Unit& u) {
        // The last argument is a mask with one bit set, at the position of the wanted terrain
        // kind. The scanner is built anew for each unit, so its construction is part of the
        // figure.
        BRPCTerrainKindScanner s(g, u.list, u.index, -1, 1u << kLandMediumCity);
        benchmark::DoNotOptimize(s.RunFromTroop());
    });
}

void BM_BuildingTarget(benchmark::State& state) {
    ForEachUnit(state, [](BRPCGame& g, const Unit& u) {
        BRPCBuildingTargetScanner s(g, u.list, u.index);
        // The mode has to be set between construction and the run.
        s.mode = 1;
        benchmark::DoNotOptimize(s.RunFromTroop());
    });
}

template <class Scanner>
void BM_Reach(benchmark::State& state) {
    ForEachUnit(state, scanbench::Reach<Scanner>);
}

// The target scanners on the scene whose guided attacks read the jamming cover.
template <class Scanner>
void BM_JammedReach(benchmark::State& state) {
    // A static in a function template exists once per instantiation, so each scanner type gets its
    // own jammed world. Units() holds list and index pairs collected from the other scene, so both
    // scenes must keep the same troop slots.
    static spatial::World jammed = MakeJammedScene();
    scanbench::ForEachUnit(state, jammed.G(), Units(), scanbench::Reach<Scanner>);
}

// CoverValue for every country on every hex of both covered layers of the jammed scene: with
// range(0) = 1 inside one jammer scope per pass (its lists built anew each pass), else the walk of
// the troop list per query.
void BM_CoverValue(benchmark::State& state) {
    static spatial::World jammed = MakeJammedScene();
    const BRPCGame& g = jammed.G();
    for (auto _ : state) {
        // The optional lets one loop serve both arguments. The scope ends with the pass, so with
        // argument 1 every pass pays for building the lists again.
        std::optional<BRPCJammerScope> scope;
        if (state.range(0)) scope.emplace(g);
        // One pass makes 8 x 2 x height x width queries, and the time reported is for that whole
        // pass, not per unit. The sum keeps the queries from being optimised away.
        int sum = 0;
        for (int country = 0; country < 8; ++country)
            for (int layer : {0, 3})
                for (int r = 0; r < g.MapHeight(); ++r)
                    for (int c = 0; c < g.MapWidth(); ++c) sum += CoverValue(g, country, c, r, layer);
        benchmark::DoNotOptimize(sum);
    }
}

void BM_UsableTerrain(benchmark::State& state) {
    ForEachUnit(state, [](BRPCGame& g, const Unit& u) {
        // Every unit is scanned with weapon 0, whatever it carries itself.
        BRPCUsableTerrainScanner s(g, u.list, u.index, g.GetWeapon(0));
        benchmark::DoNotOptimize(s.RunFromTroop());
    });
}

void BM_SimpleFinders(benchmark::State& state) {
    ForEachUnit(state, [](BRPCGame& g, const Unit& u) {
        const BRPCTroop& t = *g.GetTroop(u.list, u.index);
        // Only lists 0 to 7 double as country numbers; a unit from a higher list, say 9, is
        // scanned as country 0.
        const int country = u.list < 8 ? u.list : 0;
        BRPCMarkedGroundUnitScanner marked(g, country, true, true, true);
        marked.Run(t.col, t.row, 5);
        BRPCWeaponUnitScanner weapon(g, country, t.weapon);
        weapon.Run(t.col, t.row, 5);
        BRPCWithinDistanceScanner within(g.MapWidth(), g.MapHeight(), 64, 64, 10);
        within.Run(t.col, t.row, 5);
        // Adding the three results keeps all three runs alive under a single DoNotOptimize; the
        // figure is their combined cost.
        benchmark::DoNotOptimize(marked.Found() + weapon.Found() + within.Found());
    });
}

// The marking function is passed as a template argument and run per country, so this one does not
// use Units().
void BM_MarkOwnAirZoc(benchmark::State& state) { scanbench::MarkEveryCountry<MarkOwnAirZoc>(state, Scene()); }

}  // namespace

BENCHMARK(BM_RangeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReachableFree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StopHexes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerrainKind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildingTarget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reach<BRPCCaptureTargetScanner>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reach<BRPCRangedTargetScanner>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reach<BRPCStrikeTargetScanner>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JammedReach<BRPCRangedTargetScanner>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JammedReach<BRPCStrikeTargetScanner>)->Unit(benchmark::kMillisecond);
// Registers two rows: 0 queries without a jammer scope, 1 with one.
BENCHMARK(BM_CoverValue)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reach<BRPCUsableHexScanner>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UsableTerrain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimpleFinders)->Unit(benchmark::kMillisecond);
// Shown in microseconds, unlike the rows above, so convert before comparing.
BENCHMARK(BM_MarkOwnAirZoc)->Unit(benchmark::kMicrosecond);
