// Raster operations, mono conversion, the colour-key tricks built on them, and clipping.
#include <gtest/gtest.h>

#include <climits>

#include "w32/gdi/gdi.h"
#include "w32/gdi/internal.h"

using namespace w32;

namespace {

// A memory DC with its own bitmap; gives both back at the end.
struct MemDC {
    HDC dc;
    HBITMAP bmp;
    HGDIOBJ old;
    // Keeps the DC's original bitmap in old, because the destructor must select it back before the
    // DC and then bmp can go. Pass a MemDC by reference: a copy would delete the same handles
    // twice.
    MemDC(int w, int h, int bpp = 32) {
        dc = CreateCompatibleDC(nullptr);
        bmp = CreateBitmap(w, h, 1, bpp, nullptr);
        old = SelectObject(dc, bmp);
    }
    ~MemDC() {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bmp);
    }
    void Fill(COLORREF c) {
        HBRUSH b = CreateSolidBrush(c);
        RECT r{0, 0, 10000, 10000};
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
};

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);
constexpr COLORREF kMagenta = RGB(255, 0, 255), kWhite = RGB(255, 255, 255), kBlack = 0;

}  // namespace

TEST(Rop, EachOperationOnColourPixels) {
    struct Case {
        DWORD rop;
        COLORREF expected;
    };
    const COLORREF src = RGB(0xF0, 0x0F, 0x55), dst = RGB(0x3C, 0xAA, 0x0F), pat = RGB(0x11, 0x22, 0x44);
    // The ~ operator works on int and sets the upper bits, so each channel is cut back to a byte:
    // ~0xF0 & 0xFF is 0x0F.
    auto c = [](int r, int g, int b) { return RGB(r & 0xFF, g & 0xFF, b & 0xFF); };
    // With source S, destination D and brush P, the red channel of SRCERASE, S & ~D, is 0xF0 &
    // 0xC3 = 0xC0; that of PATPAINT, P | ~S | D, is 0x11 | 0x0F | 0x3C = 0x3F.
    const Case cases[] = {
        {SRCCOPY, src},
        {SRCAND, c(0xF0 & 0x3C, 0x0F & 0xAA, 0x55 & 0x0F)},
        {SRCPAINT, c(0xF0 | 0x3C, 0x0F | 0xAA, 0x55 | 0x0F)},
        {SRCINVERT, c(0xF0 ^ 0x3C, 0x0F ^ 0xAA, 0x55 ^ 0x0F)},
        {NOTSRCCOPY, c(~0xF0, ~0x0F, ~0x55)},
        {SRCERASE, c(0xF0 & ~0x3C, 0x0F & ~0xAA, 0x55 & ~0x0F)},
        {NOTSRCERASE, c(~(0xF0 | 0x3C), ~(0x0F | 0xAA), ~(0x55 | 0x0F))},
        {MERGECOPY, c(0xF0 & 0x11, 0x0F & 0x22, 0x55 & 0x44)},
        {MERGEPAINT, c(~0xF0 | 0x3C, ~0x0F | 0xAA, ~0x55 | 0x0F)},
        {PATCOPY, pat},
        {PATINVERT, c(0x11 ^ 0x3C, 0x22 ^ 0xAA, 0x44 ^ 0x0F)},
        {PATPAINT, c(0x11 | ~0xF0 | 0x3C, 0x22 | ~0x0F | 0xAA, 0x44 | ~0x55 | 0x0F)},
        {DSTINVERT, c(~0x3C, ~0xAA, ~0x0F)},
        {BLACKNESS, kBlack},
        {WHITENESS, kWhite},
    };
    for (auto& k : cases) {
        MemDC s(4, 4), d(4, 4);
        s.Fill(src);
        d.Fill(dst);
        // The pattern operand is whatever brush the destination DC holds, so it must be selected
        // before the blit and put back before it is deleted.
        HBRUSH b = CreateSolidBrush(pat);
        HGDIOBJ oldBrush = SelectObject(d.dc, b);
        EXPECT_TRUE(BitBlt(d.dc, 1, 1, 2, 2, s.dc, 0, 0, k.rop));
        SelectObject(d.dc, oldBrush);
        DeleteObject(b);
        EXPECT_EQ(d.At(1, 1), k.expected) << std::hex << k.rop;
        EXPECT_EQ(d.At(2, 2), k.expected) << std::hex << k.rop;
        EXPECT_EQ(d.At(0, 0), dst) << std::hex << k.rop;  // outside the rectangle
        EXPECT_EQ(d.At(3, 3), dst) << std::hex << k.rop;
    }
}

TEST(Rop, PatBltUsesTheSelectedBrushAndRefusesSourceOps) {
    MemDC d(4, 4);
    d.Fill(kRed);
    HGDIOBJ old = SelectObject(d.dc, GetStockObject(BLACK_BRUSH));
    EXPECT_TRUE(PatBlt(d.dc, 0, 0, 2, 4, PATCOPY));
    // PatBlt has no source, so an operation that needs one is refused and the black half stays as
    // it was.
    EXPECT_FALSE(PatBlt(d.dc, 0, 0, 2, 4, SRCCOPY));
    SelectObject(d.dc, GetStockObject(NULL_BRUSH));
    PatBlt(d.dc, 2, 0, 2, 4, PATCOPY);  // a null brush paints nothing
    SelectObject(d.dc, old);
    EXPECT_EQ(d.At(1, 0), kBlack);
    EXPECT_EQ(d.At(2, 0), kRed);
}

TEST(Mono, ColourToMonoToColour) {
    MemDC colour(3, 1), mono(3, 1, 1), back(3, 1);
    SetPixel(colour.dc, 0, 0, kMagenta);
    SetPixel(colour.dc, 1, 0, kBlack);
    SetPixel(colour.dc, 2, 0, kGreen);
    // Going to monochrome, the source DC's background decides: equal pixels become 1, others 0.
    // Going back, further down, the colours come from the destination DC instead, and green
    // returns as blue because the mask kept no more than one bit.
    SetBkColor(colour.dc, PALETTERGB(255, 0, 255));  // the palette flag is ignored
    BitBlt(mono.dc, 0, 0, 3, 1, colour.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(mono.At(0, 0), kWhite);  // equal to the source background: 1
    EXPECT_EQ(mono.At(1, 0), kBlack);
    EXPECT_EQ(mono.At(2, 0), kBlack);
    SetTextColor(back.dc, kBlue);
    SetBkColor(back.dc, kRed);
    BitBlt(back.dc, 0, 0, 3, 1, mono.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(back.At(0, 0), kRed);   // 1: destination background
    EXPECT_EQ(back.At(1, 0), kBlue);  // 0: destination text colour
    EXPECT_EQ(back.At(2, 0), kBlue);
}

// The two colour-key tricks: AND mask then OR source for a black key; XOR, AND mask, XOR otherwise.
void KeyedCopy(MemDC& dst, MemDC& src, int sx, int w, int h, COLORREF key, bool stretch, int scale) {
    MemDC mask(w, h, 1);
    SetBkColor(src.dc, key);
    // The mask needs black for 0 and white for 1 when it is expanded into dst. Black text is set
    // here; the white background is the default of a new DC and must not have been changed.
    COLORREF oldText = SetTextColor(dst.dc, 0x2000000);
    // Key pixels become 1 in the mask. It is made unscaled and starts at column 0, so the later
    // blits read the mask from 0 but the source from sx.
    BitBlt(mask.dc, 0, 0, w, h, src.dc, sx, 0, SRCCOPY);
    int dw = w * scale, dh = h * scale;
    auto blt = [&](HDC s, int x0, DWORD rop) {
        if (stretch)
            StretchBlt(dst.dc, 0, 0, dw, dh, s, x0, 0, w, h, rop);
        else
            BitBlt(dst.dc, 0, 0, w, h, s, x0, 0, rop);
    };
    // Black key: the AND keeps dst under key pixels and clears the rest, then the OR adds the
    // source, whose key pixels are 0 and change nothing.
    if ((key & 0xFFFFFF) == 0) {
        blt(mask.dc, 0, SRCAND);
        blt(src.dc, sx, SRCPAINT);
    } else {
        // Where the mask is white the last XOR undoes the first; elsewhere the AND leaves 0 and
        // the last XOR writes the source. Blue under a magenta key: (0, 0, 255) ^ (255, 0, 255) =
        // (255, 0, 0), kept by the AND, then XORed with magenta to (0, 0, 255) again.
        blt(src.dc, sx, SRCINVERT);
        blt(mask.dc, 0, SRCAND);
        blt(src.dc, sx, SRCINVERT);
    }
    SetTextColor(dst.dc, oldText);
}

TEST(ColourKey, TwoPassTricksKeepTheBackgroundUnderKeyPixels) {
    struct Case {
        COLORREF key;
        bool stretch;
        int sx;
    };
    const Case cases[] = {{0x2000000, false, 0},
                          {0x2ff00ff, false, 0},
                          {0x2ff00ff, false, 3},
                          {0x2000000, true, 3},
                          {0x2ff00ff, true, 3}};
    for (auto& k : cases) {
        // Source row: a decoy column, then key, black, other.
        MemDC src(6, 1), dst(6, 2);
        src.Fill(RGB(9, 9, 9));
        COLORREF keyRgb = k.key & 0xFFFFFF;
        SetPixel(src.dc, k.sx + 0, 0, keyRgb);
        // With a black key this pixel is a key pixel too, which is why the middle column is
        // expected to stay blue in that case.
        SetPixel(src.dc, k.sx + 1, 0, kBlack);
        SetPixel(src.dc, k.sx + 2, 0, kGreen);
        dst.Fill(kBlue);
        int scale = k.stretch ? 2 : 1;
        KeyedCopy(dst, src, k.sx, 3, 1, k.key, k.stretch, scale);
        for (int y = 0; y < scale; ++y) {
            for (int i = 0; i < scale; ++i) {
                EXPECT_EQ(dst.At(0 * scale + i, y), kBlue) << std::hex << k.key;
                EXPECT_EQ(dst.At(1 * scale + i, y), keyRgb == 0 ? kBlue : kBlack) << std::hex << k.key;
                EXPECT_EQ(dst.At(2 * scale + i, y), kGreen) << std::hex << k.key;
            }
        }
    }
}

TEST(Clip, RectanglesFarOutsideBothSurfacesTouchNothingOutside) {
    struct Case {
        int x, y, w, h, sx, sy;
    };
    // The extremes make sums and negations leave the int range: INT_MAX + 4 in the source column,
    // or the negation of a width of INT_MIN. Clipping has to cope before a pixel is touched.
    const Case cases[] = {
        {-5, -5, 10, 10, 0, 0},
        {2, 2, 100, 100, 0, 0},
        {0, 0, 4, 4, -2, -2},
        {0, 0, INT_MAX, INT_MAX, 0, 0},
        {INT_MIN, INT_MIN, 4, 4, 0, 0},
        {0, 0, 4, 4, INT_MAX, INT_MAX},
        {0, 0, -4, -4, 0, 0},
        {3, 3, INT_MIN, INT_MIN, 0, 0},
        {-1000000, 0, 2000000, 4, -1000000, 0},
    };
    for (auto& k : cases) {
        MemDC src(4, 4), dst(4, 4);
        src.Fill(kRed);
        dst.Fill(kBlue);
        BitBlt(dst.dc, k.x, k.y, k.w, k.h, src.dc, k.sx, k.sy, SRCCOPY);
        // The source size differs from the destination's, so scaling is clipped as well: 10 x 10
        // reads 4 x 6, and a width of -4 gives a source width of 0.
        StretchBlt(dst.dc, k.x, k.y, k.w, k.h, src.dc, k.sx, k.sy, k.w / 3 + 1, k.h / 2 + 1, SRCCOPY);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                COLORREF c = dst.At(x, y);
                EXPECT_TRUE(c == kRed || c == kBlue);
            }
    }
    // The clipped part lands where it should.
    MemDC src(4, 4), dst(4, 4);
    src.Fill(kRed);
    dst.Fill(kBlue);
    BitBlt(dst.dc, 2, 2, 100, 100, src.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(dst.At(1, 1), kBlue);
    EXPECT_EQ(dst.At(2, 2), kRed);
    EXPECT_EQ(dst.At(3, 3), kRed);
}

TEST(Clip, SurfaceDcHonoursOriginAndClip) {
    auto s = std::make_shared<w32::gdi::Surface>(10, 10, 32);
    // The origin is added to logical coordinates, while the clip is in surface coordinates with
    // right and bottom excluded: columns 2 to 5, rows 3 to 6. The window handle is just a value to
    // be handed back.
    HDC dc = w32::gdi::CreateSurfaceDC(s, {2, 3}, {2, 3, 6, 7}, reinterpret_cast<HWND>(0x1234));
    EXPECT_EQ(w32::gdi::GetDCWindow(dc), reinterpret_cast<HWND>(0x1234));
    RECT all{-100, -100, 100, 100};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(s->Row32(3)[2], 0xFF000000u);
    EXPECT_EQ(s->Row32(6)[5], 0xFF000000u);
    EXPECT_EQ(s->Row32(2)[2], 0u);  // above the clip: untouched, still transparent
    EXPECT_EQ(s->Row32(3)[6], 0u);
    EXPECT_EQ(GetPixel(dc, 0, 0), kBlack);  // logical (0, 0) is surface (2, 3)
    EXPECT_EQ(GetPixel(dc, 4, 0), CLR_INVALID);
    w32::gdi::ReleaseSurfaceDC(dc);
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);  // released: a stale handle
}

TEST(Blit, OverlappingCopyWithinOneSurface) {
    MemDC d(5, 1);
    for (int x = 0; x < 5; ++x) SetPixel(d.dc, x, 0, RGB(x * 10, 0, 0));
    // Source and destination overlap by three pixels. A plain left-to-right copy would read pixels
    // it had just written and spread the first value along the row; 0, 10, 20, 30 must arrive at
    // columns 1 to 4.
    BitBlt(d.dc, 1, 0, 4, 1, d.dc, 0, 0, SRCCOPY);
    for (int x = 1; x < 5; ++x) EXPECT_EQ(d.At(x, 0), RGB((x - 1) * 10, 0, 0));
}

TEST(Blit, StretchIsNearestNeighbourAndMirrorsNegativeWidths) {
    MemDC src(2, 1), dst(4, 1);
    SetPixel(src.dc, 0, 0, kRed);
    SetPixel(src.dc, 1, 0, kGreen);
    StretchBlt(dst.dc, 0, 0, 4, 1, src.dc, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(dst.At(0, 0), kRed);
    EXPECT_EQ(dst.At(1, 0), kRed);
    EXPECT_EQ(dst.At(2, 0), kGreen);
    EXPECT_EQ(dst.At(3, 0), kGreen);
    StretchBlt(dst.dc, 4, 0, -4, 1, src.dc, 0, 0, 2, 1, SRCCOPY);  // covers [0, 4)
    EXPECT_EQ(dst.At(0, 0), kGreen);
    EXPECT_EQ(dst.At(3, 0), kRed);
}

TEST(Blit, TransparentBltLeavesTheKeyColourOut) {
    MemDC src(4, 2), dst(8, 4);
    src.Fill(kBlack);
    SetPixel(src.dc, 1, 0, kRed);
    SetPixel(src.dc, 2, 1, kGreen);
    dst.Fill(kBlue);
    ASSERT_TRUE(TransparentBlt(dst.dc, 2, 1, 4, 2, src.dc, 0, 0, 4, 2, kBlack));
    EXPECT_EQ(dst.At(3, 1), kRed);
    EXPECT_EQ(dst.At(4, 2), kGreen);
    EXPECT_EQ(dst.At(2, 1), kBlue);  // key pixels keep the destination
    EXPECT_EQ(dst.At(5, 2), kBlue);
    // Stretched twice as wide: each source pixel covers two.
    dst.Fill(kBlue);
    ASSERT_TRUE(TransparentBlt(dst.dc, 0, 0, 8, 2, src.dc, 0, 0, 4, 2, kBlack));
    EXPECT_EQ(dst.At(2, 0), kRed);
    EXPECT_EQ(dst.At(3, 0), kRed);
    EXPECT_EQ(dst.At(1, 0), kBlue);
    // A width of zero is refused rather than counted as a blit that draws nothing.
    EXPECT_FALSE(TransparentBlt(dst.dc, 0, 0, 0, 2, src.dc, 0, 0, 4, 2, kBlack));
}
