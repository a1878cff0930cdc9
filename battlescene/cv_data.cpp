/*
 * Turns the raw bytes of the scene's files into checked structures: unit records, sprite sheets,
 * shape rectangles and wave headers. ReadWholeFile fills a buffer that can be handed to a parser,
 * and the parsers share no state, so they can run in any order. The little-endian readers check no
 * bounds, so each parser proves that the bytes are present before it reads them. Records, sprites
 * and rectangles are copied out, while a parsed wave keeps a pointer into the buffer it was given.
 */
#include "battlescene/cv_data.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "w32/sys/path.h"

namespace {

int32_t I32(const uint8_t* p) {
    // The bytes are widened to unsigned before shifting, because a top byte of 0x80 or more
    // shifted by 24 would not fit a signed int.
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}
uint32_t U32(const uint8_t* p) { return static_cast<uint32_t>(I32(p)); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// First position of the four-byte tag at or after from, or size when there is none.
size_t FindTag(const uint8_t* data, size_t size, const char* tag) {
    // Written as i + 4 <= size so that a buffer under four bytes ends the loop at once; size - 4
    // would wrap. A match counts at any offset, aligned or not.
    for (size_t i = 0; i + 4 <= size; ++i)
        if (std::memcmp(data + i, tag, 4) == 0) return i;
    return size;
}

}  // namespace

std::vector<BRCVUnitRecord> ParseUnitTable(const uint8_t* data, size_t size) {
    std::vector<BRCVUnitRecord> out;
    // The cap comes before the division, and a partial record at the end is dropped: 150 bytes
    // give 2 records and 6 ignored bytes.
    size = std::min<size_t>(size, static_cast<size_t>(kCvUnitRecordSize) * kCvMaxUnitRecords);
    const size_t count = size / kCvUnitRecordSize;
    out.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = data + i * kCvUnitRecordSize;
        BRCVUnitRecord& r = out[i];
        r.layer = I32(p);
        r.category = I32(p + 4);
        if (r.category < 0 || r.category >= kCvCategoryCount) r.category = kCvNoSceneCategory;
        for (int a = 0; a < kCvArmEntries; ++a) {
            // Arm entries are 12 bytes each from offset 8, so entry 4 covers bytes 56 to 67 and
            // the picture number follows at 68.
            r.arms[a].animation = I32(p + 8 + 12 * a);
            if (r.arms[a].animation < 0 || r.arms[a].animation >= kCvAnimationTypes) r.arms[a].animation = 0;
            r.arms[a].muzzleX = I32(p + 12 + 12 * a);
            r.arms[a].muzzleY = I32(p + 16 + 12 * a);
        }
        r.picture = I32(p + 68);
    }
    return out;
}

bool ParseSprite(const uint8_t* data, size_t size, BRCVSprite& out) {
    // Cleared before any check, so a refused sheet leaves no pixels and a zero size; kind and id
    // are left alone.
    out.words.clear();
    out.width = out.height = 0;
    if (size < 8 || std::memcmp(data, "BRCV", 4) != 0) return false;
    size_t offset = 0;
    int w = 0, h = 0;
    if (data[4] == '1') {
        if (size < 16) return false;
        w = U16(data + 12);
        h = U16(data + 14);
        offset = 16;
    } else {
        w = U16(data + 4);
        h = U16(data + 6);
        offset = 8;
    }
    if (w <= 0 || h <= 0 || (h & 1) || w > kCvMaxSpriteWidth || h > kCvMaxSpriteHeight) return false;
    const uint64_t bytes = static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * 2;
    // Both branches have already ensured size >= offset, so the subtraction cannot wrap. A 100 x
    // 80 sheet needs 16000 bytes after its header.
    if (bytes > size - offset) return false;
    out.words.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    const uint8_t* p = data + offset;
    for (size_t i = 0; i < out.words.size(); ++i) out.words[i] = U16(p + 2 * i);
    out.width = w;
    out.height = h;
    return true;
}

std::vector<BRCVRect> ParseShape(const uint8_t* data, size_t size) {
    std::vector<BRCVRect> out(size / 16);
    for (size_t i = 0; i < out.size(); ++i) {
        const uint8_t* p = data + 16 * i;
        out[i] = BRCVRect{I32(p), I32(p + 4), I32(p + 8), I32(p + 12)};
    }
    return out;
}

std::vector<BRCVShapeBatch> SplitShape(const std::vector<BRCVRect>& rects) {
    std::vector<BRCVShapeBatch> out;
    // 450 rectangles give batches of 200, 200 and 50; an empty shape gives no batch.
    for (size_t i = 0; i < rects.size(); i += 200) {
        BRCVShapeBatch b;
        b.bounds = BRCVRect{INT_MAX, INT_MAX, 0, 0};
        for (size_t j = i; j < rects.size() && j < i + 200; ++j) {
            const BRCVRect& r = rects[j];
            b.bounds.left = std::min(b.bounds.left, r.left);
            b.bounds.top = std::min(b.bounds.top, r.top);
            b.bounds.right = std::max(b.bounds.right, r.right);
            b.bounds.bottom = std::max(b.bounds.bottom, r.bottom);
            b.rects.push_back(r);
        }
        out.push_back(std::move(b));
    }
    return out;
}

bool ParseWave(const uint8_t* data, size_t size, BRCVWave& out) {
    out = BRCVWave{};
    const size_t fmt = FindTag(data, size, "fmt ");
    const size_t dat = FindTag(data, size, "data");
    // FindTag returns size for a missing tag, which also refuses an empty buffer.
    if (fmt >= size || dat >= size) return false;
    // The chunk's size and a 16-byte PCM format must lie inside the file.
    if (size - fmt < 8) return false;
    const uint32_t fmtSize = U32(data + fmt + 4);
    // The check above keeps size - fmt - 8 from wrapping.
    if (fmtSize < 16 || fmtSize > size - fmt - 8) return false;
    const uint8_t* f = data + fmt + 8;
    out.formatTag = U16(f);
    out.channels = U16(f + 2);
    out.samplesPerSec = U32(f + 4);
    out.avgBytesPerSec = U32(f + 8);
    out.blockAlign = U16(f + 12);
    out.bitsPerSample = U16(f + 14);
    if (out.formatTag != 1 || out.channels == 0 || out.blockAlign == 0) return false;
    if (size - dat < 8) return false;
    const size_t present = size - dat - 8;
    const size_t want = U32(data + dat + 4);
    // Points into the caller's buffer, which must outlive the wave.
    out.samples = data + dat + 8;
    out.sampleBytes = std::min(want, present);
    // Only whole sample blocks are kept: 1002 bytes with a block of 4 become 1000.
    out.sampleBytes -= out.sampleBytes % out.blockAlign;
    return out.sampleBytes > 0;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t limit) {
    out.clear();
    // The scene's folder comes from the program's own folder, a path in program form (Shift-JIS,
    // backslashes); the platform turns it into the host's path as every other file call does.
    std::string host;
    if (!w32::path::ToResolvedHost(path, host)) host = path;
    FILE* f = std::fopen(host.c_str(), "rb");
    if (!f) return false;
    bool ok = true;
    uint8_t buf[65536];
    for (;;) {
        const size_t n = std::fread(buf, 1, sizeof buf, f);
        if (n == 0) break;
        // Tested before appending, so out never grows past limit; a file of exactly limit bytes is
        // accepted.
        if (out.size() + n > limit) {
            ok = false;
            break;
        }
        out.insert(out.end(), buf, buf + n);
    }
    // fread returns 0 both at the end and on an error, and only ferror tells them apart. A partly
    // read file is discarded.
    if (std::ferror(f)) ok = false;
    std::fclose(f);
    if (!ok) out.clear();
    return ok;
}
