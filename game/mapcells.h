#pragma once
// The three per-hex layers of the map: terrain, occupancy and marks. Each holds 16384 cells,
// indexed by column + row x map width.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/lebytes.h"

constexpr int kMaxMapHexes = 16384;
constexpr int kAnyLayer = 5;

// Terrain cell, 6 bytes (saved games store the layer as these cells, row by row):
//  0 terrain index  1 road piece (0 none)  2 terrain picture u16  4 river overlay picture u16
struct BRPCTerrainCell {
    static constexpr size_t kSize = 6;

    uint8_t terrain;
    uint8_t road;
    uint16_t picture;
    uint16_t river;

    void Write(LeWriter& w) const;
    void Read(LeReader& r);
};

// Occupancy cell, fifteen u16 words, in memory only (rebuilt after every load).
struct BRPCHexCell {
    uint16_t building;  // building index + 1, 0 none
    uint16_t list[5];   // per layer: 0 none, 1-9 troop list + 1, 100-107 missile list
    uint16_t index[5];  // per layer: slot in that list
    uint16_t place;     // named place index + 1, 0 none
    uint8_t coast;      // sea/shallows: bit d set when neighbour d is land
    uint8_t spare;
    uint16_t missileWeapon;  // scenario missile base data: weapon index + 1
    uint8_t missileReload;
    uint8_t missileStock;
};
static_assert(sizeof(BRPCHexCell) == 30);

// Troop reference filled by the occupancy queries.
struct BRPCHexTroop {
    uint16_t list;
    uint16_t index;
    uint16_t country;
};

// The layers as the game object owns them; zeroed when allocated.
struct BRPCMapLayers {
    BRPCMapLayers() : terrain(kMaxMapHexes), cells(kMaxMapHexes), marks(kMaxMapHexes) { Clear(); }
    void Clear();

    std::vector<BRPCTerrainCell> terrain;
    std::vector<BRPCHexCell> cells;
    std::vector<uint16_t> marks;
};

// The troop reference of an occupancy list word (1-9 or 100-107) and slot.
inline BRPCHexTroop MakeHexTroop(uint16_t listWord, uint16_t index) {
    if (listWord >= 100) return {listWord, index, static_cast<uint16_t>(listWord - 100)};
    const uint16_t list = static_cast<uint16_t>(listWord - 1);
    return {list, index, list};
}
