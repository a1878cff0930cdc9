// The display manager in both modes: numbered images, colour keys, copies, presentation, locks,
// the lost-surface path and the display's one lock.
#include "framework/display.h"

#include <thread>
#include <vector>

#include "tests/framework/draw_fixture.h"
#include "w32/wm/test.h"
#include "w32/wm/wm.h"

using namespace w32;
using namespace w32::dd;
using drawtest::Bmp;
using drawtest::ThrownCode;

namespace {

// Red and green encode the position, so a pixel copied from the wrong place shows up: Sheet(1, 0)
// is RGB(15, 5, 100). Every third diagonal is black, the colour that the keyed draws leave out.
COLORREF Sheet(int x, int y) { return (x + y) % 3 == 0 ? RGB(0, 0, 0) : RGB(10 * x + 5, 10 * y + 5, 100); }
// Blue 200 occurs neither in the sheet, where blue is 0 or 100, nor in the green picture, so an
// untouched pixel can be told from a drawn one.
constexpr COLORREF kBg = RGB(0, 0, 200);

// Rows go in from the bottom up and each pixel as blue, green, red, the layout of a 24-bit BMP
// with positive height. Padding by the total size works because each earlier row already ended on
// a multiple of 4. A width of 8 gives 24 bytes and no padding.
template <typename F>
Bmp Bmp24(int w, int h, F colour) {
    Bmp b;
    b.width = w, b.height = h;
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            COLORREF c = colour(x, y);
            b.pixels.insert(b.pixels.end(), {GetBValue(c), GetGValue(c), GetRValue(c)});
        }
        while (b.pixels.size() % 4) b.pixels.push_back(0);
    }
    return b;
}

// Runs each test once per mode; the parameter is true for GDI mode and false for surface mode.
class DisplayTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        test::Init();
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "DisplayTest";
        RegisterClassA(&wc);
        window = CreateWindowExA(0, "DisplayTest", "d", WS_POPUP | WS_VISIBLE, 100, 50, 64, 48, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        sheet = dir.Write("sheet.bmp", Bmp24(8, 4, Sheet).Build());
        green = dir.Write("green.bmp", Bmp24(8, 4, [](int, int) { return RGB(0, 255, 0); }).Build());
        // The forced mode is a static setting, so it is set before the display is constructed, and
        // TearDown sets it back to false for later tests.
        kwCDisplay::SetForceGdiMode(GetParam());
        display = std::make_unique<kwCDisplay>(window, 0);
        display->CreateScreen(window, 0, 64, 48);
        ASSERT_EQ(display->IsGdiMode(), GetParam());
        Clear();
    }
    void TearDown() override {
        // The display goes before the window it was created on, and the window before the platform
        // shuts down.
        display.reset();
        kwCDisplay::SetForceGdiMode(false);
        DestroyWindow(window);
        test::Shutdown();
    }
    // Gives each picture a known background. The corners are the last column and row, 63 and 47,
    // of the 64 x 48 buffer; the checks that (0, 47) is kBg need that last row filled.
    void Clear() {
        HDC dc = display->GetBackBufferDC(0);
        kwCDC(dc).FillRect(0, 0, 63, 47, kBg);
        display->ReleaseBackBufferDC(0, dc);
    }
    // Takes and releases a back buffer DC for each pixel, so calling it between two cells of a run
    // also tests that interruption. The mask drops the top byte, leaving a value comparable with
    // RGB().
    COLORREF Back(int x, int y) {
        HDC dc = display->GetBackBufferDC(0);
        COLORREF c = GetPixel(dc, x, y) & 0xFFFFFF;
        display->ReleaseBackBufferDC(0, dc);
        return c;
    }
    // Reads the window itself, so it sees only what has been presented, where Back sees what has
    // been drawn.
    COLORREF Window(int x, int y) {
        HDC dc = GetDC(window);
        COLORREF c = GetPixel(dc, x, y) & 0xFFFFFF;
        ReleaseDC(window, dc);
        return c;
    }

    // The folder is deleted with the fixture object, after TearDown, so the picture files are
    // still there whenever the display reloads an image.
    drawtest::TempDir dir;
    std::string sheet, green;
    HWND window{};
    std::unique_ptr<kwCDisplay> display;
};

TEST_P(DisplayTest, ImagesAreFoundByNumberFirstOneWins) {
    display->AddImage(sheet.c_str(), 4);
    display->AddImage(green.c_str(), 4);
    display->AddBlankImage(9, 8, 8);
    // FindImage answers a position in the list, not the number: two images numbered 4 sit at 0 and
    // 1, so number 9 is at 2.
    EXPECT_EQ(display->FindImage(4), 0);
    EXPECT_EQ(display->FindImage(9), 2);
    EXPECT_EQ(display->FindImage(5), -1);
    POINT at{0, 0};
    RECT all{0, 0, 8, 4};
    EXPECT_EQ(display->DrawImage(0, &at, 5, &all, 0), -1);
    EXPECT_EQ(Back(0, 0), kBg);
    EXPECT_EQ(display->DrawImage(0, &at, 4, &all, 0), 0);
    EXPECT_EQ(Back(1, 0), Sheet(1, 0));
    // Removal takes the first match only, so the green image with the same number becomes the one
    // drawn next.
    EXPECT_EQ(display->RemoveImage(4), 0);
    display->DrawImage(0, &at, 4, &all, 0);
    EXPECT_EQ(Back(1, 0), RGB(0, 255, 0));
    EXPECT_EQ(display->RemoveImage(4), 0);
    EXPECT_EQ(display->RemoveImage(4), -1);
    display->AddImage(sheet.c_str(), 4);
    // Both images numbered 4 are gone and the list has closed up: number 9 moved to position 0, so
    // the new image lands at 1.
    EXPECT_EQ(display->FindImage(4), 1);
    int size[2];
    EXPECT_EQ(display->GetBackBufferSize(size)[0], 64);
}

TEST_P(DisplayTest, KeyedDrawsAndStretchesKeepTheKeyPixels) {
    display->AddImageKeyed(sheet.c_str(), 1, 0x2000000);
    POINT at{10, 10};
    RECT cell{4, 0, 8, 4};
    display->DrawImage(0, &at, 1, &cell, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
    // The 4 x 4 cell goes to an 8 x 8 area, so each source pixel covers 2 x 2. Back(25, 23), for
    // instance, comes from Sheet(4 + 5 / 2, 3 / 2) = Sheet(6, 1).
    RECT dst{20, 20, 28, 28};
    display->StretchImage(0, &dst, 1, &cell, DDBLT_KEYSRC | DDBLT_WAIT);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            COLORREF s = Sheet(4 + x, y);
            ASSERT_EQ(Back(10 + x, 10 + y), s == 0 ? kBg : s) << x << "," << y;
        }
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            COLORREF s = Sheet(4 + x / 2, y / 2);
            ASSERT_EQ(Back(20 + x, 20 + y), s == 0 ? kBg : s) << x << "," << y;
        }
    display->DrawImage(0, &at, 1, &cell, 0);  // unkeyed: black copied
    // This pixel comes from Sheet(6, 0), which is black; the keyed draw above had left kBg here.
    EXPECT_EQ(Back(12, 10), RGB(0, 0, 0));
}

TEST_P(DisplayTest, CopiesIntoBlankImagesAndPresents) {
    display->AddImage(sheet.c_str(), 1);
    display->AddBlankImage(2, 8, 4);
    POINT origin{0, 0};
    RECT all{0, 0, 8, 4};
    display->DrawImage(0, &origin, 1, &all, 0);
    EXPECT_EQ(display->CopyToImage(0, &origin, 2, &all, 0), 0);
    // Wiping the back buffer means that the pixels checked next can only have come from image 2.
    Clear();
    POINT at{30, 30};
    display->DrawImage(0, &at, 2, &all, 0);
    EXPECT_EQ(Back(31, 30), Sheet(1, 0));
    display->DrawImage(0, &origin, 2, &all, 0);
    RECT corner{0, 0, 32, 24};
    display->PresentRect(0, &corner);  // the corner stretched 2x over the client area
    // At 2x, window pixels (2, 0) and (3, 1) both come from back buffer pixel (1, 0), and (40, 40)
    // from (20, 20), which is background.
    EXPECT_EQ(Window(2, 0), Sheet(1, 0));
    EXPECT_EQ(Window(3, 1), Sheet(1, 0));
    EXPECT_EQ(Window(40, 40), kBg);
    EXPECT_EQ(Window(62, 46), Back(31, 23));
    display->Present(0);
    // The whole buffer is presented at its own size, so the copy drawn at (30, 30), outside the
    // corner shown before, now appears unscaled.
    EXPECT_EQ(Window(31, 30), Sheet(1, 0));
}

TEST_P(DisplayTest, MoveScreenAndLocksFollowTheMode) {
    kwCScreen* screen = display->GetScreen();
    // Copied by value, because MoveScreen changes the rectangle behind the screen pointer.
    RECT before = screen->destination;
    display->MoveScreen(300, 200);
    // In GDI mode the destination starts at 0 and ignores the move. In surface mode it is in
    // screen coordinates: it starts at the window's left edge, 100, and follows to 300 with its
    // width kept.
    if (GetParam()) {
        EXPECT_EQ(screen->destination.left, before.left);
        EXPECT_EQ(before.left, 0);
    } else {
        EXPECT_EQ(before.left, 100);
        EXPECT_EQ(screen->destination.left, 300);
        EXPECT_EQ(screen->destination.right - screen->destination.left, 64);
    }
    dd::LockedSurface locked;
    dd::HRESULT hr = screen->LockBackBuffer(nullptr, &locked);
    if (GetParam()) {
        EXPECT_EQ(hr, dd::DD_E_FAIL);
    } else {
        ASSERT_EQ(hr, dd::DD_OK);
        EXPECT_EQ(locked.pitch, 64 * 4);
        EXPECT_EQ(locked.redMask, 0xFF0000u);
        // The surface holds blue in the low byte, the reverse of a COLORREF, so kBg, 0xC80000 as a
        // COLORREF, is stored as 0x0000C8.
        EXPECT_EQ(static_cast<uint32_t*>(locked.bits)[0] & 0xFFFFFF, 0x0000C8u);
        screen->UnlockBackBuffer();
    }
    EXPECT_EQ(display->GetImageDC(7), nullptr);
}

// Cells, in a run (through the display or the run itself) or alone, draw what DrawImage draws;
// the display's other operations inside a run (a DC of the back buffer, an image added) work and
// the cells after them still draw.
TEST_P(DisplayTest, CellsDrawWhatDrawImageDraws) {
    display->AddImageKeyed(sheet.c_str(), 1, 0x2000000);
    display->AddImage(green.c_str(), 70);  // a number above the display's kept sheets
    // The cells cover a keyed and an unkeyed draw, one hanging over the right and bottom edges (60
    // + 8 > 64, 45 + 4 > 48), one over the left edge, and one whose source rectangle reaches
    // beyond the 8 x 4 image.
    struct Cell {
        int x, y, id;
        RECT src;
        DWORD flags;
    } cells[] = {{3, 2, 1, {4, 0, 8, 4}, DDBLTFAST_SRCCOLORKEY},
                 {40, 7, 1, {0, 0, 8, 4}, 0},
                 {60, 45, 1, {0, 0, 8, 4}, DDBLTFAST_SRCCOLORKEY},
                 {-3, 20, 70, {0, 0, 8, 4}, 0},
                 {9, 30, 1, {2, 1, 20, 20}, DDBLTFAST_SRCCOLORKEY}};
    // Every pixel is read through Back, so this is called after a run's scope has closed, not
    // within it.
    auto picture = [&] {
        std::vector<COLORREF> p;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) p.push_back(Back(x, y));
        return p;
    };
    for (const Cell& c : cells) {
        POINT at{c.x, c.y};
        display->DrawImage(0, &at, c.id, &c.src, c.flags);
    }
    // The DrawImage result is the reference that the cell pictures below are compared with.
    const std::vector<COLORREF> expected = picture();
    Clear();
    for (const Cell& c : cells) {
        POINT at{c.x, c.y};
        EXPECT_EQ(display->DrawCell(0, &at, c.id, &c.src, c.flags), 0);
    }
    EXPECT_EQ(picture(), expected);
    Clear();
    {
        kwCCellRun run(display.get());
        // A second run on the same display must not disturb the first, and both end together at
        // the closing brace.
        kwCCellRun nested(display.get());
        for (const Cell& c : cells) {
            POINT at{c.x, c.y};
            EXPECT_EQ(display->DrawCell(0, &at, c.id, &c.src, c.flags), 0);
            // No cell covers (0, 47), so it stays background throughout.
            EXPECT_EQ(Back(0, 47), kBg);  // a DC of the back buffer between two cells
        }
        POINT at{0, 0};
        EXPECT_EQ(display->DrawCell(0, &at, 5, nullptr, 0), -1);  // no such image
        // The number that failed a moment ago must be found once the image is added, even though a
        // run is open. A null source rectangle is accepted.
        display->AddBlankImage(5, 4, 4);
        EXPECT_EQ(display->DrawCell(0, &at, 5, nullptr, 0), 0);
    }
    // The blank image has just been drawn at (0, 0), so this picture cannot match the reference;
    // the next run starts afresh.
    Clear();
    {
        kwCCellRun run(display.get());
        for (const Cell& c : cells) {
            POINT at{c.x, c.y};
            display->DrawCell(0, &at, c.id, &c.src, c.flags);
        }
    }
    EXPECT_EQ(picture(), expected);
    Clear();
    {
        // The run's own draws, with the batch ended between some of them.
        kwCCellRun run(display.get());
        for (size_t i = 0; i < std::size(cells); ++i) {
            const Cell& c = cells[i];
            EXPECT_EQ(run.DrawCell(POINT{c.x, c.y}, c.id, c.src, c.flags), 0);
            // Reading a pixel after the second cell splits the run: cells 0 and 1 come before the
            // break, cells 2 to 4 after it.
            if (i == 1) {
                EXPECT_EQ(Back(0, 47), kBg);
            }
        }
        EXPECT_EQ(run.DrawCell(POINT{0, 0}, 6, RECT{0, 0, 4, 4}, 0), -1);  // no such image
    }
    EXPECT_EQ(picture(), expected);
    // A run without a display can be made, but refuses its cells with -1.
    kwCCellRun none(nullptr);
    EXPECT_EQ(none.DrawCell(POINT{0, 0}, 1, RECT{0, 0, 8, 4}, 0), -1);
}

TEST_P(DisplayTest, TimerThreadAndWindowThreadShareTheLock) {
    display->AddImage(sheet.c_str(), 1);
    RECT all{0, 0, 8, 4};
    auto draw = [&](int x) {
        for (int i = 0; i < 50; ++i) {
            // The guard spans the draw and the present, and is released on each pass so that the
            // other thread can get in between.
            auto guard = display->Guard();
            POINT at{x, 0};
            display->DrawImage(0, &at, 1, &all, 0);
            display->Present(0);
        }
    };
    // The two threads draw 8-pixel strips at x = 20 and x = 0, which do not overlap, so the final
    // picture does not depend on their order.
    std::thread timer(draw, 20);
    draw(0);
    // The join comes before the read, since Back takes no guard here and the thread uses locals of
    // this test.
    timer.join();
    EXPECT_EQ(Back(21, 0), Sheet(1, 0));
}

INSTANTIATE_TEST_SUITE_P(Modes, DisplayTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Gdi" : "Surface"; });

// A class of its own lets these tests run with false only; they reach into surfaces directly.
class SurfaceModeTest : public DisplayTest {};

TEST_P(SurfaceModeTest, LostSurfacesAreRestoredAndReloadedBeforeTheDraw) {
    display->AddImage(sheet.c_str(), 1);
    kwCSurface* image = display->GetImage(0);
    dd::SimulateSurfaceLoss(*image->surface);
    // Image and back buffer are both lost, so a single DrawImage has to recover the two of them
    // and still succeed.
    dd::SimulateSurfaceLoss(*display->GetScreen()->backBuffer);
    POINT at{0, 0};
    RECT all{0, 0, 8, 4};
    EXPECT_EQ(display->DrawImage(0, &at, 1, &all, 0), 0);
    EXPECT_FALSE(image->surface->IsLost());
    EXPECT_EQ(Back(1, 0), Sheet(1, 0));  // reloaded from its file
    EXPECT_EQ(Back(40, 40), 0u);         // the restored back buffer came back cleared
    // The same for a cell in the middle of a run: the run lets go, the surfaces come back.
    kwCCellRun run(display.get());
    POINT second{10, 0};
    EXPECT_EQ(display->DrawCell(0, &at, 1, &all, 0), 0);
    dd::SimulateSurfaceLoss(*image->surface);
    EXPECT_EQ(display->DrawCell(0, &second, 1, &all, 0), 0);
    EXPECT_FALSE(image->surface->IsLost());
    EXPECT_EQ(Back(11, 0), Sheet(1, 0));
}

TEST_P(SurfaceModeTest, ColorToSurfacePixelGivesTheRgbValueAndPutsThePixelBack) {
    display->AddImage(sheet.c_str(), 1);
    dd::DisplaySurface& s = *display->GetImage(0)->surface;
    // The colour has blue in the higher byte and the surface has it lowest, so the bytes FF 80 00
    // come out as 00 80 FF.
    EXPECT_EQ(kwCDisplay::ColorToSurfacePixel(s, 0x2ff8000), 0x0080FFu);  // blue 0xFF, green 0x80
    HDC dc;
    ASSERT_EQ(s.GetDC(&dc), dd::DD_OK);
    // Pixel (0, 0) is black in the sheet, so a test colour left behind there would show.
    EXPECT_EQ(GetPixel(dc, 0, 0) & 0xFFFFFF, Sheet(0, 0));
    s.ReleaseDC(dc);
}

INSTANTIATE_TEST_SUITE_P(Surface, SurfaceModeTest, ::testing::Values(false));

TEST(Display, MissingPictureFileErrorsPassThrough) {
    kwCDisplay display(nullptr, 0);
    display.CreateScreen(nullptr, 0, 16, 16);
    // ThrownCode answers -1 when nothing is thrown, so 0 means that an error with code 0 reached
    // the caller. The failed image must not stay in the list.
    EXPECT_EQ(ThrownCode([&] { display.AddImage("/nonexistent/x.bmp", 1); }), 0);
    EXPECT_EQ(display.FindImage(1), -1);
}

}  // namespace
