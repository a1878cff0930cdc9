// The player's move along the planned path: each step, the stops before held hexes and zones of
// control, the revealed blocker, ambush and interception battles, the animation, and the fuel
// the arrival burns for the walked hexes. The computer player's move: its stop hexes under the
// move modes, the airborne drop, the ordered fight, and the animation of what the viewer sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/thinkexception.h"
#include "rules/move_range.h"
#include "rules/pathmove.h"
#include "tests/rules/battle_world.h"
#include "tests/support/scenario_fixture.h"

using battle::Script;

namespace {

// These are positions in the weapon list that MakeMoveWorld builds: it appends the truck first and
// the interceptor second. The numbers fit only while battle::MakeWorld hands over three weapons
// and the two push_back calls keep their order.
enum { kTruck = 3, kInterceptor = 4 };

// Logs each repaint with the state of the moving mark; the clock advances 3 ms a reading.
struct Ui : BRPCPathMoveServices {
    explicit Ui(BRPCGame& g) : game(g) {}
    BRPCGame& game;
    std::vector<std::string> log;
    std::vector<int> sleeps, sounds;
    uint32_t now = 0;
    // The mark is read at the moment of the repaint, so the log also pins the order of marking and
    // repainting: a hex repainted before its mark is set logs a minus.
    void RepaintHex(int col, int row) override {
        const bool marked = game.MarkAt(col, row) & kMarkMoving;
        log.push_back((marked ? "+" : "-") + std::to_string(col) + "," + std::to_string(row));
    }
    bool IsSoundPlaying(int) override { return false; }
    void PlaySound(int slot) override { sounds.push_back(slot); }
    // Two readings in a row lie 3 ms apart. A step of 20 ms that reads the clock at its start and
    // again before waiting therefore has 17 ms left to sleep, the number the animation checks
    // expect.
    uint32_t NowMs() override { return now += 3; }
    // The slept time goes onto the fake clock as well, so a later reading sees the wait as over
    // without any real time passing.
    void SleepMs(int ms) override {
        sleeps.push_back(ms);
        now += static_cast<uint32_t>(ms);
    }
};

// The battle world on a 7 x 3 plain with 6 move points for every weapon, a truck without arms
// and a tank whose type intercepts ground troops one hex away and that sees two hexes.
spatial::World MakeMoveWorld() {
    spatial::World w = battle::MakeWorld(7, 3);
    // This loop runs before the two copies below are taken from the tank, so the truck and the
    // interceptor inherit its move points and fuel. Weapons appended after it get them only by
    // such a copy.
    for (BRPCWeapon& x : w.weapons) {
        x.available = 1;
        x.armSets[0].move = 6;
        x.armSets[0].fuel = 50;
    }
    // Both the arm and its ammunition are removed. Under rule 2 a troop of this weapon holds no
    // zone, and it cannot fire from ambush.
    BRPCWeapon truck = w.weapons[battle::kTank];
    truck.arms[0] = {};
    truck.armSets[0].ammo[0] = 0;
    w.weapons.push_back(truck);
    BRPCWeapon interceptor = w.weapons[battle::kTank];
    // The weapon type ties this tank to w.types[1], whose radius on layer 2 is set to 1 just
    // below. Moving one of the two to another type number takes the interception away.
    interceptor.weaponType = 1;
    interceptor.searchRadius[2] = 2;
    w.weapons.push_back(interceptor);
    w.types[1].zocRadius[2] = 1;
    w.Commit();
    return w;
}

// The game is given the addresses of battle and ui, and both of these are built from w.G(), so w
// has to stay the first member and a Field has to stay where it was constructed. The mover is the
// first troop of list 0 and so has index 0; the next one added there gets index 1.
struct Field {
    spatial::World w = MakeMoveWorld();
    BRPCRecordingBattleServices battle{w.G()};
    Ui ui{w.G()};
    int me = 0;

    Field() {
        G().SetBattleServices(&battle);
        G().SetPathMoveServices(&ui);
        me = w.Troop(0, battle::kTank, 0, 1);
    }
    BRPCGame& G() { return w.G(); }
    BRPCTroop& Me() { return *G().GetTroop(0, me); }
    // Fuel the arrival burnt: the summed cost of the walked hexes (all within the allowance).
    int Burnt() { return 50 - Me().fuel; }
    // Puts the game into the state in which a player's move starts: sight first, then zones and
    // jamming, then the move itself. The dirty grid (all 7 x 3 cells) and the repaint log are
    // emptied last, so what they hold afterwards comes from the command under test. Sight that a
    // test sets by hand has to be set after this call, since sight is recomputed here.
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
        // The start hex is not part of the path: for last = 5 it holds the five hexes (1, 1) to
        // (5, 1), and a full walk burns 5 fuel. The final true in the command makes the game take
        // these hexes instead of tracing its own way.
        Begin();
        G().MovePath().clear();
        for (int c = 1; c <= last; ++c) G().MovePath().push_back({c, 1});
        return G().ExecuteTroopCommand(last, 1, command, 0, 0, true);
    }
    bool Logged(const std::string& line) const {
        return std::find(battle.log.begin(), battle.log.end(), line) != battle.log.end();
    }
};

// Builds the expected repaints of a player's move from the hexes shown, start included. For {(0,
// 1), (5, 1)} the result is "-5,1", "-0,1", "+5,1": the path end, then one pair for the single
// step. In general n hexes give 2n - 1 entries.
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

// Nothing is planned beforehand and the last argument is false, so the command has to trace the
// path to (5, 1) itself and leave it in MovePath(). The animation setting changes what is shown,
// but not the walked hexes or the fuel.
TEST(PathMove, FreePathWalksEveryStepAndAnimatesPerSetting) {
    struct Case {
        int anim;
        std::vector<BRPCHexPoint> animated;
    };
    // Setting 0 shows each hex, 1 shows every second hex and the last one, 2 shows the last one
    // alone. The lists start with the hex the troop leaves, because it is repainted too.
    for (const Case& c : {Case{0, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}},
                          Case{1, {{0, 1}, {2, 1}, {4, 1}, {5, 1}}}, Case{2, {{0, 1}, {5, 1}}}}) {
        SCOPED_TRACE(c.anim);
        Field f;
        f.G().Settings().troopMoveAnim = c.anim;
        f.Begin();
        EXPECT_EQ(f.G().ExecuteTroopCommand(5, 1, 0, 0, 0, false), f.G().DirtyHexes()->MarkAll());
        EXPECT_EQ(f.G().MovePath(), (std::vector<BRPCHexPoint>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}));
        EXPECT_EQ(f.Burnt(), 5);  // five hexes of cost 1
        EXPECT_EQ(f.Me().col, 5);
        EXPECT_EQ(f.Me().row, 1);
        EXPECT_FALSE(f.G().IsTroopAtHex(0, 1, 2));  // taken off the old hex
        EXPECT_TRUE(f.G().IsTroopStandingAt(5, 1, 2, 0, f.me));
        EXPECT_TRUE(f.Me().flags & kTroopActed);
        EXPECT_EQ(f.ui.log, StepLog(c.animated));
        // There is one wait per shown step, not per walked hex: 5, 3 and 1 waits for the three
        // settings. Each is 20 ms less the 3 ms the clock moved between two readings.
        EXPECT_EQ(f.ui.sleeps, std::vector<int>(c.animated.size() - 1, 17));  // 20 ms a step
        EXPECT_EQ(f.ui.sounds, std::vector<int>{2});
        EXPECT_TRUE(f.G().MarkAt(5, 1) & kMarkMoving);  // keep-mark: the arrival repaints
        EXPECT_FALSE(f.G().moveAmbushed);
        EXPECT_FALSE(f.G().moveIntercepted);
    }
}

// The map has columns 0 to 6, so column 7 is the first one outside it. The command returns 0
// before it touches anything: no fuel, no acted flag, no repaint, and the troop keeps its cell.
TEST(PathMove, WithoutATraceablePathNothingHappens) {
    Field f;
    f.Begin();
    EXPECT_EQ(f.G().ExecuteTroopCommand(7, 1, 0, 0, 0, false), 0);  // off the map: no trace
    EXPECT_EQ(f.Burnt(), 0);
    EXPECT_FALSE(f.Me().flags & kTroopActed);
    EXPECT_TRUE(f.G().IsTroopStandingAt(0, 1, 2, 0, f.me));
    EXPECT_TRUE(f.ui.log.empty());
}

TEST(PathMove, APathLeavingTheMapEndsTheWalkAtTheEdge) {
    Field f;
    f.Begin();
    // The third hex lies outside the 7 columns. The walk ends on (2, 1), the last hex before it,
    // and (3, 1) is not reached although it is on the map. Two hexes walked burn 2 fuel.
    f.G().MovePath() = {{1, 1}, {2, 1}, {9, 1}, {3, 1}};
    f.G().ExecuteTroopCommand(3, 1, 0, 0, 0, true);
    EXPECT_EQ(f.Me().col, 2);
    EXPECT_EQ(f.Burnt(), 2);
}

TEST(PathMove, HeldHexesArePassedButNeverStoppedOn) {
    struct Case {
        int command;
        int stopCol, burnt;
    };
    // The held hex holds no building and no carrier: a stow, load or arm change has no place
    // there either, so the walk stops short of it as for every other command.
    for (const Case& c : {Case{0, 4, 4}, Case{kCommandStow, 4, 4}, Case{kCommandLoad, 4, 4},
                          Case{kCommandArmChange, 4, 4}, Case{kCommandSplit, 4, 4}}) {
        SCOPED_TRACE(c.command);
        Field f;
        // The second troop of list 0, hence the index 1 in the check of (3, 1) below. It stands
        // inside the path, so it only has to be passed, while the one on (5, 1) blocks the end and
        // moves the stop back to (4, 1).
        f.w.Troop(0, battle::kTank, 3, 1);  // passed
        const int last = f.w.Troop(0, battle::kTank, 5, 1);
        f.MoveAlongRow(5, c.command);
        EXPECT_EQ(f.Me().col, c.stopCol);
        EXPECT_EQ(f.Burnt(), c.burnt);
        EXPECT_TRUE(f.G().IsTroopStandingAt(5, 1, 2, 0, last));  // the holder stays
        EXPECT_TRUE(f.G().IsTroopStandingAt(3, 1, 2, 0, 1));
        EXPECT_TRUE(f.G().IsTroopStandingAt(c.stopCol, 1, 2, 0, f.me));  // and the mover has a cell
    }
}

// The path runs over (1, 1) to the hidden truck on (2, 1), so the walk has to end one hex before
// the truck. The truck is unarmed and the tank's zone does not reach (1, 1), which leaves the
// hidden troop as the sole reason for a stop there: a stop by the zone would come at (2, 1).
TEST(PathMove, UnseenEnemyOnThePathStopsTheTroopBeforeItAndIsRevealed) {
    Field f;
    f.w.Rule(1);
    f.w.Rule(2);
    f.w.Rule(3);                        // fog of war
    f.w.Troop(1, kTruck, 2, 1);         // no arm: exerts no zone under rule 2
    f.w.Troop(1, battle::kTank, 3, 0);  // its zone covers (2, 1), not (1, 1)
    f.G().RecomputeVisibility();
    // Without this check the visibility asserted after the move could have been there from the
    // start and would not show that the move revealed the hex.
    ASSERT_FALSE(f.G().Visibility().IsVisible(0, 2, 1, 2));
    f.MoveAlongRow(5);
    EXPECT_EQ(f.Me().col, 1);
    EXPECT_EQ(f.Burnt(), 1);
    for (int layer = 0; layer < kVisibilityLayers; ++layer)
        EXPECT_TRUE(f.G().Visibility().IsVisible(0, 2, 1, layer)) << layer;
    EXPECT_FALSE(f.G().moveAmbushed);  // the truck cannot fire
}

// The troop enters the zone and stops inside it. Of the path hexes (3, 1) is the first one next to
// the enemy, so it walks three hexes and burns 3; stopping before the zone would give 2.
TEST(PathMove, ZocStopsTheWalkOnTheFirstHexInTheZone) {
    Field f;
    f.w.Rule(1);
    f.w.Troop(1, battle::kTank, 4, 0);  // neighbours (3, 1) and (4, 1)
    f.MoveAlongRow(5);
    EXPECT_EQ(f.Me().col, 3);
    EXPECT_EQ(f.Burnt(), 3);
}

TEST(PathMove, UnseenEnemyNextToTheStopHexAmbushes) {
    for (bool seen : {false, true}) {
        SCOPED_TRACE(seen);
        Field f;
        f.w.Rule(3);
        const int e = f.w.Troop(1, battle::kTank, 6, 1);
        f.Begin();
        // Marks the enemy's hex as seen on each layer, for country 0. It follows Begin(), which
        // recomputes sight, and it is what separates the two runs: a seen enemy next to the stop
        // hex does not ambush.
        if (seen)
            for (int layer = 0; layer < kVisibilityLayers; ++layer)
                f.G().Visibility().SetSeen(0, 6, 1, layer);
        // An ambush uses up these six draws: a 0 for the hit chance, then five shots that miss.
        // The mover keeps its full strength, so its stop hex can be checked in both runs.
        Script(f.G(), {0, 99, 99, 99, 99, 99});  // hit chance, five misses
        f.G().MovePath().clear();
        for (int c = 1; c <= 5; ++c) f.G().MovePath().push_back({c, 1});
        f.G().ExecuteTroopCommand(5, 1, 0, 0, 0, true);
        EXPECT_EQ(f.G().moveAmbushed, seen ? 0 : 1);
        // Notice 6 reports the ambush and names the mover's list and index. It must appear exactly
        // when moveAmbushed is set.
        EXPECT_EQ(f.Logged("notice 6,0," + std::to_string(f.me)), !seen);
        if (!seen) {
            EXPECT_EQ(f.G().ambusherList, 1);
            EXPECT_EQ(f.G().ambusherIndex, e);
            // The ambushed side has no arm selected, so only the ambusher spends a round: its
            // ammunition drops from 10 to 9 while the mover's stays at 10.
            EXPECT_EQ(f.G().engagement.side[1].arm, -1);  // no return fire
            EXPECT_EQ(f.Me().ammo[0], 10);
            EXPECT_EQ(f.G().GetTroop(1, e)->ammo[0], 9);
        }
        EXPECT_TRUE(f.G().IsTroopStandingAt(5, 1, 2, 0, f.me));
    }
}

TEST(PathMove, SplitOffPartMeetsTheEnemiesTheMoveHadNotYetSeen) {
    Field f;
    f.w.Rule(3);
    // Replaces the mover: the constructor's tank stays on (0, 1) as index 0, and the commands now
    // act on this troop. Its sight of two hexes is needed for the last check.
    f.me = f.w.Troop(0, kInterceptor, 0, 2);          // sees two hexes
    const int e = f.w.Troop(1, battle::kTank, 4, 2);  // next to the split-off hex, two from the stop
    f.Begin();
    f.G().MovePath() = {{1, 2}, {2, 2}};
    Script(f.G(), {0, 99, 99, 99, 99, 99});
    // The first argument packs the hex for the new part, column in the low 16 bits and row above
    // them: 3 | 2 << 16 is (3, 2). The enemy on (4, 2) is next to that hex but two hexes from the
    // stop at (2, 2), so the ambush falls on the split-off part and not on the mover.
    f.G().ExecuteTroopCommand(2, 2, kCommandSplit, 3 | 2 << 16, 20, true);
    EXPECT_FALSE(f.G().moveAmbushed);
    EXPECT_EQ(f.G().splitAmbushed, 1);
    EXPECT_EQ(f.G().ambusherList, 1);
    EXPECT_EQ(f.G().ambusherIndex, e);
    EXPECT_TRUE(f.G().Visibility().IsVisible(0, 4, 2, 2));  // the sight along the path came after
}

// The ambush check is called directly for (5, 1), without a walk. First an ally stands next to the
// hex, then a troop of a missile list joins it on (6, 0), also next to the hex; neither sets
// moveAmbushed.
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
    // The same attack with two scripts. Six draws, a hit chance and five misses, leave the mover
    // alive on (2, 1); eleven zeros destroy it.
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
        // Read after Script(), so the difference below counts only the draws of the move and its
        // battle. It has to equal the length of the script: an extra or a missing draw would shift
        // every later random result in a game.
        const int before = f.G().RandomPool().Counter();
        f.G().ExecuteTroopCommand(5, 1, 0, 0, 0, true);
        EXPECT_EQ(f.G().RandomPool().Counter() - before, static_cast<int>(c.draws.size()));
        EXPECT_EQ(f.G().moveIntercepted, 1);
        EXPECT_EQ(f.G().interceptCol, 2);
        EXPECT_EQ(f.G().interceptRow, 1);
        // The column is checked for a survivor only; a destroyed troop is recognised by state 0
        // and by the empty cells below.
        if (!c.destroyed) {
            EXPECT_EQ(f.Me().col, 2);
        }
        EXPECT_EQ(f.Me().state == 0, c.destroyed);
        EXPECT_TRUE(f.Logged("notice 7,0," + std::to_string(f.me)));
        EXPECT_EQ(f.G().GetTroop(1, i)->ammo[0], 9);
        EXPECT_EQ(f.Logged("destroy 0," + std::to_string(f.me)), c.destroyed);
        // The old cell is empty in both runs, because the troop left it before the attack. (2, 1)
        // holds it only if it survived, and the hexes after the interception stay empty.
        EXPECT_EQ(f.G().IsTroopAtHex(2, 1, 2), !c.destroyed);  // a destroyed mover is not placed
        EXPECT_FALSE(f.G().IsTroopAtHex(0, 1, 2));
        for (int col = 3; col <= 5; ++col) EXPECT_FALSE(f.G().IsTroopAtHex(col, 1, 2));
    }
}

// The farther interceptor is added first and so has the lower index; an answer that simply took
// the first entry of the list would return it instead of the one on (2, 1).
TEST(PathMove, FindInterceptorTakesTheNearest) {
    Field f;
    f.w.Troop(1, kInterceptor, 4, 1);
    const int near = f.w.Troop(1, kInterceptor, 2, 1);
    f.Begin();
    // Only the troop's own column is changed, to put it one hex from the near interceptor and
    // three from the far one. The cell grid still has it on (0, 1).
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
    // With rule 1 off a neighbour does not hold the mover back. With it on each neighbour does,
    // unless rule 2 is on as well and the neighbour has no arm: the truck blocks under 1, 0 and
    // lets the mover pass under 1, 1.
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
    // Begin() has already marked hexes, so the marks are wiped first; the exact comparisons below
    // then see what the preview itself sets.
    g.ClearMarksEverywhere(0xFFFF);
    g.MarkPathPreview(0, 1, false);  // its own hex, nothing planned
    EXPECT_EQ(g.MarkAt(0, 1), kMarkActing | kMarkPathEnd);
    EXPECT_EQ(f.ui.log, std::vector<std::string>{"+0,1"});
    f.ui.log.clear();
    g.MarkPathPreview(3, 1, false);
    // Only the two path bits are compared, as the troop's own hex can carry other marks as well.
    // The end mark has moved from (0, 1) to (3, 1), while the start now counts as part of the way.
    EXPECT_EQ(g.MarkAt(0, 1) & (kMarkPath | kMarkPathEnd), kMarkPath);
    EXPECT_EQ(g.MarkAt(1, 1), kMarkPath);
    EXPECT_EQ(g.MarkAt(2, 1), kMarkPath);
    EXPECT_EQ(g.MarkAt(3, 1), kMarkPath | kMarkPathEnd);
    EXPECT_EQ(g.MarkAt(4, 1), 0);
    // The plus falls on the hex that carries the end mark; plain path hexes log a minus. The
    // repaints run from the start hex to the target.
    EXPECT_EQ(f.ui.log, (std::vector<std::string>{"-0,1", "-1,1", "-2,1", "+3,1"}));
    g.ClearMarksEverywhere(0xFFFF);
    // With true no way is traced: only (5, 2) gets path marks, and a hex on the way such as (3, 1)
    // stays at 0. A path mark alone makes a hex neither a target nor in range; that takes the bits
    // set in the next lines.
    g.MarkPathPreview(5, 2, true);  // straight: the hex alone
    EXPECT_EQ(g.MarkAt(5, 2), kMarkPath | kMarkPathEnd);
    EXPECT_EQ(g.MarkAt(3, 1), 0);
    EXPECT_FALSE(g.IsTargetMarked(5, 2) || g.IsRangeMarked(5, 2));
    g.SetHexMark(5, 2, kMarkFast);
    EXPECT_TRUE(g.IsRangeMarked(5, 2));
    g.SetHexMark(5, 2, 0x0004);
    EXPECT_TRUE(g.IsTargetMarked(5, 2));
}

// The first and last hex are repainted through the map request, which does not reach ui here, so
// of the two steps only the plus and the minus of the middle hex are logged. With keep-mark off,
// the end hex finally loses its moving mark.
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
    // With this flag off the request throws code 3 instead of being answered. The first repaint
    // already goes through the request, so the exception leaves before anything is logged.
    g.Requests().notificationsActive = false;  // the game is being stopped
    try {
        g.AnimateTroopMove(hexes, 0, false);
        ADD_FAILURE() << "no stop";
    } catch (const BRPCThinkProcActionExp& e) {
        EXPECT_EQ(e.code, 3);
    }
    EXPECT_TRUE(f.ui.log.empty());
}

// ---- The computer player's move ----------------------------------------------------------

namespace ai {

// Both lists are indices: weapons in the order of the AddWeapon calls and lands in the order of
// the AddLand calls in World(). A new entry has to be put in the same place in both the enum and
// the constructor.
enum Weapon { kTank, kSupplier, kCarrier, kInterceptor, kPara, kPlane };
enum Land { kPlain, kTown, kDropGround };
constexpr int kGround = 2;

// Puts low into the lower 16 bits and high above them, as the command arguments expect: Pack(3, 1)
// = 65539 is the hex (3, 1) for a split, and Pack(1, e) is troop e of list 1 for a fight.
int Pack(int low, int high) { return low | high << 16; }

// The map request's repaints land in the same log as the direct ones; other posts are kept.
struct Screen : BRPCFlowWindow {
    explicit Screen(Ui& u) : ui(u) {}
    Ui& ui;
    std::vector<uint32_t> posts;
    bool PostToMap(uint32_t msg, uintptr_t wParam, intptr_t lParam) override {
        if (msg == BRPCMsg::MapRepaintHex)
            ui.RepaintHex(static_cast<int>(wParam), static_cast<int>(lParam));
        else
            posts.push_back(msg);
        return false;  // not posted: the request is answered at once
    }
};

// A 7 x 3 plain with drop ground at (4, 1) and an own town of one stow slot at (5, 1). Countries
// 0 and 1 are computer enemies. Tank: 5 x 10, a gun of range 1, move 6, fuel 50, supplied by
// weapon type 11 (the supplier). Carrier: a truck with one bay for the tank's class.
// Interceptor: a tank of the type that holds a zone one hex around. Paratroops ride a plane.
struct World : fixture::Scenario {
    World() {
        AddLand(fixture::Land("plain", kLandBasic));
        BRPCLand town = fixture::Land("town", kLandBuilding);
        town.stowCapacity = 1;
        town.durability = 20;
        AddLand(town);
        BRPCLand drop = fixture::Land("drop", kLandBasic);
        drop.flags = kLandParatroops;
        AddLand(drop);
        // Builds 57 type lines with five zeros each, except T1, whose third number is 1. That
        // position is index 2, the ground layer, and gives weapon type 1 its zone of one hex; the
        // interceptor below is set to this type.
        std::vector<std::string> types;
        for (int i = 0; i < 57; ++i)
            types.push_back("T" + std::to_string(i) + (i == 1 ? ",0,0,1,0,0" : ",0,0,0,0,0"));
        G().ReadWeaponTypes(fixture::Lines(types));

        BRPCWeapon tank = Ground("tank", 5, 5, 2);
        battle::ArmAsTank(tank);
        // Matches the carrier's bay of class 0x10 further down, so a carrier takes this tank. The
        // paratroops and the plane are paired by 0x02 in the same way.
        tank.carriedClass = 0x10;
        tank.supplyBy = 0x0002;
        AddWeapon(tank);
        BRPCWeapon supplier = Ground("supplier", 11, 1, 6);
        supplier.arms[0].kind = kArmSupply;
        supplier.armSets[0].ammo[0] = 2;
        supplier.searchRadius[kGround] = 2;
        AddWeapon(supplier);
        BRPCWeapon carrier = Ground("carrier", 36, 1, 6);
        carrier.cargoBay[0] = 0x10;
        AddWeapon(carrier);
        // Copied once the tank is complete, so it has the same gun, fuel and move points. It
        // differs in its type, which brings the zone, and in its sight of two hexes.
        BRPCWeapon interceptor = tank;
        interceptor.weaponType = 1;
        interceptor.searchRadius[kGround] = 2;
        AddWeapon(interceptor);
        BRPCWeapon para = Ground("para", 37, 3, 9);
        para.flags = kWeaponParatroops;
        para.carriedClass = 0x02;
        AddWeapon(para);
        BRPCWeapon plane = fixture::Weapon("plane", 1, 5, 2, 10);
        plane.moveType = 16;
        plane.transportClass = 1;
        plane.cargoBay[0] = 0x02;
        AddWeapon(plane);
        Commit();
        Map({".......", "....DT.", "......."}, {{'.', kPlain}, {'D', kDropGround}, {'T', kTown}});
        G().CreateSpatialGrids();
        G().CreateDirtyHexGrid();
        Country(0, 2, 0x01);
        Country(1, 2, 0x02);
        Building(5, 1, 1);
        G().TurnState().viewer = 0;
        G().SetPathMoveServices(&ui);
        G().SetFlowWindow(&screen);
        // Has to be on for an ordinary move: with it off the map request throws, which ends the
        // command in the middle of the animation.
        G().Requests().notificationsActive = true;
    }
    static BRPCWeapon Ground(const char* name, int type, int machines, int moveType) {
        BRPCWeapon w = fixture::Weapon(name, kGround, type, machines, 10);
        w.moveType = static_cast<uint8_t>(moveType);
        w.armSets[0].move = 6;
        return w;
    }

    BRPCTroop& T(int list, int index) { return *G().GetTroop(list, index); }
    BRPCTroop& Me() { return T(0, me); }
    int Add(int list, int weapon, int col, int row) {
        // New troops go to the end of the list, and the returned index is the count before the
        // call. The first troop of a list is therefore 0, which the order Pack(1, 0) below relies
        // on.
        const int slot = G().Troops().List(list).count;
        Troop(list, slot, weapon, col, row);
        return slot;
    }
    bool Stands(int col, int row, int index) { return G().IsTroopStandingAt(col, row, kGround, 0, index); }
    void Rule(int i) { G().RulesInForce().SetRule(i, 1); }
    // The computer player's action: its own range for the troop (a budget beyond the move
    // points), then the move in the mode given.
    void Act(int col, int row, int command = 0, int a1 = 0, int a2 = 0, int mode = 0, bool withRange = true) {
        G().RecomputeVisibility();
        G().RecomputeZocAndJamming();
        // The game gets only a plain pointer to the range, so the World owns it and keeps it alive
        // past this call. The budget and zocPass have to be set before Compute(), which works out
        // the range from them.
        range = std::make_unique<BRPCMoveRange>(G(), 0, me);
        range->budget = 10;
        range->zocPass = zocPass;
        range->Compute();
        G().BeginComputerAction(0, me, withRange ? range.get() : nullptr);
        G().computerMoveMode = mode;
        // Taken after the case's setup, which may have lowered the fuel, so Burnt() counts what
        // this command used and not the distance from a full tank.
        fuelBefore = Me().fuel;
        ui.log.clear();
        G().ExecuteAiTroopCommand(col, row, command, a1, a2);
    }
    int Burnt() { return fuelBefore - Me().fuel; }

    Ui ui{G()};
    Screen screen{ui};
    std::unique_ptr<BRPCMoveRange> range;
    int me = -1;
    int fuelBefore = 0;
    uint8_t zocPass = 0;     // the range's own zones and interception areas, which its paths avoid
    int arg1 = 0, arg2 = 0;  // a case's command arguments
};

// The animation log of a computer move along hexes: every step's two repaints, and the last
// hex's final repaint unless the mark stays.
std::vector<std::string> Steps(const std::vector<BRPCHexPoint>& hexes, bool keepMark) {
    auto h = [](const char* s, BRPCHexPoint p) {
        return s + std::to_string(p.col) + "," + std::to_string(p.row);
    };
    std::vector<std::string> out;
    for (size_t i = 1; i < hexes.size(); ++i) {
        out.push_back(h("-", hexes[i - 1]));
        out.push_back(h("+", hexes[i]));
    }
    // With keepMark false, {(0, 1), (1, 1)} gives "-0,1", "+1,1", "-1,1"; with true the last entry
    // is missing. Unlike StepLog there is no leading repaint of the path's end.
    if (!keepMark) out.push_back(h("-", hexes.back()));
    return out;
}

}  // namespace ai

TEST(ComputerMove, StopHexFollowsHeldHexesMoveModesAndZones) {
    using ai::World;
    struct Case {
        const char* name;
        int actor;
        std::function<void(World&)> setup;
        int command, mode;
        int target;          // column on row 1
        int stopCol, burnt;  // burnt -1: not checked
    };
    auto none = [](World&) {};
    auto holder = [](World& w) { w.Add(0, ai::kTank, 5, 1); };
    auto nextToEnemy = [](World& w) {
        w.zocPass = 1;  // the range knows the hexes next to enemies
        w.Add(1, ai::kTank, 6, 1);
    };
    // The plain costs one fuel a hex, so a checked burnt value equals the stop column. The target
    // is mostly column 5, the town, and a 4 means that the walk was cut back by one hex; each
    // group of cases changes one condition at a time.
    const std::vector<Case> cases = {
        {"free walk", ai::kTank, none, 0, 0, 5, 5, 5},
        {"the move points end the walk", ai::kTank, [](World& w) { w.Me().fuel = 4; }, 0, 0, 6, 4, 4},
        {"own troops are passed, a held target stopped short of", ai::kTank,
         [](World& w) {
             w.Add(0, ai::kTank, 2, 1);
             w.Add(0, ai::kTank, 5, 1);
         },
         0, 0, 5, 4, 4},
        {"stow into the held town's free slot", ai::kTank, holder, kCommandStow, 0, 5, 5, 5},
        {"stow, the town full", ai::kTank,
         [](World& w) {
             // One tank stands on the town and another takes its single stow slot. With the slot
             // free the mover could still end on the held hex; now there is no room either on the
             // hex or in the building, and it stops on (4, 1).
             w.Add(0, ai::kTank, 5, 1);
             ASSERT_TRUE(w.G().GetBuilding(0).AddStowed(w.G(), 0, w.Add(0, ai::kTank, 6, 2)));
         },
         kCommandStow, 0, 5, 4, 4},
        {"arm change in the held town, stowing off: short of it", ai::kTank, holder, kCommandArmChange, 0, 5,
         4, 4},
        {"arm change in the held town, stowed there", ai::kTank,
         [](World& w) {
             // Rule 6 is the difference from the case above: with it the mover may be stowed for
             // the arm change, so the held town becomes a valid end. A stow command reaches the
             // town without this rule.
             w.Rule(6);
             w.Add(0, ai::kTank, 5, 1);
         },
         kCommandArmChange, 0, 5, 5, -1},
        {"arm change in the held town, its slots full", ai::kTank,
         [](World& w) {
             w.Rule(6);
             w.Add(0, ai::kTank, 5, 1);
             ASSERT_TRUE(w.G().GetBuilding(0).AddStowed(w.G(), 0, w.Add(0, ai::kTank, 6, 2)));
         },
         kCommandArmChange, 0, 5, 4, 4},
        {"arm change on a held hex without a building", ai::kTank,
         [](World& w) { w.Add(0, ai::kTank, 6, 1); }, kCommandArmChange, 0, 6, 5, -1},
        {"load into the named carrier", ai::kTank, [](World& w) { w.arg2 = w.Add(0, ai::kCarrier, 5, 1); },
         kCommandLoad, 0, 5, 5, 5},
        {"load, the carrier's bay taken", ai::kTank,
         [](World& w) {
             w.arg2 = w.Add(0, ai::kCarrier, 5, 1);
             // Index arg2 + 1 is the next free slot of list 0. This tank fills the carrier's only
             // bay, so the load has no place and the walk falls back to (4, 1).
             w.Aboard(0, w.arg2 + 1, ai::kTank, 0, w.arg2);
         },
         kCommandLoad, 0, 5, 4, 4},
        {"load, the arguments name no troop", ai::kTank,
         [](World& w) {
             // A carrier with a free bay does stand on the target, but the first argument names
             // list 150, so no carrier is found and the hex counts as held.
             w.Add(0, ai::kCarrier, 5, 1);
             w.arg1 = 150;
         },
         kCommandLoad, 0, 5, 4, 4},
        {"mode 0 goes next to an enemy", ai::kTank, nextToEnemy, 0, 0, 5, 5, 5},
        {"mode 1 never stops next to an enemy", ai::kTank, nextToEnemy, 0, 1, 5, 4, 4},
        {"mode 2 stops short, its hex unset", ai::kTank, none, 0, 2, 5, 4, 4},
        {"mode 2 stops short of its hex", ai::kTank,
         [](World& w) {
             w.G().computerTargetHex = {5, 1};
         },
         0, 2, 5, 4, 4},
        {"mode 2 with another hex goes all the way", ai::kTank,
         [](World& w) {
             // Mode 2 drops the last hex if the computer's target hex is the command's own target
             // or is not set. A different hex such as (2, 2) leaves the walk at its full five
             // hexes.
             w.G().computerTargetHex = {2, 2};
         },
         0, 2, 5, 5, 5},
        {"mode 3 never stops where it could supply a neighbour", ai::kSupplier,
         [](World& w) { w.Add(0, ai::kTank, 6, 1); }, 0, 3, 5, 4, 4},
        {"mode 4 never stops next to its supplier", ai::kTank,
         [](World& w) { w.Add(0, ai::kSupplier, 6, 1); }, 0, 4, 5, 4, 4},
        {"a zone of control ends the walk", ai::kTank,
         [](World& w) {
             w.Rule(1);
             w.Add(1, ai::kTank, 4, 0);  // next to (3, 1) and (4, 1)
         },
         0, 0, 5, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        // The mover is placed before the setup runs, so it has index 0 in each case and a setup
        // can change its fuel through Me().
        w.me = w.Add(0, c.actor, 0, 1);
        c.setup(w);
        w.Act(c.target, 1, c.command, w.arg1, w.arg2, c.mode);
        EXPECT_EQ(w.Me().col, c.stopCol);
        EXPECT_EQ(w.Me().row, 1);
        if (c.burnt >= 0) {
            EXPECT_EQ(w.Burnt(), c.burnt);
        }
        EXPECT_TRUE(w.Me().flags & kTroopActed);
        EXPECT_FALSE(w.Stands(0, 1, w.me));
        EXPECT_FALSE(w.G().moveAmbushed || w.G().moveIntercepted);
        // At the target itself the command may have stowed or loaded the mover, and then it has no
        // cell of its own. Only a walk that stopped short must leave it standing on its stop hex.
        if (c.stopCol != c.target) {
            EXPECT_TRUE(w.Stands(c.stopCol, 1, w.me));
        }
    }
}

TEST(ComputerMove, HeldTargetCommandsRunThere) {
    ai::World w;
    w.me = w.Add(0, ai::kTank, 0, 1);
    w.Add(0, ai::kTank, 5, 1);
    w.Act(5, 1, kCommandStow);
    EXPECT_TRUE(w.Me().flags & kTroopStowed);
    const BRPCStowSlot& slot = w.G().GetBuilding(0).stow[0];
    // The slot stores the list plus one, so list 0 appears as 1, while the troop index beside it
    // is stored as it is.
    EXPECT_EQ(slot.list, 1);
    EXPECT_EQ(slot.slot, w.me);

    ai::World v;
    v.me = v.Add(0, ai::kTank, 0, 1);
    const int carrier = v.Add(0, ai::kCarrier, 5, 1);
    v.Act(5, 1, kCommandLoad, 0, carrier);
    EXPECT_TRUE(v.Me().flags & kTroopAboard);
    // The carrier is stored as its index plus one: it is the second troop of list 0, index 1, so
    // the field holds 2. The carrier keeps the cell on (5, 1).
    EXPECT_EQ(v.Me().carrier, carrier + 1);
    EXPECT_TRUE(v.G().IsTroopStandingAt(5, 1, ai::kGround, 0, carrier));
}

TEST(ComputerMove, InterceptionEndsTheWalkAndTheInterceptorAttacks) {
    ai::World w;
    w.me = w.Add(0, ai::kTank, 0, 1);
    w.Rule(31);
    const int i = w.Add(1, ai::kInterceptor, 3, 0);  // intercepts on (2, 1), not (1, 1)
    battle::Script(w.G(), {0, 99, 99, 99, 99, 99});  // hit chance, five misses
    // Ordered to (5, 1), the mover comes within the interceptor's reach on its second hex. It ends
    // there, pays for two hexes and still counts as having acted.
    w.Act(5, 1);
    EXPECT_EQ(w.G().moveIntercepted, 1);
    EXPECT_EQ(w.G().interceptCol, 2);
    EXPECT_EQ(w.G().interceptRow, 1);
    EXPECT_EQ(w.Me().col, 2);
    EXPECT_TRUE(w.Stands(2, 1, w.me));
    EXPECT_EQ(w.T(1, i).ammo[0], 9);
    EXPECT_EQ(w.Me().ammo[0], 10);  // no return fire
    EXPECT_EQ(w.Burnt(), 2);
    EXPECT_TRUE(w.Me().flags & kTroopActed);
}

TEST(ComputerMove, AnUnseenEnemyNextToTheStopHexAmbushes) {
    for (bool seen : {false, true}) {
        SCOPED_TRACE(seen);
        ai::World w;
        w.me = w.Add(0, ai::kTank, 0, 1);
        w.Rule(3);  // fog of war
        const int e = w.Add(1, ai::kTank, 6, 1);
        battle::Script(w.G(), {0, 99, 99, 99, 99, 99});
        // Act() recomputes sight before the move, so the enemy has to be seen by a real troop here
        // rather than through a mark set by hand. The supplier stands next to it and sees two
        // hexes on the ground.
        if (seen) w.Add(0, ai::kSupplier, 6, 2);  // a scout of its own that sees the enemy
        w.Act(5, 1);
        EXPECT_EQ(w.G().moveAmbushed, seen ? 0 : 1);
        EXPECT_EQ(w.T(1, e).ammo[0], seen ? 10 : 9);
        EXPECT_EQ(w.Me().ammo[0], 10);
        EXPECT_TRUE(w.Stands(5, 1, w.me));
        EXPECT_TRUE(w.Me().flags & kTroopActed);
    }
}

TEST(ComputerMove, SplitOffPartMeetsTheEnemiesTheMoveHadNotYetSeen) {
    ai::World w;
    w.Rule(3);
    w.me = w.Add(0, ai::kInterceptor, 0, 1);  // sees two hexes
    const int e = w.Add(1, ai::kTank, 4, 1);  // next to the split-off hex, two from the stop
    battle::Script(w.G(), {0, 99, 99, 99, 99, 99});
    // The new part goes to (3, 1), next to the enemy, while the mover stops on (2, 1), two hexes
    // away and within its own sight. The ambush on the part is settled with the sight from before
    // the move; the enemy's hex becomes visible only afterwards.
    w.Act(2, 1, kCommandSplit, ai::Pack(3, 1), 20);
    EXPECT_FALSE(w.G().moveAmbushed);
    EXPECT_EQ(w.G().splitAmbushed, 1);
    EXPECT_EQ(w.G().ambusherList, 1);
    EXPECT_EQ(w.G().ambusherIndex, e);
    EXPECT_TRUE(w.G().Visibility().IsVisible(0, 4, 1, ai::kGround));
}

TEST(ComputerMove, FightIsPreparedFromTheTargetHex) {
    {
        SCOPED_TRACE("moved");
        ai::World w;
        w.me = w.Add(0, ai::kTank, 0, 1);
        const int e = w.Add(1, ai::kTank, 6, 1);
        // Two volleys of six draws, each a hit chance and five misses: first the attacker's, then
        // the return fire. Both troops survive, so the prepared sides can be read afterwards.
        battle::Script(w.G(), {0, 99, 99, 99, 99, 99, 0, 99, 99, 99, 99, 99});
        w.Act(5, 1, 1, ai::Pack(1, e), 0);
        const BRPCEngagementSide& a = w.G().engagement.side[0];
        // Mode is 1 because the troop moved before the fight, and its position is the hex it
        // reached; arm 0 is the second command argument.
        EXPECT_EQ(std::vector<int>({a.list, a.index, a.col, a.row, a.mode, a.arm}),
                  std::vector<int>({0, w.me, 5, 1, 1, 0}));
        EXPECT_EQ(w.G().engagement.side[1].list, 1);
        EXPECT_EQ(w.G().engagement.side[1].index, e);
        EXPECT_EQ(w.Me().ammo[0], 9);  // the fight ran
        EXPECT_EQ(w.Burnt(), 5);
    }
    {
        SCOPED_TRACE("stayed");  // mode 2 drops the only path hex
        ai::World w;
        w.me = w.Add(0, ai::kTank, 0, 1);
        const int e = w.Add(1, ai::kTank, 2, 1);
        w.Act(1, 1, 1, ai::Pack(1, e), 0, 2);
        const BRPCEngagementSide& a = w.G().engagement.side[0];
        // The side is set up for the ordered hex (1, 1) although the troop still stands on (0, 1),
        // and mode 0 says that it did not move. Since it is not on that hex no shot is fired, but
        // its action is spent.
        EXPECT_EQ(std::vector<int>({a.col, a.row, a.mode}), std::vector<int>({1, 1, 0}));
        EXPECT_EQ(w.Me().ammo[0], 10);  // not on the target: no fight
        EXPECT_TRUE(w.Stands(0, 1, w.me));
        EXPECT_TRUE(w.Me().flags & kTroopActed);
    }
}

TEST(ComputerMove, NothingHappensWithoutAPathOrAValidOrder) {
    struct Case {
        const char* name;
        int col, command, arg1, arg2;
        bool withRange;
    };
    // The enemy on (6, 1) is the first troop of list 1. The two arm cases aim at this valid
    // target, so only the arm, -1 or one past the last, can be the ground for refusing.
    const int enemy = ai::Pack(1, 0);
    for (const Case& c :
         {Case{"its own hex: an empty path", 0, 0, 0, 0, true},
          Case{"off the map: no path", 7, 0, 0, 0, true}, Case{"no range lent", 5, 0, 0, 0, false},
          Case{"a fight at nobody", 5, 1, ai::Pack(1, 5), 0, true},
          Case{"a fight at a missile list", 5, 1, ai::Pack(101, 0), 0, true},
          Case{"a fight with no arm", 5, 1, enemy, -1, true},
          Case{"a fight with an arm beyond the five", 5, 1, enemy, kArmCount, true}}) {
        SCOPED_TRACE(c.name);
        ai::World w;
        w.me = w.Add(0, ai::kTank, 0, 1);
        w.Add(1, ai::kTank, 6, 1);
        w.Act(c.col, 1, c.command, c.arg1, c.arg2, 0, c.withRange);
        EXPECT_TRUE(w.Stands(0, 1, w.me));
        EXPECT_EQ(w.Burnt(), 0);
        // A refused order leaves the troop free to act again, unlike a valid one that ends without
        // a step, which sets this flag.
        EXPECT_FALSE(w.Me().flags & kTroopActed);
        EXPECT_TRUE(w.ui.log.empty());
    }
}

// The exception comes out of the first repaint, before the move is entered in the troop or the
// cell grid. Position, cell and acted flag are therefore those from before the order, and no hex
// of the path holds a troop.
TEST(ComputerMove, AStopDuringTheAnimationLeavesTheTroopWhereItStood) {
    ai::World w;
    w.me = w.Add(0, ai::kTank, 0, 1);
    w.G().Requests().notificationsActive = false;  // the game is being stopped
    try {
        w.Act(5, 1);
        ADD_FAILURE() << "no stop";
    } catch (const BRPCThinkProcActionExp& e) {
        EXPECT_EQ(e.code, 3);
    }
    EXPECT_TRUE(w.Stands(0, 1, w.me));
    EXPECT_EQ(w.Me().col, 0);
    for (int c = 1; c < 7; ++c) EXPECT_FALSE(w.G().IsTroopAtHex(c, 1, ai::kGround)) << c;
    EXPECT_FALSE(w.Me().flags & kTroopActed);
}

TEST(ComputerMove, AirborneDropTakesOnlyTheFirstHex) {
    for (bool held : {false, true}) {
        SCOPED_TRACE(held);
        ai::World w;
        const int plane = w.Add(0, ai::kPlane, 3, 1);
        // The index the paratroops are about to get, read before they are put aboard the plane.
        w.me = w.G().Troops().List(0).count;
        w.Aboard(0, w.me, ai::kPara, 0, plane).SetArmSet(w.G(), 0);
        w.G().TerrainAt(3, 2).terrain = ai::kDropGround;  // a second place to jump to
        if (held) w.Add(0, ai::kTank, 4, 1);
        ASSERT_TRUE(w.G().CanAirborneDrop(0, w.me));
        // The order names (6, 1), but the drop ends on the first drop ground of the path, (4, 1).
        // If that hex is held, (3, 2) is not tried instead: the troop stays aboard at (3, 1) and
        // keeps its action.
        w.Act(6, 1, kCommandAirborneDrop);
        EXPECT_EQ(w.Me().col, held ? 3 : 4);
        EXPECT_EQ((w.Me().flags & kTroopAboard) != 0, held);
        EXPECT_EQ((w.Me().flags & kTroopActed) != 0, !held);
        EXPECT_EQ(w.Stands(4, 1, w.me), !held);
    }
}

TEST(ComputerMove, AnimationShowsWhatTheViewerSees) {
    struct Case {
        const char* name;
        int viewer, anim, target, mode;
        std::vector<std::string> log;
    };
    // The whole walk to (5, 1). An expected log that skips hexes still begins with (0, 1), because
    // the start is repainted even for a viewer who sees none of the way.
    const std::vector<BRPCHexPoint> row{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}};
    // The enemy scout at (6, 1) sees (4, 1) and (5, 1).
    const std::vector<Case> cases = {
        {"own country, every hex", 0, 0, 5, 0, ai::Steps(row, true)},
        {"own country, every second hex (1, 3, ...) and the last", 0, 1, 5, 0,
         ai::Steps({{0, 1}, {2, 1}, {4, 1}, {5, 1}}, true)},
        {"own country, the last hex", 0, 2, 5, 0, ai::Steps({{0, 1}, {5, 1}}, true)},
        {"the enemy, the hexes it sees", 1, 0, 5, 0, ai::Steps({{0, 1}, {4, 1}, {5, 1}}, true)},
        {"the enemy, the stop hex unseen", 1, 0, 3, 0, {"-0,1"}},
        {"no viewer country", 8, 0, 5, 0, {"-0,1"}},
        {"not moving, seen", 0, 0, 1, 2, {"-0,1", "+0,1"}},
        {"not moving, unseen", 1, 0, 1, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ai::World w;
        w.Rule(3);
        w.me = w.Add(0, ai::kTank, 0, 1);
        w.Add(1, ai::kSupplier, 6, 1);  // no arm: it never ambushes
        w.G().TurnState().viewer = static_cast<uint8_t>(c.viewer);
        w.G().Settings().troopMoveAnim = c.anim;
        w.Act(c.target, 1, 0, 0, 0, c.mode);
        EXPECT_EQ(w.ui.log, c.log);
        // After a walk the start hex still carries the acting mark. The mode 2 cases, in which the
        // only path hex is dropped and the troop stays, end without it.
        EXPECT_EQ((w.G().MarkAt(0, 1) & kMarkActing) != 0, c.mode == 0);
        EXPECT_TRUE(w.screen.posts.empty());
    }
}

TEST(ComputerMove, ATroopWithAnObjectiveRedrawsTheMap) {
    ai::World w;
    w.me = w.Add(0, ai::kTank, 0, 1);
    w.Me().objective = 0x02;
    w.Act(3, 1);
    // A troop with an objective asks for one redraw of the whole map. The moves above, made
    // without an objective, post nothing besides single hex repaints.
    EXPECT_EQ(w.screen.posts, std::vector<uint32_t>{BRPCMsg::MapRedraw});
}

}  // namespace
