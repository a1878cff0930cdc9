// A campaign played through on the game-flow thread: the won first stage restarts the same
// thread into the second with the player's troops carried over, the window thread replaces the
// tables while the flow thread waits, and a stop at any point of the restart ends the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "game/lebytes.h"
#include "rules/flow_thread.h"
#include "tests/rules/flow_fixture.h"

using namespace flowtest;

namespace {

using Answer = BRPCGame::StageAnswer;

int CountPosts(FakeWindow& w, const std::string& prefix) {
    int n = 0;
    for (const std::string& p : w.Posts()) n += p.rfind(prefix, 0) == 0;
    return n;
}

std::vector<uint8_t> Bytes(const BRPCTroop& t) {
    std::vector<uint8_t> b;
    LeWriter w(b);
    t.Write(w);
    return b;
}

// Gives every troop of the player's list an experience of 500 + slot, so that each can be told
// apart after the stage change, and the flags a turn of play leaves behind.
void MarkPlayerTroops(BRPCGame& g, int p) {
    BRPCTroopList& list = g.Troops().List(p);
    for (int k = 0; k < list.count; ++k) {
        BRPCTroop& t = list.slots[k];
        if (!t.InUse()) continue;
        t.experience = static_cast<uint16_t>(500 + k);
        t.flags |= kTroopActed | kTroopFought | kTroopComputerMark;
    }
}

// Every marked troop of stage 1 (its experience at the game end) is in the player's list of
// stage 2 exactly once, unless it is a headquarters; placed ones stand in the occupancy layer.
void ExpectCarriedOnce(BRPCGame& g, int p, const std::vector<BRPCTroop>& atEnd, bool flagsFresh) {
    std::multiset<int> expected;  // the experience marks
    for (const BRPCTroop& t : atEnd)
        if (t.InUse() && t.experience >= 500 && g.TroopWeapon(t).weaponType != 39)
            expected.insert(t.experience);
    ASSERT_FALSE(expected.empty());
    const BRPCTroopList& list = g.Troops().List(p);
    int joined = 0;
    for (int k = 0; k < kTroopSlotsPerList; ++k) {
        const BRPCTroop& t = list.slots[k];
        if (!t.InUse() || t.experience < 500) continue;
        SCOPED_TRACE(k);
        auto it = expected.find(t.experience);
        ASSERT_NE(it, expected.end()) << "a troop that was not carried, or one carried twice";
        expected.erase(it);
        ++joined;
        if (flagsFresh) {
            EXPECT_EQ(t.flags & (kTroopActed | kTroopFought | kTroopComputerMark), 0);
        }
        if (t.Presence() != 1) {
            EXPECT_EQ(t.Presence(), 1000);  // a reserve: in the list, not on the map
            continue;
        }
        ASSERT_TRUE(g.IsOnMap(t.col, t.row));
        if (t.flags & (kTroopStowed | kTroopAboard)) continue;
        const int layer = g.GetRule(17) ? g.TroopWeapon(t).GetLayer() : 0;
        EXPECT_EQ(g.CellAt(t.col, t.row).list[layer], p + 1);
        EXPECT_EQ(g.CellAt(t.col, t.row).index[layer], k);
    }
    EXPECT_GT(joined, 0);
    // Only the unit limit keeps carried troops out.
    if (!expected.empty()) {
        EXPECT_EQ(g.CountTroops(p), g.GetCountry(p).troopLimit);
    }
}

}  // namespace

// The restart with a main window: the test thread answers the stage request as the main
// window does. Checked at the map-start wait of stage 2, before any phase has run.
TEST(FlowCampaign, AWonStageRestartsTheSameThreadIntoTheNextWithItsTroops) {
    CampaignFlowWorld world;
    BRPCGame& g = world.G();
    ASSERT_TRUE(world.LoadCampaign()) << "the program folder's sample campaign does not load";
    ASSERT_EQ(g.GetCampaignScenarioCount(), 2);
    const int p = g.CampaignState().player;
    MarkPlayerTroops(g, p);
    const int changed = g.Troops().List(p).count - 1;
    // During the stage the computer's step changes a troop: the copy is the one of the game end.
    world.computer.step = [&, p, changed](BRPCGame& game) {
        if (game.GetCampaignStage() == 1) game.GetTroop(p, changed)->experience = 900;
    };
    std::vector<BRPCTroop> atEnd;
    world.answer = [&](BRPCRequestSlot slot) {
        if (slot == BRPCRequestSlot::Report && g.restartFlag)  // the game-end report of stage 1
            for (int i = 0; i < g.GetCarryOverCount(); ++i) atEnd.push_back(*g.GetCarryOverTroop(i));
        return slot == BRPCRequestSlot::Pause ? 0 : 1;
    };
    bool flowWaitedDuringChange = false;
    int stageAtBriefing = 0;
    std::thread::id briefingThread;
    world.briefing = [&] {
        flowWaitedDuringChange = g.Requests().IsWaiting(BRPCRequestSlot::CampaignStage);
        stageAtBriefing = g.GetCampaignStage();
        briefingThread = std::this_thread::get_id();
    };
    bool inspected = false;
    world.alsoHold = [&](BRPCRequestSlot s) {
        return s == BRPCRequestSlot::MapStart && g.GetCampaignStage() == 2 && !inspected;
    };

    g.StartGamePlay();
    ASSERT_TRUE(world.PumpCampaignUntil(
        [&] { return g.GetCampaignStage() == 2 && g.Requests().IsWaiting(BRPCRequestSlot::MapStart); }));

    EXPECT_EQ(world.answers, std::vector<Answer>{Answer::Started});
    EXPECT_TRUE(flowWaitedDuringChange);
    EXPECT_EQ(stageAtBriefing, 2);
    EXPECT_EQ(briefingThread, std::this_thread::get_id());
    EXPECT_EQ(CountPosts(world.window, "main 1168 "), 1);  // stage 1's game end
    EXPECT_EQ(CountPosts(world.window, "main 1187 "), 1);  // the stage request
    EXPECT_EQ(CountPosts(world.window, "map 1129 "), 2);   // one display start a stage
    EXPECT_EQ(g.restartFlag.load(), 0);
    EXPECT_EQ(g.TurnState().turn, 0);
    EXPECT_EQ(g.GetCarryOverCount(), 0);
    EXPECT_TRUE(g.Requests().notificationsActive.load());
    ASSERT_FALSE(atEnd.empty());
    EXPECT_TRUE(
        std::any_of(atEnd.begin(), atEnd.end(), [](const BRPCTroop& t) { return t.experience == 900; }));
    ExpectCarriedOnce(g, p, atEnd, true);

    // The same stage change made directly from the game-end copy gives the same list, slot by slot.
    fixture::Scenario reference;
    BRPCGame& r = reference.G();
    ASSERT_TRUE(LoadProgramMasterData(r));
    ASSERT_TRUE(r.LoadCampaign(ProgramMapPath("campaign.hxc")));
    BRPCTroopList& l = r.Troops().List(p);
    l.count = static_cast<int>(atEnd.size());
    std::copy(atEnd.begin(), atEnd.end(), l.slots.get());
    r.CopyCarryOverTroops();
    ASSERT_TRUE(r.LoadNextCampaignStage());
    ASSERT_EQ(g.Troops().List(p).count, r.Troops().List(p).count);
    for (int k = 0; k < kTroopSlotsPerList; ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(Bytes(*g.GetTroop(p, k)), Bytes(*r.GetTroop(p, k)));
    }

    // Stage 2 is played on: its phases run and the player is asked for the action.
    inspected = true;
    const size_t logged = world.TakeLog().size();
    ASSERT_TRUE(
        world.PumpCampaignUntil([&] { return g.Requests().IsWaiting(BRPCRequestSlot::PlayerAction); }));
    EXPECT_GT(world.TakeLog().size(), logged);
    EXPECT_EQ(g.GetCampaignStage(), 2);
    world.BoundedStop();
    EXPECT_TRUE(g.IsFlowFinished());
}

// Without a main window nobody else reads the tables: the flow thread changes the stage
// itself, and starting play from it neither creates nor joins a thread.
TEST(FlowCampaign, WithoutAMainWindowTheFlowThreadChangesTheStageItself) {
    struct NoMainWindow : FakeWindow {
        bool PostToMain(uint32_t, uintptr_t, intptr_t) override { return false; }
    } window;
    CampaignFlowWorld world;
    BRPCGame& g = world.G();
    ASSERT_TRUE(world.LoadCampaign());
    g.SetFlowWindow(&window);
    const int p = g.CampaignState().player;
    MarkPlayerTroops(g, p);
    std::vector<BRPCTroop> atStart(g.Troops().List(p).slots.get(),
                                   g.Troops().List(p).slots.get() + g.Troops().List(p).count);
    int actionWaits = 0;  // counted on the test thread while the flow thread waits
    world.answer = [&](BRPCRequestSlot slot) {
        actionWaits += slot == BRPCRequestSlot::PlayerAction;
        return slot == BRPCRequestSlot::Pause ? 0 : 1;
    };
    world.alsoHold = [&](BRPCRequestSlot s) {
        return s == BRPCRequestSlot::PlayerAction && actionWaits == 1;
    };
    world.serveStage = false;  // no main window gets the stage request
    g.StartGamePlay();
    // The second action wait is stage 2's.
    ASSERT_TRUE(world.PumpCampaignUntil(
        [&] { return actionWaits == 1 && g.Requests().IsWaiting(BRPCRequestSlot::PlayerAction); }));
    EXPECT_EQ(g.GetCampaignStage(), 2);
    ExpectCarriedOnce(g, p, atStart, false);
    world.BoundedStop();
    EXPECT_TRUE(g.IsFlowFinished());
}

// A stop at any point of the restart ends the thread: no phase of stage 2 runs.
enum class StopAt { StageRequestWaiting, DuringBriefing, RightAfterAnswer };

class FlowCampaignStop : public ::testing::TestWithParam<StopAt> {};

TEST_P(FlowCampaignStop, EndsTheThreadWithoutPlayingTheNextStage) {
    const StopAt at = GetParam();
    CampaignFlowWorld world;
    BRPCGame& g = world.G();
    ASSERT_TRUE(world.LoadCampaign());
    size_t loggedAtEnd = 0;
    world.answer = [&](BRPCRequestSlot slot) {
        if (slot == BRPCRequestSlot::Report && g.restartFlag) loggedAtEnd = world.TakeLog().size();
        return slot == BRPCRequestSlot::Pause ? 0 : 1;
    };
    world.serveStage = at != StopAt::StageRequestWaiting;
    int briefings = 0;
    world.briefing = [&] {
        ++briefings;
        if (at == StopAt::DuringBriefing) g.RequestFlowStop();  // the main window closed meanwhile
    };
    if (at == StopAt::RightAfterAnswer) world.afterAnswer = [&] { g.RequestFlowStop(); };
    g.StartGamePlay();
    if (at == StopAt::StageRequestWaiting) {
        ASSERT_TRUE(world.PumpCampaignUntil(
            [&] { return g.IsCampaignStageAsked() && g.Requests().IsWaiting(BRPCRequestSlot::CampaignStage); }));
        world.BoundedStop();
        EXPECT_EQ(g.AnswerCampaignStage([&] { ++briefings; }), Answer::NotAsked);  // a late message
        EXPECT_EQ(g.GetCampaignStage(), 1);
    } else {
        ASSERT_TRUE(world.PumpCampaignUntil([&] { return g.IsFlowFinished(); }));
        EXPECT_EQ(world.answers, at == StopAt::DuringBriefing ? std::vector<Answer>{}
                                                              : std::vector<Answer>{Answer::Started});
        world.BoundedStop();
    }
    EXPECT_TRUE(g.IsFlowFinished());
    EXPECT_EQ(briefings, at == StopAt::StageRequestWaiting ? 0 : 1);
    EXPECT_GT(loggedAtEnd, 0u);
    EXPECT_EQ(world.TakeLog().size(), loggedAtEnd);
}

std::string StopAtName(const ::testing::TestParamInfo<StopAt>& info) {
    static const char* const kNames[] = {"StageRequestWaiting", "DuringBriefing", "RightAfterAnswer"};
    return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Restart, FlowCampaignStop,
                         ::testing::Values(StopAt::StageRequestWaiting, StopAt::DuringBriefing,
                                           StopAt::RightAfterAnswer),
                         StopAtName);

// A next stage that cannot be loaded: the window is told so and the thread ends.
TEST(FlowCampaign, ARefusedNextStageEndsTheThread) {
    CampaignFlowWorld world;
    BRPCGame& g = world.G();
    ASSERT_TRUE(world.LoadCampaign());
    std::vector<uint8_t>& image = g.CampaignFileImage();
    BRPCCampaignDirectory dir;
    ASSERT_TRUE(ParseCampaignDirectory(image.data(), image.size(), dir));
    image[dir.entries[2].offset] = 'Z';  // stage 2 is no map file any more
    ASSERT_TRUE(g.HasNextCampaignScenario());
    g.StartGamePlay();
    ASSERT_TRUE(world.PumpCampaignUntil([&] { return g.IsFlowFinished(); }));
    EXPECT_EQ(world.answers, std::vector<Answer>{Answer::Refused});
    EXPECT_EQ(g.GetCampaignStage(), 1);
    world.BoundedStop();
}

// A rule the flow runs itself (the missile flight, the interception pass) aborts when the game
// is stopped during one of its waits: the loop ends there, with no game end and no crash.
TEST(FlowGame, AnAbortThrownByAPhaseStepEndsTheLoop) {
    FlowWorld world(3);
    BRPCGame& g = world.G();
    g.flowPhaseObserver = [&](int c, int phase) {
        world.Log(std::to_string(c) + ":" + std::to_string(phase));
        if (c == 1 && phase == kPhaseMissile) throw BRPCThinkProcActionExp{3};
    };
    g.StartGamePlay();
    ASSERT_TRUE(world.PumpUntilFinished());
    const auto log = world.TakeLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "1:1");
    EXPECT_EQ(CountPosts(world.window, "main 1168 "), 0);
    EXPECT_EQ(g.TurnState().phase, kPhaseMissile);  // the step did not go on
    world.BoundedStop();
}
