#pragma once
// The arithmetic of the results report: the axes of the statistic graphs, the averaged graph
// lines, the page order, the campaign roster's order and the staff roll's scroll positions.
// Pure functions, so the tests can check them without a window.

#include <cstdint>
#include <vector>

#include "game/history.h"

class BRPCGame;

// ---- Graph axes ------------------------------------------------------------------------------

struct BRPCAxisSteps {
    int maximum, tick, label;
};

// The turn axis: the first of 50, 100, 250, 500, 1000 not below the turn (1000 beyond it), with
// its tick and label steps.
BRPCAxisSteps TurnAxisFor(int turn);
// The value axis: the first row whose maximum is not below the largest value (the last row
// beyond it).
BRPCAxisSteps ValueAxisFor(int64_t largest);
// The rows of the value axis table, for the tests.
const std::vector<BRPCAxisSteps>& ValueAxisTable();

// The largest value of one kind over all records and countries (0 for none).
int64_t LargestHistoryValue(const std::vector<BRPCHistory>& history, int kind);

// ---- Graph lines -----------------------------------------------------------------------------

// One line of the 500 x 400 line picture, in picture coordinates (y down).
struct BRPCGraphSegment {
    int country;
    int x0, y0, x1, y1;
    bool operator==(const BRPCGraphSegment&) const = default;
};

// The height of a value on the value axis: v x 400 / maximum without overflow; a value above the
// maximum gives a height above 400.
int GraphHeight(int64_t value, int valueMax);

// The lines of the shown countries (bit i = country i): turns that share an x pixel are averaged
// into one point, and a segment whose both ends are 0 is left out.
std::vector<BRPCGraphSegment> BuildGraphSegments(const std::vector<BRPCHistory>& history, int kind,
                                                 uint8_t shown, int turnMax, int valueMax);

// ---- Pages -----------------------------------------------------------------------------------

constexpr int kResultPages = 10;
constexpr int kRosterPage = 8, kEndPage = 9;
// The page after and before page; page 8 exists only with a roster. Next of the end page and
// previous of page 0 answer -1.
int NextResultPage(int page, bool hasRoster);
int PreviousResultPage(int page, bool hasRoster);

// ---- Campaign roster -------------------------------------------------------------------------

// Roster entries: a troop is country | index << 16; a layer header row is 8 | (layer * 10 + row)
// << 16, rows 0-3.
constexpr uint32_t kRosterHeaderMark = 8;
inline uint32_t RosterTroop(int country, int index) {
    return static_cast<uint32_t>(country) | static_cast<uint32_t>(index) << 16;
}
inline uint32_t RosterHeader(int layer, int row) {
    return kRosterHeaderMark | static_cast<uint32_t>(layer * 10 + row) << 16;
}
inline bool IsRosterHeader(uint32_t e) { return (e & 0xFFFF) == kRosterHeaderMark; }

// True when a stands before b: lower layer first, then the higher experience rank, then the
// lower weapon type; a layer's header rows stand directly above its troops.
bool CompareRosterEntries(const BRPCGame& game, uint32_t a, uint32_t b);
// The roster of the campaign player's troops in use, sorted, with the header rows of each layer
// that has troops; empty when there is no troop.
std::vector<uint32_t> BuildCampaignRoster(BRPCGame& game);
// The scroll length of a roster: entries x 20 + 400 pixels.
inline int RosterLength(size_t entries) { return static_cast<int>(entries) * 20 + 400; }

// ---- Staff roll ------------------------------------------------------------------------------

// What scroll step n (from 1) draws: the credits' rows [staffTop, staffTop + staffHeight) at y
// staffY, and the top logoHeight rows of the credit picture at y logoY (logoHeight 0: none).
struct BRPCStaffRollDraw {
    int staffTop, staffHeight, staffY;
    int logoHeight, logoY;
    bool operator==(const BRPCStaffRollDraw&) const = default;
};
constexpr int kStaffRows = 2160, kStaffRollSteps = 1340;
BRPCStaffRollDraw StaffRollDraw(int n);

// One colour channel of the report's cross-fade at step 1-16: both terms truncated separately.
inline uint32_t ResultFadeChannel(uint32_t a, uint32_t b, int step) {
    return a * static_cast<uint32_t>(16 - step) / 16 + b * static_cast<uint32_t>(step) / 16;
}
