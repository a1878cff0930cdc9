// The computer player's scanners for every unit of the reference scene; figures per unit.
// The borrowed-range scanners include the range they read: compare with BM_RangeOnly.
#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

#include "bench/jammed_scene.h"
#include "bench/spatial_scene.h"
#include "rules/ai_scanners.h"
#include "rules/combat_values.h"
#include "rules/move_range.h"

namespace {

struct Unit {
    int list, index;
};

BRPCGame& Scene() {
    static spatial::World w = MakeSpatialScene();
    return w.G();
}

const std::vector<Unit>& Units() {
    static const std::vector<Unit> units = [] {
        std::vector<Unit> out;
        BRPCGame& g = Scene();
        for (int list = 0; list < 9; ++list)
            for (int i = 0; i < g.Troops().List(list).count; ++i) out.push_back({list, i});
        for (int c = 0; c < 8; ++c) g.GetCountry(c).targetCountry = static_cast<uint16_t>((c + 1) % 8);
        return out;
    }();
    return units;
}

void PerUnit(benchmark::State& state) {
    state.counters["per_unit"] =
        benchmark::Counter(static_cast<double>(Units().size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <class F>
void ForEachUnitRange(F&& f) {
    BRPCGame& g = Scene();
    for (const Unit& u : Units()) {
        BRPCMoveRange range(g, u.list, u.index);
        range.budget = g.GetTroop(u.list, u.index)->GetMovePoints(g);
        range.zocPass = 1;
        range.Compute();
        range.MarkStopHexes(nullptr, nullptr);
        f(u, range);
    }
}

void BM_RangeOnly(benchmark::State& state) {
    for (auto _ : state)
        ForEachUnitRange([](const Unit&, BRPCMoveRange& r) { benchmark::DoNotOptimize(&r); });
    PerUnit(state);
}

void BM_ReachableFree(benchmark::State& state) {
    for (auto _ : state)
        ForEachUnitRange([](const Unit&, BRPCMoveRange& r) {
            BRPCReachableFreeHexScanner s(r, r.budget / 2);
            benchmark::DoNotOptimize(s.Run(r.originCol, r.originRow, r.budget));
        });
    PerUnit(state);
}

void BM_StopHexes(benchmark::State& state) {
    BRPCGame& g = Scene();
    for (auto _ : state)
        ForEachUnitRange([&g](const Unit& u, BRPCMoveRange& r) {
            BRPCNearestStopHexScanner nearest(g, u.list, u.index, r);
            nearest.Run(r.originCol, r.originRow, r.budget);
            BRPCCheapestStopHexScanner cheapest(g, u.list, u.index, r);
            cheapest.Run(r.originCol, r.originRow, r.budget);
            BRPCRandomStopHexScanner random(g, u.list, u.index, r);
            random.Run(r.originCol, r.originRow, r.budget);
            benchmark::DoNotOptimize(nearest.resultCol + cheapest.resultCol + random.resultCol);
        });
    PerUnit(state);
}

void BM_TerrainKind(benchmark::State& state) {
    BRPCGame& g = Scene();
    for (auto _ : state)
        for (const Unit& u : Units()) {
            BRPCTerrainKindScanner s(g, u.list, u.index, -1, 1u << kLandMediumCity);
            benchmark::DoNotOptimize(s.RunFromTroop());
        }
    PerUnit(state);
}

void BM_BuildingTarget(benchmark::State& state) {
    BRPCGame& g = Scene();
    for (auto _ : state)
        for (const Unit& u : Units()) {
            BRPCBuildingTargetScanner s(g, u.list, u.index);
            s.mode = 1;
            benchmark::DoNotOptimize(s.RunFromTroop());
        }
    PerUnit(state);
}

template <class Scanner>
void BM_Reach(benchmark::State& state) {
    BRPCGame& g = Scene();
    for (auto _ : state)
        for (const Unit& u : Units()) {
            Scanner s(g, u.list, u.index, -1);
            benchmark::DoNotOptimize(s.RunFromTroop());
        }
    PerUnit(state);
}

// The target scanners on the scene whose guided attacks read the jamming cover.
template <class Scanner>
void BM_JammedReach(benchmark::State& state) {
    static spatial::World jammed = MakeJammedScene();
    BRPCGame& g = jammed.G();
    for (auto _ : state)
        for (const Unit& u : Units()) {
            Scanner s(g, u.list, u.index, -1);
            benchmark::DoNotOptimize(s.RunFromTroop());
        }
    PerUnit(state);
}

// CoverValue for every country on every hex of both covered layers of the jammed scene: with
// range(0) = 1 inside one jammer scope per pass (its lists built anew each pass), else the walk of
// the troop list per query.
void BM_CoverValue(benchmark::State& state) {
    static spatial::World jammed = MakeJammedScene();
    const BRPCGame& g = jammed.G();
    for (auto _ : state) {
        std::optional<BRPCJammerScope> scope;
        if (state.range(0)) scope.emplace(g);
        int sum = 0;
        for (int country = 0; country < 8; ++country)
            for (int layer : {0, 3})
                for (int r = 0; r < g.MapHeight(); ++r)
                    for (int c = 0; c < g.MapWidth(); ++c) sum += CoverValue(g, country, c, r, layer);
        benchmark::DoNotOptimize(sum);
    }
}

void BM_UsableTerrain(benchmark::State& state) {
    BRPCGame& g = Scene();
    for (auto _ : state)
        for (const Unit& u : Units()) {
            BRPCUsableTerrainScanner s(g, u.list, u.index, g.GetWeapon(0));
            benchmark::DoNotOptimize(s.RunFromTroop());
        }
    PerUnit(state);
}

void BM_SimpleFinders(benchmark::State& state) {
    BRPCGame& g = Scene();
    for (auto _ : state)
        for (const Unit& u : Units()) {
            const BRPCTroop& t = *g.GetTroop(u.list, u.index);
            const int country = u.list < 8 ? u.list : 0;
            BRPCMarkedGroundUnitScanner marked(g, country, true, true, true);
            marked.Run(t.col, t.row, 5);
            BRPCWeaponUnitScanner weapon(g, country, t.weapon);
            weapon.Run(t.col, t.row, 5);
            BRPCWithinDistanceScanner within(g.MapWidth(), g.MapHeight(), 64, 64, 10);
            within.Run(t.col, t.row, 5);
            benchmark::DoNotOptimize(marked.Found() + weapon.Found() + within.Found());
        }
    PerUnit(state);
}

void BM_MarkOwnAirZoc(benchmark::State& state) {
    BRPCGame& g = Scene();
    std::vector<uint8_t> buffer(static_cast<size_t>(g.MapWidth() * g.MapHeight()));
    for (auto _ : state)
        for (int c = 0; c < 8; ++c) {
            MarkOwnAirZoc(g, c, buffer.data());
            benchmark::DoNotOptimize(buffer.data());
        }
}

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
BENCHMARK(BM_CoverValue)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reach<BRPCUsableHexScanner>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UsableTerrain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimpleFinders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkOwnAirZoc)->Unit(benchmark::kMicrosecond);
