// Hex geometry of the map view: the hex mask each hex owns, hex to pixel and pixel to hex, the
// view size in whole hexes.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "mainwindow/mapgeometry.h"

namespace {

// Opaque spans per picture row, inclusive, as the sheets are drawn.
const std::vector<std::pair<int, int>> kSpans16 = {{6, 8},  {4, 10}, {2, 12}, {1, 14}, {0, 15}, {0, 15},
                                                   {0, 15}, {0, 15}, {0, 15}, {0, 15}, {0, 15}, {0, 15},
                                                   {1, 13}, {3, 11}, {5, 9},  {7, 8}};
const std::vector<std::pair<int, int>> kSpans32 = {
    {14, 16}, {12, 18}, {10, 20}, {8, 22}, {6, 24}, {4, 26}, {2, 28}, {1, 30},  {0, 31},  {0, 31}, {0, 31},
    {0, 31},  {0, 31},  {0, 31},  {0, 31}, {0, 31}, {0, 31}, {0, 31}, {0, 31},  {0, 31},  {0, 31}, {0, 31},
    {0, 31},  {0, 31},  {1, 29},  {3, 27}, {5, 25}, {7, 23}, {9, 21}, {11, 19}, {13, 17}, {15, 16}};

// For both zooms and both parities of the top row: every view pixel belongs to a hex whose
// picture square holds it, at an offset inside the mask; every hex owns the same mask.
TEST(MapGeometry, PixelToHexTilesTheViewWithOneHexMask) {
    for (int c : {16, 32})
        for (int scrollRow : {0, 1, 4, 7})
            for (int scrollCol : {0, 3}) {
                SCOPED_TRACE(testing::Message()
                             << "cell " << c << " scroll " << scrollCol << "," << scrollRow);
                BRPCMapGeometry g{c, scrollCol, scrollRow};
                std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> owned;
                for (int y = 0; y < 10 * c; ++y)
                    for (int x = 0; x < 10 * c; ++x) {
                        const BRPCHexPoint h = g.PixelToHex(x, y);
                        const BRPCViewPoint p = g.HexToPixel(h.col, h.row);
                        const int dx = x - p.x, dy = y - p.y;
                        ASSERT_TRUE(dx >= 0 && dx < c && dy >= 0 && dy < c) << x << "," << y;
                        const auto& spans = c == 16 ? kSpans16 : kSpans32;
                        ASSERT_GE(dx, spans[dy].first) << x << "," << y;
                        ASSERT_LE(dx, spans[dy].second) << x << "," << y;
                        owned[{h.col, h.row}].push_back({dx, dy});
                    }
                // A hex well inside the probed area owns the whole mask: 3c²/4 pixels.
                const auto& inner = owned[{scrollCol + 4, scrollRow + 4}];
                EXPECT_EQ(static_cast<int>(inner.size()), 3 * c * c / 4);
            }
}

TEST(MapGeometry, HexToPixelAndCornerCases) {
    BRPCMapGeometry g{32, 2, 4};
    EXPECT_EQ(g.HexToPixel(2, 4), (BRPCViewPoint{0, 0}));
    EXPECT_EQ(g.HexToPixel(3, 5), (BRPCViewPoint{48, 24}));  // odd rows shift by half a cell
    EXPECT_EQ(g.HexToPixel(1, 3), (BRPCViewPoint{-16, -24}));
    // The view's corner point lies in the slanted corner: the hex above-left of the top-left
    // hex when the top row is even; on an odd top row it is the tip of the hex left of the
    // top-left one (that row is shifted right by half a cell).
    EXPECT_EQ(g.PixelToHex(0, 0), (BRPCHexPoint{1, 3}));
    EXPECT_EQ((BRPCMapGeometry{32, 2, 5}.PixelToHex(0, 0)), (BRPCHexPoint{1, 5}));
    EXPECT_EQ(g.PixelToHex(16, 16), (BRPCHexPoint{2, 4}));
    EXPECT_EQ((BRPCMapGeometry{16, 0, 0}.PixelToHex(8, 8)), (BRPCHexPoint{0, 0}));
}

TEST(MapGeometry, ViewSizeCountsWholeHexes) {
    struct Case {
        int cell, width, height, cols, rows;
    } cases[] = {{32, 800, 600, 24, 24},
                 {16, 800, 600, 49, 49},
                 {32, 47, 31, 0, 0},
                 {32, 48, 32, 1, 1},
                 {32, 300, 200, 8, 8}};
    for (const Case& k : cases) {
        BRPCMapGeometry g{k.cell, 0, 0};
        EXPECT_EQ(g.ViewColumns(k.width), k.cols) << k.cell << " " << k.width;
        EXPECT_EQ(g.ViewRows(k.height), k.rows) << k.cell << " " << k.height;
    }
}

}  // namespace
