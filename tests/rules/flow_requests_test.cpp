// The request handshake without a game-flow thread: answers, stops, notifications and their
// message packing, the command gate and the market price.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "rules/flow_thread.h"
#include "tests/rules/flow_fixture.h"

using namespace flowtest;

namespace {

// A window that answers each map notification as soon as it is posted.
class AnsweringWindow : public BRPCFlowWindow {
public:
    // Keeps only a reference, so the requests must outlive the window.
    explicit AnsweringWindow(BRPCFlowRequests& r) : r_(r) {}
    // Runs inside the notifying call, on the same thread. The release works only because the
    // request is installed before the post; otherwise it would find nobody waiting and the
    // notification would block.
    bool PostToMap(uint32_t msg, uintptr_t w, intptr_t l) override {
        msg_ = msg;
        w_ = w;
        l_ = l;
        r_.Release(BRPCRequestSlot::Map, 0);
        return true;
    }
    uint32_t msg_ = 0;
    uintptr_t w_ = 0;
    intptr_t l_ = 0;

private:
    BRPCFlowRequests& r_;
};

// Waits on a slot from another thread; the future holds the result.
std::future<int> AwaitOnThread(BRPCFlowRequests& r, BRPCRequestSlot slot, int refused = 0) {
    // The post reports success but nobody answers, so the wait lasts until the test releases or
    // stops it. The future of std::async blocks in its destructor, so each wait must be ended
    // before the test leaves.
    auto f = std::async(std::launch::async, [&r, slot, refused] {
        return r.Await(
            slot, [] { return true; }, refused);
    });
    // Returns only once the wait is installed, or after kLimit. Without this a release could come
    // too early and find nothing.
    const auto end = std::chrono::steady_clock::now() + kLimit;
    while (!r.IsWaiting(slot) && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
    return f;
}

}  // namespace

TEST(FlowRequests, AnAnswerReleasesTheWaitOnceAndALateAnswerFindsNothing) {
    BRPCFlowRequests r;
    r.Begin();
    // A release with nobody waiting is not kept for later: the wait below ends with 7, not with
    // this 1.
    EXPECT_FALSE(r.Release(BRPCRequestSlot::PlayerAction, 1));  // nobody waits
    auto f = AwaitOnThread(r, BRPCRequestSlot::PlayerAction);
    ASSERT_TRUE(r.IsWaiting(BRPCRequestSlot::PlayerAction));
    EXPECT_TRUE(r.Release(BRPCRequestSlot::PlayerAction, 7));
    EXPECT_FALSE(r.Release(BRPCRequestSlot::PlayerAction, 1));  // the phase ended twice
    ASSERT_EQ(f.wait_for(kLimit), std::future_status::ready);
    EXPECT_EQ(f.get(), 7);
}

TEST(FlowRequests, AStopAnswersEveryPendingWaitAndRefusesLaterOnes) {
    BRPCFlowRequests r;
    r.Begin();
    r.pauseRequested = true;
    auto action = AwaitOnThread(r, BRPCRequestSlot::PlayerAction);
    // Given a refusal value of its own, 1 instead of 0, to show that the stop hands each wait the
    // value it came with.
    auto pause = AwaitOnThread(r, BRPCRequestSlot::Pause, 1);
    auto map = AwaitOnThread(r, BRPCRequestSlot::Map);
    r.ReleaseAllForStop();
    ASSERT_EQ(action.wait_for(kLimit), std::future_status::ready);
    ASSERT_EQ(pause.wait_for(kLimit), std::future_status::ready);
    ASSERT_EQ(map.wait_for(kLimit), std::future_status::ready);
    EXPECT_EQ(action.get(), 0);
    EXPECT_EQ(pause.get(), 1);
    EXPECT_EQ(map.get(), 0);
    EXPECT_FALSE(r.notificationsActive.load());
    EXPECT_FALSE(r.pauseRequested.load());
    bool posted = false;
    // After the stop, Await must return the refusal value, -5, without calling the post function,
    // so posted stays false.
    EXPECT_EQ(r.Await(
                  BRPCRequestSlot::Production, [&] { return posted = true; }, -5),
              -5);
    EXPECT_FALSE(posted);
    r.Begin();  // the next game waits again
    EXPECT_FALSE(r.IsStopping());
}

TEST(FlowRequests, ARequestNobodyCanAnswerIsAnsweredAtOnce) {
    BRPCFlowRequests r;
    r.Begin();
    // The post function reports failure, so Await gives back 9 without waiting. No other thread
    // exists here that could release it.
    EXPECT_EQ(r.Await(
                  BRPCRequestSlot::Report, [] { return false; }, 9),
              9);  // window closed
    EXPECT_FALSE(r.IsWaiting(BRPCRequestSlot::Report));
}

TEST(FlowRequests, ADoneFlagPollEndsWhenTheGameStops) {
    BRPCFlowRequests r;
    r.Begin();
    std::atomic<int> done{0};
    auto f = std::async(std::launch::async, [&] { return r.PollDoneFlag(done); });
    // Gives the poll time to start, so that the stop finds it running.
    std::this_thread::sleep_for(20ms);
    r.ReleaseAllForStop();
    ASSERT_EQ(f.wait_for(kLimit), std::future_status::ready);
    EXPECT_FALSE(f.get());
    // Begin lifts the stop, so the second poll depends on the flag alone, which is already 1.
    r.Begin();
    done = 1;
    EXPECT_TRUE(r.PollDoneFlag(done));
}

TEST(FlowNotifications, WhileInactiveTheyReturnAtOnceWithoutPosting) {
    FlowWorld world(1);
    BRPCGame& g = world.G();
    // Puts the requests in the state between games: notifications return false, the check for
    // their end throws, and a pause request has no effect.
    g.Requests().ReleaseAllForStop();  // no game runs
    EXPECT_FALSE(g.NotifyBlinkHex(1, 1));
    EXPECT_FALSE(g.NotifyThinkProgress(10, true));
    EXPECT_TRUE(world.window.Posts().empty());
    EXPECT_THROW(g.ThrowIfNotificationsEnded(), BRPCThinkProcActionExp);
    g.RequestPause();
    EXPECT_FALSE(g.IsPaused());
    EXPECT_TRUE(g.CanAcceptCommands());
}

TEST(FlowNotifications, WithoutAMapWindowTheyDoNotBlock) {
    FlowWorld world(1);
    BRPCGame& g = world.G();
    g.Requests().Begin();
    world.window.exists = false;
    // True although nothing was shown: a missing window is no reason to abort the computer's step,
    // whereas false stands for notifications that have ended.
    EXPECT_TRUE(g.NotifyCentreHex(2, 1));
    EXPECT_FALSE(g.Requests().IsWaiting(BRPCRequestSlot::Map));
    g.Requests().ReleaseAllForStop();
}

struct PackCase {
    std::function<bool(BRPCGame&)> notify;
    uint32_t msg;
    uintptr_t wParam;
    intptr_t lParam;
};

// Two-hex messages carry a column in the low 16 bits and a row in the high 16, one hex per
// parameter. Hex (-1, 3) becomes 0x3FFFF: 0xFFFF for the column and 3 above it. Centre and repaint
// pass column and row separately instead.
TEST(FlowNotifications, PackTheirHexesIntoTheMessage) {
    FlowWorld world(1);
    BRPCGame& g = world.G();
    AnsweringWindow w(g.Requests());
    g.SetFlowWindow(&w);
    g.Requests().Begin();
    const PackCase cases[] = {
        {[](BRPCGame& x) { return x.NotifyBlinkHex(-1, 3); }, BRPCMsg::MapBlinkHex, 0x3FFFF, 0},
        {[](BRPCGame& x) { return x.NotifyHexEffect(1, 2, 3, 4); }, BRPCMsg::MapHexEffect, 0x20001, 0x40003},
        {[](BRPCGame& x) { return x.NotifyExplosion(5, 6, 0x102, 0x301); }, BRPCMsg::MapExplosion, 0x60005,
         0x20001},
        {[](BRPCGame& x) { return x.NotifyDuelEffect(7, 8, 9, 10); }, BRPCMsg::MapDuelEffect, 0x80007,
         0xA0009},
        {[](BRPCGame& x) { return x.NotifyAreaBlast(11, 12); }, BRPCMsg::MapAreaBlast, 0xC000B, 0},
        {[](BRPCGame& x) { return x.NotifyCentreHex(13, 14); }, BRPCMsg::MapCentreHex, 13, 14},
        {[](BRPCGame& x) { return x.NotifyRepaintHex(15, 16); }, BRPCMsg::MapRepaintHex, 15, 16},
    };
    for (const PackCase& c : cases) {
        EXPECT_TRUE(c.notify(g));
        EXPECT_EQ(w.msg_, c.msg);
        EXPECT_EQ(w.w_, c.wParam) << c.msg;
        EXPECT_EQ(w.l_, c.lParam) << c.msg;
    }
    g.Requests().ReleaseAllForStop();
}

// Walks the gate through its states in order, each step building on the flags left by the one
// before. During a game it opens for a player who is waited for and not busy, or once the computer
// really waits in a pause.
TEST(FlowCommandGate, FollowsWhoMayChangeTheGame) {
    FlowWorld world(1);
    BRPCGame& g = world.G();
    BRPCFlowRequests& r = g.Requests();
    EXPECT_TRUE(g.CanAcceptCommands());  // no game runs
    r.Begin();
    EXPECT_FALSE(g.CanAcceptCommands());  // the flow thread works
    r.waitingForPlayer = true;
    EXPECT_TRUE(g.CanAcceptCommands());
    r.playerBusy = true;
    EXPECT_FALSE(g.CanAcceptCommands());  // a map command is in progress
    // Both player flags are cleared so that only the pause can open the gate from here on.
    r.waitingForPlayer = false;
    r.playerBusy = false;
    g.RequestPause();
    EXPECT_FALSE(g.CanAcceptCommands());  // asked for, but the computer has not stopped yet
    world.unanswered.insert(BRPCRequestSlot::Pause);
    // WaitWhilePaused blocks, so it runs on another thread while this one pumps. The pause slot is
    // left unanswered, and the value given to Resume, 4, is what the wait returns.
    auto paused = std::async(std::launch::async, [&] { return g.WaitWhilePaused(); });
    ASSERT_TRUE(world.PumpUntil([&] { return r.IsWaiting(BRPCRequestSlot::Pause); }));
    EXPECT_TRUE(g.CanAcceptCommands());
    g.Resume(4);
    ASSERT_EQ(paused.wait_for(kLimit), std::future_status::ready);
    EXPECT_EQ(paused.get(), 4);
    EXPECT_FALSE(g.IsPaused());
    r.ReleaseAllForStop();
}

// With an income of 100 and a rate of 100, spending of 400 and of 1000 both give 200, while no
// spending gives 75. A rate of 70 with neither spending nor income stays at 70.
TEST(FlowIncome, PriceRateFollowsSpendingAndIncome) {
    struct {
        // Unsigned, as one case spends 4000000000, more than a signed 32-bit value holds. Doubling
        // it would already pass the unsigned range too, so the calculation needs wider numbers.
        uint32_t spending;
        int income;
        int rate;
        int expected;
    } const cases[] = {
        {1000, 100, 100, 200},      {0, 100, 100, 75}, {400, 100, 100, 200},
        {200, 100, 80, 135},        {0, 0, 70, 70},  // floor
        {4000000000u, 0, 100, 200},                  // no 32-bit wrap
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComputePriceRate(c.spending, c.income, c.rate), c.expected)
            << c.spending << " " << c.income;
}
