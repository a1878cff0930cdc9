// Display surfaces: what the display manager uses in place of DirectDraw. A display owns one
// recursive mutex, taken by every surface operation, so a timer thread and the window thread can
// draw and present through one display safely; Guard() holds it across a sequence of calls.
// Surfaces are 32 bpp (0x00RRGGBB in memory, alpha set on write). The primary draws into a
// window's surface at a placement the caller gives and keeps up to date.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "w32/gdi/raster.h"
#include "w32/gdi/surface.h"
#include "w32/types.h"

namespace w32::dd {

using HRESULT = LONG;
constexpr HRESULT DD_OK = 0;
constexpr HRESULT DD_E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT DDERR_INVALIDPARAMS = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DDERR_SURFACEBUSY = static_cast<HRESULT>(0x887601AEu);
constexpr HRESULT DDERR_SURFACELOST = static_cast<HRESULT>(0x887601C2u);
constexpr HRESULT DDERR_WASSTILLDRAWING = static_cast<HRESULT>(0x8876021Cu);
constexpr HRESULT DDERR_CANTCREATEDC = static_cast<HRESULT>(0x88760249u);
constexpr HRESULT DDERR_NOTLOCKED = static_cast<HRESULT>(0x887602AEu);

constexpr DWORD DDBLT_KEYSRC = 0x8000;
constexpr DWORD DDBLT_WAIT = 0x1000000;
constexpr DWORD DDBLTFAST_SRCCOLORKEY = 0x1;
constexpr DWORD DDBLTFAST_WAIT = 0x10;

// What Lock answers: the first pixel of the locked rectangle, the row pitch and the format.
struct LockedSurface {
    void* bits = nullptr;
    LONG pitch = 0;
    DWORD width = 0, height = 0;  // of the whole surface
    DWORD bitCount = 32;
    DWORD redMask = 0xFF0000, greenMask = 0xFF00, blueMask = 0xFF;
};

// Where a primary's coordinate (0, 0) lies on the window surface, and the part it may draw on.
struct Placement {
    POINT origin{0, 0};
    RECT clip{0, 0, 0, 0};
};

class Display;
class CellBatch;

class DisplaySurface {
public:
    int Width() const;
    int Height() const;
    bool IsPrimary() const { return primary_; }

    // Locks the display until Unlock on the same thread; rect null = the whole surface.
    HRESULT Lock(const RECT* rect, LockedSurface* out);
    HRESULT Unlock();

    // src's rectangle (null: all) stretched onto this surface's rectangle (null: all);
    // DDBLT_KEYSRC leaves out src's colour-key pixels.
    HRESULT Blt(const RECT* dst, DisplaySurface* src, const RECT* srcRect, DWORD flags);
    // src's rectangle copied to (x, y); DDBLTFAST_SRCCOLORKEY leaves out src's key pixels.
    HRESULT BltFast(int x, int y, DisplaySurface* src, const RECT* srcRect, DWORD flags);

    // The source colour key as a pixel value 0x00RRGGBB.
    void SetColorKey(uint32_t pixel);
    void ClearColorKey();

    // A DC drawing on the surface (surface DC of the GDI); give it back with ReleaseDC.
    HRESULT GetDC(HDC* out);
    HRESULT ReleaseDC(HDC dc);

    bool IsLost() const;
    // Makes a lost surface usable again; an off-screen surface comes back cleared.
    HRESULT Restore();

    // Primary only: a new window surface or placement (after a resize or a move), the window
    // its DCs belong to, and a callback run after each write (e.g. to schedule a composition).
    void SetPlacement(gdi::SurfacePtr surface, const Placement& placement);
    void SetOnChange(std::function<void()> onChange);

    // The pixels behind the surface (the window surface for the primary).
    gdi::SurfacePtr Pixels() const;
    Display& Owner() const { return *display_; }

    // Test hook: the next operations fail with DDERR_SURFACELOST until Restore.
    void SimulateSurfaceLoss();

private:
    std::pair<std::unique_lock<std::recursive_mutex>, std::unique_lock<std::recursive_mutex>> LockWith(
        DisplaySurface* src);
    HRESULT BltLocked(const RECT* dst, DisplaySurface* src, const RECT* srcRect, DWORD flags);

    friend class Display;
    friend class CellBatch;
    DisplaySurface(std::shared_ptr<Display> display, gdi::SurfacePtr pixels, bool primary);
    RECT Bounds() const;  // drawable rectangle in pixel-surface coordinates
    POINT Origin() const;
    void Changed();

    std::shared_ptr<Display> display_;
    gdi::SurfacePtr pixels_;
    bool primary_;
    Placement placement_;
    HWND window_ = nullptr;
    bool lost_ = false;
    bool locked_ = false;
    RECT lockedRect_{0, 0, 0, 0};
    bool keyed_ = false;
    uint32_t key_ = 0;
    std::function<void()> onChange_;
};

class Display : public std::enable_shared_from_this<Display> {
public:
    static std::shared_ptr<Display> Create();
    // The primary: the given window surface at placement.
    std::shared_ptr<DisplaySurface> CreatePrimary(gdi::SurfacePtr windowSurface, const Placement& placement,
                                                  HWND window);
    // An off-screen 32-bpp surface, cleared; null for a size outside the limits.
    std::shared_ptr<DisplaySurface> CreateSurface(int width, int height);
    // Holds the display's lock across a sequence of operations.
    std::unique_lock<std::recursive_mutex> Guard() { return std::unique_lock<std::recursive_mutex>(mutex_); }
    std::recursive_mutex& Mutex() { return mutex_; }

private:
    Display() = default;
    std::recursive_mutex mutex_;
};

// Many small blits from sheets onto one surface (the cells of a sprite map) under one taking of
// the display's lock: the destination's bounds and pixels are taken once, each sheet's once when
// a blit first reads it, and each blit only clips and copies. Every blit draws what BltFast of
// the same arguments draws. The pixels stay held until the batch ends, so while it is open its
// thread draws on these surfaces through nothing else (a DC of one of them would wait for it).
class CellBatch {
public:
    explicit CellBatch(DisplaySurface& dst);
    ~CellBatch();
    CellBatch(const CellBatch&) = delete;
    CellBatch& operator=(const CellBatch&) = delete;

    // A sheet of the same display for the blits below: its number in *index.
    HRESULT UseSource(DisplaySurface& src, int* index);
    // The sheet's rectangle copied to (x, y); keyed leaves out the sheet's colour-key pixels.
    // Inline: a sprite map draws thousands of cells a frame, most of them whole inside.
    HRESULT BltFast(int x, int y, int source, const RECT& srcRect, bool keyed) {
        if (source < 0 || static_cast<size_t>(source) >= sources_.size()) return DDERR_INVALIDPARAMS;
        const Source& from = sources_[source];
        DisplaySurface& src = *from.surface;
        // Loss and locks change only under the display's lock, which the batch holds.
        if (dst_.lost_ || src.lost_) return DDERR_SURFACELOST;
        if (dst_.locked_ || src.locked_) return DDERR_SURFACEBUSY;
        // A cell whole inside both surfaces is copied at once, with nothing to clip. A direct
        // destination is off-screen: its bounds are its pixels and its origin is (0, 0).
        const Rows& d = dstRows_;
        const Rows& s = from.rows;
        if (d.direct && s.direct && d.first != s.first && srcRect.left >= 0 && srcRect.top >= 0 &&
            srcRect.left < srcRect.right && srcRect.top < srcRect.bottom && srcRect.right <= s.width &&
            srcRect.bottom <= s.height && x >= 0 && y >= 0) {
            const int w = srcRect.right - srcRect.left, h = srcRect.bottom - srcRect.top;
            if (int64_t{x} + w <= d.width && int64_t{y} + h <= d.height) {
                drawn_ = true;
                const uint32_t key = src.key_;
                copy_(d.first + y * d.stride + x, d.stride, s.first + srcRect.top * s.stride + srcRect.left,
                      s.stride, w, h, keyed && src.keyed_ ? &key : nullptr);
                return DD_OK;
            }
        }
        return BltClipped(x, y, src, srcRect, keyed);
    }

    // Where a sheet's pixels and the destination's lie while the batch holds them, for a caller
    // that copies many cells whole inside both itself: copy(dst + y * dstStride + x, dstStride,
    // src + top * srcStride + left, srcStride, width, height, keyed ? &key : nullptr) draws what
    // BltFast of that cell draws. Valid until the batch ends.
    struct Direct {
        uint32_t* dst = nullptr;
        ptrdiff_t dstStride = 0;
        int dstWidth = 0, dstHeight = 0;
        const uint32_t* src = nullptr;
        ptrdiff_t srcStride = 0;
        int srcWidth = 0, srcHeight = 0;
        bool keyed = false;  // the sheet has a colour key
        uint32_t key = 0;
        gdi::CopyRect32Kernel copy = nullptr;
    };
    // False where the cells of this sheet must take BltFast (a lost, locked or primary surface,
    // another pixel format, the sheet being the destination).
    bool DirectCells(int source, Direct* out) {
        if (!out || source < 0 || static_cast<size_t>(source) >= sources_.size()) return false;
        const Source& from = sources_[source];
        const DisplaySurface& src = *from.surface;
        const Rows& d = dstRows_;
        const Rows& s = from.rows;
        if (dst_.lost_ || src.lost_ || dst_.locked_ || src.locked_ || !d.direct || !s.direct ||
            d.first == s.first)
            return false;
        *out = Direct{d.first, d.stride, d.width,    d.height, s.first, s.stride,
                      s.width, s.height, src.keyed_, src.key_, copy_};
        drawn_ = true;
        return true;
    }

private:
    // Where the rows of a surface's pixels lie: they cannot move while the batch holds them.
    struct Rows {
        uint32_t* first = nullptr;  // row 0
        ptrdiff_t stride = 0;       // pixels from a row to the next (negative when stored bottom up)
        int width = 0, height = 0;
        bool direct = false;  // 32 bpp, off-screen: the cells drawn whole take the short path
    };
    struct Source {
        DisplaySurface* surface;
        std::unique_lock<std::mutex> pixels;  // not owned when the sheet's pixels are dst's
        Rows rows;
    };
    static Rows RowsOf(DisplaySurface& s);
    HRESULT BltClipped(int x, int y, DisplaySurface& src, const RECT& srcRect, bool keyed);

    DisplaySurface& dst_;
    std::unique_lock<std::recursive_mutex> display_;
    std::unique_lock<std::mutex> dstPixels_;
    RECT bounds_{0, 0, 0, 0};  // dst's drawable rectangle in pixel-surface coordinates
    POINT origin_{0, 0};
    Rows dstRows_;
    gdi::CopyRect32Kernel copy_;
    std::vector<Source> sources_;
    bool drawn_ = false;
};

// Test hook of the platform's fault API.
inline void SimulateSurfaceLoss(DisplaySurface& surface) { surface.SimulateSurfaceLoss(); }

}  // namespace w32::dd
