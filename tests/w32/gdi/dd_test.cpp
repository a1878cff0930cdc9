// Display surfaces: locks, keyed and plain blits, the primary's placement, lost surfaces.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "w32/gdi/dd.h"
#include "w32/gdi/gdi.h"

using namespace w32;
using namespace w32::dd;

namespace {

void Fill(DisplaySurface& s, uint32_t pixel) {
    LockedSurface l;
    ASSERT_EQ(s.Lock(nullptr, &l), DD_OK);
    // Rows are stepped by the reported pitch, in bytes, which may exceed width * 4. The alpha byte
    // can be left out of pixel because Unlock() sets it.
    for (DWORD y = 0; y < l.height; ++y)
        for (DWORD x = 0; x < l.width; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(l.bits) + y * l.pitch)[x] = pixel;
    ASSERT_EQ(s.Unlock(), DD_OK);
}

// Reads the surface memory without a lock and drops the alpha byte, so use it when no other thread
// is drawing.
uint32_t At(DisplaySurface& s, int x, int y) { return s.Pixels()->Row32(y)[x] & 0xFFFFFF; }

}  // namespace

TEST(Display, LockReportsPointerPitchAndMasks) {
    auto d = Display::Create();
    auto s = d->CreateSurface(10, 4);
    LockedSurface l;
    // The returned pointer is for the rectangle's top left corner, column 2 of row 1, but width
    // and pitch still describe the whole surface: 10 pixels, 40 bytes.
    RECT r{2, 1, 5, 3};
    ASSERT_EQ(s->Lock(&r, &l), DD_OK);
    EXPECT_EQ(l.pitch, 40);
    EXPECT_EQ(l.width, 10u);
    EXPECT_EQ(l.bitCount, 32u);
    EXPECT_EQ(l.redMask, 0xFF0000u);
    EXPECT_EQ(l.greenMask, 0xFF00u);
    EXPECT_EQ(l.blueMask, 0xFFu);
    *static_cast<uint32_t*>(l.bits) = 0x123456;
    EXPECT_EQ(s->Lock(nullptr, &l), DDERR_SURFACEBUSY);
    EXPECT_EQ(s->Unlock(), DD_OK);
    EXPECT_EQ(s->Unlock(), DDERR_NOTLOCKED);
    EXPECT_EQ(s->Pixels()->Row32(1)[2], 0xFF123456u);  // alpha set on unlock
    RECT outside{8, 0, 12, 2};
    EXPECT_EQ(s->Lock(&outside, &l), DDERR_INVALIDPARAMS);
    EXPECT_EQ(d->CreateSurface(0, 5), nullptr);
    EXPECT_EQ(d->CreateSurface(100000, 5), nullptr);
}

// A sheet 256 pixels wide has rows spread in memory: what is written through the lock's pitch is
// what blits read, and a stretch of the surface onto itself reads all of it and no further.
TEST(Display, WideSurfacesKeepTheirPixelsAtTheLocksPitch) {
    auto d = Display::Create();
    auto wide = d->CreateSurface(256, 6), narrow = d->CreateSurface(8, 6);
    LockedSurface l;
    ASSERT_EQ(wide->Lock(nullptr, &l), DD_OK);
    EXPECT_GE(l.pitch, 256 * 4);
    // A pixel records its own position, row in the second byte and column in the lowest, so a row
    // read at the wrong pitch shows up.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 256; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(l.bits) + y * l.pitch)[x] = y << 8 | x;
    ASSERT_EQ(wide->Unlock(), DD_OK);
    RECT part{248, 0, 256, 6};
    ASSERT_EQ(narrow->BltFast(0, 0, wide.get(), &part, 0), DD_OK);
    for (int y = 0; y < 6; ++y) EXPECT_EQ(At(*narrow, 7, y), uint32_t(y << 8 | 255)) << y;
    RECT top{0, 0, 256, 3};
    // Rows 0 to 2 are stretched over rows 0 to 5 of the same surface, so row y takes old row y /
    // 2. Rows 1 and 2 are both read and overwritten; row 4 must still get the old row 2.
    ASSERT_EQ(wide->Blt(nullptr, wide.get(), &top, 0), DD_OK);
    for (int y = 0; y < 6; ++y) EXPECT_EQ(At(*wide, 255, y), uint32_t(y / 2 << 8 | 255)) << y;
}

TEST(Display, KeyedAndPlainBlitsAreClipped) {
    auto d = Display::Create();
    auto sheet = d->CreateSurface(4, 2), back = d->CreateSurface(6, 6);
    Fill(*sheet, 0x00FF00);
    sheet->Pixels()->Row32(0)[1] = 0xFF000000;  // black: the key
    // The key has no alpha byte, yet it must match 0xFF000000: alpha takes no part in the
    // comparison.
    sheet->SetColorKey(0x000000);
    Fill(*back, 0x0000FF);
    RECT cell{0, 0, 2, 2};
    EXPECT_EQ(back->BltFast(0, 0, sheet.get(), &cell, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
    EXPECT_EQ(At(*back, 0, 0), 0x00FF00u);
    EXPECT_EQ(At(*back, 1, 0), 0x0000FFu);  // key pixel left out
    EXPECT_EQ(back->BltFast(0, 2, sheet.get(), &cell, DDBLTFAST_WAIT), DD_OK);
    EXPECT_EQ(At(*back, 1, 2), 0x000000u);  // plain copy takes it
    // Far outside both surfaces, and a source rectangle beyond the sheet.
    RECT huge{-100000, -100000, 100000, 100000};
    // Adding the cell's width of 2 here leaves the 32-bit range. A blit that is clipped away
    // entirely still returns DD_OK.
    EXPECT_EQ(back->BltFast(INT32_MAX - 1, INT32_MAX - 1, sheet.get(), &cell, 0), DD_OK);
    EXPECT_EQ(back->BltFast(-5, -5, sheet.get(), &huge, 0), DD_OK);
    EXPECT_EQ(back->Blt(&huge, sheet.get(), &huge, DDBLT_KEYSRC), DD_OK);
    // Stretch: a 2 x 1 source over the whole back buffer.
    RECT two{2, 0, 4, 1};
    sheet->Pixels()->Row32(0)[2] = 0xFFFF0000;
    sheet->Pixels()->Row32(0)[3] = 0xFFFFFFFF;
    // Two source pixels spread over six columns, three apiece: columns 0 to 2 are red and 3 to 5
    // white, on all rows.
    EXPECT_EQ(back->Blt(nullptr, sheet.get(), &two, DDBLT_WAIT), DD_OK);
    EXPECT_EQ(At(*back, 0, 5), 0xFF0000u);
    EXPECT_EQ(At(*back, 2, 0), 0xFF0000u);
    EXPECT_EQ(At(*back, 3, 0), 0xFFFFFFu);
}

TEST(Display, KeyedStretchLeavesOutTheKeyEverywhere) {
    auto d = Display::Create();
    auto sprite = d->CreateSurface(2, 1), back = d->CreateSurface(4, 2);
    sprite->Pixels()->Row32(0)[0] = 0xFFFF00FF;  // magenta key
    sprite->Pixels()->Row32(0)[1] = 0xFF00FF00;
    sprite->SetColorKey(0xFF00FF);
    Fill(*back, 0x0000FF);
    ASSERT_EQ(back->Blt(nullptr, sprite.get(), nullptr, DDBLT_KEYSRC | DDBLT_WAIT), DD_OK);
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(At(*back, 0, y), 0x0000FFu);
        EXPECT_EQ(At(*back, 1, y), 0x0000FFu);
        EXPECT_EQ(At(*back, 2, y), 0x00FF00u);
        EXPECT_EQ(At(*back, 3, y), 0x00FF00u);
    }
    // Without a key, DDBLT_KEYSRC has nothing to leave out and the magenta is copied like any
    // other colour.
    sprite->ClearColorKey();
    back->Blt(nullptr, sprite.get(), nullptr, DDBLT_KEYSRC);
    EXPECT_EQ(At(*back, 0, 0), 0xFF00FFu);
}

TEST(Display, PrimaryDrawsIntoTheWindowSurfaceAtItsPlacement) {
    auto window = std::make_shared<w32::gdi::Surface>(20, 20, 32);
    auto d = Display::Create();
    int changes = 0;
    // The client area starts at (4, 4) on the window surface and at (96, 46) on the screen.
    auto primary = d->CreatePrimary(window, {{4 - 96, 4 - 46}, {4, 4, 14, 12}}, nullptr);
    primary->SetOnChange([&] { ++changes; });
    auto back = d->CreateSurface(10, 8);
    Fill(*back, 0x112233);
    // The primary is as large as its clip: 14 - 4 by 12 - 4.
    EXPECT_EQ(primary->Width(), 10);
    EXPECT_EQ(primary->Height(), 8);
    // These are screen coordinates. The placement's offset of (-92, -42) turns 96, 46 into 4, 4
    // and 106, 54 into 14, 12 on the window surface.
    RECT dst{96, 46, 106, 54};
    EXPECT_EQ(primary->Blt(&dst, back.get(), nullptr, DDBLT_WAIT), DD_OK);
    EXPECT_EQ(window->Row32(4)[4], 0xFF112233u);
    EXPECT_EQ(window->Row32(11)[13], 0xFF112233u);
    EXPECT_EQ(window->Row32(3)[4], 0u);  // outside the placement's clip
    EXPECT_EQ(window->Row32(12)[14], 0u);
    EXPECT_EQ(changes, 1);
    HDC dc;
    ASSERT_EQ(back->GetDC(&dc), DD_OK);
    // A COLORREF keeps red in its lowest byte and the surface keeps it in the third, so the DC has
    // to swap them: 0x0000FF is read back as 0xFF0000.
    SetPixel(dc, 0, 0, RGB(255, 0, 0));
    back->ReleaseDC(dc);
    EXPECT_EQ(At(*back, 0, 0), 0xFF0000u);
}

TEST(Display, LostSurfacesFailUntilRestored) {
    auto d = Display::Create();
    auto image = d->CreateSurface(2, 2), back = d->CreateSurface(2, 2);
    Fill(*image, 0x445566);
    SimulateSurfaceLoss(*image);
    EXPECT_TRUE(image->IsLost());
    EXPECT_EQ(back->BltFast(0, 0, image.get(), nullptr, 0), DDERR_SURFACELOST);
    LockedSurface l;
    EXPECT_EQ(image->Lock(nullptr, &l), DDERR_SURFACELOST);
    HDC dc;
    EXPECT_EQ(image->GetDC(&dc), DDERR_SURFACELOST);
    EXPECT_EQ(image->Restore(), DD_OK);
    EXPECT_FALSE(image->IsLost());
    EXPECT_EQ(At(*image, 0, 0), 0u);  // contents are gone: the owner reloads them
    EXPECT_EQ(back->BltFast(0, 0, image.get(), nullptr, 0), DD_OK);
}

// A batch of cells draws exactly what BltFast draws for each: keyed and plain, rows of every
// length around the vector widths, flush with each edge of both surfaces, clipped at each edge,
// beyond the sheet, empty or inverted, and from the destination itself.
TEST(CellBatch, DrawsWhatBltFastDraws) {
    auto d = Display::Create();
    auto sheet = d->CreateSurface(70, 40), viaBlt = d->CreateSurface(64, 48),
         viaBatch = d->CreateSurface(64, 48);
    // Key pixels are sprinkled through the sheet; the others carry their column and row as red and
    // green. Their blue of 9 means they cannot equal the key by chance.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 70; ++x)
            sheet->Pixels()->Row32(y)[x] =
                (x * 7 + y * 3) % 5 == 0 ? 0xFF00FF00u : 0xFF000000u | (x << 16) | (y << 8) | 9;
    sheet->SetColorKey(0x00FF00);
    struct Cell {
        int x, y;
        RECT src;
    } cells[] = {{0, 0, {0, 0, 32, 32}},
                 {32, 16, {0, 0, 32, 32}},
                 {1, 8, {38, 8, 70, 40}},
                 {40, 20, {3, 5, 19, 21}},
                 {41, 3, {50, 0, 66, 13}},
                 {5, 3, {1, 2, 2, 9}},
                 {10, 10, {3, 0, 18, 15}},
                 {20, 1, {0, 4, 17, 21}},
                 {2, 30, {5, 5, 38, 30}},
                 {-7, -5, {0, 0, 32, 32}},
                 {50, 40, {10, 10, 42, 42}},
                 {60, -3, {30, 0, 70, 40}},
                 {0, 0, {60, 30, 90, 60}},
                 {4, 4, {-6, -6, 10, 10}},
                 {9, 9, {8, 8, 8, 20}},
                 {9, 9, {20, 20, 10, 10}},
                 {INT32_MAX - 1, 0, {0, 0, 32, 32}},
                 {INT32_MIN + 1, INT32_MIN + 1, {0, 0, 32, 32}}};
    for (bool keyed : {true, false}) {
        Fill(*viaBlt, 0x123456);
        Fill(*viaBatch, 0x123456);
        // A cell of the destination onto itself, overlapping, comes last.
        RECT part{0, 0, 20, 20};
        // Cells overlap, so both paths must draw them in the same order to end up equal.
        for (const Cell& c : cells)
            viaBlt->BltFast(c.x, c.y, sheet.get(), &c.src, keyed ? DDBLTFAST_SRCCOLORKEY : 0);
        viaBlt->BltFast(3, 2, viaBlt.get(), &part, 0);
        {
            CellBatch batch(*viaBatch);
            int source = -1, self = -1;
            ASSERT_EQ(batch.UseSource(*sheet, &source), DD_OK);
            for (const Cell& c : cells) EXPECT_EQ(batch.BltFast(c.x, c.y, source, c.src, keyed), DD_OK);
            // UseSource() hands out an index that stands for the surface in later calls. The
            // destination can be registered too, even after cells have been drawn.
            ASSERT_EQ(batch.UseSource(*viaBatch, &self), DD_OK);
            EXPECT_EQ(batch.BltFast(3, 2, self, part, false), DD_OK);
            EXPECT_EQ(batch.BltFast(0, 0, 7, part, false), DDERR_INVALIDPARAMS);
        }
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                ASSERT_EQ(viaBatch->Pixels()->Row32(y)[x], viaBlt->Pixels()->Row32(y)[x])
                    << x << "," << y << (keyed ? " keyed" : " plain");
    }
}

TEST(CellBatch, RefusesLostBusyAndForeignSurfaces) {
    auto d = Display::Create(), other = Display::Create();
    auto sheet = d->CreateSurface(4, 4), back = d->CreateSurface(4, 4), foreign = other->CreateSurface(4, 4);
    RECT cell{0, 0, 4, 4};
    int source = -1;
    {
        CellBatch batch(*back);
        EXPECT_EQ(batch.UseSource(*foreign, &source), DDERR_INVALIDPARAMS);
        ASSERT_EQ(batch.UseSource(*sheet, &source), DD_OK);
        // The loss comes after the source was accepted, so the state has to be looked at again
        // when a cell is drawn.
        SimulateSurfaceLoss(*sheet);
        EXPECT_EQ(batch.BltFast(0, 0, source, cell, false), DDERR_SURFACELOST);
    }
    sheet->Restore();
    LockedSurface l;
    // A lock already open on the destination still lets the batch be set up and register its
    // source; the busy error comes from the draw.
    ASSERT_EQ(back->Lock(nullptr, &l), DD_OK);
    {
        CellBatch batch(*back);
        ASSERT_EQ(batch.UseSource(*sheet, &source), DD_OK);
        EXPECT_EQ(batch.BltFast(0, 0, source, cell, false), DDERR_SURFACEBUSY);
    }
    back->Unlock();
}

// A sheet another thread is drawing on is waited for without holding the batch's other sheets
// out of order, and then drawn.
TEST(CellBatch, WaitsForASheetAnotherThreadHolds) {
    auto d = Display::Create();
    auto first = d->CreateSurface(2, 2), busy = d->CreateSurface(2, 2), back = d->CreateSurface(4, 2);
    Fill(*first, 0x111111);
    Fill(*busy, 0x222222);
    std::atomic<bool> held{false};
    // What a DC of the sheet does: its pixels only, not the display.
    auto pixels = busy->Pixels();
    std::thread holder([&] {
        // Holding the mutex directly leaves the surface without an open Lock(), so the batch has
        // to wait for it and not report DDERR_SURFACEBUSY.
        std::lock_guard<std::mutex> lock(pixels->mutex);
        held = true;
        // The sleep gives the batch time to reach the sheet. The pixel changes afterwards, still
        // under the mutex, so a draw that did not wait would show 0x222222 there.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        pixels->Row32(0)[0] = 0xFF333333;
    });
    // Waits until the mutex is really taken, or the batch might get there first; the limit of 1000
    // steps keeps a thread that never starts from hanging the test here.
    for (int i = 0; i < 1000 && !held; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(held);
    {
        CellBatch batch(*back);
        int a = -1, b = -1;
        RECT cell{0, 0, 2, 2};
        ASSERT_EQ(batch.UseSource(*first, &a), DD_OK);
        ASSERT_EQ(batch.UseSource(*busy, &b), DD_OK);
        EXPECT_EQ(batch.BltFast(0, 0, a, cell, false), DD_OK);
        EXPECT_EQ(batch.BltFast(2, 0, b, cell, false), DD_OK);
    }
    holder.join();
    EXPECT_EQ(At(*back, 0, 0), 0x111111u);
    EXPECT_EQ(At(*back, 2, 0), 0x333333u);
    EXPECT_EQ(At(*back, 3, 1), 0x222222u);
}

TEST(Display, TwoThreadsPresentThroughOneDisplay) {
    auto window = std::make_shared<w32::gdi::Surface>(64, 64, 32);
    auto d = Display::Create();
    auto primary = d->CreatePrimary(window, {{0, 0}, {0, 0, 64, 64}}, nullptr);
    auto back = d->CreateSurface(64, 64);
    auto work = [&](uint32_t colour) {
        for (int i = 0; i < 200; ++i) {
            // Fill() and Blt() run while this thread holds the guard. Without it the other thread
            // could refill back between the two, or present between the reads of the two corners,
            // and the corners could differ.
            auto g = d->Guard();  // draw-then-present as one step
            Fill(*back, colour);
            primary->Blt(nullptr, back.get(), nullptr, 0);
            uint32_t first = window->Row32(0)[0], last = window->Row32(63)[63];
            ASSERT_EQ(first, last);
        }
    };
    std::thread timer(work, 0x010101);
    work(0x020202);
    // The worker uses locals by reference, so it must finish before they go out of scope.
    timer.join();
}
