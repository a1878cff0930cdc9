// All-computer games on the sample maps with the built-in behaviours: what the computer did,
// counted from the units and buildings around each offer (its event log).
#include <gtest/gtest.h>

#include <algorithm>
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
#include "tools/autoplay/autoplay_game.h"
#include "tests/support/shipped_game.h"

namespace {
// Instrumented builds run many times slower: they play at most a few turns of each game.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kInstrumentedTurns = 6;
#else
constexpr int kInstrumentedTurns = 0;
#endif

struct Tally {
    std::mutex m;
    int captures = 0, attacks = 0, refits = 0, merges = 0, advances = 0, supplies = 0;
    int rangedFire = 0, airStrikes = 0, bombings = 0, missiles = 0;
    std::vector<std::string> ghosts;
};

// Wraps every slot so that what an offer changed is counted.
void Instrument(BRPCThinkBehaviours& table, BRPCGame& g, Tally& tally) {
    for (int code = 0; code < kThinkCodeCount; ++code) {
        BRPCThinkBehaviour inner = table[code];
        if (!inner) continue;
        table[code] = [inner, code, &g, &tally](BRPCThinker& t, const BRPCThinkCommand& c, int i) {
            const int country = t.Country();
            std::vector<uint8_t> owners, durability;
            for (const BRPCBuilding& b : g.Buildings())
                owners.push_back(b.owner), durability.push_back(b.durability);
            if (code == static_cast<int>(BRPCThinkCode::MissileBases)) {
                const int stock = g.GetBuilding(i).missileStock;
                const bool answer = inner(t, c, i);
                std::lock_guard<std::mutex> lock(tally.m);
                if (g.GetBuilding(i).missileStock < stock) ++tally.missiles;
                return answer;
            }
            const BRPCTroop before = *g.GetTroop(country, i);
            const int units = g.CountTroops(country);
            const bool answer = inner(t, c, i);
            const BRPCTroop& after = *g.GetTroop(country, i);
            std::lock_guard<std::mutex> lock(tally.m);
            for (size_t b = 0; b < owners.size(); ++b)
                if (g.GetBuilding(static_cast<int>(b)).owner == country + 1 && owners[b] != country + 1)
                    ++tally.captures;
            const bool fought = !(before.flags & kTroopFought) && (after.flags & kTroopFought);
            if (fought) ++tally.attacks;
            if (fought && (code == 5 || code == 8 || code == 23 || code == 38)) ++tally.rangedFire;
            if (fought && g.TroopWeapon(after).layer <= kAiLowAirLayer) ++tally.airStrikes;
            if (code == 21 || code == 32)
                for (size_t b = 0; b < durability.size(); ++b)
                    if (g.GetBuilding(static_cast<int>(b)).durability < durability[b]) ++tally.bombings;
            if (code == static_cast<int>(BRPCThinkCode::LaunchMissile) && after.reload > before.reload)
                ++tally.missiles;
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
    unsigned seed;
    bool captures;  // the map's occupiers reach buildings within the turns played
    int turns;
    bool rangedAndAir;  // the map's artillery and aircraft meet enemies within the turns played
    // Units go back for supplies and two worn units merge. Merges are rare (a worn unit first
    // looks for a supply building; the partner must have acted and be within one move): the
    // seed is one whose game has them, the first in its sixth turn (the instrumented builds'
    // last).
    bool refitsAndMerges;
};

class LandGame : public ::testing::TestWithParam<GameCase> {};

TEST_P(LandGame, ComputerCapturesAttacksAndKeepsItsRecordsSound) {
    BRPCGame g(fixture::ShippedSetup());
    ASSERT_TRUE(g.LoadScenarioFile(flowtest::ProgramMapPath(GetParam().map)));
    // Played under the rules the new-game flow starts the map with: a map that names only its
    // rule class and leaves its own option digits at 0 is played with that class's options.
    autoplay::ApplyMapRuleClass(g);
    aitest::AllSidesToComputer(g);
    uint8_t* h = g.GetMapHeader();
    const int turns =
        kInstrumentedTurns > 0 ? std::min(kInstrumentedTurns, GetParam().turns) : GetParam().turns;
    h[566] = static_cast<uint8_t>(turns);  // then the game ends at the limit
    h[567] = 0;
    aitest::Unattended(g);

    Tally tally;
    BRPCThinkComputerPlayer player;
    aitest::KeepReports(player, tally.m, tally.ghosts);
    Instrument(player.Services().behaviours, g, tally);
    g.SetComputerPlayer(&player);
    aitest::FixDraws(g, GetParam().seed);
    const bool finished = aitest::PlayUntilFinished(g, aitest::kGameWallLimitSeconds);
    g.StopGamePlay();
    ASSERT_TRUE(finished);
    std::printf(
        "[%s] turn %d, game over %d: captures %d, attacks %d, refits %d, merges %d, supply runs %d, "
        "advances %d, ranged fire %d, air strikes %d, bombings %d, missiles %d\n",
        GetParam().map, g.TurnState().turn, g.TurnState().gameOver, tally.captures, tally.attacks,
        tally.refits, tally.merges, tally.supplies, tally.advances, tally.rangedFire, tally.airStrikes,
        tally.bombings, tally.missiles);
    EXPECT_TRUE(tally.ghosts.empty()) << tally.ghosts.front();
    if (GetParam().captures) {
        EXPECT_GT(tally.captures, 0);
    }
    EXPECT_GT(tally.attacks, 0);
    EXPECT_GT(tally.advances, 0);
    if (GetParam().rangedAndAir) {
        EXPECT_GT(tally.rangedFire, 0);
        EXPECT_GT(tally.airStrikes, 0);
    }
    if (GetParam().refitsAndMerges) {
        EXPECT_GT(tally.refits, 0);
        EXPECT_GT(tally.merges, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Maps, LandGame,
                         ::testing::Values(GameCase{"continent.hxm", 28, false, 20, true, false},
                                           GameCase{"front.hxm", 201, true, 20, true, true}),
                         [](const auto& info) {
                             std::string n = info.param.map;
                             return n.substr(0, n.find('.'));
                         });
