// Whole games on the sample maps with every country played by the computer, from a fixed
// seed to the game's end: what they must keep (limits, funds, a consistent unit index), that
// they are deterministic, and that a game saved and loaded mid-way ends the same.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <cstdio>
#include <string>

#include "tools/autoplay/autoplay_game.h"

namespace {
// Instrumented builds run many times slower: they play each map to a shorter turn limit, which
// still ends the game by the victory rules.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kInstrumentedTurnLimit = 6;
#else
constexpr int kInstrumentedTurnLimit = 0;
#endif

struct GameCase {
    const char* map;
    int snapshotTurn;
    int turnLimit;  // 0: the map's own
};

autoplay::Options OptionsFor(const char* map, uint32_t seed) {
    autoplay::Options o;
    o.programFolder = std::string(BRK_PROGRAM_DIR) + "/";
    o.mapPath = o.programFolder + "map/" + map;
    o.seed = seed;
    o.wallLimit = std::chrono::seconds(240);
    return o;
}

// What every finished game must show.
void CheckGame(const autoplay::Result& r) {
    ASSERT_TRUE(r.loaded);
    EXPECT_TRUE(r.finished);
    EXPECT_NE(r.gameOver, 0);
    EXPECT_GE(r.winner, 0) << "no country won by the victory rules";
    EXPECT_GT(r.countryTurns, 0);
    EXPECT_GT(r.unitsBought, 0) << "the planner bought nothing all game";
    EXPECT_TRUE(r.limitFaults.empty()) << r.limitFaults.front();
    EXPECT_TRUE(r.ghostReports.empty()) << r.ghostReports.front();
}

void Print(const char* map, const autoplay::Result& r) {
    std::printf(
        "[%s] turns %d, game over %d, winner %d, %d country turns at %.2f ms (longest %.2f), "
        "units bought %d, ghost reports %zu, digest %016llx\n",
        map, r.turns, r.gameOver, r.winner, r.countryTurns, r.msPerCountryTurn, r.maxMsPerCountryTurn,
        r.unitsBought, r.ghostReports.size(), static_cast<unsigned long long>(r.digest));
}
}  // namespace

class WholeGame : public ::testing::TestWithParam<GameCase> {};

TEST_P(WholeGame, RunsToItsEndTheSameWayTwiceAndAfterASaveAndLoad) {
    const GameCase& c = GetParam();
    autoplay::Options o = OptionsFor(c.map, 7);
    o.snapshotTurn = c.snapshotTurn;
    o.turnLimit = c.turnLimit;
    if (kInstrumentedTurnLimit > 0) {
        o.turnLimit = kInstrumentedTurnLimit;
        o.snapshotTurn = kInstrumentedTurnLimit / 2;
    }
    const autoplay::Result first = autoplay::Play(o);
    Print(c.map, first);
    CheckGame(first);
    ASSERT_FALSE(first.snapshot.empty());

    const autoplay::Result second = autoplay::Play(o);
    EXPECT_EQ(second.digest, first.digest) << "the same seed played a different game";
    EXPECT_EQ(second.turns, first.turns);
    EXPECT_EQ(second.winner, first.winner);

    autoplay::Options resumed = OptionsFor(c.map, 7);
    resumed.savedGame = &first.snapshot;
    const autoplay::Result loaded = autoplay::Play(resumed);
    ASSERT_TRUE(loaded.loaded);
    EXPECT_TRUE(loaded.finished);
    EXPECT_TRUE(loaded.limitFaults.empty());
    EXPECT_EQ(loaded.digest, first.digest)
        << "saved at turn " << o.snapshotTurn << " and loaded, the game ended differently";
    EXPECT_EQ(loaded.winner, first.winner);
    EXPECT_TRUE(loaded.ghostReports.empty());
}

INSTANTIATE_TEST_SUITE_P(Maps, WholeGame,
                         // The large map plays 40 of its 200 turns, so the suite stays short.
                         ::testing::Values(GameCase{"duel.hxm", 2, 0}, GameCase{"front.hxm", 3, 0},
                                           GameCase{"continent.hxm", 20, 40}),
                         [](const auto& info) {
                             std::string n = info.param.map;
                             return n.substr(0, n.find('.'));
                         });

// The harness itself: a broken expectation and a changed game must both be caught.
TEST(WholeGameHarness, CatchesABrokenExpectationAndAChangedGame) {
    autoplay::Options o = OptionsFor("duel.hxm", 3);
    o.turnLimit = 4;
    o.snapshotTurn = 2;
    const autoplay::Result r = autoplay::Play(o);
    ASSERT_TRUE(r.finished);
    autoplay::Result broken = r;
    broken.limitFaults.push_back("turn 3 country 0: funds -10, units 31/30");
    EXPECT_NONFATAL_FAILURE(CheckGame(broken), "funds -10");

    // One changed byte of the saved game (a country's funds) gives another final digest.
    BRPCGameSetup setup;
    setup.programFolder = o.programFolder;
    setup.useEnvironment = false;
    setup.createSaveFolders = false;
    BRPCGame g(setup);
    ASSERT_TRUE(g.ReadSave(r.snapshot.data(), r.snapshot.size()));
    g.GetCountry(0).funds += 5000;
    std::vector<uint8_t> changed;
    g.WriteSave(changed);
    autoplay::Options resumed = o;
    resumed.savedGame = &changed;
    const autoplay::Result other = autoplay::Play(resumed);
    ASSERT_TRUE(other.finished);
    EXPECT_NE(other.digest, r.digest);
}
