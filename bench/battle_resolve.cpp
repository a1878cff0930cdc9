// 100,000 resolved two-tank battles on a small map, drawing from a seeded pool; the troops are
// restored between battles so every battle is a full one.
#include <benchmark/benchmark.h>

#include "game/game.h"
#include "tests/rules/battle_world.h"

namespace {

void BM_ResolveBattles(benchmark::State& state) {
    spatial::World w = battle::MakeWorld(8, 8);
    BRPCGame& g = w.G();
    BRPCRecordingBattleServices ui(g);
    ui.mainWindowShown = false;
    g.SetBattleServices(&ui);
    for (int rule : {11, 12, 20, 22}) w.Rule(rule);
    // The generator with its fixed start value is installed before the pool is seeded; the loop
    // never seeds again, so later battles carry on from the pool's current state.
    g.RandomPool().SetLibraryRandom(BRPCLcgRandom(7));
    g.RandomPool().Seed();
    const int a = w.Troop(0, battle::kCannon, 2, 3);
    const int b = w.Troop(1, battle::kCannon, 4, 3);
    // Copies by value, taken before the first fight; references would change along with the
    // troops.
    const BRPCTroop keepA = *g.GetTroop(0, a), keepB = *g.GetTroop(1, b);
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            *g.GetTroop(0, a) = keepA;
            *g.GetTroop(1, b) = keepB;
            // The fourth argument is the troop's list plus one: 1 for list 0, 2 for list 1.
            g.SetHexTroop(2, 3, 2, 1, a);
            g.SetHexTroop(4, 3, 2, 2, b);
            battle::Prepare(g, 0, a, 1, b);
            g.ExecuteFight();
            benchmark::DoNotOptimize(g.engagement.side[1].strengthAfter);
        }
    }
    // The inverted rate gives time / (iterations * n * 1e-9): with n = 100000, a 50 ms iteration
    // yields 0.05 / 0.0001 = 500 ns.
    state.counters["ns_per_battle"] =
        benchmark::Counter(static_cast<double>(n) * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ResolveBattles)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
