#pragma once
// Area questions of the computer player: free, stop and terrain hexes in a unit's reach,
// buildings worth taking, and a few simple finders. Reach scanners build the unit's own
// movement range (zone-of-control pass on, stop hexes marked) at construction; the others
// borrow a range the caller computed. Every scanner is built on the stack and run once.

#include <cstdint>
#include <memory>
#include <vector>

#include "game/mapcells.h"

#include "rules/hexscanner.h"

class BRPCGame;
class BRPCMoveRange;
struct BRPCTroop;
struct BRPCWeapon;

// Base of the scanners that walk a unit's own movement range.
class BRPCReachScanner : public BRPCHexScanner {
public:
    // budget -1: the unit's move points. startCol/startRow -1: the range starts at the unit.
    BRPCReachScanner(BRPCGame& game, int list, int index, int budget = -1, int startCol = -1,
                     int startRow = -1);
    ~BRPCReachScanner() override;

    int RunAt(int col, int row, int radius) { return Run(col, row, radius); }
    // Runs around the unit's hex with the budget as radius.
    int RunFromTroop();

    const BRPCMoveRange& Range() const { return *range_; }
    int Budget() const { return budget_; }

protected:
    bool Reached(int col, int row) const;
    int Cost(int col, int row) const;
    // Home distance of the target country for the scanner's movement type, -1 unreachable.
    int HomeDistance(int col, int row) const;

    BRPCGame& game_;
    int list_;
    int index_;
    const BRPCTroop* troop_;
    const BRPCWeapon* weapon_;
    int budget_ = 0;
    int targetCountry_ = 8;
    int homeMoveType_ = 0;
    std::unique_ptr<BRPCMoveRange> range_;

private:
    void BuildRange(int col, int row);
};

// Reached hexes free on the range's layer: ring + 100 within the cost limit, else 100 - cost;
// highest first.
class BRPCReachableFreeHexScanner : public BRPCHexScanner {
public:
    BRPCReachableFreeHexScanner(const BRPCMoveRange& range, int costLimit);
    void Visit(int col, int row) override;
    int Finish() override { return SortDescending(); }

private:
    const BRPCMoveRange& range_;
    int limit_;
};

// Common part of the stop-hex finders over a borrowed range: the hex may be stopped on and a
// troop on the unit's layer there is the unit itself. The result hex is -1, -1 while none.
class BRPCStopHexScanner : public BRPCHexScanner {
public:
    BRPCStopHexScanner(const BRPCGame& game, int list, int index, const BRPCMoveRange& range);
    int resultCol = -1;
    int resultRow = -1;

protected:
    bool Stoppable(int col, int row) const;
    void SetResult(int col, int row) { resultCol = col, resultRow = row; }
    const BRPCGame& game_;
    const BRPCMoveRange& range_;
    int list_;
    int index_;
    int layer_;
};

// The stop hex nearest the centre; among equally near ones the cheapest (the first on ties).
class BRPCNearestStopHexScanner : public BRPCStopHexScanner {
public:
    using BRPCStopHexScanner::BRPCStopHexScanner;
    void Visit(int col, int row) override;

private:
    int bestDistance_ = 10000;
    int bestCost_ = 10000;
};

// The strictly cheapest stop hex that is not next to an enemy.
class BRPCCheapestStopHexScanner : public BRPCStopHexScanner {
public:
    using BRPCStopHexScanner::BRPCStopHexScanner;
    void Visit(int col, int row) override;

private:
    int bestCost_ = 10000;
};

// A stop hex drawn at random among all of them; the centre when there is none (no draw then).
class BRPCRandomStopHexScanner : public BRPCStopHexScanner {
public:
    BRPCRandomStopHexScanner(BRPCGame& game, int list, int index, const BRPCMoveRange& range)
        : BRPCStopHexScanner(game, list, index, range), random_(game) {}
    void Visit(int col, int row) override;
    int Finish() override;

private:
    BRPCGame& random_;
};

// Reached hexes whose terrain kind is in the mask: cost, extra = terrain kind; cheapest first.
// With flag_ set only the cheapest is kept (free1_ = its cost).
class BRPCTerrainKindScanner : public BRPCReachScanner {
public:
    BRPCTerrainKindScanner(BRPCGame& game, int list, int index, int budget, uint32_t kindMask);
    void Visit(int col, int row) override;
    int Finish() override { return SortAscending(); }
    void SetBestOnly() { flag_ = 1; }

private:
    uint32_t kindMask_;
};

// Reached buildings with a home distance: mode 0 neutral ones, mode 1 those of countries not
// allied with the unit's. Cheapest first, then shuffled a little with the game's draws.
class BRPCBuildingTargetScanner : public BRPCReachScanner {
public:
    BRPCBuildingTargetScanner(BRPCGame& game, int list, int index);
    void Visit(int col, int row) override;
    int Finish() override;
    int mode = 0;

private:
    int country_;
};

// Reached buildings that are neutral or of a country not allied with the unit's, scored by
// their worth (income, stow capacity and ground search radius, the fourth service), plus
// 100000 and the budget left when the unit can end there this turn; extra = building index + 1.
// Highest first.
class BRPCCaptureTargetScanner : public BRPCReachScanner {
public:
    BRPCCaptureTargetScanner(BRPCGame& game, int list, int index, int budget);
    void Visit(int col, int row) override;
    int Finish() override { return SortDescending(); }

private:
    int country_;
    int stopBudget_;
};

// Troops of countries not allied with the unit's that it sees, scored by the best strike value
// of the unit's arms against them (extra = packed troop); highest first. The ranged form keeps
// only troops more than one hex from the unit and uses arms with flag 8; the strike form takes
// the larger value of arms with flags 9 and with flags 10.
class BRPCRangedTargetScanner : public BRPCReachScanner {
public:
    BRPCRangedTargetScanner(BRPCGame& game, int list, int index, int budget);
    void Visit(int col, int row) override;
    int Finish() override { return SortDescending(); }

protected:
    virtual int Value(int targetList, int targetIndex, int distance) const;

private:
    std::vector<BRPCHexTroop> troops_;  // kept between visits for its capacity
};

class BRPCStrikeTargetScanner : public BRPCRangedTargetScanner {
public:
    using BRPCRangedTargetScanner::BRPCRangedTargetScanner;

protected:
    int Value(int targetList, int targetIndex, int distance) const override;
};

// Reached hexes where a transport of the weapon may take troops aboard: cost; cheapest first.
class BRPCUsableTerrainScanner : public BRPCReachScanner {
public:
    BRPCUsableTerrainScanner(BRPCGame& game, int list, int index, const BRPCWeapon& weapon);
    void Visit(int col, int row) override;
    int Finish() override { return SortAscending(); }

private:
    const BRPCWeapon& loader_;
};

// Reached hexes where the unit's own weapon may load, reachable from the target country's home
// for movement type 9: home distance, extra = cost; nearest the target's home first.
class BRPCUsableHexScanner : public BRPCReachScanner {
public:
    BRPCUsableHexScanner(BRPCGame& game, int list, int index, int budget);
    void Visit(int col, int row) override;
    int Finish() override { return SortAscending(); }
};

// Found when a hex lies within the distance limit of the point (every such hex is visited).
class BRPCWithinDistanceScanner : public BRPCHexScanner {
public:
    BRPCWithinDistanceScanner(int width, int height, int col, int row, int limit);
    void Visit(int col, int row) override;
    bool Found() const { return flag_ != 0; }

private:
    int col_, row_, limit_;
};

// Found when the ground-layer troop has the weapon and belongs to an ally (own included).
class BRPCWeaponUnitScanner : public BRPCHexScanner {
public:
    BRPCWeaponUnitScanner(const BRPCGame& game, int country, int weapon);
    void Visit(int col, int row) override;
    bool Found() const { return flag_ != 0; }

private:
    const BRPCGame& game_;
    int country_, weapon_;
};

// Found when the ground-layer troop has weapon flag 0x0080 and is the country's own, an ally's
// or a seen non-ally's, each admitted by its switch.
class BRPCMarkedGroundUnitScanner : public BRPCHexScanner {
public:
    BRPCMarkedGroundUnitScanner(const BRPCGame& game, int country, bool enemy, bool own, bool allied);
    void Visit(int col, int row) override;
    bool Found() const { return flag_ != 0; }

private:
    const BRPCGame& game_;
    int country_;
    bool enemy_, own_, allied_;
};

// Sets buffer[col + row * width] to 1 wherever a country neither this one nor allied with it
// spreads an air zone of control (layers 0 and 1).
void MarkOwnAirZoc(const BRPCGame& game, int country, uint8_t* buffer);
