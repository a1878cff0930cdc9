// Reinforcements: troops a scenario brings in on a later turn, placed in their country's
// supply phase on the nearest hex that takes them.
#include <algorithm>

#include "game/game.h"
#include "rules/production.h"
#include "rules/rule_scanners.h"

namespace {
constexpr int kPlacementRadius = 10;
constexpr int kCarriedOver = 1000;       // campaign troops: placed by the campaign code
constexpr uint16_t kOffTheMap = 0x4002;  // aboard or a missile not yet flown

// Whether troop i of the list arrives this turn: a pending arrival turn that has come, and not
// aboard a carrier (cargo arrives with its carrier).
bool IsDue(const BRPCTroop& t, int turn) {
    const int p = t.Presence();
    return p > 1 && p != kCarriedOver && turn >= p && !(t.flags & kTroopAboard);
}

void AnnounceArrival(BRPCGame& g, int list, int index) {
    const BRPCTroop& t = *g.GetTroop(list, index);
    g.SupplyServices().BlinkHexAndWait(t.col, t.row);
    g.SupplyServices().ShowEventNotice(kEventReinforcements, list, index);
}

void PlaceCargo(BRPCGame& g, int list, int index, bool shown, int depth) {
    // Cargo links are checked when a file is read; the depth bound guards the walk anyway.
    if (depth > kSideLists * kTroopSlotsPerList) return;
    BRPCTroop& carrier = *g.GetTroop(list, index);
    for (int i = 0; i < kCargoSlots; ++i) {
        if (carrier.cargo[i] == 0) continue;
        int cl = list;
        const int ci = carrier.GetCargo(i, cl) - 1;
        if (ci < 0 || ci >= kTroopSlotsPerList) continue;
        BRPCTroop& c = *g.GetTroop(cl, ci);
        c.SetPresence(1);
        c.col = carrier.col;
        c.row = carrier.row;
        if (shown) AnnounceArrival(g, cl, ci);
        if (c.flags & kTroopCarrying) PlaceCargo(g, cl, ci, shown, depth + 1);
    }
}
}  // namespace

void BRPCGame::PlaceArrivedCargo(int list, int index, bool shown) {
    PlaceCargo(*this, list, index, shown, 0);
}

void BRPCGame::ArriveReinforcements(int country) {
    if (country < 0 || country >= kSideLists) return;
    BRPCTroopList& l = troops_.List(country);
    bool arrived = false;
    for (int i = 0; i < std::min(l.count, kTroopSlotsPerList); ++i) {
        BRPCTroop& t = l.slots[i];
        if (!IsDue(t, turn_.turn)) continue;
        BRPCPlacementHexScanner scanner(*this, country, i);
        scanner.acceptStow = (t.flags & kTroopStowed) ? 1 : 0;
        scanner.Run(t.col, t.row, kPlacementRadius);
        int col = 0, row = 0;
        if (!scanner.GetCandidateHex(0, col, row)) continue;  // waits for a later turn
        const int building = scanner.GetCandidates().items[0].extra;
        arrived = true;
        t.SetPresence(1);
        t.col = static_cast<uint8_t>(col);
        t.row = static_cast<uint8_t>(row);
        if (building == 0) {
            t.flags &= static_cast<uint16_t>(~kTroopStowed);
            if (!(t.flags & kOffTheMap)) SetHexTroop(col, row, TroopWeapon(t).GetLayer(), country + 1, i);
        } else {
            t.flags |= kTroopStowed;
            PutIntoFirstStowSlot(buildings_[building - 1], country, i);
        }
        MarkHexDirty(col, row);
        const bool shown = country >= kCountryCount || IsUserCountry(country) ||
                           IsTroopSeenBy(turn_.leadCountry, country, i);
        if (shown) {
            const BRPCWeapon& w = TroopWeapon(t);
            if (!t.IsOffGrid() && (GetWeaponType(w.weaponType).HasZoc() || w.IsJammingType())) {
                MarkTroopZoc(country, i);
                RedrawWholeMap(*this);
            }
            AnnounceArrival(*this, country, i);
        }
        if (!(t.flags & kOffTheMap)) AddTroopSight(col, row, country, i);
        if (t.flags & kTroopCarrying) PlaceArrivedCargo(country, i, shown);
    }
    if (!arrived) return;
    RecomputeZocAndJamming();
    SupplyServices().RefreshTroopList();
    SupplyServices().RefreshCountryStatus();
    RedrawWholeMap(*this);
}
