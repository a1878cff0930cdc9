// Recon: building the visibility grid from the sight of units and buildings, and whether a side
// sees a unit.
#include "game/game.h"
#include "rules/hex_walk.h"

namespace {

// Skips the close recon or contact pass in AddSightPasses; the passes for layers 0-4 don't test
// for it.
constexpr int kNoPass = -1;

// The side a troop list sees for: its country (missiles included).
int ListSide(int list) { return list >= kMissileListBase ? list - kMissileListBase : list; }

bool InPlayOnGrid(const BRPCTroop& t) { return t.state == 1 && t.pending == 0 && !t.IsOffGrid(); }

}  // namespace

// Static and taking the game as an untyped pointer, so that BRPCSightRelations can carry it as a
// plain function.
uint16_t BRPCGame::SightAllianceMask(const void* game, int side) {
    return static_cast<uint16_t>(static_cast<const BRPCGame*>(game)->GetAllianceMask(side));
}

void BRPCGame::CreateSpatialGrids() {
    // Carries the addresses of this game and of one of its rule options, so both must stay in
    // place as long as the grid uses them.
    const BRPCSightRelations relations{this, &BRPCGame::SightAllianceMask, &rules_.options[4]};
    visibility_ = BRPCVisibilityMask(MapWidth(), MapHeight(), relations);
    zoc_ = BRPCZocMask(MapWidth(), MapHeight());
    jamming_ = BRPCJammingMask(MapWidth(), MapHeight());
    InvalidateRangeGrids();
}

// One side's passes around a hex: layers 0-4 at their radii (only the widest when layers 0-4
// share layer 0: the discs nest, so the bits are the same), then close recon and contact.
void BRPCGame::AddSightPasses(int side, int col, int row, const int (&radius)[kVisibilityLayers]) {
    BRPCVisibilityMask& v = visibility_;
    InvalidateRangeGrids();  // what each side sees decides which enemies count
    if (v.IsLayered()) {
        for (int layer = 0; layer < 5; ++layer) v.SetSeenDisc(side, col, row, radius[layer], layer);
    } else {
        // Radii 3, 5, 2, 0 and 1 become a single disc of radius 5 on layer 0.
        int widest = radius[0];
        for (int layer = 1; layer < 5; ++layer) widest = std::max(widest, radius[layer]);
        v.SetSeenDisc(side, col, row, widest, 0);
    }
    for (int layer = kCloseReconLayer; layer < kVisibilityLayers; ++layer)
        if (radius[layer] != kNoPass) v.SetSeenDisc(side, col, row, radius[layer], layer);
}

// Sight is given from the hex passed in, which need not be the troop's stored one. It is only
// added: what the troop saw from an earlier hex remains until one of the refresh methods clears
// it.
void BRPCGame::AddTroopSight(int col, int row, int list, int index) {
    const BRPCTroop& t = *GetTroop(list, index);
    const BRPCWeapon& w = TroopWeapon(t);
    int radius[kVisibilityLayers];
    for (int layer = 0; layer < 5; ++layer) radius[layer] = t.GetSearchRange(*this, layer);
    // Jamming is tested first, so a jammed troop loses close recon even with the undersea flag.
    // Otherwise that flag widens the radius from 1 to the troop's search range for layer 4.
    radius[kCloseReconLayer] = t.jammedBy != 0                         ? kNoPass
                               : (w.flags & kWeaponCloseReconUndersea) ? t.GetSearchRange(*this, 4)
                                                                       : 1;
    radius[kContactLayer] = 1;
    AddSightPasses(ListSide(list), col, row, radius);
}

void BRPCGame::AddBuildingSight(int building) {
    const BRPCBuilding& b = buildings_[building];
    // Unowned and wrecked buildings see nothing. The test also keeps owner - 1 below from becoming
    // side -1.
    if (b.owner == 0 || b.wrecked != 0) return;
    const BRPCLand& land = BuildingLand(b);
    int radius[kVisibilityLayers];
    for (int layer = 0; layer < 5; ++layer) radius[layer] = land.searchRadius[layer];
    radius[kCloseReconLayer] = 1;
    radius[kContactLayer] = 1;
    AddSightPasses(b.owner - 1, b.col, b.row, radius);
}

void BRPCGame::AddAllBuildingSight() {
    for (size_t i = 0; i < buildings_.size(); ++i) AddBuildingSight(static_cast<int>(i));
}

void BRPCGame::AddListSight(int list) {
    const BRPCTroopList& l = troops_.List(list);
    for (int i = 0; i < l.count; ++i) {
        const BRPCTroop& t = l.slots[i];
        if (InPlayOnGrid(t)) AddTroopSight(t.col, t.row, list, i);
    }
}

void BRPCGame::RecomputeVisibility() {
    InvalidateRangeGrids();
    if (GetRule(3) != 1) {
        // With rule 3 off, each layer is filled, so the visibility tests need no special case for
        // it.
        for (int layer = 0; layer < kVisibilityLayers; ++layer) visibility_.FillLayer(layer);
        return;
    }
    // The passes below only add sight, so old sight has to be cleared first or hexes no longer
    // watched would stay visible.
    for (int layer = 0; layer < kVisibilityLayers; ++layer) visibility_.ClearLayer(layer);
    AddAllBuildingSight();
    // Only the side lists are walked; sight given earlier by missiles is not rebuilt.
    for (int list = 0; list < kSideLists; ++list) AddListSight(list);
}

void BRPCGame::RefreshVisibilityForActing() {
    InvalidateRangeGrids();
    if (GetRule(3) != 1) {
        for (int layer = 0; layer < kVisibilityLayers; ++layer) visibility_.FillLayer(layer);
        return;
    }
    const int acting = GetCurrentCountry();
    // The acting country keeps all it has seen, including from hexes its troops have since left.
    // That is why its list is skipped below; running its buildings again merely repeats their
    // sight.
    visibility_.KeepOnly(acting);
    AddAllBuildingSight();
    for (int list = 0; list < kSideLists; ++list)
        if (list != acting) AddListSight(list);
}

void BRPCGame::RefreshVisibilityOfEnemies() {
    InvalidateRangeGrids();
    // Nothing is filled here: this refresh leaves the grid as it stands when rule 3 is off.
    if (GetRule(3) != 1) return;
    const int acting = GetCurrentCountry();
    uint16_t enemies = 0;
    // One bit per side: enemies 1 and 4 give 0x0012. The acting country and its allies keep their
    // sight.
    for (int side = 0; side < kSideLists; ++side)
        if (side != acting && !IsAllied(acting, side)) enemies |= static_cast<uint16_t>(1u << side);
    visibility_.ClearSides(enemies);
    AddAllBuildingSight();
    for (int list = 0; list < kSideLists; ++list)
        if (!IsAllied(acting, list)) AddListSight(list);
}

bool BRPCGame::IsTroopSeenBy(int viewer, int list, int index) const {
    const BRPCTroop& t = *GetTroop(list, index);
    // Tested before any alliance, so a troop off the grid counts as unseen even for its own side.
    if (t.IsOffGrid()) return false;
    return IsTroopSeenAt(viewer, list, index, t.col, t.row);
}

// Takes the hex separately so that a caller can ask about a place where the troop doesn't stand,
// such as a step on its path.
bool BRPCGame::IsTroopSeenAt(int viewer, int list, int index, int col, int row) const {
    const int side = ListSide(list);
    if (side == viewer || IsAllied(viewer, side)) return true;
    // Before the grid exists for this map nothing is hidden.
    if (visibility_.Width() != MapWidth() || visibility_.Height() != MapHeight() || !IsOnMap(col, row))
        return true;
    const BRPCWeapon& w = TroopWeapon(*GetTroop(list, index));
    // These two flags replace the weapon's own layer and return at once, so concealing terrain
    // plays no part for them. With both set, the contact layer decides.
    if (w.flags & kWeaponDetectLayer6) return visibility_.IsVisible(viewer, col, row, kContactLayer);
    if (w.flags & kWeaponDetectLayer5) return visibility_.IsVisible(viewer, col, row, kCloseReconLayer);
    const bool seen = visibility_.IsVisible(viewer, col, row, w.layer);
    if (!seen || GetRule(3) != 1 || GetRule(10) != 1 || !(w.flags & kWeaponMayHide)) return seen;
    // Being seen on its own layer isn't enough for a hiding unit on concealing land. Contact
    // passes have radius 1, so that sight must come from a unit or building on the hex or next to
    // it.
    if (GetLand(TerrainAt(col, row).terrain).flags & kLandConcealing)
        return visibility_.IsVisible(viewer, col, row, kContactLayer);
    return true;
}
