/*
 * Decides which hex a map pixel belongs to and derives the shape of a hex cell from that rule.
 * BuildMask samples PixelToHex once per cell size, and Mask keeps the result behind a lock for
 * later calls from any thread. The masking and outline functions then work pixel by pixel from
 * this inside flag and depth, and outlines pick their edges by angle from the cell's centre.
 */
#include "tools/assetgen/hexmask.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <vector>

namespace assetgen {

// Expects x and y of at least 0, as the divisions round towards zero. Rows are 3c/4 apart and odd
// rows sit c/2 to the right, so at the view's border the result can be column -1 or the row above
// scrollRow.
HexPoint PixelToHex(int c, int scrollRow, int x, int y) {
    const int h = c / 2, q = c / 4, s = c - q;
    int r = y / s, ry = y % s;
    const bool odd = ((scrollRow + r) & 1) != 0;
    int co, rx;
    if (odd) {
        int xp = x - h;
        if (xp < 0) {
            co = -1;
            rx = (xp % c) + c;
        } else {
            co = xp / c;
            rx = xp % c;
        }
    } else {
        co = x / c;
        rx = x % c;
    }
    // The top quarter of a row band is shared with the slanted bottoms of the row above. With c =
    // 32 and scrollRow 0, pixel (40, 26) starts as hex (0, 1) with rx = 24, ry = 2; 24 - 16 > 4
    // moves it to (1, 0).
    if (ry < q) {
        if (rx < h) {
            if (rx == 0 || rx < 2 * (q - ry) - 2) {
                r -= 1;
                if (!odd) co -= 1;
            }
        } else if (rx == c - 1 || rx - h > 2 * ry) {
            if (odd) co += 1;
            r -= 1;
        }
    }
    return {co, scrollRow + r};
}

namespace {

struct MaskData {
    std::vector<uint8_t> inside;
    std::vector<uint8_t> depth;
};

MaskData BuildMask(int c) {
    MaskData m{std::vector<uint8_t>(c * c), std::vector<uint8_t>(c * c)};
    // Hex (1, 2) on an even row with the view at (0, 0): its cell starts at (c, 2 * 3c/4).
    const int s = c - c / 4;
    for (int y = 0; y < c; ++y)
        for (int x = 0; x < c; ++x) {
            HexPoint p = PixelToHex(c, 0, c + x, 2 * s + y);
            m.inside[y * c + x] = (p.col == 1 && p.row == 2) ? 1 : 0;
        }
    auto in = [&](int x, int y) { return x >= 0 && y >= 0 && x < c && y < c && m.inside[y * c + x]; };
    for (int y = 0; y < c; ++y)
        for (int x = 0; x < c; ++x) {
            if (!in(x, y)) continue;
            // Tries growing square rings until one touches a pixel outside the hex; positions
            // outside the cell count as outside too.
            int d = 1;
            for (; d < c; ++d) {
                bool hit = false;
                for (int j = -d; j <= d && !hit; ++j)
                    for (int i = -d; i <= d && !hit; ++i)
                        if ((std::abs(i) == d || std::abs(j) == d) && !in(x + i, y + j)) hit = true;
                if (hit) break;
            }
            m.depth[y * c + x] = static_cast<uint8_t>(d);
        }
    return m;
}

const MaskData& Mask(int c) {
    static std::mutex lock;
    static std::map<int, MaskData> cache;
    std::lock_guard<std::mutex> guard(lock);
    auto it = cache.find(c);
    if (it == cache.end()) it = cache.emplace(c, BuildMask(c)).first;
    // The reference outlives the lock because map entries do not move and are never changed or
    // erased here.
    return it->second;
}

}  // namespace

bool InHex(int c, int x, int y) {
    if (x < 0 || y < 0 || x >= c || y >= c) return false;
    return Mask(c).inside[y * c + x] != 0;
}

int HexDepth(int c, int x, int y) {
    if (!InHex(c, x, y)) return 0;
    return Mask(c).depth[y * c + x];
}

void HexEdgeMid32(int d, double& x, double& y) {
    static const double mx[6] = {0, 8, 24, 32, 24, 8};
    static const double my[6] = {16, 28, 28, 16, 4, 4};
    x = mx[d % 6];
    y = my[d % 6];
}

namespace {

// Edges whose direction lies within `window` degrees of the nearest one (the nearest always counts).
int EdgesNear(int c, int x, int y, double window) {
    static const double angle[6] = {180, 120, 60, 0, -60, -120};  // edge midpoints, y pointing down
    // Measured from the pixel's centre, hence the 0.5.
    double dx = x + 0.5 - c / 2.0, dy = y + 0.5 - c / 2.0;
    double a = std::atan2(dy, dx) * 180.0 / M_PI;
    double diff[6], best = 1e9;
    for (int d = 0; d < 6; ++d) {
        // The remainder wraps the difference: -179 against 180 gives 1 degree, not 359.
        diff[d] = std::fabs(std::remainder(a - angle[d], 360.0));
        best = std::min(best, diff[d]);
    }
    int bits = 0;
    for (int d = 0; d < 6; ++d)
        if (diff[d] <= best + window) bits |= 1 << d;
    return bits;
}

}  // namespace

int HexEdgeOf(int c, int x, int y) {
    int bits = EdgesNear(c, x, y, 0);
    // On a tie the lowest edge number wins.
    for (int d = 0; d < 6; ++d)
        if (bits & (1 << d)) return d;
    return 0;
}

void ApplyHexMask(Image& img, int x0, int y0, int c) {
    for (int y = 0; y < c; ++y)
        for (int x = 0; x < c; ++x) {
            if (!InHex(c, x, y))
                img.Set(x0 + x, y0 + y, kKey);
            else if (img.Get(x0 + x, y0 + y) == kKey)
                img.Set(x0 + x, y0 + y, kNearBlack);
        }
}

void DrawHexEdges(Image& img, int x0, int y0, int c, int edgeBits, int width, Rgb colour) {
    for (int y = 0; y < c; ++y)
        for (int x = 0; x < c; ++x) {
            int d = HexDepth(c, x, y);
            if (d == 0 || d > width) continue;
            // Pixels at a corner belong to both edges that meet there, so outlines close.
            if (edgeBits & EdgesNear(c, x, y, 14)) img.Set(x0 + x, y0 + y, colour);
        }
}

}  // namespace assetgen
