#pragma once
// The target scanners of the attack commands: troops a unit can fight from a hex, buildings and
// pillboxes it can demolish, and the targets of ballistic fire or of a missile base.

#include <cstdint>
#include <vector>

#include "rules/hexscanner.h"

class BRPCGame;

// A troop reference of the combat-target list.
struct BRPCTroopRef {
    uint16_t list;
    uint16_t index;
};

// Troops that the unit may and can attack from (col, row), within its longest loaded arm.
class BRPCCombatTargetScanner : public BRPCHexScanner {
public:
    BRPCCombatTargetScanner(const BRPCGame& game, int list, int index, int col, int row, int mode);
    int Run();
    void Visit(int col, int row) override;
    std::vector<BRPCTroopRef> targets;

private:
    const BRPCGame& game_;
    int list_, index_, col_, row_, mode_;
};

// Hexes whose building or pillbox the unit's country may demolish, within its demolition reach
// (arms with a strike value; with the option only those usable after a move).
class BRPCDestroyTargetScanner : public BRPCHexScanner {
public:
    BRPCDestroyTargetScanner(const BRPCGame& game, int list, int index, int col, int row, bool afterMove);
    int Run();
    void Visit(int col, int row) override;

private:
    const BRPCGame& game_;
    int list_, index_, col_, row_;
    bool afterMove_;
};

constexpr int kMissileBaseShooter = 200;  // shooter list of a missile base (index = building)
constexpr int kPillboxTarget = 201;       // extra word list of a pillbox candidate

// Ballistic-fire targets of a unit, or the targets of a missile base (list 200): buildings and
// pillboxes within the bombing range (rule 15), then troops; nearer first, buildings before
// troops at equal distance.
class BRPCFireTargetScanner : public BRPCHexScanner {
public:
    BRPCFireTargetScanner(const BRPCGame& game, int list, int index, uint8_t option);
    int Run();
    void Visit(int col, int row) override;
    int Finish() override { return SortAscending(); }

private:
    void VisitBuilding(int col, int row, int distance);
    const BRPCGame& game_;
    int list_, index_;
    uint8_t option_;
    uint8_t missileBase_ = 0;
    int country_ = 0;
    int bombingRange_ = 0;
};
