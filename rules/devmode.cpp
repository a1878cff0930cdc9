// The developer mode's switch and its edits of the game: free placement of a unit, setting the
// strength and fuel of the units on a hex, and wrecking a building.
#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/profile.h"
#include "game/game.h"

namespace {
// The unit a hex cell or stow slot names, null for a reference outside the lists or an empty
// slot (both may come from a saved game).
BRPCTroop* NamedTroop(BRPCGame& g, int list, int slot) {
    if (!g.Troops().IsValidList(list) || slot < 0 || slot >= kTroopSlotsPerList) return nullptr;
    BRPCTroop* t = g.GetTroop(list, slot);
    return t->InUse() ? t : nullptr;
}

// Edits every unit on the hex; the game has changed. Nothing for a hex off the map.
template <class Edit>
void ForEachTroopAtHex(BRPCGame& g, int col, int row, Edit edit) {
    if (!g.IsOnMap(col, row)) return;
    std::vector<BRPCHexTroop> found;
    g.CollectTroopsAtHex(col, row, found);
    for (const BRPCHexTroop& h : found)
        if (BRPCTroop* t = NamedTroop(g, h.list, h.index)) edit(*t);
    g.gameSaved = false;
}
}  // namespace

bool BRPCGame::IsDeveloperMode() {
    kwCProfile profile("Environment", "NIGHTS_FALL");
    return profile.IsTrue();
}

bool BRPCGame::PlaceNewTroop(int col, int row, int country, int weapon) {
    if (country < 0 || country >= kCountryCount || weapon < 0 || weapon >= GetWeaponCount() ||
        !IsOnMap(col, row))
        return false;
    if (CountTroops(country) >= GetTroopLimit(country)) return false;
    const BRPCWeapon& w = GetWeapon(weapon);
    const BRPCTerrainCell& cell = TerrainAt(col, row);
    if (GetLandMoveCost(cell.terrain, cell.road != 0, w.moveType) == 0) return false;
    // A layer slot holds one unit: entering another would take the occupant off the map.
    if (IsTroopAtHex(col, row, w.GetLayer())) return false;
    const int slot = StartNewTroop(country, weapon, col, row);
    if (slot < 0) return false;
    SetHexTroop(col, row, w.GetLayer(), country + 1, slot);
    AddTroopSight(col, row, country, slot);
    turn_.noUnitsMask = static_cast<uint16_t>(turn_.noUnitsMask & ~(1u << country));
    MarkHexDirty(col, row);
    gameSaved = false;
    return true;
}

void BRPCGame::SetHexTroopsStrength(int col, int row, int tenths) {
    ForEachTroopAtHex(*this, col, row, [&](BRPCTroop& t) {
        const int strength = tenths * FullStrength(t) / 10;
        t.strength = static_cast<uint8_t>(std::clamp(strength, 1, 255));
    });
}

void BRPCGame::SetHexTroopsFuel(int col, int row, int tenths) {
    ForEachTroopAtHex(*this, col, row, [&](BRPCTroop& t) {
        const int full = TroopWeapon(t).armSets[t.armSet % kArmSetCount].fuel;
        t.fuel = static_cast<uint16_t>(std::max(0, tenths * full / 10));
    });
}

bool BRPCGame::WreckBuildingAt(int col, int row) {
    BRPCBuilding* b = BuildingOnHex(col, row);
    if (!b) return false;
    b->durability = BuildingLand(*b).kind == kLandCapital ? 1 : 0;
    for (BRPCStowSlot& s : b->stow) {
        if (s.list == 0) continue;
        const int list = s.list - 1;
        const int slot = s.slot;
        s = BRPCStowSlot{0, 0};
        if (NamedTroop(*this, list, slot)) DestroyTroop(list, slot);
    }
    if (GetRuleRaw(24) == 1) b->owner = 0;
    gameSaved = false;
    return true;
}
