// Combat values of troops in the running game.
#include "rules/combat_values.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/game.h"

namespace {

// T and W dereference the slot unchecked, so callers must pass a list and index that exist.
const BRPCTroop& T(const BRPCGame& g, int list, int index) { return *g.GetTroop(list, index); }
const BRPCWeapon& W(const BRPCGame& g, int list, int index) { return g.TroopWeapon(T(g, list, index)); }

// Largest range among the loaded arms that pass the filter; 0 for an exhausted troop.
template <class Filter>
int MaxLoadedRange(const BRPCGame& g, int list, int index, Filter&& pass) {
    const BRPCTroop& t = T(g, list, index);
    if (!t.IsFit(g)) return 0;
    const BRPCWeapon& w = g.TroopWeapon(t);
    int best = 0;
    for (int i = 0; i < kArmCount; ++i)
        if (t.ammo[i] > 0 && pass(w.arms[i]) && w.arms[i].range > best) best = w.arms[i].range;
    return best;
}

}  // namespace

// Five percent per experience rank, so rank 3 gives 15; 0 unless rule 12 is exactly 1.
int ExperienceBonus(const BRPCGame& g, int list, int index) {
    return g.GetRule(12) == 1 ? 5 * GetExperienceRank(T(g, list, index)) : 0;
}

namespace {

// The cover layers by kind: 0 high air, 1 sea surface.
constexpr int kCoverLayer[2] = {0, 3};
// Layers other than 3 fall into kind 0, so callers must first rule out layers that have no cover,
// as CoverValue does.
int CoverKind(int layer) { return layer == 3 ? 1 : 0; }

// The kind of layer a present troop (state 1, nothing pending) covers: weapon type 6 high air,
// 41 or 43 sea surface; -1 for any other troop.
int CoveredKind(const BRPCGame& g, const BRPCTroop& t) {
    if (t.state != 1 || t.pending != 0) return -1;
    const int type = g.TroopWeapon(t).weaponType;
    return type == 6 ? 0 : type == 41 || type == 43 ? 1 : -1;
}

// Calls f(troop) for every jammer of the country's list that covers the layer kind, all slots in
// use.
template <class F>
void ForEachCoveringJammer(const BRPCGame& g, int country, int kind, F&& f) {
    // The country number serves directly as the number of its troop list.
    const BRPCTroopList& l = g.Troops().List(country);
    for (int i = 0; i < l.count; ++i)
        if (CoveredKind(g, l.slots[i]) == kind) f(l.slots[i]);
}

// Stands for "no jammer found": CoverPercentAt gives 0 at this distance. It also bounds the search
// for the reach in NearestJammer.
constexpr int kNoJammer = 100;
constexpr int kCoverCountries = 8;

}  // namespace

// Hexes of each country's covering jammers, [country][0 high air, 1 sea surface], and for each
// layer kind the first distance that gives no cover (cover falls with the distance).
struct BRPCJammerScope::Lists {
    std::vector<BRPCHexPoint> hexes[kCoverCountries][2];
    // Tells a list that was collected and came out empty from one not collected yet, so a country
    // without jammers is searched only once.
    bool built[kCoverCountries][2] = {};
    int reach[2] = {};
};

// Installs itself when no scope is active or the active one belongs to another game. Nested in a
// scope of the same game it leaves the outer one active, whose lists go on being used.
BRPCJammerScope::BRPCJammerScope(const BRPCGame& game)
    : game_(game), outer_(active_), installed_(!outer_ || &outer_->game_ != &game) {
    if (installed_) active_ = this;
}

// Lists is defined only in this file, so the code that deletes it has to be here as well.
void BRPCJammerScope::FreeLists::operator()(Lists* lists) const { delete lists; }

// The first call finds the reach of both kinds, 6 for high air and 7 for sea surface. Jammer hexes
// are then collected once per country and kind and not refreshed, so jammers must not move, appear
// or vanish while the scope is in use.
int BRPCJammerScope::NearestJammer(int country, int layer, int col, int row) {
    if (!lists_) {
        lists_.reset(new Lists);
        for (int kind = 0; kind < 2; ++kind)
            while (lists_->reach[kind] < kNoJammer &&
                   CoverPercentAt(kCoverLayer[kind], lists_->reach[kind]) > 0)
                ++lists_->reach[kind];
    }
    const int kind = CoverKind(layer);
    std::vector<BRPCHexPoint>& hexes = lists_->hexes[country][kind];
    if (!lists_->built[country][kind]) {
        ForEachCoveringJammer(game_, country, kind, [&hexes](const BRPCTroop& t) {
            hexes.push_back({t.col, t.row});
        });
        lists_->built[country][kind] = true;
    }
    // Only distances below the reach change the cover. A hex distance is never below the column
    // or the row difference, so only jammers that may come nearer than the nearest so far are
    // measured.
    int d = lists_->reach[kind];
    // Starting from the reach means that a result equal to it stands for no cover. With d at 4, a
    // jammer 4 columns away is skipped unmeasured.
    for (const BRPCHexPoint& h : hexes) {
        if (std::abs(h.col - col) >= d || std::abs(h.row - row) >= d) continue;
        d = std::min(d, HexDistance({col, row}, h));
        if (d == 0) break;
    }
    return d;
}

// Gives 0 when the jamming mask does not have the map's size, so it is not read with coordinates
// that do not fit it.
int CoverValue(const BRPCGame& g, int country, int col, int row, int layer) {
    if (country < 0 || country >= kCoverCountries || (layer != 0 && layer != 3)) return 0;
    const BRPCJammingMask& jam = g.Jamming();
    if (jam.Width() != g.MapWidth() || jam.Height() != g.MapHeight() || !g.IsOnMap(col, row)) return 0;
    // The mask is asked first, which spares the search through the country's troops on hexes that
    // are not jammed.
    if (!jam.IsJammedBy(country, col, row)) return 0;
    if (BRPCJammerScope* scope = BRPCJammerScope::ActiveFor(g))
        return CoverPercentAt(layer, scope->NearestJammer(country, layer, col, row));
    // Without an active scope the list is searched anew on each call. The cover is the same as
    // through the scope, because distances beyond the reach give 0 either way.
    int d = kNoJammer;
    ForEachCoveringJammer(g, country, CoverKind(layer), [&](const BRPCTroop& t) {
        d = std::min(d, HexDistance({col, row}, {t.col, t.row}));
    });
    return CoverPercentAt(layer, d);
}

// The target is valued as if it stood on (col, row), which may differ from its real hex. That hex
// matters only for the cover against guided arms.
int AttackValue(const BRPCGame& g, int list, int index, int targetList, int targetIndex, int col, int row,
                int arm) {
    const BRPCTroop& t = T(g, list, index);
    if (!t.IsFit(g)) return 0;
    const BRPCArm& a = g.TroopWeapon(t).arms[arm];
    const BRPCTroop& target = T(g, targetList, targetIndex);
    const BRPCWeapon& tw = g.TroopWeapon(target);
    const int base = a.attack[tw.GetTargetClass()];
    // A zero entry means the arm does nothing to this target class; returning here also saves the
    // cover search.
    if (base == 0) return 0;
    const bool guided = (a.flags & kArmGuided) != 0;
    const int reduction = guided ? tw.armSets[target.armSet & 3].reduction : 0;
    const int cover = guided ? CoverValue(g, targetList, col, row, tw.layer) : 0;
    return ComposeAttackValue(base, ExperienceBonus(g, list, index), guided, reduction, cover);
}

// Sums what the attacker's fellow troops on the six neighbouring hexes could do to the target. The
// attacker itself is left out, as are troops of other lists. Gives 0 unless rule 21 is 1.
int EncirclementValue(const BRPCGame& g, int list, int index, int targetList, int targetIndex, int col,
                      int row) {
    if (g.GetRule(21) != 1) return 0;
    int64_t sum = 0;
    std::vector<BRPCHexTroop> around;
    for (int dir = 0; dir < 6; ++dir) {
        BRPCHexPoint n;
        // A negative column marks a neighbour beyond the map edge.
        if (GetHexNeighbor(n, col, row, dir, g.MapWidth(), g.MapHeight()).col < 0) continue;
        around.clear();
        g.CollectTroopsAtHex(n.col, n.row, around);
        for (const BRPCHexTroop& h : around) {
            if (h.list != list || h.index == index) continue;
            int best = 0;
            const BRPCTroop& e = T(g, h.list, h.index);
            for (int arm = 0; arm < kArmCount; ++arm)
                if (e.ammo[arm] > 0)
                    best = std::max(best,
                                    AttackValue(g, h.list, h.index, targetList, targetIndex, col, row, arm));
            // Only the troop's best loaded arm counts, scaled by its strength: attack 60 at
            // display strength 8 adds 48, which alone would make 9 percent.
            if (best > 0) sum += static_cast<int64_t>(best) * e.GetDisplayStrength(g.TroopWeapon(e)) / 10;
        }
    }
    return EncirclementPercent(sum);
}

// Here list and index name the defender, so the pairs are swapped in the call to
// EncirclementValue, which expects the attacking side first. A defence class out of range counts
// as base 0, not as an error.
int DefenceValue(const BRPCGame& g, int list, int index, int col, int row, int enemyList, int enemyIndex,
                 int enemyDefenceClass) {
    const BRPCWeapon& w = W(g, list, index);
    const int base =
        enemyDefenceClass >= 0 && enemyDefenceClass < kDefenceClassCount ? w.defence[enemyDefenceClass] : 0;
    const int evasion = g.GetLand(g.TerrainAt(col, row).terrain).evasion[w.moveType % kMoveTypeCount];
    const int e = EncirclementValue(g, enemyList, enemyIndex, list, index, col, row);
    return ComposeDefenceValue(base, ExperienceBonus(g, list, index), evasion, e);
}

// Combines AttackValue and DefenceValue for a target on (col, row). Neither range nor ammunition
// of the arm is checked, so the caller has to do that, as ChooseArm does.
int EstimateDamage(const BRPCGame& g, int list, int index, int targetList, int targetIndex, int col, int row,
                   int arm, bool atLeastOne) {
    const BRPCTroop& t = T(g, list, index);
    const BRPCWeapon& w = g.TroopWeapon(t);
    const BRPCWeapon& tw = W(g, targetList, targetIndex);
    const int a = AttackValue(g, list, index, targetList, targetIndex, col, row, arm);
    const int d = DefenceValue(g, targetList, targetIndex, col, row, list, index, w.GetDefenceClass());
    return EstimateLoss(t.GetDisplayStrength(w), w.arms[arm].hitPower, d, a, tw.machines, tw.machineStrength,
                        atLeastOne);
}

// A score for comparing arms, not a loss: attack 30 with hit power 50 gives 1500, and the target's
// defence plays no part.
int ArmStrikeValue(const BRPCGame& g, int list, int index, int targetList, int targetIndex, int arm) {
    const BRPCTroop& target = T(g, targetList, targetIndex);
    const int a = AttackValue(g, list, index, targetList, targetIndex, target.col, target.row, arm);
    return a * W(g, list, index).arms[arm].hitPower;
}

// Picks the arm with the largest estimated loss. If no arm is expected to cause a loss, the one
// with the highest strike value is taken, and -1 is returned when that fails too. Distance -1
// means measure it from the troop to (col, row).
int ChooseArm(const BRPCGame& g, int list, int index, int targetList, int targetIndex, int col, int row,
              int required, int excluded, int distance, bool ballisticOnly) {
    const BRPCTroop& t = T(g, list, index);
    if (!t.IsFit(g)) return -1;
    if (distance == -1) distance = HexDistance({col, row}, {t.col, t.row});
    const BRPCWeapon& w = g.TroopWeapon(t);
    const BRPCTroop& target = T(g, targetList, targetIndex);
    const BRPCWeapon& tw = g.TroopWeapon(target);
    const int targetDisplay = target.GetDisplayStrength(tw);
    const int targetClass = tw.GetTargetClass();
    // At distance 0 or 1 an arm needs the close flag, farther away the distant flag, in addition
    // to sufficient range.
    const uint16_t reachFlag = distance <= 1 ? kArmClose : kArmDistant;
    int choice = -1, choiceLoss = 0, fallback = -1, fallbackValue = 0;
    for (int i = 0; i < kArmCount; ++i) {
        const BRPCArm& a = w.arms[i];
        if (t.ammo[i] == 0 || a.range < distance) continue;
        // With ballisticOnly set just ballistic arms pass, otherwise just the others; the two are
        // never mixed.
        if ((a.kind == kArmBallistic) != ballisticOnly) continue;
        if ((a.flags & excluded) || (a.flags & required) != required || !(a.flags & reachFlag)) continue;
        // Passing false keeps a loss that rounds down to 0 at 0, so such an arm competes only for
        // the fallback.
        int e = EstimateDamage(g, list, index, targetList, targetIndex, col, row, i, false);
        if (e > 0) {
            // Losses beyond the target's strength are worth nothing extra. Against display
            // strength 8, estimates of 12 and 9 both count as 8, and the arm of lower weight wins.
            // On a tie below that, the higher attack value wins.
            e = std::min(e, targetDisplay);
            bool take = choice < 0 || e > choiceLoss;
            if (choice >= 0 && e == choiceLoss)
                take = e == targetDisplay ? a.weight < w.arms[choice].weight
                                          : a.attack[targetClass] > w.arms[choice].attack[targetClass];
            if (take) choice = i, choiceLoss = e;
        }
        const int s = ArmStrikeValue(g, list, index, targetList, targetIndex, i);
        if (s > fallbackValue) fallback = i, fallbackValue = s;
    }
    return choice >= 0 ? choice : fallback;
}

// The arm is chosen by expected loss, so the returned value need not be the highest strike value
// among the troop's arms.
int BestArmStrikeValue(const BRPCGame& g, int list, int index, int targetList, int targetIndex, int required,
                       int excluded, int distance) {
    const BRPCTroop& target = T(g, targetList, targetIndex);
    const int arm = ChooseArm(g, list, index, targetList, targetIndex, target.col, target.row, required,
                              excluded, distance, false);
    return arm < 0 ? 0 : ArmStrikeValue(g, list, index, targetList, targetIndex, arm);
}

int MaxArmRange(const BRPCGame& g, int list, int index) {
    return MaxLoadedRange(g, list, index, [](const BRPCArm&) { return true; });
}

// The outputs are cleared before the fitness check, so an exhausted troop reports range 0 and no
// adjacent attack for the seven classes.
void ArmReachByClass(const BRPCGame& g, int list, int index, int (&range)[7], bool (&adjacent)[7]) {
    for (int c = 0; c < 7; ++c) range[c] = 0, adjacent[c] = false;
    const BRPCTroop& t = T(g, list, index);
    if (!t.IsFit(g)) return;
    const BRPCWeapon& w = g.TroopWeapon(t);
    for (int i = 0; i < kArmCount; ++i) {
        if (t.ammo[i] == 0) continue;
        const BRPCArm& a = w.arms[i];
        for (int c = 0; c < 7; ++c) {
            if (a.attack[c] == 0) continue;
            range[c] = std::max<int>(range[c], a.range);
            // Range and adjacency may come from different arms, so a class can have a long range
            // and still allow no attack on a neighbouring hex.
            if (a.flags & kArmClose) adjacent[c] = true;
        }
    }
}

// targetClass indexes a local array of seven and must lie between 0 and 6; the same holds for
// HasAdjacentAttackVs.
int MaxArmRangeVs(const BRPCGame& g, int list, int index, int targetClass) {
    int range[7];
    bool adjacent[7];
    ArmReachByClass(g, list, index, range, adjacent);
    return range[targetClass];
}

bool HasAdjacentAttackVs(const BRPCGame& g, int list, int index, int targetClass) {
    int range[7];
    bool adjacent[7];
    ArmReachByClass(g, list, index, range, adjacent);
    return adjacent[targetClass];
}

// Counts only arms with a strike value, the one DestructionDamage uses; afterMoveOnly narrows this
// to arms flagged for use after moving.
int MaxStrikeArmRange(const BRPCGame& g, int list, int index, bool afterMoveOnly) {
    return MaxLoadedRange(g, list, index, [&](const BRPCArm& a) {
        return a.strike > 0 && (!afterMoveOnly || (a.flags & kArmAfterMove));
    });
}

int MaxBallisticRange(const BRPCGame& g, int list, int index) {
    return MaxLoadedRange(g, list, index, [](const BRPCArm& a) { return a.kind == kArmBallistic; });
}

int MaxBallisticStrikeRange(const BRPCGame& g, int list, int index) {
    return MaxLoadedRange(g, list, index,
                          [](const BRPCArm& a) { return a.kind == kArmBallistic && a.strike > 0; });
}

// Returns the first match in arm order, not the strongest. Ballistic arms never qualify, the
// required flags must all be present and none of the excluded ones. Exhaustion is tested here
// directly: under rule 11, fatigue 49 still passes and 50 gives -1.
int FirstUsableArm(const BRPCGame& g, int list, int index, int required, int excluded) {
    const BRPCTroop& t = T(g, list, index);
    if (g.GetRule(11) != 0 && t.fatigue >= 50) return -1;
    const BRPCWeapon& w = g.TroopWeapon(t);
    for (int i = 0; i < kArmCount; ++i) {
        const BRPCArm& a = w.arms[i];
        if (t.ammo[i] > 0 && a.kind != kArmBallistic && (a.flags & required) == required &&
            !(a.flags & excluded) && a.strike > 0)
            return i;
    }
    return -1;
}
