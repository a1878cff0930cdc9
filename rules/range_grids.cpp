/*
 * Builds the flag grids that movement ranges step on, and keeps one set per side until the game
 * changes. A caller turns its mover's class and layer into keys with TargetKey and LayerKey and
 * hands them to Side. Under the lock, Side compares generation and stamp and has BuildPresence
 * make a new set when either differs. It then paints zones and interception areas over a copy of
 * the relation flags, once per key pair. Both painters work from the enemy list that BuildPresence
 * fills, so presence has to come first.
 */
#include "rules/range_grids.h"

#include <algorithm>

#include "game/game.h"
#include "rules/combat_values.h"
#include "rules/hex_walk.h"
#include "rules/move_range.h"

namespace {

bool InPlayOnGrid(const BRPCTroop& t) { return t.state == 1 && t.pending == 0 && !t.IsOffGrid(); }

bool TakesPart(const BRPCGame& g, int side) {
    // The civilian list has no player or participation to test, so it is answered before the
    // country lookup.
    if (side == kCivilianList) return true;
    const BRPCCountry& c = g.GetCountry(side);
    return c.player != 0 && c.participation == 1;
}

// What the grids read from the game besides the troops and the recon grid, which the change
// hooks cover; a set whose stamp differs is rebuilt even when no hook ran.
BRPCSideGrids::Stamp MakeStamp(const BRPCGame& g, int country) {
    BRPCSideGrids::Stamp s{};
    size_t n = 0;
    auto put = [&](int64_t v) {
        // Values past the end are dropped without a sign. With nine side lists and eight countries
        // the stamp uses 42 of its 50 entries: 4 sizes, 7 rules, 26 for the sides and 5 below.
        // Raise kStampSize before adding more than eight.
        if (n < s.size()) s[n++] = v;
    };
    put(g.MapWidth());
    put(g.MapHeight());
    put(g.Visibility().Width());
    put(g.Visibility().Height());
    for (int rule : {1, 2, 3, 10, 11, 17, 31}) put(g.GetRule(rule));
    for (int side = 0; side < kSideLists; ++side) {
        // The shift binds tighter than the bitwise or, so bit 0 is taking part and bit 1 is
        // allied: 3 means both, 2 an ally that takes no part.
        put(TakesPart(g, side) | g.IsAllied(side, country) << 1);
        put(g.Troops().List(side).count);
        if (side < kCountryCount) put(g.Troops().List(kMissileListBase + side).count);
    }
    const std::vector<BRPCBuilding>& buildings = const_cast<BRPCGame&>(g).Buildings();
    put(static_cast<int64_t>(buildings.size()));
    // The address catches a list that was reallocated while its size stayed the same.
    put(static_cast<int64_t>(reinterpret_cast<uintptr_t>(buildings.data())));
    put(g.GetWeaponCount());
    put(g.GetWeaponTypeCount());
    put(g.GetLandCount());
    return s;
}

// Relation flags, layer mask and the unit lists of the side.
void BuildPresence(const BRPCGame& g, BRPCSideGrids& s) {
    const size_t n = static_cast<size_t>(s.width) * static_cast<size_t>(s.height);
    s.flags.assign(n, 0);
    s.mask.assign(n, 0);
    const bool stacking = g.GetRule(17) == 1;
    for (int side = 0; side < kSideLists; ++side) {
        if (!TakesPart(g, side)) continue;
        // Own is tested before allied, so the viewer's units count as own whatever IsAllied says
        // about a country and itself.
        const uint8_t relation = side == s.country             ? kRangeOwn
                                 : g.IsAllied(side, s.country) ? kRangeAllied
                                                               : kRangeEnemy;
        const uint16_t bit = relation == kRangeOwn      ? kMaskOwn
                             : relation == kRangeAllied ? kMaskAllied
                                                        : kMaskEnemy;
        // Countries have a second list for their missiles; the civilian side has only the one.
        for (int pass = 0; pass < (side < kCountryCount ? 2 : 1); ++pass) {
            const int l = pass == 0 ? side : kMissileListBase + side;
            const BRPCTroopList& tl = g.Troops().List(l);
            for (int i = 0; i < tl.count; ++i) {
                const BRPCTroop& t = tl.slots[i];
                if (!InPlayOnGrid(t) || t.col >= s.width || t.row >= s.height) continue;
                // Unseen enemies are left out of flags, mask and list alike, so a range can't give
                // away their position.
                if (relation == kRangeEnemy && !g.IsTroopSeenBy(s.country, l, i)) continue;
                const int cell = t.col + t.row * s.width;
                // Under stacking each layer gets its own mask bits, so a unit on layer 2 sets its
                // relation bit two places higher. Otherwise all units share the unshifted bit.
                const int shift = stacking ? g.TroopWeapon(t).layer : 0;
                s.flags[cell] |= relation;
                s.mask[cell] |= static_cast<uint16_t>(bit << shift);
                const BRPCSideGrids::Unit u{cell, static_cast<int16_t>(l), static_cast<int16_t>(i)};
                if (relation == kRangeOwn)
                    s.own.push_back(u);
                else if (relation == kRangeEnemy && l < kMissileListBase)
                    s.enemies.push_back(u);
            }
        }
    }
    const std::vector<BRPCBuilding>& buildings = const_cast<BRPCGame&>(g).Buildings();
    // Each row is counted one place too high, so the running sum turns counts into starts. Rows
    // with 2, 0 and 1 buildings give 0, 2, 2, 3: row 0 owns entries 0 and 1, row 1 none, row 2
    // entry 2.
    s.buildingRowStart.assign(static_cast<size_t>(s.height) + 1, 0);
    for (const BRPCBuilding& b : buildings)
        if (g.IsOnMap(b.col, b.row)) ++s.buildingRowStart[b.row + 1];
    for (int r = 0; r < s.height; ++r) s.buildingRowStart[r + 1] += s.buildingRowStart[r];
    s.buildingsByRow.assign(s.buildingRowStart[s.height], 0);
    // The write positions advance as rows fill, so they are a copy; buildingRowStart must keep the
    // row starts for readers.
    std::vector<int32_t> fill(s.buildingRowStart.begin(), s.buildingRowStart.end() - 1);
    for (size_t i = 0; i < buildings.size(); ++i)
        if (g.IsOnMap(buildings[i].col, buildings[i].row))
            s.buildingsByRow[fill[buildings[i].row]++] = static_cast<int32_t>(i);
    std::stable_sort(
        s.own.begin(), s.own.end(),
        [](const BRPCSideGrids::Unit& a, const BRPCSideGrids::Unit& b) { return a.cell < b.cell; });
}

// Around every seen enemy: zone of control when it exerts one over the target class (key 7:
// every enemy alike), else next-to-enemy; under stacking a zone also covers its own hex.
void PaintZoc(const BRPCGame& g, BRPCSideGrids& s, int targetKey, std::vector<uint8_t>& out) {
    const bool rule1 = g.GetRule(1) == 1;
    const bool byClass = rule1 && g.GetRule(2) == 1;
    const bool stacking = g.GetRule(17) == 1;
    std::vector<uint8_t>& exerts = s.exerts[targetKey];
    // A size mismatch means this key hasn't been settled yet. The answers don't depend on the
    // layer key, so later grids of the same target key reuse them.
    if (exerts.size() != s.enemies.size()) {
        exerts.resize(s.enemies.size());
        for (size_t i = 0; i < s.enemies.size(); ++i) {
            const BRPCSideGrids::Unit& e = s.enemies[i];
            // With rule 1 off no enemy exerts a zone and each gets next-to-enemy marks only. With
            // rule 1 on and rule 2 off, each one exerts a zone.
            exerts[i] = byClass ? g.GetTroop(e.list, e.index)->CanAttackClass(g, targetKey) : rule1;
        }
    }
    const int w = s.width;
    const int h = s.height;
    for (size_t i = 0; i < s.enemies.size(); ++i) {
        const int cell = s.enemies[i].cell;
        const uint8_t around = exerts[i] ? kRangeZoc : kRangeNextToEnemy;
        const int c = cell % w;
        const int r = cell / w;
        // Odd rows sit half a hex to the right. From column 4 the upper neighbours are columns 4
        // and 5 in row 3, but 3 and 4 in row 2.
        const int cp = c + (r & 1);
        const int next[6][2] = {{c - 1, r},      {c + 1, r},  {cp - 1, r - 1},
                                {cp - 1, r + 1}, {cp, r - 1}, {cp, r + 1}};
        for (const auto& n : next)
            if (static_cast<unsigned>(n[0]) < static_cast<unsigned>(w) &&
                static_cast<unsigned>(n[1]) < static_cast<unsigned>(h))
                out[n[0] + n[1] * w] |= around;
        if (exerts[i] && stacking) out[cell] |= kRangeZoc;
    }
}

// The interception areas of the seen enemies against a mover of the layer.
void PaintIntercept(const BRPCGame& g, BRPCSideGrids& s, int layer, std::vector<uint8_t>& out) {
    // Radii depend on the mover's layer and not on its target key, so they are worked out once and
    // shared by the grids of all target keys.
    std::vector<uint8_t>& radius = s.interceptRadius[layer];
    if (radius.size() != s.enemies.size()) {
        radius.assign(s.enemies.size(), 0);
        for (size_t i = 0; i < s.enemies.size(); ++i) {
            const BRPCSideGrids::Unit& e = s.enemies[i];
            const BRPCTroop& t = *g.GetTroop(e.list, e.index);
            const int z = g.GetWeaponType(g.TroopWeapon(t).weaponType).zocRadius[layer];
            if (z <= 0) continue;
            int r = std::min(MaxArmRangeVs(g, e.list, e.index, layer), z);
            // The smallest of the three limits wins: arm range 5, zone radius 3 and search range 2
            // give 3 above and 2 here. An enemy without a reaching arm skips the search range.
            if (r > 0) r = std::min({r, t.GetSearchRange(g, layer), z});
            radius[i] = static_cast<uint8_t>(std::max(r, 0));
        }
    }
    for (size_t i = 0; i < s.enemies.size(); ++i) {
        if (radius[i] == 0) continue;
        const int cell = s.enemies[i].cell;
        // Works row by row over the part of the disc inside the map, so the inner loop needs no
        // bounds test.
        ForEachDiscRow(s.width, s.height, cell % s.width, cell / s.width, radius[i],
                       [&](int y, int first, int last) {
                           uint8_t* p = &out[static_cast<size_t>(y) * s.width];
                           for (int x = first; x <= last; ++x) p[x] |= kRangeIntercept;
                       });
    }
}

}  // namespace

int BRPCRangeGrids::TargetKey(const BRPCGame& game, int targetClass) {
    if (game.GetRule(1) != 1 || game.GetRule(2) != 1) return BRPCSideGrids::kTargetKeys - 1;
    // A class outside 0 to 6 gives -1, which Side answers with a null set, so callers have to be
    // ready for null.
    return targetClass >= 0 && targetClass < 7 ? targetClass : -1;
}

int BRPCRangeGrids::LayerKey(const BRPCGame& game, int layer, uint16_t weaponFlags) {
    // Key 5 makes Side skip PaintIntercept.
    if (game.GetRule(31) != 1 || (weaponFlags & kWeaponDetectLayer6)) return BRPCSideGrids::kLayerKeys - 1;
    return layer >= 0 && layer < BRPCSideGrids::kMoverLayers ? layer : -1;
}

std::shared_ptr<const BRPCSideGrids> BRPCRangeGrids::Side(const BRPCGame& game, int country, int targetKey,
                                                          int layerKey, const uint8_t*& step) {
    step = nullptr;
    if (country < 0 || country >= kSideLists || targetKey < 0 || targetKey >= BRPCSideGrids::kTargetKeys ||
        layerKey < 0 || layerKey >= BRPCSideGrids::kLayerKeys)
        return nullptr;
    const BRPCSideGrids::Stamp stamp = MakeStamp(game, country);
    std::lock_guard<std::mutex> lock(mutex_);
    // Read before building starts. If Invalidate runs meanwhile, the set carries the older number
    // and the next call replaces it.
    const uint64_t generation = generation_.load(std::memory_order_relaxed);
    std::shared_ptr<BRPCSideGrids>& slot = sides_[country];
    if (!slot || slot->generation != generation || slot->stamp != stamp) {
        auto set = std::make_shared<BRPCSideGrids>();
        set->generation = generation;
        set->stamp = stamp;
        set->width = game.MapWidth();
        set->height = game.MapHeight();
        set->country = country;
        BuildPresence(game, *set);
        slot = std::move(set);
    }
    // A set is shared read-only with the ranges once handed out; only the grids built here on
    // demand are added to it, each once and under the lock.
    BRPCSideGrids& s = *slot;
    std::vector<uint8_t>& grid = s.step[targetKey][layerKey];
    // An empty grid means not built yet. On a map without hexes the flags are empty too, so
    // nothing is built and step stays null although a set is returned.
    if (grid.empty() && !s.flags.empty()) {
        // Painting goes onto a copy because the plain relation flags are the base for the other
        // key pairs. The result is moved in only when complete.
        std::vector<uint8_t> built = s.flags;
        PaintZoc(game, s, targetKey, built);
        if (layerKey < BRPCSideGrids::kMoverLayers) PaintIntercept(game, s, layerKey, built);
        grid = std::move(built);
    }
    step = grid.empty() ? nullptr : grid.data();
    return slot;
}
