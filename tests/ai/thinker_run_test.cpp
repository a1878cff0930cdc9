// The think engine's run: the order in which units are offered the commands, the progress
// handshakes, and the ways a run ends early.
#include <functional>

#include "ai/computer_player.h"
#include "game/thinkexception.h"
#include "tests/ai/ai_world.h"

using namespace aitest;

namespace {
std::vector<std::string> Posts(std::vector<std::string> log) {
    std::vector<std::string> out;
    for (auto& l : log)
        if (l.rfind("post", 0) == 0 || l == "paused") out.push_back(l);
    return out;
}
}  // namespace

TEST(ThinkRun, MissionsFirstThenCommandsInListOrderThenSlots) {
    World w;
    w.SetHome(0, 200, 200);  // off the map: no home guards are chosen
    const int tank = w.Unit(0, Tank, 1, 1);
    const int inf = w.Unit(0, Infantry, 3, 1);
    const int guard = w.Unit(0, Tank, 5, 0);
    w.T(0, guard).orderCode = 3;  // guards home: continued at step 0
    w.Commands({Cmd(19), Cmd(41), Cmd(1), Cmd(14)});
    auto step = [](BRPCThinker& t, const BRPCThinkCommand&, int i) { return StepEast(t, i); };
    w.services.behaviours[0] = step;
    w.services.behaviours[1] = step;
    w.services.behaviours[14] = step;
    w.services.behaviours[19] = step;  // never reached: code 19 does nothing
    EXPECT_EQ(w.Run(), 0);
    EXPECT_EQ(w.Acted(), (std::vector<std::string>{"0:2", "1:1", "14:0"}));
    // The units moved through the rules and acted; nobody was offered a command after acting.
    EXPECT_EQ(w.T(0, guard).col, 6);
    EXPECT_EQ(w.T(0, inf).col, 4);
    EXPECT_EQ(w.T(0, tank).col, 2);
    for (int i : {tank, inf, guard}) EXPECT_TRUE(w.T(0, i).flags & kTroopActed);
    EXPECT_EQ(w.G().commandMode == 0 || w.G().interactionActive == 0, true);
    // Opening and closing waits, progress without waits in between.
    EXPECT_EQ(w.window.Take(),
              (std::vector<std::string>{"post 1143 0", "post 1145 0", "progress 33", "progress 66",
                                        "progress 100", "post 1145 100", "post 1144 0"}));
}

TEST(ThinkRun, CountryWithoutUnitsOrThinkListStillPlansAndHandshakes) {
    World w;
    w.G().SetThinkEntries({});
    w.G().GetCountry(0).think = 5;
    w.G().GetCountry(0).targetCountry = 8;
    w.G().TurnState().turn = 1;
    {
        BRPCThinker t(w.G(), 0, w.stop, w.services);
        EXPECT_EQ(t.ThinkEntry(), -1);
        EXPECT_EQ(t.Run(), 0);
    }
    EXPECT_EQ(w.G().GetCountry(0).targetCountry, 1);
    EXPECT_EQ(Posts(w.window.Take()),
              (std::vector<std::string>{"post 1143 0", "post 1145 0", "post 1145 100", "post 1144 0"}));
    // An entry byte past the list selects the last entry.
    w.G().SetThinkEntries({BRPCThinkEntry{"a", {}}, BRPCThinkEntry{"b", {Cmd(3)}}});
    BRPCThinker t(w.G(), 0, w.stop, w.services);
    EXPECT_EQ(t.ThinkEntry(), 1);
}

// What a behaviour does to the run while unit 0 acts, and how the run ends.
struct AbortCase {
    const char* name;
    std::function<void(World&)> during;  // runs inside unit 0's behaviour
    bool answer;                         // unit 0's answer
    int resumeCode;
    int expected;
    bool unit1Offered;
};

TEST(ThinkRun, EndsBetweenUnitsOnPauseStopHandBackAndGameOver) {
    const AbortCase cases[] = {
        {"pause, resumed", [](World& w) { w.G().RequestPause(); }, true, 0, 0, true},
        {"pause, game stopped", [](World& w) { w.G().RequestPause(); }, true, 1, 1, false},
        {"pause, player changed", [](World& w) { w.G().RequestPause(); }, true, 4, 4, false},
        {"stop flag", [](World& w) { w.stop = true; }, true, 0, 3, false},
        {"delegation cancelled", [](World& w) { w.G().Requests().delegation = false; }, true, 0, 4, false},
        {"game over, answered true", [](World& w) { w.G().TurnState().gameOver = 1; }, true, 0, 2, false},
        {"game over, answered false", [](World& w) { w.G().TurnState().gameOver = 1; }, false, 0, 0, true},
        {"the rules abort", [](World&) { throw BRPCThinkProcActionExp{3}; }, true, 0, 3, false},
    };
    for (const AbortCase& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.Unit(0, Tank, 1, 1);
        w.Unit(0, Tank, 1, 2);
        if (std::string(c.name) == "delegation cancelled") {
            w.G().GetCountry(0).player = 1;
            w.G().Requests().delegation = true;
        }
        w.resumeCode = c.resumeCode;
        w.Commands({Cmd(14)});
        w.services.behaviours[14] = [&c, &w](BRPCThinker& t, const BRPCThinkCommand&, int i) {
            if (i == 1) return false;
            StepEast(t, i);
            c.during(w);
            return c.answer;
        };
        EXPECT_EQ(w.Run(), c.expected);
        const bool offered1 = std::find(w.offers.begin(), w.offers.end(), "14:1-") != w.offers.end();
        EXPECT_EQ(offered1, c.unit1Offered);
        const std::vector<std::string> posts = Posts(w.window.Take());
        const bool closed = std::find(posts.begin(), posts.end(), "post 1145 100") != posts.end();
        EXPECT_EQ(closed, c.expected == 0);
        EXPECT_EQ(posts.back(), "post 1144 0");
        EXPECT_FALSE(w.G().Requests().pauseRequested);
    }
}

TEST(ThinkRun, AbortInsideAnActionStillEndsTheComputerAction) {
    World w;
    w.Unit(0, Tank, 1, 1);
    w.Unit(0, Tank, 1, 2);
    w.G().TurnState().viewer = 0;  // the walk is shown: it waits for the map window
    BRPCGame& g = w.G();
    g.Requests().beforeWaitHook = [&g](BRPCRequestSlot slot) {
        if (slot == BRPCRequestSlot::Map)
            g.Requests().ReleaseAllForStop();  // the game is stopped during the walk's display
        else
            g.Requests().Release(slot, 0);
    };
    w.Commands({Cmd(14)});
    w.services.behaviours[14] = [](BRPCThinker& t, const BRPCThinkCommand&, int i) { return StepEast(t, i); };
    EXPECT_EQ(w.Run(), 3);
    EXPECT_EQ(w.Acted(), std::vector<std::string>{});
    EXPECT_EQ(g.MoveRange(), nullptr);
    EXPECT_EQ(g.interactionActive, 0);
    EXPECT_EQ(g.rangeOwnedByComputer, 0);
}
