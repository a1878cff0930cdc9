#pragma once
// The battle scene's own data files in cv/: the per-weapon unit records, the sprite sheets, the
// window shapes and the waves. Every reader takes the bytes of a whole file and refuses what
// does not fit: counts, sizes and offsets are checked against the bytes present.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kCvUnitRecordSize = 72;
constexpr int kCvMaxUnitRecords = 2000;
constexpr int kCvArmEntries = 5;
constexpr int kCvCategoryCount = 40;
constexpr int kCvNoSceneCategory = 33;  // what an out-of-range category is treated as
constexpr int kCvAnimationTypes = 86;
// Largest sprite sheet accepted: 4096 columns, 4096 picture rows (plus as many mask rows).
constexpr int kCvMaxSpriteWidth = 4096;
constexpr int kCvMaxSpriteHeight = 8192;

struct BRCVArmEntry {
    int32_t animation = 0;  // 0 none, 1-85
    int32_t muzzleX = 0;
    int32_t muzzleY = 0;
};

struct BRCVUnitRecord {
    int32_t layer = 0;     // 0 high air, 1 low air, 2 ground, 3 sea surface, 4 undersea
    int32_t category = 0;  // 0-39
    BRCVArmEntry arms[kCvArmEntries];
    int32_t picture = 0;
};

// At most 2000 whole records of the first 144000 bytes. A category outside 0-39 becomes 33 (no
// scene) and an animation type outside 0-85 becomes 0, so neither can index a table.
std::vector<BRCVUnitRecord> ParseUnitTable(const uint8_t* data, size_t size);

// A sprite sheet: W columns, H rows of which the first H/2 are the picture and the rest its mask
// (0x0000 opaque, 0xFFFF transparent). One block of W x H words: pixels, then the mask.
struct BRCVSprite {
    int kind = 0;
    int id = 0;
    int width = 0;
    int height = 0;  // the height field: picture rows + mask rows
    std::vector<uint16_t> words;

    bool HasPixels() const { return !words.empty(); }
    int Rows() const { return height / 2; }  // picture rows
    const uint16_t* Pixels() const { return words.data(); }
    const uint16_t* Mask() const { return words.data() + static_cast<size_t>(width) * Rows(); }
    void Free() { *this = BRCVSprite{}; }
};

// "BRCV" then either '1' with a 16-byte header (u16 W at 12, u16 H at 14) or the 8-byte header
// (u16 W at 4, u16 H at 6). Refused: a bad magic, a zero, odd or oversized size, fewer than
// W x H x 2 data bytes.
bool ParseSprite(const uint8_t* data, size_t size, BRCVSprite& out);

// A window shape: rectangles {left, top, right, bottom} of four signed 32-bit values.
struct BRCVRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};
// The most rectangles a shape file may hold (the shipped shapes have under a hundred): the
// window's region is built from them batch by batch, in time that grows faster than their count.
constexpr size_t kCvMaxShapeRects = 4096;
std::vector<BRCVRect> ParseShape(const uint8_t* data, size_t size);

// One batch of a shape's region data: at most 200 rectangles and their bounding rectangle.
struct BRCVShapeBatch {
    BRCVRect bounds;
    std::vector<BRCVRect> rects;
};
std::vector<BRCVShapeBatch> SplitShape(const std::vector<BRCVRect>& rects);

// The "fmt " structure and the samples of a wave, found by searching for the two tags.
struct BRCVWave {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    const uint8_t* samples = nullptr;
    size_t sampleBytes = 0;
};
// Both tags are searched byte by byte from the start. The format must lie wholly in the file,
// hold at least 16 bytes and be PCM; the data size is cut to the bytes present.
bool ParseWave(const uint8_t* data, size_t size, BRCVWave& out);

// Reads a whole file; false when it cannot be opened or is larger than limit.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t limit = size_t{64} << 20);
