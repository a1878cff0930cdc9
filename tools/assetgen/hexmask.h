// The opaque region of a hex picture, derived from the map's pixel-to-hex rule so that hex
// pictures tile the view exactly.
#pragma once

#include "tools/assetgen/image.h"

namespace assetgen {

struct HexPoint {
    int col, row;
};

// The map view's pixel-to-hex rule for cell size c (16 or 32) and the given scroll row.
HexPoint PixelToHex(int c, int scrollRow, int x, int y);

// True when pixel (x, y) of a c x c hex cell is part of the hex.
bool InHex(int c, int x, int y);
// Chessboard distance from (x, y) to the nearest pixel outside the hex: 1 on the outline, 0 outside.
int HexDepth(int c, int x, int y);
// The edge (direction 0 W, 1 SW, 2 SE, 3 E, 4 NE, 5 NW) a pixel of the cell lies nearest to.
int HexEdgeOf(int c, int x, int y);
// The midpoint of edge d in a 32-unit cell.
void HexEdgeMid32(int d, double& x, double& y);

// Makes every pixel of the cell at (x0, y0) outside the hex the key and snaps visible black.
void ApplyHexMask(Image& img, int x0, int y0, int c);
// Draws the hex outline (pixels of depth <= width) of the given edges (bit d = edge d) in a colour.
void DrawHexEdges(Image& img, int x0, int y0, int c, int edgeBits, int width, Rgb colour);

}  // namespace assetgen
