#pragma once
// Helpers the think engine's files share.

#include <cstdint>
#include <memory>
#include <utility>

#include "game/think.h"
#include "game/thinkexception.h"
#include "rules/hexscanner.h"

class BRPCGame;
class BRPCMoveRange;
struct BRPCTroop;

// A unit's movement range with a budget, with or without zones of control, toward (col, row)
// when that hex is on the map, its stop hexes marked as the rules' scanners mark them.
std::unique_ptr<BRPCMoveRange> MakeThinkRange(BRPCGame& g, int list, int index, int budget, bool zoc,
                                              int col = -1, int row = -1);
// The unit's path cost to a hex with a budget; -1 when it does not get there (or off the map).
int ThinkPathCost(BRPCGame& g, int list, int index, int budget, bool zoc, int col, int row);
// Movement type used for the unit's home distances (every sea type counts as 6).
int HomeMoveType(int moveType);
// The carrier a unit aboard names, null when the reference is outside the lists.
const BRPCTroop* CarrierOf(const BRPCGame& g, const BRPCTroop& troop);
// The unit has a refuel point in reach of (col, row) with `spare` movement left, or stands on one.
bool RefuelPointInReach(BRPCGame& g, int country, int index, int col, int row, int spare);
// Moves the first candidate whose extra word is `extra` to the front of the list.
void BringToFront(BRPCCandidateList& list, int extra);

// A think command's argument i, signed.
inline int ThinkArg(const BRPCThinkCommand& c, int i) { return static_cast<int8_t>(c.args[i]); }

// Scores against a signed minimum compared as unsigned numbers: a negative minimum admits none.
inline bool ScoreAtLeast(int score, int minimum) {
    return static_cast<uint32_t>(score) >= static_cast<uint32_t>(minimum);
}

// The scanners keep their range const; the computer move only borrows it for the action.
inline BRPCMoveRange* Lend(const BRPCMoveRange& range) { return const_cast<BRPCMoveRange*>(&range); }

// Runs an action, then its end. When the rules stop the action midway, the end still runs (an
// abort of its own is dropped) before the abort goes on.
template <class Act, class End>
void ActThenEnd(Act&& act, End&& end) {
    try {
        std::forward<Act>(act)();
    } catch (const BRPCThinkProcActionExp&) {
        try {
            end();
        } catch (const BRPCThinkProcActionExp&) {
        }
        throw;
    }
    end();
}
