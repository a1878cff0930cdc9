// Jamming the enemy troops around the acting troop.
#include "game/game.h"
#include "rules/rule_scanners.h"

namespace {
constexpr uint8_t kAllLayers = 0x1F;
}

// Marks the enemies within the jamming arm's range, then spends one round even if none was found.
// Without a slot or a valid country it returns before anything changes.
void BRPCGame::JamArea() {
    const int country = actingList;
    BRPCTroop& t = *GetTroop(actingList, actingIndex);
    const int e = t.FindJammingSlot(*this);
    if (e < 0 || country < 0 || country >= kCountryCount) return;
    BRPCEnemyInAreaScanner scan(*this, country, kAllLayers, true, false);
    scan.Run(t.col, t.row, TroopWeapon(t).arms[e].range);
    const BRPCCandidateList& found = scan.GetCandidates();
    for (int i = 0; i < found.count; ++i) {
        // The extra word holds the index in its high half and the list in its low half: 0x00050002
        // is list 2, index 5.
        const uint32_t packed = static_cast<uint32_t>(found.items[i].extra);
        const int list = static_cast<int>(packed & 0xFFFF);
        if (list >= kMissileListBase) continue;
        BRPCTroop& enemy = *GetTroop(list, static_cast<int>(packed >> 16));
        enemy.jammedBy = static_cast<uint8_t>(enemy.jammedBy | 1u << country);
        MarkHexDirty(enemy.col, enemy.row);
    }
    if (t.ammo[e] > 0) --t.ammo[e];
    t.AddWorkExperience(*this);
    RefreshVisibilityOfEnemies();
    RecomputeZocAndJamming();
}
