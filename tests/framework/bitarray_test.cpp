#include "framework/bitarray.h"

#include <gtest/gtest.h>

namespace {

TEST(BitArray, BitsLiveInLittleEndianBitOrder) {
    kwCBitArray a(10);
    EXPECT_TRUE(a.IsValid());
    EXPECT_EQ(a.GetCount(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(a.Test(i));
    a.Set(9);
    a.Set(0);
    EXPECT_EQ(a.GetBits()[1], 0x02);
    EXPECT_EQ(a.GetBits()[0], 0x01);
    EXPECT_TRUE(a.Test(9));
    EXPECT_FALSE(a.Test(8));
}

TEST(BitArray, ResizeClearsAndZeroOrLessMeansNoBits) {
    kwCBitArray a(17);
    a.Set(16);
    a.Resize(17);
    EXPECT_FALSE(a.Test(16));
    a.Resize(0);
    EXPECT_EQ(a.GetBits(), nullptr);
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_TRUE(a.IsValid());
    a.Resize(-5);
    EXPECT_EQ(a.GetBits(), nullptr);
    EXPECT_EQ(a.GetCount(), 0);
    kwCBitArray big(64 * 48);  // a map's hexes
    big.Set(64 * 48 - 1);
    EXPECT_TRUE(big.Test(64 * 48 - 1));
    EXPECT_FALSE(big.Test(64 * 48 - 2));
}

// Each bit of a byte alone, then all of them together: a bit set never changes its neighbours,
// and setting one keeps the others of its byte.
TEST(BitArray, NeighbouringBitsOfOneByteStayApart) {
    for (int i = 8; i < 16; ++i) {
        kwCBitArray a(24);
        a.Set(i);
        EXPECT_EQ(a.GetBits()[1], 1u << (i - 8)) << i;
        EXPECT_EQ(a.GetBits()[0], 0) << i;
        EXPECT_EQ(a.GetBits()[2], 0) << i;
        for (int k = 0; k < 24; ++k) EXPECT_EQ(a.Test(k), k == i) << i << " " << k;
    }
    kwCBitArray a(16);
    for (int i = 8; i < 16; i += 2) a.Set(i);
    EXPECT_EQ(a.GetBits()[1], 0x55);
    for (int i = 9; i < 16; i += 2) a.Set(i);
    EXPECT_EQ(a.GetBits()[1], 0xFF);
    EXPECT_EQ(a.GetBits()[0], 0);
}

}  // namespace
