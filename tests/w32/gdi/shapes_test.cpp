// Fills, frames, lines, pixels and edges.
#include <gtest/gtest.h>

#include <climits>

#include "w32/gdi/gdi.h"
#include "w32/gdi/internal.h"

using namespace w32;

namespace {

// A blank 32 x 32 canvas with a DC on it. Member order matters: dc is built from s, so s must be
// declared first. A copy would release the same DC twice.
struct Canvas {
    std::shared_ptr<w32::gdi::Surface> s = std::make_shared<w32::gdi::Surface>(32, 32, 32);
    HDC dc = w32::gdi::CreateSurfaceDC(s, {0, 0}, {0, 0, 32, 32}, nullptr);
    ~Canvas() { w32::gdi::ReleaseSurfaceDC(dc); }
    int Count(COLORREF c) const {
        int n = 0;
        // Untouched pixels are all zero and read as black, so the alpha test of 255 is what tells
        // painted pixels from blank ones.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) n += GetPixel(dc, x, y) == c && (s->Row32(y)[x] >> 24) == 255;
        return n;
    }
};

constexpr COLORREF kInk = RGB(10, 200, 30);

}  // namespace

TEST(Shapes, FillAndFrameCoverTheExclusiveRectangle) {
    Canvas c;
    HBRUSH b = CreateSolidBrush(kInk);
    // Pixels 10 to 20 are covered: 11 x 11 = 121 when filled, and 4 x 11 - 4 = 40 for the
    // one-pixel frame, whose corners are shared.
    RECT r{10, 10, 21, 21};  // 11 x 11, as the inclusive helpers pass it
    FillRect(c.dc, &r, b);
    EXPECT_EQ(c.Count(kInk), 121);
    Canvas f;
    FrameRect(f.dc, &r, b);
    EXPECT_EQ(f.Count(kInk), 40);
    EXPECT_EQ(GetPixel(f.dc, 20, 20), kInk);
    EXPECT_NE(GetPixel(f.dc, 15, 15), kInk);
    Canvas h;
    FillRect(h.dc, &r, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));  // hollow: nothing
    EXPECT_EQ(h.s->Row32(15)[15], 0u);
    // COLOR_BTNFACE is 15, so the handle's value is 16; the added 1 keeps colour index 0 from
    // looking like a null brush.
    FillRect(h.dc, &r, reinterpret_cast<HBRUSH>(uintptr_t{COLOR_BTNFACE + 1}));  // system colour + 1
    EXPECT_EQ(GetPixel(h.dc, 15, 15), GetSysColor(COLOR_BTNFACE));
    DeleteObject(b);
}

TEST(Shapes, LinesLeaveOutTheEndPoint) {
    Canvas c;
    HPEN pen = CreatePen(PS_SOLID, 1, kInk);
    HGDIOBJ old = SelectObject(c.dc, pen);
    // Pixels 0 to 9 are drawn, ten in all.
    POINT pts[2] = {{0, 0}, {10, 0}};
    Polyline(c.dc, pts, 2);
    EXPECT_EQ(c.Count(kInk), 10);
    EXPECT_NE(GetPixel(c.dc, 10, 0), kInk);
    SetPixel(c.dc, 10, 0, kInk);  // what the inclusive line helper adds
    EXPECT_EQ(c.Count(kInk), 11);
    MoveToEx(c.dc, 0, 5, nullptr);
    LineTo(c.dc, 6, 8);  // a shallow diagonal: one pixel a column
    // The line spans six columns, 0 to 5, and (6, 8) is left out. The scan starts at row 4 to miss
    // the ink already on row 0.
    int n = 0;
    for (int x = 0; x < 7; ++x)
        for (int y = 4; y < 10; ++y) n += GetPixel(c.dc, x, y) == kInk;
    EXPECT_EQ(n, 6);
    POINT prev;
    // LineTo moved the current position to its end point although it did not paint that pixel.
    MoveToEx(c.dc, 0, 0, &prev);
    EXPECT_EQ(prev.x, 6);
    EXPECT_EQ(prev.y, 8);
    // A line of huge extent crossing the canvas finishes and draws only inside.
    Canvas big;
    SelectObject(big.dc, pen);
    // The span is 4294967294, too large for a signed 32-bit difference, and stepping through it
    // pixel by pixel would take far too long; 32 pixels, one per column, must remain.
    MoveToEx(big.dc, INT_MIN + 1, 16, nullptr);
    LineTo(big.dc, INT_MAX, 16);
    EXPECT_EQ(big.Count(kInk), 32);
    // The pen is selected into both DCs, and each must let go of it before it is deleted.
    SelectObject(big.dc, GetStockObject(BLACK_PEN));
    SelectObject(c.dc, old);
    DeleteObject(pen);
}

TEST(Shapes, PixelsRectangleInvertAndEdges) {
    Canvas c;
    // PALETTERGB sets a flag in the top byte; the returned colour is without it.
    EXPECT_EQ(SetPixel(c.dc, 3, 3, PALETTERGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(SetPixel(c.dc, -1, 3, kInk), CLR_INVALID);
    EXPECT_EQ(SetPixel(c.dc, 32, 3, kInk), CLR_INVALID);
    EXPECT_EQ(GetPixel(c.dc, 3, 3), RGB(1, 2, 3));
    RECT r{0, 0, 2, 1};
    InvertRect(c.dc, &r);
    EXPECT_EQ(GetPixel(c.dc, 0, 0), RGB(255, 255, 255));  // inverted black, now painted
    HBRUSH b = CreateSolidBrush(kInk);
    HGDIOBJ oldBrush = SelectObject(c.dc, b);
    // The outline runs along 10 and 14 and the brush fills 11 to 13. Pixel (15, 15) reads 0
    // because it is outside and untouched, not because the pen reached it.
    Rectangle(c.dc, 10, 10, 15, 15);
    EXPECT_EQ(GetPixel(c.dc, 10, 10), 0u);  // black pen outline
    EXPECT_EQ(GetPixel(c.dc, 12, 12), kInk);
    EXPECT_EQ(GetPixel(c.dc, 15, 15), 0u);
    SelectObject(c.dc, oldBrush);
    DeleteObject(b);
    Canvas e;
    RECT er{0, 0, 10, 10};
    // Two rings are drawn, the outer at 0 and 9 and the inner at 1 and 8. BF_RECT without
    // BF_MIDDLE leaves the inside unpainted.
    DrawEdge(e.dc, &er, EDGE_RAISED, BF_RECT);
    EXPECT_EQ(GetPixel(e.dc, 0, 0), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(GetPixel(e.dc, 9, 9), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(GetPixel(e.dc, 1, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(GetPixel(e.dc, 8, 8), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(e.s->Row32(5)[5], 0u);
    // This is drawn over the raised edge, so every pixel checked below must have been overwritten.
    DrawEdge(e.dc, &er, EDGE_SUNKEN, BF_RECT);
    EXPECT_EQ(GetPixel(e.dc, 0, 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(GetPixel(e.dc, 9, 9), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(GetPixel(e.dc, 1, 1), GetSysColor(COLOR_3DDKSHADOW));
}
