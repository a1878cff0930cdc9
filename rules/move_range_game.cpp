// The movement range read from the running game: terrain costs with the building adjustments,
// the zone-of-control pass over the troops in play, and the map marks.
#include "game/game.h"
#include "rules/combat_values.h"
#include "rules/move_range.h"
#include "rules/range_grids.h"
#include "rules/troops_in_play.h"

namespace {

// A troop counts for the grids when its state is 1, nothing is pending on it and it stands on a
// hex. The same test decides which troops contribute and whether the mover itself has to be taken
// out of the shared grids.
bool InPlayOnGrid(const BRPCTroop& t) { return t.state == 1 && t.pending == 0 && !t.IsOffGrid(); }

// The civilian list takes part without a check; a country needs a non-zero player and
// participation 1. Sides that fail this add neither units nor zones of control to a range.
bool TakesPart(const BRPCGame& g, int side) {
    if (side == kCivilianList) return true;
    const BRPCCountry& c = g.GetCountry(side);
    return c.player != 0 && c.participation == 1;
}

}  // namespace

// List and index must name an existing troop, because the record is dereferenced unchecked. The
// fields are filled after Reset, so it cannot overwrite them. Budget and zocPass do not come from
// the troop; the user sets them before Compute.
BRPCMoveRange::BRPCMoveRange(const BRPCGame& game, int list_, int index_) : game_(&game) {
    Reset();
    list = list_;
    index = index_;
    const BRPCTroop& t = *game.GetTroop(list_, index_);
    const BRPCWeapon& w = game.TroopWeapon(t);
    originCol = t.col;
    originRow = t.row;
    moveType = w.moveType;
    carriedClass = w.carriedClass;
    weaponFlags = w.flags;
    layer = w.layer;
    targetClass = w.GetTargetClass();
}

// With index -1 there is no troop to look up: FillCosts then lists no blocked buildings and no
// unit is left out as being the mover itself. The layer doubles as the target class, since there
// is no weapon to ask.
void BRPCMoveRange::InitExplicit(const BRPCGame& game, int country, int col, int row, int moveType_,
                                 int layer_) {
    game_ = &game;
    Reset();
    list = country;
    index = -1;
    originCol = col;
    originRow = row;
    moveType = moveType_;
    layer = layer_;
    targetClass = layer_;
}

void BRPCMoveRange::FillCosts() {
    const BRPCGame& g = *game_;
    terrain_.width = g.MapWidth();
    terrain_.height = g.MapHeight();
    terrain_.cells = &g.TerrainAt(0, 0);
    // The cost table has 256 rows, so a longer land list is cut there.
    const int lands = std::min(g.GetLandCount(), 256);
    // Indexes beyond the land list stay impassable (the table starts zeroed).
    for (int i = 0; i < lands; ++i)
        for (int road = 0; road < 2; ++road)
            terrain_.cost[i][road] = static_cast<uint8_t>(g.GetLandMoveCost(i, road != 0, moveType));
    // The list survives from the previous compute, so it is emptied even for movers that no
    // building can block.
    terrain_.blocked.clear();
    if (index < 0) return;
    const BRPCWeapon& w = g.TroopWeapon(*g.GetTroop(list, index));
    const bool land = w.layer == 2 && GetWeaponMoveGroup(w) != 3;
    const bool sea = w.layer == 3 || w.layer == 4;
    if (!land && !sea) return;
    const std::vector<BRPCBuilding>& buildings = const_cast<BRPCGame&>(g).Buildings();
    auto consider = [&](const BRPCBuilding& b) {
        const int kind = g.BuildingLand(b).kind;
        // Building owners are stored one-based with 0 for nobody. For a mover of list 2, owner 3
        // is its own side, while owner 5 means list 4 and is foreign unless the two are allied.
        const bool foreign = b.owner != 0 && b.owner - 1 != list && !g.IsAllied(list, b.owner - 1);
        bool block = false;
        // A foreign bridge stops both land and sea movers, but an unusable one stops land movers
        // alone. Dams and tunnels ignore ownership and stop land movers when unusable.
        if (kind == kLandBridge)
            block = land ? (!b.IsUsable() || foreign) : foreign;
        else if (kind == kLandDam || kind == kLandTunnel)
            block = land && !b.IsUsable();
        if (block) terrain_.blocked.push_back(g.HexIndex(b.col, b.row));
    };
    // Hexes beyond the budget are never tried; GetTerrainCost answers them on its own.
    const bool windowed = budget < terrain_.width + terrain_.height;
    // This branch depends on UseSideGrids having run before FillCosts in the same Compute. Rows
    // outside the budget are skipped and the row range is clamped to the map, because it indexes
    // buildingRowStart.
    if (windowed && side_) {
        // The side's grids list the buildings by row.
        const int last = std::min(terrain_.height - 1, originRow + budget);
        for (int r = std::max(0, originRow - budget); r <= last; ++r)
            for (int k = side_->buildingRowStart[r]; k < side_->buildingRowStart[r + 1]; ++k)
                consider(buildings[side_->buildingsByRow[k]]);
        return;
    }
    for (const BRPCBuilding& b : buildings) {
        // A building off the map has no valid cell index, so it must be dropped before consider
        // calls HexIndex.
        if (!g.IsOnMap(b.col, b.row)) continue;
        if (windowed && std::abs(b.row - originRow) > budget) continue;
        consider(b);
    }
}

// Answers for a single hex by scanning all buildings, without the budget window that FillCosts
// applies. The two hold the same blocking rule and have to change together, or a hex would get
// different answers inside and outside the window.
bool BRPCMoveRange::BlockedByBuilding(int col, int row) const {
    if (!game_ || index < 0) return false;
    const BRPCGame& g = *game_;
    const BRPCWeapon& w = g.TroopWeapon(*g.GetTroop(list, index));
    const bool land = w.layer == 2 && GetWeaponMoveGroup(w) != 3;
    const bool sea = w.layer == 3 || w.layer == 4;
    if (!land && !sea) return false;
    for (const BRPCBuilding& b : const_cast<BRPCGame&>(g).Buildings()) {
        if (b.col != col || b.row != row) continue;
        const int kind = g.BuildingLand(b).kind;
        const bool foreign = b.owner != 0 && b.owner - 1 != list && !g.IsAllied(list, b.owner - 1);
        if (kind == kLandBridge && (land ? (!b.IsUsable() || foreign) : foreign)) return true;
        if ((kind == kLandDam || kind == kLandTunnel) && land && !b.IsUsable()) return true;
    }
    return false;
}

// The contribution of one troop in play to the range's grids; false for a troop that counts
// for nothing (not in play, the mover itself, an enemy the mover does not see).
bool BRPCMoveRange::UnitOf(int side, int l, int slot, BRPCRangeUnit& u) const {
    const BRPCGame& g = *game_;
    const BRPCTroop& t = *g.GetTroop(l, slot);
    if (!InPlayOnGrid(t) || (l == list && slot == index)) return false;
    const bool stacking = g.GetRule(17) == 1;
    const BRPCWeapon& w = g.TroopWeapon(t);
    // Without stacking all units share mask layer 0, which matches MaskLayer on the reading side.
    // With it, an own unit on layer 2 gets 32 << 2 = 128.
    const int shift = stacking ? w.layer : 0;
    u = BRPCRangeUnit{};
    u.col = t.col;
    u.row = t.row;
    if (side == list) {
        u.relationFlag = kRangeOwn;
        u.maskBits = static_cast<uint16_t>(kMaskOwn << shift);
        return true;
    }
    if (g.IsAllied(side, list)) {
        u.relationFlag = kRangeAllied;
        u.maskBits = static_cast<uint16_t>(kMaskAllied << shift);
        return true;
    }
    // Visibility is tested for enemies alone; own and allied units have already returned above.
    if (!g.IsTroopSeenBy(list, l, slot)) return false;
    u.relationFlag = kRangeEnemy;
    u.maskBits = static_cast<uint16_t>(kMaskEnemy << shift);
    // Enemy missiles occupy their hex but put no zone of control and no interception area around
    // it.
    if (l >= kMissileListBase) return true;
    // Rule 1 switches zones of control on; with rule 2 as well, the enemy must also be able to
    // attack the mover's target class. An enemy that fails this still marks its surroundings, as
    // kRangeNextToEnemy.
    const bool exerts = g.GetRule(1) == 1 && (g.GetRule(2) != 1 || t.CanAttackClass(g, targetClass));
    u.aroundFlag = exerts ? kRangeZoc : kRangeNextToEnemy;
    u.zocOnOwnHex = exerts && stacking;
    if (g.GetRule(31) == 1 && !(weaponFlags & kWeaponDetectLayer6) && layer >= 0 && layer < kLayerCount) {
        const int z = g.GetWeaponType(w.weaponType).zocRadius[layer];
        if (z > 0) {
            // The radius is the smallest of the weapon's zone radius, its arm range and the
            // troop's search range. With zone 4, arm range 3 and search range 2, r goes from 3 to
            // 2. The search range is not asked when the arm range is already 0.
            int r = std::min(MaxArmRangeVs(g, l, slot, layer), z);
            if (r > 0) r = std::min({r, t.GetSearchRange(g, layer), z});
            u.interceptRadius = std::max(r, 0);
        }
    }
    return true;
}

void BRPCMoveRange::MarkZoc(Inputs& in, const BRPCTroopsInPlay* inPlay) {
    const BRPCGame& g = *game_;
    // Hexes farther than the budget from the origin are never tried, so troops whose reach
    // ends before them are left out; a read beyond the window runs the whole pass again (its
    // writes are ORs, so repeating them changes nothing).
    int reach = 1;
    // The reach is the largest zone radius against the mover's layer, and at least 1 for the
    // adjacent hexes. With budget 6 and a largest radius of 3 the limit is 9: an enemy 9 hexes
    // away can still touch a hex 6 away. A limit of -1 means no window.
    for (int i = 0; i < g.GetWeaponTypeCount(); ++i)
        reach = std::max<int>(reach, g.GetWeaponType(i).zocRadius[layer % kLayerCount]);
    const int limit = budget < terrain_.width + terrain_.height ? budget + reach : -1;
    bool skipped = false;
    if (inPlay && limit >= 0 && inPlay->Height() == terrain_.height) {
        int near = 0;
        for (int r = std::max(0, originRow - limit); r <= std::min(terrain_.height - 1, originRow + limit);
             ++r)
            for (const BRPCTroopsInPlay::Entry& e : inPlay->Row(r)) {
                // Entries in the window are counted before the participation test, so the
                // comparison with Count below tells whether any troop was left out for distance,
                // not for its side.
                if (HexDistance({originCol, originRow}, {e.col, r}) > limit) continue;
                ++near;
                if (!TakesPart(g, e.side)) continue;
                BRPCRangeUnit u;
                if (UnitOf(e.side, e.list, e.index, u)) in.units.push_back(u);
            }
        skipped = near < inPlay->Count();
    } else {
        for (int side = 0; side < kSideLists; ++side) {
            if (!TakesPart(g, side)) continue;
            // Lists below kCountryCount have a second list for their missiles at kMissileListBase;
            // the remaining sides have one list.
            for (int pass = 0; pass < (side < kCountryCount ? 2 : 1); ++pass) {
                const int l = pass == 0 ? side : kMissileListBase + side;
                const BRPCTroopList& tl = g.Troops().List(l);
                for (int i = 0; i < tl.count; ++i) {
                    const BRPCTroop& t = tl.slots[i];
                    // State and row share the record's first cache line; the rest is read only for
                    // troops near the window.
                    if (t.state != 1) continue;
                    if (limit >= 0 && (std::abs(t.row - originRow) > limit ||
                                       HexDistance({originCol, originRow}, {t.col, t.row}) > limit)) {
                        skipped = true;
                        continue;
                    }
                    if (!InPlayOnGrid(t)) continue;
                    BRPCRangeUnit u;
                    if (UnitOf(side, l, i, u)) in.units.push_back(u);
                }
            }
        }
    }
    in.windowComplete = !skipped;
    // The callback captures this range and walks all lists without a window, so it must not be
    // called after the range is gone. It appends to the vector it is given and does not clear it.
    in.complete = [this](std::vector<BRPCRangeUnit>& out) {
        const BRPCGame& game = *game_;
        for (int side = 0; side < kSideLists; ++side) {
            if (!TakesPart(game, side)) continue;
            for (int pass = 0; pass < (side < kCountryCount ? 2 : 1); ++pass) {
                const int l = pass == 0 ? side : kMissileListBase + side;
                for (int i = 0; i < game.Troops().List(l).count; ++i) {
                    BRPCRangeUnit u;
                    if (UnitOf(side, l, i, u)) out.push_back(u);
                }
            }
        }
    };
}

// Takes the game's per-side grids for the mover, and what the other units on the mover's own
// hex make of it; false when they do not cover this mover.
bool BRPCMoveRange::UseSideGrids() {
    const BRPCGame& g = *game_;
    const int targetKey = BRPCRangeGrids::TargetKey(g, targetClass);
    const int layerKey = BRPCRangeGrids::LayerKey(g, layer, weaponFlags);
    // A negative key means the shared tables have no entry for this mover. Returning false sends
    // Compute to MarkZoc.
    if (targetKey < 0 || layerKey < 0) return false;
    BRPCRangeGrids& grids = g.RangeGrids();
    const uint8_t* step = nullptr;
    std::shared_ptr<const BRPCSideGrids> side = grids.Side(g, list, targetKey, layerKey, step);
    // Cells are indexed by the map's width, so grids of another size would be read at the wrong
    // hexes.
    if (!side || !step || side->width != g.MapWidth() || side->height != g.MapHeight()) return false;
    moverCell_ = -1;
    if (index >= 0) {
        const BRPCTroop& me = *g.GetTroop(list, index);
        if (InPlayOnGrid(me) && g.IsOnMap(me.col, me.row)) {
            const int cell = g.HexIndex(me.col, me.row);
            const bool stacking = g.GetRule(17) == 1;
            // The mover is itself counted in its side's grids, so the own flag and the five
            // own-layer bits are removed here and rebuilt from the other own units on the hex. A
            // lone mover ends with neither; a companion on layer 3 under stacking puts back 32 <<
            // 3 = 256.
            uint8_t f = step[cell] & static_cast<uint8_t>(~kRangeOwn);
            uint16_t m = side->mask[cell] & static_cast<uint16_t>(~(0x1Fu * kMaskOwn));
            // The binary search needs side->own sorted by cell; the loop then walks the run of
            // units on this cell.
            auto it = std::lower_bound(side->own.begin(), side->own.end(), cell,
                                       [](const BRPCSideGrids::Unit& u, int c) { return u.cell < c; });
            for (; it != side->own.end() && it->cell == cell; ++it) {
                if (it->list == list && it->index == index) continue;
                const int shift = stacking ? g.TroopWeapon(*g.GetTroop(it->list, it->index)).layer : 0;
                f |= kRangeOwn;
                m |= static_cast<uint16_t>(kMaskOwn << shift);
            }
            moverCell_ = cell;
            moverFlags_ = f;
            moverMask_ = m;
        }
    }
    // Stored last, so a refusal above leaves side_ empty, as Compute reset it. The shared pointer
    // keeps the memory behind sideStep_ alive.
    side_ = std::move(side);
    sideStep_ = step;
    return true;
}

// The old shared grids are dropped first, then UseSideGrids runs before FillCosts, which reads its
// building rows. Units are gathered by MarkZoc only when the shared grids refuse the mover, and
// ComputeFrom gets the finished inputs.
void BRPCMoveRange::Compute(const BRPCTroopsInPlay* inPlay) {
    side_.reset();
    sideStep_ = nullptr;
    moverCell_ = -1;
    const bool shared = zocPass == 1 && UseSideGrids();
    FillCosts();
    Inputs in;
    in.terrain = &terrain_;
    in.stacking = game_->GetRule(17) == 1;
    const BRPCGame* g = game_;
    const int l = layer;
    const int country = list;
    // Layer and country are captured by value, so changing the range's fields after the compute
    // does not change these answers.
    in.friendlyAt = [g, l, country](int c, int r) { return g->IsFriendlyTroopAtHex(c, r, l, country); };
    if (zocPass == 1 && !shared) {
        // Swapping in the pooled vector reuses its capacity and avoids a fresh allocation per
        // compute.
        in.units.swap(TakeUnitBuffer());
        MarkZoc(in, inPlay);
    }
    ComputeFrom(std::move(in));
}

// The given bits are cleared over the whole map first, even when there are no grids, so old marks
// of this band do not linger. Other bits stay, which lets the normal and fast bands exist side by
// side.
void BRPCMoveRange::MarkCostBand(BRPCGame& game, int lo, int hi, uint16_t bits) const {
    game.ClearMarksEverywhere(bits);
    if (!HasGrids()) return;
    // Unreached hexes have cost -1 and ForEachReached does not visit them, so a band that includes
    // -1 needs a scan of the whole map.
    if (lo <= -1 && -1 <= hi) {
        for (int r = 0; r < height_; ++r)
            for (int c = 0; c < width_; ++c)
                if (GetCost(c, r) == -1) game.SetHexMark(c, r, bits);
    }
    ForEachReached([&](int c, int r, int cost) {
        if (lo <= cost && cost <= hi) game.SetHexMark(c, r, bits);
    });
}

// Works on marks already set: a hex in the normal or fast band (0x0001 or 0x0008) that lies in an
// interception area changes to 0x0002. It therefore has to run after the bands are marked.
void BRPCMoveRange::MarkInterceptHexes(BRPCGame& game) const {
    if (!HasGrids()) return;
    for (int r = 0; r < height_; ++r)
        for (int c = 0; c < width_; ++c) {
            if (!(game.MarkAt(c, r) & 0x0009) || !(GetFlags(c, r) & kRangeIntercept)) continue;
            game.ClearHexMark(c, r, 0x0009);
            game.SetHexMark(c, r, 0x0002);
        }
}

void BRPCMoveRange::UnmarkOccupied(BRPCGame& game, const std::function<bool(int, int)>& canBoard,
                                   const std::function<bool(int, int)>& canStow) const {
    if (!HasGrids()) return;
    const int l = MaskLayer();
    for (int r = 0; r < height_; ++r)
        for (int c = 0; c < width_; ++c) {
            // The origin keeps its mark whoever stands there; 0x000B covers the two bands and the
            // interception mark.
            if ((c == originCol && r == originRow) || !(game.MarkAt(c, r) & 0x000B)) continue;
            const uint16_t m = GetLayerMask(c, r);
            bool clear;
            // An own or allied unit on the mover's mask layer blocks the hex unless the mover can
            // be stowed or can board; a missing callback counts as no. Enemies are looked at only
            // when no such unit is there. For layer 2 the tested bits are 1056 << 2 = 4224 and 1
            // << 2 = 4.
            if (m & ((kMaskOwn | kMaskAllied) << l))
                clear = !(canStow && canStow(c, r)) && !(canBoard && canBoard(c, r));
            else
                clear = (m & (kMaskEnemy << l)) != 0;
            if (clear) game.ClearHexMark(c, r, 0x000B);
        }
}
