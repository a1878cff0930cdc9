// Zone-of-control and jamming grids of the running game, and the hex mark word.
#include "game/game.h"
#include "rules/combat_values.h"

namespace {

bool InPlayOnGrid(const BRPCTroop& t) { return t.state == 1 && t.pending == 0 && !t.IsOffGrid(); }

}  // namespace

void BRPCGame::RecomputeZocAndJamming() {
    // Run after every change of units, so the movement ranges' grids follow it too.
    InvalidateRangeGrids();
    // Both grids are emptied and painted anew, so no troop's earlier zone has to be taken back.
    zoc_.ClearAll();
    jamming_.ClearAll();
    for (int country = 0; country < kCountryCount; ++country) {
        const BRPCCountry& c = countries_[country];
        if (c.player == 0 || c.participation != 1) continue;
        const BRPCTroopList& l = troops_.List(country);
        // Only country lists are painted; the civilians and the missile lists are left out.
        for (int i = 0; i < l.count; ++i) MarkTroopZoc(country, i);
    }
}

void BRPCGame::MarkTroopZoc(int list, int index) {
    const BRPCTroop& t = *GetTroop(list, index);
    if (!InPlayOnGrid(t)) return;
    const int viewer = turn_.viewer;
    // 0 is the viewer's own troop, 1 an ally's, 2 anyone else's.
    const int relation = list == viewer ? 0 : IsAllied(viewer, list) ? 1 : 2;
    const bool shown = viewer < 8 && IsTroopSeenBy(viewer, list, index);
    const BRPCWeapon& w = TroopWeapon(t);
    const BRPCWeaponType& type = GetWeaponType(w.weaponType);
    BRPCZoneSpec zones[kZocLayers];
    int count = 0;
    if (type.HasZoc()) {
        int range[7];
        bool adjacent[7];
        ArmReachByClass(*this, list, index, range, adjacent);
        for (int k = 0; k < kLayerCount; ++k) {
            const int z = type.zocRadius[k];
            if (z == 0 || range[k] <= 0) continue;
            // The zone reaches no farther than the arms do: range 3 with a zone radius of 1 gives
            // 1, and range 1 with radius 2 also gives 1.
            zones[count++] = {k, std::min(range[k], z), adjacent[k]};
            // Range class 6 has no radius of its own and borrows that of layer 0, painting into
            // grid layer 5. It is reached only if layer 0 has a range too.
            if (k == 0 && range[6] > 0) zones[count++] = {5, std::min(range[6], z), adjacent[6]};
        }
    }
    PaintZocZones(zoc_, list, t.col, t.row, zones, count, shown, relation);
    if (w.IsJammingType())
        PaintJammingZone(jamming_, list, t.col, t.row, w.weaponType == 6 ? 5 : 6, shown, relation);
}

void BRPCGame::ClearJammedByCountry(int country) {
    // All bits but the country's: for country 2 the mask is 0xFB.
    const uint8_t keep = static_cast<uint8_t>(~(1u << country));
    InvalidateRangeGrids();  // search ranges change with the jammed-by bits
    for (int side = 0; side < kCountryCount; ++side) {
        const BRPCCountry& c = countries_[side];
        if (c.player == 0 || c.participation != 1) continue;
        BRPCTroopList& l = troops_.List(side);
        for (int i = 0; i < l.count; ++i) {
            BRPCTroop& t = l.slots[i];
            if (t.state == 1 && t.pending == 0) t.jammedBy &= keep;
        }
    }
}

void BRPCGame::SetHexMark(int col, int row, uint16_t bits) {
    uint16_t& m = MarkAt(col, row);
    // An already marked hex is left alone and not made dirty again.
    if (m & bits) return;
    MarkHexDirty(col, row);
    m |= bits;
}

void BRPCGame::ClearHexMark(int col, int row, uint16_t bits) {
    uint16_t& m = MarkAt(col, row);
    if (!(m & bits)) return;
    MarkHexDirty(col, row);
    m &= static_cast<uint16_t>(~bits);
}

void BRPCGame::ClearMarksEverywhere(uint16_t bits) {
    // Going through ClearHexMark makes only those hexes dirty that carried the mark.
    for (int row = 0; row < MapHeight(); ++row)
        for (int col = 0; col < MapWidth(); ++col) ClearHexMark(col, row, bits);
}

void BRPCGame::MarkBattleHex(int col, int row, int attacker, int defender) {
    SetHexMark(col, row, 0x0100);
    battleHexAttacker = attacker;
    battleHexDefender = defender;
}
