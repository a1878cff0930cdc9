#pragma once
// The computer's fire at a distance and its work on buildings: indirect fire from where a unit
// stands, moving into a firing position, bombing buildings, unit and base missile launches,
// jamming the enemy's scouts, and the constructors' demolition and repair. Every action goes
// through the rules' own commands (the computer move protocol, the command where the unit
// stands, the missile launches a player uses); every target comes from the rules' scanners, so
// nothing hidden by fog is chosen.

#include <cstdint>

#include "ai/thinker.h"

class BRPCGame;
class BRPCMoveRange;

class BRPCRangedThink {
public:
    explicit BRPCRangedThink(BRPCThinker& thinker);

    // Fires at the best seen enemy in range without moving (no area-effect arm next to a
    // friendly unit). Needs an arm of range above 1.
    bool FireAtRange(int unit);
    // Moves to the best position from which it can hit a target scored at least minScore
    // (unsigned comparison), firing on arrival when the arm may fire after moving.
    bool StrikeFromPosition(int unit, int minScore, int reachFactor);
    // Bombers: destroys a building of an owner in the mask (bit 0 no owner, bit c + 1 country c)
    // from a release hex it can still fly home from.
    bool BombBuilding(int unit, uint32_t ownerMask);
    // Moves toward the enemy's best high-air scout and jams there. Always answers false.
    bool JamEnemyScout(int unit);
    // The seen enemy high-air unit near (col, row) that sees farthest; false when none sees at all.
    bool FindEnemyScout(int col, int row, int radius, int* list, int* index);
    // Launches the unit's missile at a random target it may fire at.
    bool LaunchUnitMissile(int unit);
    // A missile base of the country fires, one time in five, at a random target.
    bool LaunchFromBase(int building);
    // Constructors: demolishes the cheapest building of a neutral or enemy owner in reach.
    bool Demolish(int unit, int reachFactor);
    // Constructors: repairs the cheapest own, allied or neutral damaged building in reach.
    bool RepairBuilding(int unit, int reachFactor);

    // The owner mask of the countries at war with this one (taking part, in play, not
    // allied), with bit 0 for buildings without owner when neutral is set.
    uint32_t EnemyOwnerMask(bool neutral) const;

private:
    bool CanAct(int unit) const;
    int Points(int unit) const;
    void Move(int unit, BRPCMoveRange* range, int col, int row, int command, int arg1 = 0, int arg2 = 0,
              int stopRule = 0);
    // The command where the unit stands, inside a computer action with the range lent (or none).
    void CommandHere(int unit, BRPCMoveRange* range, int command, int arg1, int arg2);

    BRPCThinker& t_;
    BRPCGame& g_;
    int country_;
};

// Fills the think codes of ranged fire, bombing, missiles, jamming and engineering into the
// behaviour table. Slot 8 keeps whatever behaviour it held for units that transform.
void AddRangedBehaviours(BRPCThinkBehaviours& table);
