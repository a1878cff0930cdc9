// The think engine on a real game-flow thread: stopping the game at each of its waits, and
// whole headless games on the sample maps with every country played by the computer.
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

#include "ai/computer_player.h"
#include "ai/think_codes.h"
#include "tests/ai/computer_game.h"
#include "tests/rules/flow_fixture.h"
#include "tests/support/shipped_game.h"

using namespace flowtest;

namespace {
class RecordingPlayer : public BRPCThinkComputerPlayer {
public:
    int RunThinker(BRPCGame& g, int country, const std::atomic<bool>& cancel) override {
        lastCode = BRPCThinkComputerPlayer::RunThinker(g, country, cancel);
        return lastCode;
    }
    int RunNeutralThinker(BRPCGame& g, const std::atomic<bool>& cancel) override {
        lastCode = BRPCThinkComputerPlayer::RunNeutralThinker(g, cancel);
        return lastCode;
    }
    std::atomic<int> lastCode{-1};
};

struct WaitCase {
    const char* name;
    BRPCRequestSlot slot;
    bool civilians;   // the wait is the civilians' run's
    bool afterOffer;  // held only once a unit has been offered a command
    bool pause;       // the first offer asks for a pause
    int expectedCode;
};
}  // namespace

class ThinkStop : public ::testing::TestWithParam<WaitCase> {};

TEST_P(ThinkStop, StopAtTheWaitEndsTheRunAndJoins) {
    const WaitCase& c = GetParam();
    FlowWorld world(2);
    BRPCGame& g = world.G();
    g.GetCountry(0).player = 2;  // both countries computer-played
    RecordingPlayer player;
    player.Services().sleep = [](int) {};
    std::atomic<bool> offered{false};
    // The side whose phase runs, as the flow thread announces it (read by both threads).
    std::atomic<int> side{-1};
    g.flowPhaseObserver = [&side](int country, int) { side = country; };
    auto underTest = [&] { return c.civilians == (side.load() == kCivilianList); };
    // Only offers of the run under test count (the countries' or the civilians').
    player.Services().offerObserver = [&](const BRPCThinkCommand&, int, bool) {
        if (!underTest()) return;
        if (c.pause && !offered) g.RequestPause();
        offered = true;
    };
    g.SetComputerPlayer(&player);
    world.hold = [&](BRPCRequestSlot s) {
        if (s != c.slot || !underTest()) return false;
        return !c.afterOffer || offered.load();
    };
    g.StartGamePlay();
    ASSERT_TRUE(world.PumpUntil([&] { return g.Requests().IsWaiting(c.slot) && world.hold(c.slot); }));
    world.BoundedStop();
    EXPECT_TRUE(g.IsFlowFinished());
    EXPECT_FALSE(g.IsPaused());
    EXPECT_EQ(player.lastCode.load(), c.expectedCode);
}

INSTANTIATE_TEST_SUITE_P(
    EveryWait, ThinkStop,
    ::testing::Values(WaitCase{"opening", BRPCRequestSlot::ThinkProgress, false, false, false, 3},
                      WaitCase{"pause", BRPCRequestSlot::Pause, false, true, true, 1},
                      WaitCase{"closing", BRPCRequestSlot::ThinkProgress, false, true, false, 0},
                      WaitCase{"civilians' opening", BRPCRequestSlot::ThinkProgress, true, false, false, 3},
                      WaitCase{"civilians' pause", BRPCRequestSlot::Pause, true, true, true, 1}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// ---- Whole games on the sample maps --------------------------------------------------------

namespace {
struct GameSummary {
    std::mutex m;
    std::map<int, int> offers;  // side -> offers answered true
    std::vector<std::string> ghosts;
};
}  // namespace

class SampleMapGame : public ::testing::TestWithParam<const char*> {};

TEST_P(SampleMapGame, EveryCountryComputerPlayedForAFewTurns) {
    BRPCGame g(fixture::ShippedSetup());
    ASSERT_TRUE(g.LoadScenarioFile(ProgramMapPath(GetParam())));
    aitest::AllSidesToComputer(g);
    uint8_t* h = g.GetMapHeader();
    h[566] = 3;  // three turns, then the game ends at the limit
    h[567] = 0;
    aitest::Unattended(g);

    GameSummary summary;
    BRPCThinkComputerPlayer player;
    aitest::KeepReports(player, summary.m, summary.ghosts);
    player.Services().offerObserver = [&](const BRPCThinkCommand&, int, bool answer) {
        std::lock_guard<std::mutex> lock(summary.m);
        if (answer) ++summary.offers[g.GetCurrentCountry()];
    };
    g.SetComputerPlayer(&player);
    const bool finished = aitest::PlayUntilFinished(g, 120);
    ASSERT_TRUE(finished);
    // Now that the computer captures, a side may win before the turn limit.
    if (g.TurnState().gameOver != 3) {
        EXPECT_EQ(g.TurnState().turn, 3);
    }
    EXPECT_TRUE(summary.ghosts.empty()) << summary.ghosts.front();
    // What the computer decided, for the record.
    for (int c = 0; c < kCountryCount; ++c) {
        const BRPCCountry& r = g.GetCountry(c);
        if (r.player == 0) continue;
        int missions = 0;
        for (int i = 0; i < g.Troops().List(c).count; ++i)
            if (g.GetTroop(c, i)->InUse() && g.GetTroop(c, i)->orderCode != 0) ++missions;
        std::printf("[%s] country %d: target %d, guards %d/%d/%d, units with a mission %d, acted %d\n",
                    GetParam(), c, r.targetCountry, GetCountryAi(r, BRPCCountryAiField::GuardRecon),
                    GetCountryAi(r, BRPCCountryAiField::GuardAntiAir),
                    GetCountryAi(r, BRPCCountryAiField::GuardGround), missions, summary.offers[c]);
        EXPECT_LT(r.targetCountry, 9);
    }
    std::printf("[%s] civilians moved %d times\n", GetParam(), summary.offers[kCivilianList]);
    g.StopGamePlay();
}

INSTANTIATE_TEST_SUITE_P(Maps, SampleMapGame, ::testing::Values("continent.hxm", "duel.hxm", "front.hxm"),
                         [](const auto& info) {
                             std::string n = info.param;
                             return n.substr(0, n.find('.'));
                         });
