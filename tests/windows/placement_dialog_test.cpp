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
    std::vector<std::vector<int>> calls;
    int answer = -1;
    BRPCTroopPlacementDialog d(owner.get(), g, 1, 1, 1, [&](int col, int row, int country, int weapon) {
        calls.push_back({col, row, country, weapon});
        return answer;
    });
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
                answer = 0;
                ClickItem(d.GetHandle(), 1007);
            }});
    d.Create();
    EXPECT_EQ(d.GetResult(), 1);
    EXPECT_EQ(listed, 3);
    EXPECT_EQ(d.Weapons(), (std::vector<int32_t>{kTank, kArtillery, kPrototype}));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], (std::vector<int>{1, 1, 1, kPrototype}));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "配置する兵器を選択してください。");
    EXPECT_EQ(boxes[1].text, "この地点に兵器を配置することができませんでした。");
}

}  // namespace
}  // namespace wintest
