// The computer player's area and safety scanners for every unit of the reference scene; figures
// per unit. The borrowed-range scanners include the range they read: compare with BM_RangeOnly.
// BM_*Nested run the same questions with a nested ring walk per hex, for comparison; the /wide
// variants use a copy of the scene whose zone radii are 3 and search radii 10.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/jammed_scene.h"
#include "bench/scanner_bench.h"
#include "bench/scanner_runs.h"
#include "bench/spatial_scene.h"
#include "rules/ai_scanners_area.h"
#include "rules/hex_walk.h"
#include "rules/move_range.h"

namespace {

using scanbench::Unit;

BRPCGame& Scene(bool wide = false) {
    static spatial::World w = MakeSpatialScene();
    static spatial::World wideScene = [] {
        spatial::World x = MakeSpatialScene();
        for (BRPCWeaponType& t : x.types)
            for (uint8_t& z : t.zocRadius) z = z ? 3 : 0;
        for (BRPCWeapon& weapon : x.weapons)
            for (uint8_t& r : weapon.searchRadius) r = 10;
        x.Commit();
        x.G().RecomputeVisibility();
        x.G().RecomputeZocAndJamming();
        scanbench::TargetNextCountry(x.G(), 8);
        return x;
    }();
    return wide ? wideScene.G() : w.G();
}

// Every troop slot of the side lists, each with its nearest troop of a country not allied.
const std::vector<Unit>& Units() {
    static const std::vector<Unit> units = [] {
        BRPCGame& g = Scene();
        scanbench::TargetNextCountry(g, 8);
        return scanbench::CollectUnits(g, {.presentOnly = false, .targetSides = kCountryCount});
    }();
    return units;
}

template <class F>
void ForEachUnit(benchmark::State& state, F&& f) {
    scanbench::ForEachUnit(state, Scene(), Units(), f);
}

template <class F>
void ForEachUnitRange(benchmark::State& state, F&& f, bool wide = false) {
    scanbench::ForEachUnitRange(state, Scene(wide), Units(), f);
}

void BM_RangeOnly(benchmark::State& state) { ForEachUnitRange(state, scanbench::RangeOnly); }

template <class Scanner>
void BM_ClearHex(benchmark::State& state) {
    ForEachUnitRange(state, scanbench::ClearHex<Scanner>, state.range(0) != 0);
}

// The same question with a nested walk for every hex that passes the cheap tests.
template <class MakeNested>
int NestedClearHexScan(BRPCGame& g, const BRPCMoveRange& r, const Unit& u, int reach, MakeNested&& nested) {
    const BRPCTroop& t = *g.GetTroop(u.list, u.index);
    const int layer = g.TroopWeapon(t).layer, points = t.GetMovePoints(g);
    int found = 0;
    WalkHexRings(g.MapWidth(), g.MapHeight(), r.originCol, r.originRow, r.budget,
                 [&](int c, int row, int, int, int) {
                     const int cost = r.GetCost(c, row);
                     if (cost < 0 || cost > points || g.IsTroopAtHex(c, row, layer)) return;
                     auto walk = nested();
                     walk.Run(c, row, reach);
                     found += walk.Found() ? 0 : 1;
                 });
    return found;
}

void BM_SafeHexNested(benchmark::State& state) {
    ForEachUnitRange(
        state,
        [](BRPCGame& g, const Unit& u, BRPCMoveRange& r) {
            const BRPCWeaponType& type =
                g.GetWeaponType(g.TroopWeapon(*g.GetTroop(u.list, u.index)).weaponType);
            const int layer = type.GetWidestZocLayer();
            const int target = u.list < 8 ? g.GetCountry(u.list).targetCountry : 8;
            benchmark::DoNotOptimize(NestedClearHexScan(
                g, r, u, type.zocRadius[layer], [&] { return BRPCHostileZocScanner(g, target, layer); }));
        },
        state.range(0) != 0);
}

void BM_UnthreatenedNested(benchmark::State& state) {
    ForEachUnitRange(
        state,
        [](BRPCGame& g, const Unit& u, BRPCMoveRange& r) {
            const BRPCWeapon& w = g.TroopWeapon(*g.GetTroop(u.list, u.index));
            benchmark::DoNotOptimize(NestedClearHexScan(g, r, u, w.GetMaxSearchRange(), [&] {
                return BRPCEnemyCategoryScanner(g, u.list, w.layer, w.role);
            }));
        },
        state.range(0) != 0);
}

void BM_AttackPosition(benchmark::State& state) { ForEachUnitRange(state, scanbench::AttackPosition); }

// The same on the scene whose guided attacks read the jamming cover (same troops and targets);
// units without a target are skipped before their range is built.
void BM_JammedAttackPosition(benchmark::State& state) {
    static spatial::World jammed = MakeJammedScene();
    scanbench::ForEachUnit(state, jammed.G(), Units(), [](BRPCGame& g, const Unit& u) {
        if (u.targetList < 0) return;
        BRPCMoveRange r(g, u.list, u.index);
        scanbench::PrepareUnitRange(g, u, r);
        scanbench::AttackPosition(g, u, r);
    });
}

void BM_Withdraw(benchmark::State& state) { ForEachUnit(state, scanbench::Withdraw); }

template <class Scanner>
void BM_Reach(benchmark::State& state) {
    ForEachUnit(state, scanbench::ReachNoBudget<Scanner>);
}

void BM_RandomSafe(benchmark::State& state) { ForEachUnit(state, scanbench::RandomSafe); }

void BM_MarkEnemyReach(benchmark::State& state) {
    scanbench::MarkEveryCountry<MarkEnemyReach>(state, Scene());
}

}  // namespace

BENCHMARK(BM_RangeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearHex<BRPCSafeHexScanner>)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SafeHexNested)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearHex<BRPCUnthreatenedHexScanner>)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnthreatenedNested)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttackPosition)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JammedAttackPosition)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Withdraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reach<BRPCNearHomeHexScanner>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reach<BRPCClosestStepScanner>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RandomSafe)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkEnemyReach)->Unit(benchmark::kMicrosecond);
