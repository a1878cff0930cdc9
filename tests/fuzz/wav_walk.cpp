// The sound manager's WAV walk over untrusted bytes: the chunks it finds must lie inside the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "framework/dsound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kwCWaveChunks chunks;
    if (w32::audio::WalkWav(data, size, &chunks)) {
        if (chunks.dataOffset + chunks.dataSize > size || chunks.formatOffset + chunks.formatSize > size)
            std::abort();
    }
    try {
        kwCWaveFile wave(data, size);
        volatile uint8_t sink = wave.GetData()[wave.GetDataSize() - 1];
        (void)sink;
        (void)wave.GetFormat();
    } catch (kwCError* e) {
        delete e;
    }
    return 0;
}
