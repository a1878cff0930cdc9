#pragma once
// What the game-flow thread needs of the computer player. This base class is the stand-in
// until the think engine exists: it ends every computer phase at once.

#include <atomic>

#include "game/thinkexception.h"

class BRPCGame;

class BRPCComputerPlayer {
public:
    virtual ~BRPCComputerPlayer() = default;
    // A country's action phase (the think engine for the country, polling cancel): 0 done,
    // else the abort code 1-4 of a caught BRPCThinkProcActionExp.
    virtual int RunThinker(BRPCGame& /*game*/, int /*country*/, const std::atomic<bool>& /*cancel*/) {
        return 0;
    }
    // The civilians' action phase; answers as RunThinker.
    virtual int RunNeutralThinker(BRPCGame& /*game*/, const std::atomic<bool>& /*cancel*/) { return 0; }
    // Plans and buys the country's production.
    virtual void RunProductionPlanner(BRPCGame& /*game*/, int /*country*/) {}
};

// Runs one computer step and turns an abort into its code (0: the step ran to its end).
template <class Step>
int RunComputerStep(Step&& step) {
    try {
        step();
        return 0;
    } catch (const BRPCThinkProcActionExp& e) {
        return e.code;
    }
}
