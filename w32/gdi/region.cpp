/*
 * Does set algebra on areas of pixels by cutting them into horizontal slabs within which no input
 * changes. FromRects and Combine collect the distinct top and bottom edges, work out one sorted
 * span list for each slab, and hand the slabs top to bottom to Append, which glues equal
 * neighbours back together. Contains and Box rely on the resulting order to search or read only
 * the ends. Offset edits the bands in place, without going through Append.
 */
#include "w32/gdi/region.h"

#include <algorithm>
#include <cstdint>

#include "w32/gdi/gdi.h"

namespace w32::gdi {

namespace {

// Sorted spans of the band of r covering row slab [y0, y1), or empty.
const std::vector<Span>* SpansAt(const std::vector<Band>& bands, size_t& cursor, LONG y0) {
    while (cursor < bands.size() && bands[cursor].bottom <= y0) ++cursor;
    // Slab edges include the edges of these bands, so a band holding y0 covers the whole slab. The
    // cursor never moves back, so y0 must ascend from call to call.
    if (cursor < bands.size() && bands[cursor].top <= y0) return &bands[cursor].spans;
    return nullptr;
}

// Every operation gives false for (false, false), so area outside both operands never enters a
// result.
bool Inside(bool a, bool b, Region::Op op) {
    switch (op) {
        case Region::Op::And:
            return a && b;
        case Region::Op::Or:
            return a || b;
        case Region::Op::Xor:
            return a != b;
        case Region::Op::Diff:
            return a && !b;
    }
    return false;
}

// Combines two sorted span lists with a sweep over their edges.
std::vector<Span> CombineSpans(const std::vector<Span>* a, const std::vector<Span>* b, Region::Op op) {
    // A null list means the operand has no band in this slab; it is swept as an empty one.
    static const std::vector<Span> kNone;
    const auto& sa = a ? *a : kNone;
    const auto& sb = b ? *b : kNone;
    std::vector<LONG> xs;
    xs.reserve((sa.size() + sb.size()) * 2);
    for (auto& s : sa) xs.insert(xs.end(), {s.left, s.right});
    for (auto& s : sb) xs.insert(xs.end(), {s.left, s.right});
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::vector<Span> out;
    size_t ia = 0, ib = 0;
    // Between neighbouring edges membership is constant, so testing the left edge settles the
    // piece. [0,10) Xor [5,15) has edges 0, 5, 10, 15: the middle piece is in both and is skipped,
    // leaving [0,5) and [10,15).
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        LONG x = xs[i];
        while (ia < sa.size() && sa[ia].right <= x) ++ia;
        while (ib < sb.size() && sb[ib].right <= x) ++ib;
        bool inA = ia < sa.size() && sa[ia].left <= x;
        bool inB = ib < sb.size() && sb[ib].left <= x;
        if (!Inside(inA, inB, op)) continue;
        // Extends the last span when pieces touch, so [0,10) Or [5,15) yields one span [0,15), not
        // three.
        if (!out.empty() && out.back().right == x)
            out.back().right = xs[i + 1];
        else
            out.push_back({x, xs[i + 1]});
    }
    return out;
}

}  // namespace

Region::Region(const RECT& r) {
    if (r.left < r.right && r.top < r.bottom) bands_.push_back({r.top, r.bottom, {{r.left, r.right}}});
}

// Slabs must arrive in ascending order. An empty slab is dropped and leaves a gap, and the bottom
// == top test keeps equal bands on either side of a gap apart.
void Region::Append(LONG top, LONG bottom, std::vector<Span>&& spans) {
    if (spans.empty() || top >= bottom) return;
    if (!bands_.empty() && bands_.back().bottom == top && bands_.back().spans == spans) {
        bands_.back().bottom = bottom;
        return;
    }
    bands_.push_back({top, bottom, std::move(spans)});
}

Region Region::FromRects(const std::vector<RECT>& rects) {
    std::vector<LONG> ys;
    std::vector<const RECT*> live;
    for (auto& r : rects) {
        if (r.left >= r.right || r.top >= r.bottom) continue;
        live.push_back(&r);
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    Region out;
    std::vector<Span> row;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        row.clear();
        for (auto* r : live)
            if (r->top <= ys[i] && r->bottom > ys[i]) row.push_back({r->left, r->right});
        std::sort(row.begin(), row.end(), [](const Span& a, const Span& b) { return a.left < b.left; });
        std::vector<Span> merged;
        // With lefts sorted, only the last merged span can meet s. The max matters for nested
        // spans: [2,5) after [0,10) must not shorten it.
        for (auto& s : row) {
            if (!merged.empty() && s.left <= merged.back().right)
                merged.back().right = std::max(merged.back().right, s.right);
            else
                merged.push_back(s);
        }
        out.Append(ys[i], ys[i + 1], std::move(merged));
    }
    return out;
}

Region Region::Combine(const Region& a, const Region& b, Op op) {
    std::vector<LONG> ys;
    for (auto& band : a.bands_) ys.insert(ys.end(), {band.top, band.bottom});
    for (auto& band : b.bands_) ys.insert(ys.end(), {band.top, band.bottom});
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    Region out;
    size_t ca = 0, cb = 0;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        auto* sa = SpansAt(a.bands_, ca, ys[i]);
        auto* sb = SpansAt(b.bands_, cb, ys[i]);
        out.Append(ys[i], ys[i + 1], CombineSpans(sa, sb, op));
    }
    return out;
}

bool Region::Contains(LONG x, LONG y) const {
    // Finds the first band whose exclusive bottom lies below y. With bands [0,10) and [20,30), y =
    // 10 finds the second, whose top 20 rejects it.
    auto it = std::upper_bound(bands_.begin(), bands_.end(), y,
                               [](LONG v, const Band& band) { return v < band.bottom; });
    if (it == bands_.end() || it->top > y) return false;
    for (auto& s : it->spans)
        if (x >= s.left && x < s.right) return true;
    return false;
}

RECT Region::Box() const {
    if (bands_.empty()) return {0, 0, 0, 0};
    // Spans are sorted, so the first left and last right bound a band. This needs at least one
    // span in each band.
    RECT box{INT32_MAX, bands_.front().top, INT32_MIN, bands_.back().bottom};
    for (auto& band : bands_) {
        box.left = std::min(box.left, band.spans.front().left);
        box.right = std::max(box.right, band.spans.back().right);
    }
    return box;
}

void Region::Offset(LONG dx, LONG dy) {
    // Saturating, so a huge offset cannot wrap coordinates around.
    auto add = [](LONG v, LONG d) {
        // The sum is formed in 64 bits before clamping: 2147483640 + 100 becomes 2147483647.
        return static_cast<LONG>(std::clamp<int64_t>(int64_t{v} + d, INT32_MIN, INT32_MAX));
    };
    for (auto& band : bands_) {
        band.top = add(band.top, dy);
        band.bottom = add(band.bottom, dy);
        for (auto& s : band.spans) {
            s.left = add(s.left, dx);
            s.right = add(s.right, dx);
        }
    }
    // Saturation can flatten bands or spans; drop what became empty.
    std::vector<Band> kept;
    for (auto& band : bands_) {
        if (band.top >= band.bottom) continue;
        std::erase_if(band.spans, [](const Span& s) { return s.left >= s.right; });
        // A band left without spans must go too, since Box reads its front and back.
        if (!band.spans.empty()) kept.push_back(std::move(band));
    }
    bands_ = std::move(kept);
}

std::vector<RECT> Region::Rects() const {
    std::vector<RECT> out;
    for (auto& band : bands_)
        for (auto& s : band.spans) out.push_back({s.left, band.top, s.right, band.bottom});
    return out;
}

int Region::Kind() const {
    if (bands_.empty()) return NULLREGION;
    return bands_.size() == 1 && bands_[0].spans.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace w32::gdi
