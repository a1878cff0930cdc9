// Replenishment in the supply phase: machines added to a weakened troop, paid per machine and,
// for a human country, only after the player agrees.
#include "rules/replenish.h"

#include <algorithm>

#include "game/game.h"

namespace {
constexpr int kReplenishLimit = 10;  // display-strength units

struct Thresholds {
    int low;
    int high;
};
constexpr Thresholds kByRank[6] = {{10, 40}, {30, 40}, {10, 70}, {30, 90}, {60, 70}, {60, 90}};

// The carrier's display strength under rule 27 for a troop aboard, else 10.
int ReplenishLimit(const BRPCGame& g, const BRPCTroop& t) {
    if (!g.GetRule(27) || !(t.flags & kTroopAboard)) return kReplenishLimit;
    const int cl = t.carrierList - 1;
    const int ci = t.carrier - 1;
    if (cl < 0 || cl >= kSideLists || ci < 0 || ci >= kTroopSlotsPerList) return kReplenishLimit;
    const BRPCTroop& c = *g.GetTroop(cl, ci);
    return c.GetDisplayStrength(g.TroopWeapon(c));
}

// For a single-machine weapon, n corrected to a step a whole strength reaches: up grows n by an
// overshoot, down lowers it by an undershoot.
int CorrectSingleMachine(int display, int n, int points, bool down) {
    const int target = display + n;
    const int reached = SingleMachineDisplay(SingleMachineStrengthFor(target, points, down), points);
    return n + reached - target;
}
}  // namespace

int ReplenishMachinesForRoll(int roll, bool experienceRule, int rank, bool stowRule) {
    const Thresholds t = experienceRule ? kByRank[std::clamp(rank, 0, 5)] : Thresholds{30, 90};
    int n = roll < t.low ? 1 : roll < t.high ? 2 : 3;
    if (!stowRule) n += 2;
    return n;
}

int SingleMachineDisplay(int strength, int points) {
    return points <= 0 ? 0 : (strength * 10 + points - 1) / points;
}

int SingleMachineStrengthFor(int target, int points, bool down) {
    int s = std::max(1, target * points / 10);
    if (points <= 0) return s;
    if (down) {
        while (s > 1 && SingleMachineDisplay(s, points) > target) --s;
    } else {
        while (SingleMachineDisplay(s, points) < target) ++s;
    }
    return s;
}

void BRPCGame::ReplenishTroop(int list, int index) {
    if (list < 0 || list >= kCountryCount) return;
    BRPCTroop& t = *GetTroop(list, index);
    const BRPCWeapon& w = TroopWeapon(t);
    const int points = w.machineStrength;
    const bool single = w.machines <= 1;
    if (points <= 0) return;
    const int roll = Random(0, 99);
    int n = ReplenishMachinesForRoll(roll, GetRule(12) != 0, GetExperienceRank(t), GetRule(6) != 0);
    const int limit = ReplenishLimit(*this, t);
    const int display = t.GetDisplayStrength(w);
    if (display + n > limit) n = limit - display;
    // A troop never grows past its weapon's machines per unit.
    n = std::min(n, t.GetReplenishRoom(*this));
    if (n <= 0) return;
    if (single) n = CorrectSingleMachine(display, n, points, false);
    BRPCCountry& c = countries_[list];
    const int price = ComputeProductionCost(w, c) / 10;
    if (int64_t{n} * price > c.funds) {
        n = c.funds / price;
        if (n <= 0) return;
        if (single) n = CorrectSingleMachine(display, n, points, true);
        if (n <= 0) return;
    }
    if (c.player == 1 && !SupplyServices().AskReplenish(index, n)) return;
    const int m0 = t.GetMachineCount(w);
    int strength = single ? SingleMachineStrengthFor(display + n, points, false) : t.strength + points * n;
    // At the limit: the strength of exactly the limit; never above full strength.
    if (display + n >= limit) strength = single ? limit * points / 10 : limit * points;
    strength = std::min(strength, FullStrength(t));
    t.strength = static_cast<uint8_t>(strength);
    c.funds -= n * price;
    const int m1 = t.GetMachineCount(w);
    if (m1 > 0) t.experience = static_cast<uint16_t>(t.experience * m0 / m1);
    SupplyServices().RefreshCountryStatus();
}
