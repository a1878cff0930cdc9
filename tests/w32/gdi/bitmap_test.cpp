// Bitmaps: DIB conversion of every depth, refusal of lying headers, DIB sections, objects.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "w32/gdi/dib.h"
#include "w32/gdi/gdi.h"
#include "w32/gdi/internal.h"

using namespace w32;

namespace {

// A BITMAPINFO built by hand: header, then table entries or masks as raw bytes.
struct Dib {
    // Header() and Info() point straight into this buffer, and Colour() and Mask() may make it
    // grow and move, so a reference taken earlier must not be used after them.
    std::vector<uint8_t> info;
    std::vector<uint8_t> bits;
    Dib(int w, int h, int bpp, DWORD compression = BI_RGB, DWORD clrUsed = 0) {
        BITMAPINFOHEADER hd{};
        hd.biSize = sizeof hd;
        hd.biWidth = w;
        hd.biHeight = h;
        hd.biPlanes = 1;
        hd.biBitCount = static_cast<WORD>(bpp);
        hd.biCompression = compression;
        hd.biClrUsed = clrUsed;
        info.resize(sizeof hd);
        std::memcpy(info.data(), &hd, sizeof hd);
        // Rows are padded to whole 32-bit words. Five pixels at 24 bpp are 120 bits; (120 + 31) /
        // 32 is 4 words, so the stride is 16 bytes and not 15.
        size_t stride = ((static_cast<size_t>(w) * bpp + 31) / 32) * 4;
        bits.assign(stride * (h < 0 ? -h : h), 0);
    }
    BITMAPINFOHEADER& Header() { return *reinterpret_cast<BITMAPINFOHEADER*>(info.data()); }
    void Colour(uint8_t r, uint8_t g, uint8_t b) { info.insert(info.end(), {b, g, r, 0}); }
    void Mask(uint32_t m) {
        for (int i = 0; i < 4; ++i) info.push_back(static_cast<uint8_t>(m >> (8 * i)));
    }
    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
    HBITMAP Create() const {
        // CBM_INIT has the bits converted during creation. No buffer length is passed along, so a
        // header that claims more than the buffers hold has to be caught from its fields alone.
        return CreateDIBitmap(nullptr, &Info()->bmiHeader, CBM_INIT, bits.data(), Info(), DIB_RGB_COLORS);
    }
};

// Reads a bitmap's pixel through a memory DC.
COLORREF Pixel(HBITMAP bmp, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
}

}  // namespace

TEST(Dib, EveryDepthConverts) {
    // 2 x 2 images: top row red, green; bottom row blue, white (bottom-up: bottom row first).
    const COLORREF want[2][2] = {{RGB(255, 0, 0), RGB(0, 255, 0)}, {RGB(0, 0, 255), RGB(255, 255, 255)}};
    auto check = [&](const Dib& d, const char* what) {
        HBITMAP b = d.Create();
        ASSERT_NE(b, nullptr) << what;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) EXPECT_EQ(Pixel(b, x, y), want[y][x]) << what << " " << x << "," << y;
        DeleteObject(b);
    };
    for (int bpp : {1, 4, 8}) {
        // Indexed: table entries 0..3 = red, green, blue, white (1 bpp uses 2 images).
        if (bpp == 1) {
            // Two colours per image cannot hold four, so the picture is split: d supplies the
            // bottom row, t the top row.
            Dib d(2, 2, 1, BI_RGB, 2);
            d.Colour(0, 0, 255);
            d.Colour(255, 255, 255);
            // The leftmost pixel is the highest bit. 0x40 is 01 followed by zeros, so x = 0 takes
            // entry 0 and x = 1 takes entry 1.
            d.bits[0] = 0x40;  // bottom row: blue, white
            Dib t(2, -2, 1, BI_RGB, 2);
            t.Colour(255, 0, 0);
            t.Colour(0, 255, 0);
            t.bits[0] = 0x40;  // top-down: top row red, green
            HBITMAP b = d.Create(), tb = t.Create();
            EXPECT_EQ(Pixel(b, 0, 1), want[1][0]);
            EXPECT_EQ(Pixel(b, 1, 1), want[1][1]);
            EXPECT_EQ(Pixel(tb, 0, 0), want[0][0]);
            EXPECT_EQ(Pixel(tb, 1, 0), want[0][1]);
            DeleteObject(b);
            DeleteObject(tb);
            continue;
        }
        Dib d(2, 2, bpp, BI_RGB, 4);
        d.Colour(255, 0, 0);
        d.Colour(0, 255, 0);
        d.Colour(0, 0, 255);
        d.Colour(255, 255, 255);
        size_t stride = d.bits.size() / 2;
        if (bpp == 4) {
            d.bits[0] = 0x23;       // bottom: blue, white
            d.bits[stride] = 0x01;  // top: red, green
        } else {
            d.bits[0] = 2, d.bits[1] = 3;
            d.bits[stride] = 0, d.bits[stride + 1] = 1;
        }
        check(d, bpp == 4 ? "4 bpp" : "8 bpp");
    }
    {
        Dib d(2, -2, 24);  // top-down
        uint8_t px[2][6] = {{0, 0, 255, 0, 255, 0}, {255, 0, 0, 255, 255, 255}};
        std::memcpy(&d.bits[0], px[0], 6);
        // Six bytes of pixels are padded to 8, so the second row starts at offset 8. Within a
        // pixel blue comes first, which makes 0, 0, 255 red.
        std::memcpy(&d.bits[8], px[1], 6);
        check(d, "24 bpp");
    }
    {
        Dib d(2, 2, 16);  // RGB555
        // The first array row is the bottom one. Red is 0x7C00, green 0x03E0, blue 0x001F, and a
        // full five-bit channel of 31 has to widen to 255, not to 31 * 8 = 248.
        uint16_t px[2][2] = {{0x001F, 0x7FFF}, {0x7C00, 0x03E0}};
        std::memcpy(&d.bits[0], px[0], 4);
        std::memcpy(&d.bits[4], px[1], 4);
        check(d, "16 bpp");
    }
    {
        Dib d(2, 2, 16, BI_BITFIELDS);  // RGB565
        d.Mask(0xF800);
        d.Mask(0x07E0);
        d.Mask(0x001F);
        uint16_t px[2][2] = {{0x001F, 0xFFFF}, {0xF800, 0x07E0}};
        std::memcpy(&d.bits[0], px[0], 4);
        std::memcpy(&d.bits[4], px[1], 4);
        check(d, "16 bpp bit fields");
    }
    {
        Dib d(2, 2, 32, BI_BITFIELDS);  // masks in an unusual order
        d.Mask(0x0000FF00);
        d.Mask(0x00FF0000);
        d.Mask(0xFF000000);
        // Blue sits in the top byte, green below it, then red, and the lowest byte belongs to no
        // mask. Code that assumed the usual layout would read the blue pixel 0xFF000000 as black.
        uint32_t px[2][2] = {{0xFF000000, 0xFFFFFF00}, {0x0000FF00, 0x00FF0000}};
        std::memcpy(&d.bits[0], px[0], 8);
        std::memcpy(&d.bits[8], px[1], 8);
        check(d, "32 bpp bit fields");
    }
}

TEST(Dib, LyingHeadersAreRefused) {
    struct Case {
        const char* what;
        void (*edit)(Dib&);
    };
    // Several values break careless arithmetic: 0x40000001 entries of 4 bytes wrap to 4 in 32
    // bits, and INT32_MIN has no positive counterpart in 32 bits. An image size of 3 is short of
    // the 16 bytes that four rows of four need.
    const Case cases[] = {
        {"header size 108", [](Dib& d) { d.Header().biSize = 108; }},
        {"two planes", [](Dib& d) { d.Header().biPlanes = 2; }},
        {"depth 7", [](Dib& d) { d.Header().biBitCount = 7; }},
        {"zero width", [](Dib& d) { d.Header().biWidth = 0; }},
        {"negative width", [](Dib& d) { d.Header().biWidth = -4; }},
        {"zero height", [](Dib& d) { d.Header().biHeight = 0; }},
        {"huge width", [](Dib& d) { d.Header().biWidth = 0x7FFFFFFF; }},
        {"most negative height", [](Dib& d) { d.Header().biHeight = INT32_MIN; }},
        {"more colours than 8 bits index", [](Dib& d) { d.Header().biClrUsed = 257; }},
        {"colour count overflow", [](Dib& d) { d.Header().biClrUsed = 0x40000001; }},
        {"image size too small", [](Dib& d) { d.Header().biSizeImage = 3; }},
        {"bit fields at 8 bpp", [](Dib& d) { d.Header().biCompression = BI_BITFIELDS; }},
        {"run-length compression", [](Dib& d) { d.Header().biCompression = 1; }},
    };
    Dib good(4, 4, 8, BI_RGB, 0);
    for (int i = 0; i < 256; ++i) good.Colour(1, 2, 3);
    // The unedited image must be accepted, or the refusals below would prove nothing.
    HBITMAP control = good.Create();
    EXPECT_NE(control, nullptr);
    DeleteObject(control);
    for (auto& k : cases) {
        Dib d(4, 4, 8, BI_RGB, 0);
        for (int i = 0; i < 256; ++i) d.Colour(1, 2, 3);
        k.edit(d);
        EXPECT_EQ(d.Create(), nullptr) << k.what;
    }
    // With the readable size known, a table or masks past the end are refused too.
    Dib t(4, 4, 8, BI_RGB, 16);
    // The buffer ends after the 40-byte header while the header claims 16 entries, 64 bytes more.
    // The entries added next bring it to 104 bytes and the same header passes.
    EXPECT_FALSE(w32::gdi::CheckDib(t.Info(), t.info.size()));
    for (int i = 0; i < 16; ++i) t.Colour(0, 0, 0);
    EXPECT_TRUE(w32::gdi::CheckDib(t.Info(), t.info.size()));
    Dib m(4, 4, 32, BI_BITFIELDS);
    m.Mask(0xFF0000);
    EXPECT_FALSE(w32::gdi::CheckDib(m.Info(), m.info.size()));
    m.Mask(0xFF00);
    m.Mask(0);
    EXPECT_FALSE(w32::gdi::CheckDib(m.Info(), m.info.size()));  // an empty mask
    // A 24-bit row of width 5 is padded to 16 bytes.
    Dib w(5, 3, 24);
    auto l = w32::gdi::CheckDib(w.Info(), w.info.size());
    ASSERT_TRUE(l);
    EXPECT_EQ(l->imageBytes, 16u * 3);
}

TEST(DibSection, SixteenBitRowsAreBottomUpAndTheBitsStayValid) {
    Dib d(500, 300, 16);
    void* bits = nullptr;
    // The returned pointer is memory that belongs to the bitmap, so it is not freed here and is
    // good only until DeleteObject(b).
    HBITMAP b = CreateDIBSection(nullptr, d.Info(), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(bits, nullptr);
    auto* px = static_cast<uint16_t*>(bits);
    // Screen row y, column x is index (299 - y) * 500 + x.
    px[(299 - 10) * 500 + 7] = 0x7C00;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    EXPECT_EQ(GetPixel(dc, 7, 10), RGB(255, 0, 0));
    SetPixel(dc, 0, 0, RGB(0, 0, 255));
    // The top screen row is the last one in memory, so pixel (0, 0) is at index 299 * 500 =
    // 149500. Rows of 500 two-byte pixels are already a multiple of 4 bytes, so no padding enters
    // the index.
    EXPECT_EQ(px[299 * 500], 0x001F);
    BITMAP bm{};
    ASSERT_EQ(GetObjectA(b, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 500);
    EXPECT_EQ(bm.bmHeight, 300);
    EXPECT_EQ(bm.bmBitsPixel, 16);
    EXPECT_EQ(bm.bmWidthBytes, 1000);
    EXPECT_EQ(bm.bmBits, bits);
    // A 16-bit section copied to a window surface keeps its colours.
    auto window = std::make_shared<w32::gdi::Surface>(20, 20, 32);
    HDC wdc = w32::gdi::CreateSurfaceDC(window, {0, 0}, {0, 0, 20, 20}, nullptr);
    BitBlt(wdc, 0, 0, 20, 20, dc, 0, 0, SRCCOPY);
    // Surface rows count from the top, so this is the pixel marked red at column 7, row 10. The
    // copy has to flip the rows, widen the channels and set full alpha.
    EXPECT_EQ(window->Row32(10)[7], 0xFFFF0000u);
    w32::gdi::ReleaseSurfaceDC(wdc);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(b);
    Dib rgb565(4, 4, 16, BI_BITFIELDS);
    rgb565.Mask(0xF800);
    rgb565.Mask(0x07E0);
    rgb565.Mask(0x001F);
    // The masks that CreateDIBitmap converts in the depth test are refused for a section. bits
    // still holds the first section's address at this point, so the null afterwards shows that the
    // failed call cleared it.
    EXPECT_EQ(CreateDIBSection(nullptr, rgb565.Info(), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
}

TEST(Objects, StaleAndForeignHandlesFailCleanly) {
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateBitmap(4, 4, 1, 32, nullptr);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(brush));  // stale
    RECT r{0, 0, 2, 2};
    SelectObject(dc, bmp);
    EXPECT_FALSE(FillRect(dc, &r, brush));
    EXPECT_EQ(SelectObject(dc, brush), nullptr);
    // A live handle of the wrong kind: the check has to look at what the handle names, not just at
    // whether it exists.
    EXPECT_FALSE(FillRect(reinterpret_cast<HDC>(bmp), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
    EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(uintptr_t{0x12345678})));
    EXPECT_FALSE(DeleteObject(dc));  // a DC is deleted with DeleteDC
    EXPECT_EQ(w32::gdi::GetBitmapSurface(reinterpret_cast<HBITMAP>(dc)), nullptr);
    EXPECT_NE(w32::gdi::GetBitmapSurface(bmp), nullptr);
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));  // ignored
    EXPECT_NE(GetStockObject(WHITE_BRUSH), nullptr);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
    EXPECT_TRUE(DeleteObject(bmp));
}

// SelectObject picks the slot by the kind of object it is given and returns what that slot held,
// so bitmaps, pens, brushes and fonts do not disturb one another.
TEST(Objects, SelectObjectReturnsThePreviousOfEachKind) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP a = CreateBitmap(2, 2, 1, 32, nullptr), b = CreateBitmap(2, 2, 1, 1, nullptr);
    HGDIOBJ first = SelectObject(dc, a);
    ASSERT_NE(first, nullptr);  // the DC's own 1 x 1 monochrome bitmap
    BITMAP bm{};
    GetObjectA(first, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(SelectObject(dc, b), a);
    EXPECT_EQ(SelectObject(dc, first), b);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(9, 9, 9));
    // No pen has been selected yet, so this returns the default of a new DC. The brush and font
    // lines below rely on the same thing for WHITE_BRUSH and SYSTEM_FONT.
    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), pen);
    EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_BRUSH)), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT)), GetStockObject(SYSTEM_FONT));
    DeleteObject(pen);
    DeleteObject(a);
    DeleteObject(b);
    DeleteDC(dc);
    // A memory DC holding a monochrome bitmap makes monochrome compatible bitmaps.
    HDC mem = CreateCompatibleDC(nullptr);
    // The depth follows the bitmap now in mem, not the 32-bit screen. Nothing has been selected,
    // so it is the DC's own monochrome one.
    HBITMAP mono = CreateCompatibleBitmap(mem, 3, 3);
    GetObjectA(mono, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    DeleteObject(mono);
    DeleteDC(mem);
}

TEST(Palette, TrueColourAnswers) {
    EXPECT_EQ(GetDeviceCaps(nullptr, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(nullptr, NUMRESERVED), 20);
    EXPECT_TRUE(GetDeviceCaps(nullptr, RASTERCAPS) & RC_STRETCHBLT);
    EXPECT_FALSE(GetDeviceCaps(nullptr, RASTERCAPS) & RC_PALETTE);
    w32::gdi::SetScreenSize(1015, 700);
    EXPECT_EQ(GetDeviceCaps(nullptr, HORZRES), 1015);
    EXPECT_EQ(GetDeviceCaps(nullptr, VERTRES), 700);
    w32::gdi::SetScreenSize(1024, 768);
    PALETTEENTRY sys[256];
    EXPECT_EQ(GetSystemPaletteEntries(nullptr, 0, 256, sys), 256u);
    // The twenty reserved colours are split into ten at each end, so the entries sampled here lie
    // in 0 to 9 and 246 to 255.
    EXPECT_EQ(sys[0].peRed, 0);
    EXPECT_EQ(sys[7].peRed, 192);
    EXPECT_EQ(sys[255].peRed, 255);
    EXPECT_EQ(sys[255].peBlue, 255);
    EXPECT_EQ(sys[249].peRed, 255);
    EXPECT_EQ(sys[249].peGreen, 0);
    EXPECT_EQ(GetNearestColor(nullptr, PALETTERGB(10, 20, 30)), RGB(10, 20, 30));
    // LOGPALETTE already includes one entry, so 255 more make 256. The vector's zero fill leaves
    // them all black.
    std::vector<uint8_t> buf(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 256;
    HPALETTE pal = CreatePalette(lp);
    ASSERT_NE(pal, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HPALETTE prev = SelectPalette(dc, pal, FALSE);
    EXPECT_NE(prev, nullptr);
    EXPECT_EQ(RealizePalette(dc), 0u);
    EXPECT_EQ(SelectPalette(dc, prev, FALSE), pal);
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(pal));
}
