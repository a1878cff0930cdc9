// The home hex of a country, its headquarters hex and the home-distance maps.
#include <algorithm>
#include <vector>

#include "game/game.h"
#include "rules/move_range.h"
#include "rules/production.h"

namespace {
constexpr int kHomeDistanceBudget = 10000;
constexpr int kPlaceBonus = 100000;

BRPCHexPoint MapCentre(const BRPCGame& g) { return {g.MapWidth() / 2, g.MapHeight() / 2}; }

// The first hex in row order holding a capital building of the country.
BRPCHexPoint FindCapitalHex(const BRPCGame& g, int country) {
    // The whole map is scanned, so with several capitals the one in the lowest row wins, then the
    // one in the lowest column. The result is therefore the same on each call for the same map.
    for (int row = 0; row < g.MapHeight(); ++row) {
        for (int col = 0; col < g.MapWidth(); ++col) {
            const BRPCBuilding* b = g.BuildingOnHex(col, row);
            if (!b || g.GetLand(g.TerrainAt(col, row).terrain).kind != kLandCapital) continue;
            if (b->owner == country + 1) return {col, row};
        }
    }
    return kNoHex;
}

// The first headquarters troop in play of the country, in slot order, that passes the test.
template <typename Test>
BRPCHexPoint FindHeadquartersTroop(const BRPCGame& g, int country, Test test) {
    const BRPCTroopList& l = g.Troops().List(country);
    for (int s = 0; s < std::min(l.count, kTroopSlotsPerList); ++s) {
        const BRPCTroop& t = l.slots[s];
        if (IsTroopInPlay(t) && g.TroopWeapon(t).weaponType == kHeadquartersWeaponType && test(t))
            return {t.col, t.row};
    }
    return kNoHex;
}

// Two stowed troops and an income of 5 give 2 + 50 = 52. If the hex also carries a used place with
// an objective, the score is 100052.
int BuildingScore(BRPCGame& g, const BRPCBuilding& b) {
    int score = b.CountStowed() + g.BuildingLand(b).income * 10;
    if (g.IsOnMap(b.col, b.row)) {
        // Place numbers on a cell start at 1 and 0 means none, so the lookup uses p - 1 after the
        // upper bound is checked.
        const int p = g.CellAt(b.col, b.row).place;
        if (p != 0 && p <= kPlaceSlots && g.GetPlace(p - 1).IsUsed() && g.GetPlace(p - 1).objective != 0)
            score += kPlaceBonus;
    }
    return score;
}
}  // namespace

// Tries the capital, then any headquarters troop, then the best building, and falls back to the
// map centre. The country must be valid, which UpdateHomeHex checks. A tie may draw a random
// number, so two calls can differ.
BRPCHexPoint BRPCGame::FindHomeHex(int country) {
    BRPCHexPoint h = FindCapitalHex(*this, country);
    if (h.col >= 0) return h;
    h = FindHeadquartersTroop(*this, country, [](const BRPCTroop&) { return true; });
    if (h.col >= 0) return h;
    // The best-scoring building; among equal top scores the current home stays.
    std::vector<BRPCHexPoint> top;
    int best = 0;
    for (const BRPCBuilding& b : buildings_) {
        if (b.owner != country + 1) continue;
        const int score = BuildingScore(*this, b);
        // The empty test lets the first building in whatever its score. Scores 20, 52, 52 leave
        // the second and third in the list: 52 clears it, and the equality test below then adds
        // both.
        if (top.empty() || score > best) {
            top.clear();
            best = score;
        }
        if (score == best) top.push_back({b.col, b.row});
    }
    if (!top.empty()) {
        // Keeping the current home in a tie stops it from jumping at random between equal
        // buildings, which would also make the distance maps stale each time.
        const BRPCHexPoint current{countries_[country].homeCol, countries_[country].homeRow};
        for (const BRPCHexPoint& p : top)
            if (p == current) return p;
        return top[Random(0, static_cast<int>(top.size()) - 1)];
    }
    return MapCentre(*this);
}

BRPCHexPoint BRPCGame::FindHeadquartersHex(int country) const {
    BRPCHexPoint h = FindCapitalHex(*this, country);
    if (h.col >= 0) return h;
    // Objective bits 0 and 2 are preferred here: a value of 4 passes, a value of 2 doesn't. Any
    // headquarters troop will do in the second search. Unlike FindHomeHex, buildings are not
    // scored and nothing is random.
    h = FindHeadquartersTroop(*this, country, [](const BRPCTroop& t) { return (t.objective & 0x05) != 0; });
    if (h.col >= 0) return h;
    h = FindHeadquartersTroop(*this, country, [](const BRPCTroop&) { return true; });
    return h.col >= 0 ? h : MapCentre(*this);
}

void BRPCGame::UpdateHomeHex(int country) {
    if (country < 0 || country >= kCountryCount) return;
    const BRPCHexPoint h = FindHomeHex(country);
    BRPCCountry& c = countries_[country];
    if (h.col == c.homeCol && h.row == c.homeRow) return;
    // This only marks the maps. GetHomeDistance doesn't look at the mark, so it keeps answering
    // from the old home until FlushStaleDistanceMaps has run.
    distanceMaps_[country].valid = 0;
    c.homeCol = static_cast<uint16_t>(h.col);
    c.homeRow = static_cast<uint16_t>(h.row);
}

BRPCHexPoint BRPCGame::GetHomeHex(int country) const {
    if (country < 0 || country >= kCountryCount) return MapCentre(*this);
    return {countries_[country].homeCol, countries_[country].homeRow};
}

int BRPCGame::GetHomeDistance(int country, int moveType, int col, int row) {
    // Every side above 7 (target country 8 is "none") has the map centre as its home; those
    // sides share one set of maps.
    if (country < 0 || moveType < 0 || moveType >= kMoveTypeCount || !IsOnMap(col, row)) return -1;
    DistanceMaps& maps = country < kCountryCount ? distanceMaps_[country] : centreDistanceMaps_;
    std::vector<int>& map = maps.maps[moveType];
    const size_t hexes = static_cast<size_t>(MapWidth()) * static_cast<size_t>(MapHeight());
    // A flushed or never built map has size 0, so it is built here on first use for this move
    // type. A changed hex count also forces a rebuild.
    if (map.size() != hexes) {
        map.assign(hexes, -1);
        const BRPCHexPoint home = GetHomeHex(country);
        // With the home off the map, the entries stay at -1 and the map still counts as built.
        if (IsOnMap(home.col, home.row)) {
            BRPCMoveRange range;
            range.InitExplicit(*this, country, home.col, home.row, moveType, 0);
            // The settings must be in place before Compute runs. With zocPass at 0 the
            // zone-of-control pass is left out, so the stored costs don't follow the enemy's
            // positions.
            range.budget = kHomeDistanceBudget;
            range.zocPass = 0;
            range.Compute();
            range.CopyCosts(map.data());
        }
    }
    return map[HexIndex(col, row)];
}

void BRPCGame::FlushStaleDistanceMaps() {
    auto flush = [](DistanceMaps& d) {
        if (d.valid == 0)
            for (std::vector<int>& m : d.maps) std::vector<int>().swap(m);
        // Valid means not stale, rather than built: it is set even when there is no map yet.
        d.valid = 1;
    };
    for (DistanceMaps& d : distanceMaps_) flush(d);
    flush(centreDistanceMaps_);
}

void BRPCGame::InvalidateDistanceMaps() {
    for (DistanceMaps& d : distanceMaps_) d.valid = 0;
    centreDistanceMaps_.valid = 0;
}

// Appends to what the caller already has and returns only the number added. Capitals come first,
// then headquarters troops. A headquarters standing on its own capital puts the same hex in twice.
int BRPCGame::CollectHeadquarters(int country, std::vector<BRPCHexPoint>& out) const {
    const size_t before = out.size();
    for (const BRPCBuilding& b : buildings_)
        if (b.owner == country + 1 && BuildingLand(b).kind == kLandCapital) out.push_back({b.col, b.row});
    if (country >= 0 && country < kCountryCount) {
        const BRPCTroopList& l = troops_.List(country);
        for (int s = 0; s < std::min(l.count, kTroopSlotsPerList); ++s) {
            const BRPCTroop& t = l.slots[s];
            if (IsTroopInPlay(t) && TroopWeapon(t).weaponType == kHeadquartersWeaponType)
                out.push_back({t.col, t.row});
        }
    }
    return static_cast<int>(out.size() - before);
}
