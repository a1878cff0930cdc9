// Stretch modes: the four named modes are taken, anything outside them fails and keeps the mode.
#include <gtest/gtest.h>

#include "w32/gdi/gdi.h"

using namespace w32;

namespace {

TEST(StretchMode, OnlyTheNamedModesAreTaken) {
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetStretchBltMode(dc), BLACKONWHITE);
    int previous = BLACKONWHITE;
    for (int mode : {HALFTONE, BLACKONWHITE, COLORONCOLOR, WHITEONBLACK}) {
        EXPECT_EQ(SetStretchBltMode(dc, mode), previous) << mode;
        EXPECT_EQ(GetStretchBltMode(dc), mode);
        previous = mode;
    }
    for (int bad : {0, -1, HALFTONE + 1, 255}) {
        EXPECT_EQ(SetStretchBltMode(dc, bad), 0) << bad;
        EXPECT_EQ(GetStretchBltMode(dc), WHITEONBLACK) << bad;
    }
    DeleteDC(dc);
    EXPECT_EQ(SetStretchBltMode(dc, HALFTONE), 0) << "a deleted DC";
}

}  // namespace
