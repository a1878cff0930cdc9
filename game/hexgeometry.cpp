/*
 * Does the neighbour and distance arithmetic of the offset grid and looks up side colours and
 * names. GetHexNeighbor adds the map limits to StepHex; the rest stands alone, and no state is
 * kept.
 */
#include "game/hexgeometry.h"

#include <cstdlib>

BRPCHexPoint StepHex(int col, int row, int dir) {
    const bool odd = (row & 1) != 0;
    switch (dir) {
        case kDirWest:
            return {col - 1, row};
        case kDirSouthWest:
            return {odd ? col : col - 1, row + 1};
        case kDirSouthEast:
            return {odd ? col + 1 : col, row + 1};
        case kDirEast:
            return {col + 1, row};
        case kDirNorthEast:
            return {odd ? col + 1 : col, row - 1};
        case kDirNorthWest:
            return {odd ? col : col - 1, row - 1};
        default:
            return {col, row};
    }
}

BRPCHexPoint& GetHexNeighbor(BRPCHexPoint& out, int col, int row, int dir, int width, int height) {
    out = StepHex(col, row, dir);
    if (out.col < 0 || out.row < 0 || out.col >= width || out.row >= height) out = kNoHex;
    return out;
}

// Each row step can also shift half a column, so part of the column distance comes free. The
// favourable side, set by the parity of a's row, gains its column on the first row step. From
// (3,0) to (1,1) takes 2 steps, but from (1,0) to (3,1) takes 3.
int HexDistance(BRPCHexPoint a, BRPCHexPoint b) {
    const int dc = std::abs(a.col - b.col);
    const int dr = std::abs(a.row - b.row);
    const bool odd = (a.row & 1) != 0;
    const bool favourable = (odd && a.col < b.col) || (!odd && a.col > b.col);
    const int half = dr / 2;
    const int halfUp = (dr + 1) / 2;
    if (favourable) return dc < halfUp ? dr : dc + half;
    return dc < half ? dr : dc + halfUp;
}

namespace {
constexpr uint32_t PaletteRgb(uint32_t r, uint32_t g, uint32_t b) {
    // The high byte 2 marks a palette-relative colour, with red lowest: (0, 80, 240) gives
    // 0x02F05000.
    return 0x02000000u | r | (g << 8) | (b << 16);
}

constexpr uint32_t kColors[10] = {
    PaletteRgb(198, 198, 198), PaletteRgb(0, 80, 240),    PaletteRgb(224, 0, 0),   PaletteRgb(0, 160, 80),
    PaletteRgb(200, 160, 0),   PaletteRgb(160, 0, 200),   PaletteRgb(0, 200, 240), PaletteRgb(240, 144, 0),
    PaletteRgb(240, 48, 160),  PaletteRgb(198, 198, 198),
};
}  // namespace

uint32_t GetCountryColor(int index) {
    if (index < 0 || index > 9) index = 0;
    return kColors[index];
}

const char* GetCountryColorName(int side) {
    static const char* const kNames[9] = {"BLUE", "RED",    "GREEN",   "YELLOW", "PURPLE",
                                          "CYAN", "ORANGE", "MAGENTA", "民間人"};
    // An owner outside 0-8 gets the last name, the civilian one.
    if (side < 0 || side > 8) side = 8;
    return kNames[side];
}
