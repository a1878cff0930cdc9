// The per-turn statistics: every update works on the last record.
#include <cstring>

#include "game/game.h"

// Keeps the running per-country totals of the current turn's record. Events such as a building
// changing hands, kills or losses adjust the last record by a difference, while HistoryCountTroops
// overwrites its unit and force totals with fresh counts. MakeInitialHistory builds a whole record
// from the present state instead. With no record yet, the updates do nothing. Owners are passed
// one-based, with 0 for no country, but kills and losses take a zero-based country.
void BRPCGame::HistoryMoveBuilding(int newOwner1, int terrain, int oldOwner1, int withIncome,
                                   int oldTerrain) {
    BRPCHistory* h = LastHistory();
    if (!h) return;
    if (oldOwner1 > 0 && oldOwner1 <= kCountryCount) {
        h->values[oldOwner1 - 1][kHistBuildings] -= 1;
        // The loser gives up the income of the terrain as it was. An oldTerrain of -1 means the
        // terrain did not change with the owner.
        if (withIncome == 1)
            h->values[oldOwner1 - 1][kHistIncome] -= GetLand(oldTerrain == -1 ? terrain : oldTerrain).income;
    }
    if (newOwner1 > 0 && newOwner1 <= kCountryCount) {
        h->values[newOwner1 - 1][kHistBuildings] += 1;
        if (withIncome == 1) h->values[newOwner1 - 1][kHistIncome] += GetLand(terrain).income;
    }
    statsChanged = true;
}

void BRPCGame::HistoryLoseIncome(int owner1, int terrain) {
    BRPCHistory* h = LastHistory();
    if (!h) return;
    if (owner1 > 0 && owner1 <= kCountryCount) h->values[owner1 - 1][kHistIncome] -= GetLand(terrain).income;
    statsChanged = true;
}

void BRPCGame::HistoryAddIncome(int owner1, int terrain) {
    BRPCHistory* h = LastHistory();
    if (!h) return;
    if (owner1 > 0 && owner1 <= kCountryCount) h->values[owner1 - 1][kHistIncome] += GetLand(terrain).income;
    statsChanged = true;
}

void BRPCGame::HistoryAddKills(int country, int machines) {
    BRPCHistory* h = LastHistory();
    if (!h || country < 0 || country >= kCountryCount) return;
    h->values[country][kHistKills] += machines;
    statsChanged = true;
}

void BRPCGame::HistoryAddLosses(int country, int weapon, int machines) {
    BRPCHistory* h = LastHistory();
    if (!h || country < 0 || country >= kCountryCount) return;
    h->values[country][kHistLosses] += machines;
    // The price counts per machine: 3 machines at a price of 200 add 600.
    h->values[country][kHistValueLost] += machines * GetWeapon(weapon).price;
    statsChanged = true;
}

bool BRPCGame::IsInPlayCountry(int country) const {
    return countries_[country].player != 0 && countries_[country].participation == 1;
}

void BRPCGame::HistoryCountTroops() {
    BRPCHistory* h = LastHistory();
    if (!h) return;
    for (int c = 0; c < kCountryCount; ++c) {
        const bool in = IsInPlayCountry(c);
        // Countries out of play are set to 0, so totals from when they still played do not linger.
        h->values[c][kHistUnits] = in ? CountTroops(c) : 0;
        h->values[c][kHistForce] = in ? GetForceValue(c) : 0;
    }
    statsChanged = true;
}

BRPCHistory BRPCGame::MakeInitialHistory() const {
    BRPCHistory h;
    // Zeroing first leaves kills, losses and the rows of countries out of play at 0, as the loop
    // skips them.
    std::memset(&h, 0, sizeof h);
    for (int c = 0; c < kCountryCount; ++c) {
        if (!IsInPlayCountry(c)) continue;
        h.values[c][kHistBuildings] = CountOwnedBuildings(c);
        h.values[c][kHistIncome] = GetBuildingIncome(c);
        h.values[c][kHistUnits] = CountTroops(c);
        h.values[c][kHistForce] = GetForceValue(c);
    }
    return h;
}
