// One zone-of-control and jamming rebuild of the reference scene.
#include "bench/spatial_scene.h"

namespace {

void BM_ZocAndJammingRebuild(benchmark::State& state) {
    spatial::World w = MakeSpatialScene();
    BRPCGame& g = w.G();
    for (auto _ : state) {
        g.RecomputeZocAndJamming();
        benchmark::DoNotOptimize(g.Zoc().Get(0, 0, 0));
    }
}
BENCHMARK(BM_ZocAndJammingRebuild)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_MemoryCopy16MB)->Unit(benchmark::kMicrosecond);

}  // namespace
