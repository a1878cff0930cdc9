// Battles of the computer's turn shown in the animated scene, with this thread as the window
// thread of the headless host on its virtual clock: a whole computer-played game on its real
// game-flow thread, and a second thread that makes the rules' battle display call as the flow
// thread does, so that the battle can end, be minimised, have the game stopped or the program
// shut down in the middle of it.
#include <chrono>
#include <thread>

#include "ai/computer_player.h"
#include "battlescene/scene.h"
#include "tests/mainwindow/main_fixture.h"
#include "w32/wm/test.h"

namespace mwtest {
namespace {

using namespace std::chrono_literals;

BRCVFightRecord Record() {
    BRCVFightRecord r;
    r.side[0].arm = 0;
    r.side[0].terrain = 1;
    r.side[0].machinesBefore = 5;
    r.side[0].machinesAfter = 4;
    r.side[0].hits = 3;
    r.side[0].name = "第一小隊";
    r.side[1] = r.side[0];
    r.side[1].country = 1;
    r.side[1].machinesAfter = 2;
    r.side[1].hits = 1;
    return r;
}

bool SceneShownNow() {
    const HWND d = BRCVScene::State().windows[1];
    return d && IsWindowVisible(d);
}

class BattleFlowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        subsystems.battleScene = MakeInstalledSubsystems().battleScene;  // the real scene
        MakeMain();
        ASSERT_TRUE(BRCVScene::IsInitialised());
        game->Requests().Begin();  // a game runs: its waits are live
    }
    void TearDown() override {
        StopFlow();
        MainWindowTest::TearDown();
    }

    // Runs `battles` battle displays one after the other on a thread of its own, as the
    // game-flow thread does, and records how the last one ended (0 normally, else the code).
    void StartFlow(int battles = 1) {
        flow = std::thread([this, battles] {
            for (int i = 0; i < battles; ++i) {
                try {
                    game->BattleServices().RunFightDisplay(record, false);
                    outcome = 0;
                } catch (const BRPCThinkProcActionExp& e) {
                    outcome = e.code;
                    break;
                }
                ++shown;
            }
            finished = true;
        });
    }
    void StopFlow() {
        if (!flow.joinable()) return;
        if (game) game->RequestFlowStop();
        flow.join();
    }
    // Advances the virtual clock 100 ms at a time, with a moment of real time for the other
    // threads, until done() or the budget is spent.
    template <class Done>
    bool Play(uint64_t budgetMs, Done done) {
        for (uint64_t t = 0; t < budgetMs && !done(); t += 100) {
            test::AdvanceTime(100);
            std::this_thread::sleep_for(2ms);
            test::PumpUntilIdle();
        }
        return done();
    }
    // Pumps without moving the clock, for at most about two seconds of real time.
    template <class Done>
    bool PumpUntil(Done done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            std::this_thread::sleep_for(1ms);
            test::PumpUntilIdle();
        }
        return done();
    }
    static bool SceneShown() {
        const HWND d = BRCVScene::State().windows[1];
        return d && IsWindowVisible(d);
    }

    BRCVFightRecord record = Record();
    std::thread flow;
    std::atomic<int> outcome{-1};
    std::atomic<int> shown{0};
    std::atomic<bool> finished{false};
};

TEST_F(BattleFlowTest, TheSceneEndsOrIsMinimisedAndTheFlowGoesOn) {
    enum Ending { Plays, Minimised };
    for (Ending how : {Plays, Minimised}) {
        SCOPED_TRACE(how == Plays ? "plays to its end" : "minimised");
        finished = false;
        shown = 0;
        // Two battles in a row: the second starts only after the first has released the flow.
        StartFlow(2);
        ASSERT_TRUE(PumpUntil(SceneShown));
        EXPECT_NE(main->GetBattleDoneFlag(), nullptr);
        if (how == Minimised) {
            SendMessageA(Main(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
            EXPECT_FALSE(IsWindowVisible(BRCVScene::State().windows[1]));
            ShowWindow(Main(), SW_RESTORE);
        }
        ASSERT_TRUE(Play(60000, [&] { return shown.load() >= 1; }));
        ASSERT_TRUE(Play(60000, [&] { return finished.load(); }));
        flow.join();
        EXPECT_EQ(outcome.load(), 0);
        EXPECT_EQ(shown.load(), 2);
        EXPECT_EQ(main->GetBattleDoneFlag(), nullptr);
        // Whatever is still on the way closes the scene; nothing waits any more.
        Play(60000, [] { return !SceneShown(); });
        EXPECT_FALSE(SceneShown());
    }
}

TEST_F(BattleFlowTest, AStopOfTheGameReleasesTheWaitAtOnce) {
    // During the battle: the flow thread ends its wait without the clock moving.
    StartFlow();
    ASSERT_TRUE(PumpUntil(SceneShown));
    game->RequestFlowStop();
    ASSERT_TRUE(PumpUntil([&] { return finished.load(); }));
    flow.join();
    EXPECT_EQ(outcome.load(), 3);
    EXPECT_EQ(main->GetBattleDoneFlag(), nullptr);
    // The scene plays out on its own; its end finds nobody waiting.
    ASSERT_TRUE(Play(60000, [] { return !SceneShown(); }));
    EXPECT_EQ(main->GetBattleDoneFlag(), nullptr);

    // Before the window thread has seen the request: the battle of a stopped game never starts.
    game->Requests().Begin();
    finished = false;
    StartFlow();
    for (int i = 0; i < 2000 && !main->GetBattleDoneFlag(); ++i) std::this_thread::sleep_for(1ms);
    ASSERT_NE(main->GetBattleDoneFlag(), nullptr);
    game->RequestFlowStop();
    flow.join();
    EXPECT_EQ(outcome.load(), 3);
    test::PumpUntilIdle();
    EXPECT_FALSE(SceneShown());
}

TEST_F(BattleFlowTest, ShutdownDuringABattleEndsEverything) {
    // The program's order: the game is stopped, its flow thread ends, the main window goes
    // while the scene still plays (or its end notice is on the way).
    for (bool endInFlight : {false, true}) {
        SCOPED_TRACE(endInFlight ? "end notice in flight" : "mid-battle");
        if (!main || !IsWindow(Main())) MakeMain();
        ASSERT_TRUE(BRCVScene::IsInitialised());
        game->Requests().Begin();
        finished = false;
        StartFlow();
        ASSERT_TRUE(PumpUntil(SceneShown));
        StopFlow();
        EXPECT_EQ(outcome.load(), 3);
        if (endInFlight) {
            BRCVSceneState& s = BRCVScene::State();
            const int ends = s.endsPosted.load();
            for (int i = 0; i < 600 && s.endsPosted.load() == ends; ++i) {
                test::AdvanceTime(100);
                std::this_thread::sleep_for(2ms);
            }
            ASSERT_GT(s.endsPosted.load(), ends);
        }
        DestroyWindow(Main());
        main = nullptr;
        EXPECT_FALSE(BRCVScene::IsInitialised());
        EXPECT_EQ(BRCVScene::State().windows[0], nullptr);
        EXPECT_EQ(BRCVScene::State().windows[1], nullptr);
        test::PumpUntilIdle();
    }
}

class ComputerBattleTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        subsystems.battleScene = MakeInstalledSubsystems().battleScene;
        MakeGame(true);
        MakeMain(true);
        ASSERT_TRUE(BRCVScene::IsInitialised());
        // The map's animations sleep on the window thread: let the sleeps move the clock.
        test::SetSleepAdvancesClock(true);
    }
    void TearDown() override {
        if (game) game->StopGamePlay();
        test::SetSleepAdvancesClock(false);
        MainWindowTest::TearDown();
    }
};

TEST_F(ComputerBattleTest, TheFlowThreadWaitsForEachSceneGoesOnAfterItAndAStopEndsTheWait) {
    ASSERT_TRUE(game->LoadScenarioFile(std::string(BRK_PROGRAM_DIR) + "/map/front.hxm"));
    for (int c = 0; c < kCountryCount; ++c)
        if (game->GetCountry(c).player != 0) game->GetCountry(c).player = 2;
    uint8_t* h = game->GetMapHeader();
    h[566] = 20;  // turns enough for the computers to meet
    h[567] = 0;
    BRPCEnvironment& env = game->Settings();
    env.autoSave = false;
    env.playChime = false;
    env.showFight = env.fightOnReal = env.fightOfAll = true;
    game->SetAutosaveWriter([](const std::string&) { return true; });
    BRPCThinkComputerPlayer player;
    player.Services().sleep = [](int) {};
    game->SetComputerPlayer(&player);

    BRCVSceneState& s = BRCVScene::State();
    const uint32_t first = s.battle;
    auto battles = [&] { return s.battle - first; };
    auto waiting = [&] { return main->GetBattleDoneFlag() != nullptr; };
    game->StartGamePlay();
    // Each scene holds the flow thread until its end; a second battle starts only after the
    // first one has ended and the flow thread has gone on.
    bool sawWait = false;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!(battles() >= 2 && waiting()) && !game->IsFlowFinished() &&
           std::chrono::steady_clock::now() < limit) {
        test::PumpUntilIdle();
        if (battles() == 1 && waiting() && SceneShownNow()) sawWait = true;
        test::AdvanceTime(100);
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_GE(battles(), 2u) << "the computers fought fewer than two watched battles";
    EXPECT_TRUE(sawWait);
    ASSERT_TRUE(waiting());

    // A stop of the game during the second scene: the flow thread ends without the clock moving.
    game->RequestFlowStop();
    for (int i = 0; i < 2000 && !game->IsFlowFinished(); ++i) {
        std::this_thread::sleep_for(1ms);
        test::PumpUntilIdle();
    }
    EXPECT_TRUE(game->IsFlowFinished());
    EXPECT_FALSE(waiting());
    game->StopGamePlay();
}

}  // namespace
}  // namespace mwtest
