// Troop commands that change the acting troop itself: supply, disband, arms change, transform,
// missile fire, stow, load and the civilian commands; troop removal and the alliance breaks.

#include <cstring>
#include <vector>

#include "game/game.h"
#include "rules/resupply.h"
#include "w32/ui/msgbox.h"

namespace {

// The layer on which the civilian commands look up, lift and set down civilian troops.
constexpr int kGroundLayer = 2;
constexpr int kTargetBuilding = 200;
constexpr int kTargetPillbox = 201;
constexpr int kMissileOrderCode = 13;

// Hex cells store ordinary lists plus one, because a list word of 0 marks an empty cell: list 0 is
// written as 1. Missile lists keep their own number.
int ListWord(int list) { return list >= kMissileListBase ? list : list + 1; }

// The carrier a troop aboard names, null when the reference does not name a slot.
BRPCTroop* CarrierOf(BRPCGame& g, const BRPCTroop& t) {
    // Carrier references are stored plus one, so a cleared reference of 0 gives index -1 and ends
    // as null.
    const int list = t.carrierList - 1;
    const int index = t.carrier - 1;
    if (!BRPCTroopLists::IsValidList(list) || index < 0 || index >= kTroopSlotsPerList) return nullptr;
    return g.GetTroop(list, index);
}

// Tests the range only. The slot may still be empty, so code that needs a live troop also asks
// InUse.
bool IsSlotHandle(int list, int index) {
    return BRPCTroopLists::IsValidList(list) && index >= 0 && index < kTroopSlotsPerList;
}

// Weapon references are stored plus one: 0 means none, and a value equal to the weapon count names
// the last weapon.
const BRPCWeapon* WeaponOfIndexPlusOne(const BRPCGame& g, int value) {
    return value > 0 && value <= g.GetWeaponCount() ? &g.GetWeapon(value - 1) : nullptr;
}

// Off the map, or another troop the troop's country sees stands on its layer at its hex.
bool IsHeldBySeenTroop(const BRPCGame& g, int list, int index) {
    // Reads the troop unchecked, so the caller must have validated the handle first.
    const BRPCTroop& t = *g.GetTroop(list, index);
    return !g.IsOnMap(t.col, t.row) ||
           g.IsVisibleOtherTroopAtHex(t.col, t.row, g.TroopWeapon(t).layer, list, index);
}

}  // namespace

// ---- Helpers ------------------------------------------------------------------------------------

bool BRPCGame::IsActingTroopReady() const {
    if (!IsSlotHandle(actingList, actingIndex)) return false;
    const BRPCTroop& t = *GetTroop(actingList, actingIndex);
    return t.Presence() == 1 && !(t.flags & kTroopActed);
}

// Writes only the hex cell; the troop's coordinates and flags must already be right. There is no
// test for another occupant, and the layer is a parameter because a transformed troop may have to
// stand on its old one.
void BRPCGame::PutTroopOnMap(int list, int index, int layer) {
    const BRPCTroop& t = *GetTroop(list, index);
    if (!IsOnMap(t.col, t.row)) return;
    SetHexTroop(t.col, t.row, layer, ListWord(list), index);
    MarkHexDirty(t.col, t.row);
}

void BRPCGame::TakeTroopOffMap(int list, int index, int col, int row, int layer) {
    // The cell is emptied only if it names this very troop, so another troop on the same hex and
    // layer is not erased. Position and layer are passed in because the troop may already have
    // been cleared.
    if (!IsOnMap(col, row) || !IsTroopStandingAt(col, row, layer, list, index)) return;
    SetHexTroop(col, row, layer, 0, 0);
    MarkHexDirty(col, row);
}

// A stowed troop leaves its building, a troop aboard its carrier; neither is placed here.
void BRPCGame::LeaveBuildingOrCarrier(int list, int index) {
    BRPCTroop& t = *GetTroop(list, index);
    if (t.flags & kTroopStowed) {
        t.flags &= static_cast<uint16_t>(~kTroopStowed);
        // The building is found through the troop's coordinates, so these must still be those of
        // the building's hex.
        if (BRPCBuilding* b = BuildingOnHex(t.col, t.row)) b->RemoveStowed(list, index);
    }
    if (t.flags & kTroopAboard) {
        t.flags &= static_cast<uint16_t>(~kTroopAboard);
        // CarrierOf reads the carrier fields, so the cargo has to be dropped before they are
        // zeroed.
        if (BRPCTroop* c = CarrierOf(*this, t)) c->DropCargo(list, index);
        t.carrier = 0;
        t.carrierList = 0;
    }
    MarkHexDirty(t.col, t.row);
}

// ---- Supply -------------------------------------------------------------------------------------

void BRPCGame::ResupplySelectedTroop() {
    if (!IsActingTroopReady()) return;
    ResupplyTroop(*this, actingList, actingIndex);
    const BRPCTroop& t = *GetTroop(actingList, actingIndex);
    MarkHexDirty(t.col, t.row);
}

void BRPCGame::ResupplySelectedTroopFrom(int col, int row) {
    // An out-of-range selection or a troop that has already acted makes the command do nothing.
    if (!IsActingTroopReady()) return;
    ResupplyTroopFromHex(*this, actingList, actingIndex, col, row);
    const BRPCTroop& t = *GetTroop(actingList, actingIndex);
    MarkHexDirty(t.col, t.row);
    MarkHexDirty(col, row);
}

// ---- Disband ------------------------------------------------------------------------------------

void BRPCGame::DisbandSelectedTroop() {
    // Mode and mask are set even when DisbandTroop then finds no troop to remove.
    commandMode = 17;
    friendlyFireMask = 0;
    DisbandTroop(actingList, actingIndex);
}

void BRPCGame::DisbandTroop(int list, int index) {
    if (!IsSlotHandle(list, index)) return;
    BRPCTroop& t = *GetTroop(list, index);
    if (!t.InUse()) return;
    // DestroyTroop clears the slot, and with it the flags, coordinates and weapon these two steps
    // read, so it must come last. It also removes the cargo and counts the losses.
    LeaveBuildingOrCarrier(list, index);
    TakeTroopOffMap(list, index, t.col, t.row, TroopWeapon(t).layer);
    DestroyTroop(list, index);
}

// ---- Arms change --------------------------------------------------------------------------------

// Pays for and switches to arm set k; false (nothing changed, the human player told) when the
// country cannot pay. Negative funds never pay.
bool BRPCGame::PayArmSet(int list, int index, int armSet) {
    // The list doubles as the index into countries_, so lists beyond the countries are refused
    // before any funds are touched.
    if (!IsSlotHandle(list, index) || list >= kCountryCount || armSet < 0 || armSet >= kArmSetCount)
        return false;
    const int cost = GetArmSetRefillCost(list, index, armSet);
    BRPCCountry& c = countries_[list];
    // An exact amount is enough: funds of 300 pay a cost of 300 and leave 0.
    if (static_cast<int64_t>(c.funds) < cost) {
        if (requests_.playerBusy) ShowMessage("軍資金が不足しています。", "警告", w32::MB_OK);
        return false;
    }
    c.funds -= cost;
    BRPCTroop& t = *GetTroop(list, index);
    t.SetArmSet(*this, armSet);
    MarkHexDirty(t.col, t.row);
    return true;
}

void BRPCGame::ChangeArmsInPlace(int armSet) {
    // The turn is used up only when the payment succeeds; a refused change leaves the troop free
    // to act.
    if (PayArmSet(actingList, actingIndex, armSet)) GetTroop(actingList, actingIndex)->flags |= kTroopActed;
}

void BRPCGame::ChangeArms(int armSet) {
    if (!IsSlotHandle(actingList, actingIndex)) return;
    PayArmSet(actingList, actingIndex, armSet);
    // Under rule 6 the troop goes into the building on its hex. If that building refuses it,
    // StowTroop puts it back on the grid.
    if (GetRule(6)) {
        StowTroop();
        return;
    }
    const BRPCTroop& t = *GetTroop(actingList, actingIndex);
    if (!t.IsOffGrid()) PutTroopOnMap(actingList, actingIndex, TroopWeapon(t).layer);
}

// ---- Transform ----------------------------------------------------------------------------------

void BRPCGame::TransformTroop() {
    const int list = actingList, index = actingIndex;
    if (!IsSlotHandle(list, index)) return;
    BRPCTroop& t = *GetTroop(list, index);
    const int oldLayer = TroopWeapon(t).layer;
    // Only a troop that the acting side can see blocks the command here. Unseen ones are met by
    // the layer tests further down.
    if (IsHeldBySeenTroop(*this, list, index)) return;
    // With no target weapon the troop keeps its weapon and layer, but the remaining steps still
    // run.
    const BRPCWeapon* to = WeaponOfIndexPlusOne(*this, TroopWeapon(t).transformTo);
    const int newLayer = to ? to->layer : oldLayer;
    const bool onMap = !(t.flags & (kTroopStowed | kTroopAboard));
    // The troop ends on its new weapon's layer; a troop on the map moves there only when that
    // layer is free, and one that leaves a building or carrier needs a free layer to stand on.
    int placeLayer = -1;
    // The new layer is preferred. Going from layer 1 to 2, placeLayer is 2 if that is free, else 1
    // if that is free, else -1.
    if (!IsOtherTroopAtHex(t.col, t.row, newLayer, list, index))
        placeLayer = newLayer;
    else if (!IsOtherTroopAtHex(t.col, t.row, oldLayer, list, index))
        placeLayer = oldLayer;
    // A troop already on the map passes even with -1, since it can change weapon without moving to
    // another cell.
    if (!onMap && placeLayer < 0) return;
    // The target is read through the old weapon and stored without its plus one: a transformTo of
    // 8 makes weapon 7.
    if (to) t.weapon = static_cast<uint16_t>(TroopWeapon(t).transformTo - 1);
    // This follows the weapon change so that the sight is added for the troop in its new form.
    AddTroopSight(t.col, t.row, list, index);
    if (!onMap) {
        LeaveBuildingOrCarrier(list, index);
        PutTroopOnMap(list, index, placeLayer);
    } else if (placeLayer == newLayer && newLayer != oldLayer &&
               IsTroopStandingAt(t.col, t.row, oldLayer, list, index)) {
        // The old cell is emptied before the new one is written, so the troop does not occupy two
        // layers at once.
        TakeTroopOffMap(list, index, t.col, t.row, oldLayer);
        PutTroopOnMap(list, index, newLayer);
    }
    t.flags |= kTroopActed;
    // The whole map is marked because the added sight can reach well beyond the troop's own hex.
    if (dirty_) dirty_->MarkAll();
}

// ---- Missile fire -------------------------------------------------------------------------------

// Puts the missile into the first free slot below the list's count, or at its end; -1 when the
// list is full.
int BRPCGame::PlaceNewMissile(int list, const BRPCTroop& missile) {
    BRPCTroopList& l = troops_.List(list);
    // The clamp keeps the search inside the slot array even if the count is too high.
    const int count = l.count < kTroopSlotsPerList ? l.count : kTroopSlotsPerList;
    int slot = -1;
    for (int i = 0; i < count && slot < 0; ++i)
        if (!l.slots[i].InUse()) slot = i;
    // With 5 slots counted and slot 2 free, the missile takes slot 2 and the count stays 5. With
    // none free it takes slot 5 and the count becomes 6.
    if (slot < 0) {
        if (l.count >= kTroopSlotsPerList) return -1;
        slot = l.count++;
    }
    l.slots[slot] = missile;
    return slot;
}

namespace {

// The target has three encodings. A building is its index plus one in target1; a pillbox is its
// column and row in target1 and target3 with a marker in target2; a troop is its list in target2
// and index in target3. Unused fields keep the zeros of the new missile.
void SetMissileTarget(BRPCGame& g, BRPCTroop& m, int kind, int target) {
    if (kind == kTargetBuilding) {
        m.target1 = static_cast<uint16_t>(target + 1);
    } else if (kind == kTargetPillbox) {
        if (target >= 0 && target < static_cast<int>(g.Pillboxes().size())) {
            m.target1 = static_cast<uint16_t>(g.GetPillbox(target).col);
            m.target3 = static_cast<uint16_t>(g.GetPillbox(target).row);
        }
        m.target2 = kTargetPillbox;
    } else {
        m.target2 = static_cast<uint16_t>(kind);
        m.target3 = static_cast<uint16_t>(target);
    }
}

}  // namespace

void BRPCGame::FireTroopMissile(int targetKind, int target) {
    const int list = actingList, index = actingIndex;
    // Each country's missiles go to the list at kMissileListBase plus its number, so only country
    // lists can launch.
    if (!IsSlotHandle(list, index) || list >= kCountryCount) return;
    BRPCTroop& t = *GetTroop(list, index);
    if (!IsOnMap(t.col, t.row)) return;
    const int s = t.FindMissileSlot(*this);
    const BRPCWeapon* mw = WeaponOfIndexPlusOne(*this, TroopWeapon(t).missileWeapon);
    if (s < 0 || !mw) return;
    // Zero-initialising the record also terminates the name, because the copy below leaves its
    // last byte untouched.
    BRPCTroop m{};
    m.state = 1;
    std::strncpy(m.name, mw->name, sizeof(m.name) - 1);
    m.weapon = static_cast<uint16_t>(TroopWeapon(t).missileWeapon - 1);
    // The product has to fit a byte: 4 machines of strength 10 give 40.
    m.strength = static_cast<uint8_t>(mw->machines * mw->machineStrength);
    m.col = t.col;
    m.row = t.row;
    // The weapon is assigned before this call because arm sets belong to it. A fixed set out of
    // range falls back to set 0.
    m.SetArmSet(*this, mw->fixedArmSet < kArmSetCount ? mw->fixedArmSet : 0);
    m.flags =
        GetRule(16) ? (kTroopMissile | kTroopMissileWaiting | kTroopActed) : (kTroopMissile | kTroopActed);
    m.orderCode = kMissileOrderCode;
    SetMissileTarget(*this, m, targetKind, target);
    const int slot = PlaceNewMissile(kMissileListBase + list, m);
    // A full missile list ends the command before reload, ammunition or experience change, so the
    // failed launch costs the launcher nothing.
    if (slot < 0) return;
    t.reload = static_cast<uint8_t>(TroopWeapon(t).reloadTurns + 1);
    if (t.ammo[s] > 0) --t.ammo[s];
    t.AddLaunchExperience(*this);
    if (!GetRule(16)) {  // no missile phase: the missile strikes at once
        // The hit may change the acting index, so it is saved and put back. The call takes the
        // country's list, not the missile list.
        const int savedIndex = actingIndex;
        MissileHit(list, slot);
        actingIndex = savedIndex;
        if (!t.InUse()) return;  // the impact took the launcher down with its target
    }
    t.flags |= kTroopActed;
    // A launcher that fires from inside a building comes out of it and adds its sight from the
    // hex. One aboard a carrier stays aboard.
    if (t.flags & kTroopStowed) {
        t.flags &= static_cast<uint16_t>(~kTroopStowed);
        if (BRPCBuilding* b = BuildingOnHex(t.col, t.row)) b->RemoveStowed(list, index);
        AddTroopSight(t.col, t.row, list, index);
        if (dirty_) dirty_->MarkAll();
    }
    const int layer = TroopWeapon(t).layer;
    // The launcher is written to the grid only when no other troop holds its layer, since
    // PutTroopOnMap would overwrite it.
    if (!t.IsOffGrid() && !IsOtherTroopAtHex(t.col, t.row, layer, list, index))
        PutTroopOnMap(list, index, layer);
    MarkHexDirty(t.col, t.row);
}

// ---- Stow and load ------------------------------------------------------------------------------

void BRPCGame::StowTroop() {
    const int list = actingList, index = actingIndex;
    if (!IsSlotHandle(list, index)) return;
    BRPCTroop& t = *GetTroop(list, index);
    BRPCBuilding* b = BuildingOnHex(t.col, t.row);
    if (!b || (t.flags & kTroopStowed)) return;
    const int layer = TroopWeapon(t).layer;
    // The flag is set and the hex cell emptied only once the building has accepted the troop, so a
    // refusal leaves it standing on its hex.
    if (b->AddStowed(*this, list, index)) {
        t.flags |= kTroopStowed;
        TakeTroopOffMap(list, index, t.col, t.row, layer);
    } else if (!t.IsOffGrid()) {
        PutTroopOnMap(list, index, layer);
    }
    MarkHexDirty(t.col, t.row);
}

void BRPCGame::LoadTroop(int carrierList, int carrierIndex) {
    const int list = actingList, index = actingIndex;
    if (!IsSlotHandle(list, index) || !IsSlotHandle(carrierList, carrierIndex)) return;
    // A troop cannot carry itself; that would make a cargo reference leading back to its own slot.
    if (carrierList == list && carrierIndex == index) return;
    BRPCTroop& t = *GetTroop(list, index);
    // Loading again onto the same carrier is ignored, so the troop is not entered in its cargo
    // twice.
    if ((t.flags & kTroopAboard) && t.carrierList == carrierList + 1 && t.carrier == carrierIndex + 1) return;
    if (!GetTroop(carrierList, carrierIndex)->TakeAboard(*this, list, index, carrierList)) return;
    t.flags |= kTroopAboard;
    // Stored plus one, as CarrierOf expects: carrier list 1, index 4 becomes 2 and 5.
    t.carrierList = static_cast<uint8_t>(carrierList + 1);
    t.carrier = static_cast<uint16_t>(carrierIndex + 1);
    TakeTroopOffMap(list, index, t.col, t.row, TroopWeapon(t).layer);
    MarkHexDirty(t.col, t.row);
}

// ---- Civilians ----------------------------------------------------------------------------------

void BRPCGame::TakeInCivilians(int col, int row) {
    const int list = actingList, index = actingIndex;
    if (!IsSlotHandle(list, index) || !IsOnMap(col, row)) return;
    BRPCTroop& t = *GetTroop(list, index);
    if (IsHeldBySeenTroop(*this, list, index)) return;
    BRPCHexTroop h;
    if (!GetTroopAtHex(col, row, kGroundLayer, h) || h.list != kCivilianList) return;
    // The acting troop is the carrier here. If it refuses, the civilians stay on their hex
    // unchanged.
    if (!t.TakeAboard(*this, kCivilianList, h.index, list)) return;
    BRPCTroop& c = *GetTroop(kCivilianList, h.index);
    c.flags |= kTroopAboard;
    c.carrierList = static_cast<uint8_t>(list + 1);
    c.carrier = static_cast<uint16_t>(index + 1);
    TakeTroopOffMap(kCivilianList, h.index, col, row, kGroundLayer);
    // Civilians aboard take over the carrier's position, since their own hex has just been given
    // up.
    c.col = t.col;
    c.row = t.row;
    MarkHexDirty(col, row);
    MarkHexDirty(t.col, t.row);
}

void BRPCGame::ReleaseCivilians(int col, int row) {
    const int list = actingList, index = actingIndex;
    if (!IsSlotHandle(list, index) || !IsOnMap(col, row)) return;
    BRPCTroop& t = *GetTroop(list, index);
    if (IsHeldBySeenTroop(*this, list, index)) return;
    // The civilians will stand on this layer, so it must be empty before they are taken from the
    // cargo.
    if (IsTroopAtHex(col, row, kGroundLayer)) return;
    int slot = -1;
    for (int i = 0; i < kCargoSlots && slot < 0; ++i)
        if (t.cargo[i] & kCargoCivilian) slot = i;
    if (slot < 0) return;
    int cl = list;
    // The index is read before DropCargo empties the slot. An index out of range is still dropped,
    // but nobody is set down.
    const int ci = t.GetCargo(slot, cl) - 1;
    t.DropCargo(kCivilianList, ci);
    MarkHexDirty(t.col, t.row);
    if (ci < 0 || ci >= kTroopSlotsPerList) return;
    BRPCTroop& c = *GetTroop(kCivilianList, ci);
    c.flags &= static_cast<uint16_t>(~kTroopAboard);
    c.carrier = 0;
    c.carrierList = 0;
    c.col = static_cast<uint8_t>(col);
    c.row = static_cast<uint8_t>(row);
    PutTroopOnMap(kCivilianList, ci, kGroundLayer);
    // Civilians count as delivered only with objective bit 0x02 and on their exact goal hex: with
    // goal (12, 7), a release at (12, 8) just leaves them standing there.
    if (!(c.objective & 0x02) || c.goalCol != col || c.goalRow != row) return;
    if (IsTransportPossible(kCivilianList))
        BattleServices().ShowEventNotice(3, list, index);
    turn_.transportDelivered[kCivilianList] =
        static_cast<int16_t>(turn_.transportDelivered[kCivilianList] + c.GetMachineCount(TroopWeapon(c)));
    objectiveEvents |= 0x08;
    // Delivered civilians leave the game directly, not through DestroyTroop, so they are not
    // counted as lost. Their machines were added above, while the record still held them.
    c = BRPCTroop{};
    TakeTroopOffMap(kCivilianList, ci, col, row, kGroundLayer);
}

// ---- Troop removal ------------------------------------------------------------------------------

void BRPCGame::CountTroopLoss(int list, const BRPCTroop& t) {
    // A troop with both bits counts once. Event bit 0x02 reports such a loss, while 0x04 is set
    // for every loss.
    if (t.objective & (0x01 | 0x04)) {
        if (IsOnLeadSide(list))
            ++turn_.importantLostLead;
        else
            ++turn_.importantLostOthers;
        objectiveEvents |= 0x02;
    }
    // Transport losses are counted in machines, so a troop of 3 adds 3. The range check keeps
    // lists without a side out of the array.
    if ((t.objective & 0x02) && list >= 0 && list < kSideCount)
        turn_.transportLost[list] =
            static_cast<int16_t>(turn_.transportLost[list] + t.GetMachineCount(TroopWeapon(t)));
    objectiveEvents |= 0x04;
}

// Clears a troop and everything it carries. A troop is cleared before its cargo is visited, so
// a cycle of cargo references reaches only cleared slots and ends.
void BRPCGame::ClearTroopTree(int list, int index, bool countLosses) {
    struct Item {
        int list;
        int index;
    };
    // An explicit stack replaces recursion: a carrier with cargo B and C is cleared first, then C,
    // then B with whatever each carries.
    std::vector<Item> todo{{list, index}};
    InvalidateRangeGrids();  // units leave the game
    while (!todo.empty()) {
        const Item it = todo.back();
        todo.pop_back();
        if (!IsSlotHandle(it.list, it.index)) continue;
        BRPCTroop& t = *GetTroop(it.list, it.index);
        if (!t.InUse()) continue;
        // The copy keeps the weapon, position and cargo that are still needed after the slot is
        // cleared.
        const BRPCTroop copy = t;
        if (countLosses) CountTroopLoss(it.list, copy);
        // Only the slot is cleared. The hex cell is untouched, so a troop on the grid must be
        // taken off separately, as DisbandTroop does.
        t = BRPCTroop{};
        MarkHexDirty(copy.col, copy.row);
        for (int i = 0; i < kCargoSlots; ++i) {
            if (copy.cargo[i] == 0) continue;
            int cl = it.list;
            const int ci = copy.GetCargo(i, cl) - 1;
            todo.push_back({cl, ci});
        }
    }
}

void BRPCGame::DestroyTroop(int list, int index) { ClearTroopTree(list, index, true); }

// Clears the same tree but leaves the loss counters and objective events as they are.
void BRPCGame::RemoveTroopSilently(int list, int index) { ClearTroopTree(list, index, false); }

// ---- Alliances ----------------------------------------------------------------------------------

void BRPCGame::BreakAlliances(int country) {
    if (country < 0 || country >= kCountryCount) return;
    const uint8_t bit = static_cast<uint8_t>(1u << country);
    // The country keeps only its own bit and the others lose it. Breaking country 2 (bit 4) turns
    // a mask of 5 in country 0 into 1.
    for (int i = 0; i < kCountryCount; ++i)
        countries_[i].alliance = i == country ? bit : static_cast<uint8_t>(countries_[i].alliance & ~bit);
    for (BRPCBuilding& b : buildings_) {
        if (b.owner == 0) continue;
        const bool own = b.owner - 1 == country;
        for (BRPCStowSlot& s : b.stow) {
            if (s.list == 0) continue;
            const int list = s.list - 1;
            // Kept are the country's troops in its own buildings and other troops in other
            // buildings. A foreign troop in its building, or its troop in a foreign one, is
            // destroyed.
            if (own == (list == country)) continue;
            const int slot = s.slot;
            // The stow slot is emptied first, so the building does not go on naming a cleared
            // troop.
            s = BRPCStowSlot{0, 0};
            DestroyTroop(list, slot);
        }
        MarkHexDirty(b.col, b.row);
    }
}

void BRPCGame::BreakCivilianAlliance(int country) {
    if (country < 0 || country >= kCountryCount) return;
    // Only the civilians' own mask changes; no country mask is touched and no troop is removed.
    civilians_.alliance = static_cast<uint8_t>(civilians_.alliance & ~(1u << country));
}
