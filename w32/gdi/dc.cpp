// Device contexts: memory DCs on bitmaps, surface DCs for windows, and their drawing state.
#include <algorithm>
#include <utility>

#include "w32/gdi/internal.h"
#include "w32/gdi/objects.h"

namespace w32::gdi {

namespace {

// Brush, pen and font are each held twice: as the handle, which SelectObject hands back later, and
// as the resolved object in st, which Snapshot copies out.
std::shared_ptr<DcObj> NewDC() {
    auto dc = std::make_shared<DcObj>();
    dc->brush = StockObject(WHITE_BRUSH);
    dc->pen = StockObject(BLACK_PEN);
    dc->font = StockObject(SYSTEM_FONT);
    dc->palette = StockObject(DEFAULT_PALETTE);
    dc->st.brush = FindBrush(dc->brush);
    dc->st.pen = FindPen(dc->pen);
    dc->st.font = FindFont(dc->font);
    return dc;
}

// Needs the DC's mutex held, or a DC that no other thread can reach yet. Origin and clip are reset
// to the whole bitmap so that nothing of the previous bitmap's size remains.
void SelectBitmapLocked(DcObj& dc, HGDIOBJ h, std::shared_ptr<BitmapObj> bmp) {
    dc.bitmap = h;
    dc.bitmapObj = bmp;
    dc.st.surface = bmp->surface;
    dc.st.origin = {0, 0};
    dc.st.clip = {0, 0, bmp->surface->width, bmp->surface->height};
}

}  // namespace

// Copies the state under the lock, so the caller works from one consistent set of values. The
// shared pointers in the copy keep its surface, brush, pen and font alive even if another thread
// selects others meanwhile.
bool Snapshot(HDC dc, DcState* out) {
    auto obj = FindDC(dc);
    if (!obj) return false;
    std::lock_guard<std::mutex> lock(obj->mutex);
    *out = obj->st;
    return true;
}

HDC CreateSurfaceDC(SurfacePtr surface, POINT origin, const RECT& clip, HWND window) {
    if (!surface) return nullptr;
    auto dc = NewDC();
    dc->surfaceDC = true;
    dc->window = window;
    dc->st.surface = std::move(surface);
    dc->st.origin = origin;
    dc->st.clip = clip;
    return AddObject<HDC>(dc);
}

void ReleaseSurfaceDC(HDC dc) {
    auto obj = FindDC(dc);
    // A memory DC passed here is left alone; DeleteDC is its way out and refuses surface DCs in
    // turn.
    if (obj && obj->surfaceDC) Table().Remove(reinterpret_cast<uintptr_t>(dc));
}

HWND GetDCWindow(HDC dc) {
    auto obj = FindDC(dc);
    return obj ? obj->window : nullptr;
}

SurfacePtr GetBitmapSurface(HBITMAP bmp) {
    auto obj = FindBitmap(bmp);
    return obj ? obj->surface : nullptr;
}

}  // namespace w32::gdi

namespace w32 {

using namespace gdi;

HDC CreateCompatibleDC(HDC reference) {
    // The reference only has to be valid when given; nothing is copied from it.
    if (reference && !FindDC(reference)) return nullptr;
    auto dc = NewDC();
    HGDIOBJ mono = StockObject(kStockMonoBitmap);
    // No lock is needed, as the DC is not in the table yet.
    SelectBitmapLocked(*dc, mono, FindBitmap(mono));
    return AddObject<HDC>(dc);
}

BOOL DeleteDC(HDC dc) {
    auto obj = FindDC(dc);
    if (!obj || obj->surfaceDC) return FALSE;
    return Table().Remove(reinterpret_cast<uintptr_t>(dc)) ? TRUE : FALSE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ h) {
    auto obj = FindDC(dc);
    // Holding the object here keeps it alive through the switch even if its handle is removed
    // meanwhile.
    auto what = Table().Get(reinterpret_cast<uintptr_t>(h));
    if (!obj || !what) return nullptr;
    std::lock_guard<std::mutex> lock(obj->mutex);
    HGDIOBJ prev = nullptr;
    switch (what->kind) {
        case Kind::Bitmap:
            // Only a memory DC takes a bitmap, and a monochrome DC stays compatible with anything.
            if (obj->surfaceDC) return nullptr;
            prev = obj->bitmap;
            SelectBitmapLocked(*obj, h, std::static_pointer_cast<BitmapObj>(what));
            return prev;
        case Kind::Brush:
            prev = obj->brush;
            obj->brush = h;
            obj->st.brush = std::static_pointer_cast<BrushObj>(what);
            return prev;
        case Kind::Pen:
            prev = obj->pen;
            obj->pen = h;
            obj->st.pen = std::static_pointer_cast<PenObj>(what);
            return prev;
        case Kind::Font:
            prev = obj->font;
            obj->font = h;
            obj->st.font = std::static_pointer_cast<FontObj>(what);
            return prev;
        // Palettes end up here, because SelectPalette handles them.
        default:
            return nullptr;
    }
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
    auto obj = FindDC(dc);
    if (!obj || !Find<PaletteObj>(palette, Kind::Palette)) return nullptr;
    std::lock_guard<std::mutex> lock(obj->mutex);
    HGDIOBJ prev = obj->palette;
    // Only the handle is recorded; unlike with the other objects, nothing in st changes.
    obj->palette = palette;
    return static_cast<HPALETTE>(prev);
}

namespace {

// Runs f on the state under the DC's lock and passes on its result, or returns fail for an unknown
// DC. The mutex is not recursive, so f must not call anything that locks the same DC.
template <class T, class F>
T Update(HDC dc, T fail, F f) {
    auto obj = FindDC(dc);
    if (!obj) return fail;
    std::lock_guard<std::mutex> lock(obj->mutex);
    return f(obj->st);
}

}  // namespace

COLORREF SetTextColor(HDC dc, COLORREF c) {
    // The top byte is dropped, so 0x020000FF is stored as 0x0000FF.
    return Update(dc, CLR_INVALID, [c](DcState& st) { return std::exchange(st.text, c & 0xFFFFFF); });
}
COLORREF GetTextColor(HDC dc) {
    return Update(dc, CLR_INVALID, [](DcState& st) { return st.text; });
}
COLORREF SetBkColor(HDC dc, COLORREF c) {
    return Update(dc, CLR_INVALID, [c](DcState& st) { return std::exchange(st.bk, c & 0xFFFFFF); });
}
COLORREF GetBkColor(HDC dc) {
    return Update(dc, CLR_INVALID, [](DcState& st) { return st.bk; });
}
int SetBkMode(HDC dc, int mode) {
    // 0 can report failure because neither valid mode is 0.
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return Update(dc, 0, [mode](DcState& st) { return std::exchange(st.bkMode, mode); });
}
int GetBkMode(HDC dc) {
    return Update(dc, 0, [](DcState& st) { return st.bkMode; });
}
int SetStretchBltMode(HDC dc, int mode) {
    if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
    return Update(dc, 0, [mode](DcState& st) { return std::exchange(st.stretchMode, mode); });
}
int GetStretchBltMode(HDC dc) {
    return Update(dc, 0, [](DcState& st) { return st.stretchMode; });
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
    return Update(dc, FALSE, [&](DcState& st) {
        // Read and replaced under one lock, so no other thread's move falls between the two.
        if (previous) *previous = st.pos;
        st.pos = {x, y};
        return TRUE;
    });
}

}  // namespace w32
