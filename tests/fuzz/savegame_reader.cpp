// Feeds arbitrary bytes to the saved-game reader (into a game with a little master data, so that
// valid indexes exist) and to the load dialog's preview reader.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/game/savegame_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static savetest::World* world = new savetest::World();
    // A game read is started as the load command starts it, short of its game-flow thread.
    if (world->G().ReadSave(data, size)) world->G().PrepareGamePlay();
    static std::vector<uint8_t> header(610), turn(108), cells(kPreviewCellBufferBytes);
    const BRPCSavePreviewBuffers buffers{header.data(), turn.data(), cells.data()};
    (void)ParseSavePreview(data, size, buffers);
    return 0;
}
