// Drawing operations on memory bitmaps: inclusive frames, fills and lines, and the colour-keyed
// copies checked pixel by pixel against a sheet of coded colours.
#include "framework/dc.h"

#include "tests/framework/draw_fixture.h"

using namespace w32;
using drawtest::MakeBitmap;
using drawtest::PixelOf;

namespace {

// Does not occur in the sheet, whose colours are black, magenta or have a blue of 100, so an
// untouched target pixel can be told from a copied one.
constexpr COLORREF kBg = RGB(200, 200, 200);
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// An 8 x 4 sheet of two 4 x 4 cells: coded colours, with black and magenta pixels sprinkled.
COLORREF Sheet(int x, int y) {
    if ((x + y) % 3 == 0) return RGB(0, 0, 0);
    if ((x * y) % 5 == 1) return kMagenta;
    // The colour encodes the position: (5, 2) gives RGB(55, 25, 100), so a copy from the wrong
    // offset is noticed.
    return RGB(10 * x + 5, 10 * y + 5, 100);
}

class DrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        sheet = MakeBitmap(8, 4, Sheet);
        target = MakeBitmap(16, 16, [](int, int) { return kBg; });
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, target);
    }
    void TearDown() override {
        // The original bitmap goes back first, since a bitmap cannot be deleted while it is
        // selected into a device context.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(sheet);
        DeleteObject(target);
    }
    COLORREF At(int x, int y) { return GetPixel(dc, x, y) & 0xFFFFFF; }

    HBITMAP sheet{}, target{};
    HDC dc{};
    HGDIOBJ old{};
};

TEST_F(DrawTest, FramesFillsAndLinesIncludeTheirLastPixel) {
    kwCDC d(dc);
    // Both corners belong to the area: 1 to 11 fills 11 pixels each way.
    d.FillRect(1, 1, 11, 11, RGB(1, 2, 3));
    EXPECT_EQ(At(11, 11), RGB(1, 2, 3));
    EXPECT_EQ(At(12, 11), kBg);
    EXPECT_EQ(At(0, 1), kBg);
    // Overlaps the fill but ends one pixel further, so the last row and column and the untouched
    // inside can be checked separately.
    d.FrameRect(2, 2, 12, 12, RGB(9, 9, 9));
    EXPECT_EQ(At(12, 12), RGB(9, 9, 9));
    EXPECT_EQ(At(2, 7), RGB(9, 9, 9));
    EXPECT_EQ(At(7, 7), RGB(1, 2, 3));  // inside untouched
    EXPECT_EQ(At(13, 12), kBg);
    // GDI's own LineTo leaves out the end point, so a set pixel at x = 10 shows that the method
    // includes it.
    d.DrawLine(0, 14, 10, 14, RGB(4, 5, 6), nullptr);
    for (int x = 0; x <= 10; ++x) EXPECT_EQ(At(x, 14), RGB(4, 5, 6)) << x;
    EXPECT_EQ(At(11, 14), kBg);
}

struct KeyCase {
    COLORREF key;  // as passed (palette-relative)
    // The same colour without the high byte, as it stands in the sheet.
    COLORREF plain;
    int srcLeft;
};

class TransparentTest : public DrawTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(TransparentTest, KeyPixelsKeepTheDestinationOthersAreCopied) {
    KeyCase c = GetParam();
    kwCDC d(dc);
    RECT src{c.srcLeft, 0, c.srcLeft + 4, 4};
    d.DrawBitmapTransparent(3, 5, sheet, src, c.key);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            bool inside = x >= 3 && x < 7 && y >= 5 && y < 9;
            // Outside the copied square the source counts as key colour, which leads to the
            // background below.
            COLORREF s = inside ? Sheet(c.srcLeft + x - 3, y - 5) : c.plain;
            COLORREF want = !inside || s == c.plain ? kBg : s;
            ASSERT_EQ(At(x, y), want) << x << "," << y;
        }
}

TEST_P(TransparentTest, StretchedCopyTakesColourAndMaskFromTheSameRectangle) {
    KeyCase c = GetParam();
    SetTextColor(dc, RGB(255, 0, 0));  // the mask step must not depend on it
    kwCDC d(dc);
    RECT src{c.srcLeft, 0, c.srcLeft + 4, 4}, dst{2, 2, 10, 10};
    d.StretchBitmapTransparent(dst, sheet, src, c.key);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            bool inside = x >= 2 && x < 10 && y >= 2 && y < 10;
            // Doubling maps each source pixel to a 2 x 2 block: x = 5 comes from source column (5
            // - 2) / 2 = 1.
            COLORREF s = inside ? Sheet(c.srcLeft + (x - 2) / 2, (y - 2) / 2) : c.plain;
            COLORREF want = !inside || s == c.plain ? kBg : s;
            ASSERT_EQ(At(x, y), want) << x << "," << y;
        }
    // The caller's text colour has to survive the copy.
    EXPECT_EQ(GetTextColor(dc) & 0xFFFFFF, RGB(255, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Keys, TransparentTest,
                         ::testing::Values(KeyCase{0x2000000, RGB(0, 0, 0), 0},
                                           KeyCase{0x2000000, RGB(0, 0, 0), 4}, KeyCase{0, RGB(0, 0, 0), 4},
                                           KeyCase{0x2ff00ff, kMagenta, 0}, KeyCase{0x2ff00ff, kMagenta, 4}));

TEST_F(DrawTest, PlainAndStretchedCopies) {
    kwCDC d(dc);
    RECT src{4, 0, 8, 4};
    d.DrawBitmap(0, 0, sheet, src);
    EXPECT_EQ(At(1, 2), Sheet(5, 2));
    RECT dst{8, 8, 16, 16};
    d.StretchBitmap(dst, sheet, src);
    // Offset (3, 5) in the doubled target halves to (1, 2), which is column 5 of the sheet as the
    // source starts at 4.
    EXPECT_EQ(At(8 + 3, 8 + 5), Sheet(4 + 1, 2));
}

TEST(MemoryDC, GivesItsDCBackOnce) {
    HDC held;
    {
        kwCMemoryDC m(nullptr);
        held = m.GetHandle();
        ASSERT_NE(held, nullptr);
    }
    // DeleteDC fails on a handle that no longer exists, so FALSE proves the release.
    EXPECT_FALSE(DeleteDC(held));  // already deleted by the owner
}

}  // namespace
