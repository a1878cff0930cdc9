// Feeds arbitrary bytes to the map-file reader and, when they are accepted, to the loader, the
// rebuild of the derived tables and the start of play, on one game object with master data built
// in code.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/scenario.h"
#include "tests/fuzz/fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fixture::Scenario* world = MakeFuzzWorld();
    BRPCGame& g = world->G();
    if (g.LoadScenarioImage(data, size)) {
        g.CountObjectiveUnits();
        g.ComputeCapitalAndHqMasks();
        g.RebuildHexIndex(1);
        // And what starting to play it does before the game-flow thread runs.
        g.PrepareGamePlay();
    }
    // The file path too, where the old versions' briefing is relaid out.
    auto file = std::make_unique<BRPCScenarioData>();
    (void)BRPCScenarioReader::ReadFileBytes(data, size, *file);
    (void)ReadScenarioBlobFromImage(data, size, kEntryScenarioPicture);
    (void)ReadScenarioBlobFromImage(data, size, kEntryEndingPicture);
    return 0;
}
