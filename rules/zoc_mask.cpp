/*
 * Paints the areas of units into two per-hex grids, one for zones of control and one for jamming.
 * The Paint functions walk the hexes around a unit, ask ZoneEdgeBits which outline pieces a hex
 * needs and store them with the country bits through the mask's setters. Painting only adds bits,
 * so overlapping areas merge and one area cannot be taken out again: after a change the grid needs
 * ClearAll and a repaint.
 */
#include "rules/zoc_mask.h"

#include <algorithm>

#include "rules/hex_walk.h"

// Ring 2 is the inner border of a zone that leaves out the unit's hex and ring 1. With radius 2 it
// is the outer border as well, so that case has pieces of its own. Example: radius 3, ring 3, side
// 0 gives bit 6 at steps 0 and 1 and bit 18 at step 2.
uint32_t ZoneEdgeBits(int radius, int ring, int side, int step, bool adjacent) {
    using T = BRPCOutlineTables;
    if (!adjacent && radius == 2 && ring == 2)
        return 1u << (step == 1 ? T::kRingOnlyCorner[side] : T::kRingOnlyEdge[side]);
    uint32_t e = 1;
    if (ring == radius) e = 1u << (step == ring - 1 ? T::kOuterEdge[side] + 12 : T::kOuterEdge[side]);
    if (!adjacent && ring == 2) e = 1u << (step == 1 ? T::kInnerCorner[side] : T::kInnerEdge[side]);
    return e;
}

BRPCZocMask::BRPCZocMask(int width, int height)
    : width_(width),
      height_(height),
      cells_(static_cast<size_t>(width) * static_cast<size_t>(height)),
      zoc_(cells_, 0),
      shown_(cells_, 0),
      outline_(kOutlineStride * cells_, 0) {}

void BRPCZocMask::Free() { *this = BRPCZocMask(); }

void BRPCZocMask::ClearAll() {
    std::fill(zoc_.begin(), zoc_.end(), 0);
    std::fill(shown_.begin(), shown_.end(), 0);
    std::fill(outline_.begin(), outline_.end(), 0);
}

uint8_t BRPCZocMask::GetShown(int col, int row) const {
    uint8_t v = 0;
    for (int k = 0; k < kZocLayers; ++k) v |= GetShownLayer(col, row, k);
    return v;
}

BRPCJammingMask::BRPCJammingMask(int width, int height)
    : width_(width),
      height_(height),
      cells_(static_cast<size_t>(width) * static_cast<size_t>(height)),
      jam_(cells_, 0),
      shown_(cells_, 0),
      outline_(kOutlineRelations * cells_, 0) {}

void BRPCJammingMask::Free() { *this = BRPCJammingMask(); }

void BRPCJammingMask::ClearAll() {
    std::fill(jam_.begin(), jam_.end(), 0);
    std::fill(shown_.begin(), shown_.end(), 0);
    std::fill(outline_.begin(), outline_.end(), 0);
}

void PaintZocZones(BRPCZocMask& mask, int country, int col, int row, const BRPCZoneSpec* zones, int count,
                   bool shown, int relation) {
    int widest = -1;
    for (int i = 0; i < count; ++i) widest = std::max(widest, zones[i].radius);
    if (widest < 0) return;
    WalkHexRings(mask.Width(), mask.Height(), col, row, widest, [&](int c, int r, int d, int s, int t) {
        uint64_t layers = 0;
        uint32_t e = 0;
        for (int i = 0; i < count; ++i) {
            const BRPCZoneSpec& z = zones[i];
            if (d > z.radius || (!z.adjacent && d <= 1) || z.layer < 0 || z.layer >= kZocLayers) continue;
            // Country 3 on layer 2: this sets bit 16, and SetLayers multiplies by 1 << 3 to reach
            // bit 19. The country must be 0 to 7, or the product lands in the next layer's byte.
            layers |= uint64_t{1} << (8 * z.layer);
            if (shown) e |= ZoneEdgeBits(z.radius, d, s, t, z.adjacent);
        }
        if (layers) mask.SetLayers(country, mask.Cell(c, r), layers, shown, e, relation);
    });
}

void PaintZocZone(BRPCZocMask& mask, int country, int col, int row, int radius, int layer, bool shown,
                  bool adjacent, int relation) {
    const BRPCZoneSpec zone{layer, radius, adjacent};
    PaintZocZones(mask, country, col, row, &zone, 1, shown, relation);
}

// Needs last >= first - 1, since a smaller value would turn n into a huge count. Outlines are
// stored as one whole grid per relation, so a run is contiguous there too.
void BRPCJammingMask::SetRun(int country, int row, int first, int last, bool shown, int relation) {
    const uint8_t bit = static_cast<uint8_t>(1u << country);
    const size_t a = Cell(first, row);
    const size_t n = static_cast<size_t>(last - first + 1);
    for (size_t i = 0; i < n; ++i) jam_[a + i] |= bit;
    if (!shown) return;
    uint32_t* o = &outline_[relation * cells_ + a];
    for (size_t i = 0; i < n; ++i) shown_[a + i] |= bit, o[i] |= 1u;
}

void PaintJammingZone(BRPCJammingMask& mask, int country, int col, int row, int radius, bool shown,
                      int relation) {
    // The interior takes the plain edge bit, so it is filled by rows; the outer ring gets its
    // outline pieces from the walk.
    if (radius >= 1)
        ForEachDiscRow(mask.Width(), mask.Height(), col, row, radius - 1, [&](int y, int first, int last) {
            mask.SetRun(country, y, first, last, shown, relation);
        });
    if (radius < 1) {
        // The unsigned casts turn a negative column or row into a huge one, so one comparison
        // checks both ends.
        if (radius == 0 && static_cast<unsigned>(col) < static_cast<unsigned>(mask.Width()) &&
            static_cast<unsigned>(row) < static_cast<unsigned>(mask.Height()))
            mask.Set(country, col, row, shown, shown ? ZoneEdgeBits(0, 0, 0, 0, true) : 0, relation);
        return;
    }
    if (radius > ClampWalkRadius(mask.Width(), mask.Height(), col, row, radius)) return;
    WalkHexRing(mask.Width(), mask.Height(), col, row, radius, [&](int c, int r, int d, int s, int t) {
        mask.Set(country, c, r, shown, shown ? ZoneEdgeBits(radius, d, s, t, true) : 0, relation);
    });
}
