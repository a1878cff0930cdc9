// Occupancy queries over the map cells: who stands where, friends and enemies, terrain flags,
// buildings and forces.
#include "game/game.h"

// Answers what stands on or belongs to a hex by reading its map cell. A cell has one slot per
// layer, holding a list word and a troop index, and a list word of 0 marks the slot empty. The
// layer queries go through GetTroopAtHex, then compare countries through IsAllied, while
// SetHexTroop writes the slots. Building numbers in cells and owners in buildings are one-based
// with 0 for none, so they are lowered by one before use as an index or country.
bool BRPCGame::GetTroopAtHex(int col, int row, int layer, BRPCHexTroop& out) const {
    const int l = LayerSlot(layer);
    if (l < 0 || l >= kLayerCount) return false;
    const BRPCHexCell& c = CellAt(col, row);
    if (c.list[l] == 0) return false;
    out = MakeHexTroop(c.list[l], c.index[l]);
    return true;
}

// Overwrites the slot whoever is in it, and a listWord of 0 empties it. The caller passes the
// encoded list word that MakeHexTroop decodes, not a plain list number. A layer without a slot is
// ignored.
void BRPCGame::SetHexTroop(int col, int row, int layer, int listWord, int index) {
    const int l = LayerSlot(layer);
    if (l < 0 || l >= kLayerCount) return;
    BRPCHexCell& c = CellAt(col, row);
    // Range grids depend on where units stand, so any write to a slot must drop them.
    InvalidateRangeGrids();  // a unit appears, moves or leaves
    c.list[l] = static_cast<uint16_t>(listWord);
    c.index[l] = static_cast<uint16_t>(index);
}

// Appends to out without clearing it and returns the number added. Without rule 17 only slot 0 is
// read.
int BRPCGame::CollectTroopsAtHex(int col, int row, std::vector<BRPCHexTroop>& out) const {
    const int layers = GetRule(17) ? kLayerCount : 1;
    const BRPCHexCell& c = CellAt(col, row);
    int n = 0;
    for (int l = 0; l < layers; ++l) {
        if (c.list[l] == 0) continue;
        out.push_back(MakeHexTroop(c.list[l], c.index[l]));
        ++n;
    }
    return n;
}

// Reports the troops held inside the building on this hex, which the layer slots do not show. Like
// CollectTroopsAtHex it appends and returns the number added.
int BRPCGame::CollectStowedTroops(int col, int row, std::vector<BRPCHexTroop>& out) const {
    const BRPCHexCell& c = CellAt(col, row);
    if (c.building == 0 || c.building > buildings_.size()) return 0;
    int n = 0;
    for (const BRPCStowSlot& s : buildings_[c.building - 1].stow) {
        if (s.list == 0) continue;
        // Stow slots keep the list number plus one so that 0 can mean empty: a stored 3 is list 2.
        const uint16_t list = static_cast<uint16_t>(s.list - 1);
        out.push_back({list, s.slot, list});
        ++n;
    }
    return n;
}

bool BRPCGame::IsTroopAtHex(int col, int row, int layer) const {
    BRPCHexTroop t;
    return GetTroopAtHex(col, row, layer, t);
}

bool BRPCGame::IsTroopStandingAt(int col, int row, int layer, int list, int index) const {
    BRPCHexTroop t;
    return GetTroopAtHex(col, row, layer, t) && t.list == list && t.index == index;
}

// Empties the slot only while it still names this troop, so a unit that has since taken the hex is
// not erased.
void BRPCGame::ClearHexTroopOf(int col, int row, int layer, int list, int index) {
    if (IsTroopStandingAt(col, row, layer, list, index)) SetHexTroop(col, row, layer, 0, 0);
}

// An empty slot gives false, as does the named troop itself; only a different occupant counts.
bool BRPCGame::IsOtherTroopAtHex(int col, int row, int layer, int list, int index) const {
    BRPCHexTroop t;
    return GetTroopAtHex(col, row, layer, t) && !(t.list == list && t.index == index);
}

bool BRPCGame::IsEnemyTroopAtHexLayer(int col, int row, int layer, int country) const {
    BRPCHexTroop t;
    return GetTroopAtHex(col, row, layer, t) && t.country != country && !IsAllied(country, t.country);
}

bool BRPCGame::IsEnemyTroopAtHex(int col, int row, int country) const {
    for (int l = 0; l < kLayerCount; ++l)
        if (IsEnemyTroopAtHexLayer(col, row, l, country)) return true;
    return false;
}

// kAnyLayer accepts a friend on any layer, otherwise the one matching layer is tested. A troop of
// the country itself counts as friendly.
bool BRPCGame::IsFriendlyTroopAtHex(int col, int row, int layer, int country) const {
    for (int l = 0; l < kLayerCount; ++l) {
        if (layer != kAnyLayer && layer != l) continue;
        BRPCHexTroop t;
        if (GetTroopAtHex(col, row, l, t) && (t.country == country || IsAllied(country, t.country)))
            return true;
    }
    return false;
}

// Without rule 17 units share slot 0 whatever their layer, so the layer is taken from the
// occupant's weapon. A unit in slot 0 whose weapon belongs to layer 1 matches a question about
// layer 1, not layer 0.
bool BRPCGame::IsFriendlyTroopOnLayer(int col, int row, int layer, int country) const {
    if (GetRule(17)) return IsFriendlyTroopAtHex(col, row, layer, country);
    BRPCHexTroop t;
    if (!GetTroopAtHex(col, row, 0, t)) return false;
    if (t.country != country && !IsAllied(country, t.country)) return false;
    return TroopWeapon(*GetTroop(t.list, t.index)).GetLayer() == layer;
}

bool BRPCGame::IsFriendlyTroopAdjacent(int col, int row, int layer, int country) const {
    for (int d = 0; d < 6; ++d) {
        BRPCHexPoint n;
        // At the map edge some of the six directions have no neighbour and are skipped.
        if ((n = Neighbor(col, row, d)) == kNoHex) continue;
        BRPCHexTroop t;
        if (GetTroopAtHex(n.col, n.row, layer, t) && (t.country == country || IsAllied(country, t.country)))
            return true;
    }
    return false;
}

bool BRPCGame::IsEnemyTroopAdjacent(int col, int row, int country) const {
    std::vector<BRPCHexTroop> here;
    for (int d = 0; d < 6; ++d) {
        BRPCHexPoint n;
        if ((n = Neighbor(col, row, d)) == kNoHex) continue;
        // The vector is reused for the six neighbours, and CollectTroopsAtHex only appends, so
        // troops of the previous hex would be tested again.
        here.clear();
        CollectTroopsAtHex(n.col, n.row, here);
        for (const BRPCHexTroop& t : here)
            if (!IsAllied(country, t.country)) return true;
    }
    return false;
}

int BRPCGame::GetPlaceIndexAtHex(int col, int row) const {
    if (!IsOnMap(col, row)) return 0;
    return CellAt(col, row).place;
}

// Gives the index of the first pillbox on the hex, or -1 if there is none or the hex is off the
// map.
int BRPCGame::FindPillbox(int col, int row) const {
    if (!IsOnMap(col, row)) return -1;
    for (size_t i = 0; i < pillboxes_.size(); ++i)
        if (pillboxes_[i].col == col && pillboxes_[i].row == row) return static_cast<int>(i);
    return -1;
}

// The cell's own terrain is asked first. Failing that, a pillbox decides alone, and the road is
// consulted only where no pillbox stands.
bool BRPCGame::HexHasLandBit(int col, int row, uint8_t mask) const {
    const BRPCTerrainCell& cell = TerrainAt(col, row);
    if (GetLand(cell.terrain).flags & mask) return true;
    if (FindPillbox(col, row) >= 0) return (GetLand(GetPillboxLand()).flags & mask) != 0;
    if (cell.road != 0) return (GetLand(GetRoadLand()).flags & mask) != 0;
    return false;
}

BRPCLoadHexFacts BRPCGame::GetLoadHexFacts(int col, int row, int country) const {
    constexpr int kInfantryMove = 9;
    const BRPCTerrainCell& cell = TerrainAt(col, row);
    const BRPCLand& land = GetLand(cell.terrain);
    BRPCLoadHexFacts f;
    f.landKind = land.kind;
    f.transportAircraftHex = (land.flags & kLandTransportAircraft) != 0;
    f.vtolHex = HexHasLandBit2(col, row);
    f.helicopterHex = HexHasLandBit3(col, row);
    // A move cost above 0 means the terrain can be entered; the road is passed along because it
    // can bear on the cost.
    f.infantryCanEnter = GetLandMoveCost(cell.terrain, cell.road != 0, kInfantryMove) > 0;
    f.stowRule = GetRule(6) != 0;
    f.anyBuildingRule = static_cast<uint8_t>(GetRule(26));
    const int b = CellAt(col, row).building;
    f.hasBuilding = b != 0 && b <= static_cast<int>(buildings_.size());
    if (f.hasBuilding) {
        f.buildingOwner = buildings_[b - 1].owner;
        // The owner is one-based, so owner 3 is tested as country 2. An unowned building never
        // counts as allied.
        f.ownerAllied = f.buildingOwner != 0 && IsAllied(f.buildingOwner - 1, country);
    }
    return f;
}

int BRPCGame::CountOwnedBuildings(int country) const {
    int n = 0;
    for (const BRPCBuilding& b : buildings_)
        if (b.owner == country + 1) ++n;
    return n;
}

// Unlike CountOwnedBuildings, this leaves out buildings that are not usable, so a country can own
// buildings and still have no income from them.
int BRPCGame::GetBuildingIncome(int country) const {
    int sum = 0;
    for (const BRPCBuilding& b : buildings_)
        if (b.owner == country + 1 && b.IsUsable()) sum += GetLand(b.terrain).income;
    return sum;
}

int BRPCGame::GetForceValue(int country) const {
    if (country < 0 || country >= kCountryCount) return 0;
    const BRPCTroopList& l = troops_.List(country);
    int sum = 0;
    for (int s = 0; s < l.count; ++s) {
        const BRPCTroop& t = l.slots[s];
        // Each troop counts at its weapon's price times ten whatever its remaining strength, so a
        // price of 30 adds 300. Troops in another state or still pending add nothing.
        if (t.state == 1 && t.pending == 0) sum += TroopWeapon(t).price * 10;
    }
    return sum;
}

bool BRPCGame::IsOnLeadSide(int country) const {
    return IsLeadCountry(country) || IsAllied(country, turn_.leadCountry);
}

// Turns the cell's one-based number into an index into the buildings: 5 gives 4. No building, a
// number beyond the list or a hex off the map gives -1.
int BRPCGame::BuildingIndexAt(int col, int row) const {
    if (!IsOnMap(col, row)) return -1;
    const int b = CellAt(col, row).building;
    return b > 0 && b <= BuildingCount() ? b - 1 : -1;
}
