// The pixel engine under the GDI calls: colour conversion between surface formats, raster
// operations, clipped and stretched blits, fills and single pixels. Pure functions on surfaces;
// callers hold the surfaces' mutexes. Nothing here reads or writes outside a surface, whatever
// rectangle it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "w32/gdi/surface.h"
#include "w32/types.h"

namespace w32::gdi {

// 0x00RRGGBB of a COLORREF (palette flag ignored) and back.
constexpr uint32_t ColorToRgb(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
constexpr COLORREF RgbToColor(uint32_t rgb) {
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}
constexpr uint16_t RgbTo555(uint32_t rgb) {
    return static_cast<uint16_t>((((rgb >> 19) & 31) << 10) | (((rgb >> 11) & 31) << 5) | ((rgb >> 3) & 31));
}
constexpr uint32_t Rgb555ToRgb(uint32_t v) {
    uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
    return (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) | ((b << 3) | (b >> 2));
}
// A colour drawn on a monochrome surface: light colours are 1 (white), dark ones 0.
constexpr uint32_t RgbToMono(uint32_t rgb) {
    return ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF) >= 384 ? 1 : 0;
}

// A colour in a surface's value space: 24-bit RGB (32 bpp), RGB555 (16 bpp) or 0/1 (1 bpp).
uint32_t ColorToValue(const Surface& s, COLORREF c);
COLORREF ValueToColor(const Surface& s, uint32_t v);
uint32_t ReadValue(const Surface& s, int x, int y);     // caller checks Contains
void WriteValue(Surface& s, int x, int y, uint32_t v);  // alpha 255 on 32 bpp

// The colours of a blit that mono conversion needs.
struct BlitContext {
    COLORREF srcBk = 0xFFFFFF;       // source DC's background: colour -> mono gives 1 for it
    COLORREF dstText = 0;            // mono -> colour: 0 becomes the text colour
    COLORREF dstBk = 0xFFFFFF;       //                 1 becomes the background colour
    COLORREF brush = 0;              // pattern colour (solid brushes)
    bool hasBrush = false;           // a null brush makes pattern ROPs draw nothing
    std::optional<COLORREF> srcKey;  // skip source pixels of this colour (display surfaces)
};

// Whether a ROP reads the source, the pattern.
constexpr bool RopUsesSource(uint32_t rop) {
    uint32_t f = (rop >> 16) & 0xFF;
    return ((f >> 2) & 0x33) != (f & 0x33);
}
constexpr bool RopUsesPattern(uint32_t rop) {
    uint32_t f = (rop >> 16) & 0xFF;
    return ((f >> 4) & 0x0F) != (f & 0x0F);
}

// Stretch or plain blit. dst rectangle (x, y, w, h) and source rectangle (sx, sy, sw, sh) in
// surface coordinates; negative sizes mirror. clip limits the writes (it is intersected with the
// surface). src may be null for ROPs without source, and may be dst itself.
void Blit(Surface& dst, const RECT& clip, int x, int y, int w, int h, const Surface* src, int sx, int sy,
          int sw, int sh, uint32_t rop, const BlitContext& ctx);

// A 32 -> 32 copy of a rectangle of rows x n pixels, rows dStride / sStride pixels apart, each
// written pixel with alpha 255; key (an RGB value) leaves out the source pixels of that colour.
// The caller has clipped both rectangles to their surfaces; they do not overlap.
void CopyRect32(uint32_t* d, ptrdiff_t dStride, const uint32_t* s, ptrdiff_t sStride, int n, int rows,
                const uint32_t* key);
// The kernel CopyRect32 runs on this processor, chosen once, for callers that make many small
// copies: the same pixels, without the checks; n and rows must be positive.
using CopyRect32Kernel = void (*)(uint32_t* d, ptrdiff_t dStride, const uint32_t* s, ptrdiff_t sStride, int n,
                                  int rows, const uint32_t* key);
CopyRect32Kernel BestCopyRect32();

// Fills r ∩ clip with a value of dst's space.
void FillValue(Surface& dst, const RECT& clip, const RECT& r, uint32_t value);
// Inverts every colour bit of r ∩ clip.
void InvertValue(Surface& dst, const RECT& clip, const RECT& r);

// r ∩ clip ∩ the surface.
RECT ClipToSurface(const Surface& s, const RECT& clip, const RECT& r);

}  // namespace w32::gdi
