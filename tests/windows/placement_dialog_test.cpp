// The unit placement dialog: it lists the whole production type, prices it for the current
// country, hands the chosen weapon to the placement and keeps open after a refusal.
#include "windows/placement_dialog.h"

#include "tests/windows/windows_fixture.h"
#include "windows/production_dialog.h"

namespace wintest {
namespace {

class PlacementDialogTest : public WindowTest {
protected:
    ProductionWorld world;
};

TEST_F(PlacementDialogTest, ListsTheProductionTypeAndPlacesTheChosenWeapon) {
    BRPCGame& g = world.G();
    BRPCProductType type;
    for (int w : {kTank, kPrototype, kArtillery}) type.SetAllowed(w, true);
    g.SetCountryProductType(1, type);
    g.GetCountry(1).priceRate = 200;
    g.GetCountry(1).troopLimit = 0;  // at the limit: the first try is refused
    BRPCTroopPlacementDialog d(owner.get(), g, 1, 1, 1);
    int listed = 0;
    Script({[&] {
                HWND h = d.GetHandle();
                HWND list = GetDlgItem(h, 1000);
                listed = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
                auto* box = static_cast<BRPCProductionWeaponList*>(kwCWindow::FromHandle(list));
                EXPECT_EQ(box->RowColour(kTank), PALETTERGB(128, 128, 128));
                EXPECT_EQ(box->priceCountry, 0);  // priced for the current country
                ClickItem(h, 1007);               // nothing selected
            },
            [&] {
                HWND h = d.GetHandle();
                SendMessageA(GetDlgItem(h, 1000), LB_SETCURSEL, 2, 0);  // the unavailable prototype
                ClickItem(h, 1007);                                     // refused
            },
            [&] {
                g.GetCountry(1).troopLimit = 10;
                ClickItem(d.GetHandle(), 1007);
            }});
    d.Create();
    EXPECT_EQ(d.GetResult(), 1);
    EXPECT_EQ(listed, 3);
    EXPECT_EQ(d.Weapons(), (std::vector<int32_t>{kTank, kArtillery, kPrototype}));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "配置する兵器を選択してください。");
    EXPECT_EQ(boxes[1].text, "この地点に兵器を配置することができませんでした。");
    // Placed in the chosen country's list, free of cost.
    BRPCHexTroop at{};
    ASSERT_TRUE(g.GetTroopAtHex(1, 1, 2, at));
    EXPECT_EQ(at.list, 1);
    EXPECT_EQ(g.GetTroop(1, at.index)->weapon, kPrototype);
    EXPECT_EQ(g.GetCountry(0).funds, 1000);
}

TEST_F(PlacementDialogTest, AnOccupiedHexIsRefusedAndCancelPlacesNothing) {
    BRPCGame& g = world.G();
    world.Troop(0, 0, kTank, 1, 1);
    BRPCTroopPlacementDialog d(owner.get(), g, 1, 1, 0);
    Script({[&] {
                HWND h = d.GetHandle();
                SendMessageA(GetDlgItem(h, 1000), LB_SETCURSEL, 0, 0);
                ClickItem(h, 1007);
            },
            [&] { ClickItem(d.GetHandle(), 1008); }});
    d.Create();
    EXPECT_EQ(d.GetResult(), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "この地点に兵器を配置することができませんでした。");
    EXPECT_EQ(g.Troops().List(0).count, 1);
    BRPCHexTroop at{};
    ASSERT_TRUE(g.GetTroopAtHex(1, 1, 2, at));
    EXPECT_EQ(at.index, 0);
}

// With its scroll bar showing, the list is narrower than a weapon row: the price still shows
// whole, right of the last column line and inside the client area.
TEST_F(PlacementDialogTest, ThePriceColumnFitsBesideTheScrollBar) {
    BRPCGame& g = world.G();
    BRPCTroopPlacementDialog d(owner.get(), g, 1, 1, 0);
    int width = 0, separator = -1, priceInk = 0, inkRight = 0;
    Script({[&] {
        HWND list = GetDlgItem(d.GetHandle(), 1000);
        while (SendMessageA(list, LB_GETCOUNT, 0, 0) < 30) SendMessageA(list, LB_ADDSTRING, 0, 0);
        InvalidateRect(list, nullptr, TRUE);
        UpdateWindow(list);
        RECT client{}, frame{};
        GetClientRect(list, &client);
        GetWindowRect(list, &frame);
        POINT origin{0, 0};
        ClientToScreen(list, &origin);
        width = client.right;
        const auto img = test::WindowImage(list);
        const auto pixel = [&](int x, int y) {
            return img.At(origin.x - frame.left + x, origin.y - frame.top + y) & 0xFFFFFFu;
        };
        const auto dark = [&](int x, int y) { return pixel(x, y) == 0; };
        for (int x = 0; x < width; ++x) {
            bool line = true;
            for (int y = 1; y < 15; ++y) line = line && dark(x, y);
            if (line) separator = x;
        }
        for (int x = separator + 2; x < width; ++x)
            for (int y = 1; y < 15; ++y)
                if (pixel(x, y) != 0xFFFFFFu) {  // the grey digits
                    ++priceInk;
                    inkRight = x;
                }
        ClickItem(d.GetHandle(), 1008);
    }});
    d.Create();
    EXPECT_LT(width, 436);  // the bar takes its share of the 420-pixel list
    EXPECT_GT(separator, 300);
    EXPECT_GT(priceInk, 0);
    EXPECT_LT(inkRight, width - 8);  // centred: the digits end clear of the bar
}

}  // namespace
}  // namespace wintest
