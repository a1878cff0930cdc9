// An all-computer game on the large sample map with the built-in behaviours: the event log of
// what the transports, recon aircraft, warships and transforming units did, read from the units
// around each offer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ai/computer_player.h"
#include "ai/think_codes.h"
#include "tests/ai/computer_game.h"
#include "tests/rules/flow_fixture.h"
#include "tests/support/shipped_game.h"

namespace {
struct EventLog {
    std::mutex m;
    std::vector<std::string> lines;
    int boarded = 0, carried = 0, landed = 0, recon = 0, patrols = 0, transforms = 0;
    std::vector<std::string> ghosts;
    void Add(int turn, int country, int unit, const std::string& what) {
        lines.push_back("turn " + std::to_string(turn) + " country " + std::to_string(country) + " unit " +
                        std::to_string(unit) + ": " + what);
    }
};

// Wraps every slot so that what an offer changed is written to the log.
void Instrument(BRPCThinkBehaviours& table, BRPCGame& g, EventLog& log) {
    for (int code = 0; code < kThinkCodeCount; ++code) {
        BRPCThinkBehaviour inner = table[code];
        if (!inner) continue;
        table[code] = [inner, code, &g, &log](BRPCThinker& t, const BRPCThinkCommand& c, int i) {
            const int country = t.Country();
            const BRPCTroop before = *g.GetTroop(country, i);
            const bool answer = inner(t, c, i);
            const BRPCTroop& after = *g.GetTroop(country, i);
            const BRPCWeapon& w = g.TroopWeapon(after);
            const bool moved = before.col != after.col || before.row != after.row;
            const int turn = g.TurnState().turn;
            std::lock_guard<std::mutex> lock(log.m);
            if (!(before.flags & kTroopAboard) && (after.flags & kTroopAboard)) {
                ++log.boarded;
                log.Add(turn, country, i, "boarded a transport");
            }
            if ((before.flags & kTroopAboard) && !(after.flags & kTroopAboard)) {
                ++log.landed;
                log.Add(turn, country, i, "left its transport");
            }
            if (moved && (before.flags & kTroopCarrying) && (after.flags & kTroopCarrying)) {
                ++log.carried;
                log.Add(turn, country, i, "carried its cargo");
            }
            if (answer && code == static_cast<int>(BRPCThinkCode::ReconFlight) &&
                after.orderCode == BRPCAiMission::ReconFlight && moved) {
                ++log.recon;
                log.Add(turn, country, i, "flew recon");
            }
            if (moved && w.layer > 2 && after.orderCode == BRPCAiMission::PatrolSea) {
                ++log.patrols;
                log.Add(turn, country, i, "patrolled at sea");
            }
            if (before.weapon != after.weapon) {
                ++log.transforms;
                log.Add(turn, country, i, "transformed");
            }
            return answer;
        };
    }
}
}  // namespace

TEST(AirSeaGame, LargeMapLogShowsTransportsAndRecon) {
    BRPCGame g(fixture::ShippedSetup());
    ASSERT_TRUE(g.LoadScenarioFile(flowtest::ProgramMapPath("continent.hxm")));
    aitest::AllSidesToComputer(g);
    uint8_t* h = g.GetMapHeader();
    h[566] = 12;  // then the game ends at the limit
    h[567] = 0;
    // The map's rule class hides what no own unit sees, and a recon flight only picks seen hexes
    // near the target building: in twelve turns from the home airports none is ever seen. The
    // flights are watched here with everything in sight.
    g.RulesInForce().SetRule(3, 0);
    // The planner buys few aircraft in so short a game: every country starts with a recon
    // aircraft at an airport near the front.
    int reconWeapon = -1;
    for (int k = 0; k < g.GetWeaponCount() && reconWeapon < 0; ++k)
        if (g.GetWeapon(k).available && g.GetWeapon(k).role == BRPCWeaponRole::Recon &&
            g.GetWeapon(k).layer == 0)
            reconWeapon = k;
    ASSERT_GE(reconWeapon, 0);
    int placed = 0;
    for (int c = 0; c < kCountryCount; ++c) {
        if (g.GetCountry(c).player == 0 || g.GetCountry(c).participation != 1) continue;
        // At the own airport nearest another country's building, free in the air.
        int best = -1, bestDistance = 0;
        for (const BRPCBuilding& own : g.Buildings()) {
            if (own.owner != c + 1 || g.BuildingLand(own).kind != kLandAirport ||
                g.IsTroopAtHex(own.col, own.row, 0))
                continue;
            for (const BRPCBuilding& other : g.Buildings()) {
                if (other.owner == 0 || other.owner == c + 1) continue;
                const int d = HexDistance({own.col, own.row}, {other.col, other.row});
                if (best < 0 || d < bestDistance) {
                    best = static_cast<int>(&own - g.Buildings().data());
                    bestDistance = d;
                }
            }
        }
        if (best < 0) continue;
        g.GetCountry(c).funds += 100000;
        if (g.ProduceTroop(g.GetBuilding(best).col, g.GetBuilding(best).row, c, reconWeapon, false) >= 0)
            ++placed;
        g.GetCountry(c).funds -= 100000;
    }
    ASSERT_GT(placed, 0);
    aitest::Unattended(g);

    EventLog log;
    BRPCThinkComputerPlayer player;
    aitest::KeepReports(player, log.m, log.ghosts);
    Instrument(player.Services().behaviours, g, log);
    g.SetComputerPlayer(&player);
    aitest::FixDraws(g, 29);
    const bool finished = aitest::PlayUntilFinished(g, aitest::kGameWallLimitSeconds);
    g.StopGamePlay();
    ASSERT_TRUE(finished);
    std::printf(
        "[continent] turn %d: boarded %d, carried %d, landed %d, recon %d, patrols %d, transforms %d\n",
        g.TurnState().turn, log.boarded, log.carried, log.landed, log.recon, log.patrols, log.transforms);
    for (size_t k = 0; k < log.lines.size() && k < 12; ++k) std::printf("  %s\n", log.lines[k].c_str());
    EXPECT_TRUE(log.ghosts.empty()) << log.ghosts.front();
    EXPECT_GT(log.boarded, 0);
    EXPECT_GT(log.carried, 0);
    EXPECT_GT(log.recon, 0);
}
