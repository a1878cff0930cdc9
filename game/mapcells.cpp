/*
 * Stores terrain cells as six bytes each and zeroes the map layers. Write and Read must keep the
 * same field order, or saved maps no longer load correctly.
 */
#include "game/mapcells.h"

#include <cstring>

void BRPCTerrainCell::Write(LeWriter& w) const {
    w.U8(terrain);
    w.U8(road);
    w.U16(picture);
    w.U16(river);
}

void BRPCTerrainCell::Read(LeReader& r) {
    terrain = r.U8();
    road = r.U8();
    picture = r.U16();
    river = r.U16();
}

void BRPCMapLayers::Clear() {
    // Clearing keeps the vector sizes, so cell indexes stay valid.
    std::memset(static_cast<void*>(terrain.data()), 0, terrain.size() * sizeof(BRPCTerrainCell));
    std::memset(static_cast<void*>(cells.data()), 0, cells.size() * sizeof(BRPCHexCell));
    std::memset(marks.data(), 0, marks.size() * sizeof(uint16_t));
}
