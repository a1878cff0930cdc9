// Rule queries of a unit: what it can do, what it needs, its cargo and its experience.
#include <algorithm>

#include "game/game.h"
#include "game/troop.h"
#include "game/weapon.h"

namespace {
constexpr int kMaxExperience = 2550;
constexpr int kHeadquartersType = 39;
constexpr uint8_t kClassesLoadingAnywhere = 0xE1;
// Bound of every walk along carrier links (the links are checked when read from a file).
constexpr int kMaxChain = kSideLists * kTroopSlotsPerList;

const BRPCWeapon& W(const BRPCGame& g, const BRPCTroop& t) { return g.TroopWeapon(t); }
}  // namespace

int BRPCTroop::GetMachineCount(const BRPCWeapon& w) const {
    // A machine strength of 0 would divide by zero; such a weapon counts its points as machines.
    const int ms = w.machineStrength;
    if (ms == 0) return strength;
    // Rounds up, so a damaged machine still counts as one: strength 25 at 10 per machine gives 3.
    return (strength + ms - 1) / ms;
}

// Weapons of several machines show their machine count, the others a scale of ten, rounded up:
// strength 37 of 100 shows 4. Any strength above 0 therefore shows at least 1.
int BRPCTroop::GetDisplayStrength(const BRPCWeapon& w) const {
    if (w.machines > 1) return GetMachineCount(w);
    const int ms = w.machineStrength;
    if (ms == 0) return 0;
    return (strength * 10 + ms - 1) / ms;
}

// Cargo words don't say which bay a troop occupies, so the bays are dealt out afresh on each call.
// used has kCargoSlots entries but is indexed by bay, so kCargoBayCount must not exceed
// kCargoSlots.
bool BRPCTroop::HasFreeCargoBay(const BRPCGame& g, int classMask, int ownList) const {
    const BRPCWeapon& w = W(g, *this);
    bool used[kCargoSlots] = {};
    for (int i = 0; i < kCargoSlots; ++i) {
        if (cargo[i] == 0) continue;
        int list = ownList;
        const int idx = GetCargo(i, list) - 1;
        const int cls = g.TroopWeapon(*g.GetTroop(list, idx)).carriedClass;
        int best = -1;
        for (int b = 0; b < kCargoBayCount; ++b)
            if (!used[b] && (w.cargoBay[b] & cls) && (best < 0 || w.cargoBay[b] < w.cargoBay[best])) best = b;
        if (best >= 0) used[best] = true;
    }
    for (int b = 0; b < kCargoBayCount; ++b)
        if (!used[b] && (w.cargoBay[b] & classMask)) return true;
    return false;
}

// Writes only the carrier's side of the link, the cargo word and the flag; the carrier fields of
// the troop taken aboard are left to the caller.
bool BRPCTroop::TakeAboard(const BRPCGame& g, int list, int slot, int ownList) {
    const int cls = g.TroopWeapon(*g.GetTroop(list, slot)).carriedClass;
    if (!HasFreeCargoBay(g, cls, ownList)) return false;
    const BRPCWeapon& w = W(g, *this);
    for (int i = 0; i < kCargoSlots; ++i) {
        // Any empty slot whose bay mask is not 0 will do, even if that mask doesn't match the
        // class, because HasFreeCargoBay matches troops to bays without regard to their slot.
        if (w.cargoBay[i] == 0 || cargo[i] != 0) continue;
        if (list == kCivilianList)
            SetCivilianCargo(i, slot);
        else
            SetCargo(i, slot);
        flags |= kTroopCarrying;
        return true;
    }
    return false;
}

void BRPCTroop::MoveCargoWith(BRPCGame& g, int list) {
    // Iterative walk over the cargo tree, bounded for safety.
    struct Item {
        BRPCTroop* carrier;
        int list;
    };
    std::vector<Item> todo{{this, list}};
    for (int steps = 0; !todo.empty() && steps < kMaxChain; ++steps) {
        const Item it = todo.back();
        todo.pop_back();
        for (int i = 0; i < kCargoSlots; ++i) {
            if (it.carrier->cargo[i] == 0) continue;
            // Starts from the holder's list for each slot, since GetCargo changes it only for
            // civilian cargo and a value left from the slot before would misdirect the lookup.
            int cl = it.list;
            const int idx = it.carrier->GetCargo(i, cl) - 1;
            BRPCTroop* c = g.GetTroop(cl, idx);
            c->col = col;
            c->row = row;
            // Queued so that cargo carried by cargo also gets the position of the outermost
            // carrier.
            todo.push_back({c, cl});
        }
    }
}

// Fills ammunition to the larger load of the weapon and its transform weapon, the same limit
// GetAmmoMax uses, so NeedsAmmo is false afterwards for a k of 0 to 3. Fuel comes from the current
// weapon alone. k is used as an index without a mask, so it must be a valid arm set.
void BRPCTroop::SetArmSet(const BRPCGame& g, int k) {
    const BRPCWeapon& w = W(g, *this);
    const BRPCWeapon* tw = g.GetTransformWeapon(w);
    armSet = static_cast<uint8_t>(k);
    for (int i = 0; i < kArmCount; ++i) {
        uint8_t a = w.armSets[k].ammo[i];
        if (tw && tw->armSets[k].ammo[i] > a) a = tw->armSets[k].ammo[i];
        ammo[i] = a;
    }
    fuel = w.armSets[k].fuel;
}

// Only a fatigue of exactly 50 makes a troop unfit, and only under rule 11.
bool BRPCTroop::IsFit(const BRPCGame& g) const { return !(g.GetRule(11) && fatigue == 50); }

bool BRPCTroop::CanAttackClass(const BRPCGame& g, int targetClass) const {
    if (!IsFit(g)) return false;
    const BRPCWeapon& w = W(g, *this);
    for (int i = 0; i < kArmCount; ++i)
        if (ammo[i] > 0 && w.arms[i].attack[targetClass] != 0) return true;
    return false;
}

// An area-effect arm never counts as fire at range.
bool BRPCTroop::CanFireAtRange(const BRPCGame& g) const {
    constexpr uint16_t kArmAreaEffect = 0x04;
    if (!IsFit(g)) return false;
    const BRPCWeapon& w = W(g, *this);
    // Range 1 is not fire at range, and an arm without ammunition doesn't count.
    for (int i = 0; i < kArmCount; ++i)
        if (ammo[i] > 0 && w.arms[i].range > 1 && !(w.arms[i].flags & kArmAreaEffect)) return true;
    return false;
}

// The mask keeps the index within 0-3, because armSet is a whole byte that Read takes from the
// file as it stands.
bool BRPCTroop::NeedsFuel(const BRPCGame& g) const { return fuel < W(g, *this).armSets[armSet & 3].fuel; }

bool BRPCTroop::NeedsAmmo(const BRPCGame& g) const {
    for (int i = 0; i < kArmCount; ++i)
        if (ammo[i] < GetAmmoMax(g, i)) return true;
    return false;
}

// Measures against the current weapon's own load, not the larger one of GetAmmoMax. With loads of
// 4 here and 6 in the transform weapon, 4 rounds satisfy this test but not NeedsAmmo.
bool BRPCTroop::NeedsAmmoExceptSupply(const BRPCGame& g) const {
    const BRPCWeapon& w = W(g, *this);
    for (int i = 0; i < kArmCount; ++i) {
        const int kind = w.arms[i].kind;
        if (kind != kArmSupply && kind != kArmWorks && ammo[i] < w.armSets[armSet & 3].ammo[i]) return true;
    }
    return false;
}

int BRPCTroop::GetAmmoMax(const BRPCGame& g, int slot) const {
    const BRPCWeapon& w = W(g, *this);
    int m = w.armSets[armSet & 3].ammo[slot];
    if (const BRPCWeapon* tw = g.GetTransformWeapon(w))
        m = std::max<int>(m, tw->armSets[armSet & 3].ammo[slot]);
    return m;
}

// The arm's weight serves as the price, and the dearer of the two forms counts.
int BRPCTroop::GetAmmoPrice(const BRPCGame& g, int slot) const {
    const BRPCWeapon& w = W(g, *this);
    int p = w.arms[slot].weight;
    if (const BRPCWeapon* tw = g.GetTransformWeapon(w)) p = std::max<int>(p, tw->arms[slot].weight);
    return p;
}

// The room is in display units: tenths for a single machine, whole machines otherwise. Strength 25
// at 10 per machine, with 4 machines in the weapon, counts as 3 and leaves room for 1.
int BRPCTroop::GetReplenishRoom(const BRPCGame& g) const {
    const BRPCWeapon& w = W(g, *this);
    if (w.weaponType == kHeadquartersType) return 0;
    if (w.machines <= 1) return 10 - GetDisplayStrength(w);
    return w.machines - GetMachineCount(w);
}

int BRPCTroop::GetFuelPercent(const BRPCGame& g) const {
    const int cap = W(g, *this).armSets[armSet & 3].fuel;
    // A weapon without a fuel capacity reports full, which also avoids a division by zero.
    return cap == 0 ? 100 : fuel * 100 / cap;
}

// The worst-supplied arm decides: 3 of 4 and 1 of 5 give 20. Arms with no capacity are passed
// over, so a troop with none reports 100.
int BRPCTroop::GetAmmoPercent(const BRPCGame& g) const {
    int lowest = 100;
    for (int i = 0; i < kArmCount; ++i) {
        const int m = GetAmmoMax(g, i);
        if (m > 0) lowest = std::min(lowest, ammo[i] * 100 / m);
    }
    return lowest;
}

int BRPCTroop::GetMovePoints(const BRPCGame& g) const {
    return std::min<int>(W(g, *this).armSets[armSet & 3].move, fuel);
}

// Reckons two units of fuel to a fast move point, so fuel 9 allows at most 4.
int BRPCTroop::GetFastMovePoints(const BRPCGame& g) const {
    return std::min<int>(W(g, *this).armSets[armSet & 3].fastMove, fuel / 2);
}

int BRPCTroop::GetSearchRange(const BRPCGame& g, int layer) const {
    // Jamming replaces the weapon's radius with 1 on whichever layer is asked for.
    return jammedBy != 0 ? 1 : W(g, *this).searchRadius[layer];
}

int BRPCTroop::FindSlotOfKind(const BRPCGame& g, int kind) const {
    const BRPCWeapon& w = W(g, *this);
    for (int i = 0; i < kArmCount; ++i)
        if (w.arms[i].kind == kind && ammo[i] > 0) return i;
    return -1;
}

int BRPCTroop::FindMissileSlot(const BRPCGame& g) const { return FindSlotOfKind(g, kArmBallistic); }
int BRPCTroop::FindJammingSlot(const BRPCGame& g) const { return FindSlotOfKind(g, kArmEcm); }
int BRPCTroop::FindEngineeringSlot(const BRPCGame& g) const { return FindSlotOfKind(g, kArmWorks); }

// The campaign scaling comes before the cap, so the stored value can't pass the limit: 2545 plus
// 10 becomes 2550.
void BRPCTroop::AddExperience(const BRPCGame& g, int gain) {
    if (!g.GetRule(12)) return;
    if (g.IsCampaign()) gain = ScaleCampaignExperience(g, gain);
    experience = static_cast<uint16_t>(std::min(experience + gain, kMaxExperience));
}

void BRPCTroop::AddActionExperience(const BRPCGame& g) {
    // The halving rounds up and must come before the multiplication: 5 machines give 3 * 10 = 30.
    // AddWorkExperience gives 3 for the same troop.
    AddExperience(g, (GetMachineCount(W(g, *this)) + 1) / 2 * 10);
}
void BRPCTroop::AddWorkExperience(const BRPCGame& g) {
    AddExperience(g, (GetMachineCount(W(g, *this)) + 1) / 2);
}
void BRPCTroop::AddSupplyExperience(const BRPCGame& g) { AddExperience(g, 10); }
void BRPCTroop::AddLaunchExperience(const BRPCGame& g) { AddExperience(g, 50); }

// The loading-hex test of a carrier: cargo of the classes that load anywhere passes.
bool BRPCTroop::PassesLoadingHex(const BRPCGame& g, const BRPCTroop& cargoTroop, int country) const {
    if (g.TroopWeapon(cargoTroop).carriedClass & kClassesLoadingAnywhere) return true;
    return W(g, *this).CanLoadAtHex(g.GetLoadHexFacts(col, row, country));
}

// country also serves as the carrier's own list when its present cargo is looked up. Tests only
// this carrier and changes nothing; TakeAboard repeats only the bay test.
bool BRPCTroop::CanTakeAboard(const BRPCGame& g, int list, int index, int country) const {
    if (country >= kCivilianList) return false;
    const BRPCTroop& c = *g.GetTroop(list, index);
    if (!HasFreeCargoBay(g, g.TroopWeapon(c).carriedClass, country)) return false;
    if (!PassesLoadingHex(g, c, country)) return false;
    // Under rule 27 the carrier must show at least the strength of its cargo; equal values pass.
    if (g.GetRule(27) && GetDisplayStrength(W(g, *this)) < c.GetDisplayStrength(g.TroopWeapon(c)))
        return false;
    return true;
}

// Differs from CanTakeAboard in two ways: a troop already in one of the slots needs no free bay,
// and the loading hex must suit this carrier and those that carry it in turn.
bool BRPCTroop::CanHoldAboard(const BRPCGame& g, int list, int index, int country) const {
    if (country >= kCivilianList) return false;
    const BRPCTroop& c = *g.GetTroop(list, index);
    bool held = false;
    for (int i = 0; i < kCargoSlots && !held; ++i) {
        int cl = country;
        // An empty slot becomes -1, which matches no real index.
        const int idx = cargo[i] ? GetCargo(i, cl) - 1 : -1;
        held = idx == index && cl == list;
    }
    if (!held && !HasFreeCargoBay(g, g.TroopWeapon(c).carriedClass, country)) return false;
    if (!(g.TroopWeapon(c).carriedClass & kClassesLoadingAnywhere)) {
        // The facts are read once, at this carrier's position, and each carrier up the chain is
        // tested against them.
        const BRPCLoadHexFacts facts = g.GetLoadHexFacts(col, row, list);
        const BRPCTroop* carrierT = this;
        for (int steps = 0; carrierT && steps < kMaxChain; ++steps) {
            if (!g.TroopWeapon(*carrierT).CanLoadAtHex(facts)) return false;
            // Both links are stored plus one, so 0 turns into -1, fails the range test and ends
            // the climb.
            const int cl = carrierT->carrierList - 1;
            const int ci = carrierT->carrier - 1;
            carrierT = (cl >= 0 && cl < kSideLists && ci >= 0 && ci < kTroopSlotsPerList) ? g.GetTroop(cl, ci)
                                                                                          : nullptr;
        }
    }
    if (g.GetRule(27) && GetDisplayStrength(W(g, *this)) < c.GetDisplayStrength(g.TroopWeapon(c)))
        return false;
    return true;
}

// Tries this carrier first and then the troops in its hold, at any depth, until one can hold the
// cargo.
bool BRPCTroop::CanTakeAboardNested(const BRPCGame& g, int list, int index, int country) const {
    if (country >= kCivilianList) return false;
    struct Item {
        const BRPCTroop* carrier;
        int country;
    };
    std::vector<Item> todo{{this, country}};
    for (int steps = 0; !todo.empty() && steps < kMaxChain; ++steps) {
        const Item it = todo.back();
        todo.pop_back();
        if (it.country < kCivilianList && it.carrier->CanHoldAboard(g, list, index, it.country)) return true;
        // Slots are pushed from last to first because the stack hands back the latest entry first,
        // so slot 0 is tried first.
        for (int i = kCargoSlots - 1; i >= 0; --i) {
            if (it.carrier->cargo[i] == 0) continue;
            int cl = it.country;
            const int idx = it.carrier->GetCargo(i, cl) - 1;
            todo.push_back({g.GetTroop(cl, idx), cl});
        }
    }
    return false;
}

void BRPCTroop::CollectCarriers(const BRPCGame& g, std::vector<int32_t>& out, int cargoList, int cargoIndex,
                                int carrierCountry, int carrierIndex) const {
    struct Item {
        const BRPCTroop* carrier;
        int country;
        int index;
    };
    std::vector<Item> todo{{this, carrierCountry, carrierIndex}};
    for (int steps = 0; !todo.empty() && steps < kMaxChain; ++steps) {
        const Item it = todo.back();
        todo.pop_back();
        // Skipping a civilian carrier's hold loses no candidate: an unmarked cargo word takes its
        // holder's list, so everything below is civilian too.
        if (it.country >= kCivilianList) continue;
        if (it.carrier->CanHoldAboard(g, cargoList, cargoIndex, it.country))
            out.push_back(static_cast<int32_t>((static_cast<uint32_t>(it.index) << 16) |
                                               static_cast<uint32_t>(it.country)));
        for (int i = kCargoSlots - 1; i >= 0; --i) {
            if (it.carrier->cargo[i] == 0) continue;
            int cl = it.country;
            const int idx = it.carrier->GetCargo(i, cl) - 1;
            todo.push_back({g.GetTroop(cl, idx), cl, idx});
        }
    }
}

// newStrength is in raw points and must fit a byte, while losses are reckoned in display units.
// The old display value has to be taken before the field is overwritten.
void BRPCTroop::SetStrength(BRPCGame& g, int list, int newStrength, int attacker) {
    const BRPCWeapon& w = W(g, *this);
    const int before = GetDisplayStrength(w);
    strength = static_cast<uint8_t>(newStrength);
    const int after = GetDisplayStrength(w);
    if (objective & 0x02) g.objectiveEvents |= 4;
    for (int i = 0; i < kCargoSlots; ++i) {
        if (cargo[i] == 0) continue;
        int cl = list;
        const int idx = GetCargo(i, cl) - 1;
        BRPCTroop& c = *g.GetTroop(cl, idx);
        const BRPCWeapon& cw = g.TroopWeapon(c);
        const int e = c.GetDisplayStrength(cw);
        int loss = 0;
        if (g.GetRule(27)) {
            // The cargo is cut only down to the carrier's new strength: with 4 left, cargo of 6
            // loses 2.
            loss = after < e ? e - after : 0;
        } else if (before != 0) {
            // Otherwise the cargo shrinks in proportion: a carrier falling from 10 to 4 leaves
            // cargo of 6 with 24 / 10 = 2. The next line keeps at least 1 while the carrier
            // survives.
            int kept = after * e / before;
            if (kept == 0 && after > 0) kept = 1;
            loss = e - kept;
        }
        if (loss <= 0) continue;
        // Turns display units back into raw points, undoing the scale of ten for a single machine:
        // 2 left at 100 per machine gives 200 / 10 = 20.
        int s = (e - loss) * cw.machineStrength;
        if (cw.machines <= 1) s /= 10;
        // The recursion passes the loss on to cargo of cargo and books it under the cargo's own
        // list.
        c.SetStrength(g, cl, s, attacker);
    }
    // Only a fall is booked, so replenishment leaves the history alone.
    if (before - after > 0) {
        g.HistoryAddKills(attacker, before - after);
        g.HistoryAddLosses(list, weapon, before - after);
    }
    if (after == 0) {
        // A negative attacker credits no country with the kill.
        if (attacker >= 0 && attacker < kCountryCount) g.GetCountry(attacker).destroyed++;
        if (list >= 0 && list < kCountryCount) g.GetCountry(list).lost++;
    }
}
