// A pixel surface: the memory behind a bitmap, a DIB section, a window or a display surface.
// 32-bit pixels are 0xAARRGGBB; alpha 0 means "not painted" (the compositor shows what lies
// below) and every GDI write sets alpha 255. 16-bit pixels are RGB555. 1-bit surfaces hold one
// byte a pixel (0 or 1) internally. Every operation that touches a surface holds its mutex.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <sys/mman.h>

namespace w32::gdi {

struct Surface {
    int width = 0;
    int height = 0;
    int bpp = 32;           // 1, 16 or 32
    int pitch = 0;          // bytes a row in memory
    bool bottomUp = false;  // DIB sections of positive height store the last row first
    std::vector<uint8_t> bits;
    mutable std::mutex mutex;

    Surface() = default;
    Surface(int w, int h, int bitsPerPixel, bool bottomUpRows = false, bool spreadRows = false) {
        Reset(w, h, bitsPerPixel, bottomUpRows, spreadRows);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Reallocates; every pixel becomes 0 (transparent for 32-bit surfaces). Sizes below 0 become 0.
    // spreadRows: rows a multiple of 1 KiB long (a sheet 256, 512, 1024... pixels wide) would put
    // every row of a small cell into the same few cache sets, so they get 64 bytes more; only for
    // surfaces whose users go by the pitch (display surfaces), never for a bitmap's bits.
    void Reset(int w, int h, int bitsPerPixel, bool bottomUpRows = false, bool spreadRows = false) {
        width = w > 0 ? w : 0;
        height = h > 0 ? h : 0;
        bpp = bitsPerPixel;
        bottomUp = bottomUpRows;
        int bytesPerPixel = bpp == 32 ? 4 : bpp == 16 ? 2 : 1;
        pitch = bpp == 16 ? ((width * 2 + 3) & ~3) : width * bytesPerPixel;
        if (spreadRows && pitch > 0 && pitch % 1024 == 0) pitch += 64;
        size_t bytes = static_cast<size_t>(pitch) * height;
        std::vector<uint8_t>().swap(bits);
        bits.reserve(bytes);
        AdviseHugePages(bits.data(), bytes);
        bits.assign(bytes, 0);
    }

    // Large surfaces ask for huge pages before their memory is first touched: blits walk rows
    // far apart, and 4 KiB pages would cost a TLB miss a row.
    static void AdviseHugePages(void* p, size_t bytes) {
        constexpr uintptr_t kHuge = uintptr_t{2} << 20;
        auto begin = (reinterpret_cast<uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
        auto end = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(kHuge - 1);
        if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }

    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

    // Start of logical row y (0 = top), whatever the memory order.
    uint8_t* Row(int y) { return bits.data() + static_cast<size_t>(bottomUp ? height - 1 - y : y) * pitch; }
    const uint8_t* Row(int y) const {
        return bits.data() + static_cast<size_t>(bottomUp ? height - 1 - y : y) * pitch;
    }
    uint32_t* Row32(int y) { return reinterpret_cast<uint32_t*>(Row(y)); }
    const uint32_t* Row32(int y) const { return reinterpret_cast<const uint32_t*>(Row(y)); }
};

using SurfacePtr = std::shared_ptr<Surface>;

}  // namespace w32::gdi
