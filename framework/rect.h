// A RECT with in-place shifting operations; passes wherever a RECT is asked for.
#pragma once

#include "w32/types.h"

struct kwCRect : w32::RECT {
    kwCRect() : w32::RECT{0, 0, 0, 0} {}
    kwCRect(int l, int t, int r, int b) : w32::RECT{l, t, r, b} {}

    void Deflate(int n) { left += n, top += n, right -= n, bottom -= n; }
    void OffsetX(int dx) { left += dx, right += dx; }
    void OffsetY(int dy) { top += dy, bottom += dy; }
};
