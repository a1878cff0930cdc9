// Blits, fills, lines, pixels and edges on DCs.
#include <algorithm>
#include <utility>
#include <cmath>
#include <cstdlib>

#include "w32/gdi/objects.h"
#include "w32/gdi/raster.h"

namespace w32::gdi {

namespace {

// Clamps instead of wrapping, so a logical coordinate plus the DC origin that leaves the 32-bit
// range stays far off the surface on the same side.
LONG Sat(int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

BlitContext ContextOf(const DcState& dst, const DcState* src) {
    BlitContext ctx;
    ctx.dstText = dst.text;
    ctx.dstBk = dst.bk;
    if (src) ctx.srcBk = src->bk;
    if (dst.brush && !dst.brush->hollow) {
        ctx.brush = dst.brush->colour;
        ctx.hasBrush = true;
    }
    return ctx;
}

// Common path of the blit functions: it snapshots the DCs, moves logical coordinates to surface
// ones by the origins and calls Blit under the surface locks. The source DC is looked at only if
// the raster operation reads it, so src may be null otherwise. TRUE means that the surfaces were
// found, not that a pixel changed.
BOOL DoBlit(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop,
            std::optional<COLORREF> key = std::nullopt) {
    DcState d, s;
    if (!Snapshot(dst, &d) || !d.surface) return FALSE;
    bool usesSrc = RopUsesSource(rop);
    if (usesSrc && (!Snapshot(src, &s) || !s.surface)) return FALSE;
    BlitContext ctx = ContextOf(d, usesSrc ? &s : nullptr);
    ctx.srcKey = key;
    int dx = Sat(int64_t{x} + d.origin.x), dy = Sat(int64_t{y} + d.origin.y);
    int ssx = usesSrc ? Sat(int64_t{sx} + s.origin.x) : 0, ssy = usesSrc ? Sat(int64_t{sy} + s.origin.y) : 0;
    // A blit within one surface must lock its mutex once, since std::mutex cannot be locked again
    // by the same thread.
    if (!usesSrc || s.surface == d.surface) {
        std::lock_guard<std::mutex> lock(d.surface->mutex);
        Blit(*d.surface, d.clip, dx, dy, w, h, usesSrc ? d.surface.get() : nullptr, ssx, ssy, sw, sh, rop,
             ctx);
    } else {
        // scoped_lock takes both mutexes without deadlock, even if another thread blits between
        // the same two surfaces in the other direction.
        std::scoped_lock lock(d.surface->mutex, s.surface->mutex);
        Blit(*d.surface, d.clip, dx, dy, w, h, s.surface.get(), ssx, ssy, sw, sh, rop, ctx);
    }
    return TRUE;
}

// A brush handle or a system colour index + 1, as class backgrounds allow.
bool BrushColour(HBRUSH brush, COLORREF* out) {
    auto v = reinterpret_cast<uintptr_t>(brush);
    if (v >= 1 && v <= COLOR_INFOBK + 1) {
        *out = GetSysColor(static_cast<int>(v - 1));
        return true;
    }
    auto b = FindBrush(brush);
    if (!b || b->hollow) return false;
    *out = b->colour;
    return true;
}

// Runs f on a snapshot of the DC state with the surface mutex held. f must not lock that surface
// again, so it calls the drawing helpers here and not the public functions. The result tells only
// whether there was a surface; whatever f decides has to leave through its captures.
template <class F>
BOOL WithSurface(HDC dc, F f) {
    DcState st;
    if (!Snapshot(dc, &st) || !st.surface) return FALSE;
    std::lock_guard<std::mutex> lock(st.surface->mutex);
    f(st, *st.surface);
    return TRUE;
}

void FillLogical(const DcState& st, Surface& s, const RECT& r, COLORREF c) {
    FillValue(s, st.clip, ToSurface(st, r), ColorToValue(s, c));
}

// The four strips overlap at the corners, which does no harm with one solid colour. In a rectangle
// one pixel wide the left and right strips coincide.
void FrameLogical(const DcState& st, Surface& s, const RECT& r, COLORREF c) {
    if (r.left >= r.right || r.top >= r.bottom) return;
    FillLogical(st, s, {r.left, r.top, r.right, r.top + 1}, c);
    FillLogical(st, s, {r.left, r.bottom - 1, r.right, r.bottom}, c);
    FillLogical(st, s, {r.left, r.top, r.left + 1, r.bottom}, c);
    FillLogical(st, s, {r.right - 1, r.top, r.right, r.bottom}, c);
}

void PlotPen(const DcState& st, Surface& s, int64_t x, int64_t y, int width, uint32_t value) {
    // Centres a square on the point: width 3 covers x - 1 to x + 1, while width 2 covers x - 1 and
    // x.
    int64_t half = width / 2;
    RECT r{Sat(x - half + st.origin.x), Sat(y - half + st.origin.y), Sat(x - half + width + st.origin.x),
           Sat(y - half + width + st.origin.y)};
    FillValue(s, st.clip, r, value);
}

// Bresenham from (x0, y0) to (x1, y1), the end point left out.
void Line(const DcState& st, Surface& s, POINT a, POINT b) {
    if (!st.pen || st.pen->style == PS_NULL) return;
    uint32_t value = ColorToValue(s, st.pen->colour);
    int64_t x = a.x, y = a.y, x1 = b.x, y1 = b.y;
    int64_t dx = std::llabs(x1 - x), dy = -std::llabs(y1 - y);
    int sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
    int64_t err = dx + dy;
    // A line far outside the surface is skipped instead of walked pixel by pixel.
    int64_t left = std::min(x, x1), right = std::max(x, x1), top = std::min(y, y1), bottom = std::max(y, y1);
    int64_t pad = st.pen->width + 1;
    if (right + st.origin.x + pad < std::max<int64_t>(0, st.clip.left) ||
        left + st.origin.x - pad >= std::min<int64_t>(s.width, st.clip.right) ||
        bottom + st.origin.y + pad < std::max<int64_t>(0, st.clip.top) ||
        top + st.origin.y - pad >= std::min<int64_t>(s.height, st.clip.bottom))
        return;
    // A very long line that crosses the surface is cut to the surface's neighbourhood first.
    int64_t limit = 4 * (int64_t{s.width} + s.height) + 64;
    if (std::max(dx, -dy) > limit) {
        double bx0 = -pad - st.origin.x, by0 = -pad - st.origin.y;
        double bx1 = s.width + pad - st.origin.x, by1 = s.height + pad - st.origin.y;
        double t0 = 0, t1 = 1, fx = double(x1 - x), fy = double(y1 - y);
        // Narrows the visible part t0..t1 of the line against one side at a time. p < 0 means the
        // line enters across that side and raises t0, p > 0 means it leaves and lowers t1; p = 0
        // is parallel and passes only when inside. False means nothing is left.
        auto cut = [&](double p, double q) {
            if (p == 0) return q >= 0;
            double t = q / p;
            if (p < 0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
            return t0 <= t1;
        };
        if (!cut(-fx, x - bx0) || !cut(fx, bx1 - x) || !cut(-fy, y - by0) || !cut(fy, by1 - y)) return;
        // Both ends are computed from the old x and y, so the new start waits in nx and ny until
        // x1 and y1 are done. Slopes, steps and err then restart from the shortened line.
        int64_t nx = x + std::llround(t0 * fx), ny = y + std::llround(t0 * fy);
        x1 = x + std::llround(t1 * fx), y1 = y + std::llround(t1 * fy);
        x = nx, y = ny;
        dx = std::llabs(x1 - x), dy = -std::llabs(y1 - y);
        sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
        err = dx + dy;
    }
    while (x != x1 || y != y1) {
        PlotPen(st, s, x, y, st.pen->width, value);
        // e2 is taken once, before either test changes err. From (0, 0) to (4, 2) this plots (0,
        // 0), (1, 1), (2, 1) and (3, 2).
        int64_t e2 = 2 * err;
        if (e2 >= dy) err += dy, x += sx;
        if (e2 <= dx) err += dx, y += sy;
    }
}

// tl paints the top and left, br the bottom and right. The top and left strips stop one pixel
// short, so the top-right and bottom-left corners belong to br.
void EdgeRing(const DcState& st, Surface& s, const RECT& r, UINT flags, COLORREF tl, COLORREF br) {
    if (r.left >= r.right || r.top >= r.bottom) return;
    if (flags & BF_TOP) FillLogical(st, s, {r.left, r.top, r.right - 1, r.top + 1}, tl);
    if (flags & BF_LEFT) FillLogical(st, s, {r.left, r.top, r.left + 1, r.bottom - 1}, tl);
    if (flags & BF_BOTTOM) FillLogical(st, s, {r.left, r.bottom - 1, r.right, r.bottom}, br);
    if (flags & BF_RIGHT) FillLogical(st, s, {r.right - 1, r.top, r.right, r.bottom}, br);
}

}  // namespace

}  // namespace w32::gdi

namespace w32 {

using namespace gdi;

BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop) {
    return DoBlit(dst, x, y, w, h, src, sx, sy, w, h, rop);
}

BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop) {
    return DoBlit(dst, x, y, w, h, src, sx, sy, sw, sh, rop);
}

BOOL TransparentBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, UINT key) {
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return FALSE;
    return DoBlit(dst, x, y, w, h, src, sx, sy, sw, sh, SRCCOPY, static_cast<COLORREF>(key & 0xFFFFFF));
}

BOOL PatBlt(HDC dst, int x, int y, int w, int h, DWORD rop) {
    // Refusing source operations here keeps DoBlit from ever using the null source handle.
    if (RopUsesSource(rop)) return FALSE;
    return DoBlit(dst, x, y, w, h, nullptr, 0, 0, 0, 0, rop);
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    COLORREF c;
    if (!rect || !BrushColour(brush, &c)) return FALSE;
    return WithSurface(dc, [&](const DcState& st, Surface& s) { FillLogical(st, s, *rect, c); });
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
    COLORREF c;
    if (!rect || !BrushColour(brush, &c)) return FALSE;
    return WithSurface(dc, [&](const DcState& st, Surface& s) { FrameLogical(st, s, *rect, c); });
}

BOOL InvertRect(HDC dc, const RECT* rect) {
    if (!rect) return FALSE;
    return WithSurface(dc,
                       [&](const DcState& st, Surface& s) { InvertValue(s, st.clip, ToSurface(st, *rect)); });
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    return WithSurface(dc, [&](const DcState& st, Surface& s) {
        RECT r{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
        // The interior goes first so that the frame, which covers the same outermost pixels, stays
        // visible.
        if (st.brush && !st.brush->hollow) FillLogical(st, s, r, st.brush->colour);
        if (st.pen && st.pen->style != PS_NULL) FrameLogical(st, s, r, st.pen->colour);
    });
}

BOOL LineTo(HDC dc, int x, int y) {
    auto obj = FindDC(dc);
    if (!obj) return FALSE;
    POINT from;
    {
        // Swapping under the DC's mutex gives each of two concurrent calls its own start point.
        // The position moves even when there is no surface and the call returns FALSE.
        std::lock_guard<std::mutex> lock(obj->mutex);
        from = std::exchange(obj->st.pos, POINT{x, y});
    }
    return WithSurface(dc, [&](const DcState& st, Surface& s) { Line(st, s, from, {x, y}); });
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
    if (!points || count < 2) return FALSE;
    return WithSurface(dc, [&](const DcState& st, Surface& s) {
        // Each segment leaves out its end point, which the next one draws as its start; the end of
        // the last segment is not plotted.
        for (int i = 1; i < count; ++i) Line(st, s, points[i - 1], points[i]);
    });
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour) {
    COLORREF result = CLR_INVALID;
    WithSurface(dc, [&](const DcState& st, Surface& s) {
        int64_t px = int64_t{x} + st.origin.x, py = int64_t{y} + st.origin.y;
        if (px < st.clip.left || px >= st.clip.right || py < st.clip.top || py >= st.clip.bottom) return;
        if (px < 0 || py < 0 || px >= s.width || py >= s.height) return;
        uint32_t v = ColorToValue(s, colour);
        WriteValue(s, static_cast<int>(px), static_cast<int>(py), v);
        // Converted back from the stored value, so the caller sees the colour as the surface's
        // format holds it.
        result = ValueToColor(s, v);
    });
    return result;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    COLORREF result = CLR_INVALID;
    WithSurface(dc, [&](const DcState& st, Surface& s) {
        int64_t px = int64_t{x} + st.origin.x, py = int64_t{y} + st.origin.y;
        if (px < st.clip.left || px >= st.clip.right || py < st.clip.top || py >= st.clip.bottom) return;
        if (px < 0 || py < 0 || px >= s.width || py >= s.height) return;
        result = ValueToColor(s, ReadValue(s, static_cast<int>(px), static_cast<int>(py)));
    });
    return result;
}

BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags) {
    if (!rect) return FALSE;
    return WithSurface(dc, [&](const DcState& st, Surface& s) {
        // The inner ring is always one pixel in, even if no outer ring or only some sides are
        // drawn. For a 2 x 2 rectangle it is empty and EdgeRing skips it.
        RECT outer = *rect, inner{rect->left + 1, rect->top + 1, rect->right - 1, rect->bottom - 1};
        if (edge & BDR_RAISEDOUTER)
            EdgeRing(st, s, outer, flags, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
        else if (edge & BDR_SUNKENOUTER)
            EdgeRing(st, s, outer, flags, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        if (edge & BDR_RAISEDINNER)
            EdgeRing(st, s, inner, flags, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
        else if (edge & BDR_SUNKENINNER)
            EdgeRing(st, s, inner, flags, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
    });
}

}  // namespace w32
