// The player's looks at the game while the computer plays: the information windows opened and
// shut from the tool window's buttons and the function keys, the info panel's tabs, toggles and
// unit picture, the map's hover and clicks and the menus, all on this thread (the window thread
// of the headless host) while an all-computer game runs on its real game-flow thread. Run in the
// thread-checked build, a read of the game that races the flow thread fails the suite.
#include <chrono>
#include <thread>

#include "ai/computer_player.h"
#include "mainwindow/infopanel.h"
#include "mainwindow/installed_infowindows.h"
#include "tests/mainwindow/main_fixture.h"
#include "w32/wm/test.h"
#include "windows/trooplist.h"

namespace mwtest {
namespace {

using Kind = BRPCInfoWindows::Kind;

// The real information windows; the rest answers at once as the stand-ins do, and the troop
// detail sheet only reads the unit and records whether the game-flow thread was held meanwhile.
class LookingInfoWindows : public BRPCInfoWindowsStandIn {
public:
    kwCWindow* CreateInfoWindow(Kind kind, BRPCMainWindow& owner) override {
        return installed.CreateInfoWindow(kind, owner);
    }
    void RunTroopDetail(BRPCMainWindow& owner, kwCWindow*, int list, int index) override {
        if (!owner.IsFlowHeld()) ++unheldDetails;
        if (const BRPCTroop* t = owner.Game().GetTroop(list, index)) readSum += t->col + t->row + t->weapon;
        ++details;
    }
    BRPCInstalledInfoWindows installed;
    int details = 0, unheldDetails = 0;
    long readSum = 0;
};

// The troop list's detail sheet: the same record.
BRPCMainWindow* gMain = nullptr;
int gListDetails = 0, gListUnheld = 0;
long gListReadSum = 0;
void RecordListDetail(kwCWindow*, BRPCGame& game, int side, int slot) {
    if (!gMain->IsFlowHeld()) ++gListUnheld;
    if (const BRPCTroop* t = game.GetTroop(side, slot)) gListReadSum += t->fuel + t->col;
    ++gListDetails;
}

class FlowReadsTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        subsystems.infoWindows = &looking;
        MakeGame(true);
        MakeMain(true);
        test::SetSleepAdvancesClock(true);  // the map's animations sleep on this thread
        gMain = main;
        gListDetails = gListUnheld = 0;
        SetTroopDetailOpener(&RecordListDetail);
    }
    void TearDown() override {
        SetTroopDetailOpener(nullptr);
        if (game) game->StopGamePlay();
        test::SetSleepAdvancesClock(false);
        MainWindowTest::TearDown();
    }
    BRPCInfoPanelWindow* Panel() const { return dynamic_cast<BRPCInfoPanelWindow*>(main->GetInfoPanel()); }

    LookingInfoWindows looking;
};

TEST_F(FlowReadsTest, ThePlayerLooksAtTheGameWhileTheComputerPlaysWithoutARace) {
    ASSERT_TRUE(game->LoadScenarioFile(std::string(BRK_PROGRAM_DIR) + "/map/front.hxm"));
    for (int c = 0; c < kCountryCount; ++c)
        if (game->GetCountry(c).player != 0) game->GetCountry(c).player = 2;
    uint8_t* h = game->GetMapHeader();
    h[566] = 2;  // two turns, then the game ends by itself
    h[567] = 0;
    BRPCEnvironment& env = game->Settings();
    env.autoSave = false;
    env.playChime = false;
    env.showFight = false;
    game->SetAutosaveWriter([](const std::string&) { return true; });
    BRPCThinkComputerPlayer player;
    player.Services().sleep = [](int) {};
    game->SetComputerPlayer(&player);

    const uint32_t toggles[] = {BRPCMsg::MainToggleTroopList, BRPCMsg::MainToggleCountryInfo,
                                BRPCMsg::MainToggleConditionInfo, BRPCMsg::MainToggleWeaponList,
                                BRPCMsg::MainToggleLandList};
    const int keys[] = {BRPCCmd::TroopList, BRPCCmd::CountryInfo, BRPCCmd::ConditionInfo, BRPCCmd::WeaponList,
                        BRPCCmd::NextTroop};
    int owedSeen = 0, thinkingSteps = 0, shownWhileThinking = 0;
    game->StartGamePlay();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    for (int step = 0; !game->IsFlowFinished() && std::chrono::steady_clock::now() < limit; ++step) {
        test::PumpUntilIdle();
        if (!game->Requests().notificationsActive) {
            test::AdvanceTime(100);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        const bool thinking = main->GetThinkWindow() != nullptr;
        if (thinking) ++thinkingSteps;
        // The tool window's buttons and the function keys (a greyed item's key does nothing).
        PostMessageA(Main(), toggles[step % 5], 0, 0);
        SendMessageA(Main(), WM_COMMAND, MAKEWPARAM(keys[step % 5], 1), 0);
        if (thinking && main->GetInfoWindow(Kind::TroopList)) ++shownWhileThinking;
        // The menus as they open.
        for (int position = 0; position < 6; ++position)
            SendMessageA(Main(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(Popup(position)), position);
        SendMessageA(Main(), WM_EXITMENULOOP, 0, 0);
        // The panel: a tab, a layer toggle, the unit picture (of a unit shown while the flow
        // was parked).
        if (BRPCInfoPanelWindow* panel = Panel()) {
            SendMessageA(panel->GetHandle(), WM_COMMAND, BRPCPanelId::TabFirst + step % 3, 0);
            if (step % 7 == 0)
                SendMessageA(panel->GetHandle(), WM_COMMAND, BRPCPanelId::TroopLayerFirst + step % 4, 0);
            if (main->CanReadGame()) panel->ShowTroop(step % 2, 0);
            SendMessageA(panel->GetHandle(), WM_LBUTTONDOWN, 0, MAKELPARAM(20, 310));
        }
        // The troop list: a row chosen, a sort, the unit located and its sheet; a page of the
        // condition info.
        if (kwCWindow* list = main->GetInfoWindow(Kind::TroopList)) {
            const HWND l = list->GetHandle(), box = GetDlgItem(l, 1000);
            if (box) SendMessageA(box, LB_SETCURSEL, static_cast<WPARAM>(step % 10), 0);
            SendMessageA(l, WM_COMMAND, MAKEWPARAM(1000, LBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
            SendMessageA(l, WM_COMMAND, static_cast<WPARAM>(1001 + step % 10), 0);
            if (step % 3 == 0) SendMessageA(l, WM_COMMAND, 1013, 0);
            if (step % 4 == 0) SendMessageA(l, WM_COMMAND, 1011, 0);
        }
        if (kwCWindow* condition = main->GetInfoWindow(Kind::ConditionInfo))
            SendMessageA(condition->GetHandle(), WM_COMMAND, static_cast<WPARAM>(1000 + step % 5), 0);
        // The map: hover and a click.
        if (kwCWindow* map = main->GetMapWindow()) {
            SendMessageA(map->GetHandle(), WM_MOUSEMOVE, 0,
                         MAKELPARAM(40 + (step * 37) % 400, 40 + (step * 23) % 300));
            if (step % 5 == 0) SendMessageA(map->GetHandle(), WM_LBUTTONDOWN, 0, MAKELPARAM(100, 100));
        }
        if (main->HasOwedDisplay()) ++owedSeen;
        test::AdvanceTime(100);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(game->IsFlowFinished()) << "the computers' game did not end in time";
    test::PumpUntilIdle();
    EXPECT_GT(thinkingSteps, 0);
    // The windows opened while the computer played, what was asked while the flow thread ran
    // was owed to a later moment, and every detail sheet opened while the flow was held.
    EXPECT_GT(shownWhileThinking, 0);
    EXPECT_GT(owedSeen, 0);
    EXPECT_GT(looking.details, 0);
    EXPECT_EQ(looking.unheldDetails, 0);
    EXPECT_GT(gListDetails, 0);
    EXPECT_EQ(gListUnheld, 0);
}

}  // namespace
}  // namespace mwtest
