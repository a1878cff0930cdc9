// Fonts made by the holder, and the rectangle's shifting operations.
#include "framework/font.h"

#include <gtest/gtest.h>

#include "framework/rect.h"

using namespace w32;

namespace {

// A positive LOGFONT height means the cell height, so 16 has to come back both as lfHeight and,
// once the font is selected, as tmHeight.
TEST(Font, MakesAShiftJisFixedPitchFontOfTheCellHeight) {
    kwCFont font;
    HFONT first = font.Create(16, 700, nullptr);
    ASSERT_NE(first, nullptr);
    LOGFONTA lf{};
    ASSERT_NE(GetObjectA(first, sizeof lf, &lf), 0);
    EXPECT_EQ(lf.lfHeight, 16);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfCharSet, 128);
    EXPECT_EQ(lf.lfOutPrecision, 4);
    EXPECT_EQ(lf.lfPitchAndFamily, 0x31);
    EXPECT_STREQ(lf.lfFaceName, "");
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, first);
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(dc, &tm));
    EXPECT_EQ(tm.tmHeight, 16);
    // The font must leave the device context before the second Create, since a drawing object must
    // not be deleted while it is selected.
    SelectObject(dc, old);
    DeleteDC(dc);

    HFONT second = font.Create(12, 400, "");
    EXPECT_EQ(font.GetHandle(), second);
    EXPECT_FALSE(DeleteObject(first));  // the holder gave its first font up
}

TEST(Rect, DeflateAndOffsets) {
    struct Case {
        void (*op)(kwCRect&);
        kwCRect want;
    } cases[] = {
        {[](kwCRect& r) { r.Deflate(2); }, {12, 22, 28, 38}},
        {[](kwCRect& r) { r.Deflate(-3); }, {7, 17, 33, 43}},
        {[](kwCRect& r) { r.OffsetX(-15); }, {-5, 20, 15, 40}},
        {[](kwCRect& r) { r.OffsetY(5); }, {10, 25, 30, 45}},
    };
    // Each case starts again from (10, 20, 30, 40). Deflate(2) gives left 10 + 2 = 12 and right 30
    // - 2 = 28; a negative amount grows the rectangle instead.
    for (const Case& c : cases) {
        kwCRect r(10, 20, 30, 40);
        c.op(r);
        EXPECT_EQ(r.left, c.want.left);
        EXPECT_EQ(r.top, c.want.top);
        EXPECT_EQ(r.right, c.want.right);
        EXPECT_EQ(r.bottom, c.want.bottom);
    }
}

}  // namespace
