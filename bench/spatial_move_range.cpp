// Movement range of every unit of the reference scene (budget = move points, ZOC pass on, stop
// hexes marked), and full-map home-distance ranges.
#include "bench/spatial_scene.h"
#include "rules/move_range.h"
#include "rules/troops_in_play.h"

namespace {

// Arg 1: with a snapshot of the troops in play taken once per round (its cost included), as the
// computer player's questions between two actions; arg 0: each range scans the troop lists.
void BM_RangeOfEveryUnit(benchmark::State& state) {
    spatial::World w = MakeSpatialScene();
    BRPCGame& g = w.G();
    std::vector<std::pair<int, int>> units;
    for (int list = 0; list < 9; ++list)
        for (int i = 0; i < g.Troops().List(list).count; ++i) units.emplace_back(list, i);
    for (auto _ : state) {
        std::unique_ptr<BRPCTroopsInPlay> inPlay;
        if (state.range(0)) inPlay = std::make_unique<BRPCTroopsInPlay>(g);
        for (const auto& [list, i] : units) {
            BRPCMoveRange m(g, list, i);
            m.budget = g.GetTroop(list, i)->GetMovePoints(g);
            m.zocPass = 1;
            m.Compute(inPlay.get());
            m.MarkStopHexes(nullptr, nullptr);
            benchmark::DoNotOptimize(m.GetCost(m.originCol, m.originRow));
        }
    }
    state.counters["us_per_unit"] =
        benchmark::Counter(static_cast<double>(units.size()) * 1e-6,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["units"] = static_cast<double>(units.size());
}
BENCHMARK(BM_RangeOfEveryUnit)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_HomeDistanceMap(benchmark::State& state) {
    spatial::World w = MakeSpatialScene();
    BRPCGame& g = w.G();
    for (auto _ : state) {
        BRPCMoveRange m;
        m.InitExplicit(g, 0, 64, 64, 2, 2);
        m.budget = 10000;
        m.Compute();
        benchmark::DoNotOptimize(m.GetCost(0, 0));
    }
}
BENCHMARK(BM_HomeDistanceMap)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_MemoryCopy16MB)->Unit(benchmark::kMicrosecond);

}  // namespace
