#pragma once
// Hex geometry of the map view: a hex picture is a c x c square with transparent corners; rows
// lie 3c/4 apart and odd rows are shifted right by c/2. The view's top-left hex is the scroll
// origin; pixels are view coordinates.

#include "game/hexgeometry.h"

// A point of the view in pixels.
struct BRPCViewPoint {
    int x;
    int y;
    bool operator==(const BRPCViewPoint&) const = default;
};

struct BRPCMapGeometry {
    int cell = 32;  // 16 or 32
    int scrollCol = 0;
    int scrollRow = 0;

    int RowStep() const { return cell - cell / 4; }
    // The view position of a hex's picture (the parity is that of the absolute row).
    BRPCViewPoint HexToPixel(int col, int row) const {
        return {(col - scrollCol) * cell + (row & 1) * (cell / 2), (row - scrollRow) * RowStep()};
    }
    // The hex whose picture holds the view point; it may lie outside the map.
    BRPCHexPoint PixelToHex(int x, int y) const;
    // Whole hexes that fit in a view of width x height pixels.
    int ViewColumns(int width) const { return (width - cell / 2) / cell; }
    int ViewRows(int height) const { return (height - cell / 4) / RowStep(); }
};
