// The developer mode: its INI switch, the map's Shift + right-click popup chosen by menu keys
// against the real rules, the player change, the running rules' editor, and the troop detail
// sheet opened from the info panel and the troop list.
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include "game/game.h"
#include "game/requests.h"
#include "mainwindow/devmode.h"
#include "mainwindow/installed_infowindows.h"
#include "mainwindow/mapwindow.h"
#include "tests/mainwindow/main_fixture.h"
#include "windows/trooplist.h"

namespace mwtest {
namespace {

using namespace std::chrono_literals;

// Info windows whose player change edits the countries as the test says and that record the
// troop detail requests.
struct DevInfoWindows : BRPCInfoWindowsStandIn {
    void RunChangePlayerDialog(BRPCMainWindow&) override {
        if (edit) edit();
    }
    void RunTroopDetail(BRPCMainWindow&, kwCWindow* parent, int list, int index) override {
        details.push_back({list, index});
        detailParent = parent;
    }
    std::function<void()> edit;
    std::vector<std::pair<int, int>> details;
    kwCWindow* detailParent = nullptr;
};

// Screens whose rule editor changes the block it is given and answers as the test says.
struct RuleScreens : ScriptedScreens {
    int RunRuleSet(BRPCMainWindow&, uint8_t* rules36) override {
        ++ruleSets;
        rules36[1 + 17] = static_cast<uint8_t>(rules36[1 + 17] ? 0 : 1);  // byte 0 is the class
        return ruleAnswer;
    }
    int ruleSets = 0;
    int ruleAnswer = 1;
};

class DevModeTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        subsystems.infoWindows = &dev;
        subsystems.screens = &ruleScreens;
        Ini("TRUE");
    }
    void TearDown() override {
        test::OnIdle(nullptr);
        if (map) map->SetQuestions(nullptr);
        MainWindowTest::TearDown();
        test::SetSleepAdvancesClock(false);
    }
    // The settings file with the switch's text (null: no key at all).
    void Ini(const char* value) {
        std::ofstream out(folder + "/brakmoor.ini");
        out << "[Environment]\r\n";
        if (value) out << "NIGHTS_FALL=" << value << "\r\n";
    }
    // The duel map shown with country 0 acting in its action phase.
    void OpenDuel() {
        test::SetSleepAdvancesClock(true);
        MakeMain(true);
        ASSERT_TRUE(game->LoadScenarioFile(std::string(BRK_PROGRAM_DIR) + "/map/duel.hxm"));
        game->GetCountry(0).player = 1;
        game->TurnState().phase = 5;
        game->TurnState().current = 0;
        game->TurnState().viewer = 0;
        map = dynamic_cast<BRPCMapWindow*>(main->GetMapWindow());
        ASSERT_NE(map, nullptr);
        map->StartDisplay();
        SetActiveWindow(Main());  // keys go to the active window's thread: the menus below
        test::PumpUntilIdle();
    }
    // Runs the steps at the idle moments of whichever modal loop waits; a step answering false
    // is tried again at the next moment. A quit message then ends any loop still waiting.
    void Script(std::vector<std::function<bool()>> list) {
        steps = std::move(list);
        next = 0;
        overrun = 0;
        test::OnIdle([this] {
            if (next < steps.size()) {
                if (steps[next]()) ++next;
                if (++overrun > 200) next = steps.size();
            } else if (++overrun > 205) {
                PostQuitMessage(99);
            }
            PostMessageA(Main(), WM_NULL, 0, 0);
        });
    }
    static std::function<bool()> Key(int vk) {
        return [vk] {
            test::KeyDown(vk);
            return true;
        };
    }
    // A Shift + right click on the hex, the menu keys, then the further steps (a dialog).
    void DevPopup(int col, int row, std::vector<int> keys, std::vector<std::function<bool()>> then = {}) {
        map->CentreOnHex(col, row);
        const BRPCViewPoint p = map->HexToPixel(col, row);
        const int c = map->CellSize();
        DevPopupAt(p.x + c / 2, p.y + c / 2, std::move(keys), std::move(then));
    }
    void DevPopupAt(int x, int y, std::vector<int> keys, std::vector<std::function<bool()>> then = {}) {
        std::vector<std::function<bool()>> list;
        for (int k : keys) list.push_back(Key(k));
        for (auto& f : then) list.push_back(f);
        Script(std::move(list));
        test::KeyDown(VK_SHIFT);
        SendMessageA(map->GetHandle(), WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, MAKELPARAM(x, y));
        test::KeyUp(VK_SHIFT);
        test::PumpUntilIdle();
        test::OnIdle(nullptr);
    }
    // The dialog with this caption: select is called on it, then it is given the command.
    static std::function<bool()> InDialog(const char* caption, std::function<void(HWND)> act) {
        return [caption, act] {
            HWND d = FindWindowA(nullptr, caption);
            if (!d || !IsWindowVisible(d)) return false;
            act(d);
            return true;
        };
    }
    const BRPCTroop& Own() const { return *game->GetTroop(0, 0); }

    DevInfoWindows dev;
    RuleScreens ruleScreens;
    BRPCMapWindow* map = nullptr;
    std::vector<std::function<bool()>> steps;
    size_t next = 0;
    int overrun = 0;
};

// Menu keys: the first Down selects the top item; Right opens a sub-menu at its first item.
const std::vector<int> kStrength3 = {VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_DOWN, VK_RETURN};
const std::vector<int> kStrength10 = {VK_DOWN, VK_DOWN, VK_RIGHT, VK_UP, VK_RETURN};
const std::vector<int> kFuel0 = {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_RETURN};
const std::vector<int> kFuel70 = {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_UP, VK_UP, VK_UP, VK_UP, VK_RETURN};
const std::vector<int> kWreck = {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN};
const std::vector<int> kPlaceRed = {VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN};

TEST_F(DevModeTest, OnlyTheExactTextTrueSwitchesTheModeOnAndEachCallReadsItAgain) {
    struct Case {
        const char* value;
        bool on;
    };
    // The reader drops blanks around a value, as the platform's does; quotes keep them.
    const Case cases[] = {{"TRUE", true},       {"true", false},   {"True", false}, {"\" TRUE\"", false},
                          {"\"TRUE \"", false}, {"TRUE1", false},  {"1", false},    {"", false},
                          {nullptr, false},     {"  TRUE  ", true}};
    for (const Case& c : cases) {
        Ini(c.value);
        EXPECT_EQ(BRPCGame::IsDeveloperMode(), c.on) << (c.value ? c.value : "(no key)");
        EXPECT_EQ(BRPCMainWindow::IsDeveloperMode(), c.on) << (c.value ? c.value : "(no key)");
    }
}

TEST_F(DevModeTest, ThePopupHoldsTheThreeSubMenusAndTheWreckCommand) {
    BRPCDevMenu menu;
    EXPECT_EQ(DumpMenu(menu.GetHandle()), "|部隊配置|p\n|部隊機数|p\n|部隊燃料|p\n40110|建物破壊|\n");
    EXPECT_EQ(DumpMenu(GetSubMenu(menu.GetHandle(), 0)),
              "40100|青国部隊|\n40101|赤国部隊|\n40102|緑国部隊|\n40103|黄国部隊|\n40104|紫国部隊|\n"
              "40105|水国部隊|\n40106|橙国部隊|\n40107|桃国部隊|\n");
    std::string count, fuel;
    for (int n = 1; n <= 10; ++n) count += std::to_string(40110 + n) + "|" + std::to_string(n) + "機|\n";
    for (int n = 0; n <= 10; ++n) fuel += std::to_string(40121 + n) + "|" + std::to_string(10 * n) + "%|\n";
    EXPECT_EQ(DumpMenu(GetSubMenu(menu.GetHandle(), 1)), count);
    EXPECT_EQ(DumpMenu(GetSubMenu(menu.GetHandle(), 2)), fuel);
}

TEST_F(DevModeTest, StrengthAndFuelOfTheUnitUnderThePopup) {
    OpenDuel();
    const int col = Own().col, row = Own().row;
    const int full = game->FullStrength(Own());
    const int fullFuel = game->TroopWeapon(Own()).armSets[Own().armSet].fuel;
    ASSERT_GT(full, 0);
    DevPopup(col, row, kStrength3);
    EXPECT_EQ(Own().strength, std::max(1, 3 * full / 10));
    DevPopup(col, row, kStrength10);
    EXPECT_EQ(Own().strength, full);
    DevPopup(col, row, kFuel70);
    EXPECT_EQ(Own().fuel, 7 * fullFuel / 10);
    DevPopup(col, row, kFuel0);
    EXPECT_EQ(Own().fuel, 0);
    EXPECT_EQ(Own().Presence(), 1);

    // Without Shift, or with the switch off, a right click opens no popup.
    game->GetTroop(0, 0)->strength = 1;
    Ini("true");
    DevPopup(col, row, kStrength10);
    EXPECT_EQ(Own().strength, 1);
    Ini("TRUE");
    map->CentreOnHex(col, row);
    const BRPCViewPoint p = map->HexToPixel(col, row);
    Script({Key(VK_DOWN), Key(VK_DOWN), Key(VK_RIGHT), Key(VK_UP), Key(VK_RETURN)});
    SendMessageA(map->GetHandle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(p.x + 4, p.y + 8));
    SendMessageA(map->GetHandle(), WM_RBUTTONUP, 0, MAKELPARAM(p.x + 4, p.y + 8));
    test::PumpUntilIdle();
    test::OnIdle(nullptr);
    EXPECT_EQ(Own().strength, 1);
}

TEST_F(DevModeTest, WreckingTheBuildingUnderThePopup) {
    OpenDuel();
    ASSERT_FALSE(game->Buildings().empty());
    game->RulesInForce().SetRule(24, 1);
    const BRPCBuilding before = game->GetBuilding(0);
    ASSERT_GT(before.durability, 0);
    DevPopup(before.col, before.row, kWreck);
    const BRPCBuilding& b = game->GetBuilding(0);
    EXPECT_EQ(b.durability, game->BuildingLand(b).kind == kLandCapital ? 1 : 0);
    EXPECT_EQ(b.owner, 0);
    EXPECT_EQ(b.wrecked, before.wrecked);

    // A point off the map: no command does anything, and no placement dialog opens.
    map->CentreOnHex(0, 0);
    const BRPCHexPoint off = map->PixelToHex(1, 1);
    ASSERT_FALSE(game->IsOnMap(off.col, off.row));
    const int strength = Own().strength;
    bool dialog = false;
    DevPopupAt(1, 1, kStrength3);
    DevPopupAt(1, 1, kPlaceRed, {[&dialog] {
                   dialog = FindWindowA(nullptr, "生 産") != nullptr;
                   return true;
               }});
    EXPECT_EQ(Own().strength, strength);
    EXPECT_FALSE(dialog);
}

TEST_F(DevModeTest, PlacementThroughTheDialogAndItsRefusalOnATakenHex) {
    OpenDuel();
    int weapon = -1;
    for (int i = 0; i < game->GetWeaponCount() && weapon < 0; ++i)
        if (game->GetCountryProductType(1).Allows(i)) weapon = i;
    ASSERT_GE(weapon, 0);
    const BRPCWeapon& w = game->GetWeapon(weapon);
    // A free hex the weapon may enter, away from the map's edges.
    int col = -1, row = -1;
    for (int r = 2; r < game->MapHeight() - 2 && col < 0; ++r)
        for (int c = 2; c < game->MapWidth() - 2 && col < 0; ++c) {
            const BRPCTerrainCell& cell = game->TerrainAt(c, r);
            if (game->GetLandMoveCost(cell.terrain, cell.road != 0, w.moveType) > 0 &&
                !game->IsTroopAtHex(c, r, w.GetLayer()) && !game->BuildingOnHex(c, r))
                col = c, row = r;
        }
    ASSERT_GE(col, 0);
    const int count = game->Troops().List(1).count;
    const int funds = game->GetCountry(1).funds;
    auto chooseFirstAnd = [](int command) {
        return InDialog("生 産", [command](HWND d) {
            SendMessageA(GetDlgItem(d, 1000), LB_SETCURSEL, 0, 0);
            SendMessageA(d, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
        });
    };
    DevPopup(col, row, kPlaceRed, {chooseFirstAnd(1007)});
    BRPCHexTroop at{};
    ASSERT_TRUE(game->GetTroopAtHex(col, row, w.GetLayer(), at));
    EXPECT_EQ(at.list, 1);
    const BRPCTroop& placed = *game->GetTroop(1, at.index);
    EXPECT_EQ(placed.weapon, weapon);
    EXPECT_EQ(placed.strength, game->FullStrength(placed));
    EXPECT_EQ(placed.flags, 0);
    EXPECT_EQ(game->Troops().List(1).count, std::max(count, at.index + 1));
    EXPECT_EQ(game->GetCountry(1).funds, funds);

    // The same hex again: refused with the message, the occupant stays, and cancel ends it.
    boxes.clear();
    DevPopup(col, row, kPlaceRed, {chooseFirstAnd(1007), InDialog("生 産", [](HWND d) {
                                       SendMessageA(d, WM_COMMAND, MAKEWPARAM(1008, BN_CLICKED), 0);
                                   })});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "この地点に兵器を配置することができませんでした。");
    BRPCHexTroop still{};
    ASSERT_TRUE(game->GetTroopAtHex(col, row, w.GetLayer(), still));
    EXPECT_EQ(still.index, at.index);
    EXPECT_EQ(FindWindowA(nullptr, "生 産"), nullptr);
}

// Waits on a request slot from another thread, as the game-flow thread does.
struct Waiter {
    Waiter(BRPCGame& g, BRPCRequestSlot slot) : game(g), slot(slot) {
        result = std::async(std::launch::async,
                            [&g, slot] { return g.Requests().Await(slot, [] { return true; }); });
        const auto end = std::chrono::steady_clock::now() + 2s;
        while (!g.Requests().IsWaiting(slot) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(1ms);
    }
    // The answer, or -1 when the slot is still waiting (then it is answered here with -1).
    int Answer() {
        if (game.Requests().IsWaiting(slot)) game.Requests().Release(slot, -1);
        if (result.wait_for(2s) != std::future_status::ready) {
            game.Requests().ReleaseAllForStop();
            return -99;
        }
        return result.get();
    }
    BRPCGame& game;
    BRPCRequestSlot slot;
    std::future<int> result;
};

TEST_F(DevModeTest, PlayerChangeHandsTheTurnOverAndMovesTheViewer) {
    MakeMain(true);
    // Kinds of countries 0-7: H human, C computer (both taking part), h a human out of play.
    struct Case {
        const char* name;
        bool paused;
        int phase, current, viewer;
        const char *before, *after;
        int viewerAfter;
        BRPCRequestSlot slot;
        int answer;  // -1: still waiting
    };
    using S = BRPCRequestSlot;
    const Case cases[] = {
        {"human turn handed to the computer in the action phase", false, 5, 0, 0, "HhCH....", "ChCH....", 3,
         S::PlayerAction, 0},
        {"in the production phase", false, 6, 0, 0, "HhCH....", "ChCH....", 3, S::Production, 0},
        {"viewer still human: it stays", false, 5, 0, 3, "HCCH....", "CCCH....", 3, S::PlayerAction, 0},
        {"the acting country stays human: nothing", false, 5, 0, 0, "HC......", "HH......", 0,
         S::PlayerAction, -1},
        {"no human left: the viewer stays", false, 5, 0, 0, "HCh.....", "CCh.....", 0, S::PlayerAction, 0},
        {"paused computer country made human resumes with 4", true, 5, 2, 0, "HCC.....", "HCH.....", 2,
         S::Pause, 4},
        {"paused, still the computer: viewer to a human in play", true, 5, 2, 0, "HhCC.H..", "ChCC.H..", 5,
         S::Pause, -1},
        {"paused, still the computer, viewer human: it stays", true, 5, 2, 0, "HCC.....", "HCC.....", 0,
         S::Pause, -1},
        {"paused, no human left: the viewer stays", true, 5, 2, 1, "HCC.....", "CCC.....", 1, S::Pause, -1},
    };
    auto apply = [this](const char* kinds) {
        for (int i = 0; i < 8; ++i) {
            BRPCCountry& c = game->GetCountry(i);
            const char k = kinds[i];
            c.player = static_cast<uint8_t>(k == 'H' || k == 'h' ? 1 : k == 'C' ? 2 : 0);
            c.participation = static_cast<uint16_t>(k == 'H' || k == 'C' ? 1 : 0);
        }
    };
    for (const Case& c : cases) {
        apply(c.before);
        game->TurnState().phase = static_cast<uint8_t>(c.phase);
        game->TurnState().current = static_cast<uint8_t>(c.current);
        game->TurnState().viewer = static_cast<uint8_t>(c.viewer);
        game->Requests().notificationsActive = true;
        game->Requests().pauseRequested = c.paused;
        game->gameSaved = true;
        Waiter waiter(*game, c.slot);
        dev.edit = [&] { apply(c.after); };
        SendMessageA(Main(), WM_COMMAND, BRPCCmd::ChangePlayer, 0);
        test::PumpUntilIdle();
        EXPECT_EQ(game->TurnState().viewer, c.viewerAfter) << c.name;
        EXPECT_EQ(waiter.Answer(), c.answer) << c.name;
        EXPECT_FALSE(game->gameSaved) << c.name;
        game->Requests().pauseRequested = false;
        game->Requests().notificationsActive = false;
    }
}

TEST_F(DevModeTest, ShiftWithTheRuleCommandEditsTheRunningRulesOnlyOnOk) {
    MakeMain(true);
    game->RulesInForce().SetRule(17, 0);
    test::KeyDown(VK_SHIFT);
    ruleScreens.ruleAnswer = 0;
    SendMessageA(Main(), WM_COMMAND, BRPCCmd::RuleInfo, 0);
    EXPECT_EQ(game->GetRuleRaw(17), 0);  // cancelled
    ruleScreens.ruleAnswer = 1;
    SendMessageA(Main(), WM_COMMAND, BRPCCmd::RuleInfo, 0);
    EXPECT_EQ(game->GetRuleRaw(17), 1);
    EXPECT_EQ(ruleScreens.ruleSets, 2);
    test::KeyUp(VK_SHIFT);
    // Without Shift, or with the switch off, the command toggles the rule window instead.
    SendMessageA(Main(), WM_COMMAND, BRPCCmd::RuleInfo, 0);
    Ini("false");
    test::KeyDown(VK_SHIFT);
    SendMessageA(Main(), WM_COMMAND, BRPCCmd::RuleInfo, 0);
    test::KeyUp(VK_SHIFT);
    EXPECT_EQ(ruleScreens.ruleSets, 2);
    EXPECT_EQ(game->GetRuleRaw(17), 1);
}

TEST_F(DevModeTest, TheInfoPanelsUnitPictureOpensTheTroopDetail) {
    OpenDuel();
    auto* panel = main->GetInfoPanel();
    ASSERT_NE(panel, nullptr);
    game->Requests().notificationsActive = true;  // the panel takes clicks while a game runs
    SendMessageA(panel->GetHandle(), BRPCMsg::PanelShowTroop, 0, 0);
    test::PumpUntilIdle();
    SendMessageA(panel->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 310));
    SendMessageA(panel->GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(20, 310));
    ASSERT_EQ(dev.details.size(), 1u);
    EXPECT_EQ(dev.details[0], (std::pair<int, int>{0, 0}));
    EXPECT_EQ(dev.detailParent, panel);
    // Outside the picture, or with no unit shown, nothing opens.
    SendMessageA(panel->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 310));
    SendMessageA(panel->GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(60, 310));
    SendMessageA(panel->GetHandle(), BRPCMsg::PanelShowTroop, static_cast<WPARAM>(-1), 0);
    test::PumpUntilIdle();
    SendMessageA(panel->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 310));
    SendMessageA(panel->GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(20, 310));
    EXPECT_EQ(dev.details.size(), 1u);
}

TEST_F(DevModeTest, TheInstalledWindowsOpenTheSheetFromThePanelAndTheTroopList) {
    BRPCInstalledInfoWindows installed;  // connects the troop list's detail button
    subsystems.infoWindows = &installed;
    OpenDuel();
    InstallButtonData(game.get());
    std::vector<int> shown;
    auto closeSheet = [&shown] {
        return InDialog("部隊詳細情報", [&shown](HWND d) {
            shown.push_back(kwCWindow::FromHandle(d) ? 1 : 0);
            SendMessageA(d, WM_COMMAND, MAKEWPARAM(1000, BN_CLICKED), 0);
        });
    };
    auto* panel = main->GetInfoPanel();
    game->Requests().notificationsActive = true;
    SendMessageA(panel->GetHandle(), BRPCMsg::PanelShowTroop, 0, 0);
    test::PumpUntilIdle();
    Script({closeSheet()});
    SendMessageA(panel->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 310));
    test::OnIdle(nullptr);
    SendMessageA(panel->GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(20, 310));
    EXPECT_EQ(shown, std::vector<int>{1});

    main->OpenInfoWindow(BRPCInfoWindows::Kind::TroopList);
    test::PumpUntilIdle();
    auto* list = dynamic_cast<BRPCTroopListWindow*>(main->GetInfoWindow(BRPCInfoWindows::Kind::TroopList));
    ASSERT_NE(list, nullptr);
    SendMessageA(list->GetHandle(), BRPCMsg::TroopListShowCountry, 0, 0);
    test::PumpUntilIdle();
    SendMessageA(list->ListBox()->GetHandle(), LB_SETCURSEL, 0, 0);
    Script({closeSheet()});
    SendMessageA(list->GetHandle(), WM_COMMAND, MAKEWPARAM(1011, BN_CLICKED), 0);
    test::OnIdle(nullptr);
    EXPECT_EQ(shown, (std::vector<int>{1, 1}));
    InstallButtonData(nullptr);
}

}  // namespace
}  // namespace mwtest
