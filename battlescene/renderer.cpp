/*
 * Copies masked sprites, blends, brightens and fills pixels in a surface, and works out which
 * background columns a frame shows. Both sprite copies pass their rectangle through one clipping
 * step and then walk the surviving rows, so the inner loops need no bounds tests. Side 0 is
 * mirrored only when the destination column is formed; backgrounds are copied unmirrored. Nothing
 * is remembered between calls except the target's pixels.
 */
#include "battlescene/renderer.h"

#include <algorithm>
#include <cstring>

namespace {

// The part of a sprite rectangle that lands on the target, in source and target terms.
struct Clip {
    int x, y, w, h;  // target corner (drawing columns) and size
    int sx, sy;      // source corner of the first column read and first row
    int dir;         // +1 reading left to right, -1 right to left
    bool empty;
};

// Cuts against the sheet first and the surface second, since each cut on the surface must move the
// source start by the same amount. Read backwards, sx 100 and w 50 start at column 149; with x at
// -10, 40 columns remain, starting at 139 and landing at 0.
Clip ClipRect(const BRCVSurface& target, const BRCVSprite& s, int x, int y, int w, int h, int sx, int sy,
              bool forward) {
    Clip c{};
    c.empty = true;
    // The source rectangle stays inside the sheet's picture rows.
    if (sx < 0) {
        // Going forward, the columns cut here would be read first, so the target corner moves
        // right; going backwards they would come last and the copy only gets shorter.
        w += sx;
        x += forward ? -sx : 0;
        sx = 0;
    }
    if (sy < 0) {
        h += sy;
        y -= sy;
        sy = 0;
    }
    w = std::min({w, s.width, s.width - sx});
    h = std::min({h, s.Rows(), s.Rows() - sy});
    if (w <= 0 || h <= 0) return c;
    c.dir = forward ? 1 : -1;
    int first = forward ? sx : sx + w - 1;
    if (x < 0) {
        w += x;
        first += c.dir * -x;
        x = 0;
    }
    w = std::min(w, target.width - x);
    if (y < 0) {
        h += y;
        sy -= y;
        y = 0;
    }
    h = std::min(h, kCvSurfaceHeight - y);
    if (w <= 0 || h <= 0) return c;
    c.x = x;
    c.y = y;
    c.w = w;
    c.h = h;
    c.sx = first;
    c.sy = sy;
    c.empty = false;
    return c;
}

}  // namespace

void BlitSprite(BRCVSurface& target, const BRCVSprite* sprite, int x, int y, int w, int h, int sx, int sy,
                int side, bool forward) {
    if (!sprite || !sprite->HasPixels()) return;
    const Clip c = ClipRect(target, *sprite, x, y, w, h, sx, sy, forward);
    if (c.empty) return;
    // A mask word of 0 clears the destination, so the picture word replaces it. Where the mask
    // keeps bits, the picture must hold 0 in them or the addition would carry.
    const uint16_t* pix = sprite->Pixels();
    const uint16_t* mask = sprite->Mask();
    const int W = target.width;
    for (int row = 0; row < c.h; ++row) {
        uint16_t* dst = target.Row(c.y + row);
        const size_t base = static_cast<size_t>(c.sy + row) * sprite->width;
        int col = c.sx;
        if (side == 0) {
            uint16_t* d = dst + (W - 1 - c.x);
            for (int i = 0; i < c.w; ++i, col += c.dir, --d)
                *d = static_cast<uint16_t>((*d & mask[base + col]) + pix[base + col]);
        } else {
            uint16_t* d = dst + c.x;
            for (int i = 0; i < c.w; ++i, col += c.dir, ++d)
                *d = static_cast<uint16_t>((*d & mask[base + col]) + pix[base + col]);
        }
    }
}

void BlendRow(uint16_t* dst, const uint16_t* src, const uint16_t* mask, int count, int step, int level) {
    if (level < 1 || level > 16) return;
    // Weights as sums of halves, quarters, eighths and sixteenths of whole 15-bit words.
    auto part = [](uint16_t v, int weight16) {
        // After a shift by k, low bits of one channel would sit at the top of the channel below;
        // kKeep[k] clears them. Each term rounds down: white over white at level 8 gives 15 + 15 =
        // 30.
        static const uint16_t kKeep[5] = {0x7FFF, 0x3DEF, 0x1CE7, 0x0C63, 0x0421};
        uint16_t sum = 0;
        // Weight 5 is 4 + 1, a quarter plus a sixteenth.
        for (int k = 1; k <= 4; ++k)
            if (weight16 & (16 >> k)) sum = static_cast<uint16_t>(sum + ((v >> k) & kKeep[k]));
        return sum;
    };
    for (int i = 0; i < count; ++i, dst += step) {
        if (mask[i] != 0) continue;
        // Weight 16 has none of the four bits that part tests and would come out as 0, so the full
        // level copies the colour directly.
        if (level == 16) {
            *dst = src[i];
        } else if (level <= 8) {
            *dst = static_cast<uint16_t>(part(*dst, 16 - level) + part(src[i], level));
        } else {
            *dst = static_cast<uint16_t>(part(src[i], level) + part(*dst, 16 - level));
        }
    }
}

void BlitBlended(BRCVSurface& target, const BRCVSprite* sprite, int x, int y, int w, int h, int sx, int sy,
                 int level, int side) {
    if (!sprite || !sprite->HasPixels() || level < 1 || level > 16) return;
    const Clip c = ClipRect(target, *sprite, x, y, w, h, sx, sy, true);
    if (c.empty) return;
    const int W = target.width;
    for (int row = 0; row < c.h; ++row) {
        const size_t base = static_cast<size_t>(c.sy + row) * sprite->width + c.sx;
        uint16_t* dst = target.Row(c.y + row) + (side == 0 ? W - 1 - c.x : c.x);
        BlendRow(dst, sprite->Pixels() + base, sprite->Mask() + base, c.w, side == 0 ? -1 : 1, level);
    }
}

void BrightenPixels(uint16_t* pixels, int grey, int count) {
    grey = std::clamp(grey, 0, 31);
    // Two pixels a 32-bit word; a per-channel saturating add: the low four bits of each channel
    // are added without carries crossing channels, the top bits decide the overflow, and an
    // overflowing channel is filled with ones.
    const uint32_t g = static_cast<uint32_t>(grey) * 0x0421u;
    const uint32_t b = g | g << 16;
    constexpr uint32_t kTop = 0x42104210u;
    for (int i = 0; i + 1 < count; i += 2) {
        uint32_t a;
        std::memcpy(&a, pixels + i, 4);
        // Channel 20 plus grey 15: the low parts 4 + 15 make 19, which carries into the top bit;
        // as exactly one operand has that bit set, the channel overflows and is filled to 31. With
        // grey 5 the low sum 9 has no carry, and the xor puts the top bit back for 25.
        const uint32_t low = (a & ~kTop & 0x7FFF7FFFu) + (b & ~kTop & 0x7FFF7FFFu);
        const uint32_t t = (a ^ b) & kTop;
        const uint32_t over = ((a & b) | (low & t)) & kTop;
        const uint32_t fill = (over << 1) - (over >> 4);
        const uint32_t out = ((low ^ t) | fill) & 0x7FFF7FFFu;
        std::memcpy(pixels + i, &out, 4);
    }
}

void FillRect(BRCVSurface& target, int x0, int y0, int x1, int y1, uint16_t colour, int side) {
    const int W = target.width;
    if (x1 <= 0 || x0 >= W || y1 <= 0 || y0 >= kCvSurfaceHeight) return;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, W);
    y1 = std::min(y1, kCvSurfaceHeight);
    for (int y = y0; y < y1; ++y) {
        uint16_t* row = target.Row(y);
        // The half-open range x0 to x1 becomes W - x1 to W - x0: columns 0 to 9 of a 500-wide
        // surface fill 490 to 499.
        if (side == 0)
            std::fill(row + (W - x1), row + (W - x0), colour);
        else
            std::fill(row + x0, row + x1, colour);
    }
}

int BackgroundSpans(int frame, int side, int W, bool wideSide, bool scroll, bool sea, int delay0,
                    BRCVSpan (&out)[2]) {
    // The strip runs 0, 1, 2, 1 in steps of 12 frames, with side 1 one step ahead. Frame 30 and
    // delay0 7 on side 0 give 37 / 12 = 3, so column 500.
    if (sea) {
        const int k = ((frame + (delay0 % 15) + 12 * side) / 12) % 4;
        static const int kColumn[4] = {0, 1, 2, 1};
        out[0] = BRCVSpan{kColumn[k < 0 ? 0 : k] * 500, 0, 500};
        return 1;
    }
    if (scroll) {
        const int v = wideSide ? 5 : 20;
        int e = (frame * v) % 960;
        if (e < 0) e += 960;
        // The picture moves left: at frame 30 and speed 20, e is 600, so source 600 fills 360
        // columns and source 0 the other 140 of a 500-wide window.
        if (side == 0) {
            const int s = 960 - e;
            if (s > W) {
                out[0] = BRCVSpan{e, 0, W};
                return 1;
            }
            out[0] = BRCVSpan{e, 0, s};
            out[1] = BRCVSpan{0, s, e + W - 960};
            return out[1].width > 0 ? 2 : 1;
        }
        // Here it moves right: e 200 puts source 0 at column 200 and fills the columns before it
        // from source 760.
        if (e > W) {
            out[0] = BRCVSpan{960 - e, 0, W};
            return 1;
        }
        out[0] = BRCVSpan{0, e, W - e};
        out[1] = BRCVSpan{960 - e, 0, e};
        return out[1].width > 0 ? 2 : 1;
    }
    // A still picture fills the window from (0, 0), on the wide side too.
    out[0] = BRCVSpan{0, 0, W};
    return 1;
}

// Rows are copied singly because the picture stores its top row first and the surface its bottom
// row. A picture lower than the window leaves the rows below it as they were.
void CopyBackground(BRCVSurface& target, const BRCVPicture& picture, const BRCVSpan* spans, int count) {
    if (!picture.HasPixels()) return;
    const int rows = std::min(picture.height, kCvSurfaceHeight);
    for (int i = 0; i < count; ++i) {
        BRCVSpan s = spans[i];
        if (s.srcX < 0 || s.dstX < 0) continue;
        s.width = std::min({s.width, picture.width - s.srcX, target.width - s.dstX});
        if (s.width <= 0) continue;
        for (int y = 0; y < rows; ++y)
            std::memcpy(target.Row(y) + s.dstX,
                        picture.pixels.data() + static_cast<size_t>(y) * picture.width + s.srcX,
                        static_cast<size_t>(s.width) * 2);
    }
}

int SplashFrame(int t) {
    // Four pictures last 4 frames each, the next four 5 each: t 17 shows picture 4.
    static const int kEnds[8] = {4, 8, 12, 16, 21, 26, 31, 36};
    if (t < 0) return -1;
    for (int k = 0; k < 8; ++k)
        if (t < kEnds[k]) return k;
    return -1;
}

int StripFrame(int t, int divisor) {
    if (t < 0 || divisor <= 0) return -1;
    const int k = t / divisor;
    return k < 8 ? k : -1;
}
