// Clearing the scenario before a load, and the tables derived from a loaded scenario: buildings
// and pillboxes, coast bits, place and hex indexes, full strength, alliances and fresh grids.
#include <algorithm>
#include <cstring>

#include "game/game.h"
#include "w32/ui/msgbox.h"

// Puts the map, history, troops, places and turn counters back to their starting values. The
// building and pillbox lists are not emptied here directly; BuildBuildingList does that at the
// next load. Turn fields that are not assigned below, such as noUnitsMask, are left as they were.
void BRPCGame::ResetScenario() {
    savedViewCol = 0;
    savedViewRow = 0;
    map_.Clear();
    scenarioPicture_.clear();
    endingPicture_.clear();
    random_.Seed();
    history_.clear();
    troops_.ClearAll();
    ClearPlaces();
    BRPCTurnState& t = turn_;
    t.turn = 0;
    t.phase = 1;
    t.current = 0;
    t.viewer = 8;
    t.gameOver = 0;
    t.word14 = 0;
    t.importantLostOthers = 0;
    t.importantLostLead = 0;
    t.leadCountry = 0;
    t.capitalMask = 0;
    t.hqMask = 0;
    for (int s = 0; s < kSideCount; ++s) {
        t.importantAtStart[s] = 0;
        t.transportAtStart[s] = 0;
        t.transportDelivered[s] = 0;
        t.transportLost[s] = 0;
    }
    objectiveEvents = 0;
}

// Derives the tables in order of dependence: the building list comes first because RebuildHexIndex
// stows units into it through the cells' building numbers. On false the scenario has already been
// cleared again, so the caller has nothing loaded to go on with.
bool BRPCGame::FinishScenarioLoad() {
    BuildBuildingList();
    MarkCoastHexes();
    IndexPlaces();
    RebuildHexIndex(0);
    // The weapon check comes before full strength, which reads each unit's weapon record.
    if (!AreTroopWeaponsAvailable()) {
        ShowMessage("本製品に含まれていない兵器データが使用されています。", "注意", w32::MB_OK);
        ResetScenario();
        return false;
    }
    RefillAllTroops();
    // The mask must be complete before any alliance is cut down, hence two loops. If countries 0
    // and 2 play, it is binary 101, and an alliance of 111 becomes 101.
    uint8_t taking = 0;
    for (int c = 0; c < kCountryCount; ++c)
        if (countries_[c].player != 0) taking |= static_cast<uint8_t>(1 << c);
    for (int c = 0; c < kCountryCount; ++c)
        if (countries_[c].player != 0) countries_[c].alliance &= taking;
    CreateSpatialGrids();
    CreateDirtyHexGrid();
    return true;
}

namespace {

BRPCBuilding MakeBuilding(const BRPCLand& land, int terrain, int owner1, int col, int row,
                          const BRPCHexCell& c) {
    BRPCBuilding b;
    // Zeroing the whole record leaves the six stow slots empty (list 0) and the missile fields at
    // 0 for a hex without a missile weapon.
    std::memset(static_cast<void*>(&b), 0, sizeof b);
    b.terrain = static_cast<uint8_t>(terrain);
    b.owner = static_cast<uint8_t>(owner1);
    b.col = col;
    b.row = row;
    b.durability = land.durability;
    b.occupation = land.captureDurability;
    if (c.missileWeapon != 0) {
        b.missileWeapon = c.missileWeapon;
        b.reloadTime = c.missileReload;
        b.missileStock = c.missileStock;
    }
    b.reloadCountdown = 0;
    // Taken from the owner passed in, so a building that was made neutral at load also starts with
    // initial owner 0.
    b.initialOwner = b.owner;
    return b;
}

}  // namespace

// Turns each building hex into a list record. On entry the cell's building field holds owner + 1;
// on exit it holds the position in buildings_ counted from 1, with 0 for no building. It therefore
// has to run once on freshly loaded cells: a second run would read list positions as owners.
void BRPCGame::BuildBuildingList() {
    buildings_.clear();
    pillboxes_.clear();
    const int w = MapWidth();
    const int n = w * MapHeight();
    for (int i = 0; i < n; ++i) {
        // Cells are stored row by row: with a width of 40, index 85 is column 5, row 2.
        const int col = i % w, row = i / w;
        BRPCTerrainCell& t = map_.terrain[i];
        BRPCHexCell& c = map_.cells[i];
        const BRPCLand& land = GetLand(t.terrain);
        if (!land.IsBuilding()) {
            c.building = 0;
            if (land.kind == kLandPillbox) pillboxes_.push_back({col, row, land.durability, 0});
            continue;
        }
        // The stored owner byte is owner + 1; an owner that does not take part (or no country
        // at all) leaves the building neutral, and a dropped capital becomes a large city.
        int owner1 = c.building;
        // The range test comes first so that countries_ is indexed with 0 to 7 only. A stored 3
        // means country 2, which becomes 0 if that country has no player; a stored 9 becomes 0
        // without a lookup.
        if (owner1 > kCountryCount || (owner1 > 0 && countries_[owner1 - 1].player == 0)) {
            if (owner1 <= kCountryCount && land.kind == kLandCapital && GetLargeCityLand() >= 0) {
                t.terrain = static_cast<uint8_t>(GetLargeCityLand());
                t.picture = GetLand(t.terrain).picture;
            }
            owner1 = 0;
        }
        // The land is looked up again because the terrain may just have changed from capital to
        // large city, and the durabilities must come from the new record.
        buildings_.push_back(MakeBuilding(GetLand(t.terrain), t.terrain, owner1, col, row, c));
        c.building = static_cast<uint16_t>(buildings_.size());
    }
}

// Gives each water hex a bit per direction in which a non-water neighbour lies: land in directions
// 0 and 3 gives 1 + 8 = 9. Neighbours off the map set no bit, and the coast field of land hexes is
// not written.
void BRPCGame::MarkCoastHexes() {
    const int w = MapWidth(), h = MapHeight();
    auto isWater = [&](int kind) { return kind == kLandShallows || kind == kLandSea; };
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            if (!isWater(GetLand(TerrainAt(col, row).terrain).kind)) continue;
            uint8_t bits = 0;
            for (int d = 0; d < 6; ++d) {
                const BRPCHexPoint p = Neighbor(col, row, d);
                if (IsOnMap(p.col, p.row) && !isWater(GetLand(TerrainAt(p.col, p.row).terrain).kind))
                    bits |= static_cast<uint8_t>(1 << d);
            }
            CellAt(col, row).coast = bits;
        }
    }
}

// Stores the place's slot + 1, so 0 can stand for no place. When two used places share a hex, the
// higher slot wins because it is written last.
void BRPCGame::IndexPlaces() {
    for (int i = 0; i < kPlaceSlots; ++i) {
        const BRPCPlace& p = places_[i];
        if (p.IsUsed() && IsOnMap(p.col, p.row)) CellAt(p.col, p.row).place = static_cast<uint16_t>(i + 1);
    }
}

namespace {

// Returns a count that covers the highest slot in use, gaps included: with slots 0 and 4 in use it
// is 5, and an empty list gives 0. Loops up to this count must still test each slot.
int HighestUsedSlot(const BRPCTroopList& l) {
    for (int k = kTroopSlotsPerList - 1; k >= 0; --k)
        if (l.slots[k].InUse()) return k + 1;
    return 0;
}

bool StandsOnMap(const BRPCTroop& t) { return t.state == 1 && t.pending == 0; }

}  // namespace

// Enters the units standing on the map into the hex cells and recomputes each list's count on the
// way. A non-zero keepStowSlots leaves the buildings' stow slots untouched. The building list must
// exist already, since stowed units find their building through the cell's number.
void BRPCGame::RebuildHexIndex(int keepStowSlots) {
    // The index is built anew from the lists: entries of units that have gone, or that were made
    // under other rules (rule 17 gives each layer its own slot), must not survive.
    for (int r = 0; r < MapHeight(); ++r)
        for (int c = 0; c < MapWidth(); ++c) {
            BRPCHexCell& cell = CellAt(c, r);
            std::fill(std::begin(cell.list), std::end(cell.list), uint16_t{0});
            std::fill(std::begin(cell.index), std::end(cell.index), uint16_t{0});
        }
    InvalidateRangeGrids();
    for (int list = 0; list < kSideLists; ++list) {
        BRPCTroopList& l = troops_.List(list);
        l.count = HighestUsedSlot(l);
        for (int k = 0; k < l.count; ++k) {
            BRPCTroop& t = l.slots[k];
            // A unit outside the map is not entered anywhere.
            if (!StandsOnMap(t) || !IsOnMap(t.col, t.row)) continue;
            const int layer = TroopWeapon(t).GetLayer();
            // Units on the grid are entered by layer; the others are off the grid and get no hex
            // entry, only a stow slot or a carrier list.
            if (!t.IsOffGrid()) {
                if (layer < kLayerCount) SetHexTroop(t.col, t.row, layer, list + 1, k);
            } else if (t.flags & kTroopStowed) {
                const uint16_t b = CellAt(t.col, t.row).building;
                if (keepStowSlots == 0 && b != 0 && b <= buildings_.size()) {
                    BRPCBuilding& building = buildings_[b - 1];
                    // A second rebuild finds the unit stowed already and does not stow it twice.
                    const BRPCStowSlot self{static_cast<uint16_t>(list + 1), static_cast<uint16_t>(k)};
                    if (std::none_of(std::begin(building.stow), std::end(building.stow),
                                     [&](const BRPCStowSlot& x) {
                                         return x.list == self.list && x.slot == self.slot;
                                     }))
                        building.AddStowed(*this, list, k);
                }
            } else if ((t.flags & kTroopAboard) && t.carrierList == 0) {
                // Carrier lists count from 1, so 0 means not set; the unit's own list is filled
                // in, list 2 as 3.
                t.carrierList = static_cast<uint8_t>(list + 1);
            }
        }
    }
    // The missile lists get the hex entry alone: off-grid missiles are skipped, with no stowing or
    // carrier step.
    for (int c = 0; c < kCountryCount; ++c) {
        BRPCTroopList& l = troops_.List(kMissileListBase + c);
        l.count = HighestUsedSlot(l);
        for (int k = 0; k < l.count; ++k) {
            const BRPCTroop& t = l.slots[k];
            if (!StandsOnMap(t) || t.IsOffGrid() || !IsOnMap(t.col, t.row)) continue;
            const int layer = TroopWeapon(t).GetLayer();
            if (layer < kLayerCount) SetHexTroop(t.col, t.row, layer, kMissileListBase + c, k);
        }
    }
}

// The objective flags are bits: 0x01 and 0x04 an important unit, 0x02 a transport unit.
void BRPCGame::CountSideObjectives(int side, int& important, int& machines) const {
    const BRPCTroopList& l = troops_.List(side);
    important = machines = 0;
    // The count is capped at the array size so that a larger stored value cannot run past the
    // slots.
    for (int k = 0; k < std::min(l.count, kTroopSlotsPerList); ++k) {
        const BRPCTroop& t = l.slots[k];
        if (!t.InUse()) continue;
        // The two tests are independent, and they count different things: units here, machines
        // below. A unit with flags 3 and four machines adds 1 to important and 4 to machines.
        if (t.objective & 5) ++important;
        if (t.objective & 2) machines += t.GetMachineCount(TroopWeapon(t));
    }
}

// Records the starting totals and zeroes the delivered and lost counters, so calling it during
// play would wipe the transport progress.
void BRPCGame::CountObjectiveUnits() {
    for (int s = 0; s < kSideCount; ++s) {
        int important = 0, machines = 0;
        CountSideObjectives(s, important, machines);
        turn_.importantAtStart[s] = static_cast<int16_t>(important);
        turn_.transportAtStart[s] = static_cast<int16_t>(machines);
        turn_.transportDelivered[s] = 0;
        turn_.transportLost[s] = 0;
    }
}

// Bits are only added here, so both masks rely on having been zeroed before, as ResetScenario
// does. The lists' counts and the cells' building numbers must be up to date too.
void BRPCGame::ComputeCapitalAndHqMasks() {
    constexpr int kHeadquartersType = 39;
    for (int c = 0; c < kCountryCount; ++c) {
        const BRPCTroopList& l = troops_.List(c);
        for (int k = 0; k < l.count; ++k)
            if (l.slots[k].InUse() && TroopWeapon(l.slots[k]).weaponType == kHeadquartersType)
                turn_.hqMask |= static_cast<uint8_t>(1 << c);
    }
    const int n = MapWidth() * MapHeight();
    for (int i = 0; i < n; ++i) {
        const uint16_t b = map_.cells[i].building;
        if (GetLand(map_.terrain[i].terrain).kind != kLandCapital || b == 0 || b > buildings_.size())
            continue;
        // The owner comes from the building record, not the cell. Owner 3 is country 2 and sets
        // bit value 4; a neutral capital, owner 0, sets none.
        const int owner1 = buildings_[b - 1].owner;
        if (owner1 > 0 && owner1 <= kCountryCount)
            turn_.capitalMask |= static_cast<uint8_t>(1 << (owner1 - 1));
    }
}
