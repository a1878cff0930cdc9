#pragma once
// The computer's land behaviours: capture and close combat, front advance, guard duty,
// building tasks, home defence, refit, supply, replenishment and merging. Each works for one
// unit of the thinker's country and acts only through the computer move protocol
// (BRPCThinker::ExecuteMove) and the rules' own commands; what it plans is kept in the unit's
// order words. A behaviour that finds nothing to do leaves the unit untouched.

#include <cstdint>
#include <memory>

#include "ai/thinker.h"

class BRPCGame;
class BRPCMoveRange;
struct BRPCTroop;
struct BRPCWeapon;

class BRPCUnitThink {
public:
    explicit BRPCUnitThink(BRPCThinker& thinker);

    // ---- Capture and close combat --------------------------------------------------------
    bool CaptureBuilding(int unit);
    bool ContinueAwaitAirlift(int unit);
    bool AdvanceToCapture(const BRPCThinkCommand* command, int unit);
    // Both answer false even after an attack: the run does not count these units as handled.
    bool AttackNearby(int unit, int minStrength, int minDamage, int minNet, uint8_t classMask);
    bool AttackFromAdjacentHex(int unit, int targetList, int targetIndex, BRPCMoveRange* range);
    bool AirborneAttack(int unit, int minStrength, int minDamage, int minNet);
    bool CloseOnTarget(const BRPCThinkCommand& command, int unit);  // code 7
    bool AirAttack(const BRPCThinkCommand& command, int unit);      // code 24

    // ---- Front advance, guard duty, building tasks, home defence -------------------------
    bool AdvanceToFront(const BRPCThinkCommand* command, int unit);
    bool YieldObjective(int unit);
    bool GuardBuilding(int unit, int level);
    bool AssignBuildingTask(int building);
    bool ContinueCaptureTask(int unit);
    bool ContinueRepairTask(int unit);
    bool ReturnHome(int unit);
    bool DefendObjective(int unit);  // code 33
    // Codes 14 and 15 (land and air layers), code 18 (its land part).
    bool Advance(const BRPCThinkCommand& command, int unit);
    bool AdvanceOthers(const BRPCThinkCommand& command, int unit);
    // Code 0: missions 2, 3, 7 and 8.
    bool ContinueMission(int unit);

    // ---- Refit, supply, replenishment and merging ----------------------------------------
    bool Refit(int unit, int thresholdPercent, int reachFactor);  // code 3
    bool CallSupplyUnit(int unit);
    bool ContinueRefuelRendezvous(int unit);
    bool SupplyUnits(const BRPCThinkCommand& command, int unit);  // code 4
    bool MergeWeak(const BRPCThinkCommand& command, int unit);    // code 10
    bool Replenish(const BRPCThinkCommand& command, int unit);    // code 22

private:
    BRPCTroop& T(int unit);
    const BRPCWeapon& W(int unit);
    bool CanAct(int unit);
    bool IsAir(int unit);
    bool IsFriendOwner(int owner) const;  // owner byte: 0 none, 1-8 countries
    int Points(int unit);
    // A range of the unit toward a hex, its stop hexes marked.
    std::unique_ptr<BRPCMoveRange> RangeTo(int unit, int budget, bool zoc, int col, int row);
    // The same, computed again without zones of control when the hex is not reached.
    std::unique_ptr<BRPCMoveRange> RangeToEither(int unit, int budget, int col, int row);
    void Move(int unit, BRPCMoveRange* range, int col, int row, int command, int arg1 = 0, int arg2 = 0,
              int stopRule = 0);
    int Evasion(int col, int row, int moveType);
    bool OnMarkedObjective(int unit, int* building);
    void MarkObjectiveStay(int unit);

    BRPCThinker& t_;
    BRPCGame& g_;
    int country_;
};

// Fills the think codes these behaviours serve into the behaviour table.
void AddLandBehaviours(BRPCThinkBehaviours& table);
