// Accessors and questions of the scenario records: troop lists, rules, alliances, places.
#include <algorithm>
#include <cstring>

#include "game/game.h"
#include "game/selectionsort.h"

namespace {
// Answers questions about the scenario's troop lists, alliances and places, and makes bulk changes
// to them. Troops live in fixed slots of per-side lists that may have gaps, so the scans run up to
// the list's count and test each slot for use. IsAllied is the base of the side questions, and
// BuildTroopOrder sorts slot handles for a side without moving the troops. Sort keys run from 0 to
// 9, one below this bound.
constexpr int kTroopOrderKeys = 10;
}

int BRPCGame::CountTroops(int list) const {
    if (list < 0 || list >= kSideLists) return 0;
    const BRPCTroopList& l = troops_.List(list);
    int n = 0;
    // The count is held to the slots that exist, so a larger stored count cannot run past the
    // array.
    for (int s = 0; s < std::min(l.count, kTroopSlotsPerList); ++s)
        if (l.slots[s].InUse()) ++n;
    return n;
}

int BRPCGame::CountTroopsOnMap(int list) const {
    if (list < 0 || list >= kSideLists) return 0;
    const BRPCTroopList& l = troops_.List(list);
    int n = 0;
    for (int s = 0; s < std::min(l.count, kTroopSlotsPerList); ++s)
        if (l.slots[s].Presence() == 1) ++n;
    return n;
}

int BRPCGame::GetTroopLimit(int side) const {
    if (side < 0 || side >= kCountryCount) return kCivilianTroopLimit;
    // A list has 1000 slots: a larger limit from a file cannot be honoured.
    return std::min<int>(countries_[side].troopLimit, kTroopSlotsPerList);
}

// Strength is stored in one byte, hence the cap: 10 machines of strength 30 make 300 and give 255.
int BRPCGame::FullStrength(const BRPCTroop& t) const {
    const BRPCWeapon& w = TroopWeapon(t);
    return std::min(w.machines * w.machineStrength, 255);
}

bool BRPCGame::AreTroopWeaponsAvailable() const {
    for (int list = 0; list < kSideLists; ++list) {
        const BRPCTroopList& l = troops_.List(list);
        for (int s = 0; s < l.count; ++s) {
            const BRPCTroop& t = l.slots[s];
            // The range test must come first, as it keeps GetWeapon from being called with a
            // number beyond the weapon table.
            if (t.InUse() && (t.weapon >= GetWeaponCount() || GetWeapon(t.weapon).available != 1))
                return false;
        }
    }
    return true;
}

void BRPCGame::RefillAllTroops() {
    for (int list = 0; list < kSideLists; ++list) {
        BRPCTroopList& l = troops_.List(list);
        for (int s = 0; s < l.count; ++s) {
            BRPCTroop& t = l.slots[s];
            if (!t.InUse()) continue;
            t.strength = static_cast<uint8_t>(FullStrength(t));
            t.SetArmSet(*this, t.armSet & 3);
        }
    }
}

// Brings troops back within their weapons' limits after these may have changed. Values are only
// lowered, never refilled, unlike in RefillAllTroops.
void BRPCGame::ClampTroopsToWeapons() {
    for (int list = 0; list < kSideLists; ++list) {
        BRPCTroopList& l = troops_.List(list);
        for (int s = 0; s < l.count; ++s) {
            BRPCTroop& t = l.slots[s];
            if (!t.InUse()) continue;
            t.strength = static_cast<uint8_t>(std::min<int>(t.strength, FullStrength(t)));
            for (int i = 0; i < kArmCount; ++i)
                t.ammo[i] =
                    static_cast<uint8_t>(std::min(t.ammo[i], static_cast<uint8_t>(t.GetAmmoMax(*this, i))));
            // The mask keeps the index within four arm sets.
            t.fuel = std::min(t.fuel, TroopWeapon(t).armSets[t.armSet & 3].fuel);
        }
    }
}

int BRPCGame::GetRule(int i) const {
    // A campaign reads rule 33 as 0 whatever the scenario stores.
    if (i == 33 && IsCampaign()) return 0;
    return rules_.GetRule(i);
}

// A list is allied with itself. Between two countries the answer comes from a's mask alone, so the
// order of the arguments matters wherever the two masks differ.
bool BRPCGame::IsAllied(int a, int b) const {
    if (a == b) return true;
    if (a >= kCivilianList || b >= kCivilianList) {
        // Two different civilian lists are not allied with each other. Between a civilian list and
        // a country the shared civilian mask decides, whichever comes first: a mask of 5 allies
        // them with countries 0 and 2.
        if (a >= kCivilianList && b >= kCivilianList) return false;
        const int country = a < kCivilianList ? a : b;
        return country >= 0 && ((civilians_.alliance >> country) & 1);
    }
    if (a < 0 || b < 0) return false;
    return (countries_[a].alliance >> b) & 1;
}

bool BRPCGame::IsUserCountry(int i) const { return i >= 0 && i < kCountryCount && countries_[i].player == 1; }

bool BRPCGame::IsOnHumanSide(int a) const {
    for (int c = 0; c < kCountryCount; ++c)
        if (IsUserCountry(c) && (a == c || IsAllied(a, c))) return true;
    return false;
}

// Returns the alliance bits with civilians added as bit 0x100: a country with mask 3 that is
// allied with the civilians gives 0x103. An index outside the countries gets the civilians' own
// mask with that bit set.
int BRPCGame::GetAllianceMask(int a) const {
    if (a >= kCountryCount || a < 0) return civilians_.alliance | 0x100;
    return countries_[a].alliance | (IsAllied(a, kCivilianList) ? 0x100 : 0);
}

void BRPCGame::ClearPlaces() {
    std::memset(static_cast<void*>(places_.data()), 0, sizeof(BRPCPlace) * kPlaceSlots);
}

// Gives one past the last used slot, not the number of used ones: with only slots 0 and 4 used it
// returns 5. Loops up to this value must still skip gaps.
int BRPCGame::CountPlaces() const {
    for (int i = kPlaceSlots - 1; i >= 0; --i)
        if (places_[i].IsUsed()) return i + 1;
    return 0;
}

// Takes the first free slot, so a gap is filled before the end grows. Returns the slot, or -1 when
// the table is full.
int BRPCGame::AddPlace(const BRPCPlace& place) {
    for (int i = 0; i < kPlaceSlots; ++i) {
        if (places_[i].IsUsed()) continue;
        places_[i] = place;
        // Ends the name within its buffer even if the one passed in was not terminated.
        places_[i].name[sizeof place.name - 1] = 0;
        return i;
    }
    return -1;
}

// Appends the hexes of objective places and the present hexes of troops with any of the three low
// objective bits. Nothing is filtered, so a hex can appear twice.
void BRPCGame::CollectObjectiveHexes(std::vector<BRPCHexPoint>& points) const {
    for (const BRPCPlace& p : places_)
        if (p.IsUsed() && p.objective) points.push_back({p.col, p.row});
    for (int list = 0; list < kSideLists; ++list) {
        const BRPCTroopList& l = troops_.List(list);
        for (int s = 0; s < l.count; ++s)
            if (l.slots[s].InUse() && (l.slots[s].objective & 0x07))
                points.push_back({l.slots[s].col, l.slots[s].row});
    }
}

// Collects where troops with objective bit 0x02 have to go, not where they stand.
void BRPCGame::CollectEvacuationGoals(std::vector<BRPCHexPoint>& points) const {
    for (int list = 0; list < kSideLists; ++list) {
        const BRPCTroopList& l = troops_.List(list);
        for (int s = 0; s < l.count; ++s)
            if (l.slots[s].InUse() && (l.slots[s].objective & 0x02))
                points.push_back({l.slots[s].goalCol, l.slots[s].goalRow});
    }
}

// Troop order keys: 0 slot order, then troops in play first and ordered by 1 weapon type,
// 2 flags, 3 position, 4 troop name, 5 weapon name, 6 displayed strength, 7 experience rank,
// 8 fatigue, 9 fuel; ties keep the selection sort's order.
// The status column's rank: stowed 2, boarded 4, carrying 6, else 0; an acted troop one more,
// or 8 when nothing else applies.
int TroopStatusRank(uint16_t flags) {
    int rank = (flags & kTroopStowed) ? 2 : (flags & kTroopAboard) ? 4 : (flags & kTroopCarrying) ? 6 : 0;
    // Stowed and acted gives 3, acted alone gives 8.
    if (flags & kTroopActed) rank = rank == 0 ? 8 : rank + 1;
    return rank;
}

void BRPCGame::BuildTroopOrder(int side, int key, int reverse) {
    if (side < 0 || side >= kSideCount) return;
    std::vector<int32_t>& order = troopOrder_[side];
    order.clear();
    const int limit = GetTroopLimit(side);
    // A handle keeps the slot above the low 16 bits and the side below: slot 5 of side 2 is
    // 327682. Slots up to the limit go in even when empty, and the keys other than 0 move them
    // behind the troops in play.
    for (int s = 0; s < limit; ++s) order.push_back(s * 65536 + side);
    auto troop = [&](int32_t h) -> const BRPCTroop& { return *GetTroop(side, h >> 16); };
    // Keys 1-9 put the troops on the map first.
    auto inPlay = [&](int32_t h) { return troop(h).Presence() == 1; };
    auto value = [&](int32_t h) -> long {
        const BRPCTroop& t = troop(h);
        switch (key) {
            case 1:
                return TroopWeapon(t).weaponType;
            case 2:
                return TroopStatusRank(t.flags);
            case 3:
                // One number sorts by column, then row, as long as rows stay below 256: column 3,
                // row 10 gives 778.
                return t.col * 256L + t.row;  // column, then row
            case 6:
                return t.GetMachineCount(TroopWeapon(t));
            case 7:
                return GetExperienceRank(t);
            case 8:
                return t.fatigue;
            case 9:
                return t.fuel;
            default:
                return 0;
        }
    };
    // Not a strict ordering: two troops out of play each come before the other. std::sort requires
    // a strict one, so this comparison must stay with SelectionSortIndexes or be changed along
    // with it.
    auto before = [&](int32_t a, int32_t b) -> bool {
        if (key == 0) return (a >> 16) < (b >> 16);
        if (inPlay(a) != inPlay(b)) return inPlay(a);
        if (!inPlay(a)) return true;
        if (key == 4) return std::strcmp(troop(a).name, troop(b).name) < 0;
        if (key == 5) return std::strcmp(TroopWeapon(troop(a)).name, TroopWeapon(troop(b)).name) < 0;
        const long va = value(a), vb = value(b);
        return va != vb ? va < vb : (a >> 16) < (b >> 16);  // a tie falls to the lower slot
    };
    // A key outside the range leaves the slots in ascending order.
    if (key >= 0 && key < kTroopOrderKeys) SelectionSortIndexes(order, before);
    if (reverse != 1) return;
    size_t run = order.size();
    // Only the leading run of troops in play is turned round, so the others stay at the end: 4, 7,
    // 1 and then empty slots become 1, 7, 4 and the same empty slots. Key 0 has no such split and
    // reverses the whole list.
    if (key != 0) {
        run = 0;
        while (run < order.size() && inPlay(order[run])) ++run;
    }
    std::reverse(order.begin(), order.begin() + static_cast<long>(run));
}

// Clears the country's own planning state and both sets of targets of its troops in use. Other
// indexes, the civilian lists included, are ignored.
void BRPCGame::ResetCountryThinkState(int country) {
    if (country < 0 || country >= kCountryCount) return;
    BRPCCountry& c = countries_[country];
    c.targetCountry = 8;
    std::memset(c.thinkBlock, 0, sizeof c.thinkBlock);
    BRPCTroopList& l = troops_.List(country);
    for (int s = 0; s < l.count; ++s) {
        if (!l.slots[s].InUse()) continue;
        l.slots[s].ClearThinkTargets(0);
        l.slots[s].ClearThinkTargets(1);
    }
}

// True when every troop in use is off the grid, and so also when there are no troops at all.
bool BRPCGame::HasNoPlacedTroops() const {
    for (int list = 0; list < kSideLists; ++list) {
        const BRPCTroopList& l = troops_.List(list);
        for (int s = 0; s < l.count; ++s)
            if (l.slots[s].InUse() && !(l.slots[s].flags & kTroopOffGrid)) return false;
    }
    return true;
}

bool BRPCGame::HasNoStowedTroops() const {
    for (int list = 0; list < kSideLists; ++list) {
        const BRPCTroopList& l = troops_.List(list);
        for (int s = 0; s < l.count; ++s)
            if (l.slots[s].InUse() && (l.slots[s].flags & kTroopStowed)) return false;
    }
    return true;
}

// Both troops must share list, weapon and arm set, and neither may be carrying. The test is not
// symmetric: only the second troop must be free of objective bits and below its full machine
// count. With a weapon of 10 machines, a second troop showing 9 passes and one showing 10 is
// refused.
bool BRPCGame::CanMergeWith(int list, int index, int list2, int index2) const {
    if (list != list2 || index == index2) return false;
    const BRPCTroop& a = *GetTroop(list, index);
    const BRPCTroop& b = *GetTroop(list2, index2);
    if ((a.flags & kTroopCarrying) || (b.flags & kTroopCarrying)) return false;
    const BRPCWeapon& w = TroopWeapon(a);
    // A weapon with a single machine has no partly filled troops to combine.
    if (w.machines < 2 || (b.objective & 0x07)) return false;
    if (b.GetMachineCount(TroopWeapon(b)) >= TroopWeapon(b).machines) return false;
    return a.weapon == b.weapon && a.armSet == b.armSet;
}

// The returned index is what GetPopupHex takes to give the hex back, so entries must keep their
// positions while such an index is in use.
int BRPCGame::AddPopupHex(int col, int row) {
    popupHexes_.push_back(PackHex(col, row));
    return static_cast<int>(popupHexes_.size()) - 1;
}

// On a bad index col and row are left untouched, so the caller must check the result before using
// them.
bool BRPCGame::GetPopupHex(int index, int& col, int& row) const {
    if (index < 0 || index >= static_cast<int>(popupHexes_.size())) return false;
    UnpackHex(popupHexes_[index], col, row);
    return true;
}
