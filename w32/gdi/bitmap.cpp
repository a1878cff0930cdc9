// Bitmap creation: device-dependent bitmaps, DIB conversion and DIB sections.
#include <cstdlib>
#include <cstring>

#include "w32/gdi/dib.h"
#include "w32/gdi/objects.h"

namespace w32::gdi {

// The surface is shared, not copied, so a DC that selects the bitmap draws on the same pixels.
HBITMAP NewBitmap(SurfacePtr surface, bool dibSection) {
    auto b = std::make_shared<BitmapObj>();
    b->surface = std::move(surface);
    b->dibSection = dibSection;
    return AddObject<HBITMAP>(b);
}

namespace {

// Rows of a device-dependent bitmap's initial bits are padded to 2 bytes.
void LoadDdbBits(Surface& s, const uint8_t* bits) {
    // The row's bits are rounded up to whole 16-bit words: 17 pixels at 1 bpp give 32 / 16 = 2
    // words, or 4 bytes.
    size_t stride = ((static_cast<size_t>(s.width) * s.bpp + 15) / 16) * 2;
    for (int y = 0; y < s.height; ++y) {
        const uint8_t* src = bits + stride * y;
        uint8_t* row = s.Row(y);
        if (s.bpp == 1) {
            // The leftmost pixel is the highest bit, so x = 9 reads bit 6 of byte 1. The surface
            // spends a whole byte on each 1-bpp pixel.
            for (int x = 0; x < s.width; ++x) row[x] = (src[x / 8] >> (7 - x % 8)) & 1;
        } else if (s.bpp == 16) {
            for (int x = 0; x < s.width; ++x) {
                // Low byte first; the mask drops the top bit, which RGB555 does not use.
                uint16_t v = static_cast<uint16_t>((src[2 * x] | (src[2 * x + 1] << 8)) & 0x7FFF);
                std::memcpy(row + 2 * x, &v, 2);
            }
        } else {
            uint32_t* d = s.Row32(y);
            for (int x = 0; x < s.width; ++x)
                d[x] = 0xFF000000u | (uint32_t{src[4 * x + 2]} << 16) | (src[4 * x + 1] << 8) | src[4 * x];
        }
    }
}

}  // namespace

}  // namespace w32::gdi

namespace w32 {

using namespace gdi;

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 16 && bitsPerPixel != 32)) return nullptr;
    // An empty size gives a 1 x 1 bitmap, and the caller's bits are dropped because they do not
    // describe that pixel.
    if (width == 0 || height == 0) width = height = 1, bits = nullptr;
    if (!SizeAllowed(width, height)) return nullptr;
    auto s = std::make_shared<Surface>(width, height, static_cast<int>(bitsPerPixel));
    if (bits) LoadDdbBits(*s, static_cast<const uint8_t*>(bits));
    return NewBitmap(s, false);
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
    DcState st;
    if (!Snapshot(dc, &st)) return nullptr;
    if (width == 0 || height == 0) width = height = 1;
    if (!SizeAllowed(width, height)) return nullptr;
    int bpp = st.surface && st.surface->bpp == 1 ? 1 : 32;
    return NewBitmap(std::make_shared<Surface>(width, height, bpp), false);
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
    DcState st;
    if ((dc && !Snapshot(dc, &st)) || !header) return nullptr;
    if (!(init & CBM_INIT)) {
        // The height is negated in 64 bits because the lowest 32-bit value has no positive
        // counterpart.
        if (!SizeAllowed(header->biWidth,
                         header->biHeight < 0 ? -int64_t{header->biHeight} : header->biHeight))
            return nullptr;
        return NewBitmap(std::make_shared<Surface>(header->biWidth, std::abs(header->biHeight), 32), false);
    }
    if (!bits || !info || usage != DIB_RGB_COLORS) return nullptr;
    auto layout = CheckDib(info);
    // The heights are compared with their signs, so a top-down header does not match a bottom-up
    // image of the same size.
    if (!layout || header->biWidth != layout->width || header->biHeight != info->bmiHeader.biHeight)
        return nullptr;
    auto s = std::make_shared<Surface>();
    DibToSurface(*layout, info, static_cast<const uint8_t*>(bits), *s);
    return NewBitmap(s, false);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
    // Cleared first, so every failure below leaves the caller a null pointer.
    if (bits) *bits = nullptr;
    if (!info || usage != DIB_RGB_COLORS || section) return nullptr;
    auto layout = CheckDib(info);
    if (!layout || (layout->bpp != 16 && layout->bpp != 32)) return nullptr;
    // Only the surfaces' own formats: RGB555 and 0x00RRGGBB.
    bool ok = layout->bpp == 16
                  ? layout->masks[0] == 0x7C00 && layout->masks[1] == 0x3E0 && layout->masks[2] == 0x1F
                  : layout->masks[0] == 0xFF0000 && layout->masks[1] == 0xFF00 && layout->masks[2] == 0xFF;
    // The caller writes straight into the surface's memory with no conversion step, so any other
    // channel layout would show wrong colours.
    if (!ok) return nullptr;
    auto s = std::make_shared<Surface>(layout->width, layout->height, layout->bpp, layout->bottomUp);
    // This points into the surface's own storage, so it is good only while something, such as the
    // bitmap or a DC holding it, keeps the surface alive.
    if (bits) *bits = s->bits.data();
    return NewBitmap(s, true);
}

}  // namespace w32
