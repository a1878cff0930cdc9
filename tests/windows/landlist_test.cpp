// The terrain reference windows: the row and cell texts from the land records, the number
// order, the fixed transport marks, and the sizing limits of the list and the tables.

#include <cstring>

#include "game/game.h"
#include "w32/ui/controls.h"
#include "tests/windows/popup_fixture.h"
#include "windows/info_messages.h"
#include "windows/landlist.h"
#include "windows/main_services.h"

namespace {

using namespace popuptest;

// Supplies the handle of the window that receives the close messages; the tests pass the fixture's
// main window.
class Services : public BRPCMainServices {
public:
    explicit Services(HWND h) : h_(h) {}
    HWND MainWindowHandle() override { return h_; }
    HWND h_;
};

class LandListTest : public PopupTest {};

TEST(LandTexts, RowsOfTerrainAndBuildings) {
    BRPCLand plain{};
    std::strcpy(plain.name, "平地");
    plain.kind = 0;
    // A durability of zero is shown as a dash. A single digit is padded to two places, as the " 5"
    // below shows.
    EXPECT_EQ(LandRowTexts(plain).durability, "-");
    plain.durability = 5;
    const BRPCLandRowTexts p = LandRowTexts(plain);
    EXPECT_EQ(p.durability, " 5");
    EXPECT_EQ(p.income, "-");
    EXPECT_EQ(p.stow, "-");

    BRPCLand city{};
    // With kind 11 the income and stow columns are filled; the plain of kind 0 above has dashes
    // there.
    city.kind = 11;
    city.income = 120;
    city.durability = 80;
    city.captureDurability = 40;
    city.stowCapacity = 6;
    const uint8_t radii[5] = {1, 2, 3, 0, 4};
    std::memcpy(city.searchRadius, radii, 5);
    // Two bits set, two circles: they appear at marks 4 and 6, and the other marks stay crosses.
    city.flags = 0x10 | 0x04;
    const BRPCLandRowTexts c = LandRowTexts(city);
    EXPECT_EQ(c.income, " 120");
    EXPECT_EQ(c.search, "1/2/3/0/4");
    EXPECT_EQ(c.capture, "40");
    EXPECT_EQ(c.durability, "80");
    EXPECT_EQ(c.stow, "6");
    // No supply, rearm or refuel category: three crosses.
    const std::string expected[7] = {"×", "×", "×", "×", "○", "×", "○"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(c.marks[i], expected[i]) << i;
}

TEST(LandTexts, EvasionShowsADashWhereverMovementDoes) {
    BRPCLand l{};
    l.moveCost[2] = 3;
    l.evasion[2] = 20;
    // A move cost of zero means a dash in both tables, so the evasion of 50 set here must not
    // show.
    l.moveCost[4] = 0;
    l.evasion[4] = 50;
    EXPECT_EQ(LandTableCell(l, 2, false), "3");
    EXPECT_EQ(LandTableCell(l, 2, true), "20");
    EXPECT_EQ(LandTableCell(l, 4, false), "-");
    EXPECT_EQ(LandTableCell(l, 4, true), "-");
    struct Row {
        int type, top;
    };
    // Rows are 20 apart but do not follow the type number throughout. Types 0 and 11 fit 100 + 20
    // * type; type 17 comes next at 340, which pushes 12 to 360 and 16 to 440.
    for (const Row r : {Row{0, 100}, Row{11, 320}, Row{17, 340}, Row{12, 360}, Row{16, 440}})
        EXPECT_EQ(MoveTypeRowTop(r.type), r.top) << r.type;
}

TEST(LandTexts, TransportMarksHoldTheFixedTable) {
    int circles = 0;
    for (uint8_t v : BRPCTransportMarkTable) {
        EXPECT_TRUE(v == 1 || v == 2);
        // The comparison adds 1 for a circle and 0 for a cross, so the total changes if a single
        // mark is altered.
        circles += v == 1;
    }
    EXPECT_EQ(circles, 194);
    EXPECT_EQ(BRPCTransportMarkTable[14 * 26 + 6], 1);  // column 26, row 6
    EXPECT_EQ(BRPCTransportMarkTable[14 * 32 + 0], 1);
    // Entries are stored 14 to a column. This is the last one of column 49, index 699.
    EXPECT_EQ(BRPCTransportMarkTable[14 * 49 + 13], 2);
}

TEST_F(LandListTest, TerrainsInNumberOrder) {
    // The fixture's lands: plain (number 0) and city (number 30).
    EXPECT_EQ(LandsInNumberOrder(G()), (std::vector<int>{land, cityLand}));
}

TEST_F(LandListTest, ListAndTablesSnapAndStayWithinTheirRecords) {
    Services services(main->GetHandle());
    const int n = G().GetLandCount();
    auto* list = new BRPCLandListWindow(&*main, G(), services);
    HWND h = list->GetHandle();
    ASSERT_TRUE(IsWindow(h));
    RECT wr{}, cr{};
    GetWindowRect(h, &wr);
    GetClientRect(h, &cr);
    // Height of frame and caption: window height less client height. Sizing messages carry window
    // rectangles, so it has to be added to every expected height.
    const int fh = (wr.bottom - wr.top) - cr.bottom;
    EXPECT_EQ(cr.right, 700 + GetSystemMetrics(SM_CXVSCROLL));
    // Room for the 20 pixel heading, two rows of 18 and 7 pixels left over. Snapping drops the 7
    // and leaves whole rows.
    RECT drag{0, 0, 900, fh + 20 + 18 * 2 + 7};
    SendMessageA(h, WM_SIZING, WMSZ_BOTTOM, reinterpret_cast<LPARAM>(&drag));
    EXPECT_EQ(drag.bottom, fh + 20 + 36);
    MINMAXINFO info{};
    SendMessageA(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // The tallest size shows all n records with no blank space beneath.
    EXPECT_EQ(info.ptMaxTrackSize.y, 18 * n + 20 + fh);
    EXPECT_EQ(SendMessageA(GetDlgItem(h, 1000), LB_GETCOUNT, 0, 0), n);
    // The window only tells the main window that it wants to close; the test destroys it
    // afterwards.
    SendMessageA(h, WM_RBUTTONDOWN, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return main->Saw(BRPCInfoMsg::MainCloseLandList); }));
    DestroyWindow(h);

    struct Case {
        BRPCLandTableKind kind;
        int strip;
        uint32_t close;
    };
    for (const Case& c : {Case{BRPCLandTableKind::Move, 456, BRPCInfoMsg::MainCloseLandMoveTable},
                          Case{BRPCLandTableKind::Avoid, 456, BRPCInfoMsg::MainCloseLandAvoidTable},
                          Case{BRPCLandTableKind::Transport, 376, BRPCInfoMsg::MainCloseTransportTable}}) {
        auto* table = new BRPCLandTableWindow(c.kind, &*main, G(), services);
        HWND t = table->GetHandle();
        ASSERT_TRUE(IsWindow(t));
        EXPECT_EQ(table->StripHeight(), c.strip);
        // Each list column holds one terrain: the second item stands beside the first.
        RECT item{};
        SendMessageA(GetDlgItem(t, 1000), LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
        EXPECT_EQ(item.left, 20);
        EXPECT_EQ(item.top, 0);
        GetWindowRect(t, &wr);
        GetClientRect(t, &cr);
        const int fw = (wr.right - wr.left) - cr.right;
        // Frame, 64 pixels of row headings, three columns of 20 and 11 left over. Dragging the
        // left edge must take the 11 off on that side, moving left from 100 to 111 while right
        // stays put.
        RECT size{100, 0, 100 + fw + 64 + 20 * 3 + 11, 10};
        SendMessageA(t, WM_SIZING, WMSZ_LEFT, reinterpret_cast<LPARAM>(&size));
        EXPECT_EQ(size.right - size.left, fw + 64 + 60);
        EXPECT_EQ(size.right, 100 + fw + 64 + 20 * 3 + 11);  // the left edge moved
        SendMessageA(t, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(info.ptMaxTrackSize.x, 20 * n + 64 + fw);
        // The smallest width leaves just the headings, without a terrain column.
        EXPECT_EQ(info.ptMinTrackSize.x, 64 + fw);
        // Equal limits: a table can be resized in width only.
        EXPECT_EQ(info.ptMinTrackSize.y, info.ptMaxTrackSize.y);
        SendMessageA(t, WM_CLOSE, 0, 0);
        // Each kind of table sends its own close message, so the main window can tell which one is
        // meant.
        EXPECT_TRUE(WaitFor([&] { return main->Saw(c.close); }));
        DestroyWindow(t);
    }
}

}  // namespace
