// The cv/ readers over good and damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "battlescene/cv_data.h"
#include "battlescene/scene.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Stores the low byte first, so 0xFFFE becomes FE FF. Nothing here checks the range, so the buffer
// must already reach at + 1.
void Put16(Bytes& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(Bytes& b, size_t at, int32_t v) {
    // The value becomes unsigned before the shift so that a negative number gives its two's
    // complement bytes: -4 is stored as FC FF FF FF.
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

// A sprite file: version '1' (16-byte header) or another byte (8-byte header); pixel i = i + 1.
Bytes Sprite(int w, int h, char version = '1', int dataWords = -1) {
    const size_t header = version == '1' ? 16 : 8;
    // A count of -1 means a complete file. An explicit count changes only the data, not the
    // header: Sprite(4, 4, '1', 15) still claims 4 x 4 but holds one word too few.
    if (dataWords < 0) dataWords = w * h;
    Bytes b(header + 2 * static_cast<size_t>(dataWords));
    std::memcpy(b.data(), "BRCV", 4);
    b[4] = static_cast<uint8_t>(version);
    if (version == '1') {
        Put16(b, 12, static_cast<uint16_t>(w));
        Put16(b, 14, static_cast<uint16_t>(h));
    } else {
        // The short header has its width at offset 4, over the version byte just written.
        // Sprite(5, 2, '2') therefore ends with 5 there, and what marks the short form is that
        // this byte is not '1'. A width whose low byte is 49 would put '1' back.
        Put16(b, 4, static_cast<uint16_t>(w));
        Put16(b, 6, static_cast<uint16_t>(h));
    }
    for (int i = 0; i < dataWords; ++i) Put16(b, header + 2 * i, static_cast<uint16_t>(i + 1));
    return b;
}

TEST(CvUnitTable, WholeRecordsUpToTwoThousandAndOutOfRangeValuesNeutralised) {
    // Two whole 72-byte records and 40 bytes of a third. The tail must not become a record, hence
    // the expected size of 2.
    Bytes b(72 * 2 + 40);
    Put32(b, 0, 2);
    Put32(b, 4, 7);
    Put32(b, 8, 16);
    Put32(b, 12, 30);
    Put32(b, 16, -4);
    // Offset 68 is the last word of the first 72-byte record, so this also pins the record's
    // length.
    Put32(b, 68, 12);
    Put32(b, 72 + 4, 40);  // category out of range
    Put32(b, 72 + 8, 86);  // animation type out of range
    const auto t = ParseUnitTable(b.data(), b.size());
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].layer, 2);
    EXPECT_EQ(t[0].category, 7);
    EXPECT_EQ(t[0].arms[0].animation, 16);
    EXPECT_EQ(t[0].arms[0].muzzleX, 30);
    EXPECT_EQ(t[0].arms[0].muzzleY, -4);
    EXPECT_EQ(t[0].picture, 12);
    // The two bad values are replaced differently: the category becomes the "no scene" value, the
    // animation type becomes 0. The record itself stays, so later records keep their index.
    EXPECT_EQ(t[1].category, kCvNoSceneCategory);
    EXPECT_EQ(t[1].arms[0].animation, 0);
    // One byte less than a record gives an empty table.
    EXPECT_TRUE(ParseUnitTable(b.data(), 71).empty());
    // One record more than the limit; the table is cut at 2000 and not refused.
    Bytes big(72 * 2001);
    EXPECT_EQ(ParseUnitTable(big.data(), big.size()).size(), 2000u);
}

TEST(CvSprite, BothHeadersAreRead) {
    BRCVSprite s;
    Bytes v1 = Sprite(3, 4);
    ASSERT_TRUE(ParseSprite(v1.data(), v1.size(), s));
    EXPECT_EQ(s.width, 3);
    EXPECT_EQ(s.height, 4);
    // The stored height counts the picture and its mask together, so 4 stored rows are 2 visible
    // ones. Of the 12 words, 1 to 6 are colours and 7 is the first mask word.
    EXPECT_EQ(s.Rows(), 2);
    EXPECT_EQ(s.Pixels()[0], 1);
    EXPECT_EQ(s.Mask()[0], 7);  // the mask starts W x H / 2 words in
    Bytes v2 = Sprite(5, 2, '2');
    ASSERT_TRUE(ParseSprite(v2.data(), v2.size(), s));
    EXPECT_EQ(s.width, 5);
    EXPECT_EQ(s.height, 2);
}

TEST(CvSprite, DamagedFilesAreRefused) {
    struct Case {
        const char* what;
        Bytes file;
    };
    Bytes badMagic = Sprite(2, 2);
    badMagic[0] = 'X';
    Bytes headerOnly = Sprite(2, 2);
    // Ten bytes keep the magic and the version but end before the width at offset 12, so the size
    // fields can't be read.
    headerOnly.resize(10);
    Bytes huge = Sprite(1, 2);
    // 65535 x 65534 is 4294770690, more than a signed 32-bit number holds, while the file has two
    // data words. The height is even, so the odd height rule is not what refuses it.
    Put16(huge, 12, 0xFFFF);
    Put16(huge, 14, 0xFFFE);
    // Each file breaks one rule. Sprite(4, 3) has all of its 12 words, but three rows can't be
    // split into a picture and a mask of equal height.
    const Case cases[] = {
        {"bad magic", badMagic},      {"short data", Sprite(4, 4, '1', 15)}, {"odd height", Sprite(4, 3)},
        {"zero width", Sprite(0, 2)}, {"zero height", Sprite(2, 0)},         {"huge size", huge},
        {"header only", headerOnly},
    };
    for (const Case& c : cases) {
        // A new sprite for each case, so that pixels found afterwards could only come from the
        // failed parse.
        BRCVSprite s;
        EXPECT_FALSE(ParseSprite(c.file.data(), c.file.size(), s)) << c.what;
        EXPECT_FALSE(s.HasPixels()) << c.what;
    }
}

TEST(CvShape, RectanglesAndBatchesOf200) {
    // 450 records of 16 bytes and 7 bytes left over, which must not count as a rectangle.
    Bytes b(16 * 450 + 7);
    for (int i = 0; i < 450; ++i) {
        Put32(b, 16 * i, i);
        Put32(b, 16 * i + 4, 2 * i);
        Put32(b, 16 * i + 8, i + 10);
        Put32(b, 16 * i + 12, 2 * i + 1);
    }
    const auto rects = ParseShape(b.data(), b.size());
    ASSERT_EQ(rects.size(), 450u);
    const auto batches = SplitShape(rects);
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].rects.size(), 200u);
    EXPECT_EQ(batches[1].rects.size(), 200u);
    EXPECT_EQ(batches[2].rects.size(), 50u);
    // The bounds enclose the whole batch. Batch 1 holds rectangles 200 to 399: the left and top
    // come from the first (200, 2 x 200 = 400), the right and bottom from the last (399 + 10 =
    // 409, 2 x 399 + 1 = 799).
    EXPECT_EQ(batches[1].bounds.left, 200);
    EXPECT_EQ(batches[1].bounds.top, 400);
    EXPECT_EQ(batches[1].bounds.right, 409);
    EXPECT_EQ(batches[1].bounds.bottom, 799);
}

// A RIFF wave with a chunk before "fmt " and a data chunk of n bytes (size field `declared`).
Bytes Wave(int n, uint32_t declared, uint32_t fmtSize = 16, bool pcm = true) {
    Bytes b;
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
    };
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    tag("RIFF");
    // The overall size stays 0, and the good waves below are still expected to parse.
    u32(0);
    tag("WAVE");
    tag("LIST");
    u32(4);
    tag("junk");
    tag("fmt ");
    // Only the size field follows the argument; the sixteen format bytes below are written
    // regardless. A size of 4000 thus points past the end, and 12 claims less than the fields
    // need.
    u32(fmtSize);
    // Format 1 is PCM; 3 is the floating-point format of RIFF waves.
    u16(pcm ? 1 : 3);
    u16(1);
    u32(22050);
    u32(44100);
    u16(2);
    u16(16);
    tag("data");
    // The declared size is independent of n, so a chunk can promise more than it holds.
    u32(declared);
    for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(i));
    return b;
}

TEST(CvWave, FormatAndSamplesAreFoundAndBounded) {
    BRCVWave w;
    Bytes ok = Wave(40, 40);
    ASSERT_TRUE(ParseWave(ok.data(), ok.size(), w));
    EXPECT_EQ(w.samplesPerSec, 22050u);
    EXPECT_EQ(w.sampleBytes, 40u);
    EXPECT_EQ(w.samples[1], 1);
    // A data size past the end is cut to the bytes present (whole frames).
    Bytes longer = Wave(41, 1000);
    ASSERT_TRUE(ParseWave(longer.data(), longer.size(), w));
    // The 41 bytes present hold 20 frames of 2 bytes; the odd last byte is dropped.
    EXPECT_EQ(w.sampleBytes, 40u);
    // The "fmt " tag is taken wherever it stands, also inside another chunk.
    Bytes inside = Wave(8, 8);
    std::memcpy(inside.data() + 20, "fmt ", 4);  // the LIST chunk's body
    // Offset 24 held the real "fmt " tag, which this size overwrites. The format then starts at
    // 28, where the old size field reads as format number 16.
    Put32(inside, 24, 16);
    EXPECT_FALSE(ParseWave(inside.data(), inside.size(), w));  // its "format" is not PCM
}

TEST(CvWave, DamagedWavesAreRefused) {
    Bytes noData = Wave(8, 8);
    // The last 16 bytes are the data tag, its size and eight samples, so this hits the tag itself.
    std::memcpy(noData.data() + noData.size() - 16, "dat_", 4);
    Bytes cut = Wave(8, 8);
    cut.resize(34);  // inside the format
    struct Case {
        const char* what;
        Bytes file;
    };
    const Case cases[] = {{"no data", noData},
                          {"format past the end", Wave(8, 8, 4000)},
                          {"short format", Wave(8, 8, 12)},
                          {"not PCM", Wave(8, 8, 16, false)},
                          {"cut in the format", cut},
                          {"empty data", Wave(0, 0)}};
    for (const Case& c : cases) {
        BRCVWave w;
        EXPECT_FALSE(ParseWave(c.file.data(), c.file.size(), w)) << c.what;
    }
}

// A BMP file: 40-byte header, the colour table, then the rows as given.
Bytes Bmp(int w, int h, int bpp, const Bytes& table, const Bytes& rows, uint32_t compression = 0) {
    Bytes b(14 + 40);
    b[0] = 'B', b[1] = 'M';
    // The pixels start after both headers and the table. This must be taken before the table is
    // appended, while b.size() is still 54: a table of 8 bytes gives 62.
    Put32(b, 10, static_cast<int32_t>(b.size() + table.size()));
    Put32(b, 14, 40);
    Put32(b, 18, w);
    Put32(b, 22, h);
    Put16(b, 26, 1);
    Put16(b, 28, static_cast<uint16_t>(bpp));
    Put32(b, 30, static_cast<int32_t>(compression));
    // A table entry takes four bytes, so 8 bytes are two colours.
    Put32(b, 46, static_cast<int32_t>(table.size() / 4));
    b.insert(b.end(), table.begin(), table.end());
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
}

TEST(CvPicture, EightTwentyFourAndThirtyTwoBitsBecomeRgb555) {
    BRCVPicture p;
    // 8 bits, bottom-up, two colours; index 5 lies past the table and reads as black.
    const Bytes table = {0, 0, 0, 0, 0xF8, 0x00, 0xF8, 0};  // black, magenta
    // Three pixels are padded to four bytes a row. The first row in the file, 1 5 0, is the lower
    // one, so the result begins with 0 1 1 from the second.
    Bytes eight = Bmp(3, 2, 8, table, {1, 5, 0, 0, 0, 1, 1, 0});
    ASSERT_TRUE(ParsePicture(eight.data(), eight.size(), p));
    ASSERT_EQ(p.width, 3);
    ASSERT_EQ(p.height, 2);
    // Table entries are stored blue, green, red; 0xF8 loses its low three bits and becomes 31.
    const uint16_t magenta = Rgb555(31, 0, 31);
    EXPECT_EQ(p.pixels, (std::vector<uint16_t>{0, magenta, magenta, magenta, 0, 0}));
    // 24 bits, top-down, rows padded to four bytes.
    Bytes rgb = Bmp(1, -2, 24, {}, {0xFF, 0, 0, 0, 0, 0xFF, 0, 0});
    ASSERT_TRUE(ParsePicture(rgb.data(), rgb.size(), p));
    // The bytes are in blue, green, red order, so FF 0 0 is blue. The negative height keeps the
    // first row on top.
    EXPECT_EQ(p.pixels, (std::vector<uint16_t>{Rgb555(0, 0, 31), Rgb555(0, 31, 0)}));
    Bytes quad = Bmp(1, 1, 32, {}, {0, 0xFF, 0xFF, 0});
    ASSERT_TRUE(ParsePicture(quad.data(), quad.size(), p));
    EXPECT_EQ(p.pixels, (std::vector<uint16_t>{Rgb555(31, 31, 0)}));
}

TEST(CvPicture, OtherFormatsAndOversizedPicturesAreRefused) {
    // Found by fuzzing: 82 bytes whose header asks for 8289 x 5993 at 32 bits. The scene takes at
    // most 8192 on a side; the picture is refused from its header, before any pixel area is made.
    const Bytes fuzzed = {0x42, 0x4d, 0x46, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x19,
                          0x28, 0x00, 0x00, 0x00, 0x61, 0x20, 0x00, 0x00, 0x97, 0xe8, 0xff, 0xff, 0x01, 0x00,
                          0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                          0x00, 0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00, 0x00, 0x52, 0x00, 0x00, 0xff, 0xfe,
                          0xff, 0xff, 0x01, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00,
                          0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xe8, 0xff, 0xff};
    struct Case {
        const char* what;
        Bytes file;
    };
    // The 8193 cases are one past the limit on each side; the tall one has a negative height, so
    // its size counts without the sign. In the last case the 'B' matches and the 'M' does not.
    const Case cases[] = {
        {"fuzzed oversized header", fuzzed},
        {"16 bits", Bmp(1, 1, 16, {}, {0, 0, 0, 0})},
        {"4 bits", Bmp(1, 1, 4, {0, 0, 0, 0}, {0, 0, 0, 0})},
        {"bit fields", Bmp(1, 1, 32, {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0}, {0, 0, 0, 0}, 3)},
        {"8193 wide", Bmp(8193, 1, 8, {}, {})},
        {"8193 rows", Bmp(1, -8193, 8, {}, {})},
        {"not a picture", Bytes(100, 0x42)},
    };
    for (const Case& c : cases) {
        BRCVPicture p;
        EXPECT_FALSE(ParsePicture(c.file.data(), c.file.size(), p)) << c.what;
        EXPECT_FALSE(p.HasPixels()) << c.what;
    }
}

}  // namespace
