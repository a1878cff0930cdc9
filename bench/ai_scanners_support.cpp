// The computer player's logistics and target scanners for every unit of the reference scene;
// figures per unit ("per_unit"). Each reach scanner builds the unit's own range: compare with
// BM_RangeOnly, the range with its stop marks alone.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/jammed_scene.h"
#include "bench/spatial_scene.h"
#include "rules/ai_scanners_support.h"
#include "rules/move_range.h"

namespace {

struct Unit {
    int list, index;
};

// The reference scene with buildings worth repairing (durability 1-10 of 10) and targets set.
BRPCGame& Scene() {
    static spatial::World w = [] {
        spatial::World s = MakeSpatialScene();
        for (BRPCLand& l : s.lands) l.durability = 10;
        s.Commit();
        std::mt19937 rng(99);
        for (BRPCBuilding& b : s.G().Buildings()) b.durability = static_cast<uint8_t>(1 + rng() % 10);
        for (int c = 0; c < 8; ++c) s.G().GetCountry(c).targetCountry = static_cast<uint16_t>((c + 1) % 9);
        for (int list = 0; list < 9; ++list)
            for (int i = 0; i < s.G().Troops().List(list).count; ++i) {
                BRPCTroop& t = *s.G().GetTroop(list, i);
                t.fuel = static_cast<uint16_t>(rng() % 201);  // a third of them low on fuel
                if (i % 3 == 0) t.flags |= kTroopActed;
            }
        return s;
    }();
    return w.G();
}

const std::vector<Unit>& Units() {
    static const std::vector<Unit> units = [] {
        std::vector<Unit> out;
        BRPCGame& g = Scene();
        for (int list = 0; list < 9; ++list)
            for (int i = 0; i < g.Troops().List(list).count; ++i) out.push_back({list, i});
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
void ForEachUnit(benchmark::State& state, F&& f) {
    BRPCGame& g = Scene();
    for (auto _ : state)
        for (const Unit& u : Units()) f(g, u);
    PerUnit(state);
}

void BM_RangeOnly(benchmark::State& state) {
    ForEachUnit(state, [](BRPCGame& g, const Unit& u) {
        BRPCMoveRange range(g, u.list, u.index);
        range.budget = g.GetTroop(u.list, u.index)->GetMovePoints(g);
        range.zocPass = 1;
        range.Compute();
        range.MarkStopHexes(nullptr, nullptr);
        benchmark::DoNotOptimize(&range);
    });
}

// A reach scanner built with (list, index, budget -1) and run around the unit.
template <class Scanner>
void BM_Reach(benchmark::State& state) {
    ForEachUnit(state, [](BRPCGame& g, const Unit& u) {
        Scanner s(g, u.list, u.index, -1);
        benchmark::DoNotOptimize(s.RunFromTroop());
    });
}

void BM_BuildingByOwner(benchmark::State& state) {
    ForEachUnit(state, [](BRPCGame& g, const Unit& u) {
        BRPCBuildingByOwnerScanner s(g, u.list, u.index, -1);
        s.acceptOwn = s.acceptAllied = 1;
        s.AcceptNeutralAndForeign();
        benchmark::DoNotOptimize(s.RunFromTroop());
    });
}

void BM_RefitPoint(benchmark::State& state) {
    ForEachUnit(state, [](BRPCGame& g, const Unit& u) {
        BRPCRefitPointScanner s(g, u.list, u.index, -1);
        s.needRefuel = s.needRearm = 1;
        benchmark::DoNotOptimize(s.RunFromTroop());
    });
}

void BM_AttackTarget(benchmark::State& state) {
    ForEachUnit(state, [](BRPCGame& g, const Unit& u) {
        BRPCAttackTargetScanner s(g, u.list, u.index, g.GetTroop(u.list, u.index)->GetMovePoints(g) + 3);
        benchmark::DoNotOptimize(s.RunFromTroop());
    });
}

// The same on the scene whose guided attacks read the jamming cover.
void BM_JammedAttackTarget(benchmark::State& state) {
    static spatial::World jammed = MakeJammedScene();
    BRPCGame& g = jammed.G();
    for (auto _ : state)
        for (const Unit& u : Units()) {
            BRPCAttackTargetScanner s(g, u.list, u.index, g.GetTroop(u.list, u.index)->GetMovePoints(g) + 3);
            benchmark::DoNotOptimize(s.RunFromTroop());
        }
    PerUnit(state);
}

void BM_FriendlyTroop(benchmark::State& state) {
    ForEachUnit(state, [](BRPCGame& g, const Unit& u) {
        BRPCFriendlyTroopScanner s(g, u.list, u.index, -1);
        s.IncludeGround();
        benchmark::DoNotOptimize(s.RunFromTroop());
    });
}

void BM_ObjectiveBuilding(benchmark::State& state) {
    ForEachUnit(state, [](BRPCGame& g, const Unit& u) {
        BRPCObjectiveBuildingScanner s(g, u.list, u.index, -1, 0x1FF, false);
        benchmark::DoNotOptimize(s.RunFromTroop());
    });
}

void BM_MergePartner(benchmark::State& state) {
    ForEachUnit(state, [](BRPCGame& g, const Unit& u) {
        BRPCMergePartnerScanner s(g, u.list, u.index, 2);
        benchmark::DoNotOptimize(s.RunFromTroop());
    });
}

// The supplier's question around each unit, radius twice its move points: one range for each
// needy troop near enough to reach the centre.
void BM_SupplyNeed(benchmark::State& state) {
    ForEachUnit(state, [](BRPCGame& g, const Unit& u) {
        const BRPCTroop& t = *g.GetTroop(u.list, u.index);
        BRPCSupplyNeedScanner s(g, u.list < 8 ? u.list : 0, 36);
        benchmark::DoNotOptimize(s.Run(t.col, t.row, 2 * t.GetMovePoints(g)));
    });
}

// The home-distance maps of the target "none" (the map centre) for every movement type, from
// a cold cache.
void BM_CentreHomeDistance(benchmark::State& state) {
    BRPCGame& g = Scene();
    for (auto _ : state) {
        g.InvalidateDistanceMaps();
        g.RefreshDistanceMaps();
        for (int m = 0; m < kMoveTypeCount; ++m) benchmark::DoNotOptimize(g.GetHomeDistance(8, m, 0, 0));
    }
}

}  // namespace

BENCHMARK(BM_RangeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildingByOwner)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefitPoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttackTarget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JammedAttackTarget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FriendlyTroop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reach<BRPCStowPlaceScanner>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectiveBuilding)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reach<BRPCFriendlyBuildingScanner>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reach<BRPCSupplyBuildingScanner>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergePartner)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SupplyNeed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CentreHomeDistance)->Unit(benchmark::kMillisecond);
