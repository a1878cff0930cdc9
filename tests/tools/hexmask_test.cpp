// The hex picture mask: the shape that tiles the map view under its pixel-to-hex rule.
#include <gtest/gtest.h>

#include "tools/assetgen/hexmask.h"

namespace {

TEST(HexMask, MatchesTheTilingSpansAt16Pixels) {
    // Inclusive x ranges per cell row, worked out from the view's pixel-to-hex rule.
    const int spans[16][2] = {{6, 8},  {4, 10}, {2, 12}, {1, 14}, {0, 15}, {0, 15}, {0, 15}, {0, 15},
                              {0, 15}, {0, 15}, {0, 15}, {0, 15}, {1, 13}, {3, 11}, {5, 9},  {7, 8}};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(assetgen::InHex(16, x, y), x >= spans[y][0] && x <= spans[y][1]) << x << "," << y;
}

TEST(HexMask, CoversThreeQuartersOfTheCellAndTilesTheView) {
    for (int c : {16, 32}) {
        int inside = 0;
        for (int y = 0; y < c; ++y)
            for (int x = 0; x < c; ++x) inside += assetgen::InHex(c, x, y);
        EXPECT_EQ(inside, c * (c - c / 4)) << c;
        // Every view pixel belongs to exactly the hex whose mask covers it, for both row parities.
        const int s = c - c / 4;
        for (int scrollRow : {0, 1})
            for (int y = 2 * c; y < 5 * c; ++y)
                for (int x = 2 * c; x < 6 * c; ++x) {
                    assetgen::HexPoint h = assetgen::PixelToHex(c, scrollRow, x, y);
                    int ox = (h.col) * c + ((h.row & 1) ? c / 2 : 0), oy = (h.row - scrollRow) * s;
                    ASSERT_TRUE(assetgen::InHex(c, x - ox, y - oy))
                        << c << " " << scrollRow << " " << x << "," << y;
                }
    }
}

TEST(HexMask, OutlineDepthAndEdges) {
    EXPECT_EQ(assetgen::HexDepth(32, 0, 16), 1);
    EXPECT_GT(assetgen::HexDepth(32, 16, 16), 8);
    EXPECT_EQ(assetgen::HexEdgeOf(32, 0, 16), 0);   // west
    EXPECT_EQ(assetgen::HexEdgeOf(32, 31, 16), 3);  // east
    EXPECT_EQ(assetgen::HexEdgeOf(32, 8, 4), 5);    // north-west
    EXPECT_EQ(assetgen::HexEdgeOf(32, 24, 28), 2);  // south-east
}

}  // namespace
