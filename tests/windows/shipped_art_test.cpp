// The popups on the generated pictures and the game's fonts: the cells they copy exist and the
// bar is drawn where it belongs.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "game/game.h"
#include "game/hexgeometry.h"
#include "w32/gdi/gdi.h"
#include "w32/ui/msgbox_policy.h"
#include "w32/wm/test.h"
#include "windows/eventnotice.h"
#include "windows/gaugenotice.h"
#include "windows/infoart.h"
#include "windows/thinkprogress.h"

namespace {

using namespace w32;

// Checks the popups and the unit drawing against the real program folder. SetUp builds a whole
// game from it for each test, and the tests then ask the windows which picture they chose or read
// pixels back out of bitmaps. The window layer starts first and stops last, because the game and
// its bitmaps live inside that time. The land and weapon tables are walked in full, so a new entry
// is covered without new test code.
class ShippedArtTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::Init();
        // Answers a message box with 1 at once, so that one raised while the game loads cannot
        // hold up the run; hence it is set before the game is made.
        SetMessageBoxPolicy([](HWND, const char*, const char*, UINT) { return 1; });
        BRPCGameSetup s;
        s.programFolder = std::string(BRK_PROGRAM_DIR) + "/";
        s.resources = &provider;
        s.useEnvironment = false;
        s.createSaveFolders = false;
        game = std::make_unique<BRPCGame>(s);
    }
    void TearDown() override {
        game.reset();
        SetMessageBoxPolicy(nullptr);
        test::Shutdown();
    }
    static COLORREF PixelOf(kwCBitmap* picture, int x, int y) {
        BRPCPictureCanvas canvas(picture);
        return GetPixel(canvas.Dc(), x, y);
    }
    // Declared before the game, which is given its address: members are destroyed in reverse
    // order, so the provider outlives the game.
    BRPCFileResourceProvider provider;
    std::unique_ptr<BRPCGame> game;
};

TEST_F(ShippedArtTest, TheThinkBarFillsItsShareInTheCountrysColour) {
    game->TurnState().current = 2;
    auto* window = new BRPCThinkProgressWindow(nullptr, *game);
    ASSERT_TRUE(window->HasPictures());
    window->SetProgress(50);
    // The two points lie 20 and 180 pixels to the right of x 80. At 50 percent the first is in the
    // filled part and the second is not; at 100 percent the second must have taken the filled
    // colour too.
    const COLORREF filled = PixelOf(window->Background(), 80 + 20, 50);
    const COLORREF empty = PixelOf(window->Background(), 80 + 180, 50);
    EXPECT_NE(filled, empty);
    window->SetProgress(100);
    EXPECT_EQ(PixelOf(window->Background(), 80 + 180, 50), filled);
    DestroyWindow(window->GetHandle());
}

TEST_F(ShippedArtTest, EveryPopupFindsItsPicture) {
    EXPECT_NE(BRPCEventNotice(nullptr, *game, 1, 0, 0).Picture(), nullptr);
    for (const char* name : {"occupation.bmp", "destruction.bmp", "repair.bmp", "end_s.bmp", "panel_fig1.bmp",
                             "merge.bmp", "income.bmp", "filltroop.bmp"})
        EXPECT_NE(LoadInfoPicture(*game, name), nullptr) << name;
}

// Every building of the shipped land data shows a row of its own, cut from inside the sheets.
TEST_F(ShippedArtTest, EveryBuildingShowsItsOwnGaugePicture) {
    // A set drops duplicates, so at the end its size equals the number of buildings only if no two
    // of them share a row.
    std::set<int> rows;
    int buildings = 0;
    for (int i = 0; i < game->GetLandCount(); ++i) {
        const BRPCLand& land = game->GetLand(i);
        if (!land.IsBuilding()) continue;
        ++buildings;
        BRPCBuilding b{};
        b.terrain = static_cast<uint8_t>(i);
        b.durability = land.durability;
        BRPCOccupationNotice occupation(nullptr, *game, b, b);
        EXPECT_NE(occupation.Picture(), nullptr) << land.name;
        rows.insert(occupation.PictureRow());
        BRPCRepairNotice repair(nullptr, *game, b, b);
        EXPECT_NE(repair.Picture(), nullptr) << land.name;
        // A land kind above kLandBuilding must give the same row as in the occupation notice; the
        // remaining buildings share row 3 here.
        EXPECT_EQ(repair.PictureRow(), land.kind > kLandBuilding ? occupation.PictureRow() : 3) << land.name;
    }
    // Without this bound the test would also pass on land data that holds no building at all.
    EXPECT_GT(buildings, 10);
    EXPECT_EQ(rows.size(), static_cast<size_t>(buildings));
}

// A dialog shows a weapon's counter as the map does: the cell of its icon number, not of its
// weapon-sheet picture number (in the shipped data that is the next weapon's counter, and the
// civilians' would come from the soldiers' sheet).
TEST_F(ShippedArtTest, DialogsShowTheUnitPictureTheMapShows) {
    HDC screen = GetDC(nullptr);
    auto picture = [&](const kwCBitmap*) {
        auto p = std::make_unique<kwCBitmap>();
        p->Create(screen, 32, 32);
        return p;
    };
    const kwCBitmap* units = game->GetSharedBitmap(kShareUnit32);
    const kwCBitmap* civilians = game->GetSharedBitmap(kShareMinkan32);
    ASSERT_NE(units, nullptr);
    ASSERT_NE(civilians, nullptr);
    int civilianWeapons = 0;
    for (int i = 0; i < game->GetWeaponCount(); ++i) {
        const BRPCWeapon& w = game->GetWeapon(i);
        const int country = 2;
        const BRPCUnitCell cell = UnitPictureCell(w.icon, country);
        civilianWeapons += cell.civilian ? 1 : 0;
        auto drawn = picture(units), expected = picture(units);
        {
            // The block ends both canvases before PixelOf opens its own on the same bitmaps: GDI
            // lets a bitmap be selected into one device context at a time.
            BRPCPictureCanvas canvas(drawn.get());
            DrawUnitPicture(canvas, *game, w, country, 0, 0);
            BRPCPictureCanvas reference(expected.get());
            reference.CopyKeyed(0, 0, cell.civilian ? civilians : units, cell.rect);
        }
        int differing = 0;
        // Steps of two both ways give 16 by 16, or 256, sample points per picture.
        for (int y = 0; y < 32; y += 2)
            for (int x = 0; x < 32; x += 2)
                differing += PixelOf(drawn.get(), x, y) != PixelOf(expected.get(), x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0) << w.name;
    }
    // At least one weapon must have taken the civilian branch, or the comparison with that sheet
    // would have tested nothing.
    EXPECT_GT(civilianWeapons, 0);
    ReleaseDC(nullptr, screen);
}

}  // namespace
