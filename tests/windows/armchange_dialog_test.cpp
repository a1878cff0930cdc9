// The arms change dialog for a troop in play and for a weapon in the shop list: which sets it
// offers, its title, and when it answers 1.
#include "windows/armchange_dialog.h"

#include "tests/windows/windows_fixture.h"

namespace wintest {
namespace {

class ArmChangeDialogTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        BRPCGame& g = world.G();
        g.TurnState().phase = 3;  // action phase
        // The gunship's sets 0 and 1 are usable, 2 and 3 are not.
        world.Troop(0, 0, kTwinTank, 3, 1);
        std::strcpy(g.GetTroop(0, 0)->name, "first");
    }
    ProductionWorld world;
};

TEST_F(ArmChangeDialogTest, OffersUsableSetsAndAnswersOneOnlyForAnotherSet) {
    BRPCGame& g = world.G();
    struct Case {
        const char* name;
        std::vector<int> clicks;  // set buttons, then 1001 OK / 1002 cancel / 0 close box
        int result, chosen;
    };
    const Case cases[] = {
        {"another set", {1005, 1001}, 1, 1},
        {"back to the initial set", {1005, 1004, 1001}, 0, 0},
        {"cancel", {1005, 1002}, 0, 1},
        {"close box", {1005, 0}, 0, 1},
    };
    for (const Case& c : cases) {
        BRPCArmChangeDialog d(owner.get(), g, 0, 0, -1);
        std::string title;
        bool offers[4] = {};
        std::vector<std::function<void()>> steps;
        steps.push_back([&] {
            char text[64] = {};
            GetWindowTextA(d.GetHandle(), text, sizeof text);
            title = text;
            for (int s = 0; s < 4; ++s) offers[s] = GetDlgItem(d.GetHandle(), 1004 + s) != nullptr;
        });
        for (int id : c.clicks)
            steps.push_back([&d, id] {
                if (id == 0)
                    PostMessageA(d.GetHandle(), WM_CLOSE, 0, 0);
                else
                    ClickItem(d.GetHandle(), id);
            });
        Script(steps);
        d.Create();
        EXPECT_EQ(d.GetResult(), c.result) << c.name;
        EXPECT_EQ(d.GetChosenSet(), c.chosen) << c.name;
        EXPECT_EQ(d.GetInitialSet(), 0) << c.name;
        EXPECT_EQ(title, "武装交換 - first") << c.name;
        EXPECT_TRUE(offers[0] && offers[1] && !offers[2] && !offers[3]) << c.name;
    }
    EXPECT_EQ(g.GetTroop(0, 0)->armSet, 0);  // the dialog only chooses
}

TEST_F(ArmChangeDialogTest, WeaponOfTheShopListStartsAtItsPresetSet) {
    BRPCGame& g = world.G();
    g.TurnState().phase = 6;
    BRPCArmChangeDialog d(owner.get(), g, -1, kTwinTank, 1);
    std::string title;
    Script({[&] {
        char text[64] = {};
        GetWindowTextA(d.GetHandle(), text, sizeof text);
        title = text;
        EXPECT_EQ(GetDlgItem(d.GetHandle(), 1002), nullptr);
        ClickItem(d.GetHandle(), 1001);
    }});
    d.Create();
    EXPECT_EQ(title, "初期武装選択");
    EXPECT_EQ(d.GetInitialSet(), 1);
    EXPECT_EQ(d.GetResult(), 0);
}

}  // namespace
}  // namespace wintest
