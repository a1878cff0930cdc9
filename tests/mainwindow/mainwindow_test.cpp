// The main window's sound slots and music, its owned windows, the close during a battle, the
// display change and the replies to the game-flow thread's requests.
#include <atomic>
#include <functional>
#include <thread>

#include "framework/error.h"
#include "framework/profile.h"
#include "framework/sound.h"
#include "tests/mainwindow/main_fixture.h"
#include "w32/ui/msgbox.h"

namespace mwtest {
namespace {

using MainTest = MainWindowTest;
using Kind = BRPCInfoWindows::Kind;

bool IniBool(const char* key, bool def) {
    kwCProfile p(kEnvironmentSection, key);
    return p.ReadBool(def);
}

TEST_F(MainTest, TheSoundSlotsAndTheMusic) {
    // Before the opening loaded the sounds a music request does nothing.
    MakeGame();
    {
        auto* early = new BRPCMainWindow(*game, subsystems);
        early->RequestBgm(9, true);
        EXPECT_FALSE(early->IsBgmRequestPending());
        delete early;
        TakeQuit();
    }
    MakeMain();
    kwCSound* sound = main->Sound();
    ASSERT_NE(sound, nullptr);
    for (int id = 2; id <= 16; ++id) EXPECT_GE(sound->FindIndex(id), 0) << id;
    EXPECT_LT(sound->FindIndex(1), 0);
    main->LoadSounds();  // only once
    EXPECT_EQ(main->Sound(), sound);

    // The opening handed over with track 0 looped; with PlayBGM off the file is remembered only.
    EXPECT_GE(sound->FindIndex(0), 0);
    game->Settings().playBgm = false;
    main->PlayBgm(9, false);
    EXPECT_LT(sound->FindIndex(0), 0);
    EXPECT_NE(main->GetBgmFile().find("VICTORY"), std::string::npos);
    main->RestartBgm();
    EXPECT_GE(sound->FindIndex(0), 0);

    // A request from another thread is posted and played on the window thread.
    game->Settings().playBgm = true;
    std::thread([this] { main->RequestBgm(10, false); }).join();
    EXPECT_TRUE(main->IsBgmRequestPending());
    test::PumpUntilIdle();
    EXPECT_FALSE(main->IsBgmRequestPending());
    EXPECT_NE(main->GetBgmFile().find("DEFEAT"), std::string::npos);
}

// Lets the test clock run in steps of the refresh timer's period.
void RunClock(int ms) {
    for (int t = 0; t < ms; t += 20) {
        test::AdvanceTime(20);
        test::PumpUntilIdle();
    }
}

TEST_F(MainTest, TheVolumeRefreshRunsTwentyTicksFromTheLastActivation) {
    MakeMain();
    RunClock(1000);
    ASSERT_FALSE(main->IsVolumeRefreshRunning());
    SendMessageA(Main(), WM_ACTIVATEAPP, 1, 0);
    EXPECT_TRUE(main->IsVolumeRefreshRunning());
    RunClock(200);
    SendMessageA(Main(), WM_ACTIVATEAPP, 1, 0);  // within the run: 20 ticks again from here
    RunClock(300);
    EXPECT_TRUE(main->IsVolumeRefreshRunning());
    RunClock(140);
    EXPECT_FALSE(main->IsVolumeRefreshRunning());
}

TEST_F(MainTest, InformationWindowsOpenOnceAndRememberThemselves) {
    MakeMain();
    main->OpenInfoWindow(Kind::TroopList);
    kwCWindow* list = main->GetInfoWindow(Kind::TroopList);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(IniBool("ShowTroopList", false));
    main->OpenInfoWindow(Kind::TroopList);  // only raised
    EXPECT_EQ(main->GetInfoWindow(Kind::TroopList), list);
    // The window's own close box reaches the main window, which closes it and writes the key.
    PostMessageA(list->GetHandle(), WM_CLOSE, 0, 0);
    test::PumpUntilIdle();
    EXPECT_EQ(main->GetInfoWindow(Kind::TroopList), nullptr);
    EXPECT_FALSE(IniBool("ShowTroopList", true));

    // Remembered windows come back at the start of a game display; the tool window by default.
    kwCProfile(kEnvironmentSection, "ShowCountryInfo").WriteBool(true);
    PostMessageA(Main(), BRPCMsg::MainReopenWindows, 0, 0);
    test::PumpUntilIdle();
    EXPECT_NE(main->GetInfoWindow(Kind::CountryInfo), nullptr);
    EXPECT_EQ(main->GetInfoWindow(Kind::TroopList), nullptr);
    EXPECT_NE(main->GetToolWindow(), nullptr);
    // Closing the game's windows leaves their keys as they are.
    main->CloseGameWindows(false);
    EXPECT_EQ(main->GetInfoWindow(Kind::CountryInfo), nullptr);
    EXPECT_EQ(main->GetToolWindow(), nullptr);
    EXPECT_TRUE(IniBool("ShowCountryInfo", false));
    EXPECT_TRUE(IniBool("ShowTool", false));
}

TEST_F(MainTest, AtMostTwoWeaponDetailWindows) {
    MakeMain();
    main->OpenWeaponDetail(5);
    main->OpenWeaponDetail(7);
    ASSERT_EQ(main->GetWeaponDetails().size(), 2u);
    main->OpenWeaponDetail(5);  // shown already: raised, no box
    EXPECT_TRUE(boxes.empty());
    main->OpenWeaponDetail(9);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "これ以上兵器詳細ウィンドウを開くことはできません。");
    EXPECT_EQ(boxes[0].caption, "注意");
    // Closing slot 0 frees it for the next window.
    PostMessageA(main->GetWeaponDetails()[0].window->GetHandle(), WM_CLOSE, 0, 0);
    test::PumpUntilIdle();
    ASSERT_EQ(main->GetWeaponDetails().size(), 1u);
    main->OpenWeaponDetail(9);
    ASSERT_EQ(main->GetWeaponDetails().size(), 2u);
    EXPECT_EQ(main->GetWeaponDetails()[1].slot, 0);
    EXPECT_EQ(main->GetWeaponDetails()[1].weapon, 9);
}

TEST_F(MainTest, ACloseDuringABattleOnlyMarksTheQuit) {
    MakeMain();
    game->Requests().notificationsActive = true;
    game->battleInProgress = 1;
    main->OpenThinkWindow();
    PostMessageA(Main(), WM_CLOSE, 0, 0);
    test::PumpUntilIdle();
    EXPECT_TRUE(IsWindow(Main()));
    EXPECT_EQ(game->stopRequestedInBattle, 1);
    EXPECT_EQ(game->closeRequestedInBattle, 1);
    // Stop during a battle marks the stop and takes the quit back.
    main->RunCommand(BRPCCmd::Stop);
    EXPECT_EQ(game->closeRequestedInBattle, 0);
    game->battleInProgress = 0;
    game->Requests().notificationsActive = false;
}

// A map window whose pictures cannot be rebuilt for a new display mode.
class FailingGameWindows : public BRPCGameWindowsStandIn {
public:
    void ReloadMapPictures(kwCWindow*) override {
        const kwCString text("bmp");
        throw new kwCError(1, &text);
    }
};

TEST_F(MainTest, ADisplayChangeThatFailsIsReportedAndTheProgramGoesOn) {
    FailingGameWindows failing;
    subsystems.gameWindows = &failing;
    MakeMain();
    SendMessageA(Main(), WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768));
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(IsWindow(Main()));
    EXPECT_TRUE(main->RunCommand(BRPCCmd::HexFrame));
}

TEST_F(MainTest, RequestsAreAnsweredAfterTheirWork) {
    MakeMain();
    // The flow thread's Yes/No question is asked over the main window and answered by slot.
    boxAnswer = IDYES;
    // The helper thread writes the answer while this thread polls it.
    std::atomic<int> answer{-1};
    std::thread flow([&] {
        answer = game->Requests().Await(BRPCRequestSlot::Question, [this] {
            return main->PostQuestion("部隊の生産指示を行いますか？", "確認");
        });
    });
    for (int i = 0; i < 500 && answer < 0; ++i) {
        test::PumpUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    flow.join();
    EXPECT_EQ(answer, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, Main());
    // The replenishment question's answer (the stand-in says no) reaches the waiting thread.
    answer = -1;
    std::thread ask([&] {
        answer = game->Requests().Await(BRPCRequestSlot::FillTroop, [this] {
            return main->PostToMain(BRPCMsg::MainFillTroopAsk, (3u << 16) | 2u, 0);
        });
    });
    for (int i = 0; i < 500 && answer < 0; ++i) {
        test::PumpUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ask.join();
    EXPECT_EQ(answer, 0);
}

// The windows read the game when they handle a display request, so the game-flow thread goes on
// only once they have; a stop of the game ends that wait, and the window thread never waits.
TEST_F(MainTest, AFlowThreadsDisplayRequestReturnsOnceTheWindowThreadHasHandledIt) {
    MakeMain();
    game->Requests().Begin();
    main->RefreshInfoPanelTroop();  // on the window thread: posted, no wait
    EXPECT_FALSE(game->Requests().IsWaiting(BRPCRequestSlot::Display));
    test::PumpUntilIdle();
    std::atomic<int> done{0};
    std::atomic<bool> second{false};
    std::thread flow([&] {
        BRPCFlowRequests::MarkFlowThread();
        main->RefreshInfoPanelTroop();
        done = 1;
        for (int i = 0; i < 2000 && !second; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        main->PostToMap(BRPCMsg::MapRedraw, 0, 0);
        done = 2;
    });
    auto waitFor = [&](const std::function<bool()>& cond, bool pump) {
        for (int i = 0; i < 2000 && !cond(); ++i) {
            if (pump) test::PumpUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return cond();
    };
    auto syncWaits = [&] { return game->Requests().IsWaiting(BRPCRequestSlot::Display); };
    ASSERT_TRUE(waitFor(syncWaits, false));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(done, 0);  // unhandled: still waiting
    EXPECT_TRUE(waitFor([&] { return done == 1; }, true));
    second = true;
    EXPECT_TRUE(waitFor(syncWaits, false));
    game->RequestFlowStop();
    EXPECT_TRUE(waitFor([&] { return done == 2; }, false));  // ended without the window thread
    flow.join();
}

TEST_F(MainTest, TheGameEndWaitsWhileMinimisedAndThenRunsOnce) {
    MakeGame();
    std::vector<std::string> autosaves;
    game->SetAutosaveWriter([&](const std::string& path) {
        autosaves.push_back(path);
        return true;
    });
    MakeMain();
    ShowWindow(Main(), SW_MINIMIZE);
    PostMessageA(Main(), BRPCMsg::MainGameEnd, 0, 0);
    test::PumpUntilIdle();
    test::AdvanceTime(1000);
    test::PumpUntilIdle();
    EXPECT_EQ(screens.results, 0);
    EXPECT_TRUE(autosaves.empty());
    ShowWindow(Main(), SW_RESTORE);
    test::AdvanceTime(500);
    test::PumpUntilIdle();
    test::AdvanceTime(500);
    test::PumpUntilIdle();
    EXPECT_EQ(screens.results, 1);
    ASSERT_EQ(autosaves.size(), 1u);
    EXPECT_NE(autosaves[0].find("save\\autosave\\gameend.hxd"), std::string::npos);
    EXPECT_TRUE(game->GetSavePath().empty());
}

TEST_F(MainTest, TheBattleDoneFlagIsSetOnceAndForgotten) {
    MakeMain();
    std::atomic<int> done{0};
    // The scene cannot start (the stand-in): the battle goes on at once.
    main->SetBattleDoneFlag(&done);
    BRCVFightRecord record{};
    SendMessageA(Main(), BRPCMsg::MainFightScene, reinterpret_cast<WPARAM>(&record), 1);
    EXPECT_EQ(done.load(), 1);
    EXPECT_EQ(main->GetBattleDoneFlag(), nullptr);
    // The scene's end message and a minimise end the wait the same way.
    for (UINT msg : {BRPCMsg::SceneEnded, static_cast<UINT>(WM_SYSCOMMAND)}) {
        done = 0;
        main->SetBattleDoneFlag(&done);
        SendMessageA(Main(), msg, msg == WM_SYSCOMMAND ? SC_MINIMIZE : 0, 0);
        EXPECT_EQ(done.load(), 1) << msg;
        EXPECT_EQ(main->GetBattleDoneFlag(), nullptr);
    }
}

}  // namespace
}  // namespace mwtest
