#pragma once
// Hex geometry of the offset grid (odd rows shifted half a hex right) and the side colours.

#include <cstdint>

// A hex point; (-1, -1) stands for no hex.
struct BRPCHexPoint {
    int col;
    int row;
    bool operator==(const BRPCHexPoint&) const = default;
};

constexpr BRPCHexPoint kNoHex{-1, -1};

// Directions, clockwise from west.
enum BRPCHexDirection : int {
    kDirWest = 0,
    kDirSouthWest = 1,
    kDirSouthEast = 2,
    kDirEast = 3,
    kDirNorthEast = 4,
    kDirNorthWest = 5,
};

// Packed hex word: row in the high 16 bits, column in the low 16; Unpack reads both signed.
inline int32_t PackHex(int col, int row) {
    return static_cast<int32_t>((static_cast<uint32_t>(row) << 16) | (static_cast<uint32_t>(col) & 0xFFFFu));
}
inline void UnpackHex(int32_t hex, int& col, int& row) {
    col = static_cast<int16_t>(static_cast<uint32_t>(hex) & 0xFFFFu);
    row = static_cast<int16_t>(static_cast<uint32_t>(hex) >> 16);
}

// The neighbour in a direction without a map test; a direction outside 0-5 gives the hex itself.
BRPCHexPoint StepHex(int col, int row, int dir);

// The neighbour in a direction on a width x height map; (-1, -1) when it leaves the map.
BRPCHexPoint& GetHexNeighbor(BRPCHexPoint& out, int col, int row, int dir, int width, int height);

// Hex steps between two points; symmetric.
int HexDistance(BRPCHexPoint a, BRPCHexPoint b);

// Side colours (index = owner + 1, 0-9) as palette-relative colour values, and side names 0-8.
uint32_t GetCountryColor(int index);
const char* GetCountryColorName(int side);
