#pragma once
// Movement range of one mover: terrain cost per hex for its movement type, a flag byte and a
// layer mask per hex (units, zones of control, interception areas, stop permission) and the
// least movement cost from the origin to every hex, with the path back to the origin.
//
// The grids live in a workspace taken from a shared pool and reset only where the previous
// range touched them, so a small range costs its area, not the map's. With a target hex the
// expansion is the label-correcting breadth-first search in its fixed neighbour order, whose
// queue never loses an entry; without one every hex ends with its least cost in any order, and
// the hexes are expanded once each in cost order. What units, zones of control and interception
// areas put on the flag and layer-mask grids does not depend on the mover: the range reads it
// from the game's per-side grids (rules/range_grids.h) and keeps only its own marks (origin,
// stop hexes, writes of its users) in the workspace.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/mapcells.h"

struct BRPCSideGrids;

// Flag bits of the flag grid.
enum : uint8_t {
    kRangeOrigin = 0x01,
    kRangeEnemy = 0x02,
    kRangeOwn = 0x04,
    kRangeAllied = 0x08,
    kRangeZoc = 0x10,
    kRangeNextToEnemy = 0x20,
    kRangeIntercept = 0x40,
    kRangeStop = 0x80,
};
// Layer-mask bits, shifted by the unit's layer under stacking: enemy, own, allied.
enum : uint16_t { kMaskEnemy = 1, kMaskOwn = 32, kMaskAllied = 1024, kMaskAnyUnit = 1057 };

// A fixed ring of 16384 hex points, as the expansion's queue was once specified; kept for the
// callers that want a bounded ring. Push past capacity overwrites the oldest entries.
class BRPCHexQueue {
public:
    static constexpr int kCapacity = 16384;
    BRPCHexQueue() : entries_(kCapacity) {}
    void Push(int col, int row) {
        entries_[write_] = {col, row};
        write_ = (write_ + 1) & (kCapacity - 1);
    }
    struct Point {
        int col;
        int row;
    };
    Point Front() const { return entries_[read_]; }
    void Pop() { read_ = (read_ + 1) & (kCapacity - 1); }
    bool Empty() const { return read_ == write_; }

private:
    int read_ = 0;
    int write_ = 0;
    std::vector<Point> entries_;
};

// One unit's contribution to the flag and layer-mask grids, as the ZOC pass finds it.
struct BRPCRangeUnit {
    int col = 0;
    int row = 0;
    uint8_t relationFlag = 0;  // kRangeEnemy, kRangeOwn or kRangeAllied
    uint16_t maskBits = 0;     // relation mask bit shifted by the unit's layer (0 without stacking)
    uint8_t aroundFlag = 0;    // enemies of the troop lists: kRangeZoc or kRangeNextToEnemy, else 0
    bool zocOnOwnHex = false;  // stacking: an enemy exerting ZOC also marks its own hex
    int interceptRadius = 0;   // interception area radius, 0 none
};

struct BRPCMoveWorkspace;

// The terrain a compute reads: the map's cells and the mover's cost per terrain index, with and
// without a road; hexes listed as blocked (bridges, dams, tunnels) are impassable.
struct BRPCRangeTerrain {
    int width = 0;
    int height = 0;
    const BRPCTerrainCell* cells = nullptr;
    uint8_t cost[256][2] = {};  // [terrain index][road]
    std::vector<int> blocked;   // cell indexes
};

class BRPCGame;
class BRPCTroopsInPlay;

class BRPCMoveRange {
public:
    BRPCMoveRange();
    // A range for troop (list, index) of the game: origin, movement type, carried class, weapon
    // flags, layer and target class from the troop and its weapon.
    BRPCMoveRange(const BRPCGame& game, int list, int index);
    // A range for no particular troop (index -1): missiles in flight, home-distance maps.
    void InitExplicit(const BRPCGame& game, int country, int col, int row, int moveType, int layer);
    ~BRPCMoveRange();
    BRPCMoveRange(const BRPCMoveRange&) = delete;
    BRPCMoveRange& operator=(const BRPCMoveRange&) = delete;

    void Reset();

    // Fields, as the users set them before computing.
    int list = 0;
    int index = -1;
    int budget = 0;
    int moveType = 0;
    uint16_t carriedClass = 0;
    uint16_t weaponFlags = 0;
    int layer = 0;
    int targetClass = 0;
    int originCol = 0;
    int originRow = 0;
    uint8_t zocPass = 0;
    int targetCol = -1;
    int targetRow = -1;
    int remaining = 0;

    // The pure compute: terrain as given, units from the ZOC pass (applied when zocPass is 1),
    // stacking = rule 17, friendlyAt answers IsFriendlyTroopAtHex for the mover's layer and
    // country on interception hexes. When windowComplete is false the units cover only the
    // hexes within `budget` of the origin; `complete` then adds the rest when a read needs it.
    struct Inputs {
        const BRPCRangeTerrain* terrain = nullptr;
        std::vector<BRPCRangeUnit> units;
        bool windowComplete = true;
        std::function<void(std::vector<BRPCRangeUnit>&)> complete;
        bool stacking = false;
        std::function<bool(int col, int row)> friendlyAt;
    };
    void ComputeWith(Inputs inputs);
    // Builds everything from the game the range was made for (FillCosts, the ZOC pass when
    // zocPass is 1, then the expansion). The ZOC pass reads the game's per-side grids, built
    // once per change of the game (rules/range_grids.h); a mover those do not cover (a list
    // outside 0-8, a target class or layer outside the tables) walks the troops itself, and
    // then a snapshot of the troops in play lets it look only at the rows near the origin.
    void Compute(const BRPCTroopsInPlay* inPlay = nullptr);

    // Map marks from the range (the game's mark word): a cost band, the interception hexes of
    // the marked range, and hexes the mover cannot end on. canBoard and canStow answer the
    // load and stow permissions of the mover at a hex.
    void MarkCostBand(BRPCGame& game, int lo, int hi, uint16_t bits) const;
    void MarkNormalBand(BRPCGame& game, int lo, int hi) const { MarkCostBand(game, lo, hi, 0x0001); }
    void MarkFastBand(BRPCGame& game, int lo, int hi) const { MarkCostBand(game, lo, hi, 0x0008); }
    void MarkInterceptHexes(BRPCGame& game) const;
    void UnmarkOccupied(BRPCGame& game, const std::function<bool(int, int)>& canBoard,
                        const std::function<bool(int, int)>& canStow) const;

    // Reads; callers pass hexes on the map.
    int GetCost(int col, int row) const { return HasGrids() ? BestAt(Cell(col, row)) : -1; }
    int GetCostAt(int col, int row) const { return GetCost(col, row); }
    int GetTerrainCost(int col, int row) const;
    uint8_t GetFlags(int col, int row) const;
    uint16_t GetLayerMask(int col, int row) const;
    bool CanStopAt(int col, int row) const { return (GetFlags(col, row) & kRangeStop) != 0; }
    bool IsNextToEnemy(int col, int row) const {
        return (GetFlags(col, row) & (kRangeZoc | kRangeNextToEnemy)) != 0;
    }
    bool HasTroopAt(int col, int row, int troopLayer) const;
    bool CanPassThrough(int col, int row) const;
    void CopyCosts(int* destination) const;
    bool TracePath(int col, int row, std::vector<std::pair<int, int>>& path) const;

    // Stop permission: the origin; an own unit's hex where the mover can board or be stowed;
    // an allied unit's hex where it can be stowed; any other reached hex without an enemy on
    // the mover's layer.
    void MarkStopHexes(const std::function<bool(int, int)>& canBoard,
                       const std::function<bool(int, int)>& canStow);

    // Grid writes used by the ZOC pass.
    void OrFlags(int col, int row, uint8_t bits);
    void OrLayerMask(int col, int row, uint16_t bits);
    void MarkRangeArea(int col, int row, int radius, uint8_t bits);
    void ApplyUnit(const BRPCRangeUnit& u);

    // Visits every reached hex (cost not -1) as (col, row, cost), in no particular order.
    template <class F>
    void ForEachReached(F&& f) const;
    bool HasGrids() const { return ws_ != nullptr; }
    int MapWidth() const { return width_; }
    int MapHeight() const { return height_; }
    // The mask layer the stacking rule gives the mover.
    int MaskLayer() const { return stacking_ ? layer : 0; }

private:
    int Cell(int col, int row) const { return col + row * width_; }
    int BestAt(int cell) const;
    bool OnMap(int col, int row) const {
        return static_cast<unsigned>(col) < static_cast<unsigned>(width_) &&
               static_cast<unsigned>(row) < static_cast<unsigned>(height_);
    }
    bool InWindow(int col, int row) const;
    void EnsureComplete() const;
    void ComputeFrom(Inputs inputs);
    // The shared grids' part of a hex's flags and layer mask (0 without them); the mover's own
    // hex answers what the other units there make of it.
    uint8_t SharedFlags(int cell) const {
        return !side_ ? 0 : cell == moverCell_ ? moverFlags_ : sideStep_[cell];
    }
    uint16_t SharedMask(int cell) const;
    bool UseSideGrids();
    void Spread();
    void SetCost(int cell, int cost);
    int TerrainCostAt(int cell) const;

    void FillCosts();
    bool BlockedByBuilding(int col, int row) const;
    std::vector<BRPCRangeUnit>& TakeUnitBuffer();
    void MarkZoc(Inputs& in, const BRPCTroopsInPlay* inPlay);
    bool UnitOf(int side, int list, int slot, BRPCRangeUnit& out) const;

    const BRPCGame* game_ = nullptr;
    BRPCRangeTerrain terrain_;
    BRPCMoveWorkspace* ws_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool stacking_ = false;
    mutable bool complete_ = true;
    Inputs inputs_;
    // The per-side grids the range was computed with, kept alive while it is read.
    std::shared_ptr<const BRPCSideGrids> side_;
    const uint8_t* sideStep_ = nullptr;
    int moverCell_ = -1;
    uint8_t moverFlags_ = 0;
    uint16_t moverMask_ = 0;
    // What the expansion reads: the shared grids, or the range's own.
    const uint8_t* stepFlags_ = nullptr;
    const uint16_t* stepMask_ = nullptr;
};

// The pooled grids of one range.
struct BRPCMoveWorkspace {
    int width = 0;
    int height = 0;
    std::vector<int32_t> best;  // -1 where not reached
    std::vector<uint8_t> flags;
    std::vector<uint16_t> mask;
    std::vector<uint8_t> blocked;
    std::vector<int32_t> touchedBest;
    std::vector<int32_t> touchedFlags;
    std::vector<int32_t> touchedBlocked;
    std::vector<int32_t> queue;
    std::vector<std::vector<int32_t>> buckets;  // the cost-ordered expansion's, by cost % 256
    std::vector<BRPCRangeUnit> units;           // kept between computes for its capacity

    void Prepare(int w, int h);
};

template <class F>
void BRPCMoveRange::ForEachReached(F&& f) const {
    if (!ws_) return;
    for (int32_t cell : ws_->touchedBest) {
        const int c = cell % width_;
        const int r = cell / width_;
        f(c, r, ws_->best[cell]);
    }
}
