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

}  // namespace
