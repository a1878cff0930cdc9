// The info panel: the mini-map's place and scale, the view frame after scrolls, dragging the
// frame, the toggles' latches, and what the unit section gives away of hostile units.
#include <tuple>
#include <vector>

#include "framework/controls.h"
#include "mainwindow/infopanel.h"
#include "mainwindow/infopanel_draw.h"
#include "mainwindow/mapwindow.h"
#include "tests/mainwindow/main_fixture.h"

namespace mwtest {
namespace {

using namespace BRPCPanelId;

// Messages go straight to the panel's window procedure, and results are read from its getters, its
// bitmap pixels or the messages it leaves in the queue.
class PanelTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        MakeMain(true);
        panel = dynamic_cast<BRPCInfoPanelWindow*>(main->GetInfoPanel());
        map = dynamic_cast<BRPCMapWindow*>(main->GetMapWindow());
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(map, nullptr);
    }
    // Loads a scenario and brings map and panel into the state of a running game. The saved view
    // is zeroed before StartDisplay, so the tests can expect the view frame to start at 0, 0.
    // notificationsActive must be true, since the panel ignores the mouse without it. A failed
    // load only returns from this helper; the calling test still runs on.
    void Load(const char* name) {
        ASSERT_TRUE(game->LoadScenarioFile(std::string(BRK_PROGRAM_DIR) + "/map/" + name));
        if (!game->DirtyHexes()) game->CreateDirtyHexGrid();
        game->savedViewCol = game->savedViewRow = 0;
        map->StartDisplay();
        game->Requests().notificationsActive = true;
        Send(BRPCMsg::PanelEnableGame);
    }
    // SendMessageA returns after the panel has handled the message, so a test may check state or
    // pixels on the next line without pumping.
    void Send(UINT msg, WPARAM w = 0, LPARAM l = 0) { SendMessageA(panel->GetHandle(), msg, w, l); }
    void Mouse(UINT msg, int x, int y) { Send(msg, 0, MAKELPARAM(x, y)); }
    // The panel bitmap's pixels in a rectangle.
    std::vector<COLORREF> Pixels(int l, int t, int r, int b) {
        // Pixels are stored row by row, with r and b exclusive. In a rectangle one pixel high,
        // index i is therefore the pixel at x = l + i.
        std::vector<COLORREF> out;
        BRPCPanelDC dc(*panel->PanelBitmap());
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) out.push_back(GetPixel(dc.dc.GetHandle(), x, y));
        return out;
    }
    // Takes one scroll request out of the map's queue before the map can act on it, so the map
    // itself stays where it was. Returns false and leaves col and row alone when none is waiting.
    bool TakeScroll(int& col, int& row) {
        MSG m{};
        if (!PeekMessageA(&m, map->GetHandle(), BRPCMsg::MapScrollTo, BRPCMsg::MapScrollTo, PM_REMOVE))
            return false;
        // The column is the low word, sign-extended so that a negative one would show as such:
        // 0xFFFF reads as -1. The row is what lies above it, so 0x00050007 gives column 7, row 5.
        col = static_cast<int16_t>(m.wParam & 0xFFFF);
        row = static_cast<int>(m.wParam >> 16);
        return true;
    }

    BRPCInfoPanelWindow* panel = nullptr;
    BRPCMapWindow* map = nullptr;
};

TEST_F(PanelTest, TheMiniMapIsCentredInItsBoxAtTheScaleTheMapAllows) {
    struct Case {
        int width, height, scale, x, y;
    };
    // The positions all equal (136 - size * scale) / 2, rounded down: 10 columns at scale 2 are 20
    // pixels, and (136 - 20) / 2 = 58. The widths 64 and 65 straddle the change of scale, as 65
    // columns at scale 2 would need 130 pixels while the largest mini-map here has 128.
    const Case cases[] = {{64, 64, 2, 4, 4}, {65, 40, 1, 35, 48}, {10, 8, 2, 58, 60}, {128, 128, 1, 4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        ASSERT_TRUE(game->SetMapSize(c.width, c.height));
        Send(BRPCMsg::PanelEnableGame);
        EXPECT_EQ(panel->Scale(), c.scale);
        EXPECT_EQ(panel->MiniMapX(), c.x);
        EXPECT_EQ(panel->MiniMapY(), c.y);
        EXPECT_EQ(panel->MiniMapWidth(), c.width * c.scale);
        EXPECT_EQ(panel->MiniMapHeight(), c.height * c.scale);
    }
}

TEST_F(PanelTest, TheViewFrameFollowsTheMapBothWays) {
    Load("continent.hxm");
    int cols = 0, rows = 0;
    map->GetViewSize(cols, rows);
    // The view must be smaller than the map in both directions, or there would be no room to
    // scroll.
    ASSERT_LT(cols, game->MapWidth());
    ASSERT_LT(rows, game->MapHeight());
    const int s = panel->Scale();
    // The frame is measured in pixels from the mini-map's corner, not the panel's, with s pixels
    // to a hex. At scale 2, a view starting at column 7 has its left edge at 14.
    EXPECT_EQ(panel->ViewFrame().left, 0);
    EXPECT_EQ(panel->ViewFrame().top, 0);
    EXPECT_EQ(panel->ViewFrame().right, s * cols);
    EXPECT_EQ(panel->ViewFrame().bottom, s * rows);

    SendMessageA(map->GetHandle(), BRPCMsg::MapScrollTo, PackHexParam(7, 5), 0);
    test::PumpUntilIdle();
    EXPECT_EQ(panel->ViewFrame().left, s * map->ScrollColumn());
    EXPECT_EQ(panel->ViewFrame().top, s * map->ScrollRow());
    // The frame checks above would also pass if the map had not moved at all, so the scroll
    // position itself is pinned here.
    EXPECT_EQ(map->ScrollColumn(), 7);
    EXPECT_EQ(map->ScrollRow(), 5);

    // The frame drawn into the panel is white at its corner.
    const RECT f = panel->ViewFrame();
    EXPECT_EQ(Pixels(panel->MiniMapX() + f.left, panel->MiniMapY() + f.top, panel->MiniMapX() + f.left + 1,
                     panel->MiniMapY() + f.top + 1)[0] &
                  0xFFFFFF,
              0xFFFFFFu);
}

TEST_F(PanelTest, DraggingTheFrameScrollsTheMapWithinItsEdges) {
    Load("continent.hxm");
    int cols = 0, rows = 0;
    map->GetViewSize(cols, rows);
    const int x0 = panel->MiniMapX(), y0 = panel->MiniMapY();
    Mouse(WM_LBUTTONDOWN, x0, y0);
    EXPECT_TRUE(panel->IsDragging());
    Mouse(WM_LBUTTONUP, x0, y0);
    int col = -1, row = -1;
    ASSERT_TRUE(TakeScroll(col, row));
    EXPECT_EQ(col, 0);
    EXPECT_EQ(row, 0);

    // The release comes at 0, 0, outside the mini-map, yet the request taken must be the one for
    // the far corner that the move asked for. TakeScroll reads the oldest request, so the first
    // drag must have left none behind.
    Mouse(WM_LBUTTONDOWN, x0 + 2, y0 + 2);
    Mouse(WM_MOUSEMOVE, x0 + panel->MiniMapWidth() + 40, y0 + panel->MiniMapHeight() + 40);
    Mouse(WM_LBUTTONUP, 0, 0);
    ASSERT_TRUE(TakeScroll(col, row));
    // The last allowed column still fills the view: a map of 100 columns with 30 in view stops at
    // 70.
    EXPECT_EQ(col, game->MapWidth() - cols);
    EXPECT_EQ(row, game->MapHeight() - rows);

    // Outside a game the panel ignores the mouse.
    game->Requests().notificationsActive = false;
    Mouse(WM_LBUTTONDOWN, x0, y0);
    EXPECT_FALSE(panel->IsDragging());
}

TEST_F(PanelTest, TogglesPostTheirBitAndFollowTheGameMasks) {
    Load("duel.hxm");
    const int id = TroopLayerFirst + 2;
    game->troopLayersShown = 0xFF;
    Send(BRPCMsg::PanelTroopLayers);
    EXPECT_TRUE(panel->Button(id)->IsLatched());
    SendMessageA(panel->GetHandle(), WM_COMMAND, id, 0);
    MSG m{};
    ASSERT_TRUE(
        PeekMessageA(&m, Main(), BRPCMsg::MainToggleTroopLayer, BRPCMsg::MainToggleTroopLayer, PM_REMOVE));
    // The message carries the bit's index, 2, not its mask, 4. It was taken from the queue before
    // the main window saw it, so the test clears the bit itself: 0xFF becomes 0xFB.
    EXPECT_EQ(m.wParam, 2u);
    game->troopLayersShown = 0xFF & ~(1 << 2);
    Send(BRPCMsg::PanelTroopLayers);
    EXPECT_FALSE(panel->Button(id)->IsLatched());

    // Tabs: the chosen mode's tab is the latched one.
    SendMessageA(panel->GetHandle(), WM_COMMAND, TabFirst + 2, 0);
    EXPECT_EQ(panel->MiniMapMode(), 2);
    EXPECT_TRUE(panel->Button(TabFirst + 2)->IsLatched());
    EXPECT_FALSE(panel->Button(TabFirst)->IsLatched());

    Send(BRPCMsg::PanelGameClosed);
    // Button's result is used unchecked, so each id from ReconFirst to Last must have a button.
    for (int b = ReconFirst; b <= Last; ++b)
        EXPECT_FALSE(IsWindowEnabled(panel->Button(b)->GetHandle())) << b;
}

TEST_F(PanelTest, TheUnitSectionShowsOnlyWhatTheViewerSees) {
    Load("duel.hxm");
    // Country 0 watches with recon on: the far side's units are out of its sight.
    game->RulesInForce().SetRule(3, 1);
    game->TurnState().viewer = 0;
    // Visibility is worked out after the rule and the viewer are set, because IsTroopSeenBy is
    // asked below under those settings.
    game->RecomputeVisibility();
    const int viewer = 0;
    int unseen = 0;
    // List -1 with index -1 selects no unit and gives the blank picture the others are compared
    // with.
    Send(BRPCMsg::PanelShowTroop, static_cast<WPARAM>(-1), -1);
    const std::vector<COLORREF> blank = Pixels(8, 256, 200, 330);
    int checked = 0;
    for (int list = 0; list < 8; ++list) {
        for (int index = 0; index < game->CountTroops(list); ++index) {
            const BRPCTroop* t = game->GetTroop(list, index);
            if (!t || t->Presence() != 1) continue;
            const bool seen = game->IsTroopSeenBy(viewer, list, index);
            if (!seen) ++unseen;
            Send(BRPCMsg::PanelShowTroop, static_cast<WPARAM>(list), index);
            // This checks both ways: a seen unit must change the section, and an unseen one must
            // leave it exactly blank. ShownList follows the request even for an unseen unit.
            EXPECT_EQ(Pixels(8, 256, 200, 330) != blank, seen) << list << "/" << index;
            EXPECT_EQ(panel->ShownList(), list);
            ++checked;
        }
    }
    // Together these two keep the loop from passing emptily: at least one unit was seen and at
    // least one was hidden.
    EXPECT_GT(checked, unseen);
    EXPECT_GT(unseen, 0);
    // A freed or unknown slot leaves the section blank.
    Send(BRPCMsg::PanelShowTroop, 3, 9999);
    EXPECT_EQ(Pixels(8, 256, 200, 330), blank);
}

TEST_F(PanelTest, AnotherCountrysFundsAreHiddenUnlessTheRuleOpensThem) {
    Load("duel.hxm");
    game->TurnState().current = 0;
    // The country whose turn it is stays 0, so viewer 0 looks at its own funds and viewer 1 at
    // another's. Rule 32 is set anew on each call, so no call depends on the one before.
    auto funds = [&](int viewer, int openRule) {
        game->TurnState().viewer = static_cast<uint8_t>(viewer);
        game->RulesInForce().SetRule(32, static_cast<uint8_t>(openRule));
        Send(BRPCMsg::PanelTurnStatus);
        return Pixels(48, 208, 108, 220);
    };
    const std::vector<COLORREF> own = funds(0, 0);
    EXPECT_NE(funds(1, 0), own);  // "?????????"
    EXPECT_EQ(funds(1, 1), own);
}

// The refresh the game-flow thread asks for shows the status as it was when asked, whatever the
// game holds by the time the panel draws; the status survives its packing whole.
TEST_F(PanelTest, TheTurnStatusShowsWhatWasReadWhenItWasAsked) {
    Load("duel.hxm");
    game->TurnState().current = 0;
    game->TurnState().viewer = 0;
    uintptr_t w = 0;
    intptr_t l = 0;
    // The snapshot is packed before the game changes. Sent with it, the message must draw the old
    // values; sent with zero parameters, which lack the kPackedStatus bit, it draws the current
    // ones.
    BRPCInfoPanelWindow::PackStatus(BRPCInfoPanelWindow::ReadStatus(*game), w, l);
    Send(BRPCMsg::PanelTurnStatus);
    const std::vector<COLORREF> asked = Pixels(8, 184, 200, 244);
    game->GetCountry(0).funds += 4321;
    game->TurnState().turn = static_cast<uint16_t>(game->TurnState().turn + 7);
    Send(BRPCMsg::PanelTurnStatus, w, l);
    EXPECT_EQ(Pixels(8, 184, 200, 244), asked);
    Send(BRPCMsg::PanelTurnStatus);
    EXPECT_NE(Pixels(8, 184, 200, 244), asked);

    // The extremes show whether one field spills into another: the lowest int has its sign bit
    // set, while 65535 and 255 fill 16 and 8 bits. The lowest int is written as a subtraction
    // because its literal would not fit an int.
    for (const BRPCPanelStatus& s : {BRPCPanelStatus{999, 6, 8, 7, -2147483647 - 1, 200, 0xA5},
                                     BRPCPanelStatus{65535, 255, 0, 255, 2147483647, 65535, 0xFF}}) {
        BRPCInfoPanelWindow::PackStatus(s, w, l);
        EXPECT_TRUE(w & BRPCInfoPanelWindow::kPackedStatus);
        const BRPCPanelStatus u = BRPCInfoPanelWindow::UnpackStatus(w, l);
        EXPECT_EQ(std::tie(u.turn, u.phase, u.current, u.viewer, u.funds, u.priceRate, u.sides),
                  std::tie(s.turn, s.phase, s.current, s.viewer, s.funds, s.priceRate, s.sides));
    }
}

TEST_F(PanelTest, TheHexSectionShowsItsCoordinatesAndKeepsOffTheMap) {
    Load("duel.hxm");
    Send(BRPCMsg::PanelShowHex, static_cast<WPARAM>(-1), -1);
    const std::vector<COLORREF> blank = Pixels(8, 536, 200, 648);
    Send(BRPCMsg::PanelShowHex, 2, 3);
    EXPECT_NE(Pixels(8, 536, 200, 648), blank);
    EXPECT_EQ(panel->ShownColumn(), 2);
    Send(BRPCMsg::PanelShowHex, 500, 500);
    EXPECT_EQ(Pixels(8, 536, 200, 648), blank);
}

// A building of large durability keeps its bar inside the gauge box: the full part of v, the
// empty part after it, and nothing past the box's right edge at x 200.
TEST_F(PanelTest, TheDurabilityBarStopsAtTheEdgeOfItsBox) {
    Load("duel.hxm");
    int big = -1;
    // Stops at the first building whose terrain allows 150 or more, well beyond the 80 pixels of
    // the bar; big stays -1 if there is none.
    for (int i = 0; i < game->BuildingCount() && big < 0; ++i)
        if (game->GetLand(game->GetBuilding(i).terrain).durability >= 150) big = i;
    ASSERT_GE(big, 0) << "the sample map has a capital or a large building";
    BRPCBuilding& b = game->GetBuilding(big);
    Send(BRPCMsg::PanelShowHex, static_cast<WPARAM>(-1), -1);
    // Both samples are taken with no hex shown: the strip just right of the box, and the box's
    // last pixel on the bar's row.
    const std::vector<COLORREF> blankEdge = Pixels(200, 598, 208, 626);
    const COLORREF blankInside = Pixels(199, 620, 200, 621)[0];
    for (const int v : {30, static_cast<int>(game->GetLand(b.terrain).durability)}) {
        b.durability = static_cast<uint8_t>(v);
        Send(BRPCMsg::PanelShowHex, static_cast<WPARAM>(b.col), b.row);
        EXPECT_EQ(Pixels(200, 598, 208, 626), blankEdge) << v;
        // One row of the bar, x 120 to 199, at one pixel per point of durability. For v = 30,
        // index 29 (x 149) is the last full pixel and index 30 the first empty one. From 80
        // upwards the full part takes the whole row, so the first and last pixels match.
        const std::vector<COLORREF> bar = Pixels(120, 620, 200, 621);
        EXPECT_NE(bar[79], blankInside) << v << ": the bar reaches the edge of its box";
        if (v < 80) {
            EXPECT_NE(bar[v - 1], bar[v]) << "full part ends at v";
            EXPECT_EQ(bar[v], bar[79]) << "empty part runs to the box's edge";
        } else {
            EXPECT_EQ(bar[0], bar[79]) << "all full";
        }
    }
}

}  // namespace
}  // namespace mwtest
