// Region handles.
#include <algorithm>
#include <cstring>

#include "w32/gdi/internal.h"
#include "w32/gdi/objects.h"

namespace w32::gdi {

namespace {

// Turns region handles into Region values and back for the public region calls. A call finds the
// RegionObj in the handle table and keeps a shared_ptr to it, so the object outlives a deletion of
// its handle during the call. The object's mutex guards its rgn for each read or write. Bad
// handles give false, FALSE or ERROR, according to the call.
HRGN NewRegion(Region r) {
    auto obj = std::make_shared<RegionObj>();
    obj->rgn = std::move(r);
    return AddObject<HRGN>(obj);
}

// Copies the region out under its lock, so callers compute on their own value with no lock held.
// On false, out is untouched.
bool Copy(HRGN h, Region* out) {
    auto obj = FindRegion(h);
    if (!obj) return false;
    std::lock_guard<std::mutex> lock(obj->mutex);
    *out = obj->rgn;
    return true;
}

}  // namespace

bool GetRegionRects(HRGN rgn, std::vector<RECT>* out) {
    Region r;
    if (!Copy(rgn, &r)) return false;
    // With a null out the call only tells whether the handle is a region.
    if (out) *out = r.Rects();
    return true;
}

}  // namespace w32::gdi

namespace w32 {

using namespace gdi;

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    // Corners may come in any order: (10, 5, 2, 9) becomes {2, 5, 10, 9}.
    RECT r{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    return NewRegion(Region(r));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    if (!rect) return nullptr;
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN ExtCreateRegion(const XFORM* xform, DWORD bytes, const RGNDATA* data) {
    if (xform || !data || bytes < sizeof(RGNDATAHEADER)) return nullptr;
    const RGNDATAHEADER& h = data->rdh;
    if (h.dwSize != sizeof(RGNDATAHEADER) || h.iType != RDH_RECTANGLES) return nullptr;
    // The first check made bytes cover the header, so the subtraction cannot wrap. The count must
    // be bounded before it sizes the vector and the copy.
    if (h.nCount > (bytes - sizeof(RGNDATAHEADER)) / sizeof(RECT)) return nullptr;
    std::vector<RECT> rects(h.nCount);
    if (h.nCount) std::memcpy(rects.data(), data->Buffer, h.nCount * sizeof(RECT));
    return NewRegion(Region::FromRects(rects));
}

int CombineRgn(HRGN dst, HRGN src1, HRGN src2, int mode) {
    auto target = FindRegion(dst);
    Region a, b;
    // Both sources are copied before dst is locked, so dst may also be a source without locking
    // its mutex twice.
    if (!target || !Copy(src1, &a)) return ERROR;
    Region result;
    if (mode == RGN_COPY) {
        result = a;
    } else {
        if (!Copy(src2, &b)) return ERROR;
        Region::Op op;
        switch (mode) {
            case RGN_AND:
                op = Region::Op::And;
                break;
            case RGN_OR:
                op = Region::Op::Or;
                break;
            case RGN_XOR:
                op = Region::Op::Xor;
                break;
            case RGN_DIFF:
                op = Region::Op::Diff;
                break;
            default:
                return ERROR;
        }
        result = Region::Combine(a, b, op);
    }
    // Kind must be read before the move below gives the bands away.
    int kind = result.Kind();
    std::lock_guard<std::mutex> lock(target->mutex);
    target->rgn = std::move(result);
    return kind;
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
    auto obj = FindRegion(rgn);
    if (!obj) return ERROR;
    std::lock_guard<std::mutex> lock(obj->mutex);
    obj->rgn.Offset(dx, dy);
    return obj->rgn.Kind();
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
    auto obj = FindRegion(rgn);
    if (!obj) return FALSE;
    std::lock_guard<std::mutex> lock(obj->mutex);
    return obj->rgn.Contains(x, y) ? TRUE : FALSE;
}

int GetRgnBox(HRGN rgn, RECT* box) {
    auto obj = FindRegion(rgn);
    if (!obj || !box) return ERROR;
    std::lock_guard<std::mutex> lock(obj->mutex);
    *box = obj->rgn.Box();
    return obj->rgn.Kind();
}

}  // namespace w32
