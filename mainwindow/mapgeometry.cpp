/*
 * Turns a view pixel into the hex drawn there, first by rectangular row bands, then by correcting
 * for slanted upper edges.
 */
#include "mainwindow/mapgeometry.h"

BRPCHexPoint BRPCMapGeometry::PixelToHex(int x, int y) const {
    const int c = cell, h = c / 2, q = c / 4, s = c - q;
    int r = y / s;
    const int ry = y % s;
    const bool odd = ((scrollRow + r) & 1) != 0;
    int col, rx;
    if (odd) {
        const int xs = x - h;
        if (xs < 0) {
            col = -1;
            rx = xs % c + c;
        } else {
            col = xs / c;
            rx = xs % c;
        }
    } else {
        col = x / c;
        rx = x % c;
    }
    // Only the top quarter overlaps the row above. With cell 32, unscrolled, (8,24) starts as
    // (-1,1) and becomes (0,0).
    if (ry < q) {
        const bool startEven = ((scrollRow + r) & 1) == 0;
        if (rx < h) {
            if (rx == 0 || rx < 2 * (q - ry) - 2) {
                r -= 1;
                if (startEven) col -= 1;
            }
        } else if (rx == c - 1 || rx - h > 2 * ry) {
            if (!startEven) col += 1;
            r -= 1;
        }
    }
    return {scrollCol + col, scrollRow + r};
}
