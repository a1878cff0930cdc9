/*
 * Computes the least movement cost from an origin to the hexes a troop can reach within its
 * budget, then answers questions about costs, flags and paths. ComputeFrom borrows a workspace
 * from a pool, writes blocked hexes and units into its grids, and lets Spread fill in the costs.
 * TracePath and MarkStopHexes work from those costs afterwards. Flags and masks may also come from
 * a shared side grid, which the getters merge with the range's own. Units outside the budget's
 * window can be left out at first and are added when a query needs them.
 */
#include "rules/move_range.h"

#include <algorithm>
#include <mutex>

#include "game/hexgeometry.h"
#include "rules/hex_walk.h"
#include "rules/range_grids.h"

namespace {

// Workspaces of ranges that no longer exist, kept for the next range; each is clean apart from
// the cells its touched lists name.
class WorkspacePool {
public:
    // Ownership passes to the caller as a raw pointer, which the range's destructor hands back
    // through Give.
    BRPCMoveWorkspace* Take() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (free_.empty()) return new BRPCMoveWorkspace;
        BRPCMoveWorkspace* w = free_.back().release();
        free_.pop_back();
        return w;
    }
    // Nothing is cleaned here; the next Prepare clears what the touched lists name.
    void Give(BRPCMoveWorkspace* w) {
        std::lock_guard<std::mutex> lock(mutex_);
        free_.emplace_back(w);
    }

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<BRPCMoveWorkspace>> free_;
};

WorkspacePool& Pool() {
    static WorkspacePool pool;
    return pool;
}

}  // namespace

// A new map size rebuilds every grid; otherwise only touched cells are reset, so 300 reached hexes
// on a 200 x 200 map cost 300 writes to best instead of 40,000. This holds only if each write to a
// clean cell records it in its list.
void BRPCMoveWorkspace::Prepare(int w, int h) {
    if (w != width || h != height) {
        width = w;
        height = h;
        const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
        // -1 means not reached, since 0 is the cost of the origin.
        best.assign(n, -1);
        flags.assign(n, 0);
        mask.assign(n, 0);
        blocked.assign(n, 0);
        touchedBest.clear();
        touchedFlags.clear();
        touchedBlocked.clear();
    }
    for (int32_t c : touchedBest) best[c] = -1;
    for (int32_t c : touchedFlags) flags[c] = 0, mask[c] = 0;
    for (int32_t c : touchedBlocked) blocked[c] = 0;
    touchedBest.clear();
    touchedFlags.clear();
    touchedBlocked.clear();
    queue.clear();
}

BRPCMoveRange::BRPCMoveRange() = default;

BRPCMoveRange::~BRPCMoveRange() {
    if (ws_) Pool().Give(ws_);
}

// Restores the parameters only; the workspace keeps the last result. The target of -1 is off the
// map, which makes Spread run without a target.
void BRPCMoveRange::Reset() {
    list = 0;
    index = -1;
    budget = 0;
    moveType = 0;
    carriedClass = 0;
    weaponFlags = 0;
    layer = 0;
    targetClass = 0;
    originCol = originRow = 0;
    zocPass = 0;
    targetCol = targetRow = -1;
    remaining = 0;
}

// Lends out the workspace's unit vector, emptied but with its capacity kept, so that repeated
// ranges need not allocate it again.
std::vector<BRPCRangeUnit>& BRPCMoveRange::TakeUnitBuffer() {
    if (!ws_) ws_ = Pool().Take();
    ws_->units.clear();
    return ws_->units;
}

// Dropping the shared grid first makes ComputeFrom step on the range's own flags and masks.
void BRPCMoveRange::ComputeWith(Inputs inputs) {
    side_.reset();
    sideStep_ = nullptr;
    moverCell_ = -1;
    ComputeFrom(std::move(inputs));
}

// The mover's own cell takes its mask from moverMask_ in place of the shared grid's value.
uint16_t BRPCMoveRange::SharedMask(int cell) const {
    return !side_ ? 0 : cell == moverCell_ ? moverMask_ : side_->mask[cell];
}

void BRPCMoveRange::ComputeFrom(Inputs inputs) {
    inputs_ = std::move(inputs);
    const BRPCRangeTerrain& t = *inputs_.terrain;
    width_ = t.width;
    height_ = t.height;
    stacking_ = inputs_.stacking;
    if (!ws_) ws_ = Pool().Take();
    ws_->Prepare(width_, height_);
    for (int cell : t.blocked) {
        // The test keeps a cell listed twice from being recorded twice.
        if (!ws_->blocked[cell]) ws_->touchedBlocked.push_back(cell);
        ws_->blocked[cell] = 1;
    }
    complete_ = true;
    if (OnMap(originCol, originRow)) OrFlags(originCol, originRow, kRangeOrigin);
    // With any other zocPass no units are applied, and complete_ stays true so that none are added
    // later either.
    if (zocPass == 1) {
        for (const BRPCRangeUnit& u : inputs_.units) ApplyUnit(u);
        complete_ = inputs_.windowComplete;
    }
    // Gives the emptied vector back to the workspace, so its capacity serves the next
    // TakeUnitBuffer.
    inputs_.units.clear();
    ws_->units.swap(inputs_.units);
    // These pointers are taken after Prepare, which may reallocate the grids.
    stepFlags_ = side_ ? sideStep_ : ws_->flags.data();
    stepMask_ = side_ ? side_->mask.data() : ws_->mask.data();
    // Spread lowers remaining when it reaches a target, while budget keeps the full allowance for
    // InWindow.
    remaining = budget;
    Spread();
}

int BRPCMoveRange::BestAt(int cell) const { return ws_->best[cell]; }

// A cost of 0 means the hex cannot be entered. The second column of the cost table applies where
// there is a road.
int BRPCMoveRange::TerrainCostAt(int cell) const {
    if (ws_ && ws_->blocked[cell]) return 0;
    const BRPCTerrainCell& tc = inputs_.terrain->cells[cell];
    return inputs_.terrain->cost[tc.terrain][tc.road != 0 ? 1 : 0];
}

int BRPCMoveRange::GetTerrainCost(int col, int row) const {
    if (!inputs_.terrain) return 0;
    if (game_ && HexDistance({originCol, originRow}, {col, row}) > budget && BlockedByBuilding(col, row))
        return 0;
    return TerrainCostAt(Cell(col, row));
}

// Each step costs at least 1, so no hex farther away than the budget can be reached.
bool BRPCMoveRange::InWindow(int col, int row) const {
    return complete_ || HexDistance({originCol, originRow}, {col, row}) <= budget;
}

// Adds the units left out of the window at the first query beyond it. The costs are not computed
// again. complete_ is set before the callback runs, so a query made from inside it cannot start
// this a second time.
void BRPCMoveRange::EnsureComplete() const {
    if (complete_) return;
    auto* self = const_cast<BRPCMoveRange*>(this);
    self->complete_ = true;
    std::vector<BRPCRangeUnit> rest;
    if (self->inputs_.complete) self->inputs_.complete(rest);
    for (const BRPCRangeUnit& u : rest) self->ApplyUnit(u);
}

void BRPCMoveRange::OrFlags(int col, int row, uint8_t bits) {
    const int c = Cell(col, row);
    // Flags and mask share one touched list, so a cell is recorded only when both are still 0 and
    // a bit is really being set.
    if (ws_->flags[c] == 0 && ws_->mask[c] == 0 && bits) ws_->touchedFlags.push_back(c);
    ws_->flags[c] |= bits;
}

uint8_t BRPCMoveRange::GetFlags(int col, int row) const {
    if (!ws_) return 0;
    if (!InWindow(col, row)) EnsureComplete();
    const int c = Cell(col, row);
    return ws_->flags[c] | SharedFlags(c);
}

uint16_t BRPCMoveRange::GetLayerMask(int col, int row) const {
    if (!ws_) return 0;
    if (!InWindow(col, row)) EnsureComplete();
    const int c = Cell(col, row);
    return ws_->mask[c] | SharedMask(c);
}

bool BRPCMoveRange::HasTroopAt(int col, int row, int troopLayer) const {
    // Without stacking all troops share the bits of layer 0.
    return (GetLayerMask(col, row) & (kMaskAnyUnit << (stacking_ ? troopLayer : 0))) != 0;
}

// Tells whether movement may go on from the hex, by the same rule as Spread. A zone of control
// always ends it; an intercept area ends it unless friendlyAt accepts the hex.
bool BRPCMoveRange::CanPassThrough(int col, int row) const {
    const uint8_t f = GetFlags(col, row);
    if (f & kRangeZoc) return false;
    if (f & kRangeIntercept) return inputs_.friendlyAt && inputs_.friendlyAt(col, row);
    return true;
}

// The destination needs room for width x height values, with -1 for unreached hexes. Without a
// workspace it is left as it was.
void BRPCMoveRange::CopyCosts(int* destination) const {
    if (!ws_) return;
    std::copy(ws_->best.begin(), ws_->best.end(), destination);
}

void BRPCMoveRange::OrLayerMask(int col, int row, uint16_t bits) {
    const int c = Cell(col, row);
    if (ws_->flags[c] == 0 && ws_->mask[c] == 0 && bits) ws_->touchedFlags.push_back(c);
    ws_->mask[c] |= bits;
}

void BRPCMoveRange::MarkRangeArea(int col, int row, int radius, uint8_t bits) {
    ForEachDiscRow(width_, height_, col, row, radius, [&](int y, int first, int last) {
        for (int x = first; x <= last; ++x) OrFlags(x, y, bits);
    });
}

// Everything is combined with OR, so overlapping units add up in any order, which is what lets
// EnsureComplete apply some of them late.
void BRPCMoveRange::ApplyUnit(const BRPCRangeUnit& u) {
    OrFlags(u.col, u.row, u.relationFlag);
    OrLayerMask(u.col, u.row, u.maskBits);
    if (u.aroundFlag) {
        BRPCHexPoint n;
        for (int d = 0; d < 6; ++d)
            if (GetHexNeighbor(n, u.col, u.row, d, width_, height_).col >= 0)
                OrFlags(n.col, n.row, u.aroundFlag);
        // The loop covers only the six neighbours, so the unit's own hex needs its zone bit set
        // separately.
        if (u.zocOnOwnHex) OrFlags(u.col, u.row, kRangeZoc);
    }
    if (u.interceptRadius > 0) MarkRangeArea(u.col, u.row, u.interceptRadius, kRangeIntercept);
}

void BRPCMoveRange::SetCost(int cell, int cost) {
    if (ws_->best[cell] == -1) ws_->touchedBest.push_back(cell);
    ws_->best[cell] = cost;
}

// Expands outwards from the origin. A hex in a zone of control, or in an intercept area that
// friendlyAt does not lift, gets a cost but is not left again, so such hexes form the rim of the
// range.
void BRPCMoveRange::Spread() {
    if (!OnMap(originCol, originRow)) return;
    // The grids are read through local pointers: none of them is resized during the expansion,
    // and the queues and touched lists growing cannot move them.
    std::vector<int32_t>& touched = ws_->touchedBest;
    int32_t* const best = ws_->best.data();
    const uint8_t* const blocked = ws_->blocked.data();
    // The mover's own hex differs from the shared grids only in its own-unit bits, which the
    // expansion never reads.
    const uint8_t* const flags = stepFlags_;
    const uint16_t* const mask = stepMask_;
    const BRPCTerrainCell* const cells = inputs_.terrain->cells;
    const uint8_t(*const cost)[2] = inputs_.terrain->cost;
    const int w = width_;
    const int h = height_;
    const int enemyOnLayer = kMaskEnemy << layer;
    const int target = OnMap(targetCol, targetRow) ? Cell(targetCol, targetRow) : -1;
    // Whether the step from cost k onto (col, row) improves it, and whether the expansion goes
    // on from there.
    enum Step { kNone, kReached, kExpand };
    auto tryStep = [&](int col, int row, int k) {
        // A negative coordinate becomes a huge unsigned number, so one comparison per axis rejects
        // both edges.
        if (static_cast<unsigned>(col) >= static_cast<unsigned>(w) ||
            static_cast<unsigned>(row) >= static_cast<unsigned>(h))
            return kNone;
        const int cell = col + row * w;
        const uint8_t f = flags[cell];
        // With stacking, an enemy bars the hex only when it stands on the mover's layer.
        if ((f & kRangeEnemy) && (!stacking_ || (mask[cell] & enemyOnLayer))) return kNone;
        const BRPCTerrainCell& tc = cells[cell];
        const int t = blocked[cell] ? 0 : cost[tc.terrain][tc.road != 0 ? 1 : 0];
        if (t == 0) return kNone;
        const int n = k + t;
        if (n > remaining) return kNone;
        const int b = best[cell];
        // Only a strictly lower cost is accepted, which keeps the expansion from going round in
        // circles.
        if (b != -1 && n >= b) return kNone;
        if (b == -1) touched.push_back(cell);
        best[cell] = n;
        // From k = 3 a step of 2 with 5 remaining is recorded at 5 but not expanded, since any
        // further step would exceed the limit.
        if (n >= remaining) return kReached;
        // Steps dearer than the target's cost are refused from here on, while a cheaper way to the
        // target can still lower the limit again.
        if (cell == target) remaining = n;
        if (f & kRangeZoc) return kReached;
        if ((f & kRangeIntercept) && !(inputs_.friendlyAt && inputs_.friendlyAt(col, row))) return kReached;
        return kExpand;
    };
    SetCost(Cell(originCol, originRow), 0);
    if (target >= 0) {
        // With a target the budget drops when it is reached, so what else is reached depends on
        // the order of the breadth-first queue. Entries are packed (col, row): a pop needs no
        // division.
        std::vector<int32_t>& q = ws_->queue;
        q.push_back(originCol | originRow << 16);
        for (size_t head = 0; head < q.size(); ++head) {
            const int c = q[head] & 0xFFFF;
            const int r = q[head] >> 16;
            // The cost is read when the entry is popped, so a hex improved while waiting spreads
            // its newer value.
            const int k = best[c + r * w];
            // Odd rows sit half a hex to the right: the upper and lower neighbours are in columns
            // c - 1 and c on even rows, c and c + 1 on odd ones.
            const int cp = c + (r & 1);
            const int next[6][2] = {{c - 1, r},      {c + 1, r},  {cp - 1, r - 1},
                                    {cp - 1, r + 1}, {cp, r - 1}, {cp, r + 1}};
            for (const auto& n : next)
                if (tryStep(n[0], n[1], k) == kExpand) q.push_back(n[0] | n[1] << 16);
        }
        return;
    }
    // Without a target every hex ends with its least cost whatever the order, so the hexes are
    // expanded in cost order, each once, from buckets by cost (a step costs at most 255, so 256
    // buckets used in a ring never mix two costs).
    auto& buckets = ws_->buckets;
    if (buckets.size() != 256) buckets.resize(256);
    // Counts the entries in all buckets, outdated ones included, so the loop can pass over empty
    // buckets without ending early.
    size_t pending = 1;
    buckets[0].push_back(originCol | originRow << 16);
    for (int k = 0; pending > 0; ++k) {
        std::vector<int32_t>& bucket = buckets[k & 255];
        for (size_t i = 0; i < bucket.size(); ++i) {
            const int c = bucket[i] & 0xFFFF;
            const int r = bucket[i] >> 16;
            if (best[c + r * w] != k) continue;  // improved after it was queued
            const int cp = c + (r & 1);
            const int next[6][2] = {{c - 1, r},      {c + 1, r},  {cp - 1, r - 1},
                                    {cp - 1, r + 1}, {cp, r - 1}, {cp, r + 1}};
            for (const auto& n : next)
                if (tryStep(n[0], n[1], k) == kExpand) {
                    // A step of 10 from k = 250 goes to bucket 260 & 255 = 4. Steps cost 1 to 255,
                    // so a push never lands in the bucket being read.
                    buckets[best[n[0] + n[1] * w] & 255].push_back(n[0] | n[1] << 16);
                    ++pending;
                }
        }
        pending -= bucket.size();
        bucket.clear();
    }
}

// Walks downhill from (col, row) to the origin, then reverses, so the path runs from the first
// step to the goal and leaves out the origin. The reversal covers the whole vector, so path should
// come in empty. On failure it returns false and path keeps the hexes walked so far.
bool BRPCMoveRange::TracePath(int col, int row, std::vector<std::pair<int, int>>& path) const {
    static constexpr int kOffsets[6][2] = {{-1, 1}, {0, -1}, {-1, 0}, {1, 0}, {-1, -1}, {0, 1}};
    bool ok = false;
    if (HasGrids()) {
        int c = col;
        int r = row;
        for (int step = 0;; ++step) {
            const int cost = OnMap(c, r) ? BestAt(Cell(c, r)) : -1;
            if (cost == 0) {
                ok = true;
                break;
            }
            path.emplace_back(c, r);
            if (cost < 0) break;
            // Each pick must be strictly cheaper than the current hex, so the walk cannot loop.
            int lowest = cost;
            int pickC = -1;
            int pickR = -1;
            for (int i = 0; i < 6; ++i) {
                // The first of equal neighbours wins, so reversing the scan on every other step
                // keeps ties from always falling to the same side.
                const int d = (step & 1) ? 5 - i : i;
                const int nr = r + kOffsets[d][1];
                const int nc = c + kOffsets[d][0] + (kOffsets[d][1] != 0 && (r & 1) ? 1 : 0);
                if (!OnMap(nc, nr)) continue;
                const int nb = BestAt(Cell(nc, nr));
                if (nb < 0) continue;
                // The origin may be left even inside a zone of control, so only hexes with a cost
                // above 0 are tested. The goal itself is not tested, as a move may end there.
                if (nb > 0) {
                    const uint8_t f = GetFlags(nc, nr);
                    if (f & kRangeZoc) continue;
                    if ((f & kRangeIntercept) && !(inputs_.friendlyAt && inputs_.friendlyAt(nc, nr)))
                        continue;
                }
                if (nb < lowest) {
                    lowest = nb;
                    pickC = nc;
                    pickR = nr;
                }
            }
            if (pickC < 0) break;
            c = pickC;
            r = pickR;
        }
    } else {
        path.emplace_back(col, row);
    }
    std::reverse(path.begin(), path.end());
    return ok;
}

// Flags the reached hexes where the mover may end its move; run it after the costs are computed. A
// missing callback counts as a refusal.
void BRPCMoveRange::MarkStopHexes(const std::function<bool(int, int)>& canBoard,
                                  const std::function<bool(int, int)>& canStow) {
    if (!ws_) return;
    const int l = MaskLayer();
    const int enemy = kMaskEnemy << l;
    const int own = kMaskOwn << l;
    const int allied = kMaskAllied << l;
    const int origin = Cell(originCol, originRow);
    uint8_t* const flags = ws_->flags.data();
    const uint16_t* const mask = ws_->mask.data();
    std::vector<int32_t>& touchedFlags = ws_->touchedFlags;
    for (int32_t cell : ws_->touchedBest) {
        const uint16_t m = mask[cell] | SharedMask(cell);
        bool stop;
        // The origin comes first because the mover's own bits there could otherwise rule it out.
        if (cell == origin) {
            stop = true;
        } else if (!(m & (enemy | own | allied))) {
            stop = true;
        } else {
            const int c = cell % width_;
            const int r = cell / width_;
            // Own troops are tested before allied ones: an own troop can be boarded or stowed on,
            // an allied one only stowed on, and an enemy alone gives no stop.
            if (m & own)
                stop = (canBoard && canBoard(c, r)) || (canStow && canStow(c, r));
            else if (m & allied)
                stop = canStow && canStow(c, r);
            else
                stop = false;
        }
        if (!stop) continue;
        if (flags[cell] == 0 && mask[cell] == 0) touchedFlags.push_back(cell);
        flags[cell] |= kRangeStop;
    }
}
