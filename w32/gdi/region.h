// A region as sorted bands: each band covers rows [top, bottom) and holds sorted, disjoint,
// non-touching spans [left, right). Adjacent bands with equal spans are merged, so a region has
// one representation and equality is plain comparison. Good for a few hundred rectangles.
#pragma once

#include <vector>

#include "w32/types.h"

namespace w32::gdi {

struct Span {
    LONG left, right;
    bool operator==(const Span&) const = default;
};

struct Band {
    LONG top, bottom;
    std::vector<Span> spans;
    bool operator==(const Band&) const = default;
};

class Region {
public:
    Region() = default;
    explicit Region(const RECT& r);
    // The union of any list of rectangles (empty or inverted ones are skipped).
    static Region FromRects(const std::vector<RECT>& rects);

    enum class Op { And, Or, Xor, Diff };
    static Region Combine(const Region& a, const Region& b, Op op);

    bool Empty() const { return bands_.empty(); }
    bool Contains(LONG x, LONG y) const;
    RECT Box() const;  // {0,0,0,0} when empty
    void Offset(LONG dx, LONG dy);
    // One rectangle a span, band by band, top to bottom and left to right.
    std::vector<RECT> Rects() const;
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int Kind() const;
    const std::vector<Band>& Bands() const { return bands_; }
    bool operator==(const Region&) const = default;

private:
    std::vector<Band> bands_;
    void Append(LONG top, LONG bottom, std::vector<Span>&& spans);
};

}  // namespace w32::gdi
