// Device-independent bitmaps: checking a header against what it addresses, and converting the
// pixels of any supported depth into a surface. Pure logic, no handles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "w32/gdi/gdi.h"
#include "w32/gdi/surface.h"

namespace w32::gdi {

struct DibLayout {
    int width = 0, height = 0;  // height positive; bottomUp tells the row order
    bool bottomUp = true;
    int bpp = 0;
    size_t stride = 0;              // bytes a row, padded to 4
    size_t imageBytes = 0;          // stride * height: what the pixels must hold
    int colours = 0;                // colour table entries (depths up to 8)
    uint32_t masks[3] = {0, 0, 0};  // red, green, blue (16 and 32 bpp)
    size_t infoBytes = 0;           // header + colour table or masks
};

// The layout of a DIB whose BITMAPINFO has infoBytes bytes readable (SIZE_MAX: unknown), or
// nothing for a header that is unsupported or lies about its sizes: a header size other than 40,
// planes other than 1, a depth other than 1/4/8/16/24/32, a size outside the limits, a colour
// count above what the depth can index, BI_BITFIELDS below 16 bpp or with an empty mask, or a
// biSizeImage smaller than the rows need.
std::optional<DibLayout> CheckDib(const BITMAPINFO* info, size_t infoBytes = SIZE_MAX);

// Writes the pixels (at least layout.imageBytes bytes) into a 32-bit surface of the layout's
// size; every pixel gets alpha 255. Colour indexes past the table give black.
void DibToSurface(const DibLayout& layout, const BITMAPINFO* info, const uint8_t* bits, Surface& out);

}  // namespace w32::gdi
