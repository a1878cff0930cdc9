// Neighbours, distances and side colours of the offset hex grid.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "game/hexgeometry.h"

namespace {

// Checks the hex grid's functions against fixed tables and against each other. GetHexNeighbor
// writes the cell one step away, or kNoHex when the step leaves the given width and height, and
// HexDistance has to equal the least number of such steps. The search test ties the two together
// by walking the grid with the first and comparing its counts with the second.
TEST(HexGeometry, NeighbourTable) {
    struct Case {
        int c, r, dir;
        BRPCHexPoint want;
    };
    // On a diagonal the column depends on the row being even or odd: direction 1 leads from (4, 4)
    // to (3, 5), but from (4, 5) to (4, 6). Directions outside 0 to 5 give back the starting cell.
    const Case cases[] = {
        {4, 4, 0, {3, 4}}, {4, 4, 1, {3, 5}}, {4, 4, 2, {4, 5}}, {4, 4, 3, {5, 4}}, {4, 4, 4, {4, 3}},
        {4, 4, 5, {3, 3}}, {4, 5, 0, {3, 5}}, {4, 5, 1, {4, 6}}, {4, 5, 2, {5, 6}}, {4, 5, 3, {5, 5}},
        {4, 5, 4, {5, 4}}, {4, 5, 5, {4, 4}}, {0, 0, 0, kNoHex}, {0, 1, 1, {0, 2}}, {5, 4, 4, {5, 3}},
        {9, 3, 3, kNoHex}, {0, 0, 5, kNoHex}, {9, 7, 2, kNoHex}, {2, 2, 6, {2, 2}}, {2, 2, -1, {2, 2}},
    };
    for (const Case& c : cases) {
        // Starts at a cell outside the grid, so a result that was never written can't match.
        BRPCHexPoint out{99, 99};
        EXPECT_EQ(GetHexNeighbor(out, c.c, c.r, c.dir, 10, 8), c.want)
            << c.c << "," << c.r << " dir " << c.dir;
    }
}

TEST(HexGeometry, DistanceExamples) {
    struct Case {
        BRPCHexPoint a, b;
        int want;
    };
    const Case cases[] = {
        {{3, 3}, {3, 3}, 0}, {{0, 0}, {0, 1}, 1}, {{0, 1}, {1, 2}, 1},
        {{0, 0}, {1, 2}, 2}, {{0, 0}, {3, 0}, 3}, {{0, 0}, {0, 4}, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HexDistance(c.a, c.b), c.want);
        EXPECT_EQ(HexDistance(c.b, c.a), c.want);
    }
}

// The formula must agree with a breadth-first search over the neighbour steps, for every pair.
TEST(HexGeometry, DistanceMatchesBreadthFirstSearch) {
    constexpr int kW = 14, kH = 13;
    for (int sr = 0; sr < kH; ++sr) {
        for (int sc = 0; sc < kW; ++sc) {
            std::vector<int> dist(kW * kH, -1);
            std::deque<BRPCHexPoint> queue{{sc, sr}};
            dist[sc + sr * kW] = 0;
            while (!queue.empty()) {
                const BRPCHexPoint p = queue.front();
                queue.pop_front();
                for (int d = 0; d < 6; ++d) {
                    BRPCHexPoint n;
                    GetHexNeighbor(n, p.col, p.row, d, kW, kH);
                    // kNoHex has to be ruled out before it is used as an index. A cell already
                    // numbered is skipped, since the search reaches it first by a shortest way.
                    if (n == kNoHex || dist[n.col + n.row * kW] >= 0) continue;
                    dist[n.col + n.row * kW] = dist[p.col + p.row * kW] + 1;
                    queue.push_back(n);
                }
            }
            for (int r = 0; r < kH; ++r)
                for (int c = 0; c < kW; ++c)
                    ASSERT_EQ(HexDistance({sc, sr}, {c, r}), dist[c + r * kW])
                        << sc << "," << sr << " to " << c << "," << r;
        }
    }
}

TEST(HexGeometry, ColoursAndNames) {
    EXPECT_EQ(GetCountryColor(0), 0x02C6C6C6u);
    EXPECT_EQ(GetCountryColor(1), 0x02F05000u);  // blue: r 0, g 80, b 240
    EXPECT_EQ(GetCountryColor(2), 0x020000E0u);
    EXPECT_EQ(GetCountryColor(8), 0x02A030F0u);
    EXPECT_EQ(GetCountryColor(9), GetCountryColor(0));
    // Names are numbered one below the colours: blue is colour 1 but name 0.
    EXPECT_STREQ(GetCountryColorName(0), "BLUE");
    EXPECT_STREQ(GetCountryColorName(7), "MAGENTA");
    EXPECT_STREQ(GetCountryColorName(8), "民間人");
}

}  // namespace
