// Merging a troop into a neighbouring troop, and splitting part of a troop off onto a
// neighbouring hex.
#include <algorithm>

#include "game/game.h"

namespace {

constexpr int kNoticeIntercepted = 7;

int HexCost(const BRPCGame& g, int col, int row, int moveType, bool fastMove) {
    const int h = g.GetMoveCost(col, row, moveType);
    return fastMove ? 2 * h : h;
}

// c and d weigh the partner's and the merging troop's values; c + d is above 0.
int Weighted(int c, int partner, int d, int actor) { return (c * partner + d * actor) / (c + d); }

}  // namespace

// Moves whole machines from the acting troop to the partner. partnerStrength is only a request: it
// is written first so that GetMachineCount can turn it into machines, then corrected if the actor
// cannot supply them.
void BRPCGame::MergeTroops(int partnerList, int partnerIndex, int partnerStrength, bool fastMove) {
    BRPCTroop& a = *GetTroop(actingList, actingIndex);
    BRPCTroop& p = *GetTroop(partnerList, partnerIndex);
    const BRPCWeapon& aw = TroopWeapon(a);
    const BRPCWeapon& pw = TroopWeapon(p);
    const int c = p.GetMachineCount(pw);
    const uint8_t partnerBefore = p.strength;
    p.strength = static_cast<uint8_t>(std::clamp(partnerStrength, 0, 255));
    // Machines handed over, held to what the merging troop has: the partner neither loses
    // machines nor gains more than it is given.
    const int given = p.GetMachineCount(pw) - c;
    // If the partner goes from 3 machines to a requested 8 and the actor has 4, given is 5 and d
    // is 4, so the strength is rebuilt from partnerBefore plus 4 machines.
    const int d = std::clamp(given, 0, a.GetMachineCount(aw));
    if (d != given) p.strength = static_cast<uint8_t>(std::min(255, partnerBefore + d * pw.machineStrength));
    a.strength = static_cast<uint8_t>(std::max(0, a.strength - d * aw.machineStrength));
    // With no machines on either side the averages would divide by zero.
    if (c + d > 0) {
        const int h = HexCost(*this, p.col, p.row, aw.moveType, fastMove);
        // The actor's share pays for the step first. With c = 3, partner fuel 40, d = 1, actor
        // fuel 30 and cost 10, the result is (20 + 120) / 4 = 35.
        p.fuel = static_cast<uint16_t>((std::max(0, (a.fuel - h) * d) + c * p.fuel) / (c + d));
        p.experience = static_cast<uint16_t>(Weighted(c, p.experience, d, a.experience));
        p.fatigue = static_cast<uint16_t>(Weighted(c, p.fatigue, d, a.fatigue));
        const BRPCArmSet& set = aw.armSets[std::min<int>(a.armSet, kArmSetCount - 1)];
        for (int i = 0; i < kArmCount; ++i)
            if (set.ammo[i] > 0) p.ammo[i] = static_cast<uint8_t>(Weighted(c, p.ammo[i], d, a.ammo[i]));
    }
    p.flags |= kTroopActed;
    MarkHexDirty(a.col, a.row);
    MarkHexDirty(p.col, p.row);
}

// Returns the new troop's slot, or -1 if refused. The strength must leave at least 1 behind, and
// every other test comes before a slot is taken, so a refusal does not use one up.
int BRPCGame::SplitTroop(int col, int row, int strength, bool fastMove) {
    const int list = actingList;
    BRPCTroop& a = *GetTroop(list, actingIndex);
    if (!IsOnMap(col, row) || strength < 1 || strength >= a.strength) return -1;
    if (IsTroopAtHex(col, row, TroopWeapon(a).layer)) return -1;  // never over a troop standing there
    const int slot = TakeTroopSlot(list);
    if (slot < 0) return -1;
    BRPCTroop& n = Troops().List(list).slots[slot];
    n = a;
    n.strength = static_cast<uint8_t>(strength);
    a.strength = static_cast<uint8_t>(a.strength - strength);
    n.col = static_cast<uint8_t>(col);
    n.row = static_cast<uint8_t>(row);
    const BRPCWeapon& w = TroopWeapon(n);
    // The copy starts with the full fuel of the original and alone pays for the step.
    n.fuel = static_cast<uint16_t>(std::max(0, n.fuel - HexCost(*this, col, row, w.moveType, fastMove)));
    SetHexTroop(col, row, w.layer, list + 1, slot);
    MarkHexDirty(a.col, a.row);
    MarkHexDirty(col, row);
    if (splitIntercepted) {
        int il = 0, ii = 0;
        // The ambusher is considered only when no interception was flagged, even if no interceptor
        // is found here.
        if (FindInterceptorOf(list, slot, il, ii)) {
            if (IsUserCountry(list)) BattleServices().ShowEventNotice(kNoticeIntercepted, list, slot);
            AttackWithoutCounter(il, ii, list, slot);
        } else {
            splitIntercepted = 0;
        }
    } else if (splitAmbushed && Troops().IsUsedSlot(ambusherList, ambusherIndex)) {
        AttackWithoutCounter(ambusherList, ambusherIndex, list, slot);
    }
    // The attack above may have removed the new troop, so its slot is tested before it is flagged.
    if (n.InUse()) n.flags |= kTroopActed;
    return slot;
}
