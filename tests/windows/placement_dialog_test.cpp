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

}  // namespace
}  // namespace wintest
