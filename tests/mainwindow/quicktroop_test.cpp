// The quick-troop hover window: where it goes beside a hex, what it shows and its hiding.
#include "framework/bitmap.h"
#include "mainwindow/infopanel_draw.h"
#include "mainwindow/mapwindow.h"
#include "mainwindow/quicktroop.h"
#include "tests/mainwindow/main_fixture.h"

namespace mwtest {
namespace {

TEST(QuickTroopPlacement, RightOfTheHexElseLeftElseBelow) {
    struct Case {
        int px, py, width, height;
        bool placed;
        int x, y;
    };
    const Case cases[] = {
        {100, 50, 800, 600, true, 136, 50},    // right of the hex
        {600, 50, 800, 600, true, 370, 50},    // near the right edge: left of it
        {100, 50, 300, 600, true, 0, 82},      // near both edges: below it
        {600, 560, 800, 600, true, 370, 504},  // near the bottom: raised to fit
        {100, 280, 300, 300, true, 0, 184},    // below would not fit: above the hex
        {100, 40, 300, 100, false, 0, 0},      // fits nowhere
        {-10, -5, 800, 600, true, 36, 0},      // negative view positions count as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << "," << c.py << " in " << c.width << "x" << c.height);
        int x = 0, y = 0;
        ASSERT_EQ(PlaceQuickTroop(c.px, c.py, 32, c.width, c.height, x, y), c.placed);
        if (!c.placed) continue;
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

class QuickTroopTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        MakeMain(true);
        ASSERT_TRUE(game->LoadScenarioFile(std::string(BRK_PROGRAM_DIR) + "/map/duel.hxm"));
        quick = dynamic_cast<BRPCQuickTroopWindow*>(
            kwCWindow::FromHandle(GetDlgItem(main->GetMapWindow()->GetHandle(), 1000)));
        ASSERT_NE(quick, nullptr);
    }
    BRPCQuickTroopWindow* quick = nullptr;
};

TEST_F(QuickTroopTest, ShowsAHexWithASeenUnitAndHidesOnRequest) {
    game->TurnState().viewer = 0;
    const BRPCTroop* own = game->GetTroop(0, 0);
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(IsWindowVisible(quick->GetHandle()));
    SendMessageA(quick->GetHandle(), BRPCMsg::QuickShowHex, own->col, own->row);
    EXPECT_TRUE(IsWindowVisible(quick->GetHandle()));
    EXPECT_EQ(quick->ShownColumn(), own->col);

    // The map window's scroll hides it through the main window, and the hex is forgotten.
    main->HideQuickTroop();
    test::PumpUntilIdle();
    EXPECT_FALSE(IsWindowVisible(quick->GetHandle()));
    EXPECT_EQ(quick->ShownColumn(), -1);

    // Nobody watching: nothing is shown.
    game->TurnState().viewer = 8;
    SendMessageA(quick->GetHandle(), BRPCMsg::QuickShowHex, own->col, own->row);
    EXPECT_FALSE(IsWindowVisible(quick->GetHandle()));
    EXPECT_FALSE(quick->HasVisibleTroopAt(-1, 0));
}

// Where the frame is keyed the window is see-through: the screen shows the map as it is now,
// also after the map under it was drawn again, and nothing of an old picture stays there.
TEST_F(QuickTroopTest, ShowsTheMapAsItIsNowThroughItsFrame) {
    game->TurnState().viewer = 0;
    const BRPCTroop* own = game->GetTroop(0, 0);
    ASSERT_NE(own, nullptr);
    const HWND q = quick->GetHandle(), map = main->GetMapWindow()->GetHandle();
    ShowWindow(Main(), SW_SHOW);
    // One keyed and one opaque pixel of the frame left of the icon column.
    kwCBitmap frame;
    frame.LoadFile((std::string(BRK_PROGRAM_DIR) + "/bmp/quicktroop.bmp").c_str());
    POINT keyed{-1, -1}, opaque{-1, -1};
    {
        BRPCPanelDC dc(frame);
        for (int y = 0; y < BRPCQuickTroopWindow::kHeight; ++y)
            for (int x = 0; x < 13; ++x) {
                POINT& p = (GetPixel(dc.dc.GetHandle(), x, y) & 0xFFFFFF) == 0 ? keyed : opaque;
                if (p.x < 0) p = {x, y};
            }
    }
    ASSERT_GE(keyed.x, 0);
    ASSERT_GE(opaque.x, 0);
    SetWindowPos(q, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SendMessageA(q, BRPCMsg::QuickShowHex, own->col, own->row);
    test::PumpUntilIdle();
    ASSERT_TRUE(IsWindowVisible(q));
    RECT at{};
    GetWindowRect(q, &at);
    auto paintMapUnder = [&](COLORREF c) {
        HDC dc = GetDC(map);
        HBRUSH b = CreateSolidBrush(c);
        const RECT r{300, 200, 300 + BRPCQuickTroopWindow::kWidth, 200 + BRPCQuickTroopWindow::kHeight};
        FillRect(dc, &r, b);
        DeleteObject(b);
        ReleaseDC(map, dc);
    };
    auto screen = [&](POINT p) { return test::Compose().At(at.left + p.x, at.top + p.y) & 0xFFFFFFu; };
    for (const uint32_t rgb : {0xFF0000u, 0x0000FFu}) {
        paintMapUnder(RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF));
        EXPECT_EQ(screen(keyed), rgb);
        EXPECT_NE(screen(opaque), rgb);
    }
}

}  // namespace
}  // namespace mwtest
