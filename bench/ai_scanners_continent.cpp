// Every scanner kind of the computer player for every present unit of the large sample map,
// loaded through the real game and scenario loader with the shipped master data; figures per
// unit ("per_unit"). The turn start is prepared as the game flow does it (every country's start
// phase: jamming cleared, visibility, zones of control and jamming recomputed, home hex), the
// target countries chosen as the computer player chooses them on turn 1, and the home-distance
// maps built once, as they are warm during a turn. The borrowed-range scanners include the range
// they read: compare with BM_RangeOnly. BM_MapInfo reports the map's size, the unit and building
// counts, and how many countries in play got a target.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/scanner_bench.h"
#include "bench/scanner_runs.h"
#include "game/game.h"
#include "game/land.h"
#include "rules/ai_scanners.h"
#include "rules/ai_scanners_area.h"
#include "rules/ai_scanners_support.h"

namespace {

using scanbench::Unit;

const char* const kMap = BRK_PROGRAM_DIR "/map/continent.hxm";

// The computer player's choice of the country to play against on turn 1: the only candidate;
// else one at random among those whose home lies within a drawn distance; else the lowest
// building score; else the nearest home in straight hex distance. 8 when there is no candidate.
bool InPlay(const BRPCGame& g, int country) {
    const BRPCCountry& c = g.GetCountry(country);
    return c.player != 0 && c.participation == 1;
}

int ChooseTarget(BRPCGame& g, int country) {
    constexpr int kNone = 65535;
    std::vector<int> candidates, d(kCountryCount, kNone);
    const BRPCHexPoint home = g.GetHomeHex(country);
    for (int i = 0; i < kCountryCount; ++i) {
        if (i == country || !InPlay(g, i) || g.IsAllied(country, i)) continue;
        const BRPCHexPoint h = g.GetHomeHex(i);
        const int dist = g.GetHomeDistance(country, 6, h.col, h.row);
        d[i] = dist < 0 ? kNone : std::min(dist, kNone);
        candidates.push_back(i);
    }
    if (candidates.empty()) return 8;
    if (candidates.size() == 1) return candidates[0];
    const int r = g.Random(9, 15);
    std::vector<int> near;
    for (int i : candidates)
        if (d[i] < r + 12) near.push_back(i);
    if (!near.empty()) return near[static_cast<size_t>(g.Random(0, static_cast<int>(near.size()) - 1))];
    // Building score: the nearest building of each owner, one unreachable making it -1.
    std::vector<int> b(kCountryCount, 0);
    std::vector<bool> owns(kCountryCount, false);
    for (const BRPCBuilding& bd : g.Buildings()) {
        const int owner = bd.owner - 1;
        if (owner < 0 || owner >= kCountryCount) continue;
        const int dist = g.GetHomeDistance(country, 6, bd.col, bd.row);
        b[owner] = owns[owner] ? std::min(b[owner], dist) : dist;
        owns[owner] = true;
    }
    int best = -1;
    uint32_t bestScore = 0;
    for (int i : candidates) {
        if (d[i] >= kNone) continue;
        const uint32_t twice = static_cast<uint32_t>(2 * b[i]);
        const uint32_t score = std::min(static_cast<uint32_t>(d[i]), twice) + static_cast<uint32_t>(b[i]);
        if (best < 0 || score < bestScore) best = i, bestScore = score;
    }
    if (best >= 0) return best;
    int bestDistance = 0;
    for (int i : candidates) {
        const BRPCHexPoint h = g.GetHomeHex(i);
        const int dist = HexDistance({home.col, home.row}, {h.col, h.row});
        if (best < 0 || dist < bestDistance) best = i, bestDistance = dist;
    }
    return best;
}

struct Scene {
    std::unique_ptr<BRPCGame> game;
    std::vector<Unit> units;
    bool loaded = false;
};

void PrepareTurn(BRPCGame& g) {
    g.TurnState().turn = 1;
    for (int c = 0; c < kCountryCount; ++c)
        if (InPlay(g, c)) {
            g.TurnState().current = static_cast<uint16_t>(c);
            g.FlowStartPhaseRules(c);
        }
    g.TurnState().current = 0;
    g.TurnState().viewer = 0;
    for (int c = 0; c < kCountryCount; ++c)
        if (InPlay(g, c)) g.GetCountry(c).targetCountry = static_cast<uint16_t>(ChooseTarget(g, c));
    for (int c = 0; c <= kCountryCount; ++c)
        for (int m = 0; m < kMoveTypeCount; ++m) g.GetHomeDistance(c, m, 0, 0);
}

Scene& Continent() {
    static Scene s = [] {
        Scene x;
        BRPCGameSetup setup;
        setup.programFolder = BRK_PROGRAM_DIR "/";
        setup.useEnvironment = false;
        setup.createSaveFolders = false;
        x.game = std::make_unique<BRPCGame>(setup);
        x.game->CreateSpatialGrids();  // also names the grids' code for the linker, listed before game
        x.loaded = x.game->LoadScenarioFile(kMap);
        if (x.loaded) {
            PrepareTurn(*x.game);
            x.units = scanbench::CollectUnits(*x.game);
        }
        return x;
    }();
    return s;
}

// The scene, or null with the benchmark marked as failed when the map could not be loaded.
BRPCGame* Game(benchmark::State& state) {
    Scene& s = Continent();
    if (!s.loaded) state.SkipWithError("continent.hxm not loaded: build the maps and masterdata targets");
    return s.loaded ? s.game.get() : nullptr;
}

// Runs f(game, unit) for every unit on each iteration and reports the per-unit figure.
template <class F>
void ForEachUnit(benchmark::State& state, F&& f) {
    if (BRPCGame* g = Game(state)) scanbench::ForEachUnit(state, *g, Continent().units, f);
}

// The same with the unit's own range computed first, for the borrowed-range scanners.
template <class F>
void ForEachUnitRange(benchmark::State& state, F&& f) {
    if (BRPCGame* g = Game(state)) scanbench::ForEachUnitRange(state, *g, Continent().units, f);
}

int CountryOf(const Unit& u) { return u.list < kCountryCount ? u.list : 0; }

void BM_MapInfo(benchmark::State& state) {
    BRPCGame* g = Game(state);
    if (!g) return;
    for (auto _ : state) benchmark::DoNotOptimize(g->MapWidth());
    state.counters["width"] = g->MapWidth();
    state.counters["height"] = g->MapHeight();
    state.counters["units"] = static_cast<double>(Continent().units.size());
    state.counters["buildings"] = static_cast<double>(g->BuildingCount());
    int countries = 0, targeted = 0;
    for (int c = 0; c < kCountryCount; ++c)
        if (InPlay(*g, c)) ++countries, targeted += g->GetCountry(c).targetCountry < 8 ? 1 : 0;
    state.counters["countries"] = countries;
    state.counters["with_target"] = targeted;
}

void BM_RangeOnly(benchmark::State& state) { ForEachUnitRange(state, scanbench::RangeOnly); }

// ---- Scanners over a borrowed range ----

void BM_ReachableFree(benchmark::State& state) { ForEachUnitRange(state, scanbench::ReachableFree); }

void BM_StopHexes(benchmark::State& state) { ForEachUnitRange(state, scanbench::StopHexes); }

template <class Scanner>
void BM_ClearHex(benchmark::State& state) {
    ForEachUnitRange(state, scanbench::ClearHex<Scanner>);
}

void BM_AttackPosition(benchmark::State& state) { ForEachUnitRange(state, scanbench::AttackPosition); }

// ---- Scanners over the unit's own range ----

template <class Scanner>
void BM_Reach(benchmark::State& state) {
    ForEachUnit(state, scanbench::Reach<Scanner>);
}

template <class Scanner>
void BM_ReachNoBudget(benchmark::State& state) {
    ForEachUnit(state, scanbench::ReachNoBudget<Scanner>);
}

void BM_TerrainKind(benchmark::State& state) {
    constexpr uint32_t kCities = 1u << kLandLargeCity | 1u << kLandMediumCity | 1u << kLandSmallCity;
    ForEachUnit(state, [](BRPCGame& g, const Unit& u) {
        BRPCTerrainKindScanner s(g, u.list, u.index, -1, kCities);
        benchmark::DoNotOptimize(s.RunFromTroop());
    });
}

// range(0): mode 0 neutral buildings, 1 those of countries not allied.
void BM_BuildingTarget(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    ForEachUnit(state, [mode](BRPCGame& g, const Unit& u) {
        BRPCBuildingTargetScanner s(g, u.list, u.index);
        s.mode = mode;
        benchmark::DoNotOptimize(s.RunFromTroop());
    });
}

// Where the unit could take troops aboard itself.
void BM_UsableTerrain(benchmark::State& state) {
    ForEachUnit(state, [](BRPCGame& g, const Unit& u) {
        BRPCUsableTerrainScanner s(g, u.list, u.index, g.TroopWeapon(*g.GetTroop(u.list, u.index)));
        benchmark::DoNotOptimize(s.RunFromTroop());
    });
}

void BM_Withdraw(benchmark::State& state) { ForEachUnit(state, scanbench::Withdraw); }
void BM_RandomSafe(benchmark::State& state) { ForEachUnit(state, scanbench::RandomSafe); }
void BM_BuildingByOwner(benchmark::State& state) { ForEachUnit(state, scanbench::BuildingByOwner); }
void BM_RefitPoint(benchmark::State& state) { ForEachUnit(state, scanbench::RefitPoint); }
void BM_AttackTarget(benchmark::State& state) { ForEachUnit(state, scanbench::AttackTarget); }
void BM_FriendlyTroop(benchmark::State& state) { ForEachUnit(state, scanbench::FriendlyTroop); }
void BM_ObjectiveBuilding(benchmark::State& state) { ForEachUnit(state, scanbench::ObjectiveBuilding); }
void BM_MergePartner(benchmark::State& state) { ForEachUnit(state, scanbench::MergePartner); }

// ---- Scanners run around the unit's hex ----

void BM_SupplyNeed(benchmark::State& state) { ForEachUnit(state, scanbench::SupplyNeed); }

// The found-flag finders, radius 5 around the unit.
void BM_SimpleFinders(benchmark::State& state) {
    ForEachUnit(state, [](BRPCGame& g, const Unit& u) {
        const BRPCTroop& t = *g.GetTroop(u.list, u.index);
        const BRPCWeapon& w = g.TroopWeapon(t);
        const int country = CountryOf(u);
        BRPCMarkedGroundUnitScanner marked(g, country, true, true, true);
        marked.Run(t.col, t.row, 5);
        BRPCWeaponUnitScanner weapon(g, country, t.weapon);
        weapon.Run(t.col, t.row, 5);
        BRPCWithinDistanceScanner within(g.MapWidth(), g.MapHeight(), g.MapWidth() / 2, g.MapHeight() / 2,
                                         10);
        within.Run(t.col, t.row, 5);
        BRPCHostileZocScanner zoc(g, country, w.layer);
        zoc.Run(t.col, t.row, 5);
        BRPCEnemyCategoryScanner category(g, country, w.layer, w.role);
        category.Run(t.col, t.row, 5);
        BRPCForeignBuildingScanner foreign(g, country);
        foreign.Run(t.col, t.row, 5);
        benchmark::DoNotOptimize(marked.Found() + weapon.Found() + within.Found() + zoc.Found() +
                                 category.Found() + foreign.Found());
    });
}

// ---- Whole-map marks, once per country in play ----

template <void (*Mark)(const BRPCGame&, int, uint8_t*)>
void BM_CountryMarks(benchmark::State& state) {
    BRPCGame* g = Game(state);
    if (!g) return;
    std::vector<uint8_t> buffer(static_cast<size_t>(g->MapWidth()) * static_cast<size_t>(g->MapHeight()));
    int countries = 0;
    for (int c = 0; c < kCountryCount; ++c) countries += InPlay(*g, c) ? 1 : 0;
    for (auto _ : state)
        for (int c = 0; c < kCountryCount; ++c) {
            if (!InPlay(*g, c)) continue;
            std::fill(buffer.begin(), buffer.end(), uint8_t{0});
            Mark(*g, c, buffer.data());
            benchmark::DoNotOptimize(buffer.data());
        }
    state.counters["per_country"] = benchmark::Counter(
        countries, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_MapInfo)->Iterations(1);
BENCHMARK(BM_RangeOnly)->Unit(benchmark::kMillisecond);
// Borrowed range.
BENCHMARK(BM_ReachableFree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StopHexes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearHex<BRPCSafeHexScanner>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearHex<BRPCUnthreatenedHexScanner>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttackPosition)->Unit(benchmark::kMillisecond);
// Own range: general and area scanners.
BENCHMARK(BM_TerrainKind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildingTarget)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reach<BRPCCaptureTargetScanner>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reach<BRPCRangedTargetScanner>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reach<BRPCStrikeTargetScanner>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UsableTerrain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reach<BRPCUsableHexScanner>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Withdraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReachNoBudget<BRPCNearHomeHexScanner>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReachNoBudget<BRPCClosestStepScanner>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RandomSafe)->Unit(benchmark::kMillisecond);
// Own range: logistics and target scanners.
BENCHMARK(BM_BuildingByOwner)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefitPoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttackTarget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FriendlyTroop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reach<BRPCStowPlaceScanner>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectiveBuilding)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reach<BRPCFriendlyBuildingScanner>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reach<BRPCSupplyBuildingScanner>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergePartner)->Unit(benchmark::kMillisecond);
// Around the unit's hex.
BENCHMARK(BM_SupplyNeed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimpleFinders)->Unit(benchmark::kMillisecond);
// Whole-map marks.
BENCHMARK(BM_CountryMarks<MarkOwnAirZoc>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CountryMarks<MarkEnemyReach>)->Unit(benchmark::kMicrosecond);
