// Saving and loading a large game: 8 countries of 200 units each on a 128 x 128 map, with fog of
// war (rule 3 and layered recon) and a seeded random pool, built in code.
#include <benchmark/benchmark.h>

#include <string>

#include "tests/game/savegame_world.h"

namespace {

// Built before the timed loops, so its cost stays out of the figures; fixed formulas place units
// and buildings, so each benchmark starts from the same layout.
struct LargeGame {
    savetest::World world;
    LargeGame() {
        BRPCGame& g = world.G();
        std::vector<std::string> rows(128, std::string(128, '.'));
        world.s.Map(rows, {{'.', world.plain}});
        g.RulesInForce().SetRule(3, 1);
        g.RulesInForce().SetRule(4, 1);
        for (int c = 0; c < kCountryCount; ++c) {
            world.s.Country(c, c == 0 ? 1 : 2);
            // Two rows of 100 units per country, 16 rows apart, so no two share a hex and none
            // leaves the map: country 7's last unit, k = 199, stands at (120, 113).
            for (int k = 0; k < 200; ++k)
                world.s.Troop(c, k, world.tanks, (k % 100) + c * 3, (k / 100) + c * 16);
        }
        // Both factors are odd, so the positions repeat after 128 steps and the 300 calls name 128
        // distinct hexes.
        for (int i = 0; i < 300; ++i) world.s.Building((i * 37) % 128, (i * 11) % 128, 1 + i % 8);
        for (int t = 0; t < 50; ++t) g.PushHistoryRecord(BRPCHistory{});
        g.RandomPool().Seed();
        g.CreateSpatialGrids();
        // Every second row gets one run across the full width; the value c % 5 starts again at 0
        // for country 5.
        for (int c = 0; c < kCountryCount; ++c)
            for (int r = 0; r < 128; r += 2) g.Visibility().SetSeenRun(c, r, 0, 127, c % 5);
    }
};

void SaveLargeGame(benchmark::State& state) {
    LargeGame big;
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        big.world.G().WriteSave(bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(SaveLargeGame)->Unit(benchmark::kMillisecond);

void LoadLargeGame(benchmark::State& state) {
    LargeGame big;
    std::vector<uint8_t> bytes;
    big.world.G().WriteSave(bytes);
    // One target takes all the loads, so each one after the first meets a game already loaded.
    savetest::World target;
    for (auto _ : state) {
        if (!target.G().ReadSave(bytes.data(), bytes.size())) state.SkipWithError("load refused");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(LoadLargeGame)->Unit(benchmark::kMillisecond);

void PreviewLargeGame(benchmark::State& state) {
    LargeGame big;
    std::vector<uint8_t> bytes, header(610), turn(108), cells(kPreviewCellBufferBytes);
    big.world.G().WriteSave(bytes);
    // Holds raw pointers into the three vectors, which must stay alive and unresized while the
    // loop parses.
    const BRPCSavePreviewBuffers buffers{header.data(), turn.data(), cells.data()};
    for (auto _ : state) benchmark::DoNotOptimize(ParseSavePreview(bytes.data(), bytes.size(), buffers));
}
BENCHMARK(PreviewLargeGame)->Unit(benchmark::kMillisecond);

}  // namespace
