// One full recon rebuild for all sides of the reference scene, with layered recon on and off.
#include "bench/spatial_scene.h"

namespace {

// The benchmark argument becomes the scene's layered flag, which sets rule 4: Arg(1) measures with
// it on, Arg(0) with it off. The scene is built before the loop and so is not timed.
void BM_ReconRebuild(benchmark::State& state) {
    spatial::World w = MakeSpatialScene(state.range(0) != 0);
    BRPCGame& g = w.G();
    for (auto _ : state) {
        g.RecomputeVisibility();
        // Handing one word of the result to DoNotOptimize keeps the compiler from treating the
        // rebuild's result as unneeded.
        benchmark::DoNotOptimize(g.Visibility().RawWord(0, 0, 0));
    }
}
BENCHMARK(BM_ReconRebuild)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_ActingRefresh(benchmark::State& state) {
    spatial::World w = MakeSpatialScene();
    BRPCGame& g = w.G();
    for (auto _ : state) {
        g.RefreshVisibilityForActing();
        benchmark::DoNotOptimize(g.Visibility().RawWord(0, 0, 0));
    }
}
BENCHMARK(BM_ActingRefresh)->Unit(benchmark::kMicrosecond);

void BM_SeenQueries(benchmark::State& state) {
    spatial::World w = MakeSpatialScene();
    BRPCGame& g = w.G();
    int seen = 0;
    for (auto _ : state) {
        for (int list = 1; list < 9; ++list)
            for (int i = 0; i < g.Troops().List(list).count; ++i) seen += g.IsTroopSeenBy(0, list, i);
        benchmark::DoNotOptimize(seen);
    }
    // The 1600 stands for eight lists of 200 units, the default perSide; another population needs
    // another figure here.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1600);
}
BENCHMARK(BM_SeenQueries)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_MemoryCopy16MB)->Unit(benchmark::kMicrosecond);

}  // namespace
