// The real windows installed behind the main window's subsystem interfaces.

#include "battlescene/fight_easy_window.h"
#include "battlescene/scene.h"
#include "rules/battle_display.h"
#include "tests/mainwindow/main_fixture.h"
#include "windows/weaponinfo_window.h"
#include "windows/weaponlist_window.h"

namespace mwtest {
namespace {

using Kind = BRPCInfoWindows::Kind;

class InstalledTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        installed = MakeInstalledSubsystems();
        subsystems.infoWindows = installed.infoWindows;
    }
    BRPCSubsystems installed;
};

TEST_F(InstalledTest, TheWeaponListAndItsDetailWindowsAreTheRealOnes) {
    MakeMain(true);
    game->BuildProducibleWeapons(0);
    ASSERT_FALSE(game->GetProducibleWeapons().empty());
    SendMessageA(Main(), BRPCMsg::MainToggleWeaponList, 0, 0);
    auto* list = dynamic_cast<BRPCWeaponListWindow*>(main->GetInfoWindow(Kind::WeaponList));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(IsWindowVisible(list->GetHandle()));

    // The list's close request reaches the main window, which closes it.
    SendMessageA(list->GetHandle(), WM_CLOSE, 0, 0);
    test::PumpUntilIdle();
    EXPECT_EQ(main->GetInfoWindow(Kind::WeaponList), nullptr);

    // A detail window opens in slot 0 and its close button's request frees the slot again.
    const int weapon = game->GetProducibleWeapons()[0];
    SendMessageA(Main(), BRPCMsg::MainOpenWeaponDetail, static_cast<WPARAM>(weapon), 0);
    ASSERT_EQ(main->GetWeaponDetails().size(), 1u);
    auto* detail = dynamic_cast<BRPCWeaponInfoWindow*>(main->GetWeaponDetails()[0].window);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->ShownWeapon(), weapon);
    SendMessageA(detail->GetHandle(), WM_CLOSE, 0, 0);
    test::PumpUntilIdle();
    EXPECT_TRUE(main->GetWeaponDetails().empty());
}

TEST_F(InstalledTest, TheSceneLivesWithTheGameWindowsAndABattleWithoutItRunsTheResultWindow) {
    subsystems.battleScene = installed.battleScene;
    MakeMain(true);
    EXPECT_TRUE(BRCVScene::IsInitialised());
    game->Settings().fightOnReal = false;
    // The window closes itself; the clock runs 50 ms at each idle moment, and a quit after 20 s
    // of virtual time ends a window that never closes.
    bool shown = false;
    uint64_t now = 0;
    test::OnIdle([&] {
        if (dynamic_cast<BRPCFightEasyWindow*>(kwCWindow::FromHandle(GetActiveWindow()))) shown = true;
        if ((now += 50) > 20000) {
            PostQuitMessage(9);
            return;
        }
        test::AdvanceTime(50);
        PostMessageA(Main(), WM_NULL, 0, 0);
    });
    game->BattleServices().RunFightEasyWindow();
    test::OnIdle(nullptr);
    EXPECT_TRUE(shown);
    EXPECT_LT(now, 20000u);

    // The main window takes the scene's windows with it.
    game->StopGamePlay();
    DestroyWindow(Main());
    main = nullptr;
    test::PumpUntilIdle();
    EXPECT_FALSE(BRCVScene::IsInitialised());
    EXPECT_EQ(BRCVScene::State().windows[0], nullptr);
}

}  // namespace
}  // namespace mwtest
