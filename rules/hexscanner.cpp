/*
 * Drives a scan of the hexes around a centre and keeps the scored candidates. Run stores the
 * centre, then calls Begin, the ring walk and Finish, and derived scanners act through those
 * virtual methods. The walk publishes its position in ring_, side_ and step_ and obeys stop_,
 * which a Visit override can set to end it early. Candidates gather in a growing list that the two
 * sorts reorder in place. Both sorts are one selection sort with two ways of finding each pick,
 * and the two ways must give the same permutation.
 */
#include "rules/hexscanner.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "rules/hex_walk.h"

BRPCCandidateList::BRPCCandidateList()
    : capacity(kInitialCapacity), count(0), growthStep(10), storage_(new BRPCCandidate[kInitialCapacity]()) {
    items = storage_.get();
}

// items is a raw alias of storage_, so every change of storage must set it again. Capacity goes
// 10, 20, 40; after Free it is 0, where doubling would stay at 0, so growthStep brings it back to
// 10.
void BRPCCandidateList::Add(int32_t hex, int32_t score, int32_t extra) {
    if (count >= capacity) {
        const int grown = std::max(capacity + growthStep, capacity * 2);
        std::unique_ptr<BRPCCandidate[]> bigger(new BRPCCandidate[grown]());
        if (count > 0) std::memcpy(bigger.get(), items, sizeof(BRPCCandidate) * count);
        storage_ = std::move(bigger);
        items = storage_.get();
        capacity = grown;
    }
    items[count++] = {hex, score, extra};
}

void BRPCCandidateList::Free() {
    storage_.reset();
    items = nullptr;
    capacity = 0;
    count = 0;
}

BRPCHexScanner::BRPCHexScanner(int mapWidth, int mapHeight) : mapWidth_(mapWidth), mapHeight_(mapHeight) {}

void BRPCHexScanner::Visit(int, int) {}
void BRPCHexScanner::Begin() {}
int BRPCHexScanner::Finish() { return 0; }
void BRPCHexScanner::Reserved(int, int) {}

int BRPCHexScanner::Run(int col, int row, int radius) {
    centreCol_ = col;
    centreRow_ = row;
    radius_ = radius;
    Begin();
    WalkRings(col, row, radius);
    return Finish();
}

void BRPCHexScanner::WalkRings(int col, int row, int radius) {
    // Ring sides turn north-west, north-east, east, south-east, south-west, west; rings past
    // the map's edge visit nothing and are not walked.
    constexpr int kSouthWestSide = 4;
    Visit(col, row);
    const int rings = ClampWalkRadius(mapWidth_, mapHeight_, col, row, radius);
    int c = col;
    int r = row;
    for (int d = 1; d <= rings; ++d) {
        ++ring_;
        // A finished ring ends on the hex it began from, so one step south-west from there starts
        // the next ring.
        StepWalkSide(c, r, kSouthWestSide);
        for (side_ = 0; side_ < 6; ++side_) {
            for (step_ = 0; step_ < d; ++step_) {
                StepWalkSide(c, r, side_);
                // Off-map hexes are still stepped over, which keeps position and counters right
                // where the ring re-enters the map.
                if (!OnMap(c, r)) continue;
                Visit(c, r);
                if (stop_ == 1) break;
            }
            // Returning before side_ advances leaves the counters on the last hex visited.
            if (stop_ == 1) return;
        }
        // The loops run out at side 6 and step d; both go back to the ring's last hex.
        side_ = 5;
        step_ = d - 1;
    }
    // The counters end as a full walk of the given radius leaves them.
    if (radius > rings && radius > 0) {
        // On a 10 x 10 map with centre (5, 5) the clamp is 10, so radius 12 ends with ring_ raised
        // by 2 and step_ at 11.
        ring_ += radius - rings;
        side_ = 5;
        step_ = radius - 1;
    }
}

bool BRPCHexScanner::GetCandidateHex(int i, int& col, int& row) const {
    if (i < 0 || i >= candidates_.count) return false;
    UnpackHex(candidates_.items[i].hex, col, row);
    return true;
}

int BRPCHexScanner::SortDescending() {
    SortCandidatesDescending(candidates_.items, candidates_.count);
    return candidates_.count;
}

int BRPCHexScanner::SortAscending() {
    SortCandidatesAscending(candidates_.items, candidates_.count);
    return candidates_.count;
}

namespace {
// Selection sort: for each position the pick is the last candidate of [i, n) whose score wins
// (compared unsigned), then swapped in. Below the threshold the plain loop; above it a segment
// tree answers the same pick in O(log n).
constexpr int kPlainSortLimit = 64;

// Equality counts as a win, so the later of equal scores is picked. Unsigned comparison puts a
// score of -1 above every other value.
template <bool kDescending>
bool Wins(uint32_t challenger, uint32_t best) {
    return kDescending ? challenger >= best : challenger <= best;
}

// Descending scores 5, 9, 9 pick the second 9 first and swap it with the 5, giving 9, 9, 5 with
// the two nines exchanged.
template <bool kDescending>
void PlainSelectionSort(BRPCCandidate* items, int n) {
    for (int i = 0; i + 1 < n; ++i) {
        int best = i;
        for (int k = i + 1; k < n; ++k)
            if (Wins<kDescending>(static_cast<uint32_t>(items[k].score),
                                  static_cast<uint32_t>(items[best].score)))
                best = k;
        if (best != i) std::swap(items[i], items[best]);
    }
}

// Node i has children 2i and 2i + 1, leaf size_ + p stands for position p, and -1 marks an empty
// leaf. Scores are read from the live array, so moving an item makes its ancestors stale until
// they are refreshed.
template <bool kDescending>
class PickTree {
public:
    PickTree(const BRPCCandidate* items, int n) : items_(items), size_(1) {
        while (size_ < n) size_ <<= 1;
        tree_.assign(2 * size_, -1);
        for (int i = 0; i < n; ++i) tree_[size_ + i] = i;
        for (int i = size_ - 1; i >= 1; --i) tree_[i] = Better(tree_[2 * i], tree_[2 * i + 1]);
    }
    // Positions hold items by index; after a swap both leaves are refreshed.
    void Refresh(int pos) {
        for (int i = (size_ + pos) / 2; i >= 1; i /= 2) tree_[i] = Better(tree_[2 * i], tree_[2 * i + 1]);
    }
    void Remove(int pos) {
        tree_[size_ + pos] = -1;
        Refresh(pos);
    }
    int Pick() const { return tree_[1]; }

private:
    // The winner of two positions; on equal scores the later position.
    int Better(int a, int b) const {
        if (a < 0) return b;
        if (b < 0) return a;
        const int lo = std::min(a, b);
        const int hi = std::max(a, b);
        return Wins<kDescending>(static_cast<uint32_t>(items_[hi].score),
                                 static_cast<uint32_t>(items_[lo].score))
                   ? hi
                   : lo;
    }
    const BRPCCandidate* items_;
    int size_;
    std::vector<int> tree_;
};

template <bool kDescending>
void SelectionSort(BRPCCandidate* items, int n) {
    if (n <= kPlainSortLimit) {
        PlainSelectionSort<kDescending>(items, n);
        return;
    }
    PickTree<kDescending> tree(items, n);
    for (int i = 0; i + 1 < n; ++i) {
        const int best = tree.Pick();
        if (best != i) {
            std::swap(items[i], items[best]);
            // Only the path of best is refreshed here; Remove then rebuilds the path of i and
            // drops it from later picks.
            tree.Refresh(best);
        }
        tree.Remove(i);
    }
}
}  // namespace

void SortCandidatesDescending(BRPCCandidate* items, int count) { SelectionSort<true>(items, count); }
void SortCandidatesAscending(BRPCCandidate* items, int count) { SelectionSort<false>(items, count); }
