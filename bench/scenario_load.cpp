// Loading the large sample map (120 x 120, eight countries, about 500 units): the reader alone,
// and the whole load with the rebuild of the derived tables.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/datafile.h"
#include "game/game.h"
#include "game/scenario.h"

namespace {

const char* const kMap = BRK_PROGRAM_DIR "/map/continent.hxm";

std::vector<uint8_t> MapBytes(benchmark::State& state) {
    std::vector<uint8_t> bytes;
    if (!ReadDataFile(kMap, bytes)) state.SkipWithError("build the maps target first");
    return bytes;
}

void BM_ReadLargeMap(benchmark::State& state) {
    const std::vector<uint8_t> bytes = MapBytes(state);
    for (auto _ : state) {
        auto data = std::make_unique<BRPCScenarioData>();
        benchmark::DoNotOptimize(BRPCScenarioReader::ReadImage(bytes.data(), bytes.size(), *data));
    }
}
BENCHMARK(BM_ReadLargeMap)->Unit(benchmark::kMillisecond);

void BM_LoadLargeMap(benchmark::State& state) {
    BRPCGameSetup setup;
    setup.programFolder = BRK_PROGRAM_DIR "/";
    setup.useEnvironment = false;
    setup.createSaveFolders = false;
    BRPCGame game(setup);
    game.CreateSpatialGrids();  // also names the grids' code for the linker, listed before game
    const std::vector<uint8_t> bytes = MapBytes(state);
    if (!game.LoadScenarioImage(bytes.data(), bytes.size())) state.SkipWithError("the map is refused");
    for (auto _ : state) benchmark::DoNotOptimize(game.LoadScenarioImage(bytes.data(), bytes.size()));
}
BENCHMARK(BM_LoadLargeMap)->Unit(benchmark::kMillisecond);

}  // namespace
