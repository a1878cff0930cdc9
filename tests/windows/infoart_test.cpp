#include <gtest/gtest.h>

#include "w32/wm/test.h"
#include "w32/wm/wm.h"
#include "windows/infoart.h"

namespace {

// Civilian pictures (100 and up) sit in one row; the others in 16-row columns, four columns a
// country.
TEST(UnitPictureCellTest, CellsOfBothSheets) {
    struct Case {
        int picture, country;
        bool civilian;
        int x, y;
    };
    const Case cases[] = {
        {0, 0, false, 0, 0},  {17, 0, false, 32, 32}, {63, 1, false, 224, 480},
        {100, 8, true, 0, 0}, {103, 2, true, 96, 0},
    };
    for (const Case& c : cases) {
        const BRPCUnitCell cell = UnitPictureCell(c.picture, c.country);
        EXPECT_EQ(cell.civilian, c.civilian) << c.picture;
        EXPECT_EQ(cell.rect.left, c.x) << c.picture;
        EXPECT_EQ(cell.rect.top, c.y) << c.picture;
        EXPECT_EQ(cell.rect.right - cell.rect.left, 32);
    }
}

// A picture number from a file must not select a cell beyond the sheet.
TEST(UnitPictureCellTest, ACellOutsideItsPictureIsRefused) {
    w32::test::Init();
    kwCBitmap sheet;
    w32::HDC screen = w32::GetDC(nullptr);
    sheet.Create(screen, 64, 32);
    w32::ReleaseDC(nullptr, screen);
    EXPECT_TRUE(CellInside(&sheet, w32::RECT{32, 0, 64, 32}));
    EXPECT_FALSE(CellInside(&sheet, UnitPictureCell(2, 0).rect));  // (0, 64) is below the sheet
    EXPECT_FALSE(CellInside(&sheet, w32::RECT{40, 0, 72, 32}));
    EXPECT_FALSE(CellInside(&sheet, w32::RECT{-32, 0, 0, 32}));
    EXPECT_FALSE(CellInside(nullptr, w32::RECT{0, 0, 32, 32}));
    w32::test::Shutdown();
}

}  // namespace
