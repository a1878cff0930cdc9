// The role rules of the production planner: each compares what the country fields with what
// it or its target fields and appends randomly chosen buyable weapons to one of the rows.
#include <algorithm>

#include "ai/production_planner.h"
#include "ai/think_codes.h"
#include "game/game.h"

namespace {
// Stands for a role, layer or weapon type left open in a PickWeapon call.
constexpr int kAny = -1;
constexpr int kGround = 2;
constexpr int kFootMoveType = 9;
constexpr int kGuardHomeOrder = 3;
// One bit apiece, so PickWeaponTypes48And49 can test several of them against carriedClass with one
// mask.
constexpr uint8_t kCarriedAircraft = 0x80, kCarriedVtol = 0x40, kCarriedHeli = 0x20;
}  // namespace

// The order of the calls fixes both the order of the entries within a row and the order of the
// random draws, so moving a picker changes the plans that follow from the same draws. Naval picks
// wait until there is no threat and a producing port is owned.
void BRPCProductionPlanner::RunRolePickers() {
    PickHomeGuards();
    PickWeaponTypes0To11();
    PickWeaponTypes13To18();
    PickConstructionUnits();
    PickWeaponTypes19And23();
    PickOccupationUnits();
    PickWeaponTypes24To26();
    PickWeaponTypes28To30();
    PickWeaponType22();
    PickWeaponType35();
    PickWeaponType36();
    PickWeaponTypes20And21();
    PickWeaponTypes27To33();
    if (!threat && ownProducingPorts > 0) {
        PickWeaponTypes48And49();
        PickWeaponTypes50And52();
        PickNavalUnits();
    }
}

// Buys a replacement for an empty guard post. A country field holds the guard's slot number plus
// 1, with 0 for no guard; a number beyond the list, or a unit that has left or changed its order,
// counts as empty too. A pick that has a transformTo weapon is dropped, matching PlanHomeGuards,
// which passes over such units.
void BRPCProductionPlanner::PickHomeGuards() {
    const BRPCCountry& me = game_.GetCountry(country);
    const BRPCCountryAiField fields[3] = {BRPCCountryAiField::GuardRecon, BRPCCountryAiField::GuardAntiAir,
                                          BRPCCountryAiField::GuardGround};
    const int roles[3] = {BRPCWeaponRole::Recon, BRPCWeaponRole::AntiAir, BRPCWeaponRole::GroundAttack};
    for (int s = 0; s < 3; ++s) {
        const int word = GetCountryAi(me, fields[s]);
        if (word != 0 && word - 1 < SlotCount(country)) {
            const BRPCTroop& t = *game_.GetTroop(country, word - 1);
            if (t.Presence() == 1 && t.orderCode == kGuardHomeOrder) continue;  // filled
        }
        if (s == 0 && !game_.GetRule(3)) continue;
        const int w = PickWeapon(roles[s], kGround, kAny);
        if (w >= 0 && game_.GetWeapon(w).transformTo == 0) Append(0, w);
    }
}

// Collects candidates first and appends them at the end, because the number of places under
// airLimit is known only against the whole batch. With O(48) = 1 and two airports the limit is 6 *
// 3 = 18; at ownPerLayer[0] = 18 nothing is bought.
void BRPCProductionPlanner::PickWeaponTypes0To11() {
    const int airLimit = 6 * (O(48) + ownAirports);
    const int high = ownPerLayer[0];
    if (high >= airLimit) return;
    const auto& T = targetPerLayer;
    std::vector<int> found;
    // Failed picks are dropped here, so they take no place when the batch is cut to the limit.
    auto add = [&found](int w) {
        if (w >= 0) found.push_back(w);
    };
    if (O(0) + O(1) < (T[0] + T[1] + 1) / 2) add(PickWeapon(kAny, kAny, game_.Random(0, 2) != 0 ? 1 : 0));
    // The quarter is rounded up: T[2] = 9 gives (9 + 3) / 4 = 3. Type 2 gets the first try when
    // the target leads in layer 0; otherwise, or if that pick fails, the draw is between 4 and 3,
    // with 3 as the last resort.
    if (O(2) + O(3) + O(4) < (T[2] + 3) / 4) {
        int w = -1;
        if (T[0] > high) w = PickWeapon(kAny, kAny, 2);
        if (w < 0) w = PickWeapon(kAny, kAny, game_.Random(0, 4) == 0 ? 4 : 3);
        if (w < 0) w = PickWeapon(kAny, kAny, 3);
        add(w);
    }
    // The two rules round differently: 29 buildings give 29 / 15 = 1, while T[2] = 16 gives 30 /
    // 15 = 2.
    const int n5 = game_.GetRule(15) ? neutralAndHostileBuildings / 15 : (T[2] + 14) / 15;
    if (O(5) < n5) add(PickWeapon(kAny, kAny, 5));
    if (O(6) < (O(0) + O(1) + 5) / 6) add(PickWeapon(kAny, kAny, 6));
    if (game_.GetRule(3) && O(7) + O(8) < CountriesInPlay(true, true))
        add(PickWeapon(kAny, kAny, game_.Random(0, 1) != 0 ? 8 : 7));
    if (O(9) < (T[4] + 3) / 4) add(PickWeapon(kAny, kAny, 9));
    // A distance of -1 means that no foot route joins the target's home to ours; type 10 is bought
    // just in that case.
    if (game_.GetHomeDistance(target, kFootMoveType, game_.GetHomeHex(country).col,
                              game_.GetHomeHex(country).row) == -1 &&
        O(10) < (ownPerLayer[2] + 11) / 12)
        add(PickWeapon(kAny, kAny, 10));
    int n = static_cast<int>(found.size());
    // Type 11 comes last and takes a place that the others left over. Below 20 in layer 0 the
    // quotient is 0. The size is read again because add may have kept nothing.
    if (high + n < airLimit && O(11) < high / 20) {
        add(PickWeapon(kAny, kAny, 11));
        n = static_cast<int>(found.size());
    }
    // Shuffling before the cut keeps the later rules from being the ones that lose. With a limit
    // of 12, high = 10 and 5 found, 2 survive; the early return above means at least one place is
    // left.
    if (high + n > airLimit) {
        for (int i = 0; i < n; ++i) {
            const int j = game_.Random(0, n - 1);
            if (i != j) std::swap(found[i], found[j]);
        }
        found.resize(static_cast<size_t>(airLimit - high));
    }
    for (int w : found) Append(1, w);
}

// Most of these ratios round up, so one enemy unit already calls for a purchase: T[4] = 7 gives (7
// + 3) / 4 = 2 for type 17 and (7 + 5) / 6 = 2 for type 18. Type 16 rounds down and needs ten
// units in layer 2.
void BRPCProductionPlanner::PickWeaponTypes13To18() {
    const auto& T = targetPerLayer;
    if (O(13) < (T[2] + 3) / 4) Append(1, PickWeapon(kAny, kAny, 13));
    if (O(14) + O(15) < (O(37) + 9) / 10)
        Append(1, PickWeapon(kAny, kAny, game_.Random(0, 1) != 0 ? 15 : 14));
    if (game_.GetRule(3) && O(16) < ownPerLayer[2] / 10) Append(1, PickWeapon(kAny, kAny, 16));
    if (O(17) < (T[4] + 3) / 4) Append(1, PickWeapon(kAny, kAny, 17));
    if (O(18) < (T[4] + 5) / 6) Append(1, PickWeapon(kAny, kAny, 18));
}

// Adds at most one engineer per run, when there is none or fewer than the wrecked buildings,
// whoever owns those. A wreck on the map lifts the purchase from row 2 to row 1.
void BRPCProductionPlanner::PickConstructionUnits() {
    int wrecked = 0;
    for (const BRPCBuilding& b : game_.Buildings())
        if (b.wrecked == 1) ++wrecked;
    const int have = ownPerRole[BRPCWeaponRole::Engineer];
    if (have == 0 || have < wrecked)
        Append(wrecked >= 1 ? 1 : 2, PickWeapon(BRPCWeaponRole::Engineer, kGround, kAny));
}

// Row of the i-th repetition of rules 5 and 7: the first to row 1, later ones to row 2; under
// threat a third of them move up to row 1.
static int RepeatRow(BRPCGame& g, bool threat, int i) {
    int row = i == 0 ? 1 : 2;
    // The draw happens under threat alone, so calm runs use no random number here.
    if (threat && g.Random(0, 2) == 0) row = 1;
    return row;
}

void BRPCProductionPlanner::PickWeaponTypes19And23() {
    const int have = O(19) + O(23);
    const int want = targetPerLayer[2] + 5;
    if (have >= want) return;
    // Half the budget caps the batch: T[2] = 12 wants 17, so 10 on hand leaves 7 missing, but a
    // budget of 8 allows 4. A budget of 0 or 1 buys nothing.
    const int n = std::min(want - have, budget / 2);
    for (int i = 0; i < n; ++i) {
        int w = game_.Random(0, 3) != 0 ? PickWeapon(kAny, kAny, 19) : PickWeapon(kAny, kAny, 23);
        if (w < 0) w = PickWeapon(kAny, kAny, 19);
        if (w >= 0) Append(RepeatRow(game_, threat, i), w);
    }
}

void BRPCProductionPlanner::PickOccupationUnits() {
    // The smaller of the two figures counts, so a shortage in either one triggers buying. A troop
    // limit of 45 wants (45 + 9) / 10 = 5.
    const int m = std::min(O(37), static_cast<int>(ownPerRole[BRPCWeaponRole::Occupy]));
    const int wanted = (game_.GetTroopLimit(country) + 9) / 10;
    if (m >= wanted) return;
    const int n = std::min(wanted - m, budget / 2);
    for (int i = 0; i < n; ++i) {
        const int w = PickWeapon(BRPCWeaponRole::Occupy, kAny, 37);
        // m stays fixed during the loop, so the batch is graded by the starting count: with wanted
        // = 5, m = 2 puts all of it in row 3, while m = 1 puts the first in row 1 and the others
        // in row 2.
        if (w >= 0) Append(m >= wanted / 2 ? 3 : (i == 0 ? 1 : 2), w);
    }
}

void BRPCProductionPlanner::PickWeaponTypes24To26() {
    const int have = O(24) + O(25) + O(26);
    const int tanks = O(19) + O(23);
    if (have >= tanks) return;
    const int n = std::min(tanks - have, budget / 3);
    for (int i = 0; i < n; ++i) {
        // Seven outcomes: one gives type 25, three give 26 and three give 24.
        const int r = game_.Random(0, 6);
        const int w = PickWeapon(kAny, kAny, r == 0 ? 25 : r <= 3 ? 26 : 24);
        if (w >= 0) Append(RepeatRow(game_, threat, i), w);
    }
}

void BRPCProductionPlanner::PickWeaponTypes28To30() {
    const int have = O(28) + O(29) + O(30);
    const int wanted = (targetPerLayer[0] + targetPerLayer[1] + 2) / 3;
    if (have >= wanted) return;
    // Rounded up, so even a budget of 1 allows one purchase. With 10 enemy units in layers 0 and
    // 1, wanted is 4; have = 1 and a budget of 12 give n = 3, and 1 < (3 + 1) / 2 puts the batch
    // in row 1.
    const int n = std::min(wanted - have, (budget + 3) / 4);
    const int row = have < (n + 1) / 2 ? 1 : 2;
    for (int i = 0; i < n; ++i) {
        const int r = game_.Random(0, 2);
        Append(row, PickWeapon(kAny, kAny, r == 0 ? 28 : r == 1 ? 30 : 29));
    }
}

void BRPCProductionPlanner::PickWeaponType22() {
    if (!game_.GetRule(3)) return;
    const int inPlay = CountriesInPlay(false, false);
    if (O(22) < std::max((O(19) + O(23)) / 4, inPlay))
        Append(O(22) < inPlay ? 1 : 2, PickWeapon(kAny, kAny, 22));
}

void BRPCProductionPlanner::PickWeaponType35() {
    if (!game_.GetRule(3) || otherAirports < 1) return;
    if (O(35) < CountriesInPlay(true, false)) Append(2, PickWeapon(kAny, kAny, 35));
}

void BRPCProductionPlanner::PickWeaponType36() {
    // Units of type 36 are taken out of the layer count before the division: 26 units with O(36) =
    // 2 give (24 + 7) / 8 = 3.
    const int wanted = (ownPerLayer[2] - O(36) + 7) / 8;
    if (O(36) < wanted) Append(O(36) < (wanted - O(36) + 1) / 2 ? 1 : 2, PickWeapon(kAny, kAny, 36));
}

void BRPCProductionPlanner::PickWeaponTypes20And21() {
    const int have = O(20) + O(21);
    if (have < O(37) / 4)
        Append(have == 0 ? 1 : 2, PickWeapon(kAny, kAny, game_.Random(0, 2) != 0 ? 20 : 21));
}

// Draws one type and gives up if the target has nothing in the layers tested for it; no second
// type is drawn.
void BRPCProductionPlanner::PickWeaponTypes27To33() {
    static const int kTypes[4] = {27, 31, 32, 33};
    const int t = kTypes[game_.Random(0, 3)];
    if (t == 31 && targetPerLayer[0] == 0 && targetPerLayer[1] == 0) return;
    if (t == 32 && targetPerLayer[3] == 0) return;
    Append(O(t) != 0 ? 3 : 2, PickWeapon(kAny, kAny, t));
}

void BRPCProductionPlanner::PickWeaponTypes48And49() {
    int carried = 0, rotor = 0;
    for (int s = 0; s < SlotCount(country); ++s) {
        const uint8_t c = game_.TroopWeapon(*game_.GetTroop(country, s)).carriedClass;
        if (c & (kCarriedAircraft | kCarriedVtol | kCarriedHeli)) ++carried;
        if (c & (kCarriedVtol | kCarriedHeli)) ++rotor;
    }
    // Type 49 is reached only when 48 is short and cannot be picked. Seven matching units want (7
    // + 5) / 6 = 2.
    if (O(48) >= (carried + 5) / 6) return;
    const int w = PickWeapon(kAny, kAny, 48);
    if (w >= 0) {
        Append(O(48) != 0 ? 3 : 1, w);
        return;
    }
    if (O(49) < (rotor + 5) / 6) Append(O(49) != 0 ? 3 : 1, PickWeapon(kAny, kAny, 49));
}

void BRPCProductionPlanner::PickWeaponTypes50And52() {
    const BRPCCountry& me = game_.GetCountry(country);
    const int requests = GetCountryAi(me, BRPCCountryAiField::RequestCount);
    // With no transport requests the smaller bound is 0 and the map scan is skipped.
    if (O(50) + O(52) >= std::min((game_.GetTroopLimit(country) + 19) / 20, (requests + 5) / 6)) return;
    const bool anyPort = !game_.GetRule(6) && game_.GetRule(26);
    std::vector<int> entries;
    for (int r = 0; r < game_.MapHeight(); ++r) {
        for (int c = 0; c < game_.MapWidth(); ++c) {
            // Hexes without a foot route to the target's home are left out, as troops landed there
            // could not walk on.
            if (game_.GetHomeDistance(target, kFootMoveType, c, r) < 0) continue;
            const int kind = game_.GetLand(game_.TerrainAt(c, r).terrain).kind;
            if (kind == kLandShallows) {
                entries.push_back(50);
            } else if (kind == kLandPort) {
                const BRPCBuilding* b = game_.BuildingOnHex(c, r);
                const int owner = b ? b->owner - 1 : -1;
                // Owners are stored plus 1, so a port without an owner gives -1 and counts only
                // under anyPort.
                if (anyPort || (owner >= 0 && owner < kCountryCount && game_.IsAllied(country, owner)))
                    entries.push_back(52);
            }
        }
    }
    if (entries.empty()) return;
    // There is one entry per hex, so the draw follows the coast: 30 shallows and 10 ports give
    // type 52 one time in four.
    Append(1, PickWeapon(kAny, kAny, entries[game_.Random(0, static_cast<int>(entries.size()) - 1)]));
}

void BRPCProductionPlanner::PickNavalUnits() {
    const auto& T = targetPerLayer;
    auto put = [this](int sum, int w) { Append(sum != 0 ? 3 : 1, w); };
    int sum = O(40) + O(41) + O(42);
    // The added 4 keeps this group wanted even against a target with nothing in layers 0 and 1.
    if (sum < (T[0] + T[1]) / 4 + 4) {
        int t = game_.Random(0, 1) != 0 ? 42 : 40;
        // The second draw halves the share of 42, leaving 40 at one half and 41 and 42 at a
        // quarter each.
        if (t == 42 && game_.Random(0, 1) == 0) t = 41;
        int w = PickWeapon(kAny, kAny, t);
        if (w < 0 && t == 41) w = PickWeapon(kAny, kAny, 42);
        put(sum, w);
    }
    sum = O(45) + O(46);
    if (sum < T[3] / 2) put(sum, PickWeapon(kAny, kAny, game_.Random(0, 1) != 0 ? 46 : 45));
    // Type 45 counts in this sum and in the one before.
    sum = O(43) + O(44) + O(45);
    if (sum < T[4]) {
        int t = game_.Random(0, 1) != 0 ? 45 : 44;
        if (t == 44 && game_.Random(0, 1) == 0) t = 43;
        int w = PickWeapon(kAny, kAny, t);
        if (w < 0 && t == 43) w = PickWeapon(kAny, kAny, 44);
        put(sum, w);
    }
    if (O(53) < ownPerLayer[3] / 12) put(O(53), PickWeapon(kAny, kAny, 53));
    sum = O(54) + O(55);
    if (sum < T[3] / 4) {
        int w = game_.Random(0, 3) != 0 ? PickWeapon(kAny, kAny, 54) : PickWeapon(kAny, kAny, 55);
        if (w < 0) w = PickWeapon(kAny, kAny, 54);
        put(sum, w);
    }
}
