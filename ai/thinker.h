#pragma once
// The think engine: plays one computer country's action phase from the country's think list.
// It runs on the game-flow thread, talks to the windows only through the game object's
// requests, and keeps nothing between runs: what it plans lives in the country record and in the
// units' order words, which the game saves.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ai/think_codes.h"
#include "game/hexgeometry.h"
#include "game/think.h"

class BRPCGame;
class BRPCMoveRange;
class BRPCThinker;
struct BRPCTroop;
struct BRPCWeapon;

// What a think procedure runs once its unit filter admitted the unit: true when it dealt with
// the unit. An empty slot answers false ("nothing done").
using BRPCThinkBehaviour = std::function<bool(BRPCThinker&, const BRPCThinkCommand&, int index)>;

using BRPCThinkBehaviours = std::array<BRPCThinkBehaviour, kThinkCodeCount>;
// The behaviours built into the engine so far, by think code; codes whose behaviours do not
// exist yet have empty slots.
BRPCThinkBehaviours BuiltInThinkBehaviours();

// What the engine needs besides the game object; the program fills it in.
struct BRPCThinkServices {
    // Pauses the game-flow thread; null: the system sleep.
    std::function<void(int ms)> sleep;
    // Developer mode: every finished run checks the unit records (the ghost-unit report). Asked
    // at every use, since the switch may change while the program runs; null: off.
    std::function<bool()> developerMode;
    // Shows the ghost-unit report (a modal message box over the main window); null: nothing.
    std::function<void(const std::string& text, const char* caption)> showReport;
    // The behaviours of the think codes 0-40 (slot 0: continuing a mission); each runs after
    // the code's unit filter.
    BRPCThinkBehaviours behaviours = BuiltInThinkBehaviours();
    // Called after every offer of a command to a unit (code 36: to a building).
    std::function<void(const BRPCThinkCommand&, int index, bool answer)> offerObserver;
};

class BRPCThinker {
public:
    // Prepares the run and performs the opening handshake with the think-progress window.
    BRPCThinker(BRPCGame& game, int country, const std::atomic<bool>& stop,
                const BRPCThinkServices& services);
    // Closes the think-progress window.
    ~BRPCThinker();
    BRPCThinker(const BRPCThinker&) = delete;
    BRPCThinker& operator=(const BRPCThinker&) = delete;

    // Plays the phase: 0 when it ran to its end, else the abort code (1-4 or a resume code).
    int Run();
    // The think procedure of the command's code for unit `index` (code 36: building `index`).
    bool RunThinkCommand(const BRPCThinkCommand* command, int index);
    // The unit filter of a command's procedure (code 36: the building filter).
    bool AcceptsUnit(const BRPCThinkCommand& command, int index) const;

    // ---- Strategic steps ----------------------------------------------------------------
    void ChooseTargetCountry();
    void UpdateThreatFlag();
    void PlanStrategicMissions();
    void CountTargetUnits();
    void AssignObjectiveDefence();

    // ---- Shared routines of the behaviours ----------------------------------------------
    // The computer move protocol: the unit walks toward (col, row) with the range lent (or
    // none) under the stop rule and runs the troop command at its stop hex. The computer action
    // is ended also when the rules abort it.
    void ExecuteMove(int index, BRPCMoveRange* range, int col, int row, int command, int arg1 = 0,
                     int arg2 = 0, int stopRule = 0, BRPCHexPoint stopHex = {-1, -1});
    // A computer action of unit `index` with the range lent (or none): `act` runs between the
    // action's begin and its end, which comes also when the rules stop the action.
    void ComputerAction(int index, BRPCMoveRange* range, const std::function<void()>& act);
    // The computer move; to the unit's own hex the command runs where the unit stands.
    void MoveOrActHere(int index, BRPCMoveRange* range, int col, int row, int command, int arg1 = 0,
                       int arg2 = 0, int stopRule = 0, BRPCHexPoint stopHex = {-1, -1});
    // A unit of this country or an ally that occupies buildings stands on the hex's ground layer.
    bool HasFriendlyOccupier(int col, int row);
    bool MoveAside(int index, bool avoidHome);
    bool StepOffCarrier(int col, int row, int index, BRPCMoveRange* range);
    BRPCHexPoint NextStepToward(BRPCMoveRange* range, int index, int col, int row, bool closerOnly);
    bool IsFuelSafeAt(int country, int index, int col, int row, int cost);
    bool NeedsTransport(const BRPCTroop& troop, const BRPCWeapon& weapon);
    int ChooseArmSetAt(int index, int col, int row);
    bool IsStrongEnough(const BRPCTroop& troop, int minimum) const;
    int FindNearestOfRole(int col, int row, int role, int partner);
    int FindNearestIdleUnit(int col, int row, int layer, int role);
    int CountGuards(int building) const;
    bool HasOccupierFor(int building) const;
    int GetLowestPickupClaim(int occupier) const;
    // Swaps max(1, n / 4) random pairs of a candidate list of n > 1 entries.
    template <class T>
    void Shuffle(T* items, int n);

    // ---- State of the run ---------------------------------------------------------------
    BRPCGame& Game() { return game_; }
    int Country() const { return country_; }
    int ThinkEntry() const { return thinkEntry_; }
    int UnitCount() const { return unitCount_; }
    int ActedCount() const { return actedCount_; }
    int SlotCount() const { return slotCount_; }
    bool ThreatFlag() const { return threat_ != 0; }
    int Census(int layer) const { return census_[layer]; }
    // A unit other than the acting one moved aside or was disbanded to make way.
    void CountMadeWay() { ++actedCount_; }
    // A unit of the country's list at slot i stands on the map (state 1, nothing pending).
    bool IsPresent(int i) const;
    // A shuffle draw from the game's pool (the source of every decision).
    int Random(int a, int b);

protected:
    // The unit loop's bookkeeping after a procedure answered true for slot i.
    void CountAnswer(int list, int i);
    // The checks between units: the pause, (with humanCheck) the country handed back to its
    // player, the stop flag. Each throws the abort.
    void CheckAbort(bool humanCheck);
    void OpeningHandshake();
    void ClosingHandshake();
    void Sleep(int ms);
    void Observe(const BRPCThinkCommand& c, int index, bool answer) const;

    BRPCGame& game_;
    const BRPCThinkServices& services_;
    int country_;
    int thinkEntry_ = 0;
    int unitCount_ = 0;
    int actedCount_ = 0;
    int slotCount_ = 0;
    int lastReported_ = 0;
    uint8_t threat_ = 0;
    std::array<int, 5> census_{};
    const std::atomic<bool>& stop_;

private:
    void RunStep(const BRPCThinkCommand& command);
    bool Filter(const BRPCThinkCommand& command, const BRPCTroop& t, const BRPCWeapon& w) const;
    int CommandCount() const;
    BRPCThinkCommand CommandAt(int i) const;
    // Home distance of this country's home over a movement type to a hex (-1 unreachable).
    int HomeDistanceTo(int moveType, int col, int row);
    bool TakesPart(int country) const;
    void PlanAirlift();
    void PlanTransportRequest();
    void PlanHomeGuards();
};

template <class T>
void BRPCThinker::Shuffle(T* items, int n) {
    if (n <= 1) return;
    const int times = n / 4 > 1 ? n / 4 : 1;
    for (int k = 0; k < times; ++k) {
        const int a = Random(0, n - 1);
        const int b = Random(0, n - 1);
        if (a != b) {
            T tmp = items[a];
            items[a] = items[b];
            items[b] = tmp;
        }
    }
}

// Lines of the ghost-unit report for the game's records (empty when they agree).
std::string CollectGhostUnits(const BRPCGame& game);
// In developer mode, shows the report when it is not empty.
void ReportGhostUnits(const BRPCGame& game, const BRPCThinkServices& services);
