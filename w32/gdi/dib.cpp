/*
 * Turns a device-independent bitmap into 32-bit surface pixels in two steps that must run in
 * order. CheckDib reads the header, rejects what cannot be converted and returns a DibLayout;
 * DibToSurface then relies on that layout for row positions, table size and masks, and checks
 * nothing again. A Channel per colour widens masked 16 and 32 bpp pixels to 8 bits.
 */
#include "w32/gdi/dib.h"

#include <bit>
#include <cstring>
#include <vector>

#include "w32/gdi/objects.h"
#include "w32/sys/bytes.h"

namespace w32::gdi {

namespace {

// One channel of a masked pixel scaled to 8 bits by bit replication (5 bits: v << 3 | v >> 2).
struct Channel {
    uint32_t mask = 0;
    int shift = 0, bits = 0;
    explicit Channel(uint32_t m) : mask(m) {
        if (m) {
            shift = std::countr_zero(m);
            bits = std::popcount(m);
        }
    }
    uint32_t Get(uint32_t v) const {
        if (!bits) return 0;
        uint32_t c = (v & mask) >> shift;
        if (bits >= 8) return (c >> (bits - 8)) & 0xFF;
        uint32_t out = 0;
        // Each pass places another copy of c below the last until 8 bits are full, and the copy
        // that sticks out is shifted right. With 3 bits, c = 5 gives 0xA0, then 0x14, then 5 >> 1
        // = 2, together 0xB6.
        for (int have = 0; have < 8; have += bits)
            out |= (have + bits <= 8) ? c << (8 - have - bits) : c >> (have + bits - 8);
        return out & 0xFF;
    }
};

}  // namespace

std::optional<DibLayout> CheckDib(const BITMAPINFO* info, size_t infoBytes) {
    if (!info || infoBytes < sizeof(BITMAPINFOHEADER)) return std::nullopt;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize != sizeof(BITMAPINFOHEADER) || h.biPlanes != 1) return std::nullopt;
    int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return std::nullopt;
    // Widened to 64 bits before negating, since the most negative 32-bit height has no positive
    // 32-bit counterpart.
    int64_t height = h.biHeight < 0 ? -int64_t{h.biHeight} : int64_t{h.biHeight};
    if (!SizeAllowed(h.biWidth, height)) return std::nullopt;
    DibLayout l;
    l.width = h.biWidth;
    l.height = static_cast<int>(height);
    l.bottomUp = h.biHeight > 0;
    l.bpp = bpp;
    // Rounds the row up to whole 32-bit units: 3 pixels at 24 bpp are 72 bits, (72 + 31) / 32 = 3
    // units, so 12 bytes.
    l.stride = ((static_cast<size_t>(l.width) * bpp + 31) / 32) * 4;
    l.imageBytes = l.stride * l.height;
    if (h.biSizeImage != 0 && h.biSizeImage < l.imageBytes) return std::nullopt;
    if (bpp <= 8) {
        uint32_t max = 1u << bpp;
        if (h.biClrUsed > max) return std::nullopt;
        l.colours = h.biClrUsed ? static_cast<int>(h.biClrUsed) : static_cast<int>(max);
    } else if (h.biClrUsed > 256) {
        return std::nullopt;
    }
    l.infoBytes = sizeof(BITMAPINFOHEADER) + static_cast<size_t>(l.colours) * 4;
    if (h.biCompression == BI_BITFIELDS) {
        if (bpp != 16 && bpp != 32) return std::nullopt;
        l.infoBytes = sizeof(BITMAPINFOHEADER) + 12;
        // Tested here as well as at the end because the masks right behind the header are read
        // next.
        if (infoBytes < l.infoBytes) return std::nullopt;
        const uint8_t* m = reinterpret_cast<const uint8_t*>(info) + sizeof(BITMAPINFOHEADER);
        for (int i = 0; i < 3; ++i) l.masks[i] = Le32(m + 4 * i);
        if (!l.masks[0] || !l.masks[1] || !l.masks[2]) return std::nullopt;
        if (bpp == 16 && ((l.masks[0] | l.masks[1] | l.masks[2]) >> 16)) return std::nullopt;
    } else if (h.biCompression == BI_RGB) {
        if (bpp == 16) l.masks[0] = 0x7C00, l.masks[1] = 0x3E0, l.masks[2] = 0x1F;
        if (bpp >= 24) l.masks[0] = 0xFF0000, l.masks[1] = 0xFF00, l.masks[2] = 0xFF;
    } else {
        return std::nullopt;
    }
    if (infoBytes < l.infoBytes) return std::nullopt;
    return l;
}

void DibToSurface(const DibLayout& l, const BITMAPINFO* info, const uint8_t* bits, Surface& out) {
    out.Reset(l.width, l.height, 32);
    std::vector<uint32_t> table(l.colours);
    const uint8_t* t = reinterpret_cast<const uint8_t*>(info) + sizeof(BITMAPINFOHEADER);
    for (int i = 0; i < l.colours; ++i)
        table[i] = (uint32_t{t[4 * i + 2]} << 16) | (t[4 * i + 1] << 8) | t[4 * i];
    Channel r(l.masks[0]), g(l.masks[1]), b(l.masks[2]);
    for (int y = 0; y < l.height; ++y) {
        // Surface row 0 is the top, so a bottom-up image of 4 rows takes row 0 from source row 3.
        const uint8_t* src = bits + static_cast<size_t>(l.bottomUp ? l.height - 1 - y : y) * l.stride;
        uint32_t* dst = out.Row32(y);
        for (int x = 0; x < l.width; ++x) {
            uint32_t rgb;
            if (l.bpp <= 8) {
                int perByte = 8 / l.bpp;
                // The leftmost pixel sits in the highest bits: at 4 bpp, x = 3 is in byte 1 with
                // shift 8 - 4 * 2 = 0, the low half.
                int shift = 8 - l.bpp * (x % perByte + 1);
                uint32_t index = (src[x / perByte] >> shift) & ((1u << l.bpp) - 1);
                rgb = index < table.size() ? table[index] : 0;
            } else if (l.bpp == 24) {
                const uint8_t* p = src + 3 * x;
                rgb = (uint32_t{p[2]} << 16) | (p[1] << 8) | p[0];
            } else {
                uint32_t v = l.bpp == 16 ? uint32_t{Le16(src + 2 * x)} : Le32(src + 4 * x);
                rgb = (r.Get(v) << 16) | (g.Get(v) << 8) | b.Get(v);
            }
            dst[x] = rgb | 0xFF000000u;
        }
    }
}

}  // namespace w32::gdi
