#pragma once
// Zone-of-control and jamming grids. Each keeps per hex a byte of country bits, a shown copy
// restricted to the units the viewing country sees, and outline words (bit b: the map draws
// outline piece b) per relation to the viewer: 0 the viewer itself, 1 an ally, 2 any other.

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kZocLayers = 6;
constexpr int kOutlineRelations = 3;

// Outline piece numbers by walk side 0-5.
struct BRPCOutlineTables {
    static constexpr int kOuterEdge[6] = {6, 1, 2, 3, 4, 5};
    static constexpr int kInnerCorner[6] = {7, 8, 9, 10, 11, 12};
    static constexpr int kInnerEdge[6] = {3, 4, 5, 6, 1, 2};
    static constexpr int kRingOnlyCorner[6] = {27, 22, 23, 24, 25, 26};
    static constexpr int kRingOnlyEdge[6] = {21, 19, 20, 21, 19, 20};
};

// Edge bits a shown zone hex receives at ring d, side s, step t of a walk with radius R; adjacent
// tells whether the zone covers the unit's hex and ring 1 (for jamming areas always true).
uint32_t ZoneEdgeBits(int radius, int ring, int side, int step, bool adjacent);

class BRPCZocMask {
public:
    BRPCZocMask() = default;
    BRPCZocMask(int width, int height);
    void Free();
    void ClearAll();

    int Width() const { return width_; }
    int Height() const { return height_; }

    void Set(int country, int col, int row, int layer, bool shown, uint32_t edges, int relation) {
        if (layer < 0 || layer >= kZocLayers) return;
        SetLayers(country, Cell(col, row), uint64_t{1} << (8 * layer), shown, edges, relation);
    }
    // Set on every layer whose byte's low bit is set in `layers` (one bit per 8), at one cell.
    void SetLayers(int country, size_t cell, uint64_t layers, bool shown, uint32_t edges, int relation) {
        const uint64_t bits = layers * (uint64_t{1} << country);
        zoc_[cell] |= bits;
        if (shown) {
            shown_[cell] |= bits;
            outline_[cell * kOutlineStride + relation] |= edges;
        }
    }
    // Some country other than this one and outside its alliance mask spreads a zone here.
    bool IsHostile(uint16_t allianceMask, int country, int col, int row, int layer) const {
        return (Get(col, row, layer) & HostileBits(allianceMask, country)) != 0;
    }
    bool IsHostileShown(uint16_t allianceMask, int country, int col, int row, int layer) const {
        return (GetShownLayer(col, row, layer) & HostileBits(allianceMask, country)) != 0;
    }
    uint8_t Get(int col, int row, int layer) const {
        return static_cast<uint8_t>(zoc_[Cell(col, row)] >> (8 * layer));
    }
    uint8_t GetShownLayer(int col, int row, int layer) const {
        return static_cast<uint8_t>(shown_[Cell(col, row)] >> (8 * layer));
    }
    uint8_t GetShown(int col, int row) const;
    uint32_t GetOutline(int col, int row, int relation) const {
        return outline_[Cell(col, row) * kOutlineStride + relation];
    }
    size_t Cell(int col, int row) const { return static_cast<size_t>(col + row * width_); }

private:
    // The six layers of a hex are the bytes of one word, so a unit's zones are painted with one
    // write per hex.
    static constexpr size_t kOutlineStride = 4;
    static uint8_t HostileBits(uint16_t allianceMask, int country) {
        return static_cast<uint8_t>(~(allianceMask | (1u << country)));
    }

    int width_ = 0;
    int height_ = 0;
    size_t cells_ = 0;
    std::vector<uint64_t> zoc_;
    std::vector<uint64_t> shown_;
    std::vector<uint32_t> outline_;
};

class BRPCJammingMask {
public:
    BRPCJammingMask() = default;
    BRPCJammingMask(int width, int height);
    void Free();
    void ClearAll();

    int Width() const { return width_; }
    int Height() const { return height_; }

    void Set(int country, int col, int row, bool shown, uint32_t edges, int relation) {
        const size_t i = Cell(col, row);
        const uint8_t bit = static_cast<uint8_t>(1u << country);
        jam_[i] |= bit;
        if (shown) {
            shown_[i] |= bit;
            outline_[relation * cells_ + i] |= edges;
        }
    }
    // Set over columns first..last of one row with the interior edge bit 1.
    void SetRun(int country, int row, int first, int last, bool shown, int relation);
    uint8_t IsJammedBy(int country, int col, int row) const {
        return static_cast<uint8_t>(jam_[Cell(col, row)] & (1u << country));
    }
    uint8_t Get(int col, int row) const { return jam_[Cell(col, row)]; }
    uint8_t GetShown(int col, int row) const { return shown_[Cell(col, row)]; }
    uint32_t GetOutline(int col, int row, int relation) const {
        return outline_[relation * cells_ + Cell(col, row)];
    }

private:
    size_t Cell(int col, int row) const { return static_cast<size_t>(col + row * width_); }

    int width_ = 0;
    int height_ = 0;
    size_t cells_ = 0;
    std::vector<uint8_t> jam_;
    std::vector<uint8_t> shown_;
    std::vector<uint32_t> outline_;
};

// One zone of a unit: ZOC layer, walk radius, and whether it covers the unit's hex and ring 1.
struct BRPCZoneSpec {
    int layer;
    int radius;
    bool adjacent;
};
// Paints a unit's zones of control around (col, row) in one walk of the widest radius.
void PaintZocZones(BRPCZocMask& mask, int country, int col, int row, const BRPCZoneSpec* zones, int count,
                   bool shown, int relation);
// Paints one unit's zone of control on ZOC layer `layer` around (col, row) with the walk radius.
void PaintZocZone(BRPCZocMask& mask, int country, int col, int row, int radius, int layer, bool shown,
                  bool adjacent, int relation);
// Paints one jammer's area around (col, row).
void PaintJammingZone(BRPCJammingMask& mask, int country, int col, int row, int radius, bool shown,
                      int relation);
