/*
 * Holds pictures as three bytes a pixel, top row first, and converts them to and from BMP files,
 * which store rows bottom first, in blue, green, red order and padded to multiples of 4 bytes.
 * Pixel access is bounds-checked: reads outside give the key colour and writes outside are
 * dropped, so painters can run over the edge. The colour helpers round and clamp each channel to
 * 0-255.
 */
#include "tools/assetgen/image.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

Image::Image(int w, int h, Rgb fill) : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 3) {
    Fill(0, 0, w, h, fill);
}

Rgb Image::Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return kKey;
    const uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 3];
    return {p[0], p[1], p[2]};
}

void Image::Set(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 3];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
}

void Image::Blit(const Image& src, int sx, int sy, int w, int h, int dx, int dy) {
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int fx = sx + x, fy = sy + y, tx = dx + x, ty = dy + y;
            // Skipped rather than read, since Get would return the key and paint black over the
            // target. Key pixels within the source are copied like others.
            if (fx < 0 || fy < 0 || fx >= src.w_ || fy >= src.h_) continue;
            Set(tx, ty, src.Get(fx, fy));
        }
    }
}

void Image::Fill(int x, int y, int w, int h, Rgb c) {
    // The limits are clipped first, so a rectangle wholly outside or of negative size fills
    // nothing.
    for (int j = std::max(0, y); j < std::min(h_, y + h); ++j)
        for (int i = std::max(0, x); i < std::min(w_, x + w); ++i) Set(i, j, c);
}

namespace {

// BMP numbers are stored low byte first.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// File header (14 bytes) and information header (40 bytes).
void PutHeaders(std::vector<uint8_t>& out, int w, int h, int bits, uint32_t paletteBytes,
                uint32_t imageBytes) {
    // The pixels start after the headers and palette: at 54 for 24-bit files, 1078 for 8-bit ones
    // with their 1024 palette bytes.
    uint32_t offset = 14 + 40 + paletteBytes;
    out.push_back('B');
    out.push_back('M');
    Put32(out, offset + imageBytes);
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(w));
    // A positive height marks the rows as bottom-up.
    Put32(out, static_cast<uint32_t>(h));
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(bits));
    Put32(out, 0);  // BI_RGB
    Put32(out, imageBytes);
    Put32(out, 2835);  // 72 dpi
    Put32(out, 2835);
    Put32(out, bits == 8 ? 256 : 0);
    Put32(out, 0);
}

}  // namespace

std::vector<uint8_t> EncodeBmp24(const Image& img) {
    const int w = img.Width(), h = img.Height();
    // Rounds the row up to a multiple of 4: 5 pixels take 15 bytes, stored as 16.
    const uint32_t stride = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
    std::vector<uint8_t> out;
    out.reserve(54 + stride * h);
    PutHeaders(out, w, h, 24, 0, stride * h);
    for (int y = h - 1; y >= 0; --y) {
        size_t start = out.size();
        for (int x = 0; x < w; ++x) {
            Rgb c = img.Get(x, y);
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
        }
        while (out.size() - start < stride) out.push_back(0);
    }
    return out;
}

std::vector<uint8_t> EncodeBmp8(int w, int h, const std::array<Rgb, 256>& palette,
                                const std::vector<uint8_t>& indexes) {
    const uint32_t stride = (static_cast<uint32_t>(w) + 3) & ~3u;
    std::vector<uint8_t> out;
    PutHeaders(out, w, h, 8, 1024, stride * h);
    for (const Rgb& c : palette) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    for (int y = h - 1; y >= 0; --y) {
        for (uint32_t x = 0; x < stride; ++x) {
            size_t i = static_cast<size_t>(y) * w + x;
            // Columns past w are padding, and pixels missing from a short index list become colour
            // 0.
            out.push_back(x < static_cast<uint32_t>(w) && i < indexes.size() ? indexes[i] : 0);
        }
    }
    return out;
}

// The difference is taken as int, so it may be negative: 200 towards 100 at t = 0.25 gives 175. A
// t outside 0 to 1 extrapolates up to the clamp.
Rgb Mix(Rgb a, Rgb b, double t) {
    auto m = [t](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>(std::clamp(std::lround(x + (y - x) * t), 0L, 255L));
    };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

Rgb Scale(Rgb c, double f) {
    auto s = [f](uint8_t x) { return static_cast<uint8_t>(std::clamp(std::lround(x * f), 0L, 255L)); };
    return {s(c.r), s(c.g), s(c.b)};
}

// The weights add up to 1, so the grey stays within a byte; amount 0 keeps the colour and 1 gives
// full grey.
Rgb Desaturate(Rgb c, double amount) {
    auto grey = static_cast<uint8_t>(std::lround(0.3 * c.r + 0.59 * c.g + 0.11 * c.b));
    return Mix(c, Rgb{grey, grey, grey}, amount);
}

}  // namespace assetgen

namespace assetgen {

Image DecodeBmp24(const std::vector<uint8_t>& b) {
    // Reads past the end give 0 instead of touching memory outside the buffer.
    auto u32 = [&](size_t o) -> uint32_t {
        return o + 4 <= b.size()
                   ? b[o] | b[o + 1] << 8 | b[o + 2] << 16 | static_cast<uint32_t>(b[o + 3]) << 24
                   : 0;
    };
    auto u16 = [&](size_t o) -> uint32_t { return o + 2 <= b.size() ? b[o] | b[o + 1] << 8 : 0; };
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || u32(14) != 40 || u16(28) != 24) return {};
    int w = static_cast<int>(u32(18)), h = static_cast<int>(u32(22));
    uint32_t off = u32(10), stride = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
    // Top-down files have a negative height and are refused here. The size limit keeps stride * h
    // small, and the 64-bit sum cannot wrap, so every pixel read below lies inside the buffer.
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384 || off + static_cast<uint64_t>(stride) * h > b.size())
        return {};
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Flips the rows back: with h = 3, picture row 0 is file row 2.
            size_t o = off + static_cast<size_t>(h - 1 - y) * stride + x * 3;
            img.Set(x, y, {b[o + 2], b[o + 1], b[o]});
        }
    return img;
}

}  // namespace assetgen
