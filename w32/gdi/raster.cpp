/*
 * Combines and copies pixels between surfaces of 32, 16 and 1 bits per pixel. Blit drops work that
 * can paint nothing, clips the destination, then goes one of three ways: a fill without source,
 * BlitPlain for equal positive sizes, or a stretch through the maps MapAxis builds. On the general
 * path a row is read as bare values, turned into the destination's format by Converter and merged
 * by RopRow; straight 32-bit copies skip those steps. Row functions check no bounds, so clipping
 * has to come first. No lock is taken here.
 */
#include "w32/gdi/raster.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace w32::gdi {

namespace {

// Or-ed into each 32-bit pixel painted, so the top byte ends as 0xFF whatever the source or raster
// function left there. Key comparisons mask it off first.
constexpr uint32_t kAlpha = 0xFF000000u;

// The bits of a value that carry colour. Inverting functions set the high bits too, and this mask
// cuts them: for mono, ~1 is 0xFFFFFFFE, which masks to 0.
uint32_t ValueMask(const Surface& s) { return s.bpp == 32 ? 0xFFFFFFu : s.bpp == 16 ? 0x7FFFu : 1u; }

// Reads a row span [x0, x0 + n) of values in the surface's own space.
void ReadRow(const Surface& s, int y, int x0, int n, uint32_t* out) {
    // The span must already lie inside the surface. A mono surface holds one byte per pixel, so x0
    // is a byte index there, not a bit index.
    const uint8_t* row = s.Row(y);
    if (s.bpp == 32) {
        auto* p = reinterpret_cast<const uint32_t*>(row) + x0;
        for (int i = 0; i < n; ++i) out[i] = p[i] & 0xFFFFFF;
    } else if (s.bpp == 16) {
        auto* p = reinterpret_cast<const uint16_t*>(row) + x0;
        for (int i = 0; i < n; ++i) out[i] = p[i] & 0x7FFF;
    } else {
        for (int i = 0; i < n; ++i) out[i] = row[x0 + i] & 1;
    }
}

// Converts values of the source's space to the destination's, with the mono rules:
// colour -> mono: equal to the source background gives 1; mono -> colour: 1 is the destination
// background, 0 its text colour.
struct Converter {
    int from, to;
    // srcBk is held in the source's format, the other two in the destination's, so Run can compare
    // and store without converting again.
    uint32_t srcBk, text, bk;
    Converter(const Surface& src, const Surface& dst, const BlitContext& ctx)
        : from(src.bpp),
          to(dst.bpp),
          srcBk(ColorToValue(src, ctx.srcBk)),
          text(ColorToValue(dst, ctx.dstText)),
          bk(ColorToValue(dst, ctx.dstBk)) {}
    // Works in place, so a caller that still needs the source values, as the key test does, must
    // keep a copy. Equal depths pass through: a mono to mono blit ignores text and background
    // colours.
    void Run(uint32_t* v, int n) const {
        if (from == to) return;
        if (from == 1) {
            for (int i = 0; i < n; ++i) v[i] = v[i] ? bk : text;
        } else if (to == 1) {
            // Equality is tested in the source's own format. On a 16-bit source, two colours that
            // share a 15-bit value both count as background.
            for (int i = 0; i < n; ++i) v[i] = v[i] == srcBk ? 1 : 0;
        } else if (from == 16) {
            for (int i = 0; i < n; ++i) v[i] = Rgb555ToRgb(v[i]);
        } else {
            for (int i = 0; i < n; ++i) v[i] = RgbTo555(v[i]);
        }
    }
};

// Evaluates a raster function for 32 bit positions at once. Bit i of f is the result for the
// inputs spelled by i: pattern is worth 4, source 2, destination 1. For 0xFB only bit 2 is clear,
// so the result is 0 just where pattern is 0, source 1 and destination 0, which is pattern |
// ~source | destination.
uint32_t Ternary(uint32_t f, uint32_t p, uint32_t s, uint32_t d) {
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i) {
        if (!((f >> i) & 1)) continue;
        // 0xF0, 0xCC and 0xAA are the columns of that table: bit i of each says whether the input
        // is 1 in case i. An input that is 0 there enters inverted, so each term is true in
        // exactly one case.
        uint32_t term = ((0xF0 >> i) & 1) ? p : ~p;
        term &= ((0xCC >> i) & 1) ? s : ~s;
        term &= ((0xAA >> i) & 1) ? d : ~d;
        r |= term;
    }
    return r;
}

template <class T, class Op>
void ApplyRow(T* d, const uint32_t* s, int n, uint32_t mask, uint32_t alpha, Op op) {
    // The mask comes after the operation and the alpha last, so op may leave rubbish in the high
    // bits. For 8-bit and 16-bit rows alpha is 0.
    for (int i = 0; i < n; ++i) d[i] = static_cast<T>((op(s[i], static_cast<uint32_t>(d[i])) & mask) | alpha);
}

template <class T>
void ApplyRopRow(T* d, const uint32_t* s, int n, uint32_t f, uint32_t p, uint32_t mask, uint32_t alpha) {
    // The function is chosen once per row, and each lambda gives its own tight loop. The cases
    // must agree with Ternary: 0x5A, for example, is pattern xor destination, 0xF0 ^ 0xAA. Codes
    // not listed still work, at the cost of up to eight terms per pixel.
    switch (f) {
        case 0xCC:
            return ApplyRow(d, s, n, mask, alpha, [](uint32_t sv, uint32_t) { return sv; });
        case 0x88:
            return ApplyRow(d, s, n, mask, alpha, [](uint32_t sv, uint32_t dv) { return sv & dv; });
        case 0xEE:
            return ApplyRow(d, s, n, mask, alpha, [](uint32_t sv, uint32_t dv) { return sv | dv; });
        case 0x66:
            return ApplyRow(d, s, n, mask, alpha, [](uint32_t sv, uint32_t dv) { return sv ^ dv; });
        case 0x33:
            return ApplyRow(d, s, n, mask, alpha, [](uint32_t sv, uint32_t) { return ~sv; });
        case 0x00:
            // On a 32-bit surface the alpha still goes in, so the stored pixel is 0xFF000000,
            // opaque black.
            return ApplyRow(d, s, n, mask, alpha, [](uint32_t, uint32_t) { return 0u; });
        case 0xFF:
            return ApplyRow(d, s, n, mask, alpha, [](uint32_t, uint32_t) { return ~0u; });
        case 0xF0:
            return ApplyRow(d, s, n, mask, alpha, [p](uint32_t, uint32_t) { return p; });
        case 0x55:
            return ApplyRow(d, s, n, mask, alpha, [](uint32_t, uint32_t dv) { return ~dv; });
        case 0x5A:
            return ApplyRow(d, s, n, mask, alpha, [p](uint32_t, uint32_t dv) { return p ^ dv; });
        default:
            return ApplyRow(d, s, n, mask, alpha,
                            [f, p](uint32_t sv, uint32_t dv) { return Ternary(f, p, sv, dv); });
    }
}

// Applies the ROP to one destination row span with converted source values (null: no source).
void RopRow(Surface& dst, int y, int x0, int n, const uint32_t* src, uint32_t f, uint32_t p,
            const std::optional<uint32_t>& key, const uint32_t* keyTest) {
    // src holds values in the destination's format, while keyTest and key are in the source's.
    // With a key set, src and keyTest must both be non-null and cover n pixels.
    uint8_t* row = dst.Row(y);
    uint32_t mask = ValueMask(dst);
    if (key) {
        // Keyed: only the pixels whose source is not the key go through the ROP.
        for (int i = 0; i < n; ++i) {
            if (keyTest[i] == *key) continue;
            int j = i;
            while (j < n && keyTest[j] != *key) ++j;
            RopRow(dst, y, x0 + i, j - i, src + i, f, p, std::nullopt, nullptr);
            // j is a key pixel or the end, so the loop's own step may pass it. For key, A, A, key,
            // B the runs painted are 1 to 2 and then 4. The inner call has no key, so the
            // recursion goes one level deep.
            i = j;
        }
        return;
    }
    static thread_local std::vector<uint32_t> zeros;
    if (!src) {
        // The buffer grows to the widest row seen on this thread and is only read afterwards, so
        // it stays zero. A function that does not depend on the source gives the same result with
        // these zeros.
        if (zeros.size() < static_cast<size_t>(n)) zeros.resize(n, 0);
        src = zeros.data();
    }
    if (dst.bpp == 32)
        ApplyRopRow(reinterpret_cast<uint32_t*>(row) + x0, src, n, f, p, mask, kAlpha);
    else if (dst.bpp == 16)
        ApplyRopRow(reinterpret_cast<uint16_t*>(row) + x0, src, n, f, p, mask, 0);
    else
        ApplyRopRow(row + x0, src, n, f, p, mask, 0);
}

#if defined(__x86_64__)
// Eight pixels a step where the processor has AVX2 (checked once at run time).
__attribute__((target("avx2"))) int CopyRow32Avx2(uint32_t* d, const uint32_t* s, int n,
                                                  const uint32_t* key) {
    // Returns how many pixels were done, a multiple of 8: for 21 it does 16, and CopyRow32
    // finishes the last 5.
    int i = 0;
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(kAlpha));
    if (!key) {
        for (; i + 8 <= n; i += 8) {
            __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_or_si256(v, alpha));
        }
        return i;
    }
    const __m256i rgb = _mm256_set1_epi32(0xFFFFFF);
    const __m256i kk = _mm256_set1_epi32(static_cast<int>(*key));
    for (; i + 8 <= n; i += 8) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        // The old pixels are read because the blend writes all eight lanes; key lanes get their
        // former value back.
        __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        // The top byte is cleared before the compare, so the key must have a zero top byte or
        // nothing would match. A match sets all bits of the lane, so the byte-wise blend picks
        // whole pixels.
        __m256i isKey = _mm256_cmpeq_epi32(_mm256_and_si256(v, rgb), kk);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i),
                            _mm256_blendv_epi8(_mm256_or_si256(v, alpha), old, isKey));
    }
    return i;
}

// A whole rectangle of 32 -> 32 copies, optionally keyed, in one call: a sprite cell is many
// short rows, so the per-row call and set-up would cost as much as the pixels.
__attribute__((target("avx2"))) void CopyRect32Avx2(uint32_t* d, ptrdiff_t dStride, const uint32_t* s,
                                                    ptrdiff_t sStride, int n, int rows, const uint32_t* key) {
    // Strides count pixels, not bytes, as they are added to uint32_t pointers.
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(kAlpha));
    const __m256i rgb = _mm256_set1_epi32(0xFFFFFF);
    // Without a key this 0 is not compared with anything; the loop below takes the unkeyed branch.
    // A key of 0, black, is a real key, which is why the key comes as a pointer.
    const __m256i kk = _mm256_set1_epi32(key ? static_cast<int>(*key) : 0);
    for (int r = 0; r < rows; ++r, d += dStride, s += sStride) {
        int i = 0;
        if (!key) {
            for (; i + 8 <= n; i += 8) {
                __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_or_si256(v, alpha));
            }
            for (; i < n; ++i) d[i] = s[i] | kAlpha;
            continue;
        }
        for (; i + 8 <= n; i += 8) {
            __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
            __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
            __m256i isKey = _mm256_cmpeq_epi32(_mm256_and_si256(v, rgb), kk);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i),
                                _mm256_blendv_epi8(_mm256_or_si256(v, alpha), old, isKey));
        }
        for (; i < n; ++i) {
            uint32_t v = s[i];
            d[i] = (v & 0xFFFFFF) == *key ? d[i] : (v | kAlpha);
        }
    }
}

// Sixteen keyed pixels: sheets are mostly whole runs of key or of picture, and those skip the
// masked store.
__attribute__((target("avx512f"), always_inline)) inline void KeyedStep16(uint32_t* d, const uint32_t* s,
                                                                          __m512i rgb, __m512i kk,
                                                                          __m512i alpha) {
    const __m512i v = _mm512_loadu_si512(s);
    // One bit per pixel, set where the pixel differs from the key. All set allows a plain store,
    // and none set leaves the destination untouched.
    const __mmask16 paint = _mm512_cmpneq_epi32_mask(_mm512_and_si512(v, rgb), kk);
    if (paint == 0xFFFF)
        _mm512_storeu_si512(d, _mm512_or_si512(v, alpha));
    else if (paint)
        _mm512_mask_storeu_epi32(d, paint, _mm512_or_si512(v, alpha));
}

// Sixteen pixels a step with AVX-512: a keyed row is a masked store of the pixels that are not
// the key, so the destination is never read; a row's tail is one more masked step.
__attribute__((target("avx512f"))) void CopyRect32Avx512(uint32_t* d, ptrdiff_t dStride, const uint32_t* s,
                                                         ptrdiff_t sStride, int n, int rows,
                                                         const uint32_t* key) {
    const __m512i alpha = _mm512_set1_epi32(static_cast<int>(kAlpha));
    const __m512i rgb = _mm512_set1_epi32(0xFFFFFF);
    const __m512i kk = _mm512_set1_epi32(key ? static_cast<int>(*key) : 0);
    const int whole = n & ~15;
    // For n = 37, whole is 32 and the tail mask is (1 << 5) - 1 = 0x1F. When n is a multiple of 16
    // the mask is 0 and the tail step is skipped.
    const __mmask16 tail = static_cast<__mmask16>((1u << (n & 15)) - 1);
    if (key && (n == 16 || n == 32)) {
        // The map's two cell widths: a row is one or two whole steps, with no loop or tail.
        if (n == 16)
            for (int r = 0; r < rows; ++r, d += dStride, s += sStride) KeyedStep16(d, s, rgb, kk, alpha);
        else
            for (int r = 0; r < rows; ++r, d += dStride, s += sStride) {
                KeyedStep16(d, s, rgb, kk, alpha);
                KeyedStep16(d + 16, s + 16, rgb, kk, alpha);
            }
        return;
    }
    for (int r = 0; r < rows; ++r, d += dStride, s += sStride) {
        int i = 0;
        if (!key) {
            for (; i < whole; i += 16)
                _mm512_storeu_si512(d + i, _mm512_or_si512(_mm512_loadu_si512(s + i), alpha));
            if (tail) {
                // The masked load does not touch lanes outside the tail, so the last row cannot
                // read past the end of the source.
                __m512i v = _mm512_maskz_loadu_epi32(tail, s + i);
                _mm512_mask_storeu_epi32(d + i, tail, _mm512_or_si512(v, alpha));
            }
            continue;
        }
        for (; i < whole; i += 16) {
            __m512i v = _mm512_loadu_si512(s + i);
            __mmask16 paint = _mm512_cmpneq_epi32_mask(_mm512_and_si512(v, rgb), kk);
            // Sheets are mostly whole runs of key or of picture: those skip the masked store.
            if (paint == 0xFFFF)
                _mm512_storeu_si512(d + i, _mm512_or_si512(v, alpha));
            else if (paint)
                _mm512_mask_storeu_epi32(d + i, paint, _mm512_or_si512(v, alpha));
        }
        if (tail) {
            __m512i v = _mm512_maskz_loadu_epi32(tail, s + i);
            // The tail mask must limit the compare as well. The lanes past the row were loaded as
            // 0, which differs from a non-zero key, so without the limit they would be painted
            // beyond n.
            __mmask16 paint = _mm512_mask_cmpneq_epi32_mask(tail, _mm512_and_si512(v, rgb), kk);
            _mm512_mask_storeu_epi32(d + i, paint, _mm512_or_si512(v, alpha));
        }
    }
}

// Set during start-up. A blit run earlier by another static constructor sees the zero-initialised
// false and takes the scalar route, with the same pixels as result.
const bool kHasAvx2 = [] {
    __builtin_cpu_init();  // may run before the run time's own constructors
    return __builtin_cpu_supports("avx2") != 0;
}();
// The foundation set is enough: the AVX-512 kernel uses no instruction from the other subsets.
const bool kHasAvx512 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") != 0;
}();
#endif

// 32 -> 32 copy of one row, optionally keyed: the hot path of every sheet blit.
void CopyRow32(uint32_t* __restrict d, const uint32_t* __restrict s, int n,
               const std::optional<uint32_t>& key) {
    // The vector part leaves i at the first pixel not done, and the scalar loops go on from there.
    // Source and destination must not overlap, as both pointers are __restrict; BlitPlain keeps
    // same-surface copies away and Blit takes a snapshot first.
    int i = 0;
#if defined(__x86_64__)
    if (kHasAvx2) i = CopyRow32Avx2(d, s, n, key ? &*key : nullptr);
#endif
    if (!key) {
        for (; i < n; ++i) d[i] = s[i] | kAlpha;
        return;
    }
    uint32_t k = *key;
    for (; i < n; ++i) {
        uint32_t v = s[i];
        d[i] = (v & 0xFFFFFF) == k ? d[i] : (v | kAlpha);
    }
}

// After Normalize the range is [pos, pos + len) with len above 0, given that Blit has already
// turned away zero extents.
struct Axis {
    int pos, len;
    bool flip;
};

// Normalises a possibly negative extent into a start and positive length plus a mirror flag.
Axis Normalize(int pos, int len) {
    // Position 10 with length -4 becomes start 6, length 4, mirrored, covering 6 to 9. INT32_MIN
    // has no positive counterpart in an int, so its length becomes INT32_MAX.
    if (len < 0)
        return {static_cast<int>(std::clamp<int64_t>(int64_t{pos} + len, INT32_MIN, INT32_MAX)),
                len == INT32_MIN ? INT32_MAX : -len, true};
    return {pos, len, false};
}

// For every destination coordinate in [c0, c1): the source coordinate, or -1 outside the source.
std::vector<int> MapAxis(int c0, int c1, Axis d, Axis s, int srcLimit) {
    std::vector<int> map(std::max(0, c1 - c0), -1);
    // Mirroring on both sides cancels out.
    bool flip = d.flip != s.flip;
    for (int c = c0; c < c1; ++c) {
        int64_t i = int64_t{c} - d.pos;
        // Nearest-pixel scaling in 64 bits, so the product cannot overflow. Stretching 2 source
        // pixels over 4 gives 0, 0, 1, 1, or 1, 1, 0, 0 when mirrored. Clipping keeps c at or past
        // d.pos, so i is not negative and the division rounds down.
        int64_t u = i * s.len / d.len;
        int64_t v = flip ? int64_t{s.pos} + s.len - 1 - u : int64_t{s.pos} + u;
        if (v >= 0 && v < srcLimit) map[c - c0] = static_cast<int>(v);
    }
    return map;
}

// An unstretched blit onto the destination rectangle c (already clipped to the destination):
// clipped to the source analytically, row spans only, no per-blit allocation.
void BlitPlain(Surface& dst, RECT c, int x, int y, const Surface& src, int sx, int sy, uint32_t f,
               uint32_t pattern, const BlitContext& ctx) {
    // With x = 10, sx = 0 and a source 8 wide, offX is -10 and the columns are limited to [10,
    // 18). The same offset later turns a destination column or row into its source.
    int64_t offX = int64_t{sx} - x, offY = int64_t{sy} - y;  // source = destination + offset
    int64_t left = std::max<int64_t>(c.left, -offX), right = std::min<int64_t>(c.right, src.width - offX);
    int64_t top = std::max<int64_t>(c.top, -offY), bottom = std::min<int64_t>(c.bottom, src.height - offY);
    if (left >= right || top >= bottom) return;
    int n = static_cast<int>(right - left);
    int sx0 = static_cast<int>(left + offX);
    std::optional<uint32_t> key;
    // Converted to the source's format because it is compared with raw source values, before any
    // colour conversion.
    if (ctx.srcKey) key = ColorToValue(src, *ctx.srcKey);
    // Moving a picture down by one row gives offY = -1: row 5 reads row 4. Going from the top, row
    // 4 would already have been overwritten, so the rows go bottom first.
    bool same = &src == &dst;
    // Within one surface, rows run away from the overlap and each source span is read first.
    bool upward = same && offY < 0;
    bool fast32 = dst.bpp == 32 && src.bpp == 32 && f == 0xCC && !same;
    // The same surface is excluded because RopRow would read the source row in place, and a
    // sideways shift could overwrite pixels not yet read.
    bool direct32 = dst.bpp == 32 && src.bpp == 32 && !same && !key;
    static thread_local std::vector<uint32_t> raw, vals;
    // The two buffers grow together, so the size of raw speaks for both. They are kept per thread
    // and reused by later blits.
    if (raw.size() < static_cast<size_t>(n)) raw.resize(n), vals.resize(n);
#if defined(__x86_64__)
    if (fast32 && kHasAvx2) {
        const int t = static_cast<int>(top), rows = static_cast<int>(bottom - top);
        const int st = static_cast<int>(t + offY);
        // The stride comes from two neighbouring row pointers. With one row there may be no next
        // row to ask for, and the stride is not used to reach a pixel, so 0 will do.
        const ptrdiff_t dStride = rows > 1 ? dst.Row32(t + 1) - dst.Row32(t) : 0;
        const ptrdiff_t sStride = rows > 1 ? src.Row32(st + 1) - src.Row32(st) : 0;
        CopyRect32Avx2(dst.Row32(t) + left, dStride, src.Row32(st) + sx0, sStride, n, rows,
                       key ? &*key : nullptr);
        return;
    }
#endif
    Converter conv(src, dst, ctx);
    for (int64_t i = 0; i < bottom - top; ++i) {
        int drow = static_cast<int>(upward ? bottom - 1 - i : top + i);
        int srow = static_cast<int>(drow + offY);
        if (fast32) {
            CopyRow32(dst.Row32(drow) + left, src.Row32(srow) + sx0, n, key);
            continue;
        }
        if (direct32) {
            // Raster operations are bitwise: the source alpha only reaches bits the write masks off.
            RopRow(dst, drow, static_cast<int>(left), n, src.Row32(srow) + sx0, f, pattern, {}, nullptr);
            continue;
        }
        // raw keeps the source values for the key test while vals is converted. Reading the whole
        // span first also makes an overlapping copy within one row come out right.
        ReadRow(src, srow, sx0, n, raw.data());
        std::copy_n(raw.data(), n, vals.data());
        conv.Run(vals.data(), n);
        RopRow(dst, drow, static_cast<int>(left), n, vals.data(), f, pattern, key, raw.data());
    }
}

}  // namespace

uint32_t ColorToValue(const Surface& s, COLORREF c) {
    uint32_t rgb = ColorToRgb(c);
    return s.bpp == 32 ? rgb : s.bpp == 16 ? RgbTo555(rgb) : RgbToMono(rgb);
}

// Undoes ColorToValue exactly for 32 bits only. A 16-bit value keeps five bits a channel, and a
// mono value comes back as white or black.
COLORREF ValueToColor(const Surface& s, uint32_t v) {
    if (s.bpp == 32) return RgbToColor(v & 0xFFFFFF);
    if (s.bpp == 16) return RgbToColor(Rgb555ToRgb(v));
    return v ? 0xFFFFFF : 0;
}

// x and y must lie inside the surface; nothing is checked here.
uint32_t ReadValue(const Surface& s, int x, int y) {
    uint32_t v;
    ReadRow(s, y, x, 1, &v);
    return v;
}

// v is in the surface's own format, not a COLORREF. As in ReadValue, the position must be inside.
void WriteValue(Surface& s, int x, int y, uint32_t v) {
    uint8_t* row = s.Row(y);
    if (s.bpp == 32)
        reinterpret_cast<uint32_t*>(row)[x] = (v & 0xFFFFFF) | kAlpha;
    else if (s.bpp == 16)
        reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(v & 0x7FFF);
    else
        row[x] = static_cast<uint8_t>(v & 1);
}

namespace {
void CopyRect32Portable(uint32_t* d, ptrdiff_t dStride, const uint32_t* s, ptrdiff_t sStride, int n, int rows,
                        const uint32_t* key) {
    // Turns the kernel's pointer key into the optional that CopyRow32 takes. BestCopyRect32 picks
    // this when neither vector flag is set, so the rows run through the scalar loops.
    std::optional<uint32_t> k;
    if (key) k = *key;
    for (int r = 0; r < rows; ++r, d += dStride, s += sStride) CopyRow32(d, s, n, k);
}
}  // namespace

CopyRect32Kernel BestCopyRect32() {
#if defined(__x86_64__)
    // Tested widest first, as a processor with AVX-512 normally has AVX2 too. The kernels share
    // one signature and paint the same pixels.
    if (kHasAvx512) return CopyRect32Avx512;
    if (kHasAvx2) return CopyRect32Avx2;
#endif
    return CopyRect32Portable;
}

void CopyRect32(uint32_t* d, ptrdiff_t dStride, const uint32_t* s, ptrdiff_t sStride, int n, int rows,
                const uint32_t* key) {
    // The kernels rely on this check. With n = -1 the AVX-512 one would build a tail mask from -1
    // & 15 = 15 and store 15 pixels.
    if (n <= 0 || rows <= 0) return;
    BestCopyRect32()(d, dStride, s, sStride, n, rows, key);
}

RECT ClipToSurface(const Surface& s, const RECT& clip, const RECT& r) {
    RECT o{std::max({r.left, clip.left, LONG{0}}), std::max({r.top, clip.top, LONG{0}}),
           std::min({r.right, clip.right, LONG{s.width}}), std::min({r.bottom, clip.bottom, LONG{s.height}})};
    // An empty result is flattened to zeros on both axes, so a caller may test just one of them.
    if (o.left >= o.right || o.top >= o.bottom) return {0, 0, 0, 0};
    return o;
}

// value is already in the surface's format; a COLORREF has to go through ColorToValue first. An
// empty clip gives no rows, so nothing is written.
void FillValue(Surface& dst, const RECT& clip, const RECT& r, uint32_t value) {
    RECT c = ClipToSurface(dst, clip, r);
    int n = c.right - c.left;
    for (int y = c.top; y < c.bottom; ++y) {
        uint8_t* row = dst.Row(y);
        if (dst.bpp == 32)
            std::fill_n(reinterpret_cast<uint32_t*>(row) + c.left, n, (value & 0xFFFFFF) | kAlpha);
        else if (dst.bpp == 16)
            std::fill_n(reinterpret_cast<uint16_t*>(row) + c.left, n, static_cast<uint16_t>(value & 0x7FFF));
        else
            std::fill_n(row + c.left, n, static_cast<uint8_t>(value & 1));
    }
}

// Uses function 0x55, the inverted destination, within the colour bits. Doing it twice restores
// the picture; a 16-bit 0x7FFF becomes 0 and back.
void InvertValue(Surface& dst, const RECT& clip, const RECT& r) {
    RECT c = ClipToSurface(dst, clip, r);
    for (int y = c.top; y < c.bottom; ++y)
        RopRow(dst, y, c.left, c.right - c.left, nullptr, 0x55, 0, {}, nullptr);
}

void Blit(Surface& dst, const RECT& clip, int x, int y, int w, int h, const Surface* src, int sx, int sy,
          int sw, int sh, uint32_t rop, const BlitContext& ctx) {
    // SRCCOPY, 0x00CC0020, gives 0xCC here.
    uint32_t f = (rop >> 16) & 0xFF;
    if (RopUsesPattern(rop) && !ctx.hasBrush) return;
    // A key needs the source even when the raster function does not, because it decides which
    // pixels are painted.
    bool usesSrc = RopUsesSource(rop) || ctx.srcKey;
    if (usesSrc && (!src || src->width == 0 || src->height == 0)) return;
    // Zero extents paint nothing, and turning them away here also keeps MapAxis from dividing by
    // zero.
    if (w == 0 || h == 0 || (usesSrc && (sw == 0 || sh == 0))) return;
    Axis dx = Normalize(x, w), dy = Normalize(y, h);
    // The far edges are summed in 64 bits and held at INT32_MAX, so a huge extent is clipped and
    // does not wrap round.
    RECT target{dx.pos, dy.pos, static_cast<LONG>(std::min<int64_t>(int64_t{dx.pos} + dx.len, INT32_MAX)),
                static_cast<LONG>(std::min<int64_t>(int64_t{dy.pos} + dy.len, INT32_MAX))};
    RECT c = ClipToSurface(dst, clip, target);
    if (c.left >= c.right) return;
    uint32_t pattern = ColorToValue(dst, ctx.brush);
    int n = c.right - c.left;
    if (!usesSrc) {
        for (int row = c.top; row < c.bottom; ++row)
            RopRow(dst, row, c.left, n, nullptr, f, pattern, {}, nullptr);
        return;
    }
    // Equal negative extents do not come this way. They go through the maps below, where the two
    // mirrors cancel.
    if (w == sw && h == sh && w > 0 && h > 0) return BlitPlain(dst, c, x, y, *src, sx, sy, f, pattern, ctx);
    // A stretch within one surface reads from a snapshot, so overlapping rectangles copy correctly.
    Surface copy;
    if (src == &dst) {
        copy.Reset(src->width, src->height, src->bpp, false);
        for (int row = 0; row < src->height; ++row) std::memcpy(copy.Row(row), src->Row(row), copy.pitch);
        // From here src is not dst, which the __restrict pointers of CopyRow32 need.
        src = &copy;
    }
    Axis ax = Normalize(sx, sw), ay = Normalize(sy, sh);
    std::vector<int> cols = MapAxis(c.left, c.right, dx, ax, src->width);
    std::vector<int> rows = MapAxis(c.top, c.bottom, dy, ay, src->height);
    std::optional<uint32_t> key;
    if (ctx.srcKey) key = ColorToValue(*src, *ctx.srcKey);
    // Identity column map: the source span is contiguous.
    int first = -1, last = -1;
    for (int i = 0; i < n; ++i)
        if (cols[i] >= 0) {
            if (first < 0) first = i;
            last = i;
        }
    // Every column fell outside the source. Otherwise first and last bound the columns that can be
    // painted.
    if (first < 0) return;
    // Equal widths with no mirror make neighbouring columns map to neighbouring source pixels, so
    // a span can be read in one go even while the height is stretched.
    bool contiguous = !dx.flip && !ax.flip && dx.len == ax.len;
    bool copy32 = dst.bpp == 32 && src->bpp == 32 && f == 0xCC;
    bool fast32 = contiguous && copy32;
    Converter conv(*src, dst, ctx);
    std::vector<uint32_t> raw(n), vals(n);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        int sr = rows[i];
        // A row that maps outside the source leaves the destination row as it was.
        if (sr < 0) continue;
        int drow = c.top + i;
        if (fast32) {
            CopyRow32(dst.Row32(drow) + c.left + first, src->Row32(sr) + cols[first], last - first + 1, key);
            continue;
        }
        if (copy32) {
            // A stretched 32-bit copy gathers through the column map directly.
            const uint32_t* srow = src->Row32(sr);
            uint32_t* drow32 = dst.Row32(drow) + c.left;
            for (int j = first; j <= last; ++j) {
                if (cols[j] < 0) continue;
                uint32_t v = srow[cols[j]];
                if (!key || (v & 0xFFFFFF) != *key) drow32[j] = v | 0xFF000000u;
            }
            continue;
        }
        if (contiguous) {
            ReadRow(*src, sr, cols[first], last - first + 1, raw.data() + first);
        } else {
            // The 0 is a filler for columns outside the source. It is converted with the rest but
            // not painted, because the loop below cuts the span there.
            for (int j = first; j <= last; ++j) raw[j] = cols[j] >= 0 ? ReadValue(*src, cols[j], sr) : 0;
        }
        std::copy(raw.begin() + first, raw.begin() + last + 1, vals.begin() + first);
        conv.Run(vals.data() + first, last - first + 1);
        // Columns outside the source are left alone: split the span at them.
        for (int j = first; j <= last; ++j) {
            if (cols[j] < 0) continue;
            int k = j;
            while (k <= last && cols[k] >= 0) ++k;
            RopRow(dst, drow, c.left + j, k - j, vals.data() + j, f, pattern, key, raw.data() + j);
            // k is a column already known to lie outside the source, or one past last, so the
            // loop's step may skip it. For valid, valid, outside, valid this paints two runs.
            j = k;
        }
    }
}

}  // namespace w32::gdi
