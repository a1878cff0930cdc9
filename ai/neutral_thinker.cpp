/*
 * Runs the civilians in two passes over their list: first toward a refuge point, then one random
 * step for units not yet flagged as acted. Each answer goes to Observe, and a true one is counted
 * as well. An abort arrives as an exception whose code becomes the result of Run; 0 means the run
 * finished.
 */
#include "ai/neutral_thinker.h"

#include "ai/think_internal.h"
#include "game/game.h"
#include "game/thinkexception.h"
#include "rules/move_range.h"

BRPCNeutralThinker::BRPCNeutralThinker(BRPCGame& game, const std::atomic<bool>& stop,
                                       const BRPCThinkServices& services)
    : BRPCThinker(game, kCivilianList, stop, services) {}

int BRPCNeutralThinker::Run() {
    int result = 0;
    lastReported_ = 0;
    try {
        if (stop_) throw BRPCThinkProcActionExp{3};
        for (int pass = 0; pass < 2 && unitCount_ > 0; ++pass) {
            for (int i = 0; i < slotCount_; ++i) {
                if (IsPresent(i) && !(game_.GetTroop(kCivilianList, i)->flags & kTroopActed)) {
                    const bool answer = pass == 0 ? MoveToTargetPoint(i) : StepRandomly(i);
                    Observe(BRPCThinkCommand{}, i, answer);
                    if (answer) CountAnswer(kCivilianList, i);
                }
                CheckAbort(false);
            }
        }
    } catch (const BRPCThinkProcActionExp& e) {
        result = e.code;
    }
    if (result == 0) {
        ClosingHandshake();
        ReportGhostUnits(game_, services_);
        Sleep(500);
    }
    // Outside the success branch, so a pause request is cleared after an aborted run too.
    if (game_.IsPaused()) game_.Requests().pauseRequested = false;
    return result;
}

bool BRPCNeutralThinker::MoveToTargetPoint(int unit) {
    const BRPCTroop& t = *game_.GetTroop(kCivilianList, unit);
    if (!game_.CanTroopAct(kCivilianList, unit, false) || (t.flags & kTroopAboard)) return false;
    // The budget is all the unit's fuel, not one turn's move points, so a point several turns away
    // still gets a cost. StepRandomly uses move points instead.
    auto range = MakeThinkRange(game_, kCivilianList, unit, t.fuel, false);
    const BRPCCivilianSettings& s = game_.Civilians();
    int cost[2];
    for (int p = 0; p < 2; ++p) {
        // A point off the map (a bad scenario) counts as not enabled.
        const bool used = s.refugeEnabled[p] == 1 && game_.IsOnMap(s.refugeCol[p], s.refugeRow[p]);
        cost[p] = used ? range->GetCost(s.refugeCol[p], s.refugeRow[p]) : -1;
    }
    if (cost[0] < 0 && cost[1] < 0) return false;
    // A negative cost means unreachable. Costs 12 and 9 choose point 1, -1 and 9 also point 1, and
    // a tie of 9 and 9 point 0.
    const int p = cost[0] < 0 || (cost[1] >= 0 && cost[1] < cost[0]) ? 1 : 0;
    ExecuteMove(unit, range.get(), s.refugeCol[p], s.refugeRow[p], 0, 0, 0, 1);
    return true;
}

bool BRPCNeutralThinker::StepRandomly(int unit) {
    const BRPCTroop& t = *game_.GetTroop(kCivilianList, unit);
    if (!game_.CanTroopAct(kCivilianList, unit, false) || (t.flags & kTroopAboard)) return false;
    auto range = MakeThinkRange(game_, kCivilianList, unit, t.GetMovePoints(game_), false);
    // Only the starting direction is random; the rest follow in turn, so r = 4 tries 4, 5, 0, 1,
    // 2, 3 and a single open neighbour is still found.
    const int r = Random(0, 5);
    for (int i = 0; i < 6; ++i) {
        const BRPCHexPoint n = game_.Neighbor(t.col, t.row, (r + i) % 6);
        if (!game_.IsOnMap(n.col, n.row) || range->GetCost(n.col, n.row) < 0) continue;
        ExecuteMove(unit, range.get(), n.col, n.row, 0);
        return true;
    }
    return false;
}
