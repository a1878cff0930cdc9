#pragma once
// Area and safety questions of the computer player: hexes clear of hostile zones or of friends
// of the same role, positions to attack a target from, places to withdraw to, steps toward the
// target country's home, a cheap step aside and random safe hexes. Nested "anything of this
// kind within z hexes?" walks are answered from one breadth-first pass per scan.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "rules/ai_scanners.h"
#include "rules/hexscanner.h"

class BRPCGame;
class BRPCMoveRange;

// Answers, for every hex of one walk, whether a hex with some property lies within a fixed
// distance: one multi-source breadth-first pass over the part of the map the walk and its
// distance can touch. The answer equals that of a ring walk of that radius around the hex.
class BRPCNearHexIndex {
public:
    // The walk visits hexes within walkRadius of (col, row); the property is looked for within
    // `reach` of each of them.
    void Prepare(int width, int height, int col, int row, int walkRadius, int reach);
    // The same for hexes asked about that all lie within columns minCol..maxCol and rows
    // minRow..maxRow (an empty box when min > max).
    void PrepareBox(int width, int height, int minCol, int minRow, int maxCol, int maxRow, int reach);
    template <class Property>
    void Build(Property&& has);
    bool IsBuilt() const { return built_; }
    // Hexes outside the prepared window answer false.
    bool Near(int col, int row) const;

private:
    void Spread();
    size_t Cell(int col, int row) const {
        return static_cast<size_t>(col - x0_) + static_cast<size_t>(row - y0_) * static_cast<size_t>(w_);
    }

    int x0_ = 0, y0_ = 0, w_ = 0, h_ = 0;
    int reach_ = 0;
    bool built_ = false;
    std::vector<uint16_t> dist_;  // steps to the nearest hex with the property, capped past reach
    std::vector<int32_t> queue_;
};

template <class Property>
void BRPCNearHexIndex::Build(Property&& has) {
    dist_.assign(static_cast<size_t>(w_) * static_cast<size_t>(h_), 0xFFFF);
    queue_.clear();
    for (int r = y0_; r < y0_ + h_; ++r)
        for (int c = x0_; c < x0_ + w_; ++c)
            if (has(c, r)) {
                const size_t i = Cell(c, r);
                dist_[i] = 0;
                queue_.push_back(static_cast<int32_t>(i));
            }
    Spread();
    built_ = true;
}

// The tests of the two nested walks, shared by the nested scanners and the fast forms.
// A zone of control on the ZOC layer spread by a country hostile to `country`.
bool IsHostileZocAt(const BRPCGame& game, int country, int col, int row, int zocLayer);
// A troop on the layer of the country or an ally whose weapon has the role.
bool IsSameRoleFriendAt(const BRPCGame& game, int country, int layer, int role, int col, int row);

// Found when a visited hex has a zone of control hostile to the country on the ZOC layer.
class BRPCHostileZocScanner : public BRPCHexScanner {
public:
    BRPCHostileZocScanner(const BRPCGame& game, int country, int zocLayer);
    void Visit(int col, int row) override;
    bool Found() const { return flag_ != 0; }

private:
    const BRPCGame& game_;
    int country_;
    int layer_;
};

// Found when the troop on the layer is the country's or an ally's and its weapon has the role.
class BRPCEnemyCategoryScanner : public BRPCHexScanner {
public:
    BRPCEnemyCategoryScanner(const BRPCGame& game, int country, int layer, int role);
    void Visit(int col, int row) override;
    bool Found() const { return flag_ != 0; }

private:
    const BRPCGame& game_;
    int country_;
    int layer_;
    int role_;
};

// Found when a building owned by a country not allied with the given one stands on a visited hex.
class BRPCForeignBuildingScanner : public BRPCHexScanner {
public:
    BRPCForeignBuildingScanner(const BRPCGame& game, int country);
    void Visit(int col, int row) override;
    bool Found() const { return flag_ != 0; }

private:
    const BRPCGame& game_;
    int country_;
};

// Common part of the safe and unthreatened hexes over a borrowed range: reached within the
// unit's move points, no troop on its layer, and no marked hex within the reach. Score: the
// target country's home distance for the unit's movement type; nearest that home first.
class BRPCClearHexScanner : public BRPCHexScanner {
public:
    void Visit(int col, int row) final;
    int Finish() override { return SortAscending(); }

protected:
    BRPCClearHexScanner(BRPCGame& game, const BRPCMoveRange& range, int list, int index);
    // Whether the nested walk would stop at this hex.
    virtual bool Marked(int col, int row) const = 0;

    BRPCGame& game_;
    const BRPCMoveRange& range_;
    int country_;
    int layer_;
    int moveType_;
    int movePoints_;
    int targetCountry_;
    int reach_ = 0;

private:
    void PrepareNear();
    BRPCNearHexIndex near_;
};

// Hexes where no zone hostile to the target country lies within the widest zone radius of the
// unit's weapon type (on that radius's ZOC layer).
class BRPCSafeHexScanner : public BRPCClearHexScanner {
public:
    BRPCSafeHexScanner(BRPCGame& game, const BRPCMoveRange& range, int list, int index);
    int ZocLayer() const { return zocLayer_; }
    int ZocRadius() const { return reach_; }

protected:
    bool Marked(int col, int row) const override;

private:
    int zocLayer_;
    uint16_t alliance_ = 0;
    bool hostileTest_ = false;
};

// Hexes with no troop of the unit's side and weapon role on its layer within the largest search
// radius of its weapon.
class BRPCUnthreatenedHexScanner : public BRPCClearHexScanner {
public:
    BRPCUnthreatenedHexScanner(BRPCGame& game, const BRPCMoveRange& range, int list, int index);
    int Role() const { return role_; }
    int SearchRadius() const { return reach_; }

protected:
    bool Marked(int col, int row) const override;

private:
    int role_;
};

// Hexes of a borrowed range the unit may stop on, not next to an enemy, free of other troops on
// its layer, outside the zones it is shown to be exposed to, from which an arm with flag 8 can
// hit the target. Score: terrain evasion - cost + 10000, kept in a list of its own (the base
// list stays empty); best first. With best-only set only the best is kept.
class BRPCAttackPositionScanner : public BRPCHexScanner {
public:
    BRPCAttackPositionScanner(const BRPCGame& game, int list, int index, int targetList, int targetIndex,
                              const BRPCMoveRange& range);
    ~BRPCAttackPositionScanner() override;
    void Visit(int col, int row) override;
    int Finish() override;
    void SetBestOnly() { flag_ = 1; }

    BRPCCandidateList& Positions() { return positions_; }
    const BRPCCandidateList& Positions() const { return positions_; }
    bool GetPositionHex(int i, int& col, int& row) const;

private:
    // The arm ChooseArm picks at a distance; within one scan it depends on the distance alone.
    int ArmAt(int distance);

    const BRPCGame& game_;
    const BRPCMoveRange& range_;
    int list_, index_, targetList_, targetIndex_;
    int targetCol_, targetRow_;
    int moveType_, layer_, targetClass_;
    BRPCCandidateList positions_;
    std::vector<int> armAt_;  // by distance; -2 not asked yet
};

// Stop hexes with a home distance, out of enemy anti-air reach for air units, scored
// 10000 - home distance, plus 65536 x terrain evasion for a ground unit on a hex nearer the
// target's home than the centre; best first. With best-only set only the best is kept.
class BRPCWithdrawHexScanner : public BRPCReachScanner {
public:
    BRPCWithdrawHexScanner(BRPCGame& game, int list, int index, int budget, int excludedCol, int excludedRow);
    ~BRPCWithdrawHexScanner() override;
    void Visit(int col, int row) override;
    int Finish() override { return SortDescending(); }
    void SetBestOnly() { flag_ = 1; }
    // Runs around the building the unit guards (radius 5 when it has an owner, else 3); 0 without
    // a valid building.
    int RunAroundBuilding();
    bool ForeignBuildingNear() const { return foreignNear_; }
    const std::vector<uint8_t>& Danger() const { return danger_; }

private:
    std::vector<uint8_t> danger_;  // empty: nothing excluded
    bool foreignNear_ = false;
    int excludedCol_, excludedRow_;
    bool centreKnown_ = false;
    int centreHome_ = -1;
};

// Hexes stepping toward the target country's home: reached, not the centre, home distance not
// above the last one taken, not next to an enemy, passable, and for high-air recon units out of
// enemy anti-air reach. Nearest the home first, the best ties shuffled with the game's draws.
class BRPCNearHomeHexScanner : public BRPCReachScanner {
public:
    BRPCNearHomeHexScanner(BRPCGame& game, int list, int index);
    ~BRPCNearHomeHexScanner() override;
    void Visit(int col, int row) override;
    int Finish() override;
    const std::vector<uint8_t>& Danger() const { return danger_; }

private:
    std::vector<uint8_t> danger_;  // empty: nothing excluded
    bool accepted_ = false;
    int last_ = 0;
};

// A step aside: hexes other than the centre costing 1 or more, not next to an enemy, free on the
// unit's layer. The first is candidate 0; later ones are appended only when cheaper than it, or
// as cheap and nearer the target's home (movement type 0). Score cost, extra home distance.
class BRPCClosestStepScanner : public BRPCReachScanner {
public:
    BRPCClosestStepScanner(BRPCGame& game, int list, int index);
    void Visit(int col, int row) override;
};

// Reached hexes not next to an enemy, seen by the unit's country on its layer, outside the
// hostile air zones and outside the search radius (for the unit's layer) of every building of the
// given building's owner. Score: a draw Random(0, 10000) per hex in walk order; lowest first.
class BRPCRandomSafeHexScanner : public BRPCReachScanner {
public:
    BRPCRandomSafeHexScanner(BRPCGame& game, int list, int index, int budget, int building);
    ~BRPCRandomSafeHexScanner() override;
    void Visit(int col, int row) override;
    int Finish() override { return SortAscending(); }
    const std::vector<uint8_t>& Excluded() const { return excluded_; }

private:
    std::vector<uint8_t> excluded_;
};

// Sets buffer[col + row * width] to 1 around every troop of the countries taking part that are
// neither this one nor allied with it, that is present on the map, fit and seen by the country
// and has a loaded arm against aircraft or helicopters: out to that arm's longest range, or the
// troop's move points when that range is 1.
void MarkEnemyReach(const BRPCGame& game, int country, uint8_t* buffer);
