#pragma once
// The game-end check's window side: the game-end notices, and whether the main window can show
// them. The window side decides whether to call directly (window thread) or post and wait
// (game-flow thread).

#include <string>
#include <vector>

#include "rules/movemode.h"

class BRPCGame;

// Country result status words.
enum : int {
    kStatusInPlay = 0,
    kStatusWonNoEnemy = 1,
    kStatusWonObjectives = 3,
    kStatusWonTurnLimit = 4,
    kStatusLostObjectives = 103,
    kStatusLostTurnLimit = 104,
    kStatusDefeated = 113,
};

// What ended the game, as the turn state's game-over byte records it (0 while it goes on).
enum : int {
    kGameOverCapitalFell = 1,
    kGameOverUnitsLost = 2,
    kGameOverObjectives = 3,
    kGameOverTurnLimit = 4,
};

// Reasons of a game-end notice; the notice puts the country's name before the reason's text.
enum : int {
    kGameEndCapitalTaken = 0,
    kGameEndAllUnitsLost = 1,
    kGameEndObjectivesMet = 2,
    kGameEndSurrendered = 3,
    kGameEndHeadquartersTaken = 4,
    kGameEndCannotWin = 5,
    kGameEndBasesLost = 6,
    kGameEndImportantLost = 7,
};
// The text of a reason, empty for an unknown one.
const char* GetGameEndReasonText(int reason);

// Event notice codes of a delivered transport.
enum : int { kNoticeCiviliansCarried = 2, kNoticeEvacuated = 4, kNoticeTransportReached = 8 };

class BRPCVictoryServices {
public:
    virtual ~BRPCVictoryServices() = default;
    // The main window is visible and not minimised.
    virtual bool IsMainWindowShown() = 0;
    // Modal notice owned by the main window; returns when it has closed.
    virtual void ShowGameEndNotice(int country, int reason) = 0;
};

// Stand-in for the windows: records every notice as "end <country> <reason>" and shows nothing.
class BRPCRecordingVictoryServices : public BRPCVictoryServices {
public:
    bool IsMainWindowShown() override { return mainWindowShown; }
    void ShowGameEndNotice(int country, int reason) override;

    bool mainWindowShown = true;
    std::vector<std::string> log;
};

// The move modes' stand-in for "no windows": shows nothing and runs the game-end check itself.
class BRPCGameEndMoveModeServices : public BRPCMoveModeServices {
public:
    explicit BRPCGameEndMoveModeServices(BRPCGame& game) : game_(game) {}
    void CheckGameEnd() override;

private:
    BRPCGame& game_;
};
