// Movement range of every unit of the reference scene (budget = move points, ZOC pass on, stop
// hexes marked) at 225, 1800 and 7200 units, beside the floor: a plain bucket-queue shortest
// path from each unit's hex over the terrain cost grid of its movement type, with the same
// budget, in the same run. Each round starts with the per-side grids dropped, so their builds
// are counted as a round of the computer player pays them. Also full-map home-distance ranges.
#include <chrono>

#include "bench/spatial_scene.h"
#include "rules/move_range.h"

namespace {

struct Unit {
    int list;
    int index;
    int col;
    int row;
    int moveType;
    int budget;
};

// Least cost within a budget over a byte cost grid (0 impassable), buckets by cost.
class BucketFloor {
public:
    BucketFloor(int width, int height) : width_(width), height_(height), best_(width * height, -1) {}

    int Run(const std::vector<uint8_t>& cost, int col, int row, int budget) {
        for (int32_t c : touched_) best_[c] = -1;
        touched_.clear();
        buckets_.resize(static_cast<size_t>(budget) + 1);
        for (auto& b : buckets_) b.clear();
        const int origin = col + row * width_;
        best_[origin] = 0;
        touched_.push_back(origin);
        buckets_[0].push_back(origin);
        for (int k = 0; k <= budget; ++k) {
            for (size_t i = 0; i < buckets_[k].size(); ++i) {
                const int cell = buckets_[k][i];
                if (best_[cell] != k) continue;
                const int c = cell % width_;
                const int r = cell / width_;
                const int cp = c + (r & 1);
                const int next[6][2] = {{c - 1, r},      {c + 1, r},  {cp - 1, r - 1},
                                        {cp - 1, r + 1}, {cp, r - 1}, {cp, r + 1}};
                for (const auto& n : next) {
                    if (static_cast<unsigned>(n[0]) >= static_cast<unsigned>(width_) ||
                        static_cast<unsigned>(n[1]) >= static_cast<unsigned>(height_))
                        continue;
                    const int to = n[0] + n[1] * width_;
                    const int t = cost[to];
                    if (t == 0 || k + t > budget) continue;
                    const int b = best_[to];
                    if (b != -1 && k + t >= b) continue;
                    if (b == -1) touched_.push_back(to);
                    best_[to] = k + t;
                    if (k + t < budget) buckets_[k + t].push_back(to);
                }
            }
        }
        return static_cast<int>(touched_.size());
    }

private:
    int width_;
    int height_;
    std::vector<int32_t> best_;
    std::vector<int32_t> touched_;
    std::vector<std::vector<int32_t>> buckets_;
};

// Arg: units per side (nine sides).
void BM_RangeOfEveryUnit(benchmark::State& state) {
    spatial::World w = MakeSpatialScene(true, static_cast<int>(state.range(0)));
    BRPCGame& g = w.G();
    std::vector<Unit> units;
    for (int list = 0; list < 9; ++list)
        for (int i = 0; i < g.Troops().List(list).count; ++i) {
            const BRPCTroop& t = *g.GetTroop(list, i);
            units.push_back({list, i, t.col, t.row, g.TroopWeapon(t).moveType, t.GetMovePoints(g)});
        }
    std::vector<std::vector<uint8_t>> costs(kMoveTypeCount);
    for (int type = 0; type < kMoveTypeCount; ++type)
        for (int r = 0; r < g.MapHeight(); ++r)
            for (int c = 0; c < g.MapWidth(); ++c) {
                const BRPCTerrainCell& cell = g.TerrainAt(c, r);
                costs[type].push_back(
                    static_cast<uint8_t>(g.GetLandMoveCost(cell.terrain, cell.road != 0, type)));
            }
    BucketFloor floor(g.MapWidth(), g.MapHeight());
    using Clock = std::chrono::steady_clock;
    double rangeSeconds = 0;
    double floorSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        g.InvalidateRangeGrids();
        for (const Unit& u : units) {
            BRPCMoveRange m(g, u.list, u.index);
            m.budget = u.budget;
            m.zocPass = 1;
            m.Compute();
            m.MarkStopHexes(nullptr, nullptr);
            benchmark::DoNotOptimize(m.GetCost(m.originCol, m.originRow));
        }
        const auto t1 = Clock::now();
        for (const Unit& u : units)
            benchmark::DoNotOptimize(floor.Run(costs[u.moveType], u.col, u.row, u.budget));
        const auto t2 = Clock::now();
        rangeSeconds += std::chrono::duration<double>(t1 - t0).count();
        floorSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double ranges = static_cast<double>(units.size()) * static_cast<double>(state.iterations());
    state.counters["units"] = static_cast<double>(units.size());
    state.counters["range_us"] = rangeSeconds * 1e6 / ranges;
    state.counters["floor_us"] = floorSeconds * 1e6 / ranges;
    state.counters["ratio"] = floorSeconds > 0 ? rangeSeconds / floorSeconds : 0;
}
BENCHMARK(BM_RangeOfEveryUnit)->Arg(25)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);

void BM_HomeDistanceMap(benchmark::State& state) {
    spatial::World w = MakeSpatialScene();
    BRPCGame& g = w.G();
    for (auto _ : state) {
        BRPCMoveRange m;
        m.InitExplicit(g, 0, 64, 64, 2, 2);
        m.budget = 10000;
        m.Compute();
        benchmark::DoNotOptimize(m.GetCost(0, 0));
    }
}
BENCHMARK(BM_HomeDistanceMap)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_MemoryCopy16MB)->Unit(benchmark::kMicrosecond);

}  // namespace
