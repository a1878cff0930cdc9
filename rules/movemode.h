#pragma once
// Command modes of the game object: the acting troop, the move range shown on the map with its
// normal and fast bands, the planned path with its waypoints, the end of a command, and the
// menu's cyclic choice of the next ready troop and the next own building.

#include <cstdint>
#include <functional>

// Map mark bits the move modes use.
enum : uint16_t {
    kMarkReach = 0x0001,       // reachable within the normal budget
    kMarkIntercept = 0x0002,   // reachable interception hex
    kMarkFast = 0x0008,        // reachable only with the fast budget
    kMarkActing = 0x0010,      // the acting troop's hex
    kMarkPathEnd = 0x0020,     // the acting troop's hex, or the end of the planned path
    kMarkPath = 0x0200,        // a hex of the planned path
    kMarkRangeBits = 0x000B,   // the range marks 1, 2 and 8
    kMarkCommandEnd = 0x033F,  // cleared when a command ends
    kMarkFlightEnd = 0x03BF,   // cleared when a missile flight ends
};

// Command-mode word.
enum : uint16_t { kModeMissile = 1, kModeTroopList = 17, kModeTroopMove = 21 };

// The acting side of a missile base's launch (the acting slot is then the building index).
constexpr int kActingMissileBase = 200;

struct BRPCWaypoint {
    int32_t col = 0;
    int32_t row = 0;
    int16_t cost = 0;        // cost accumulated up to this waypoint
    int16_t pathLength = 0;  // path points laid before it
};

// The windows' side of the move modes and the rules they call that live elsewhere. The base
// class is the stand-in for "no windows": nothing is shown.
class BRPCMoveModeServices {
public:
    virtual ~BRPCMoveModeServices() = default;
    // Main window's info panel.
    virtual void ShowTroopInInfoPanel(int /*list*/, int /*slot*/) {}
    virtual void ShowHexInInfoPanel(int /*col*/, int /*row*/) {}
    virtual void RefreshInfoPanelMoveCost() {}
    // Map window, called directly on the window thread.
    virtual void BlinkHex(int /*col*/, int /*row*/) {}
    // The game-end check with its notices.
    virtual void CheckGameEnd() {}
};

// The bands ShowMoveRange marks for normal and fast budgets after `spent` points.
struct BRPCMoveBands {
    int rangeBudget = 0;
    int normalHi = -1;  // normal band [0, normalHi]; none when below 0
    int fastLo = 0;     // fast band [fastLo, fastHi] when hasFast
    int fastHi = -1;
    bool hasFast = false;
};
BRPCMoveBands ComputeMoveBands(int normalBudget, int fastBudget, int spent);

// The first index after `cursor` (wrapping around once, cursor itself last) for which pick
// holds; -1 none. A cursor outside [0, count) starts at index 0.
int FindNextCyclic(int count, int cursor, const std::function<bool(int)>& pick);
