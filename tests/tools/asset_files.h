// Small readers of the generated files, independent of the generator's own code.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace assettest {

// Decodes generated BMP and WAV files from their raw bytes so that tests can check layout and
// content. ReadFile loads a whole file, U32 and U16 pull little-endian fields out of it, and
// ReadBmp and ReadWav use them to fill a Bmp or a Wav. A malformed file is reported through the
// error text, so callers check that first and only then trust the other fields or call At. A file
// that cannot be opened gives no bytes and ends as "not a BMP" or "not RIFF/WAVE".
inline std::vector<uint8_t> ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

// A field that would run past the end reads as 0, so a truncated file can be probed without a size
// check first.
inline uint32_t U32(const std::vector<uint8_t>& b, size_t o) {
    return o + 4 <= b.size() ? b[o] | b[o + 1] << 8 | b[o + 2] << 16 | static_cast<uint32_t>(b[o + 3]) << 24
                             : 0;
}
inline uint32_t U16(const std::vector<uint8_t>& b, size_t o) {
    return o + 2 <= b.size() ? b[o] | b[o + 1] << 8 : 0;
}

struct Px {
    uint8_t r, g, b;
    bool Key() const { return r == 0 && g == 0 && b == 0; }
};

// A BMP as the program's loader sees it: 40-byte header, bottom-up rows.
struct Bmp {
    std::string error;  // empty when the file is a plain BMP we can read
    int width = 0, height = 0, bits = 0;
    uint32_t colours = 0, dataOffset = 0;
    std::vector<uint8_t> bytes;

    // Rows are padded to 4 bytes, so width 5 takes 16 bytes, not 15. Row y = 0 is the top and is
    // stored last. Nothing is bounds-checked: x and y must lie inside an error-free 24-bit
    // picture.
    Px At(int x, int y) const {
        const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
        size_t o = dataOffset + static_cast<size_t>(height - 1 - y) * stride + static_cast<size_t>(x) * 3;
        return {bytes[o + 2], bytes[o + 1], bytes[o]};
    }
};

inline Bmp ReadBmp(const std::filesystem::path& p) {
    Bmp bmp;
    bmp.bytes = ReadFile(p);
    const auto& b = bmp.bytes;
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') {
        bmp.error = "not a BMP";
        return bmp;
    }
    // From here on a later failing check replaces the message of an earlier one.
    if (U32(b, 14) != 40) bmp.error = "info header is not 40 bytes";
    bmp.width = static_cast<int>(U32(b, 18));
    bmp.height = static_cast<int>(U32(b, 22));
    bmp.bits = static_cast<int>(U16(b, 28));
    bmp.colours = U32(b, 46);
    bmp.dataOffset = U32(b, 10);
    if (U32(b, 30) != 0) bmp.error = "compressed";
    if (bmp.bits == 24) {
        uint64_t need = bmp.dataOffset + static_cast<uint64_t>((bmp.width * 3 + 3) & ~3) * bmp.height;
        if (need > b.size()) bmp.error = "pixel data short";
    }
    if (U32(b, 2) != b.size()) bmp.error = "file size field wrong";
    return bmp;
}

// A WAV walked as the sound manager walks it: "fmt " at offset 12, chunks stepped by 8 + n.
struct Wav {
    std::string error;
    int channels = 0, rate = 0, bits = 0;
    uint32_t dataBytes = 0;
    double Seconds() const {
        // Mono 16-bit at 22050 Hz is 44100 bytes a second, so 4410 bytes give 0.1.
        return rate && channels && bits ? dataBytes / double(rate * channels * bits / 8) : 0;
    }
};

inline Wav ReadWav(const std::filesystem::path& p) {
    Wav w;
    auto b = ReadFile(p);
    auto tag = [&](size_t o, const char* t) {
        return o + 4 <= b.size() && std::equal(t, t + 4, b.begin() + o);
    };
    if (!tag(0, "RIFF") || !tag(8, "WAVE")) {
        w.error = "not RIFF/WAVE";
        return w;
    }
    if (!tag(12, "fmt ") || U32(b, 16) < 16) {
        w.error = "fmt is not the first chunk";
        return w;
    }
    if (U16(b, 20) != 1) w.error = "not PCM";
    w.channels = static_cast<int>(U16(b, 22));
    w.rate = static_cast<int>(U32(b, 24));
    w.bits = static_cast<int>(U16(b, 34));
    // The walk starts on "fmt " itself; with a 16-byte body the next chunk is at 12 + 8 + 16 = 36.
    size_t o = 12;
    while (o + 8 <= b.size()) {
        uint32_t n = U32(b, o + 4);
        if (tag(o, "data")) {
            w.dataBytes = n;
            if (o + 8 + n > b.size()) w.error = "data runs past the end";
            return w;
        }
        if (n & 1) w.error = "odd-length chunk before data";
        o += 8 + n;  // no pad byte, as the program's reader steps
    }
    w.error = "no data chunk";
    return w;
}

}  // namespace assettest
