// One frame of the battle scene's software renderer at the scene's sizes: the scrolling
// background, ten masked unit sprites, blended wrecks, explosion strips, fills and a flash.
#include <benchmark/benchmark.h>

#include <random>

#include "battlescene/renderer.h"

namespace {

BRCVSprite Sheet(int w, int rows, unsigned seed) {
    std::mt19937 rng(seed);
    BRCVSprite s;
    s.width = w;
    s.height = 2 * rows;
    s.words.resize(static_cast<size_t>(w) * rows * 2);
    const size_t n = static_cast<size_t>(w) * rows;
    for (size_t i = 0; i < n; ++i) {
        const bool opaque = rng() % 4 != 0;
        s.words[i] = opaque ? static_cast<uint16_t>(rng() & 0x7FFF) : 0;
        s.words[n + i] = opaque ? 0x0000 : 0xFFFF;
    }
    return s;
}

void Frame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    BRCVSurface target(width);
    BRCVPicture background;
    background.width = 1500;
    background.height = 300;
    background.pixels.assign(1500 * 300, 0x1234);
    const BRCVSprite unit = Sheet(400, 240, 1), blast = Sheet(136, 880, 2);
    int frame = 0;
    for (auto _ : state) {
        for (int side = 0; side < 2; ++side) {
            BRCVSpan spans[2];
            const int n = BackgroundSpans(frame, side, width, width > 500, true, false, 0, spans);
            CopyBackground(target, background, spans, n);
            for (int i = 0; i < 10; ++i)
                BlitSprite(target, &unit, 30 + (i % 5) * 90, 90 + (i / 5) * 80, 100, 60, (i % 4) * 100,
                           60 * (frame % 4), side, (i & 1) != 0);
            for (int i = 0; i < 3; ++i)
                BlitBlended(target, &unit, 40 + 120 * i, 150, 100, 60, 0, 0, 1 + (frame + i) % 16, side);
            BlitSprite(target, &blast, 200, 80, 136, 110, 0, 110 * ((frame / 4) % 8), side, true);
            FillRect(target, 100, 100, 140, 140, 0x7FE0, side);
        }
        if (frame % 30 == 0) BrightenPixels(target.bits, 8, width * kCvSurfaceHeight);
        ++frame;
        benchmark::DoNotOptimize(target.bits[frame % 1000]);
    }
}

}  // namespace

// Both sides' passes of one frame, at the side width and the wide width. Goal: under 2 ms.
BENCHMARK(Frame)->Arg(kCvSideWidth)->Arg(kCvWideWidth)->Unit(benchmark::kMicrosecond);
