#pragma once
// The ring walk of the hex area scanners as an inlined template, for the painters that visit
// many hexes (sight, zones of control, jamming, range flags): the centre, then rings 1 to the
// radius, each starting one step south-west of the previous ring's start and turning north-west,
// north-east, east, south-east, south-west, west. The visitor gets (col, row, ring, side, step)
// for every visited hex on the map; an off-map centre is walked around but not visited, so
// painters never write outside their grids.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

// A radius beyond which no ring can touch a width x height map: a hex step changes the column
// or the row by at most one, so every on-map hex lies within the larger column distance plus
// the larger row distance. Walks clamped to it make the same visits in the same order.
inline int ClampWalkRadius(int width, int height, int col, int row, int radius) {
    const int dc = std::max(std::abs(col), std::abs(width - 1 - col));
    const int dr = std::max(std::abs(row), std::abs(height - 1 - row));
    return std::min(radius, dc + dr);
}

// Steps (col, row) one hex in walk side s: 0 north-west, 1 north-east, 2 east, 3 south-east,
// 4 south-west, 5 west (odd rows are shifted half a hex to the right).
inline void StepWalkSide(int& col, int& row, int side) {
    const int odd = row & 1;
    switch (side) {
        case 0:
            col += odd - 1;
            --row;
            break;
        case 1:
            col += odd;
            --row;
            break;
        case 2:
            ++col;
            break;
        case 3:
            col += odd;
            ++row;
            break;
        case 4:
            col += odd - 1;
            ++row;
            break;
        default:
            --col;
            break;
    }
}

// Walks ring d (d >= 1) around (col, row) alone, in the order of the full walk.
template <class Visitor>
void WalkHexRing(int width, int height, int col, int row, int d, Visitor&& visit) {
    int c = col;
    int r = row;
    for (int i = 0; i < d; ++i) StepWalkSide(c, r, 4);
    for (int side = 0; side < 6; ++side) {
        for (int t = 0; t < d; ++t) {
            StepWalkSide(c, r, side);
            if (static_cast<unsigned>(c) < static_cast<unsigned>(width) &&
                static_cast<unsigned>(r) < static_cast<unsigned>(height))
                visit(c, r, d, side, t);
        }
    }
}

// The walk of radius kWalkTableRadius as offsets from the centre, for centres on even and odd
// rows; a walk of radius R is its first 1 + 3R(R + 1) entries.
struct BRPCWalkStep {
    int8_t dc, dr;
    uint8_t ring, side, step;
};
constexpr int kWalkTableRadius = 16;
const BRPCWalkStep* HexWalkTable(int rowParity);

template <class Visitor>
void WalkHexRings(int width, int height, int col, int row, int radius, Visitor&& visit) {
    radius = ClampWalkRadius(width, height, col, row, radius);
    if (radius <= kWalkTableRadius) {
        const BRPCWalkStep* w = HexWalkTable(row & 1);
        const int n = radius <= 0 ? 1 : 1 + 3 * radius * (radius + 1);
        for (int i = 0; i < n; ++i) {
            const int c = col + w[i].dc;
            const int r = row + w[i].dr;
            if (static_cast<unsigned>(c) < static_cast<unsigned>(width) &&
                static_cast<unsigned>(r) < static_cast<unsigned>(height))
                visit(c, r, int{w[i].ring}, int{w[i].side}, int{w[i].step});
        }
        return;
    }
    if (static_cast<unsigned>(col) < static_cast<unsigned>(width) &&
        static_cast<unsigned>(row) < static_cast<unsigned>(height))
        visit(col, row, 0, 0, 0);
    for (int d = 1; d <= radius; ++d) WalkHexRing(width, height, col, row, d, visit);
}

// Calls run(row, firstCol, lastCol) for each row of the disc of hexes within radius of
// (col, row), clipped to the map; rows top to bottom. A negative radius gives the centre alone.
template <class RowRun>
void ForEachDiscRow(int width, int height, int col, int row, int radius, RowRun&& run) {
    if (radius < 0) radius = 0;
    radius = std::max(0, ClampWalkRadius(width, height, col, row, radius));
    const int odd = row & 1;
    for (int dy = -radius; dy <= radius; ++dy) {
        const int y = row + dy;
        if (y < 0 || y >= height) continue;
        const int k = dy < 0 ? -dy : dy;
        int first = col - radius + (k + odd) / 2;
        int last = first + 2 * radius - k;
        first = std::max(first, 0);
        last = std::min(last, width - 1);
        if (first <= last) run(y, first, last);
    }
}
