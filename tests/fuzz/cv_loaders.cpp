// The battle scene's readers over untrusted bytes: the unit table, a sprite drawn through every
// clipping path, a window shape split into batches, and a wave whose samples must lie inside
// and whose format the mixer takes or refuses.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "battlescene/cv_data.h"
#include "battlescene/renderer.h"
#include "battlescene/scene_sound.h"
#include "w32/audio/audio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const BRCVUnitRecord& r : ParseUnitTable(data, size))
        if (r.category < 0 || r.category >= kCvCategoryCount || r.arms[0].animation < 0 ||
            r.arms[0].animation >= kCvAnimationTypes)
            std::abort();
    BRCVSprite sprite;
    if (ParseSprite(data, size, sprite)) {
        if (sprite.words.size() != static_cast<size_t>(sprite.width) * sprite.height || (sprite.height & 1))
            std::abort();
        // Rectangles from the input's first bytes, partly outside the sheet and the surface.
        BRCVSurface target(kCvSideWidth);
        const int v = size > 20 ? data[size - 1] : 0;
        const int x = v - 128, y = (v * 3) % 400 - 50;
        BlitSprite(target, &sprite, x, y, 300, 300, v % 50 - 10, v % 70 - 20, v & 1, (v & 2) != 0);
        BlitBlended(target, &sprite, y, x, 200, 400, v % 30, v % 90 - 40, 1 + v % 16, v & 1);
    }
    const auto rects = ParseShape(data, size);
    size_t total = 0;
    for (const BRCVShapeBatch& b : SplitShape(rects)) {
        if (b.rects.size() > 200) std::abort();
        total += b.rects.size();
    }
    if (total != rects.size()) std::abort();
    BRCVWave wave;
    if (ParseWave(data, size, wave)) {
        if (wave.samples < data || wave.samples + wave.sampleBytes > data + size) std::abort();
        volatile uint8_t sink = wave.samples[wave.sampleBytes - 1];
        (void)sink;
        // The scene makes a sound buffer of the format as read; the mixer must refuse what it
        // cannot play.
        if (auto buffer =
                w32::audio::Buffer::Create(WaveFormatOf(wave), static_cast<w32::DWORD>(wave.sampleBytes))) {
            void *p1 = nullptr, *p2 = nullptr;
            w32::DWORD n1 = 0, n2 = 0;
            if (buffer->Lock(0, buffer->Size(), &p1, &n1, &p2, &n2, 0)) {
                std::memcpy(p1, wave.samples, std::min<size_t>(n1, wave.sampleBytes));
                buffer->Unlock(p1, n1, p2, n2);
            }
        }
    }
    return 0;
}
