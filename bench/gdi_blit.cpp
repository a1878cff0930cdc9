// Full repaints from a cell sheet: colour-keyed 32 x 32 cell blits of display surfaces, the same
// through GDI DCs with the two-pass mask trick, against a plain memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "w32/gdi/dd.h"
#include "w32/gdi/gdi.h"
#include "w32/gdi/internal.h"

using namespace w32;

namespace {

constexpr int kCell = 32;
constexpr int kSheetCells = 16;  // 16 x 16 cells

// A sheet whose cells are colour noise with black (the key) in a quarter of the pixels.
void FillSheet(gdi::Surface& s) {
    std::mt19937 rng(1);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            s.Row32(y)[x] = (rng() % 4 == 0) ? 0xFF000000u : (0xFF000000u | (rng() & 0xFFFFFF) | 1);
}

void KeyedRepaint(benchmark::State& state) {
    int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    auto display = dd::Display::Create();
    auto sheet = display->CreateSurface(kCell * kSheetCells, kCell * kSheetCells);
    auto back = display->CreateSurface(w, h);
    FillSheet(*sheet->Pixels());
    sheet->SetColorKey(0);
    int n = 0;
    for (auto _ : state) {
        for (int y = 0; y < h; y += kCell)
            for (int x = 0; x < w; x += kCell, ++n) {
                int c = n % (kSheetCells * kSheetCells);
                RECT src{(c % kSheetCells) * kCell, (c / kSheetCells) * kCell, 0, 0};
                src.right = src.left + kCell;
                src.bottom = src.top + kCell;
                back->BltFast(x, y, sheet.get(), &src, dd::DDBLTFAST_SRCCOLORKEY | dd::DDBLTFAST_WAIT);
            }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t{w} * h * 4);
}

// The same cells through one batch: one lock for the repaint, the sheet taken once.
void KeyedRepaintBatched(benchmark::State& state) {
    int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    auto display = dd::Display::Create();
    auto sheet = display->CreateSurface(kCell * kSheetCells, kCell * kSheetCells);
    auto back = display->CreateSurface(w, h);
    FillSheet(*sheet->Pixels());
    sheet->SetColorKey(0);
    int n = 0;
    for (auto _ : state) {
        dd::CellBatch batch(*back);
        int source = -1;
        batch.UseSource(*sheet, &source);
        for (int y = 0; y < h; y += kCell)
            for (int x = 0; x < w; x += kCell, ++n) {
                int c = n % (kSheetCells * kSheetCells);
                RECT src{(c % kSheetCells) * kCell, (c / kSheetCells) * kCell, 0, 0};
                src.right = src.left + kCell;
                src.bottom = src.top + kCell;
                batch.BltFast(x, y, source, src, true);
            }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t{w} * h * 4);
}

// The map's case at one zoom (range(0) = cell size 16 or 32): opaque hex cells whose top and
// bottom corners are the key, laid out as the map lays them (rows 3/4 of a cell apart, odd rows
// half a cell across), one batch for the 800 x 600 view. Beside KeyedRepaintBatched's noise this
// shows the kernel on the runs of picture and of key that real sheets have.
void HexCellsBatched(benchmark::State& state) {
    const int c = static_cast<int>(state.range(0)), step = c * 3 / 4, w = 800, h = 600;
    auto display = dd::Display::Create();
    auto sheet = display->CreateSurface(c * kSheetCells, c);
    auto back = display->CreateSurface(w, h);
    gdi::Surface& px = *sheet->Pixels();
    for (int y = 0; y < c; ++y)
        for (int x = 0; x < px.width; ++x) {
            const int u = x % c, edge = std::min(y, c - 1 - y);  // rows from the nearer tip
            const int half = edge >= c / 4 ? c : c / 2 * (edge + 1) / (c / 4);
            const bool inside = 2 * std::abs(2 * u + 1 - c) <= 2 * half;
            px.Row32(y)[x] = inside ? 0xFF000000u | (0x10101u * (x / c + 1)) : 0xFF000000u;
        }
    sheet->SetColorKey(0);
    int n = 0;
    for (auto _ : state) {
        dd::CellBatch batch(*back);
        int source = -1;
        batch.UseSource(*sheet, &source);
        for (int i = -1, y = -step; y < h; ++i, y += step)
            for (int x = (i & 1) * (c / 2) - c; x < w; x += c, ++n) {
                const int k = n % kSheetCells;
                batch.BltFast(x, y, source, RECT{k * c, 0, k * c + c, c}, true);
            }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t{w} * h * 4);
}

// Presenting a part of the back buffer stretched over the window (nearest neighbour).
void StretchPresent(benchmark::State& state) {
    int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    auto display = dd::Display::Create();
    auto back = display->CreateSurface(w, h);
    auto window = std::make_shared<gdi::Surface>(w, h, 32);
    auto primary = display->CreatePrimary(window, {{0, 0}, {0, 0, w, h}}, nullptr);
    RECT part{0, 0, w * 4 / 5, h * 4 / 5};
    for (auto _ : state) {
        primary->Blt(nullptr, back.get(), &part, dd::DDBLT_WAIT);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t{w} * h * 4);
}

void PlainCopy(benchmark::State& state) {
    int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    std::vector<uint32_t> src(size_t(w) * h, 0x12345678), dst(size_t(w) * h);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size() * 4);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t{w} * h * 4);
}

// The GDI path: per cell a monochrome mask from the key, then XOR / AND / XOR.
void GdiMaskRepaint(benchmark::State& state) {
    int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    auto target = std::make_shared<gdi::Surface>(w, h, 32);
    HDC dst = gdi::CreateSurfaceDC(target, {0, 0}, {0, 0, w, h}, nullptr);
    HBITMAP sheetBmp = CreateBitmap(kCell * kSheetCells, kCell * kSheetCells, 1, 32, nullptr);
    FillSheet(*gdi::GetBitmapSurface(sheetBmp));
    HDC src = CreateCompatibleDC(nullptr), maskDC = CreateCompatibleDC(nullptr);
    SelectObject(src, sheetBmp);
    HBITMAP mask = CreateBitmap(kCell, kCell, 1, 1, nullptr);
    SelectObject(maskDC, mask);
    SetBkColor(src, RGB(255, 0, 255));
    int n = 0;
    for (auto _ : state) {
        for (int y = 0; y < h; y += kCell)
            for (int x = 0; x < w; x += kCell, ++n) {
                int c = n % (kSheetCells * kSheetCells);
                int sx = (c % kSheetCells) * kCell, sy = (c / kSheetCells) * kCell;
                BitBlt(maskDC, 0, 0, kCell, kCell, src, sx, sy, SRCCOPY);
                BitBlt(dst, x, y, kCell, kCell, src, sx, sy, SRCINVERT);
                BitBlt(dst, x, y, kCell, kCell, maskDC, 0, 0, SRCAND);
                BitBlt(dst, x, y, kCell, kCell, src, sx, sy, SRCINVERT);
            }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t{w} * h * 4);
    DeleteDC(src);
    DeleteDC(maskDC);
    DeleteObject(sheetBmp);
    DeleteObject(mask);
    gdi::ReleaseSurfaceDC(dst);
}

}  // namespace

BENCHMARK(KeyedRepaint)->Args({800, 600})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
BENCHMARK(KeyedRepaintBatched)->Args({800, 600})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
BENCHMARK(HexCellsBatched)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(StretchPresent)->Args({800, 600})->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainCopy)->Args({800, 600})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
BENCHMARK(GdiMaskRepaint)->Args({800, 600})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
