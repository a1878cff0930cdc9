// Where a country may produce, and the production of one troop.
#include "rules/production.h"

#include <algorithm>
#include <cstring>

#include "game/game.h"
#include "rules/rule_scanners.h"

namespace {
constexpr int kCapitalSearchRadius = 8;
constexpr uint16_t kAirCategories = 0x07;
constexpr uint16_t kGroundCategory = 0x08;
constexpr uint16_t kSeaCategories = 0x10;

// The country's own capital, or one of its headquarters troops, stands on the hex.
bool IsCapitalOrHeadquartersAt(const BRPCGame& g, int col, int row, int country) {
    // Owners are stored as country + 1, so country 2 looks for owner 3, and a building with owner
    // 0 matches no valid country.
    if (const BRPCBuilding* b = g.BuildingOnHex(col, row))
        if (g.BuildingLand(*b).kind == kLandCapital && b->owner == country + 1) return true;
    std::vector<BRPCHexTroop> troops;
    g.CollectTroopsAtHex(col, row, troops);
    // Only the country's own troop list counts. Its missiles sit in another list and an ally's
    // headquarters has another list number, so neither passes.
    for (const BRPCHexTroop& t : troops)
        if (t.list == country &&
            g.TroopWeapon(*g.GetTroop(t.list, t.index)).weaponType == kHeadquartersWeaponType)
            return true;
    return false;
}

// The terrain mask when an own usable building stands on the hex (rule 6 off: only with room
// on a layer of the mask's categories).
uint16_t BuildingMask(const BRPCGame& g, int col, int row, int country) {
    const uint16_t m = g.GetLand(g.TerrainAt(col, row).terrain).fourthMask;
    const BRPCBuilding* building = g.BuildingOnHex(col, row);
    if (m == 0 || !building) return 0;
    if (!building->IsUsable() || building->owner != country + 1) return 0;
    if (g.GetRule(6)) return m;
    // One category with room returns the whole mask, including categories whose layers are full.
    // With mask 0x18, layer 2 taken and layer 3 free, the ground test fails, the sea test passes
    // and the result is 0x18, not 0x10.
    auto freeLayer = [&](int layer) { return !g.IsTroopAtHex(col, row, layer); };
    if ((m & kAirCategories) && (freeLayer(0) || freeLayer(1))) return m;
    if ((m & kGroundCategory) && freeLayer(2)) return m;
    if ((m & kSeaCategories) && (freeLayer(3) || freeLayer(4))) return m;
    return 0;
}

bool IsNextToCapitalOrHeadquarters(const BRPCGame& g, int col, int row, int country) {
    for (int dir = 0; dir < 6; ++dir) {
        const BRPCHexPoint p = g.Neighbor(col, row, dir);
        // A negative column means there is no hex in that direction, as at the map edge.
        if (p.col >= 0 && IsCapitalOrHeadquartersAt(g, p.col, p.row, country)) return true;
    }
    return false;
}
}  // namespace

bool PutIntoFirstStowSlot(BRPCBuilding& b, int list, int index) {
    for (BRPCStowSlot& s : b.stow) {
        // List 0 marks an empty slot, which is why the list is stored one higher: a troop of list
        // 0 goes in as 1 and can't be mistaken for a gap.
        if (s.list != 0) continue;
        s = {static_cast<uint16_t>(list + 1), static_cast<uint16_t>(index)};
        return true;
    }
    return false;
}

void RedrawWholeMap(BRPCGame& g) {
    // There may be no dirty-hex record, but the redraw request is posted either way.
    if (g.DirtyHexes()) g.DirtyHexes()->MarkAll();
    g.SupplyServices().PostMapRedraw();
}

BRPCSupplyServices& BRPCGame::SupplyServices() {
    if (supplyServices_) return *supplyServices_;
    if (!supplyStandIn_) supplyStandIn_ = std::make_unique<BRPCRecordingSupplyServices>();
    return *supplyStandIn_;
}

uint16_t BRPCGame::GetProductionMask(int col, int row, int country) const {
    if (!IsOnMap(col, row) || country < 0 || country >= kCountryCount) return 0;
    // When raw rule 13 reads zero, a hex without a hit of the capital scanner within 8 hexes
    // yields 0 before any building is looked at.
    if (GetRuleRaw(13) == 0) {
        BRPCCapitalNearScanner near(*this, country);
        near.Run(col, row, kCapitalSearchRadius);
        if (!near.Found()) return 0;
    }
    uint16_t mask = BuildingMask(*this, col, row, country);
    // This can allow ground production on a hex with no building at all: BuildingMask gives 0
    // there and the result becomes 0x08. It needs rule 6 off, rule 14 on and layer 2 empty.
    if (!GetRule(6) && GetRule(14) && IsNextToCapitalOrHeadquarters(*this, col, row, country) &&
        !IsTroopAtHex(col, row, 2))
        mask |= kGroundCategory;
    return mask;
}

int BRPCGame::TakeTroopSlot(int list) {
    BRPCTroopList& l = troops_.List(list);
    const int slot = FindFreeTroopSlot(list);
    // Gaps are reused before the list grows, and existing troops are never moved, so indexes held
    // in hexes and stow slots stay valid. A full list gives -1 with its count unchanged.
    if (slot >= 0) return slot;
    if (l.count >= kTroopSlotsPerList) return -1;
    return l.count++;
}

int BRPCGame::StartNewTroop(int country, int weapon, int col, int row) {
    const int slot = TakeTroopSlot(country);
    if (slot < 0) return -1;
    const BRPCWeapon& w = GetWeapon(weapon);
    BRPCTroop& t = troops_.List(country).slots[slot];
    // A reused slot still holds its former troop. Clearing it also ends the name with a zero byte,
    // because strncpy below leaves the last byte untouched.
    std::memset(static_cast<void*>(&t), 0, sizeof t);
    t.state = 1;
    std::strncpy(t.name, w.name, sizeof t.name - 1);
    t.weapon = static_cast<uint16_t>(weapon);
    // FullStrength is given the troop itself, so the weapon has to be set first.
    t.strength = static_cast<uint8_t>(FullStrength(t));
    t.col = static_cast<uint8_t>(col);
    t.row = static_cast<uint8_t>(row);
    t.SetArmSet(*this, w.fixedArmSet < kArmSetCount ? w.fixedArmSet : 0);
    return slot;
}

int BRPCGame::FindFreeTroopSlot(int list) const {
    const BRPCTroopList& l = troops_.List(list);
    // The count is capped at the array size, so a larger stored value can't lead the loop past the
    // slots.
    for (int s = 0; s < std::min(l.count, kTroopSlotsPerList); ++s)
        if (!l.slots[s].InUse()) return s;
    return -1;
}

// Every test that can fail comes before the first change to funds, building or map, so a result of
// -1 leaves the game as it was. The production mask is not consulted here.
int BRPCGame::ProduceTroop(int col, int row, int country, int weapon, bool intoBuilding) {
    if (country < 0 || country >= kCountryCount || weapon < 0 || weapon >= GetWeaponCount() ||
        !IsOnMap(col, row))
        return -1;
    BRPCCountry& c = countries_[country];
    const BRPCWeapon& w = GetWeapon(weapon);
    if (CountTroops(country) >= GetTroopLimit(country)) return -1;
    const int cost = ComputeProductionCost(w, c);
    if (c.funds < cost) return -1;
    // The troop must have a place: a free stow slot, or a passable hex free on its layer.
    BRPCBuilding* building = BuildingOnHex(col, row);
    if (intoBuilding) {
        if (!building || building->CountStowed() >= BRPCBuilding::kStowSlots) return -1;
    } else {
        const BRPCTerrainCell& cell = TerrainAt(col, row);
        if (GetLandMoveCost(cell.terrain, cell.road != 0, w.moveType) == 0) return -1;
        if (IsTroopAtHex(col, row, w.GetLayer())) return -1;
    }
    const int slot = StartNewTroop(country, weapon, col, row);
    if (slot < 0) return -1;
    BRPCTroop& t = troops_.List(country).slots[slot];
    t.flags = intoBuilding ? (kTroopActed | kTroopStowed) : kTroopActed;
    c.funds -= cost;
    c.spending += static_cast<uint32_t>(cost);
    // The result is ignored because the count check above already found room. A stowed troop gets
    // neither a hex entry nor sight; only one placed on the map does.
    if (intoBuilding) {
        PutIntoFirstStowSlot(*building, country, slot);
    } else {
        SetHexTroop(col, row, w.GetLayer(), country + 1, slot);
        AddTroopSight(col, row, country, slot);
    }
    // Clears just this country's bit; for country 3 that is 0x0008.
    turn_.noUnitsMask = static_cast<uint16_t>(turn_.noUnitsMask & ~(1u << country));
    MarkHexDirty(col, row);
    gameSaved = false;
    return slot;
}
