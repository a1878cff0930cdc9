// The engagement record: filling the sides, the arms, the figures and the result of a side.
#include "rules/engagement.h"

#include <algorithm>
#include <cstdint>

#include "game/game.h"
#include "rules/combat_values.h"

namespace {

// ChooseArms matches these two values against an arm's kind when the attacker comes from a missile
// list.
constexpr int kBallisticMissile = 2;
constexpr int kWarhead = 8;

// Dereferences the slot without a check, so callers test HasTroop first.
const BRPCTroop& TroopOf(const BRPCGame& g, const BRPCEngagementSide& s) {
    return *g.GetTroop(s.list, s.index);
}

// A copy of the side's troop carrying the given strength, for the strength-dependent counts;
// the troop itself is never changed for them.
BRPCTroop WithStrength(const BRPCGame& g, const BRPCEngagementSide& s, int strength) {
    BRPCTroop t = TroopOf(g, s);
    // The clamp comes before the narrowing cast: a strength of -5 would otherwise wrap to 251 and
    // count as a nearly full unit.
    t.strength = static_cast<uint8_t>(std::clamp(strength, 0, 255));
    return t;
}

int Machines(const BRPCGame& g, const BRPCEngagementSide& s, int strength) {
    if (!s.HasTroop()) return 0;
    const BRPCTroop t = WithStrength(g, s, strength);
    return t.GetMachineCount(g.TroopWeapon(t));
}

int Display(const BRPCGame& g, const BRPCEngagementSide& s, int strength) {
    if (!s.HasTroop()) return 0;
    const BRPCTroop t = WithStrength(g, s, strength);
    return t.GetDisplayStrength(g.TroopWeapon(t));
}

// Null covers both an empty side and arm -1, so callers read it as "this side does not fire" and
// leave its attack and hit power at 0.
const BRPCArm* ArmOf(const BRPCGame& g, const BRPCEngagementSide& s) {
    if (!s.HasTroop() || s.arm < 0 || s.arm >= kArmCount) return nullptr;
    return &g.GetWeapon(s.weapon).arms[s.arm];
}

int SideAttack(const BRPCGame& g, const BRPCEngagementSide& own, const BRPCEngagementSide& other) {
    if (!ArmOf(g, own) || !other.HasTroop()) return 0;
    return AttackValue(g, own.list, own.index, other.list, other.index, other.col, other.row, own.arm);
}

// Uses the hex held in the record, not the troop's own, so a side placed by SetAttackerAt is
// judged where it would stand.
int SideDefence(const BRPCGame& g, const BRPCEngagementSide& own, const BRPCEngagementSide& other) {
    if (!own.HasTroop() || !other.HasTroop()) return 0;
    return DefenceValue(g, own.list, own.index, own.col, own.row, other.country, other.index,
                        g.GetWeapon(other.weapon).GetDefenceClass());
}

int16_t Clamp16(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

}  // namespace

// Takes a snapshot of the live troop and resets arm and figures. ChooseArms and then
// ComputeFigures must follow, once both sides are set.
void BRPCEngagement::SetSide(const BRPCGame& g, int s, int list, int index) {
    BRPCEngagementSide& e = side[s];
    const BRPCTroop& t = *g.GetTroop(list, index);
    e.list = static_cast<int16_t>(list);
    e.index = static_cast<int16_t>(index);
    // A missile list is kMissileListBase plus its country, so the subtraction gives the owner;
    // other lists keep their own number.
    e.country = static_cast<int16_t>(list >= kMissileListBase ? list - kMissileListBase : list);
    e.weapon = t.weapon;
    e.arm = -1;
    e.col = t.col;
    e.row = t.row;
    e.attack = e.defence = e.hitPower = 0;
    e.shots = Clamp16(t.GetDisplayStrength(g.TroopWeapon(t)));
    e.strengthBefore = e.strengthAfter = t.strength;
    e.experienceBefore = e.experienceAfter = static_cast<int16_t>(std::min<int>(t.experience, 32767));
    e.mode = 0;
}

// SetSide runs first because it overwrites hex and mode with the troop's position and 0. Only the
// record gets the new hex; the troop is not moved.
void BRPCEngagement::SetAttackerAt(const BRPCGame& g, int list, int index, int col, int row, int mode) {
    SetSide(g, 0, list, index);
    side[0].col = col;
    side[0].row = row;
    side[0].mode = static_cast<uint8_t>(mode);
}

int BRPCEngagement::Distance() const {
    return HexDistance({side[0].col, side[0].row}, {side[1].col, side[1].row});
}

void BRPCEngagement::ChooseArms(const BRPCGame& g) {
    BRPCEngagementSide& a = side[0];
    BRPCEngagementSide& d = side[1];
    a.arm = d.arm = -1;
    if (!a.HasTroop()) return;
    // A missile takes its first arm of a fitting kind, with no check of range or target, and the
    // defender is left without an arm. If none fits, the arm stays -1.
    if (a.list >= kMissileListBase) {
        const BRPCWeapon& w = g.GetWeapon(a.weapon);
        for (int i = 0; i < kArmCount && a.arm < 0; ++i)
            if (w.arms[i].kind == kWarhead || w.arms[i].kind == kBallisticMissile)
                a.arm = static_cast<int16_t>(i);
        return;
    }
    if (!d.HasTroop()) return;
    const int dist = Distance();
    // The required flags are kArmAttack, plus kArmAfterMove (0x88 together) in mode 1.
    a.arm = static_cast<int16_t>(ChooseArm(g, a.list, a.index, d.list, d.index, d.col, d.row,
                                           a.mode == 1 ? 0x88 : 0x08, 0, dist, false));
    // The defender gets a counter arm (kArmCounter, 0x10) only if its country sees the attacker at
    // the recorded hex.
    if (g.IsTroopSeenAt(d.country, a.list, a.index, a.col, a.row))
        d.arm = static_cast<int16_t>(
            ChooseArm(g, d.list, d.index, a.list, a.index, a.col, a.row, 0x10, 0, dist, false));
}

// Reads the arms as they stand now, so a caller can drop one after ChooseArms: MissileHit sets the
// defender's to -1, which gives it attack 0 and hit power 0.
void BRPCEngagement::ComputeFigures(const BRPCGame& g) {
    FillModifierBlocks(g, *this);
    for (int s = 0; s < 2; ++s) {
        const BRPCArm* arm = ArmOf(g, side[s]);
        side[s].attack = static_cast<int16_t>(SideAttack(g, side[s], side[1 - s]));
        side[s].hitPower = static_cast<int16_t>(arm ? arm->hitPower : 0);
    }
    for (int s = 0; s < 2; ++s) side[s].defence = Clamp16(SideDefence(g, side[s], side[1 - s]));
}

void BRPCEngagement::ComputeSplashFigures(const BRPCGame& g) {
    BRPCEngagementSide& a = side[0];
    const BRPCArm* arm = ArmOf(g, a);
    a.attack = static_cast<int16_t>(SideAttack(g, a, side[1]));
    // Half the hit power, rounded up: 5 becomes 3, and 1 stays 1 instead of vanishing.
    a.hitPower = static_cast<int16_t>(arm ? (arm->hitPower + 1) / 2 : 0);
    side[1].defence = Clamp16(SideDefence(g, side[1], a));
}

// Must be called after strengthAfter changes, or shots keeps the earlier display strength.
void BRPCEngagement::RefreshStrength(const BRPCGame& g, int s) {
    side[s].shots = Clamp16(Display(g, side[s], side[s].strengthAfter));
}

int BRPCEngagement::MachinesBefore(const BRPCGame& g, int s) const {
    return Machines(g, side[s], side[s].strengthBefore);
}
int BRPCEngagement::MachinesAfter(const BRPCGame& g, int s) const {
    return Machines(g, side[s], side[s].strengthAfter);
}
int BRPCEngagement::StrengthBefore(const BRPCGame& g, int s) const {
    return Display(g, side[s], side[s].strengthBefore);
}
int BRPCEngagement::StrengthAfter(const BRPCGame& g, int s) const {
    return Display(g, side[s], side[s].strengthAfter);
}

// Writes one side's result to the live troop. Each call spends a round and adds fatigue, so it
// belongs once per side and fight. Missiles are skipped; MissileHit clears their slot itself.
void BRPCEngagement::ApplyResult(BRPCGame& g, int s) const {
    const BRPCEngagementSide& e = side[s];
    if (!e.HasTroop() || e.list >= kMissileListBase) return;
    BRPCTroop& t = *g.GetTroop(e.list, e.index);
    t.SetStrength(g, e.list, std::max<int>(0, e.strengthAfter), side[1 - s].country);
    t.experience = static_cast<uint16_t>(std::clamp<int>(e.experienceAfter, 0, kBattleMaxExperience));
    if (g.GetRule(11) == 1) {
        // Both counts come from the record, so the SetStrength above does not disturb them.
        // Falling from 10 machines to 7 adds 3 + 6 = 9 fatigue.
        const int lost = MachinesBefore(g, s) - MachinesAfter(g, s);
        t.fatigue = static_cast<uint16_t>(std::clamp(t.fatigue + lost + 6, 0, kBattleMaxFatigue));
    }
    if (e.arm >= 0 && e.arm < kArmCount && t.ammo[e.arm] > 0) --t.ammo[e.arm];
    t.flags |= kTroopFought;
}

// Breaks the figures down into their parts. ComputeFigures does not build attack or defence from
// these blocks, so a changed rule has to be changed in both places.
void FillModifierBlocks(const BRPCGame& g, BRPCEngagement& e) {
    for (int s = 0; s < 2; ++s) {
        const BRPCEngagementSide& own = e.side[s];
        const BRPCEngagementSide& other = e.side[1 - s];
        BRPCModifierBlock& m = e.side[s].modifiers;
        m = BRPCModifierBlock{};
        if (!own.HasTroop() || !other.HasTroop()) continue;
        const BRPCWeapon& ow = g.GetWeapon(own.weapon);
        const BRPCWeapon& tw = g.GetWeapon(other.weapon);
        const BRPCTroop& t = TroopOf(g, own);
        if (const BRPCArm* arm = ArmOf(g, own)) {
            m.baseAttack = arm->attack[tw.GetTargetClass()];
            m.attackBonus = ExperienceBonus(g, own.list, own.index);
        }
        const int dc = tw.GetDefenceClass();
        // A defence class outside the table counts as base defence 0 instead of reading past the
        // array.
        m.baseDefence = dc >= 0 && dc < kDefenceClassCount ? ow.defence[dc] : 0;
        m.defenceBonus = ExperienceBonus(g, own.list, own.index);
        const BRPCArm* otherArm = ArmOf(g, other);
        // Reduction and cover protect this side, so they depend on the other side's arm being
        // guided.
        if (otherArm && (otherArm->flags & kArmGuided)) {
            m.reduction = ow.armSets[t.armSet & 3].reduction;
            m.cover = CoverValue(g, own.list, own.col, own.row, ow.layer);
        }
        if (g.IsOnMap(own.col, own.row))
            m.terrainBonus =
                g.GetLand(g.TerrainAt(own.col, own.row).terrain).evasion[ow.moveType % kMoveTypeCount];
        m.encirclement =
            EncirclementValue(g, own.list, own.index, other.list, other.index, other.col, other.row);
    }
}

int HitChance(BRPCGame& g, int s, const BRPCEngagement& e) {
    const int a = e.side[s].attack;
    // Returned before the clamp below, which would lift an attack of 0 to a 1 % chance.
    if (a <= 0) return a;
    const int x = g.Random(0, 10);
    const int64_t t = static_cast<int64_t>(a) * (x + 95) / 100;
    // Attack 60 with a roll of 5 stays 60; against defence 20 that gives 80 * 60 / 100 = 48. A
    // negative defence raises the chance: -20 gives 72.
    const int64_t p = (100 - static_cast<int64_t>(e.side[1 - s].defence)) * t / 100;
    return static_cast<int>(std::clamp<int64_t>(p, 1, 100));
}

int RollHitDamage(BRPCGame& g, int s, const BRPCEngagement& e) {
    const int v = e.side[s].hitPower;
    // A hit power of 1 would give the roll the bounds 1 and 0, an empty range; for 10 they are 5
    // and 14.
    if (v <= 1) return v;
    const int h = (v + 1) / 2;
    return std::max(v, g.Random(h, 2 * v - h - 1));
}
