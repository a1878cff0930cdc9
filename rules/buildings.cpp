// Occupation, destruction and repair of buildings, and the damage and removal of pillboxes.
#include "rules/buildings.h"

#include <algorithm>

#include "game/game.h"
#include "rules/combat_values.h"

namespace {

// Weapon types compared with weaponType below: 34 takes the missile branch of DestructionDamage,
// 38 doubles the amount in RepairBuilding.
constexpr int kMissileWeaponType = 34;
constexpr int kRepairDoublerType = 38;
// Two flag bits; IsEngineering accepts a weapon that has either of them.
constexpr uint16_t kEngineeringWeapon = 0x100 | 0x1000;
constexpr int kGroundLayer = 2;

bool IsCountry(int c) { return c >= 0 && c < kCountryCount; }

// Missiles are kept in lists of their own, offset by kMissileListBase from the country's number.
// ListCountry undoes the offset, so that alliance and notice checks get a country again.
int AttackerList(const BRPCGame& g, bool byMissile) {
    return byMissile ? kMissileListBase + g.actingList : g.actingList;
}

int ListCountry(int list) { return list >= kMissileListBase ? list - kMissileListBase : list; }

bool IsEngineering(const BRPCWeapon& w) { return (w.flags & kEngineeringWeapon) != 0; }

// Damage per machine times the machines (at least 1), as the attacker's class gives it.
int DestructionDamage(const BRPCGame& g, int list, int index, bool buildingTarget) {
    // The base value d stays 1 for an engineering weapon, so its damage is simply its machine
    // count. Other weapons multiply a strike value by the machines: 5 machines with strike 6 do
    // 30.
    const BRPCTroop& t = *g.GetTroop(list, index);
    const BRPCWeapon& w = g.TroopWeapon(t);
    int d = 1;
    if (w.weaponType == kMissileWeaponType) {
        d = w.arms[0].strike;
        // A missile weapon of a single machine is weakened in proportion to its display strength
        // when it hits a building: strike 40 at display strength 7 gives 28. The division can
        // round down to 0, which the next line raises to 1.
        if (buildingTarget && w.machines == 1) d = t.GetDisplayStrength(w) * w.arms[0].strike / 10;
        if (d == 0) d = 1;
    } else if (!IsEngineering(w)) {
        // Without a usable arm (no ammunition, no strike value, or too much fatigue under rule 11)
        // the attack still counts 1 per machine.
        const int arm = FirstUsableArm(g, list, index, 0, 0);
        d = arm >= 0 ? w.arms[arm].strike : 1;
    }
    const int damage = d * t.GetMachineCount(w);
    return damage == 0 ? 1 : damage;
}

// One round of the first usable arm, for an attack that is no missile impact by a weapon that
// is not an engineering weapon.
void UseAttackAmmunition(BRPCGame& g, int list, int index, bool byMissile) {
    // Repeats the arm search of DestructionDamage, so the arm that gave the damage pays for it.
    // The damage must therefore be computed first: spending the last round could make the search
    // return another arm.
    BRPCTroop& t = *g.GetTroop(list, index);
    if (byMissile || IsEngineering(g.TroopWeapon(t))) return;
    const int arm = FirstUsableArm(g, list, index, 0, 0);
    if (arm >= 0 && t.ammo[arm] > 0) --t.ammo[arm];
}

// Land kinds whose destruction also takes the ground troop standing on them, see
// DestroyBuildingAt.
bool IsBridgeLike(int kind) { return kind == kLandBridge || kind == 24 || kind == 25; }

}  // namespace

// An installed service takes precedence. Otherwise the recording one is created on the first call
// and kept, so its log grows over the whole run.
BRPCWorksServices& BRPCGame::WorksServices() {
    if (worksServices_) return *worksServices_;
    if (!worksStandIn_) worksStandIn_ = std::make_unique<BRPCRecordingWorksServices>();
    return *worksStandIn_;
}

// buildingOwner1 is the country plus 1, with 0 for no owner. IsCountry runs first because 0
// becomes -1 here, which must not reach IsUserCountry.
bool BRPCGame::IsWorksNoticeShown(int country, int buildingOwner1) {
    if (!BattleServices().IsMainWindowShown()) return false;
    if (IsCountry(country) && IsUserCountry(country)) return true;
    return IsCountry(buildingOwner1 - 1) && IsUserCountry(buildingOwner1 - 1);
}

// A slot's list is stored plus 1, and 0 marks it empty. Occupied slots are cleared even if their
// numbers are out of range, so a second call finds nothing to destroy.
void BRPCGame::DestroyStowedTroops(BRPCBuilding& b) {
    for (BRPCStowSlot& s : b.stow) {
        if (s.list == 0) continue;
        const int list = s.list - 1;
        if (BRPCTroopLists::IsValidList(list) && s.slot < kTroopSlotsPerList)
            BattleServices().DestroyTroop(list, s.slot);
        s = BRPCStowSlot{0, 0};
    }
}

// The place index is 1-based, with 0 or less for no place. Bit 0x02 reports an objective place;
// TakeCapitalAsLargeCity raises 0x01.
void BRPCGame::MarkTargetPlaceTaken(int col, int row) {
    const int place = GetPlaceIndexAtHex(col, row);
    if (place > 0 && place <= kPlaceSlots && places_[place - 1].objective) objectiveEvents |= 0x02;
}

// A capital that changes hands or is wrecked becomes a large city. Without a large-city terrain
// in the master data the terrain stays as it is; the event is still raised.
void BRPCGame::TakeCapitalAsLargeCity(int building) {
    BRPCBuilding& b = buildings_[building];
    objectiveEvents |= 0x01;
    const int city = GetLargeCityLand();
    if (city < 0 || city >= GetLandCount() || !IsOnMap(b.col, b.row)) return;
    const BRPCLand& land = GetLand(city);
    BRPCTerrainCell& cell = TerrainAt(b.col, b.row);
    cell.terrain = static_cast<uint8_t>(city);
    cell.picture = land.picture;
    b.terrain = static_cast<uint8_t>(city);
    // Both gauges are only lowered to the city's maximum, never raised, so a wrecked capital keeps
    // its durability of 0.
    b.occupation = std::min(b.occupation, land.captureDurability);
    b.durability = std::min(b.durability, land.durability);
    MarkHexDirty(b.col, b.row);
}

// Works on the acting troop's own hex. The gauge is reduced and shown first and alliances are
// broken next; ownership, counters and stowed troops change only if the attempt succeeds.
void BRPCGame::OccupyBuilding() {
    BRPCTroop& t = *GetTroop(actingList, actingIndex);
    const int index = BuildingIndexAt(t.col, t.row);
    if (index < 0) return;
    BRPCBuilding& b = buildings_[index];
    const BRPCBuilding before = b;
    const int country = actingList;
    const int machines = t.GetMachineCount(TroopWeapon(t));
    bool taken = true;
    // Under rule 5 the machines wear the gauge down over several attempts: at 10, a troop of 4
    // leaves 6, then 2, and the third attempt takes the building. Without the rule the first
    // attempt succeeds.
    if (GetRule(5)) {
        taken = machines >= b.occupation;
        b.occupation = taken ? 0 : static_cast<uint8_t>(b.occupation - machines);
    }
    MarkHexDirty(b.col, b.row);
    if (IsWorksNoticeShown(country, before.owner)) {
        WorksServices().ShowOccupationNotice(b, before);
        if (computerActing) BattleServices().ActivateMainWindow();
    }
    const int oldOwner = before.owner;
    // Attacking an ally's building breaks the alliances even when the gauge has not yet run out,
    // since this stands before the return below.
    if (oldOwner != 0 && oldOwner - 1 != country && IsAllied(oldOwner - 1, country))
        BattleServices().BreakAlliances(country);
    if (!taken) return;
    // Recorded while b still has its old terrain; a capital turns into a large city only at the
    // end.
    HistoryMoveBuilding(country + 1, b.terrain, oldOwner, b.IsUsable() ? 1 : 0, -1);
    if (oldOwner != 0) {
        if (IsCountry(oldOwner - 1)) ++countries_[oldOwner - 1].buildingsLost;
        if (IsCountry(country)) ++countries_[country].captured;
    } else if (IsCountry(country)) {
        ++countries_[country].neutralOccupied;
    }
    const BRPCLand& land = BuildingLand(b);
    b.owner = static_cast<uint8_t>(country + 1);
    // The gauge is refilled for the new owner, so that the next occupier starts from the full
    // value. For a capital it is then cut to the large city's maximum.
    b.occupation = land.captureDurability;
    t.AddActionExperience(*this);
    DestroyStowedTroops(b);
    if (!b.wrecked) AddBuildingSight(index);
    MarkTargetPlaceTaken(b.col, b.row);
    if (land.kind == kLandCapital) TakeCapitalAsLargeCity(index);
}

// A building takes precedence over pillbox terrain, and a hex with neither is left alone. The
// damage is computed before the called method spends ammunition.
void BRPCGame::DestroyAt(int col, int row, bool byMissile) {
    if (!IsOnMap(col, row)) return;
    const int list = AttackerList(*this, byMissile);
    const int index = actingIndex;
    const int building = BuildingIndexAt(col, row);
    if (building >= 0) {
        DestroyBuildingAt(building, list, index, DestructionDamage(*this, list, index, true), byMissile);
    } else if (GetLand(TerrainAt(col, row).terrain).kind == kLandPillbox) {
        DestroyPillboxAt(col, row, list, index, DestructionDamage(*this, list, index, false), byMissile);
    }
}

// Applies the damage and shows it, then settles alliance and ammunition. What follows the
// durability check happens only when the building is down to 0.
void BRPCGame::DestroyBuildingAt(int building, int list, int index, int damage, bool byMissile) {
    BRPCBuilding& b = buildings_[building];
    const BRPCBuilding before = b;
    const int country = ListCountry(list);
    const int col = b.col, row = b.row;
    // Clamped before narrowing: 30 less 45 would otherwise wrap to 241 in the 8-bit field.
    b.durability = static_cast<uint8_t>(std::max(0, b.durability - damage));
    MarkHexDirty(col, row);
    if (IsWorksNoticeShown(country, before.owner)) {
        BRPCWorksServices& ui = WorksServices();
        ui.AnimateExplosion(col, row, 0);
        ui.ShowBuildingDamageNotice(b, before, 0);
        if (b.durability == 0) {
            if (Settings().playSe) ui.PlaySound(kSoundBuildingDestroyed);
            ui.AnimateExplosion(col, row, 1);
        }
        if (computerActing) BattleServices().ActivateMainWindow();
    }
    const bool allied = b.owner != 0 && IsAllied(b.owner - 1, country);
    // Under rule 16 a missile impact on an ally's building leaves the alliance intact. Ammunition
    // is not affected, as UseAttackAmmunition does nothing for missiles anyway.
    const bool exempt = allied && byMissile && GetRule(16);
    if (!exempt) {
        if (allied && b.owner - 1 != country) BattleServices().BreakAlliances(country);
        UseAttackAmmunition(*this, list, index, byMissile);
    }
    if (b.durability > 0) return;
    b.wrecked = 1;
    // The state before the hit decides, so a building already out of use does not lose its income
    // again.
    if (before.IsUsable()) HistoryLoseIncome(b.owner, b.terrain);
    BRPCTroop& attacker = *GetTroop(list, index);
    const int kind = BuildingLand(b).kind;
    BRPCHexTroop on;
    // A troop on the bridge is lost only if its weapon belongs to the ground layer too. The
    // attacker itself is not sent through DestroyTroop: its strength is set to 0, and the machine
    // count is tested before it gains experience.
    if (IsBridgeLike(kind) && GetTroopAtHex(col, row, kGroundLayer, on) &&
        TroopWeapon(*GetTroop(on.list, on.index)).layer == kGroundLayer) {
        if (on.list == list && on.index == index) {
            attacker.strength = 0;
        } else {
            BattleServices().DestroyTroop(on.list, on.index);
            SetHexTroop(col, row, kGroundLayer, 0, 0);
        }
    }
    if (attacker.GetMachineCount(TroopWeapon(attacker)) > 0) attacker.AddActionExperience(*this);
    DestroyStowedTroops(b);
    // Rule 24 leaves the wreck without an owner. The history call needs the old owner and so comes
    // before the reset. Capitals get their new owner below.
    if (GetRuleRaw(24) && kind != kLandCapital) {
        HistoryMoveBuilding(0, b.terrain, b.owner, b.IsUsable() ? 1 : 0, -1);
        b.owner = 0;
    }
    MarkTargetPlaceTaken(col, row);
    if (kind != kLandCapital) return;
    // Saved because TakeCapitalAsLargeCity overwrites the terrain, and the history entry needs
    // both the old and the new one.
    const int oldTerrain = b.terrain;
    const int oldOwner = b.owner;
    TakeCapitalAsLargeCity(building);
    // The wrecked capital goes to the attacker's country, or to nobody under rule 25.
    const int newOwner = GetRuleRaw(25) ? 0 : country + 1;
    HistoryMoveBuilding(newOwner, b.terrain, oldOwner, b.IsUsable() ? 1 : 0, oldTerrain);
    b.owner = static_cast<uint8_t>(newOwner);
}

void BRPCGame::DestroyPillboxAt(int col, int row, int list, int index, int damage, bool byMissile) {
    // Pillbox terrain may have no entry in pillboxes_. It then counts as durability 0 and falls at
    // the first hit.
    const int i = FindPillbox(col, row);
    BRPCPillbox before{col, row, 0, 0};
    if (i >= 0) before = pillboxes_[i];
    BRPCPillbox after = before;
    const int left = before.durability - damage;
    const bool destroyed = i < 0 || left < 1;
    after.durability = static_cast<uint8_t>(std::max(0, left));
    if (i >= 0) pillboxes_[i] = after;
    UseAttackAmmunition(*this, list, index, byMissile);
    MarkHexDirty(col, row);
    // Owner 0 is passed, so only the attacker's side decides whether the notice appears.
    if (IsWorksNoticeShown(ListCountry(list), 0)) {
        BRPCWorksServices& ui = WorksServices();
        ui.AnimateExplosion(col, row, 0);
        ui.ShowPillboxDamageNotice(after, before);
        if (destroyed) {
            if (Settings().playSe) ui.PlaySound(kSoundBuildingDestroyed);
            ui.AnimateExplosion(col, row, 1);
        }
        if (computerActing) BattleServices().ActivateMainWindow();
    }
    // The terrain changes only after the notice and explosions, which thus still run on a pillbox
    // hex.
    if (destroyed) RemovePillboxBy(col, row, list, index);
}

void BRPCGame::RemovePillbox(int col, int row) { RemovePillboxBy(col, row, actingList, actingIndex); }

void BRPCGame::RemovePillboxBy(int col, int row, int list, int index) {
    // Once the hex is wasteland a repeated call ends here, so experience is given once per
    // pillbox.
    if (!IsOnMap(col, row) || GetLand(TerrainAt(col, row).terrain).kind != kLandPillbox) return;
    const int waste = GetWastelandLand();
    BRPCTerrainCell& cell = TerrainAt(col, row);
    cell.terrain = static_cast<uint8_t>(waste);
    cell.picture = GetLand(waste).picture;
    if (Troops().IsUsedSlot(list, index)) GetTroop(list, index)->AddWorkExperience(*this);
    const int i = FindPillbox(col, row);
    // Erasing shifts the later entries, so an index from an earlier FindPillbox must not be used
    // afterwards.
    if (i >= 0) pillboxes_.erase(pillboxes_.begin() + i);
    MarkHexDirty(col, row);
}

void BRPCGame::RepairBuilding(int col, int row) {
    const int index = BuildingIndexAt(col, row);
    if (index < 0) return;
    BRPCBuilding& b = buildings_[index];
    const BRPCBuilding before = b;
    BRPCTroop& t = *GetTroop(actingList, actingIndex);
    const BRPCWeapon& w = TroopWeapon(t);
    // Six machines restore 6 points, or 12 with the doubling weapon type; a building at 50 of 60
    // then stops at 60.
    const int amount = t.GetMachineCount(w) * (w.weaponType == kRepairDoublerType ? 2 : 1);
    const int full = BuildingLand(b).durability;
    b.durability = static_cast<uint8_t>(std::min(full, b.durability + amount));
    MarkHexDirty(col, row);
    if (IsWorksNoticeShown(actingList, before.owner)) {
        WorksServices().ShowRepairNotice(b, before);
        if (computerActing) BattleServices().ActivateMainWindow();
    }
    t.AddActionExperience(*this);
    // A wreck becomes usable again only at full durability, not at the first repair. Testing the
    // earlier state adds the income just once.
    if (b.durability >= full && before.wrecked) {
        b.wrecked = 0;
        HistoryAddIncome(b.owner, b.terrain);
    }
}
