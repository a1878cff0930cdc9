#pragma once
// Helpers the think engine's files share.

#include <memory>

class BRPCGame;
class BRPCMoveRange;

// A unit's movement range with a budget, with or without zones of control, its stop hexes
// marked as the rules' scanners mark them.
std::unique_ptr<BRPCMoveRange> MakeThinkRange(BRPCGame& g, int list, int index, int budget, bool zoc);
// The unit's path cost to a hex with a budget; -1 when it does not get there (or off the map).
int ThinkPathCost(BRPCGame& g, int list, int index, int budget, bool zoc, int col, int row);
// Movement type used for the unit's home distances (every sea type counts as 6).
int HomeMoveType(int moveType);
