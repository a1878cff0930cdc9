// Rule queries of a building: stowing, refuelling, rearming and supply-phase service.
#include "game/game.h"

namespace {
constexpr int kGroundCategory = 3;

// The range test comes first so that a negative category, or one past the 16 bits of the mask,
// never reaches the shift.
bool HasCategory(uint16_t mask, int category) {
    return category >= 0 && category < 16 && ((mask >> category) & 1);
}

// Owned by the country or by an ally of it.
bool ServesCountry(const BRPCGame& g, const BRPCBuilding& b, int country) {
    // owner holds the country number plus one and 0 for nobody, so the zero test keeps -1 from
    // reaching IsAllied.
    return b.owner != 0 && (b.owner - 1 == country || g.IsAllied(b.owner - 1, country));
}
}  // namespace

bool BRPCBuilding::IsDamaged(const BRPCGame& g) const {
    return durability < g.BuildingLand(*this).durability;
}

bool BRPCBuilding::HasFreeStowSlot(const BRPCGame& g) const {
    const int cap = g.BuildingLand(*this).stowCapacity;
    for (int i = 0; i < cap && i < kStowSlots; ++i)
        if (stow[i].list == 0) return true;
    return false;
}

bool BRPCBuilding::CanStow(const BRPCGame& g, int country, int category) const {
    const BRPCLand& land = g.BuildingLand(*this);
    if (!IsUsable() || land.stowCapacity == 0 || !ServesCountry(g, *this, country)) return false;
    const uint16_t masks = static_cast<uint16_t>(land.refuelMask | land.rearmMask | land.supplyMask);
    // A category may stow when one of the three services covers it: masks 0x1 and 0x4 admit
    // categories 0 and 2. A building without services takes only category 3.
    const bool served = masks == 0 ? category == kGroundCategory : HasCategory(masks, category);
    return served && HasFreeStowSlot(g);
}

bool BRPCBuilding::CanRefuel(const BRPCGame& g, int country, int category) const {
    return IsUsable() && HasCategory(g.BuildingLand(*this).refuelMask, category) &&
           ServesCountry(g, *this, country);
}

bool BRPCBuilding::CanRearm(const BRPCGame& g, int country, int category) const {
    // Stricter than CanRefuel: an ally's building does not count, so country 2 needs owner 3
    // exactly.
    return owner == country + 1 && IsUsable() && HasCategory(g.BuildingLand(*this).rearmMask, category);
}

bool BRPCBuilding::CanSupplyInPhase(const BRPCGame& g, int country, int category) const {
    return owner == country + 1 && IsUsable() && HasCategory(g.BuildingLand(*this).supplyMask, category);
}

bool BRPCBuilding::AddStowed(const BRPCGame& g, int list, int index) {
    const int cap = g.BuildingLand(*this).stowCapacity;
    for (int i = 0; i < cap && i < kStowSlots; ++i) {
        // The list is stored plus one, which leaves 0 to mark a free slot. Owner, category and
        // usability are not tested here but in CanStow.
        if (stow[i].list != 0) continue;
        stow[i] = {static_cast<uint16_t>(list + 1), static_cast<uint16_t>(index)};
        return true;
    }
    return false;
}
