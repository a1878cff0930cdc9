// The computer player's logistics and target scanners for every unit of the reference scene;
// figures per unit ("per_unit"). Each reach scanner builds the unit's own range: compare with
// BM_RangeOnly, the range with its stop marks alone.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/jammed_scene.h"
#include "bench/scanner_bench.h"
#include "bench/scanner_runs.h"
#include "bench/spatial_scene.h"
#include "rules/ai_scanners_support.h"
#include "rules/move_range.h"

namespace {

using scanbench::Unit;

// The reference scene with buildings worth repairing (durability 1-10 of 10) and targets set.
BRPCGame& Scene() {
    static spatial::World w = [] {
        spatial::World s = MakeSpatialScene();
        for (BRPCLand& l : s.lands) l.durability = 10;
        s.Commit();
        std::mt19937 rng(99);
        for (BRPCBuilding& b : s.G().Buildings()) b.durability = static_cast<uint8_t>(1 + rng() % 10);
        scanbench::TargetNextCountry(s.G(), 9);
        for (int list = 0; list < 9; ++list)
            for (int i = 0; i < s.G().Troops().List(list).count; ++i) {
                BRPCTroop& t = *s.G().GetTroop(list, i);
                t.fuel = static_cast<uint16_t>(rng() % 201);  // a third of them low on fuel
                if (i % 3 == 0) t.flags |= kTroopActed;
            }
        return s;
    }();
    return w.G();
}

// Every troop slot of the side lists.
const std::vector<Unit>& Units() {
    static const std::vector<Unit> units = scanbench::CollectUnits(Scene(), {.presentOnly = false});
    return units;
}

template <class F>
void ForEachUnit(benchmark::State& state, F&& f) {
    scanbench::ForEachUnit(state, Scene(), Units(), f);
}

void BM_RangeOnly(benchmark::State& state) {
    scanbench::ForEachUnitRange(state, Scene(), Units(), scanbench::RangeOnly);
}

template <class Scanner>
void BM_Reach(benchmark::State& state) {
    ForEachUnit(state, scanbench::Reach<Scanner>);
}

void BM_BuildingByOwner(benchmark::State& state) { ForEachUnit(state, scanbench::BuildingByOwner); }
void BM_RefitPoint(benchmark::State& state) { ForEachUnit(state, scanbench::RefitPoint); }
void BM_AttackTarget(benchmark::State& state) { ForEachUnit(state, scanbench::AttackTarget); }

// The same on the scene whose guided attacks read the jamming cover.
void BM_JammedAttackTarget(benchmark::State& state) {
    static spatial::World jammed = MakeJammedScene();
    scanbench::ForEachUnit(state, jammed.G(), Units(), scanbench::AttackTarget);
}

void BM_FriendlyTroop(benchmark::State& state) { ForEachUnit(state, scanbench::FriendlyTroop); }
void BM_ObjectiveBuilding(benchmark::State& state) { ForEachUnit(state, scanbench::ObjectiveBuilding); }
void BM_MergePartner(benchmark::State& state) { ForEachUnit(state, scanbench::MergePartner); }

// The supplier's question around each unit: one range for each needy troop near enough to
// reach the centre.
void BM_SupplyNeed(benchmark::State& state) { ForEachUnit(state, scanbench::SupplyNeed); }

// The home-distance maps of the target "none" (the map centre) for every movement type, from
// a cold cache.
void BM_CentreHomeDistance(benchmark::State& state) {
    BRPCGame& g = Scene();
    for (auto _ : state) {
        g.InvalidateDistanceMaps();
        g.RefreshDistanceMaps();
        for (int m = 0; m < kMoveTypeCount; ++m) benchmark::DoNotOptimize(g.GetHomeDistance(8, m, 0, 0));
    }
}

}  // namespace

BENCHMARK(BM_RangeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildingByOwner)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefitPoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttackTarget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JammedAttackTarget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FriendlyTroop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reach<BRPCStowPlaceScanner>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectiveBuilding)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reach<BRPCFriendlyBuildingScanner>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reach<BRPCSupplyBuildingScanner>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergePartner)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SupplyNeed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CentreHomeDistance)->Unit(benchmark::kMillisecond);
