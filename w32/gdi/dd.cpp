/*
 * Implements drawing surfaces on top of the GDI's pixel surfaces, with a primary that maps onto
 * part of a window's surface. Callers' coordinates are shifted by Origin and limited by Bounds
 * into pixel coordinates before gdi::Blit or gdi::CopyRect32 touches memory. The display's
 * recursive mutex is taken first and guards loss, lock, key and placement state; a pixel surface's
 * own mutex comes second and guards its contents. Writes to a primary end in Changed, which runs
 * its callback. CellBatch keeps both kinds of lock for its lifetime to make many small copies
 * cheap.
 */
#include "w32/gdi/dd.h"

#include <algorithm>

#include "w32/gdi/internal.h"
#include "w32/gdi/objects.h"
#include "w32/gdi/raster.h"

namespace w32::dd {

namespace {

LONG Sat(int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Sums are made in 64 bits and saturated, so a huge coordinate stays at the edge of the range:
// 2147483647 shifted by 10 stays 2147483647 and does not turn negative.
RECT Shift(const RECT& r, POINT o) {
    return {Sat(int64_t{r.left} + o.x), Sat(int64_t{r.top} + o.y), Sat(int64_t{r.right} + o.x),
            Sat(int64_t{r.bottom} + o.y)};
}

}  // namespace

// The constructor is private, which rules out make_shared; shared ownership is needed because
// surfaces are made with shared_from_this.
std::shared_ptr<Display> Display::Create() { return std::shared_ptr<Display>(new Display); }

std::shared_ptr<DisplaySurface> Display::CreatePrimary(gdi::SurfacePtr windowSurface,
                                                       const Placement& placement, HWND window) {
    if (!windowSurface) return nullptr;
    auto s = std::shared_ptr<DisplaySurface>(
        new DisplaySurface(shared_from_this(), std::move(windowSurface), true));
    s->placement_ = placement;
    s->window_ = window;
    return s;
}

std::shared_ptr<DisplaySurface> Display::CreateSurface(int width, int height) {
    if (!gdi::SizeAllowed(width, height)) return nullptr;
    auto pixels = std::make_shared<gdi::Surface>(width, height, 32, false, true);
    return std::shared_ptr<DisplaySurface>(new DisplaySurface(shared_from_this(), std::move(pixels), false));
}

DisplaySurface::DisplaySurface(std::shared_ptr<Display> display, gdi::SurfacePtr pixels, bool primary)
    : display_(std::move(display)), pixels_(std::move(pixels)), primary_(primary) {}

// Call with the display lock held, since SetPlacement changes what this reads. A primary's clip is
// cut to the window surface, so a clip larger than the surface cannot lead outside it.
RECT DisplaySurface::Bounds() const {
    RECT full{0, 0, pixels_->width, pixels_->height};
    if (!primary_) return full;
    return gdi::ClipToSurface(*pixels_, placement_.clip, full);
}

POINT DisplaySurface::Origin() const { return primary_ ? placement_.origin : POINT{0, 0}; }

int DisplaySurface::Width() const {
    std::lock_guard<std::recursive_mutex> g(display_->Mutex());
    RECT b = Bounds();
    return b.right - b.left;
}

int DisplaySurface::Height() const {
    std::lock_guard<std::recursive_mutex> g(display_->Mutex());
    RECT b = Bounds();
    return b.bottom - b.top;
}

void DisplaySurface::Changed() {
    // The callback runs with the display lock held, and from CellBatch's destructor with the
    // destination's pixel mutex held too, so it must not take that mutex itself.
    if (primary_ && onChange_) onChange_();
}

HRESULT DisplaySurface::Lock(const RECT* rect, LockedSurface* out) {
    if (!out) return DDERR_INVALIDPARAMS;
    // Locked by hand because the hold must outlast this call; every failure after this point has
    // to go through fail, or the display stays locked.
    display_->Mutex().lock();
    auto fail = [&](HRESULT hr) {
        display_->Mutex().unlock();
        return hr;
    };
    if (lost_) return fail(DDERR_SURFACELOST);
    if (locked_) return fail(DDERR_SURFACEBUSY);
    RECT b = Bounds();
    POINT o = Origin();
    RECT r = b;
    if (rect) {
        // With an origin of (10, 20), {0, 0, 5, 5} becomes {10, 20, 15, 25}. A rectangle that
        // reaches outside the bounds is refused, not clipped, as the caller will write through a
        // raw pointer.
        r = Shift(*rect, o);
        if (r.left < b.left || r.top < b.top || r.right > b.right || r.bottom > b.bottom ||
            r.left >= r.right || r.top >= r.bottom)
            return fail(DDERR_INVALIDPARAMS);
    }
    if (b.left >= b.right) return fail(DDERR_INVALIDPARAMS);
    *out = {};
    out->bits = pixels_->Row32(r.top) + r.left;
    out->pitch = pixels_->pitch;
    out->width = b.right - b.left;
    out->height = b.bottom - b.top;
    locked_ = true;
    lockedRect_ = r;
    return DD_OK;  // the display stays locked until Unlock
}

HRESULT DisplaySurface::Unlock() {
    // The thread now holds the mutex twice; the explicit unlock at the end undoes Lock's hold and
    // the guard undoes this one.
    std::lock_guard<std::recursive_mutex> g(display_->Mutex());
    if (!locked_) return DDERR_NOTLOCKED;
    locked_ = false;
    // Pixels written through the pointer get the alpha every surface write carries.
    {
        std::lock_guard<std::mutex> s(pixels_->mutex);
        // Clipped again because SetPlacement, called between Lock and Unlock on this thread, may
        // have put a smaller surface here.
        RECT b = gdi::ClipToSurface(*pixels_, lockedRect_, {0, 0, pixels_->width, pixels_->height});
        for (int y = b.top; y < b.bottom; ++y) {
            uint32_t* row = pixels_->Row32(y);
            for (int x = b.left; x < b.right; ++x) row[x] |= 0xFF000000u;
        }
    }
    Changed();
    display_->Mutex().unlock();  // the lock taken by Lock
    return DD_OK;
}

// Takes the display lock of both surfaces (once when they share a display).
std::pair<std::unique_lock<std::recursive_mutex>, std::unique_lock<std::recursive_mutex>>
DisplaySurface::LockWith(DisplaySurface* src) {
    std::unique_lock<std::recursive_mutex> g1(display_->Mutex(), std::defer_lock), g2;
    if (src->display_ == display_) {
        g1.lock();
    } else {
        // std::lock takes both without deadlock even when another thread blits between the same
        // displays in the opposite direction.
        g2 = std::unique_lock<std::recursive_mutex>(src->display_->Mutex(), std::defer_lock);
        std::lock(g1, g2);
    }
    return {std::move(g1), std::move(g2)};
}

HRESULT DisplaySurface::Blt(const RECT* dst, DisplaySurface* src, const RECT* srcRect, DWORD flags) {
    if (!src) return DDERR_INVALIDPARAMS;
    auto locks = LockWith(src);
    return BltLocked(dst, src, srcRect, flags);
}

HRESULT DisplaySurface::BltLocked(const RECT* dst, DisplaySurface* src, const RECT* srcRect, DWORD flags) {
    if (lost_ || src->lost_) return DDERR_SURFACELOST;
    if (locked_ || src->locked_) return DDERR_SURFACEBUSY;
    RECT db = Bounds(), sb = src->Bounds();
    POINT dO = Origin(), sO = src->Origin();
    RECT d = dst ? Shift(*dst, dO) : db;
    RECT s = srcRect ? Shift(*srcRect, sO) : sb;
    gdi::BlitContext ctx;
    if ((flags & DDBLT_KEYSRC) && src->keyed_) ctx.srcKey = gdi::RgbToColor(src->key_);
    // The source is read only inside its own bounds: clip the source rectangle by stretching the
    // destination with it.
    auto& dp = *pixels_;
    auto& sp = *src->pixels_;
    // Distinct display surfaces can share pixels, as two primaries on one window surface would;
    // the pixel mutex is not recursive, so it is taken once.
    if (&dp == &sp) {
        std::lock_guard<std::mutex> l(dp.mutex);
        gdi::Blit(dp, db, d.left, d.top, d.right - d.left, d.bottom - d.top, &sp, s.left, s.top,
                  s.right - s.left, s.bottom - s.top, 0x00CC0020, ctx);
    } else {
        std::scoped_lock l(dp.mutex, sp.mutex);
        gdi::Blit(dp, db, d.left, d.top, d.right - d.left, d.bottom - d.top, &sp, s.left, s.top,
                  s.right - s.left, s.bottom - s.top, 0x00CC0020, ctx);
    }
    Changed();
    return DD_OK;
}

HRESULT DisplaySurface::BltFast(int x, int y, DisplaySurface* src, const RECT* srcRect, DWORD flags) {
    if (!src) return DDERR_INVALIDPARAMS;
    // One taking of the display lock for the whole blit: sprite sheets blit many small cells.
    auto locks = LockWith(src);
    RECT sb = src->Bounds();
    RECT s = srcRect ? *srcRect : RECT{0, 0, sb.right - sb.left, sb.bottom - sb.top};
    // The destination takes the source's size, so nothing is stretched: {8, 0, 24, 16} at (100,
    // 50) lands on {100, 50, 116, 66}.
    RECT d{x, y, Sat(int64_t{x} + s.right - int64_t{s.left}), Sat(int64_t{y} + s.bottom - int64_t{s.top})};
    return BltLocked(&d, src, &s, (flags & DDBLTFAST_SRCCOLORKEY) ? DDBLT_KEYSRC : 0);
}

// The members are initialised in declaration order, so the display lock comes before the pixel
// mutex, as in BltLocked; dst.pixels_ may only be read once the first is held.
CellBatch::CellBatch(DisplaySurface& dst)
    : dst_(dst),
      display_(dst.display_->Mutex()),
      dstPixels_(dst.pixels_->mutex),
      copy_(gdi::BestCopyRect32()) {
    bounds_ = dst.Bounds();
    origin_ = dst.Origin();
    dstRows_ = RowsOf(dst);
}

CellBatch::Rows CellBatch::RowsOf(DisplaySurface& s) {
    gdi::Surface& p = *s.pixels_;
    Rows r;
    // A primary's pixels and placement may change under the display's lock: it takes the long path.
    if (s.primary_ || p.bpp != 32 || p.width <= 0 || p.height <= 0) return r;
    r.first = p.Row32(0);
    // Measured between two rows, so it comes out negative for bottom-up storage; a single row has
    // no second one to measure to.
    r.stride = p.height > 1 ? p.Row32(1) - p.Row32(0) : 0;
    r.width = p.width;
    r.height = p.height;
    r.direct = true;
    return r;
}

CellBatch::~CellBatch() {
    // This runs before the members are destroyed, so both locks are still held; a batch that drew
    // nothing reports nothing.
    if (drawn_) dst_.Changed();
}

HRESULT CellBatch::UseSource(DisplaySurface& src, int* index) {
    if (!index) return DDERR_INVALIDPARAMS;
    if (src.display_ != dst_.display_) return DDERR_INVALIDPARAMS;
    for (size_t i = 0; i < sources_.size(); ++i)
        if (sources_[i].surface == &src) {
            *index = static_cast<int>(i);
            return DD_OK;
        }
    Source held{&src, {}, RowsOf(src)};
    // When the sheet shares the destination's pixels their mutex is already held through
    // dstPixels_, and taking it again would deadlock.
    if (src.pixels_ != dst_.pixels_) {
        // Sheets are taken in the order the blits first read them, so a sheet is only tried:
        // when another thread holds it, the batch lets go of its sheets and takes them all again
        // in address order, never waiting for one while holding another out of that order.
        held.pixels = std::unique_lock<std::mutex>(src.pixels_->mutex, std::try_to_lock);
        if (!held.pixels.owns_lock()) {
            std::vector<std::unique_lock<std::mutex>*> all;
            for (Source& s : sources_)
                if (s.pixels.owns_lock()) {
                    s.pixels.unlock();
                    all.push_back(&s.pixels);
                }
            all.push_back(&held.pixels);
            std::sort(all.begin(), all.end(), [](auto* a, auto* b) { return a->mutex() < b->mutex(); });
            for (auto* l : all) l->lock();
        }
    }
    sources_.push_back(std::move(held));
    *index = static_cast<int>(sources_.size() - 1);
    return DD_OK;
}

// A cell partly outside a surface, or one the short path does not take.
HRESULT CellBatch::BltClipped(int x, int y, DisplaySurface& src, const RECT& srcRect, bool keyed) {
    gdi::Surface& dp = *dst_.pixels_;
    const gdi::Surface& sp = *src.pixels_;
    const POINT so = src.Origin();
    const int64_t w = int64_t{srcRect.right} - srcRect.left, h = int64_t{srcRect.bottom} - srcRect.top;
    const int64_t dx = int64_t{x} + origin_.x, dy = int64_t{y} + origin_.y;
    const int64_t sx = int64_t{srcRect.left} + so.x, sy = int64_t{srcRect.top} + so.y;
    // Set before clipping, so a cell that turns out to lie wholly outside still reports a change,
    // as BltFast does.
    drawn_ = true;
    if (w <= 0 || h <= 0 || &dp == &sp || dp.bpp != 32 || sp.bpp != 32) {
        // What is not a plain copy between two surfaces takes the general blit.
        gdi::BlitContext ctx;
        if (keyed && src.keyed_) ctx.srcKey = gdi::RgbToColor(src.key_);
        RECT d{Sat(dx), Sat(dy), Sat(dx + w), Sat(dy + h)};
        RECT s{Sat(sx), Sat(sy), Sat(sx + w), Sat(sy + h)};
        gdi::Blit(dp, bounds_, d.left, d.top, d.right - d.left, d.bottom - d.top, &sp, s.left, s.top,
                  s.right - s.left, s.bottom - s.top, 0x00CC0020, ctx);
        return DD_OK;
    }
    // The destination clipped to its bounds, then to where the source has pixels.
    const int64_t offX = sx - dx, offY = sy - dy;
    const int64_t left = std::max({dx, int64_t{bounds_.left}, int64_t{0}, -offX});
    const int64_t right = std::min({dx + w, int64_t{bounds_.right}, int64_t{dp.width}, sp.width - offX});
    const int64_t top = std::max({dy, int64_t{bounds_.top}, int64_t{0}, -offY});
    const int64_t bottom = std::min({dy + h, int64_t{bounds_.bottom}, int64_t{dp.height}, sp.height - offY});
    if (left >= right || top >= bottom) return DD_OK;
    const int t = static_cast<int>(top), rows = static_cast<int>(bottom - top),
              st = static_cast<int>(top + offY);
    // With one row the next may lie outside the surface, so its address is not asked for.
    const ptrdiff_t dStride = rows > 1 ? dp.Row32(t + 1) - dp.Row32(t) : 0;
    const ptrdiff_t sStride = rows > 1 ? sp.Row32(st + 1) - sp.Row32(st) : 0;
    const uint32_t key = src.key_;
    gdi::CopyRect32(dp.Row32(t) + left, dStride, sp.Row32(st) + (left + offX), sStride,
                    static_cast<int>(right - left), rows, keyed && src.keyed_ ? &key : nullptr);
    return DD_OK;
}

void DisplaySurface::SetColorKey(uint32_t pixel) {
    std::lock_guard<std::recursive_mutex> g(display_->Mutex());
    keyed_ = true;
    key_ = pixel & 0xFFFFFF;
}

void DisplaySurface::ClearColorKey() {
    std::lock_guard<std::recursive_mutex> g(display_->Mutex());
    keyed_ = false;
}

HRESULT DisplaySurface::GetDC(HDC* out) {
    if (!out) return DDERR_INVALIDPARAMS;
    std::lock_guard<std::recursive_mutex> g(display_->Mutex());
    if (lost_) return DDERR_SURFACELOST;
    *out = gdi::CreateSurfaceDC(pixels_, Origin(), Bounds(), window_);
    return *out ? DD_OK : DDERR_CANTCREATEDC;
}

HRESULT DisplaySurface::ReleaseDC(HDC dc) {
    gdi::ReleaseSurfaceDC(dc);
    std::lock_guard<std::recursive_mutex> g(display_->Mutex());
    Changed();
    return DD_OK;
}

bool DisplaySurface::IsLost() const {
    std::lock_guard<std::recursive_mutex> g(display_->Mutex());
    return lost_;
}

HRESULT DisplaySurface::Restore() {
    std::lock_guard<std::recursive_mutex> g(display_->Mutex());
    if (!lost_) return DD_OK;
    lost_ = false;
    // A primary's pixels belong to the window, so they are left as they are.
    if (!primary_) {
        std::lock_guard<std::mutex> l(pixels_->mutex);
        std::fill(pixels_->bits.begin(), pixels_->bits.end(), 0);
    }
    return DD_OK;
}

void DisplaySurface::SimulateSurfaceLoss() {
    std::lock_guard<std::recursive_mutex> g(display_->Mutex());
    lost_ = true;
}

void DisplaySurface::SetPlacement(gdi::SurfacePtr surface, const Placement& placement) {
    std::lock_guard<std::recursive_mutex> g(display_->Mutex());
    if (!primary_) return;
    // A null surface keeps the current one, which suits a plain move.
    if (surface) pixels_ = std::move(surface);
    placement_ = placement;
}

void DisplaySurface::SetOnChange(std::function<void()> onChange) {
    std::lock_guard<std::recursive_mutex> g(display_->Mutex());
    onChange_ = std::move(onChange);
}

gdi::SurfacePtr DisplaySurface::Pixels() const {
    std::lock_guard<std::recursive_mutex> g(display_->Mutex());
    // The result shares ownership, but after SetPlacement it may no longer be the surface in use.
    return pixels_;
}

}  // namespace w32::dd
