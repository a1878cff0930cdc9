// The new-game road in the headless host, from the command to the first turn, compared with a
// game built directly; the briefing's pages and buttons; the map settings' lists, refusals,
// writes and cancel.
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "framework/profile.h"
#include "game/game.h"
#include "screens/briefing_dialog.h"
#include "screens/map_settings_dialog.h"
#include "screens/newgame_flow.h"
#include "tests/screens/screens_fixture.h"
#include "w32/sys/clock.h"

namespace screentest {
namespace {

namespace fs = std::filesystem;

class FlowTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        folder = temp / "maps";
        fs::create_directories(folder);
        kwCProfile key("Environment", "NewGamePath");
        key.WriteString(folder.string().c_str());
    }
    void Offer(const char* name) { fs::copy_file(ProgramDir() + "map/" + name, folder / name); }

    // A second game of the same program folder, for the direct build.
    std::unique_ptr<BRPCGame> OtherGame() {
        BRPCGameSetup s;
        s.programFolder = ProgramDir();
        s.resources = resources.get();
        s.useEnvironment = false;
        s.createSaveFolders = false;
        return std::make_unique<QuietGame>(s);
    }
    // Where two images first differ (-1: equal), for a readable failure.
    static long FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            if (a[i] != b[i]) return static_cast<long>(i);
        return a.size() == b.size() ? -1 : static_cast<long>(std::min(a.size(), b.size()));
    }
    // The same library generator in both games, so their random pools match.
    static void FixRandom(BRPCGame& g) {
        g.RandomPool().SetLibraryRandom(
            [n = 0u]() mutable { return static_cast<int>((n = n * 1103515245u + 12345u) >> 16); });
    }
    static std::vector<uint8_t> Image(BRPCGame& g) {
        std::vector<uint8_t> out;
        g.WriteSave(out);
        return out;
    }
    // Clicks "next" while it shows, then "start".
    void WalkBriefingToStart(std::vector<std::function<void()>>& s, int pages) {
        for (int i = 0; i < pages; ++i)
            s.push_back([] {
                HWND d = GetActiveWindow();
                const int id = IsWindowVisible(GetDlgItem(d, BRPCBriefingDialog::kNextId))
                                   ? BRPCBriefingDialog::kNextId
                                   : BRPCBriefingDialog::kStartId;
                ClickItem(d, id);
            });
    }
    // Starts play with the flow thread telling this thread when it runs the first turn's phases
    // (its turn state is its own while it runs).
    void StartPlay(BRPCGame& g) {
        g.flowPhaseObserver = [this](int, int) { inFirstTurn = true; };
        g.StartGamePlay();
    }
    // Waits (bounded) until the flow thread is in its first turn; its pauses run on the clock.
    bool ReachesFirstTurn() {
        w32::clk::SetSleepAdvances(true);
        for (int i = 0; i < 2000; ++i) {
            if (inFirstTurn) return true;
            test::AdvanceTime(1);  // a pause begun before the switch ends on the next tick
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // Stops play; pauses of the flow thread keep ending while it is joined.
    static void StopPlay(BRPCGame& g) {
        test::AdvanceTime(1);
        g.StopGamePlay();
        w32::clk::SetSleepAdvances(false);
    }
    fs::path folder;
    std::atomic<bool> inFirstTurn{false};
};

TEST_F(FlowTest, NewMapFromTheCommandToTheFirstTurnIsTheDirectlyBuiltGame) {
    Offer("duel.hxm");
    BRPCGame& g = MakeGame();
    FixRandom(g);
    std::vector<uint8_t> atStart;
    int titles = 0;
    struct Services : FakeMainServices {
        int* titles;
        void UpdateTitle() override { ++*titles; }
    } svc;
    svc.main = services.main;
    svc.titles = &titles;
    BRPCNewGameFlowHooks hooks;
    hooks.startPlay = [&] {
        atStart = Image(g);
        StartPlay(g);
    };
    BRPCNewGameFlow flow(owner.get(), g, &svc, hooks);
    std::vector<std::function<void()>> s;
    s.push_back([] { ClickItem(GetActiveWindow(), 1000); });
    WalkBriefingToStart(s, 12);
    Script(s);
    ASSERT_TRUE(flow.Run(0));
    EXPECT_EQ(titles, 1);
    EXPECT_TRUE(ReachesFirstTurn());
    StopPlay(g);

    auto direct = OtherGame();
    FixRandom(*direct);
    ASSERT_TRUE(direct->LoadScenarioFile((folder / "duel.hxm").string()));
    direct->ClearCampaign();
    EXPECT_EQ(FirstDifference(atStart, Image(*direct)), -1);
    EXPECT_TRUE(g.GetSavePath().empty());
    EXPECT_FALSE(g.IsCampaign());
}

TEST_F(FlowTest, NewCampaignStartsItsFirstStageFromAnyBriefingPageWithEnter) {
    Offer("campaign.hxc");
    BRPCGame& g = MakeGame();
    FixRandom(g);
    std::vector<uint8_t> atStart;
    BRPCNewGameFlowHooks hooks;
    hooks.startPlay = [&] {
        atStart = Image(g);
        StartPlay(g);
    };
    BRPCNewGameFlow flow(owner.get(), g, &services, hooks);
    Script({[] { ClickItem(GetActiveWindow(), 1000); },
            [] {
                HWND d = GetActiveWindow();
                // In campaign play the setup buttons never show; Enter starts from the first page.
                EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, BRPCBriefingDialog::kRuleSetId)));
                SendMessageA(d, WM_COMMAND, IDOK, 0);
            }});
    ASSERT_TRUE(flow.Run(1));
    EXPECT_TRUE(g.IsCampaign());
    EXPECT_TRUE(ReachesFirstTurn());
    StopPlay(g);

    auto direct = OtherGame();
    FixRandom(*direct);
    ASSERT_TRUE(direct->LoadCampaign((folder / "campaign.hxc").string()));
    EXPECT_EQ(FirstDifference(atStart, Image(*direct)), -1);
}

TEST_F(FlowTest, BackingOutOfTheBriefingReopensTheListAndItsCancelStartsNothing) {
    Offer("duel.hxm");
    BRPCGame& g = MakeGame();
    bool started = false, asked = false, closed = false;
    BRPCNewGameFlowHooks hooks;
    hooks.isGameRunning = [] { return true; };
    hooks.askSave = [&] { return asked = true; };
    hooks.closeGameWindows = [&] { closed = true; };
    hooks.startPlay = [&] { started = true; };
    BRPCNewGameFlow flow(owner.get(), g, &services, hooks);
    int lists = 0;
    Script({[&] {
                ++lists;
                ClickItem(GetActiveWindow(), 1000);
            },
            [] { ClickItem(GetActiveWindow(), BRPCBriefingDialog::kBackId); },  // first news page: out
            [&] {
                ++lists;
                SendMessageA(GetActiveWindow(), WM_CLOSE, 0, 0);
            }});
    EXPECT_FALSE(flow.Run(0));
    EXPECT_TRUE(asked);
    EXPECT_TRUE(closed);
    EXPECT_EQ(lists, 2);
    EXPECT_FALSE(started);

    // Cancel of the save question ends the command before anything changes.
    hooks.askSave = [] { return false; };
    BRPCNewGameFlow refused(owner.get(), g, &services, hooks);
    EXPECT_FALSE(refused.Run(0));
}

TEST_F(FlowTest, DuringPlayTheBriefingOpensOnTheMissionAndBlinks) {
    BRPCGame& g = MakeGame();
    ASSERT_TRUE(g.LoadScenarioFile(ProgramDir() + "map/duel.hxm"));
    BRPCBriefingDialog d(owner.get(), g, &services, 1);
    int kind = -1;
    bool blinking = false, setup = true;
    Script({[&] {
                kind = d.Nav().kind;
                blinking = d.Nav().blinking;
                test::AdvanceTime(300);
            },
            [&] {
                HWND h = d.GetHandle();
                setup = IsWindowVisible(GetDlgItem(h, BRPCBriefingDialog::kMapSettingsId)) != FALSE;
                ClickItem(h, BRPCBriefingDialog::kBackId);
            }});
    d.Create();
    EXPECT_EQ(kind, 1);
    EXPECT_TRUE(blinking);
    EXPECT_FALSE(setup);
    EXPECT_EQ(d.GetResult(), 0);
}

// The dialog is dragged by any point, so a right click there arrives as a caption click; it still
// closes the dialog.
TEST_F(FlowTest, ARightClickOnTheBriefingClosesIt) {
    BRPCGame& g = MakeGame();
    ASSERT_TRUE(g.LoadScenarioFile(ProgramDir() + "map/duel.hxm"));
    BRPCBriefingDialog d(owner.get(), g, &services, 1);
    bool stillOpen = false;
    Script({[&] {
                RECT r;
                GetWindowRect(d.GetHandle(), &r);
                test::Click((r.left + r.right) / 2, r.top + 60, 1);
            },
            [&] { stillOpen = true; }});
    d.Create();
    EXPECT_FALSE(stillOpen);
    EXPECT_EQ(d.GetResult(), 0);
}

// ---- Map settings -------------------------------------------------------------------------------

class MapSettingsTest : public FlowTest {
protected:
    BRPCGame& Loaded(const char* map) {
        BRPCGame& g = MakeGame();
        EXPECT_TRUE(g.LoadScenarioFile(ProgramDir() + "map/" + map));
        return g;
    }
    static int Items(HWND d, int id) {
        return static_cast<int>(SendDlgItemMessageA(d, id, CB_GETCOUNT, 0, 0));
    }
    static void SetText(HWND d, int id, const char* t) { SetDlgItemTextA(d, id, t); }
};

TEST_F(MapSettingsTest, TwoCountriesHaveNoLeaveItemOrAllianceBoxesAndOkWritesTheRecords) {
    BRPCGame& g = Loaded("duel.hxm");
    ASSERT_NE(g.GetCountry(0).player, 0);
    ASSERT_NE(g.GetCountry(1).player, 0);
    ASSERT_EQ(g.GetCountry(2).player, 0);
    BRPCMapSettingDialog d(owner.get(), g, &services);
    Script({[&] {
                HWND h = d.GetHandle();
                EXPECT_EQ(Items(h, BRPCMapSettingDialog::ParticipationId(0)), 2);
                EXPECT_EQ(Items(h, BRPCMapSettingDialog::ParticipationId(2)), 1);
                EXPECT_FALSE(Enabled(h, BRPCMapSettingDialog::ParticipationId(2)));
                EXPECT_FALSE(Enabled(h, BRPCMapSettingDialog::AllianceId(0, 1)));
                EXPECT_FALSE(Enabled(h, BRPCMapSettingDialog::NameId(2)));
                SetText(h, BRPCMapSettingDialog::kTurnLimitId, "");
                ClickItem(h, BRPCMapSettingDialog::kOkId);  // refused: the dialog stays
            },
            [&] {
                HWND h = d.GetHandle();
                SetText(h, BRPCMapSettingDialog::kTurnLimitId, "999");
                SetText(h, BRPCMapSettingDialog::NameId(0), "ABCDEFGHIJKLMNOP");
                SetText(h, BRPCMapSettingDialog::UnitLimitId(0), "120");
                SetText(h, BRPCMapSettingDialog::UnitLimitId(1), "150");
                SetText(h, BRPCMapSettingDialog::FundsId(1), "4321");
                ClickItem(h, BRPCMapSettingDialog::kOkId);
            }});
    d.Create();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kMapTurnLimitRange);
    EXPECT_EQ(boxes[0].caption, "注意");
    EXPECT_EQ(d.GetResult(), 1);
    const uint8_t* h = g.GetMapHeader();
    EXPECT_EQ(h[566] | (h[567] << 8), 999);
    EXPECT_EQ(std::string(g.GetCountry(0).name), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(g.GetCountry(0).name[17], 0);
    EXPECT_EQ(g.GetCountry(0).troopLimit, 120);
    EXPECT_EQ(g.GetCountry(1).funds, 4321);
    EXPECT_EQ(g.GetCountry(2).troopLimit, 150);  // not taking part: the highest limit
}

TEST_F(MapSettingsTest, UnitLimitBelowTheUnitsNamesTheCountryAndCancelRestoresParticipation) {
    BRPCGame& g = Loaded("duel.hxm");
    const int units = g.CountTroops(1);
    ASSERT_GT(units, 1);
    const uint8_t kind1 = g.GetCountry(1).player;
    BRPCMapSettingDialog d(owner.get(), g, &services);
    Script({[&] {
                HWND h = d.GetHandle();
                SetText(h, BRPCMapSettingDialog::UnitLimitId(1), "1");
                ClickItem(h, BRPCMapSettingDialog::kOkId);
            },
            [&] {
                HWND h = d.GetHandle();
                // Switch country 1 to the other player kind, then cancel.
                HWND list = GetDlgItem(h, BRPCMapSettingDialog::ParticipationId(1));
                SendMessageA(list, CB_SETCURSEL, kind1 == 1 ? 1 : 0, 0);
                SendMessageA(h, WM_COMMAND,
                             MAKEWPARAM(BRPCMapSettingDialog::ParticipationId(1), CBN_SELCHANGE),
                             reinterpret_cast<LPARAM>(list));
                EXPECT_NE(g.GetCountry(1).player, kind1);
                ClickItem(h, BRPCMapSettingDialog::kCancelId);
            }});
    d.Create();
    ASSERT_EQ(boxes.size(), 1u);
    char expect[256];
    std::snprintf(expect, sizeof expect,
                  "REDは初期部隊、増援部隊で%d部隊保有しています。%d以上の部隊数を設定してください。", units,
                  units);
    EXPECT_EQ(boxes[0].text, expect);
    EXPECT_EQ(d.GetResult(), 0);
    EXPECT_EQ(g.GetCountry(1).player, kind1);
}

}  // namespace
}  // namespace screentest

namespace screentest {
namespace {

// Pictures of the briefing, the map settings and the settings dialog for a person to look at,
// saved as BMP files into the temp folder. Off by default (run with --gtest_also_run_disabled_tests).
TEST_F(FlowTest, DISABLED_ScreenshotBriefingAndSettings) {
    BRPCGame& g = MakeGame();
    ASSERT_TRUE(g.LoadScenarioFile(ProgramDir() + "map/duel.hxm"));
    const std::string out = std::filesystem::temp_directory_path().string() + "/";
    BRPCBriefingDialog b(owner.get(), g, &services, 0);
    Script({[&] {}, [&] { test::SaveBmp(test::Compose(), out + "brk_news.bmp"); },
            [&] { ClickItem(b.GetHandle(), BRPCBriefingDialog::kNextId); },
            [&] { test::SaveBmp(test::Compose(), out + "brk_mission.bmp"); },
            [&] { ClickItem(b.GetHandle(), BRPCBriefingDialog::kNextId); },
            [&] { test::SaveBmp(test::Compose(), out + "brk_conditions.bmp"); },
            [&] { PostMessageA(b.GetHandle(), WM_CLOSE, 0, 0); }});
    b.Create();
    BRPCMapSettingDialog m(owner.get(), g, &services);
    Script({[&] {}, [&] { test::SaveBmp(test::Compose(), out + "brk_mapsettings.bmp"); },
            [&] { PostMessageA(m.GetHandle(), WM_CLOSE, 0, 0); }});
    m.Create();
}

}  // namespace
}  // namespace screentest
