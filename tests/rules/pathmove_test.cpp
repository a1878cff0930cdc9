// The player's move along the planned path: each step, the stops before held hexes and zones of
// control, the revealed blocker, ambush and interception battles, the animation and the dirty
// hexes handed to the arrival.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/thinkexception.h"
#include "rules/pathmove.h"
#include "tests/rules/battle_world.h"

using battle::Script;

namespace {

enum { kTruck = 3, kInterceptor = 4 };

// Logs each repaint with the state of the moving mark; the clock advances 3 ms a reading.
struct Ui : BRPCPathMoveServices {
    explicit Ui(BRPCGame& g) : game(g) {}
    BRPCGame& game;
    std::vector<std::string> log;
    std::vector<int> sleeps, sounds;
    uint32_t now = 0;
    void RepaintHex(int col, int row) override {
        const bool marked = game.MarkAt(col, row) & kMarkMoving;
        log.push_back((marked ? "+" : "-") + std::to_string(col) + "," + std::to_string(row));
    }
    bool IsSoundPlaying(int) override { return false; }
    void PlaySound(int slot) override { sounds.push_back(slot); }
    uint32_t NowMs() override { return now += 3; }
    void SleepMs(int ms) override {
        sleeps.push_back(ms);
        now += static_cast<uint32_t>(ms);
    }
};

// The battle world on a 7 x 3 plain with 6 move points for every weapon, a truck without arms
// and a tank whose type intercepts ground troops one hex away and that sees two hexes.
spatial::World MakeMoveWorld() {
    spatial::World w = battle::MakeWorld(7, 3);
    for (BRPCWeapon& x : w.weapons) {
        x.available = 1;
        x.armSets[0].move = 6;
        x.armSets[0].fuel = 50;
    }
    BRPCWeapon truck = w.weapons[battle::kTank];
    truck.arms[0] = {};
    truck.armSets[0].ammo[0] = 0;
    w.weapons.push_back(truck);
    BRPCWeapon interceptor = w.weapons[battle::kTank];
    interceptor.weaponType = 1;
    interceptor.searchRadius[2] = 2;
    w.weapons.push_back(interceptor);
    w.types[1].zocRadius[2] = 1;
    w.Commit();
    return w;
}

struct Field {
    spatial::World w = MakeMoveWorld();
    BRPCRecordingBattleServices battle{w.G()};
    Ui ui{w.G()};
    std::vector<BRPCArrival> arrivals;
    int me = 0;

    Field() {
        G().SetBattleServices(&battle);
        G().SetPathMoveServices(&ui);
        me = w.Troop(0, battle::kTank, 0, 1);
    }
    BRPCGame& G() { return w.G(); }
    BRPCTroop& Me() { return *G().GetTroop(0, me); }
    // Records the arrival instead of running it.
    void CatchArrival() {
        G().arrivalHandler = [this](const BRPCArrival& a) {
            arrivals.push_back(a);
            return 77;
        };
    }
    void Begin() {
        G().RecomputeVisibility();
        G().RecomputeZocAndJamming();
        G().BeginTroopMove(0, me);
        BRPCDirtyHexGrid& d = *G().DirtyHexes();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 7; ++c) d.Clear(c, r);
        ui.log.clear();
    }
    // A planned path from (1, 1) along row 1 to (last, 1), walked as laid.
    int MoveAlongRow(int last, int command = 0) {
        Begin();
        G().MovePath().clear();
        for (int c = 1; c <= last; ++c) G().MovePath().push_back({c, 1});
        return G().ExecuteTroopCommand(last, 1, command, 0, 0, true);
    }
    bool Logged(const std::string& line) const {
        return std::find(battle.log.begin(), battle.log.end(), line) != battle.log.end();
    }
};

std::vector<std::string> StepLog(const std::vector<BRPCHexPoint>& hexes) {
    auto h = [](const char* s, BRPCHexPoint p) {
        return s + std::to_string(p.col) + "," + std::to_string(p.row);
    };
    std::vector<std::string> out{h("-", hexes.back())};  // the path end's mark is cleared first
    for (size_t i = 1; i < hexes.size(); ++i) {
        out.push_back(h("-", hexes[i - 1]));
        out.push_back(h("+", hexes[i]));
    }
    return out;
}

TEST(PathMove, FreePathWalksEveryStepAndAnimatesPerSetting) {
    struct Case {
        int anim;
        std::vector<BRPCHexPoint> animated;
    };
    for (const Case& c : {Case{0, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}},
                          Case{1, {{0, 1}, {2, 1}, {4, 1}, {5, 1}}}, Case{2, {{0, 1}, {5, 1}}}}) {
        SCOPED_TRACE(c.anim);
        Field f;
        f.CatchArrival();
        f.G().Settings().troopMoveAnim = c.anim;
        f.Begin();
        EXPECT_EQ(f.G().ExecuteTroopCommand(5, 1, 0, 0, 0, false), 77);
        EXPECT_EQ(f.G().MovePath(), (std::vector<BRPCHexPoint>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}));
        ASSERT_EQ(f.arrivals.size(), 1u);
        const BRPCArrival& a = f.arrivals[0];
        EXPECT_EQ(std::vector<int>({a.oldCol, a.oldRow, a.col, a.row, a.command, a.cost}),
                  std::vector<int>({0, 1, 5, 1, 0, 5}));  // five hexes of cost 1
        EXPECT_EQ(f.Me().col, 5);
        EXPECT_EQ(f.Me().row, 1);
        EXPECT_FALSE(f.G().IsTroopAtHex(0, 1, 2));  // taken off the old hex
        EXPECT_EQ(f.ui.log, StepLog(c.animated));
        EXPECT_EQ(f.ui.sleeps, std::vector<int>(c.animated.size() - 1, 17));  // 20 ms a step
        EXPECT_EQ(f.ui.sounds, std::vector<int>{2});
        EXPECT_TRUE(f.G().MarkAt(5, 1) & kMarkMoving);  // keep-mark: the arrival repaints
        const BRPCDirtyHexGrid& d = *f.G().DirtyHexes();
        EXPECT_TRUE(d.IsMarked(0, 1));
        EXPECT_TRUE(d.IsMarked(5, 1));
        EXPECT_FALSE(d.IsMarked(6, 2));
        EXPECT_FALSE(f.G().moveAmbushed);
        EXPECT_FALSE(f.G().moveIntercepted);
    }
}

TEST(PathMove, WithoutATraceablePathNothingHappens) {
    Field f;
    f.CatchArrival();
    f.Begin();
    EXPECT_EQ(f.G().ExecuteTroopCommand(7, 1, 0, 0, 0, false), 0);  // off the map: no trace
    EXPECT_TRUE(f.arrivals.empty());
    EXPECT_TRUE(f.G().IsTroopStandingAt(0, 1, 2, 0, f.me));
    EXPECT_TRUE(f.ui.log.empty());
}

TEST(PathMove, APathLeavingTheMapEndsTheWalkAtTheEdge) {
    Field f;
    f.CatchArrival();
    f.Begin();
    f.G().MovePath() = {{1, 1}, {2, 1}, {9, 1}, {3, 1}};
    f.G().ExecuteTroopCommand(3, 1, 0, 0, 0, true);
    EXPECT_EQ(f.Me().col, 2);
    EXPECT_EQ(f.arrivals.at(0).cost, 2);
}

TEST(PathMove, HeldHexesArePassedButNeverStoppedOn) {
    struct Case {
        int command;
        int stopCol, cost;
    };
    for (const Case& c : {Case{0, 4, 4}, Case{kCommandStow, 5, 5}, Case{kCommandLoad, 5, 5},
                          Case{kCommandArmChange, 5, 5}, Case{kCommandSplit, 4, 4}}) {
        SCOPED_TRACE(c.command);
        Field f;
        f.CatchArrival();
        f.w.Troop(0, battle::kTank, 3, 1);  // passed
        const int last = f.w.Troop(0, battle::kTank, 5, 1);
        f.MoveAlongRow(5, c.command);
        EXPECT_EQ(f.Me().col, c.stopCol);
        ASSERT_EQ(f.arrivals.size(), 1u);
        EXPECT_EQ(f.arrivals[0].cost, c.cost);
        EXPECT_TRUE(f.G().IsTroopStandingAt(5, 1, 2, 0, last));  // the holder stays
        EXPECT_TRUE(f.G().IsTroopStandingAt(3, 1, 2, 0, 1));
    }
}

TEST(PathMove, UnseenEnemyOnThePathStopsTheTroopBeforeItAndIsRevealed) {
    Field f;
    f.CatchArrival();
    f.w.Rule(1);
    f.w.Rule(2);
    f.w.Rule(3);                        // fog of war
    f.w.Troop(1, kTruck, 2, 1);         // no arm: exerts no zone under rule 2
    f.w.Troop(1, battle::kTank, 3, 0);  // its zone covers (2, 1), not (1, 1)
    f.G().RecomputeVisibility();
    ASSERT_FALSE(f.G().Visibility().IsVisible(0, 2, 1, 2));
    f.MoveAlongRow(5);
    EXPECT_EQ(f.Me().col, 1);
    EXPECT_EQ(f.arrivals.at(0).cost, 1);
    for (int layer = 0; layer < kVisibilityLayers; ++layer)
        EXPECT_TRUE(f.G().Visibility().IsVisible(0, 2, 1, layer)) << layer;
    EXPECT_TRUE(f.G().DirtyHexes()->IsMarked(2, 1));
    EXPECT_FALSE(f.G().moveAmbushed);  // the truck cannot fire
}

TEST(PathMove, ZocStopsTheWalkOnTheFirstHexInTheZone) {
    Field f;
    f.CatchArrival();
    f.w.Rule(1);
    f.w.Troop(1, battle::kTank, 4, 0);  // neighbours (3, 1) and (4, 1)
    f.MoveAlongRow(5);
    EXPECT_EQ(f.Me().col, 3);
    EXPECT_EQ(f.arrivals.at(0).cost, 3);
}

TEST(PathMove, UnseenEnemyNextToTheStopHexAmbushes) {
    for (bool seen : {false, true}) {
        SCOPED_TRACE(seen);
        Field f;  // stand-in arrival: the encounter, then the troop placed
        f.w.Rule(3);
        const int e = f.w.Troop(1, battle::kTank, 6, 1);
        f.Begin();
        if (seen)
            for (int layer = 0; layer < kVisibilityLayers; ++layer)
                f.G().Visibility().SetSeen(0, 6, 1, layer);
        Script(f.G(), {0, 99, 99, 99, 99, 99});  // hit chance, five misses
        f.G().MovePath().clear();
        for (int c = 1; c <= 5; ++c) f.G().MovePath().push_back({c, 1});
        f.G().ExecuteTroopCommand(5, 1, 0, 0, 0, true);
        EXPECT_EQ(f.G().moveAmbushed, seen ? 0 : 1);
        EXPECT_EQ(f.Logged("notice 6,0," + std::to_string(f.me)), !seen);
        if (!seen) {
            EXPECT_EQ(f.G().ambusherList, 1);
            EXPECT_EQ(f.G().ambusherIndex, e);
            EXPECT_EQ(f.G().engagement.side[1].arm, -1);  // no return fire
            EXPECT_EQ(f.Me().ammo[0], 10);
            EXPECT_EQ(f.G().GetTroop(1, e)->ammo[0], 9);
        }
        EXPECT_TRUE(f.G().IsTroopStandingAt(5, 1, 2, 0, f.me));
    }
}

TEST(PathMove, MissilesAndAlliesNeverAmbush) {
    Field f;
    f.w.Troop(2, battle::kTank, 6, 1);  // allied with country 0
    f.Begin();
    f.G().CheckAmbushAt(5, 1);
    EXPECT_FALSE(f.G().moveAmbushed);
    f.w.Troop(kMissileListBase + 1, battle::kTank, 6, 0);
    f.G().CheckAmbushAt(5, 1);
    EXPECT_FALSE(f.G().moveAmbushed);
}

TEST(PathMove, InterceptorStopsTheWalkAndAttacksFromAScriptedPool) {
    struct Case {
        std::initializer_list<int> draws;
        bool destroyed;
    };
    for (const Case& c :
         {Case{{0, 99, 99, 99, 99, 99}, false}, Case{{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true}}) {
        SCOPED_TRACE(c.destroyed);
        Field f;
        f.w.Rule(31);
        const int i = f.w.Troop(1, kInterceptor, 3, 0);  // intercepts on (2, 1), not (1, 1)
        f.Begin();
        f.G().MovePath().clear();
        for (int col = 1; col <= 5; ++col) f.G().MovePath().push_back({col, 1});
        Script(f.G(), c.draws);
        const int before = f.G().RandomPool().Counter();
        f.G().ExecuteTroopCommand(5, 1, 0, 0, 0, true);
        EXPECT_EQ(f.G().RandomPool().Counter() - before, static_cast<int>(c.draws.size()));
        EXPECT_EQ(f.G().moveIntercepted, 1);
        EXPECT_EQ(f.G().interceptCol, 2);
        EXPECT_EQ(f.G().interceptRow, 1);
        if (!c.destroyed) {
            EXPECT_EQ(f.Me().col, 2);
        }
        EXPECT_EQ(f.Me().state == 0, c.destroyed);
        EXPECT_TRUE(f.Logged("notice 7,0," + std::to_string(f.me)));
        EXPECT_EQ(f.G().GetTroop(1, i)->ammo[0], 9);
        EXPECT_EQ(f.Logged("destroy 0," + std::to_string(f.me)), c.destroyed);
        EXPECT_EQ(f.G().IsTroopAtHex(2, 1, 2), !c.destroyed);  // a destroyed mover is not placed
        EXPECT_FALSE(f.G().IsTroopAtHex(0, 1, 2));
        for (int col = 3; col <= 5; ++col) EXPECT_FALSE(f.G().IsTroopAtHex(col, 1, 2));
    }
}

TEST(PathMove, FindInterceptorTakesTheNearest) {
    Field f;
    f.w.Troop(1, kInterceptor, 4, 1);
    const int near = f.w.Troop(1, kInterceptor, 2, 1);
    f.Begin();
    f.Me().col = 1;
    int list = -1, index = -1;
    ASSERT_TRUE(f.G().FindInterceptor(f.me, list, index));
    EXPECT_EQ(list, 1);
    EXPECT_EQ(index, near);
}

TEST(PathMove, PassesZocAtFollowsRulesOneAndTwo) {
    struct Case {
        int rule1, rule2, weapon;
        bool passes;
    };
    for (const Case& c :
         {Case{0, 0, battle::kTank, true}, Case{1, 0, battle::kTank, false}, Case{1, 0, kTruck, false},
          Case{1, 1, kTruck, true}, Case{1, 1, battle::kTank, false}}) {
        SCOPED_TRACE(testing::Message() << c.rule1 << c.rule2 << c.weapon);
        Field f;
        f.w.Rule(1, c.rule1);
        f.w.Rule(2, c.rule2);
        f.w.Troop(1, c.weapon, 3, 1);
        f.Begin();
        EXPECT_EQ(f.G().PassesZocAt(2, 1), c.passes);
        EXPECT_TRUE(f.G().PassesZocAt(5, 1));  // too far away
    }
}

TEST(PathMove, PathPreviewMarksTheWayToTheHex) {
    Field f;
    f.Begin();
    BRPCGame& g = f.G();
    g.ClearMarksEverywhere(0xFFFF);
    g.MarkPathPreview(0, 1, false);  // its own hex, nothing planned
    EXPECT_EQ(g.MarkAt(0, 1), kMarkActing | kMarkPathEnd);
    EXPECT_EQ(f.ui.log, std::vector<std::string>{"+0,1"});
    f.ui.log.clear();
    g.MarkPathPreview(3, 1, false);
    EXPECT_EQ(g.MarkAt(0, 1) & (kMarkPath | kMarkPathEnd), kMarkPath);
    EXPECT_EQ(g.MarkAt(1, 1), kMarkPath);
    EXPECT_EQ(g.MarkAt(2, 1), kMarkPath);
    EXPECT_EQ(g.MarkAt(3, 1), kMarkPath | kMarkPathEnd);
    EXPECT_EQ(g.MarkAt(4, 1), 0);
    EXPECT_EQ(f.ui.log, (std::vector<std::string>{"-0,1", "-1,1", "-2,1", "+3,1"}));
    g.ClearMarksEverywhere(0xFFFF);
    g.MarkPathPreview(5, 2, true);  // straight: the hex alone
    EXPECT_EQ(g.MarkAt(5, 2), kMarkPath | kMarkPathEnd);
    EXPECT_EQ(g.MarkAt(3, 1), 0);
    EXPECT_FALSE(g.IsTargetMarked(5, 2) || g.IsRangeMarked(5, 2));
    g.SetHexMark(5, 2, kMarkFast);
    EXPECT_TRUE(g.IsRangeMarked(5, 2));
    g.SetHexMark(5, 2, 0x0004);
    EXPECT_TRUE(g.IsTargetMarked(5, 2));
}

TEST(PathMove, ComputerMoveRepaintsItsEndsThroughTheMapRequest) {
    Field f;
    BRPCGame& g = f.G();
    g.computerActing = 1;
    const std::vector<BRPCHexPoint> hexes{{0, 1}, {1, 1}, {2, 1}};
    g.Requests().notificationsActive = true;  // no window: each request is answered at once
    g.AnimateTroopMove(hexes, 0, false);
    EXPECT_EQ(f.ui.log, (std::vector<std::string>{"+1,1", "-1,1"}));  // only the steps between
    EXPECT_FALSE(g.MarkAt(2, 1) & kMarkMoving);
    f.ui.log.clear();
    g.Requests().notificationsActive = false;  // the game is being stopped
    try {
        g.AnimateTroopMove(hexes, 0, false);
        ADD_FAILURE() << "no stop";
    } catch (const BRPCThinkProcActionExp& e) {
        EXPECT_EQ(e.code, 3);
    }
    EXPECT_TRUE(f.ui.log.empty());
}

}  // namespace
