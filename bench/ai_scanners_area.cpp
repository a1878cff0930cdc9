// The computer player's area and safety scanners for every unit of the reference scene; figures
// per unit. The borrowed-range scanners include the range they read: compare with BM_RangeOnly.
// BM_*Nested run the same questions with a nested ring walk per hex, for comparison; the /wide
// variants use a copy of the scene whose zone radii are 3 and search radii 10.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/jammed_scene.h"
#include "bench/spatial_scene.h"
#include "rules/ai_scanners_area.h"
#include "rules/hex_walk.h"
#include "rules/move_range.h"

namespace {

struct Unit {
    int list, index;
    int targetList, targetIndex;  // the nearest troop of a country not allied, -1 none
};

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
        for (int c = 0; c < 8; ++c) x.G().GetCountry(c).targetCountry = static_cast<uint16_t>((c + 1) % 8);
        return x;
    }();
    return wide ? wideScene.G() : w.G();
}

const std::vector<Unit>& Units() {
    static const std::vector<Unit> units = [] {
        std::vector<Unit> out;
        BRPCGame& g = Scene();
        for (int c = 0; c < 8; ++c) g.GetCountry(c).targetCountry = static_cast<uint16_t>((c + 1) % 8);
        for (int list = 0; list < 9; ++list)
            for (int i = 0; i < g.Troops().List(list).count; ++i) {
                const BRPCTroop& t = *g.GetTroop(list, i);
                Unit u{list, i, -1, -1};
                int best = 1 << 30;
                for (int side = 0; side < 8; ++side) {
                    if (g.IsAllied(list, side)) continue;
                    for (int k = 0; k < g.Troops().List(side).count; ++k) {
                        const BRPCTroop& e = *g.GetTroop(side, k);
                        const int d = HexDistance({t.col, t.row}, {e.col, e.row});
                        if (d < best) best = d, u.targetList = side, u.targetIndex = k;
                    }
                }
                out.push_back(u);
            }
        return out;
    }();
    return units;
}

void PerUnit(benchmark::State& state) {
    state.counters["per_unit"] =
        benchmark::Counter(static_cast<double>(Units().size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <class F>
void ForEachUnitRange(F&& f, bool wide = false) {
    BRPCGame& g = Scene(wide);
    for (const Unit& u : Units()) {
        BRPCMoveRange range(g, u.list, u.index);
        range.budget = g.GetTroop(u.list, u.index)->GetMovePoints(g);
        range.zocPass = 1;
        range.Compute();
        range.MarkStopHexes(nullptr, nullptr);
        f(u, range);
    }
}

void BM_RangeOnly(benchmark::State& state) {
    for (auto _ : state)
        ForEachUnitRange([](const Unit&, BRPCMoveRange& r) { benchmark::DoNotOptimize(&r); });
    PerUnit(state);
}

template <class Scanner>
void BM_ClearHex(benchmark::State& state) {
    const bool wide = state.range(0) != 0;
    BRPCGame& g = Scene(wide);
    for (auto _ : state)
        ForEachUnitRange(
            [&g](const Unit& u, BRPCMoveRange& r) {
                Scanner s(g, r, u.list, u.index);
                benchmark::DoNotOptimize(s.Run(r.originCol, r.originRow, r.budget));
            },
            wide);
    PerUnit(state);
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
    const bool wide = state.range(0) != 0;
    BRPCGame& g = Scene(wide);
    for (auto _ : state)
        ForEachUnitRange(
            [&g](const Unit& u, BRPCMoveRange& r) {
                const BRPCWeaponType& type =
                    g.GetWeaponType(g.TroopWeapon(*g.GetTroop(u.list, u.index)).weaponType);
                const int layer = type.GetWidestZocLayer();
                const int target = u.list < 8 ? g.GetCountry(u.list).targetCountry : 8;
                benchmark::DoNotOptimize(NestedClearHexScan(
                    g, r, u, type.zocRadius[layer], [&] { return BRPCHostileZocScanner(g, target, layer); }));
            },
            wide);
    PerUnit(state);
}

void BM_UnthreatenedNested(benchmark::State& state) {
    const bool wide = state.range(0) != 0;
    BRPCGame& g = Scene(wide);
    for (auto _ : state)
        ForEachUnitRange(
            [&g](const Unit& u, BRPCMoveRange& r) {
                const BRPCWeapon& w = g.TroopWeapon(*g.GetTroop(u.list, u.index));
                benchmark::DoNotOptimize(NestedClearHexScan(g, r, u, w.GetMaxSearchRange(), [&] {
                    return BRPCEnemyCategoryScanner(g, u.list, w.layer, w.role);
                }));
            },
            wide);
    PerUnit(state);
}

void BM_AttackPosition(benchmark::State& state) {
    BRPCGame& g = Scene();
    for (auto _ : state)
        ForEachUnitRange([&g](const Unit& u, BRPCMoveRange& r) {
            if (u.targetList < 0) return;
            const BRPCTroop& target = *g.GetTroop(u.targetList, u.targetIndex);
            BRPCAttackPositionScanner s(g, u.list, u.index, u.targetList, u.targetIndex, r);
            benchmark::DoNotOptimize(s.Run(target.col, target.row, r.budget));
        });
    PerUnit(state);
}

// The same on the scene whose guided attacks read the jamming cover (same troops and targets).
void BM_JammedAttackPosition(benchmark::State& state) {
    static spatial::World jammed = MakeJammedScene();
    BRPCGame& g = jammed.G();
    for (auto _ : state)
        for (const Unit& u : Units()) {
            if (u.targetList < 0) continue;
            BRPCMoveRange r(g, u.list, u.index);
            r.budget = g.GetTroop(u.list, u.index)->GetMovePoints(g);
            r.zocPass = 1;
            r.Compute();
            r.MarkStopHexes(nullptr, nullptr);
            const BRPCTroop& target = *g.GetTroop(u.targetList, u.targetIndex);
            BRPCAttackPositionScanner s(g, u.list, u.index, u.targetList, u.targetIndex, r);
            benchmark::DoNotOptimize(s.Run(target.col, target.row, r.budget));
        }
    PerUnit(state);
}

void BM_Withdraw(benchmark::State& state) {
    BRPCGame& g = Scene();
    for (auto _ : state)
        for (const Unit& u : Units()) {
            const BRPCTroop& t = *g.GetTroop(u.list, u.index);
            BRPCWithdrawHexScanner s(g, u.list, u.index, -1, t.col, t.row);
            s.SetBestOnly();
            benchmark::DoNotOptimize(s.RunFromTroop());
        }
    PerUnit(state);
}

template <class Scanner>
void BM_Reach(benchmark::State& state) {
    BRPCGame& g = Scene();
    for (auto _ : state)
        for (const Unit& u : Units()) {
            Scanner s(g, u.list, u.index);
            benchmark::DoNotOptimize(s.RunFromTroop());
        }
    PerUnit(state);
}

void BM_RandomSafe(benchmark::State& state) {
    BRPCGame& g = Scene();
    for (auto _ : state)
        for (const Unit& u : Units()) {
            BRPCRandomSafeHexScanner s(g, u.list, u.index, -1, (u.list * 37 + u.index) % g.BuildingCount());
            benchmark::DoNotOptimize(s.RunFromTroop());
        }
    PerUnit(state);
}

void BM_MarkEnemyReach(benchmark::State& state) {
    BRPCGame& g = Scene();
    std::vector<uint8_t> buffer(static_cast<size_t>(g.MapWidth() * g.MapHeight()));
    for (auto _ : state)
        for (int c = 0; c < 8; ++c) {
            MarkEnemyReach(g, c, buffer.data());
            benchmark::DoNotOptimize(buffer.data());
        }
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
