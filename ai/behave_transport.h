#pragma once
// The computer's transport, air and sea behaviours: transport requests and the transports that
// answer them, airlifts, recon flights, sea patrols and escorts, and units that transform
// between a travel form and a deployed form (radar units among them). Each works for one unit
// of the thinker's country through the computer move protocol and the rules' own commands; what
// it plans is kept in the unit's order words.

#include <memory>

#include "ai/thinker.h"
#include "game/hexgeometry.h"

class BRPCGame;
class BRPCMoveRange;
struct BRPCTroop;
struct BRPCWeapon;

class BRPCTransportThink {
public:
    explicit BRPCTransportThink(BRPCThinker& thinker);

    // ---- Transport requests and transport missions ---------------------------------------
    // A ground unit that cannot reach the target by land asks for a transport (AI state 1)
    // and walks to a loading point. Answers GoToLoadingPoint, false when no request was made.
    bool RequestTransport(int unit);
    bool GoToLoadingPoint(int unit);
    bool BoardTransport(int unit);     // code 9
    bool EmptyTransport(int unit);     // code 11
    bool LoadedTransport(int unit);    // code 12
    bool ContinueAirlift(int unit);    // mission 11
    bool MoveTransport(int unit);      // code 16
    bool OccupierTransport(int unit);  // code 17

    // ---- Recon flights, sea patrols, transforming units ----------------------------------
    bool ReconFlight(int unit, int guardLevel);  // code 2
    bool SeaPatrol(int unit);
    bool EscortTransport(int unit);
    bool RunTransformingUnit(int unit);
    bool RunRadarUnit(int unit);

private:
    BRPCTroop& T(int unit);
    const BRPCWeapon& W(int unit);
    const BRPCWeapon* TransformWeapon(int unit);
    bool CanAct(int unit);
    int Points(int unit);
    bool TakesPart(int country) const;
    // A range of the unit, toward a hex when it is on the map, its stop hexes marked.
    std::unique_ptr<BRPCMoveRange> RangeTo(int unit, int budget, bool zoc, int col = -1, int row = -1);
    // The computer move; to the unit's own hex the command runs where it stands.
    void Move(int unit, BRPCMoveRange* range, int col, int row, int command, int arg1 = 0, int arg2 = 0,
              int stopRule = 0, BRPCHexPoint stopHex = {-1, -1});
    void Transform(int unit);
    // Hexes within 4 of a building no farther from this country's home than the limit; one
    // of them at random, (-1, -1) when none.
    BRPCHexPoint DeploySpotNear(int building);
    // Gives the unit the mission to deploy at a spot near the building, when there is one.
    void PlanDeployNear(int unit, int building);
    // The unit moves toward its deploy goal; transforms where it stands when it cannot.
    bool WalkToDeployGoal(int unit, int building, BRPCHexPoint goal);
    bool OwnBuilding(int building) const;
    // Ships and ground units always; an aircraft only where it still gets back to fuel.
    bool FuelSafe(int unit, const BRPCMoveRange& range, int col, int row);
    bool KeepsFuelToReturn(int unit, int col, int row, int cost);

    BRPCThinker& t_;
    BRPCGame& g_;
    int country_;
};

// Fills the think codes these behaviours serve into the behaviour table. The code shared with
// the ranged behaviours (support strike) is wrapped: a unit with a transform weapon is handled
// here, any other by what the slot held before, so this runs after those are added.
void AddTransportBehaviours(BRPCThinkBehaviours& table);
