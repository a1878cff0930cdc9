// The ring walk's order and clamping, the candidate list and the shared sorts.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "game/hexgeometry.h"
#include "rules/hexscanner.h"

namespace {

using Hexes = std::vector<BRPCHexPoint>;

class Recorder : public BRPCHexScanner {
  public:
    Recorder(int w, int h, int stopAfter = -1) : BRPCHexScanner(w, h), stopAfter_(stopAfter) {}
    void Visit(int c, int r) override {
        seen.push_back({c, r});
        rings.push_back(ring_);
        if (static_cast<int>(seen.size()) == stopAfter_) stop_ = 1;
    }
    int Finish() override { return 42; }
    int Ring() const { return ring_; }
    Hexes seen;
    std::vector<int> rings;

  private:
    int stopAfter_;
};

TEST(HexScanner, RingOneOrder) {
    Recorder even(10, 10);
    EXPECT_EQ(even.Run(4, 4, 1), 42);
    EXPECT_EQ(even.seen, (Hexes{{4, 4}, {3, 4}, {3, 3}, {4, 3}, {5, 4}, {4, 5}, {3, 5}}));
    Recorder odd(10, 10);
    odd.Run(4, 5, 1);
    EXPECT_EQ(odd.seen, (Hexes{{4, 5}, {3, 5}, {4, 4}, {5, 4}, {5, 5}, {5, 6}, {4, 6}}));
    EXPECT_EQ(odd.rings, (std::vector<int>{0, 1, 1, 1, 1, 1, 1}));
}

// Every hex within the radius is visited exactly once, ring by ring, each at its distance.
TEST(HexScanner, RingsHoldTheirDistance) {
    Recorder s(30, 30);
    s.Run(15, 14, 6);
    ASSERT_EQ(s.seen.size(), 1u + 3u * 6u * 7u);
    for (size_t i = 0; i < s.seen.size(); ++i) EXPECT_EQ(HexDistance({15, 14}, s.seen[i]), s.rings[i]);
    // Ring 2 starts next to the hex two steps south-west and ends on it.
    EXPECT_EQ(s.seen[7], (BRPCHexPoint{13, 15}));
    EXPECT_EQ(s.seen[18], (BRPCHexPoint{14, 16}));
}

TEST(HexScanner, CornerVisitsOnlyOnMapHexes) {
    Recorder s(5, 5);
    s.Run(0, 0, 2);
    EXPECT_EQ(s.seen, (Hexes{{0, 0}, {1, 0}, {0, 1}, {2, 0}, {1, 1}, {1, 2}, {0, 2}}));
}

TEST(HexScanner, ZeroAndNegativeRadiusVisitOnlyTheCentre) {
    for (int radius : {0, -3}) {
        Recorder s(5, 5);
        s.Run(2, 2, radius);
        EXPECT_EQ(s.seen, (Hexes{{2, 2}}));
    }
}

TEST(HexScanner, StopEndsTheWalk) {
    Recorder s(20, 20, 7 + 3);  // the third hex of ring 2
    s.Run(10, 10, 4);
    EXPECT_EQ(s.seen.size(), 10u);
    // A stop asked at the centre waits for the next visit.
    Recorder c(20, 20, 1);
    c.Run(10, 10, 3);
    EXPECT_EQ(c.seen.size(), 2u);
}

// A radius far beyond the map visits what the map holds, in the same order, and ends with the
// counters of a full walk.
TEST(HexScanner, HugeRadiusIsClampedToTheMap) {
    Recorder exact(7, 6);
    exact.Run(1, 4, 12);
    Recorder huge(7, 6);
    huge.Run(1, 4, 65535);
    EXPECT_EQ(huge.seen, exact.seen);
    EXPECT_EQ(huge.seen.size(), 42u);
    EXPECT_EQ(huge.Ring(), 65535);
}

class Adder : public BRPCHexScanner {
  public:
    Adder() : BRPCHexScanner(300, 300) {}
    using BRPCHexScanner::AddCandidate;
};

TEST(HexScanner, CandidatesGrowAndReadBack) {
    Adder s;
    for (int i = 0; i < 11; ++i) s.AddCandidate(i, 200, i * 3, -i);
    const BRPCCandidateList& list = s.GetCandidates();
    ASSERT_EQ(list.count, 11);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(list.items[i].score, i * 3);
        EXPECT_EQ(list.items[i].extra, -i);
    }
    int c = 0, r = 0;
    ASSERT_TRUE(s.GetCandidateHex(3, c, r));
    EXPECT_EQ(c, 3);
    EXPECT_EQ(r, 200);
    EXPECT_FALSE(s.GetCandidateHex(11, c, r));
    s.AddCandidate(-1, -1, 0, 0);
    ASSERT_TRUE(s.GetCandidateHex(11, c, r));
    EXPECT_EQ(c, -1);
    EXPECT_EQ(r, -1);
}

TEST(HexScanner, SortTiesPickTheLaterCandidate) {
    Adder s;
    const int scores[] = {5, 7, 7, 2, -1};
    for (int i = 0; i < 5; ++i) s.AddCandidate(i, 0, scores[i], i);
    EXPECT_EQ(s.SortDescending(), 5);
    std::vector<int> extras;
    for (int i = 0; i < 5; ++i) extras.push_back(s.GetCandidates().items[i].extra);
    // -1 sorts as the largest unsigned score.
    EXPECT_EQ(extras, (std::vector<int>{4, 2, 1, 0, 3}));

    Adder a;
    const int asc[] = {5, 2, 7, 2, 5};
    for (int i = 0; i < 5; ++i) a.AddCandidate(i, 0, asc[i], i);
    a.SortAscending();
    extras.clear();
    for (int i = 0; i < 5; ++i) extras.push_back(a.GetCandidates().items[i].extra);
    EXPECT_EQ(extras, (std::vector<int>{3, 1, 4, 0, 2}));
}

// The fast form for long lists gives the plain selection sort's exact permutation.
TEST(HexScanner, LongSortsMatchThePlainSelectionSort) {
    std::mt19937 gen(99);
    for (int n : {65, 100, 1000, 3001}) {
        std::vector<BRPCCandidate> items(n);
        for (int i = 0; i < n; ++i) items[i] = {i, static_cast<int32_t>(gen() % 40) - 5, i};
        for (bool desc : {true, false}) {
            std::vector<BRPCCandidate> want = items;
            for (int i = 0; i + 1 < n; ++i) {
                int best = i;
                for (int k = i + 1; k < n; ++k) {
                    const uint32_t ks = static_cast<uint32_t>(want[k].score);
                    const uint32_t bs = static_cast<uint32_t>(want[best].score);
                    if (desc ? ks >= bs : ks <= bs) best = k;
                }
                if (best != i) std::swap(want[i], want[best]);
            }
            std::vector<BRPCCandidate> got = items;
            if (desc)
                SortCandidatesDescending(got.data(), n);
            else
                SortCandidatesAscending(got.data(), n);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(got[i].extra, want[i].extra) << n << " " << desc << " at " << i;
        }
    }
}

}  // namespace
