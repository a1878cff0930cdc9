#pragma once
// The game-flow thread: runs the turns, every taking-part country through its eight phases,
// then the civilians, then the turn advance; asks the window thread for every human decision
// and display through the game's requests and never touches a window itself.

#include "framework/thread.h"

class BRPCGame;

enum BRPCPhase : int {
    kPhaseStart = 0,
    kPhaseMissile = 1,
    kPhaseIncome = 2,
    kPhaseRecovery = 3,
    kPhaseSupply = 4,
    kPhaseAction = 5,
    kPhaseProduction = 6,
    kPhaseEnd = 7,
};

class BRPCFlowThread : public kwCThread {
public:
    explicit BRPCFlowThread(BRPCGame& game) : g_(game) {}
    ~BRPCFlowThread() override;
    // Sets the stop flag (the game end, a stop from outside).
    void RequestStop() { stopRequested = true; }

protected:
    void Run() override;

private:
    // One run of the loop: the display start, then the phases until the game ends or stops.
    void RunOnce();
    void Step();
    void RunStartPhase();
    void RunMissilePhase();
    void RunIncomePhase();
    void RunRecoveryPhase();
    void RunSupplyPhase();
    void RunActionPhase();
    void RunProductionPhase();
    void RunEndPhase();
    void BeginTurn();
    bool RunNeutralTurn();
    void AdvanceTurn();
    void RecordInitialHistory();
    void EndGame();
    void SetPhase(int phase);
    void Observe(int country, int phase);
    bool Takes(int country) const;
    bool IsHuman(int country) const;
    bool IsOver() const;
    int FirstTakingPart(bool humanOnly) const;

    BRPCGame& g_;
    uint8_t extra_ = 0;
};

// Market price rate after a turn's spending and income: 70-200.
int ComputePriceRate(uint32_t spending, int income, int priceRate);
