// Feeds arbitrary bytes, as a saved game's front, to the preview reader and then to what the setup
// screens draw from a preview: the building counts and the title text of the map header.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/savegame.h"
#include "screens/preview_controls.h"
#include "tests/fuzz/fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fixture::Scenario* world = MakeFuzzWorld();
    static std::vector<uint8_t> header(610), turn(108), cells(kPreviewCellBufferBytes);
    const BRPCSavePreviewBuffers buffers{header.data(), turn.data(), cells.data()};
    (void)ParseSavePreview(data, size, buffers);
    // Whatever the reader left in the buffers, partly filled ones too, must count and cut safely.
    const BRPCBuildingCounts counts = CountPreviewBuildings(world->G(), header.data(), cells.data());
    uint32_t sum = 0;
    for (int o = 0; o <= 8; ++o)
        for (uint32_t v : BuildingClassValues(counts, o)) sum += v;
    char title[40];
    CopyTitleText(title, header.data() + 568, 42);
    volatile uint32_t sink = sum + static_cast<uint8_t>(title[0]);
    (void)sink;
    return 0;
}
