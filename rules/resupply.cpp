// Resupply of fuel and ammunition, paid from the country's funds under rule 8.
#include "rules/resupply.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/game.h"

namespace {
// Suppliers and the acceptance bit of the weapon's supplyBy word they need.
uint16_t SupplierBit(int weaponType) {
    // Zero means the type supplies no neighbour, and CanSupply then refuses without reading the
    // receiver's mask.
    switch (weaponType) {
        case 36:
            return 0x0001;
        case 11:
            return 0x0002;
        case 53:
            return 0x0004;
        default:
            return 0;
    }
}

// These bits lie in the high byte of the same supplyBy word whose low bits SupplierBit uses, so a
// weapon can accept a carrier without accepting a neighbour, or the reverse. Paired types share
// one bit: 14 and 15 both give 0x0200.
uint16_t CarrierBit(int weaponType) {
    switch (weaponType) {
        case 10:
            return 0x0100;
        case 14:
        case 15:
            return 0x0200;
        case 20:
        case 21:
            return 0x0400;
        case 48:
        case 49:
            return 0x0800;
        case 50:
        case 51:
            return 0x1000;
        case 52:
            return 0x2000;
        default:
            return 0;
    }
}

constexpr int kFuelOnlySupplier = 11;
constexpr int kLandingSupplier = 36;

// Carrier links are stored one-based. A link of 0 becomes -1 here, fails the range test and gives
// null, so callers must test the result.
BRPCTroop* CarrierOf(BRPCGame& g, const BRPCTroop& t) {
    const int cl = t.carrierList - 1;
    const int ci = t.carrier - 1;
    if (cl < 0 || cl >= kSideLists || ci < 0 || ci >= kTroopSlotsPerList) return nullptr;
    return g.GetTroop(cl, ci);
}
const BRPCTroop* CarrierOf(const BRPCGame& g, const BRPCTroop& t) {
    return CarrierOf(const_cast<BRPCGame&>(g), t);
}

int ArmKind(const BRPCGame& g, const BRPCTroop& t, int slot) { return g.TroopWeapon(t).arms[slot].kind; }

// Full fuel, and full ammunition in every slot but supply and engineering ones.
void FillFromSupplier(BRPCGame& g, BRPCTroop& t, bool ammunition) {
    // The mask keeps the arm set index within 0-3. No funds are touched on this path, even under
    // rule 8: the price is one supply charge, which the callers take separately.
    t.fuel = g.TroopWeapon(t).armSets[t.armSet & 3].fuel;
    if (!ammunition) return;
    for (int i = 0; i < kArmCount; ++i) {
        const int kind = ArmKind(g, t, i);
        // Supply slots stay as they are, otherwise a supply troop could restore its whole stock of
        // charges at the cost of a single one.
        if (kind != kArmSupply && kind != kArmWorks) t.ammo[i] = static_cast<uint8_t>(t.GetAmmoMax(g, i));
    }
}

// One charge goes whatever the amount delivered, and it comes from the lowest slot that still has
// any. A supplier without charges is left unchanged.
void SpendSupplyCharge(const BRPCGame& g, BRPCTroop& supplier) {
    const int s = FindSupplyCharge(g, supplier);
    if (s >= 0) supplier.ammo[s]--;
}

bool NeedsAnything(const BRPCGame& g, const BRPCTroop& t) { return t.NeedsFuel(g) || t.NeedsAmmo(g); }

// The building on the troop's hex when it refuels or rearms the troop, else -1.
int ServingBuilding(const BRPCGame& g, const BRPCTroop& t, int list) {
    const int b = g.BuildingIndexAt(t.col, t.row);
    if (b < 0) return -1;
    const BRPCBuilding& building = g.GetBuilding(b);
    const int category = GetWeaponCategory(g.TroopWeapon(t));
    // Either service is enough to return the building; ServiceAtBuilding works out again which of
    // the two applies.
    return building.CanRefuel(g, list, category) || building.CanRearm(g, list, category) ? b : -1;
}

// The paid functions divide by this value, so it must never be 0.
int64_t MachinesPerUnit(const BRPCWeapon& w) { return std::max<int>(w.machines, 1); }

// The first troop of the list at the hex, other than (list, index), that can supply it.
int SupplierAtHex(const BRPCGame& g, int hexCol, int hexRow, int list, int index, int col, int row) {
    // Callers pass neighbours of edge hexes unchecked, so hexes off the map are turned away here.
    if (!g.IsOnMap(hexCol, hexRow)) return -1;
    std::vector<BRPCHexTroop> troops;
    g.CollectTroopsAtHex(hexCol, hexRow, troops);
    for (const BRPCHexTroop& h : troops) {
        if (h.country != list || h.list != list || h.index == index) continue;
        // (col, row) is not the hex being searched but the one for the landing test, handed on to
        // CanSupply.
        if (CanSupply(g, *g.GetTroop(h.list, h.index), list, index, col, row)) return h.index;
    }
    return -1;
}
}  // namespace

int FindSupplyCharge(const BRPCGame& g, const BRPCTroop& t) {
    for (int i = 0; i < kArmCount; ++i)
        if (ArmKind(g, t, i) == kArmSupply && t.ammo[i] > 0) return i;
    return -1;
}

bool CanSupply(const BRPCGame& g, const BRPCTroop& supplier, int list, int index, int col, int row) {
    const BRPCWeapon& sw = g.TroopWeapon(supplier);
    const BRPCWeapon& tw = g.TroopWeapon(*g.GetTroop(list, index));
    const uint16_t bit = SupplierBit(sw.weaponType);
    // All three must hold: a supplying type, a receiver that accepts it, and a charge left.
    // Distance is not tested, so callers choose which hexes to search.
    if (bit == 0 || !(tw.supplyBy & bit) || FindSupplyCharge(g, supplier) < 0) return false;
    if (sw.weaponType != kLandingSupplier || col == -1) return true;
    // The landing supplier serves categories 1 and 2 only where (col, row) has the matching land
    // bit; other categories need no such land.
    switch (GetWeaponCategory(tw)) {
        case 1:
            return g.HexHasLandBit2(col, row);
        case 2:
            return g.HexHasLandBit3(col, row);
        default:
            return true;
    }
}

bool CanCarrierSupply(const BRPCGame& g, const BRPCTroop& cargo) {
    const BRPCTroop* carrier = CarrierOf(g, cargo);
    if (!carrier) return false;
    const uint16_t bit = CarrierBit(g.TroopWeapon(*carrier).weaponType);
    return bit != 0 && (g.TroopWeapon(cargo).supplyBy & bit) && FindSupplyCharge(g, *carrier) >= 0;
}

// Neighbours are taken around the troop's stored position, while (col, row) serves the landing
// test and the stacking search. The first match in direction order 0-5 wins, and under rule 17 the
// hex (col, row) comes last.
int FindSupplier(const BRPCGame& g, int list, int index, int col, int row) {
    const BRPCTroop& t = *g.GetTroop(list, index);
    for (int dir = 0; dir < 6; ++dir) {
        const BRPCHexPoint p = g.Neighbor(t.col, t.row, dir);
        const int s = SupplierAtHex(g, p.col, p.row, list, index, col, row);
        if (s >= 0) return s;
    }
    return g.GetRule(17) ? SupplierAtHex(g, col, row, list, index, col, row) : -1;
}

int ResupplyTroopFromHex(BRPCGame& g, int list, int index, int col, int row) {
    const BRPCTroop& t = *g.GetTroop(list, index);
    // The hexes swap roles compared with FindSupplier: the supplier is sought at (col, row), and
    // the landing test uses the troop's own hex.
    const int s = SupplierAtHex(g, col, row, list, index, t.col, t.row);
    if (s >= 0) g.SupplyFromUnit(list, index, s);
    return 0;
}

// Sources are tried in a fixed order: carrier, building, then a neighbouring supply troop. A
// carrier ends the search, while a building ends it only if nothing is lacking afterwards.
void ResupplyTroop(BRPCGame& g, int list, int index) {
    BRPCTroop& t = *g.GetTroop(list, index);
    if (!NeedsAnything(g, t)) return;
    const bool aboard = (t.flags & kTroopAboard) != 0;
    const int building = ServingBuilding(g, t, list);
    if (aboard) {
        // A shortage of supply charges alone does not call on the carrier, because
        // FillFromSupplier would not refill those slots and a charge would be wasted.
        if ((t.NeedsFuel(g) || t.NeedsAmmoExceptSupply(g)) && CanCarrierSupply(g, t)) {
            g.ResupplyFromCarrier(list, index);
            return;
        }
        if (building < 0) return;
    }
    // Under rule 6 a building serves only troops stowed in it or aboard a carrier; one standing in
    // the open on its hex goes straight to the neighbour search.
    const bool skipBuilding = !aboard && !(t.flags & kTroopStowed) && g.GetRule(6);
    if (!skipBuilding && building >= 0) {
        g.ServiceAtBuilding(building, list, index);
        // Needs are tested again because the building may offer only one service, or funds may
        // have run out under rule 8.
        if (!NeedsAnything(g, t)) return;
    }
    // A supply troop next to it.
    if (t.flags & kTroopStowed) return;
    // A layer 0 troop calls a supplier only when short of fuel, though its ammunition is then
    // filled too unless the supplier is type 11. Other layers also call for ammunition alone.
    if (!t.NeedsFuel(g) && (g.TroopWeapon(t).GetLayer() == 0 || !t.NeedsAmmoExceptSupply(g))) return;
    const int s = FindSupplier(g, list, index, t.col, t.row);
    if (s >= 0) g.SupplyFromUnit(list, index, s);
}

void BRPCGame::ServiceAtBuilding(int building, int list, int index) {
    BRPCTroop& t = *GetTroop(list, index);
    const BRPCBuilding& b = buildings_[building];
    const BRPCLand& land = BuildingLand(b);
    const int category = GetWeaponCategory(TroopWeapon(t));
    // A category outside 0-15 gives an empty bit, so neither mask matches and the troop gets
    // nothing.
    const uint16_t bit = category >= 0 && category < 16 ? static_cast<uint16_t>(1u << category) : 0;
    const bool refuel = (land.refuelMask & bit) != 0;
    // Rearming requires the troop's country to own the building; refuelling here depends on the
    // land's mask alone.
    const bool rearm = b.owner == list + 1 && (land.rearmMask & bit) != 0;
    if (GetRule(8)) {
        // Fuel is bought first, so when funds are short it is ammunition that goes without.
        if (refuel) PaidRefuel(list, index);
        if (rearm) PaidRearm(list, index, false);
        return;
    }
    if (refuel) t.fuel = TroopWeapon(t).armSets[t.armSet & 3].fuel;
    // Unlike FillFromSupplier, this fills every slot, so supply troops regain their charges here.
    if (rearm)
        for (int i = 0; i < kArmCount; ++i) t.ammo[i] = static_cast<uint8_t>(t.GetAmmoMax(*this, i));
}

// Funds times machines per unit can pass 32 bits: the arithmetic is done in 64 bits.
void BRPCGame::PaidRefuel(int list, int index) {
    BRPCTroop& t = *GetTroop(list, index);
    const BRPCWeapon& w = TroopWeapon(t);
    BRPCCountry& c = countries_[list];
    const int64_t p = MachinesPerUnit(w);
    const int64_t m = t.GetMachineCount(w);
    const int64_t capacity = w.armSets[t.armSet & 3].fuel;
    // A machine count of 0 would be a divisor below, and a tank already at or above capacity must
    // not be lowered.
    if (m <= 0 || c.funds <= 0 || capacity <= t.fuel) return;
    // Each unit of fuel costs m/p, rounded up on the total. With p 10, m 4, 10 funds and 30 fuel
    // missing, 25 is affordable and costs (100 + 9) / 10 = 10. Rounding affordable down keeps the
    // cost within the funds.
    const int64_t affordable = int64_t{c.funds} * p / m;
    const int64_t amount = std::min(capacity - t.fuel, affordable);
    t.fuel = static_cast<uint16_t>(t.fuel + amount);
    c.funds = static_cast<int32_t>(c.funds - (amount * m + p - 1) / p);
}

void BRPCGame::PaidRearm(int list, int index, bool skipEngineering) {
    BRPCTroop& t = *GetTroop(list, index);
    const BRPCWeapon& w = TroopWeapon(t);
    BRPCCountry& c = countries_[list];
    const int64_t p = MachinesPerUnit(w);
    const int64_t m = t.GetMachineCount(w);
    if (m <= 0) return;
    // Slots are paid for in order, each from what the earlier ones left, so low slots have
    // priority when money is short.
    for (int i = 0; i < kArmCount; ++i) {
        if (skipEngineering && w.arms[i].kind == kArmWorks) continue;
        int64_t need = t.GetAmmoMax(*this, i) - t.ammo[i];
        if (need <= 0) continue;
        const int64_t price = t.GetAmmoPrice(*this, i);
        int64_t cost = 0;
        if (price > 0) {
            // Negative funds buy nothing, and a price of 0 skips this block and fills the slot
            // free. With p 10, m 5, price 3, 7 funds and 6 rounds missing, 70 / 15 gives 4 rounds,
            // costing (60 + 9) / 10 = 6.
            need = std::min(need, std::max<int64_t>(0, p * c.funds / (price * m)));
            cost = (price * m * need + p - 1) / p;
        }
        t.ammo[i] = static_cast<uint8_t>(t.ammo[i] + need);
        c.funds = static_cast<int32_t>(c.funds - cost);
    }
}

// Prices a complete ammunition load of the given set, ignoring what the troop already holds and
// leaving out fuel. Each slot is rounded up separately, so the sum can exceed one rounding of the
// total.
int BRPCGame::GetArmSetRefillCost(int list, int index, int armSet) const {
    if (!GetRule(8) || armSet < 0 || armSet >= kArmSetCount) return 0;
    const BRPCTroop& t = *GetTroop(list, index);
    const BRPCWeapon& w = TroopWeapon(t);
    const int64_t p = MachinesPerUnit(w);
    const int64_t m = t.GetMachineCount(w);
    int64_t sum = 0;
    for (int i = 0; i < kArmCount; ++i) {
        const int64_t d = w.armSets[armSet].ammo[i];
        if (d != 0) sum += (m * w.arms[i].weight * d + p - 1) / p;
    }
    return static_cast<int>(std::min<int64_t>(sum, INT32_MAX));
}

// Expects CanCarrierSupply to have passed, as in ResupplyTroop; none of its tests are repeated
// here.
void BRPCGame::ResupplyFromCarrier(int list, int index) {
    BRPCTroop& t = *GetTroop(list, index);
    FillFromSupplier(*this, t, true);
    if (BRPCTroop* carrier = CarrierOf(*this, t)) SpendSupplyCharge(*this, *carrier);
}

// The supplier index refers to the same list as the receiver. The caller must already have matched
// the two through CanSupply, since charge and acceptance are not tested again.
void BRPCGame::SupplyFromUnit(int list, int index, int supplier) {
    BRPCTroop& t = *GetTroop(list, index);
    BRPCTroop& s = *GetTroop(list, supplier);
    FillFromSupplier(*this, t, TroopWeapon(s).weaponType != kFuelOnlySupplier);
    SpendSupplyCharge(*this, s);
    s.AddSupplyExperience(*this);
}

void BRPCGame::SupplyAllTroops() {
    const int country = turn_.current;
    if (country >= kSideLists) return;
    const BRPCTroopList& l = troops_.List(country);
    // List order matters: earlier troops use up shared charges and funds before later ones are
    // served.
    for (int i = 0; i < std::min(l.count, kTroopSlotsPerList); ++i) {
        const BRPCTroop& t = l.slots[i];
        // Presence 1 is what arrival sets, so reinforcements still waiting for their turn are
        // passed over, as are troops that have acted.
        if (t.Presence() == 1 && !(t.flags & kTroopActed)) ResupplyTroop(*this, country, i);
    }
}

// Answers for the supplier as if it stood at (col, row), which is also the landing hex; its stored
// position is not read. Whether the neighbour lacks anything is not asked.
bool BRPCGame::CanSupplyAdjacent(int col, int row, int list, int index) const {
    const BRPCTroop& supplier = *GetTroop(list, index);
    for (int dir = 0; dir < 6; ++dir) {
        const BRPCHexPoint p = Neighbor(col, row, dir);
        if (p.col < 0) continue;
        std::vector<BRPCHexTroop> troops;
        CollectTroopsAtHex(p.col, p.row, troops);
        for (const BRPCHexTroop& h : troops)
            if (h.list == list && h.index != index && CanSupply(*this, supplier, h.list, h.index, col, row))
                return true;
    }
    return false;
}

// The receiver's counterpart of CanSupplyAdjacent. Unlike FindSupplier it searches around (col,
// row) instead of the troop's stored position, and leaves out the stacking case.
bool BRPCGame::HasAdjacentSupplier(int col, int row, int list, int index) const {
    for (int dir = 0; dir < 6; ++dir) {
        const BRPCHexPoint p = Neighbor(col, row, dir);
        if (SupplierAtHex(*this, p.col, p.row, list, index, col, row) >= 0) return true;
    }
    return false;
}
