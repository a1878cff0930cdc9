// Ring walks of radius 1-20 on a 128 x 128 map, and a walk of a radius far beyond the map.
#include <benchmark/benchmark.h>

#include "rules/hexscanner.h"

namespace {

// Adding up coordinates is about the least a visit can do, so the time is mostly the walk's own.
class Counter : public BRPCHexScanner {
  public:
    Counter(int w, int h) : BRPCHexScanner(w, h) {}
    void Visit(int c, int r) override { sum += c + r; }
    long sum = 0;
};

void RingScan(benchmark::State& state) {
    const int radius = static_cast<int>(state.range(0));
    int centre = 0;
    for (auto _ : state) {
        Counter s(128, 128);
        // The centre moves each iteration, so walks cut off by the map edge are timed too:
        // iteration 20 scans around (20, 12), as 140 % 128 is 12.
        s.Run(centre % 128, (centre * 7) % 128, radius);
        ++centre;
        benchmark::DoNotOptimize(s.sum);
    }
}
BENCHMARK(RingScan)->DenseRange(1, 20, 1);

void RingScanHugeRadiusSmallMap(benchmark::State& state) {
    for (auto _ : state) {
        Counter s(16, 16);
        s.Run(8, 8, 65535);
        benchmark::DoNotOptimize(s.sum);
    }
}
BENCHMARK(RingScanHugeRadiusSmallMap);

void RingScanWithCandidates(benchmark::State& state) {
    class Collector : public BRPCHexScanner {
      public:
        Collector() : BRPCHexScanner(128, 128) {}
        // Values run from 0 to 49, (64, 64) giving 3072 % 50 = 22, so the larger radii hand the
        // sort many ties.
        void Visit(int c, int r) override { AddCandidate(c, r, (c * 31 + r * 17) % 50, 0); }
        int Finish() override { return SortDescending(); }
    };
    for (auto _ : state) {
        Collector s;
        benchmark::DoNotOptimize(s.Run(64, 64, static_cast<int>(state.range(0))));
    }
}
BENCHMARK(RingScanWithCandidates)->Arg(5)->Arg(20)->Arg(60);

}  // namespace
