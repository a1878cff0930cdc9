// The GDI's objects and its one handle table. Every object kind lives in the same table, so
// DeleteObject takes any and a handle of the wrong kind finds nothing of the kind asked for.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "w32/gdi/gdi.h"
#include "w32/gdi/region.h"
#include "w32/gdi/surface.h"
#include "w32/sys/handles.h"

namespace w32::gdi {

enum class Kind { Bitmap, Brush, Pen, Font, Region, Palette, DC };

struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    const Kind kind;
    bool stock = false;  // stock objects ignore DeleteObject
};

struct BitmapObj : Object {
    BitmapObj() : Object(Kind::Bitmap) {}
    SurfacePtr surface;
    bool dibSection = false;
};

struct BrushObj : Object {
    BrushObj() : Object(Kind::Brush) {}
    bool hollow = false;
    COLORREF colour = 0;
};

struct PenObj : Object {
    PenObj() : Object(Kind::Pen) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF colour = 0;
};

struct FontObj : Object {
    FontObj() : Object(Kind::Font) {}
    LOGFONTA lf{};
};

struct RegionObj : Object {
    RegionObj() : Object(Kind::Region) {}
    mutable std::mutex mutex;
    Region rgn;
};

struct PaletteObj : Object {
    PaletteObj() : Object(Kind::Palette) {}
    std::vector<PALETTEENTRY> entries;
};

// What a DC draws with; copied out under the DC's lock so drawing holds no DC lock.
struct DcState {
    SurfacePtr surface;     // null: a memory DC with nothing drawable selected
    POINT origin{0, 0};     // surface position of logical (0, 0)
    RECT clip{0, 0, 0, 0};  // drawable rectangle in surface coordinates
    COLORREF text = 0;
    COLORREF bk = 0xFFFFFF;
    int bkMode = OPAQUE;
    int stretchMode = BLACKONWHITE;
    std::shared_ptr<BrushObj> brush;
    std::shared_ptr<PenObj> pen;
    std::shared_ptr<FontObj> font;
    POINT pos{0, 0};  // current position (logical)
};

struct DcObj : Object {
    DcObj() : Object(Kind::DC) {}
    mutable std::mutex mutex;
    DcState st;
    bool surfaceDC = false;  // made by CreateSurfaceDC: freed by ReleaseSurfaceDC only
    HWND window = nullptr;
    // Selected handles, answered by SelectObject as the previous object.
    HGDIOBJ bitmap = nullptr, brush = nullptr, pen = nullptr, font = nullptr, palette = nullptr;
    std::shared_ptr<BitmapObj> bitmapObj;
};

HandleTable<Object>& Table();

// The object behind a handle when it is of kind T, else null.
template <class T>
std::shared_ptr<T> Find(const void* h, Kind kind) {
    auto obj = Table().Get(reinterpret_cast<uintptr_t>(h));
    if (!obj || obj->kind != kind) return nullptr;
    return std::static_pointer_cast<T>(obj);
}
inline std::shared_ptr<DcObj> FindDC(HDC dc) { return Find<DcObj>(dc, Kind::DC); }
inline std::shared_ptr<BitmapObj> FindBitmap(const void* h) { return Find<BitmapObj>(h, Kind::Bitmap); }
inline std::shared_ptr<BrushObj> FindBrush(const void* h) { return Find<BrushObj>(h, Kind::Brush); }
inline std::shared_ptr<PenObj> FindPen(const void* h) { return Find<PenObj>(h, Kind::Pen); }
inline std::shared_ptr<FontObj> FindFont(const void* h) { return Find<FontObj>(h, Kind::Font); }
inline std::shared_ptr<RegionObj> FindRegion(const void* h) { return Find<RegionObj>(h, Kind::Region); }

template <class H, class T>
H AddObject(std::shared_ptr<T> obj) {
    return reinterpret_cast<H>(Table().Add(std::move(obj)));
}

// A copy of the DC's drawing state; false for a handle that is no DC.
bool Snapshot(HDC dc, DcState* out);

// The stock objects by GetStockObject index, plus the 1 x 1 monochrome bitmap that a new memory DC
// holds (not given out by GetStockObject).
constexpr int kStockMonoBitmap = 16;
HGDIOBJ StockObject(int which);
HBITMAP NewBitmap(SurfacePtr surface, bool dibSection);
int ScreenWidth();
int ScreenHeight();

// Largest bitmap side and pixel count accepted.
constexpr int kMaxSide = 16384;
constexpr int64_t kMaxPixels = int64_t{64} << 20;
inline bool SizeAllowed(int64_t w, int64_t h) {
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

// Logical rectangle -> surface rectangle (origin added, saturating).
RECT ToSurface(const DcState& st, const RECT& r);

}  // namespace w32::gdi
