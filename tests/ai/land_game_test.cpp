// All-computer games on the sample maps with the built-in behaviours: what the computer did,
// counted from the units and buildings around each offer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "ai/computer_player.h"
#include "ai/think_codes.h"
#include "tests/ai/computer_game.h"
#include "tests/rules/flow_fixture.h"
#include "tests/support/shipped_game.h"

namespace {
struct Tally {
    std::mutex m;
    int captures = 0, attacks = 0, refits = 0, merges = 0, advances = 0, supplies = 0;
    std::vector<std::string> ghosts;
};

// Wraps every slot so that what an offer changed is counted.
void Instrument(BRPCThinkBehaviours& table, BRPCGame& g, Tally& tally) {
    for (int code = 0; code < kThinkCodeCount; ++code) {
        BRPCThinkBehaviour inner = table[code];
        if (!inner) continue;
        table[code] = [inner, code, &g, &tally](BRPCThinker& t, const BRPCThinkCommand& c, int i) {
            const int country = t.Country();
            std::vector<uint8_t> owners;
            for (const BRPCBuilding& b : g.Buildings()) owners.push_back(b.owner);
            const BRPCTroop before = *g.GetTroop(country, i);
            const int units = g.CountTroops(country);
            const bool answer = inner(t, c, i);
            const BRPCTroop& after = *g.GetTroop(country, i);
            std::lock_guard<std::mutex> lock(tally.m);
            for (size_t b = 0; b < owners.size(); ++b)
                if (g.GetBuilding(static_cast<int>(b)).owner == country + 1 && owners[b] != country + 1)
                    ++tally.captures;
            if (!(before.flags & kTroopFought) && (after.flags & kTroopFought)) ++tally.attacks;
            if (answer && code == static_cast<int>(BRPCThinkCode::Refit)) ++tally.refits;
            if (answer && code == static_cast<int>(BRPCThinkCode::SupplyUnits)) ++tally.supplies;
            if (answer && code == static_cast<int>(BRPCThinkCode::MergeWeak) &&
                g.CountTroops(country) < units)
                ++tally.merges;
            if (answer && (code == 14 || code == 15 || code == 18)) ++tally.advances;
            return answer;
        };
    }
}
}  // namespace

struct GameCase {
    const char* map;
    bool captures;  // the map's occupiers reach buildings within the turns played
    int turns;
};

class LandGame : public ::testing::TestWithParam<GameCase> {};

TEST_P(LandGame, ComputerCapturesAttacksAndKeepsItsRecordsSound) {
    BRPCGame g(fixture::ShippedSetup());
    ASSERT_TRUE(g.LoadScenarioFile(flowtest::ProgramMapPath(GetParam().map)));
    aitest::AllSidesToComputer(g);
    uint8_t* h = g.GetMapHeader();
    h[566] = static_cast<uint8_t>(GetParam().turns);  // then the game ends at the limit
    h[567] = 0;
    aitest::Unattended(g);

    Tally tally;
    BRPCThinkComputerPlayer player;
    aitest::KeepReports(player, tally.m, tally.ghosts);
    Instrument(player.Services().behaviours, g, tally);
    g.SetComputerPlayer(&player);
    aitest::FixDraws(g, 28);
    ASSERT_TRUE(aitest::PlayUntilFinished(g, 150));
    g.StopGamePlay();
    std::printf(
        "[%s] turn %d, game over %d: captures %d, attacks %d, refits %d, merges %d, supply runs %d, "
        "advances %d\n",
        GetParam().map, g.TurnState().turn, g.TurnState().gameOver, tally.captures, tally.attacks,
        tally.refits, tally.merges, tally.supplies, tally.advances);
    EXPECT_TRUE(tally.ghosts.empty()) << tally.ghosts.front();
    if (GetParam().captures) {
        EXPECT_GT(tally.captures, 0);
    }
    EXPECT_GT(tally.attacks, 0);
    EXPECT_GT(tally.advances, 0);
}

INSTANTIATE_TEST_SUITE_P(Maps, LandGame,
                         ::testing::Values(GameCase{"continent.hxm", false, 6},
                                           GameCase{"front.hxm", true, 6}),
                         [](const auto& info) {
                             std::string n = info.param.map;
                             return n.substr(0, n.find('.'));
                         });
