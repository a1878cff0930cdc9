// BMP reading of every supported depth and header form, loading into bitmaps, and a table of
// broken headers that must be refused or zero-filled without reading past the data.
#include "framework/bitmap.h"

#include "framework/file.h"
#include "tests/framework/draw_fixture.h"

using namespace w32;
using drawtest::Bmp;
using drawtest::Bytes;
using drawtest::PixelOf;
using drawtest::ThrownCode;

namespace {

// A picture the reader refuses comes back as an empty block, while data too short for its headers
// makes it throw, so tests that feed such data wrap this call in ThrownCode.
kwCDibBlock Read(const Bytes& data) {
    kwCMemoryStream s(data.data(), data.size());
    return kwCBitmap::ReadDib(s);
}

// Puts four bytes together lowest first. The top one is widened to unsigned before the shift,
// since a byte of 0x80 or more moved up 24 places would run into the sign bit of an int. The
// offsets read below are those of the 40-byte info header: 4 is the width, 20 the image size, 32
// the colour count.
uint32_t U32At(const kwCDibBlock& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// A 2 x 2 picture at each depth whose top-left pixel is red and top-right green.
Bmp Depth(int bits) {
    Bmp b;
    b.bits = static_cast<uint16_t>(bits);
    if (bits <= 8) {
        b.table = {0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0};  // black, red, green
        if (bits == 1) b.table.resize(8);
        // Entries are stored blue, green, red, zero. One bit can index two colours, so the black
        // entry goes and index 0 becomes red; the bottom row is therefore red at this depth.
        if (bits == 1) b.table = {0, 0, 255, 0, 0, 255, 0, 0};  // red, green
        // A count of 0 stands for the full table of the depth, two entries at 1 bit; the other
        // indexed depths state their shortened table of three.
        b.clrUsed = bits == 1 ? 0 : 3;
    }
    // Rows bottom-up: bottom row all index 0 / black, top row red then green.
    switch (bits) {
        case 1:
            // The leftmost pixel is the highest bit: 0x40 is 01 followed by zeros, index 0 and
            // then index 1. Each row is padded to four bytes.
            b.pixels = {0x00, 0, 0, 0, 0x40, 0, 0, 0};
            break;  // top row: 0 (red), 1 (green)
        case 4:
            b.pixels = {0x00, 0, 0, 0, 0x12, 0, 0, 0};
            break;
        case 8:
            b.pixels = {0, 0, 0, 0, 1, 2, 0, 0};
            break;
        case 16:
            // Without masks 16 bits mean 5-5-5. The low byte comes first, so the pixels are
            // 0x7C00, all red bits, and 0x03E0, all green bits.
            b.pixels = {0, 0, 0, 0, 0x00, 0x7C, 0xE0, 0x03};
            break;
        case 24:
            b.pixels = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0};
            break;
        case 32:
            b.pixels = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0};
            break;
    }
    return b;
}

TEST(BmpReader, EveryDepthLoadsWithItsColours) {
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        Bytes data = Depth(bits).Build();
        kwCBitmap bitmap;
        bitmap.LoadMemory(data.data(), data.size());
        HBITMAP h = kwCBitmap::CreateFromDib(Read(data));
        for (HBITMAP b : {bitmap.GetHandle(), h}) {
            ASSERT_NE(b, nullptr) << bits;
            EXPECT_EQ(PixelOf(b, 0, 0), RGB(255, 0, 0)) << bits;
            EXPECT_EQ(PixelOf(b, 1, 0), RGB(0, 255, 0)) << bits;
        }
        DeleteObject(h);
    }
}

TEST(BmpReader, HeaderFormsAndTheirNormalizedBlock) {
    // Bare DIB without "BM": pixels right after the table.
    Bmp bare = Depth(24);
    bare.fileHeader = false;
    HBITMAP h = kwCBitmap::CreateFromDib(Read(bare.Build()));
    EXPECT_EQ(PixelOf(h, 1, 0), RGB(0, 255, 0));
    DeleteObject(h);

    // Top-down rows (negative height): the first stored row is the top one.
    Bmp topDown = Depth(24);
    // Depth stores the black row first, so turning the sign of the height puts black at the top
    // and red at (0, 1).
    topDown.height = -2;
    h = kwCBitmap::CreateFromDib(Read(topDown.Build()));
    EXPECT_EQ(PixelOf(h, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(PixelOf(h, 0, 1), RGB(255, 0, 0));
    DeleteObject(h);

    // Core header, 8 bits: 256 triples widened to quads with a zero fourth byte.
    Bmp core;
    core.headerSize = 12, core.bits = 8, core.width = 2, core.height = 1;
    // Entry i is blue i, green 255 - i, red 7. Entry 9 is thus 9, 246, 7 and, once widened, reads
    // 0x0007F609; pixel value 5 shows as RGB(7, 250, 5).
    for (int i = 0; i < 256; ++i) core.table.insert(core.table.end(), {uint8_t(i), uint8_t(255 - i), 7});
    core.pixels = {5, 9, 0, 0};
    kwCDibBlock block = Read(core.Build());
    ASSERT_EQ(block.size(), 40u + 256 * 4 + 4);
    EXPECT_EQ(U32At(block, 0), 40u);
    EXPECT_EQ(U32At(block, 32), 256u);
    EXPECT_EQ(U32At(block, 40 + 4 * 9), 0x0007F609u);
    h = kwCBitmap::CreateFromDib(block);
    EXPECT_EQ(PixelOf(h, 0, 0), RGB(7, 250, 5));
    DeleteObject(h);

    // Core sizes are unsigned; above 32767 they are beyond the platform's side limit anyway.
    Bmp wide;
    wide.headerSize = 12, wide.bits = 1, wide.width = 40000, wide.height = 1;
    wide.table = {0, 0, 0, 255, 255, 255};
    EXPECT_TRUE(Read(wide.Build()).empty());
    wide.width = 16000;
    block = Read(wide.Build());
    ASSERT_FALSE(block.empty());
    EXPECT_EQ(U32At(block, 4), 16000u);
    EXPECT_EQ(U32At(block, 20), 2000u);  // zero-filled rows of 2000 bytes

    // A gap before bfOffBits; 24 bits width 5 with biSizeImage 0; 16 entries at 8 bits.
    Bmp gap = Depth(24);
    gap.gap = 6;
    h = kwCBitmap::CreateFromDib(Read(gap.Build()));
    EXPECT_EQ(PixelOf(h, 0, 0), RGB(255, 0, 0));
    DeleteObject(h);
    Bmp five;
    // 5 pixels of 3 bytes are 15, rounded up to 16 a row; three rows make 48.
    five.width = 5, five.height = 3;
    EXPECT_EQ(U32At(Read(five.Build()), 20), 48u);
    Bmp sixteen;
    sixteen.bits = 8, sixteen.clrUsed = 16, sixteen.table.assign(64, 1), sixteen.width = 1,
    sixteen.height = 1;
    EXPECT_EQ(Read(sixteen.Build()).size(), 40u + 64 + 4);
}

TEST(BmpReader, BitfieldsKeepTheirMasks) {
    Bmp b = Depth(16);
    b.compression = BI_BITFIELDS;
    b.masks = {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};  // 565
    // These pixels need the masks: read as 5-5-5, 0xF800 would lose one step of red and 0x07E0
    // would gain one.
    b.pixels = {0, 0, 0, 0, 0x00, 0xF8, 0xE0, 0x07};
    kwCDibBlock block = Read(b.Build());
    ASSERT_EQ(block.size(), 40u + 12 + 8);
    HBITMAP h = kwCBitmap::CreateFromDib(block);
    EXPECT_EQ(PixelOf(h, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(h, 1, 0), RGB(0, 255, 0));
    DeleteObject(h);
}

// One row of the table below. The cut is made after the picture is built, so the headers still
// claim the full size. A row with expect -1 must stay a 2 x 2 picture of 8 bits with three
// colours, because the loop checks its block against fixed sizes.
struct Broken {
    const char* name;
    Bmp bmp;
    size_t cut = 0;   // bytes cut from the end
    int expect = -2;  // -2: empty block without error; -1: read; else error code
};

// Starts each case from a good 8-bit picture, so the edit alone decides the outcome. The parameter
// is a plain function pointer: lambdas passed here cannot capture.
Bmp With(void (*edit)(Bmp&)) {
    Bmp b = Depth(8);
    edit(b);
    return b;
}

TEST(BmpReader, BrokenHeadersAreRefusedCleanly) {
    // The unedited picture is 14 + 40 + 12 + 8 = 74 bytes. The first cut leaves 10, short of the
    // file header; the second takes 40 and leaves 34, which ends 20 bytes into the info header.
    // With the pixels gone, cutting 6 leaves one and a half table entries.
    std::vector<Broken> cases = {
        {"v4 header", With([](Bmp& b) { b.headerSize = 108; }), 0, -2},
        {"v5 header", With([](Bmp& b) { b.headerSize = 124; }), 0, -2},
        {"zero size", With([](Bmp& b) { b.headerSize = 0; }), 0, -2},
        {"huge colour count", With([](Bmp& b) { b.clrUsed = 0x40000000; }), 0, -2},
        {"colours above the depth", With([](Bmp& b) { b.clrUsed = 257; }), 0, -2},
        {"24 bits with 300 colours", With([](Bmp& b) { b.bits = 24, b.clrUsed = 300; }), 0, -2},
        {"negative width", With([](Bmp& b) { b.width = -2; }), 0, -2},
        {"zero height", With([](Bmp& b) { b.height = 0; }), 0, -2},
        {"huge width", With([](Bmp& b) { b.width = 0x7FFFFFFF; }), 0, -2},
        {"height INT_MIN", With([](Bmp& b) { b.height = INT32_MIN; }), 0, -2},
        {"too many pixels", With([](Bmp& b) { b.width = 16384, b.height = 16384; }), 0, -2},
        {"depth 7", With([](Bmp& b) { b.bits = 7; }), 0, -2},
        {"two planes", With([](Bmp& b) { b.planes = 2; }), 0, -2},
        {"run-length", With([](Bmp& b) { b.compression = 1; }), 0, -2},
        {"bitfields at 8 bits", With([](Bmp& b) { b.compression = BI_BITFIELDS; }), 0, -2},
        {"offset past 2 GB", With([](Bmp& b) { b.offBits = 0x90000000u; }), 0, -2},
        {"shorter than the file header", With([](Bmp&) {}), 14 + 40 + 12 + 8 - 10, 0},
        {"shorter than the info header", With([](Bmp&) {}), 12 + 8 + 20, 0},
        {"tiny sizeImage", With([](Bmp& b) { b.sizeImage = 1; }), 0, -1},
        {"huge sizeImage", With([](Bmp& b) { b.sizeImage = 0xFFFFFFF0u; }), 0, -1},
        {"pixels cut short", With([](Bmp&) {}), 5, -1},
        {"table cut short", With([](Bmp& b) { b.pixels.clear(); }), 6, -1},
        {"offset past the end", With([](Bmp& b) { b.offBits = 5000; }), 0, -1},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes data = c.bmp.Build();
        data.resize(data.size() - c.cut);
        kwCDibBlock block;
        int code = ThrownCode([&] { block = Read(data); });
        if (c.expect >= 0) {
            EXPECT_EQ(code, c.expect);
            continue;
        }
        EXPECT_EQ(code, -1);
        EXPECT_EQ(block.empty(), c.expect == -2);
        if (block.empty()) continue;
        // The block holds exactly what the rows need; what the data did not give is zero.
        EXPECT_EQ(U32At(block, 20), 8u);
        // Sizes come from width, height and depth, whatever sizeImage claimed: two rows of 4 bytes
        // after three table entries, 60 bytes in all.
        EXPECT_EQ(block.size(), 40u + 3 * 4 + 8);
        HBITMAP h = kwCBitmap::CreateFromDib(block);
        EXPECT_NE(h, nullptr);
        DeleteObject(h);
    }
}

TEST(BmpReader, ShortPixelsAreZeroFilled) {
    Bmp b = Depth(8);
    Bytes data = b.Build();
    data.resize(data.size() - 4);  // top row missing
    kwCDibBlock block = Read(data);
    ASSERT_EQ(block.size(), 40u + 12 + 8);
    // Offset 56 is the second stored row, which in bottom-up order is the top one.
    EXPECT_EQ(U32At(block, 40 + 12 + 4), 0u);
}

TEST(BmpReader, MemoryImagesAreBoundedByTheirSize) {
    Bytes data = Depth(8).Build();
    // The lengths fall at the edges: nothing, one byte short of the 14-byte file header, inside
    // the info header, and one short of the 54 bytes of both.
    for (size_t n : {size_t{0}, size_t{13}, size_t{30}, size_t{53}}) {
        kwCBitmap b;
        EXPECT_EQ(ThrownCode([&] { b.LoadMemory(data.data(), n); }), 0) << n;
    }
    kwCBitmap shortImage;
    shortImage.LoadMemory(data.data(), data.size() - 3);
    int size[2];
    EXPECT_EQ(shortImage.GetSize(size)[0], 2);
    EXPECT_EQ(PixelOf(shortImage.GetHandle(), 0, 1), RGB(0, 0, 0));
    Bytes core = Depth(8).Build();
    // Byte 14 is the low byte of the info header's size. The stream reader accepts a 12-byte core
    // header, but LoadMemory leaves the bitmap without a handle and throws nothing.
    core[14] = 12;  // a memory image must have the 40-byte header
    kwCBitmap refused;
    refused.LoadMemory(core.data(), core.size());
    EXPECT_EQ(refused.GetHandle(), nullptr);
}

TEST(Bitmap, FilesRectanglesAndErrors) {
    drawtest::TempDir dir;
    Bmp strip;
    // Stored rows are counted from the bottom, so green 31 - y is the distance from the top, and
    // blue is the column. The cell's (31, 5) is therefore column 63, row 5 of the strip: RGB(9, 5,
    // 63). Rows of 768 bytes need no padding.
    strip.width = 256, strip.height = 32, strip.bits = 24;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 256; ++x)
            strip.pixels.insert(strip.pixels.end(), {uint8_t(x), uint8_t(31 - y), 9});
    std::string path = dir.Write("strip.bmp", strip.Build());
    kwCBitmap cell;
    cell.LoadFileRect(path.c_str(), RECT{32, 0, 64, 32});
    int size[2];
    cell.GetSize(size);
    EXPECT_EQ(size[0], 32);
    EXPECT_EQ(size[1], 32);
    EXPECT_EQ(PixelOf(cell.GetHandle(), 0, 0), RGB(9, 0, 32));
    EXPECT_EQ(PixelOf(cell.GetHandle(), 31, 5), RGB(9, 5, 63));

    Bmp v5 = Depth(8);
    v5.headerSize = 124;
    std::string v5path = dir.Write("v5.bmp", v5.Build());
    kwCBitmap empty;
    empty.LoadFile(v5path.c_str());
    EXPECT_EQ(empty.GetSize(size)[0], 0);
    EXPECT_EQ(size[1], 0);

    std::string tiny = dir.Write("tiny.bmp", Bytes{'B', 'M', 1, 2});
    kwCBitmap b;
    EXPECT_EQ(ThrownCode([&] { b.LoadFile(tiny.c_str()); }), 0);
    bool fileError = false;
    try {
        b.LoadFile((dir.dir + "/missing.bmp").c_str());
    } catch (kwCError* e) {
        fileError = dynamic_cast<kwCFileError*>(e) != nullptr;
        // Framework errors are thrown as pointers, and whoever catches one has to delete it.
        delete e;
    }
    EXPECT_TRUE(fileError);
    EXPECT_EQ(b.GetHandle(), nullptr);
}

TEST(Bitmap, CopiesIntoItself) {
    HBITMAP src =
        drawtest::MakeBitmap(4, 4, [](int x, int y) { return x == y ? RGB(0, 0, 0) : RGB(50, x, y); });
    kwCClientDC screen(nullptr);
    kwCBitmap b(screen, 8, 8);
    RECT all{0, 0, 4, 4};
    b.StretchBitmap(RECT{0, 0, 8, 8}, src, all);
    // Doubling maps (7, 1) back to source (3, 0), which is off the black diagonal.
    EXPECT_EQ(PixelOf(b.GetHandle(), 7, 1), RGB(50, 3, 0));
    HBITMAP white = drawtest::MakeBitmap(8, 8, [](int, int) { return RGB(255, 255, 255); });
    b.DrawBitmap(0, 0, white, RECT{0, 0, 8, 8});
    // The last argument keeps black source pixels out: on the diagonal (1, 1) stays white, while
    // (2, 1) takes the source colour.
    b.DrawBitmapTransparent(0, 0, src, all, 0x2000000);
    EXPECT_EQ(PixelOf(b.GetHandle(), 1, 1), RGB(255, 255, 255));
    EXPECT_EQ(PixelOf(b.GetHandle(), 2, 1), RGB(50, 2, 1));
    EXPECT_EQ(kwCBitmapError::TextOf(0), std::string("ビットマップの作成に失敗しました"));
    DeleteObject(src);
    DeleteObject(white);
}

}  // namespace
