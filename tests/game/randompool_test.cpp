// The saved random pool and the repaint grid.
#include <gtest/gtest.h>

#include <vector>

#include "game/randompool.h"

namespace {

// Gives each test a filled pool. The library generator is set before Seed, so the same start value
// leads to the same pool.
class Pool : public ::testing::Test {
  protected:
    void SetUp() override {
        pool.SetLibraryRandom(BRPCLcgRandom(12345));
        pool.Seed();
    }
    BRPCRandomPool pool;
};

TEST_F(Pool, GroupValueFollowsTheOrderRow) {
    uint8_t* b = pool.Bytes();
    b[0] = 1, b[1] = 2, b[2] = 3, b[3] = 4;
    pool.SetCursor(0, 0);
    // A group is four bytes, read with the first as the highest: 1, 2, 3, 4 make 0x01020304 =
    // 16909060. Row 23 takes the same bytes as 4, 1, 3, 2, which is 0x04010302 = 67175170.
    EXPECT_EQ(pool.Draw(0, 99), 16909060 % 100);
    pool.SetCursor(0, 23);
    EXPECT_EQ(pool.Draw(0, 99), 67175170 % 100);
    EXPECT_EQ(67175170 % 100, 70);
}

TEST_F(Pool, PassEndsMoveToTheNextRow) {
    pool.SetCursor(4095, 5);
    pool.Draw(0, 9);
    // The pool has 4096 groups, so 4095 is the last. Drawing it starts a new pass with the next of
    // the 24 byte orders, and row 23 leads back to row 0.
    EXPECT_EQ(pool.Counter(), 0);
    EXPECT_EQ(pool.OrderRow(), 6);
    pool.SetCursor(4095, 23);
    pool.Draw(0, 9);
    EXPECT_EQ(pool.Counter(), 0);
    EXPECT_EQ(pool.OrderRow(), 0);
}

TEST_F(Pool, RangeEdges) {
    uint8_t* b = pool.Bytes();
    b[4] = 0, b[5] = 1, b[6] = 0, b[7] = 0;  // 65536
    for (int i = 0; i < 20; ++i) EXPECT_EQ(pool.Draw(5, 5), 5);
    pool.SetCursor(1, 0);
    // Here high - low + 1 is 0, which cannot divide; 65535 is used in its place, and the result is
    // 1.
    EXPECT_EQ(pool.Draw(0, -1), 65536 % 65535);
    pool.SetCursor(1, 0);
    // 65536 % 7 is 2, so the draw gives -3 + 2 = -1.
    EXPECT_EQ(pool.Draw(-3, 3), -3 + static_cast<int>(65536u % 7u));
}

TEST_F(Pool, SameSeedSameSequence) {
    BRPCRandomPool other;
    other.SetLibraryRandom(BRPCLcgRandom(12345));
    other.Seed();
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(pool.Draw(0, 1000000), other.Draw(0, 1000000));
}

TEST_F(Pool, SaveLoadContinuesTheSequence) {
    for (int i = 0; i < 777; ++i) pool.Draw(0, 100);
    std::vector<uint8_t> saved;
    LeWriter w(saved);
    pool.Save(w);
    // One byte tells whether the pool is filled, then come 4096 * 4 bytes of pool and 16 bytes
    // more.
    ASSERT_EQ(saved.size(), 1u + 16384u + 16u);

    BRPCRandomPool loaded;
    LeReader r(saved);
    ASSERT_TRUE(loaded.Load(r));
    // 777 draws put the cursor inside a pass, and 10000 more cross two pass ends, so both the
    // counter and the order row must have been restored.
    for (int i = 0; i < 10000; ++i) ASSERT_EQ(loaded.Draw(0, 12345), pool.Draw(0, 12345));

    LeReader s(saved);
    EXPECT_TRUE(BRPCRandomPool().Skip(s));
    EXPECT_EQ(s.Remaining(), 0u);
}

TEST_F(Pool, BadSavedCursorIsRefused) {
    for (auto [counter, row] : {std::pair{4096, 0}, {-1, 0}, {0, 24}, {0, -1}}) {
        BRPCRandomPool src;
        src.Seed();
        src.SetCursor(counter, row);
        std::vector<uint8_t> saved;
        LeWriter w(saved);
        src.Save(w);
        LeReader r(saved);
        EXPECT_FALSE(pool.Load(r)) << counter << "," << row;
        // A refused load leaves the pool usable.
        EXPECT_TRUE(pool.Valid());
    }
    std::vector<uint8_t> truncated(100, 0);
    truncated[0] = 1;
    LeReader r(truncated);
    EXPECT_FALSE(pool.Load(r));
}

TEST_F(Pool, UnfilledPoolFallsBackToTheLibrary) {
    // A leading 0 stands for an unfilled pool. Loading it succeeds, but draws then come straight
    // from the library generator, one step for each draw.
    std::vector<uint8_t> saved{0};
    LeReader r(saved);
    ASSERT_TRUE(pool.Load(r));
    EXPECT_FALSE(pool.Valid());
    EXPECT_EQ(pool.Bytes()[100], 0);
    BRPCLcgRandom lib(7);
    pool.SetLibraryRandom(BRPCLcgRandom(7));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(pool.Draw(10, 19), 10 + lib() % 10);
    std::vector<uint8_t> out;
    LeWriter w(out);
    pool.Save(w);
    EXPECT_EQ(out.size(), 1u);
}

TEST(DirtyHexGrid, BitsAndEdges) {
    BRPCDirtyHexGrid g(3, 3);
    // Nine hexes need nine bits, hence two bytes. Hex (2, 2) is bit 2 * 3 + 2 = 8, the first of
    // the second byte.
    EXPECT_EQ(g.ByteCount(), 2u);
    EXPECT_FALSE(g.IsMarked(2, 2));
    g.Mark(2, 2);  // bit 8
    EXPECT_TRUE(g.IsMarked(2, 2));
    EXPECT_FALSE(g.IsMarked(1, 2));
    g.Clear(2, 2);
    EXPECT_FALSE(g.IsMarked(2, 2));
    // Hexes outside the grid read as marked, although marking them has no effect.
    EXPECT_TRUE(g.IsMarked(-1, 0));
    EXPECT_TRUE(g.IsMarked(3, 0));
    EXPECT_TRUE(g.IsMarked(0, 3));
    g.Mark(3, 0);  // ignored, must not touch (0, 1)
    EXPECT_FALSE(g.IsMarked(0, 1));
    EXPECT_EQ(g.MarkAll(), 2);
    EXPECT_TRUE(g.IsMarked(1, 1));
}

// A marked run of a row equals marking its hexes one by one, across byte edges and clipped to
// the grid, and leaves every other hex alone.
TEST(DirtyHexGrid, MarkRowEqualsMarkingEachHex) {
    struct Case {
        int r, c0, c1;
    } cases[] = {{0, 0, 13}, {1, 3, 11}, {2, 7, 9},   {1, -4, 2}, {3, 10, 40},
                 {2, 5, 5},  {2, 6, 4},  {-1, 0, 13}, {4, 0, 13}};
    for (const Case& k : cases) {
        BRPCDirtyHexGrid run(13, 4), each(13, 4);
        // MarkRow takes the row first and an end column that is not included, while Mark takes the
        // column first. The case {1, 3, 11} covers bits 16 to 23, exactly one whole byte, and {2,
        // 6, 4} is an empty run.
        run.MarkRow(k.r, k.c0, k.c1);
        for (int c = k.c0; c < k.c1; ++c) each.Mark(c, k.r);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 13; ++c)
                EXPECT_EQ(run.IsMarked(c, r), each.IsMarked(c, r)) << k.r << " " << k.c0 << "-" << k.c1;
    }
}

}  // namespace
