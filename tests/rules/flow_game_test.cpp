// Whole games on a real game-flow thread, and stopping a game at every kind of wait.
#include <gtest/gtest.h>

#include <cstdio>

#include "rules/flow_thread.h"
#include "tests/rules/flow_fixture.h"

using namespace flowtest;

namespace {

// Builds the log a two-country game must leave, for an exact comparison, so one extra or misplaced
// phase or save fails the test. Each turn gives 19 entries: the start save, "0:0" to "0:6", the
// user-end save, "0:7", "1:0" to "1:7" and "8:5". Three turns make 57.
std::vector<std::string> ExpectedTurns(int turns) {
    std::vector<std::string> e;
    for (int t = 1; t <= turns; ++t) {
        char name[32];
        std::snprintf(name, sizeof name, "save start%03dturn.hxd", t);
        e.push_back(name);
        for (int c = 0; c < 2; ++c) {
            for (int p = 0; p < 8; ++p) {
                // Tested before the phase entry is pushed, so the save stands between "0:6" and
                // "0:7". Country 1 gets no such save.
                if (c == 0 && p == 7) e.push_back("save userend.hxd");  // after the human's production
                e.push_back(std::to_string(c) + ":" + std::to_string(p));
            }
        }
        e.push_back("8:5");
    }
    return e;
}

// rfind with position 0 matches only at the start of a post, and each match adds 1. Callers end
// the prefix with a space so that "map 1129 " cannot also count a longer number.
int CountPosts(FakeWindow& w, const std::string& prefix) {
    int n = 0;
    for (const std::string& p : w.Posts()) n += p.rfind(prefix, 0) == 0;
    return n;
}

}  // namespace

// The parameter is the time limit byte handed to FlowWorld. It changes the expected results but
// not the expected log.
class FlowWholeGame : public ::testing::TestWithParam<int> {};

TEST_P(FlowWholeGame, RunsEveryPhaseInOrderAndEndsAtTheTurnLimit) {
    const int timeLimitByte = GetParam();
    FlowWorld world(3, timeLimitByte);
    BRPCGame& g = world.G();
    g.StartGamePlay();
    ASSERT_TRUE(world.PumpUntilFinished());

    EXPECT_EQ(world.TakeLog(), ExpectedTurns(3));
    EXPECT_EQ(g.TurnState().turn, 3);
    EXPECT_NE(g.TurnState().gameOver, 0);
    // Country 0 is the lead (the human); country 1 is not on its side.
    EXPECT_EQ(g.GetCountry(0).result, timeLimitByte == 1 ? 4 : 104);
    // The byte swaps the two results: with 1, country 0 gets 4 and country 1 gets 104; with 0, the
    // other way round.
    EXPECT_EQ(g.GetCountry(1).result, timeLimitByte == 1 ? 104 : 4);
    EXPECT_EQ(g.GetHistoryCount(), 4);  // turn 0 and the start of each turn
    EXPECT_EQ(CountPosts(world.window, "map 1129 "), 1);
    EXPECT_EQ(CountPosts(world.window, "main 1168 "), 1);
    EXPECT_EQ(CountPosts(world.window, "main 1137 "), 2);  // the human's income, turns 2 and 3
}

INSTANTIATE_TEST_SUITE_P(TimeLimitByte, FlowWholeGame, ::testing::Values(1, 0));

TEST(FlowGame, WithoutWindowsEveryRequestIsAnsweredAtOnce) {
    FlowWorld world(2);
    BRPCGame& g = world.G();
    // The window goes before the start, so the flow thread never sees one. The game must still
    // reach its turn limit of 2 without hanging on a request.
    g.SetFlowWindow(nullptr);
    g.GetCountry(0).player = 2;  // nobody waits for a player
    g.StartGamePlay();
    ASSERT_TRUE(world.PumpUntil([&] { return g.IsFlowFinished(); }));
    EXPECT_EQ(g.TurnState().turn, 2);
    EXPECT_NE(g.TurnState().gameOver, 0);
}

TEST(FlowGame, DelegationDuringTheActionWaitRunsThePhaseAgainWithTheComputer) {
    FlowWorld world(1);
    BRPCGame& g = world.G();
    // Atomic because the computer step counts while the game runs on its own thread, and this
    // thread reads the total.
    std::atomic<int> thinkerRuns{0};
    world.computer.step = [&](BRPCGame&) { ++thinkerRuns; };
    bool delegated = false;
    world.answer = [&](BRPCRequestSlot slot) {
        // Only the first action wait delegates; the guard lets later ones be answered with 1. The
        // delegation flag is set before the answer is returned, so it is already there when the
        // wait ends.
        if (slot == BRPCRequestSlot::PlayerAction && !delegated) {
            delegated = true;
            g.Requests().delegation = true;
            return 0;
        }
        return slot == BRPCRequestSlot::Question ? 1 : (slot == BRPCRequestSlot::Pause ? 0 : 1);
    };
    g.StartGamePlay();
    ASSERT_TRUE(world.PumpUntilFinished());
    const auto log = world.TakeLog();
    // Phase 5 of country 0 is logged once for the human's interrupted run and once for the repeat
    // by the computer.
    EXPECT_EQ(std::count(log.begin(), log.end(), "0:5"), 2);
    EXPECT_EQ(thinkerRuns.load(), 2);  // the delegated human, then country 1
    EXPECT_EQ(CountPosts(world.window, "question "), 1);
    EXPECT_FALSE(g.Requests().delegation.load());  // "Yes" took the production back
}

// ---- Stopping at every kind of wait ------------------------------------------------------

struct StopCase {
    // Doubles as the suffix of the generated test name, so it must be unique and hold only
    // letters, digits and underscores.
    const char* name;
    // The wait to stop in. Two cases share Report: with a human and three turns the income report
    // is held, with a computer country 0 and one turn the report at the game's end.
    BRPCRequestSlot slot;
    int turnLimit;
    int computerCountry0;  // 1: country 0 is played by the computer
    int expectedCode;      // the computer step's abort code, -1 when no step ran into it
};

class FlowStop : public ::testing::TestWithParam<StopCase> {
protected:
    // Prepares the hooks that lead the game to the chosen wait and hold it there. It must run
    // before StartGamePlay, because the flow thread uses them from then on. The hooks live inside
    // world and so may refer to it; the slot and the case are copied.
    void Script(FlowWorld& world, const StopCase& c) {
        BRPCGame& g = world.G();
        if (c.computerCountry0) g.GetCountry(0).player = 2;
        world.computer.step = [&world, slot = c.slot](BRPCGame& game) {
            // Set before the request is raised, so that hold already applies when the wait
            // appears.
            world.inStep = true;
            if (slot == BRPCRequestSlot::Pause) {
                game.RequestPause();
                if (game.IsPaused()) {
                    // WaitWhilePaused gives 0 for a plain resume and the step goes on. Any other
                    // value becomes the abort code: the Pause case expects a stop to give 1.
                    if (const int r = game.WaitWhilePaused()) throw BRPCThinkProcActionExp{r};
                }
            } else if (slot == BRPCRequestSlot::Map) {
                game.NotifyBlinkHex(1, 1);
                // The notification returns when it is released, whether answered or stopped. This
                // call turns a stop into the exception that ends the step, with the expected code
                // 3.
                game.ThrowIfNotificationsEnded();
            } else if (slot == BRPCRequestSlot::ThinkProgress) {
                game.NotifyThinkProgress(50, true);
                game.ThrowIfNotificationsEnded();
            }
        };
        // These three waits are held only once a computer step has begun, so the same slot used
        // earlier in the game is answered as usual.
        const bool inStepOnly = c.slot == BRPCRequestSlot::Map || c.slot == BRPCRequestSlot::ThinkProgress ||
                                c.slot == BRPCRequestSlot::Pause;
        world.hold = [&world, c, inStepOnly](BRPCRequestSlot s) {
            return s == c.slot && (!inStepOnly || world.inStep.load());
        };
        // The question is asked only after a delegation, so the action wait is answered with one
        // here. The question itself is held and gets no answer.
        if (c.slot == BRPCRequestSlot::Question) {
            world.answer = [&g](BRPCRequestSlot s) {
                if (s == BRPCRequestSlot::PlayerAction) {
                    g.Requests().delegation = true;
                    return 0;
                }
                return 1;
            };
        }
    }
};

TEST_P(FlowStop, StoppingReleasesTheWaitAndJoins) {
    const StopCase& c = GetParam();
    FlowWorld world(c.turnLimit);
    Script(world, c);
    BRPCGame& g = world.G();
    g.StartGamePlay();
    // IsWaiting alone could catch a wait that is about to be answered. Asking hold as well makes
    // sure the stop meets the one that is kept open.
    ASSERT_TRUE(world.PumpUntil([&] { return g.Requests().IsWaiting(c.slot) && world.hold(c.slot); }))
        << c.name;
    world.BoundedStop();
    EXPECT_TRUE(g.IsFlowFinished());
    EXPECT_FALSE(g.IsPaused());
    EXPECT_FALSE(g.Requests().IsWaiting(c.slot));
    // With -1 no computer step was interrupted, so there is no code to compare.
    if (c.expectedCode >= 0) {
        EXPECT_EQ(world.computer.lastCode.load(), c.expectedCode);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryWait, FlowStop,
    ::testing::Values(StopCase{"MapStart", BRPCRequestSlot::MapStart, 3, 0, -1},
                      StopCase{"PlayerAction", BRPCRequestSlot::PlayerAction, 3, 0, -1},
                      StopCase{"Production", BRPCRequestSlot::Production, 3, 0, -1},
                      StopCase{"IncomeReport", BRPCRequestSlot::Report, 3, 0, -1},
                      StopCase{"GameEndReport", BRPCRequestSlot::Report, 1, 1, -1},
                      StopCase{"Question", BRPCRequestSlot::Question, 3, 0, -1},
                      StopCase{"Pause", BRPCRequestSlot::Pause, 3, 1, 1},
                      StopCase{"MapNotification", BRPCRequestSlot::Map, 3, 1, 3},
                      StopCase{"ThinkProgress", BRPCRequestSlot::ThinkProgress, 3, 1, 3}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// Turns a slot into a test name by its numeric value, so the table must keep the order of the enum
// and grow with it.
std::string SlotName(const ::testing::TestParamInfo<BRPCRequestSlot>& info) {
    static const char* const kNames[] = {"PlayerAction", "Production", "Pause",     "ThinkProgress", "Map",
                                         "Report",       "MapStart",   "FillTroop", "Question"};
    return kNames[static_cast<int>(info.param)];
}

// A stop that arrives after the flow thread has installed its request but before it waits.
class FlowStopBeforeWait : public ::testing::TestWithParam<BRPCRequestSlot> {};

TEST_P(FlowStopBeforeWait, IsNotMissed) {
    const BRPCRequestSlot target = GetParam();
    FlowWorld world(3);
    BRPCGame& g = world.G();
    std::promise<void> reached;
    std::promise<void> goOn;
    // A shared_future can be copied along with the hook that captures it; a plain future can only
    // be moved.
    std::shared_future<void> goOnFuture = goOn.get_future().share();
    std::atomic<bool> fired{false};
    g.Requests().beforeWaitHook = [&, goOnFuture](BRPCRequestSlot slot) {
        // The slot is compared first, so other slots do not use up the single firing. A second
        // set_value on the same promise would throw.
        if (slot != target || fired.exchange(true)) return;
        reached.set_value();
        // Bounded, so the flow thread gets free again even if the test fails before it sets goOn.
        goOnFuture.wait_for(kLimit);
    };
    // With no answer coming for this slot, only the stop can end the wait.
    world.unanswered.insert(target);
    auto reachedFuture = reached.get_future();
    g.StartGamePlay();
    ASSERT_TRUE(world.PumpUntil([&] { return reachedFuture.wait_for(0s) == std::future_status::ready; }));
    EXPECT_FALSE(g.RequestFlowStop());  // still parked before its wait
    // Let go only after the stop was requested. The other order would test an ordinary stop during
    // a wait.
    goOn.set_value();
    EXPECT_TRUE(world.PumpUntilFinished());
    world.BoundedStop();
}

INSTANTIATE_TEST_SUITE_P(Slots, FlowStopBeforeWait,
                         ::testing::Values(BRPCRequestSlot::MapStart, BRPCRequestSlot::PlayerAction,
                                           BRPCRequestSlot::Production),
                         SlotName);

TEST(FlowGame, ANewGameDropsTheTroopsOfCountriesNotTakingPart) {
    FlowWorld world(1);
    BRPCGame& g = world.G();
    world.s.Troop(2, 0, world.weapon, 1, 1);
    g.GetCountry(2).player = 0;  // not taking part
    g.GetCountry(2).participation = 0;
    // Keeps the game from passing its map start while the checks below read it. Nothing is pumped,
    // so the troops must be gone by the time StartGamePlay returns.
    world.unanswered.insert(BRPCRequestSlot::MapStart);
    g.StartGamePlay();
    EXPECT_EQ(g.Troops().List(2).count, 0);
    EXPECT_EQ(g.GetTroop(2, 0)->Presence(), 0);
    EXPECT_FALSE(g.IsTroopAtHex(1, 1, 2));
    EXPECT_TRUE(g.IsTroopAtHex(0, 0, 2));  // country 0 takes part
    EXPECT_EQ(g.GetLeadCountry(), 0);
}

TEST(FlowGame, RecoveryAndSupplyPhasesTendTheCountrysTroops) {
    // A limit of one turn runs each phase once for country 1, so reload drops by exactly one, from
    // 2 to 1, and recovery is applied once.
    FlowWorld world(1);
    BRPCGame& g = world.G();
    BRPCTroop& fought = *g.GetTroop(1, 0);
    fought.fatigue = 25;
    fought.flags |= kTroopFought | kTroopComputerMark;
    fought.reload = 2;
    BRPCTroop& tired = world.s.Troop(1, 1, world.weapon, 2, 2);
    tired.fatigue = 5;
    g.StartGamePlay();
    ASSERT_TRUE(world.PumpUntilFinished());
    EXPECT_EQ(fought.fatigue, 25);  // fought this turn: no recovery, the mark goes
    EXPECT_EQ(fought.flags & (kTroopFought | kTroopComputerMark), 0);
    EXPECT_EQ(fought.reload, 1);
    EXPECT_EQ(tired.fatigue, 0);  // -10, not below 0
}
