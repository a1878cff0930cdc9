// The computer's country-turn time (its action phase and production planning, animations and
// pauses off) in whole all-computer games from a fixed seed: the 4-country sample map (40 x 30)
// and the large sample map. The reported time is per country-turn (manual time); the counters
// give the average units of the country whose turn it was and the time per unit, which should
// stay flat from the small map to the large one if a turn grows no faster than its units.
#include <benchmark/benchmark.h>

#include <string>

#include "tools/autoplay/autoplay_game.h"

namespace {

void PlayGame(benchmark::State& state, const char* map, int turns) {
    autoplay::Options o;
    o.programFolder = std::string(BRK_PROGRAM_DIR) + "/";
    o.mapPath = o.programFolder + "map/" + map;
    o.seed = 11;
    o.turnLimit = turns;
    autoplay::Result last;
    for (auto _ : state) {
        last = autoplay::Play(o);
        if (!last.loaded || !last.finished) {
            state.SkipWithError("the game did not run to its end");
            return;
        }
        state.SetIterationTime(last.computerMsPerCountryTurn / 1000.0);
    }
    state.counters["units"] = last.unitsPerCountryTurn;
    state.counters["longest_ms"] = last.maxComputerMsPerCountryTurn;
    state.counters["us_per_unit"] =
        last.unitsPerCountryTurn > 0 ? 1000.0 * last.computerMsPerCountryTurn / last.unitsPerCountryTurn : 0;
    state.counters["country_turns"] = last.countryTurns;
}

void BM_CountryTurnFront(benchmark::State& state) { PlayGame(state, "front.hxm", 20); }
void BM_CountryTurnContinent(benchmark::State& state) { PlayGame(state, "continent.hxm", 8); }

}  // namespace

BENCHMARK(BM_CountryTurnFront)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CountryTurnContinent)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
