/*
 * Decides, hex by hex, what an area scan does: the base scanner calls Visit for the hexes, and
 * each class applies its own rule. Some rules write marks straight into the game or a caller's
 * buffer; the others leave their answer in a flag or in the candidate list, to be read once the
 * scan has run. Rules that depend on distance take it from the current ring, and those that stop
 * early turn the remaining visits into quick returns.
 */
#include "rules/rule_scanners.h"

#include <vector>

#include "game/game.h"
#include "rules/combat_values.h"
#include "rules/move_range.h"

BRPCSightScanner::BRPCSightScanner(BRPCGame& game, int country, int layer)
    : BRPCHexScanner(game.MapWidth(), game.MapHeight()), game_(game), country_(country), layer_(layer) {}

void BRPCSightScanner::Visit(int col, int row) {
    if (!game_.IsOnMap(col, row)) return;
    game_.Visibility().SetSeen(country_, col, row, layer_);
    game_.InvalidateRangeGrids();
}

BRPCMarkBufferScanner::BRPCMarkBufferScanner(int width, int height, uint8_t* buffer)
    : BRPCHexScanner(width, height), buffer_(buffer), width_(width) {}

// The buffer belongs to the caller, is laid out row by row and needs width times height bytes.
// Hexes are only ever set to 1, so it must be cleared beforehand and several scans can add up in
// it.
void BRPCMarkBufferScanner::Visit(int col, int row) {
    if (OnMap(col, row)) buffer_[col + row * width_] = 1;
}

BRPCJammingMarkScanner::BRPCJammingMarkScanner(BRPCGame& game, bool set)
    : BRPCHexScanner(game.MapWidth(), game.MapHeight()), game_(game), set_(set) {}

void BRPCJammingMarkScanner::Visit(int col, int row) {
    if (!game_.IsOnMap(col, row)) return;
    if (set_)
        game_.SetHexMark(col, row, 0x0004);
    else
        game_.ClearHexMark(col, row, 0x0004);
}

BRPCCapitalNearScanner::BRPCCapitalNearScanner(const BRPCGame& game, int country)
    : BRPCHexScanner(game.MapWidth(), game.MapHeight()), game_(game), country_(country) {}

void BRPCCapitalNearScanner::Visit(int col, int row) {
    if (flag_ || !game_.IsOnMap(col, row)) return;
    const BRPCHexCell& cell = game_.CellAt(col, row);
    if (cell.building != 0) {
        const BRPCBuilding& b = game_.GetBuilding(cell.building - 1);
        // Owners and building numbers in cells are one-based, countries zero-based: country 2 owns
        // buildings marked 3.
        if (game_.BuildingLand(b).kind == kLandCapital && b.owner == country_ + 1) {
            flag_ = 1;
            return;
        }
    }
    std::vector<BRPCHexTroop> troops;
    game_.CollectTroopsAtHex(col, row, troops);
    // A troop of weapon type 39 in the country's list counts just as its capital does.
    for (const BRPCHexTroop& t : troops)
        if (t.list == country_ && game_.TroopWeapon(*game_.GetTroop(t.list, t.index)).weaponType == 39)
            flag_ = 1;
}

BRPCNearestFreeHexScanner::BRPCNearestFreeHexScanner(const BRPCMoveRange& range, int costLimit)
    : BRPCHexScanner(range.MapWidth(), range.MapHeight()), range_(range), limit_(costLimit) {
    // Starting beyond the limit lets the search run until something is found. With a limit of 5
    // this is 6; a first hit in ring 3 lowers it to 3, so the rest of ring 3 may still add
    // candidates but ring 4 may not. This relies on rings being visited outward.
    free1_ = costLimit + 1;  // the ring of the first hit
}

void BRPCNearestFreeHexScanner::Visit(int col, int row) {
    if (!OnMap(col, row) || ring_ > free1_) return;
    const int cost = range_.GetCost(col, row);
    // A negative cost disqualifies the hex, and only a troop in the range's own layer blocks it.
    if (cost < 0 || cost > limit_ || range_.HasTroopAt(col, row, range_.layer)) return;
    if (candidates_.count == 0) free1_ = ring_;
    AddCandidate(col, row, cost, 0);
}

BRPCInterceptorScanner::BRPCInterceptorScanner(const BRPCGame& game, int moverCountry, int moverTargetClass,
                                               int moverLayer)
    : BRPCHexScanner(game.MapWidth(), game.MapHeight()),
      game_(game),
      country_(moverCountry),
      targetClass_(moverTargetClass),
      layer_(moverLayer) {}

void BRPCInterceptorScanner::Visit(int col, int row) {
    // The layer indexes zocRadius below, so a value out of range must end the visit here.
    if (!game_.IsOnMap(col, row) || layer_ < 0 || layer_ >= kLayerCount) return;
    const int d = ring_;
    std::vector<BRPCHexTroop> troops;
    game_.CollectTroopsAtHex(col, row, troops);
    for (const BRPCHexTroop& t : troops) {
        if (t.country == country_ || game_.IsAllied(country_, t.country)) continue;
        const BRPCWeapon& w = game_.TroopWeapon(*game_.GetTroop(t.list, t.index));
        const int z = game_.GetWeaponType(w.weaponType).zocRadius[layer_];
        // The zero test is not covered by the distance test: at distance 0 a radius of 0 would
        // otherwise pass.
        if (z == 0 || z < d) continue;
        // The zone alone is not enough. With radius 2 and arm range 1, a troop at distance 2 is
        // dropped here; at distance 1 it must also have an adjacent attack against the class.
        if (MaxArmRangeVs(game_, t.list, t.index, targetClass_) < d) continue;
        if (d == 1 && !HasAdjacentAttackVs(game_, t.list, t.index, targetClass_)) continue;
        AddCandidate(col, row, d, PackTroop(t.list, t.index));
    }
}

BRPCEnemyInAreaScanner::BRPCEnemyInAreaScanner(const BRPCGame& game, int country, uint8_t layerMask,
                                               bool collect, bool seenOnly)
    : BRPCHexScanner(game.MapWidth(), game.MapHeight()),
      game_(game),
      country_(country),
      layerMask_(layerMask),
      collect_(collect),
      seenOnly_(seenOnly) {}

void BRPCEnemyInAreaScanner::Visit(int col, int row) {
    // Without collecting, one hit settles the answer and later hexes are skipped; when collecting,
    // every hex must still be looked at.
    if ((!collect_ && flag_) || !game_.IsOnMap(col, row)) return;
    std::vector<BRPCHexTroop> troops;
    game_.CollectTroopsAtHex(col, row, troops);
    for (const BRPCHexTroop& t : troops) {
        if (game_.IsAllied(country_, t.country)) continue;
        if (seenOnly_ && !game_.IsTroopSeenBy(country_, t.list, t.index)) continue;
        const int layer = game_.TroopWeapon(*game_.GetTroop(t.list, t.index)).layer;
        // The shift binds before the &, so bit n of the mask admits layer n: 0x05 takes layers 0
        // and 2.
        if (!(layerMask_ >> layer & 1)) continue;
        flag_ = 1;
        if (!collect_) return;
        AddCandidate(col, row, 0, PackTroop(t.list, t.index));
    }
}

BRPCPlacementHexScanner::BRPCPlacementHexScanner(const BRPCGame& game, int list, int index)
    : BRPCHexScanner(game.MapWidth(), game.MapHeight()), game_(game), country_(list) {
    const BRPCWeapon& w = game.TroopWeapon(*game.GetTroop(list, index));
    moveType_ = w.moveType;
    layer_ = w.layer;
    category_ = GetWeaponCategory(w);
}

void BRPCPlacementHexScanner::Visit(int col, int row) {
    if (stop_ || !game_.IsOnMap(col, row)) return;
    const BRPCTerrainCell& cell = game_.TerrainAt(col, row);
    const bool passable = game_.GetLandMoveCost(cell.terrain, cell.road != 0, moveType_) > 0;
    const bool bridge = game_.GetLand(cell.terrain).kind == kLandBridge;
    // Layers 3 and 4 may not be placed on a bridge even where the move cost allows it. Occupancy
    // is tested for the troop's own layer only, so troops in other layers do not block the hex.
    if (passable && !(bridge && (layer_ == 3 || layer_ == 4)) && !game_.IsTroopAtHex(col, row, layer_)) {
        // An extra value of 0 tells ArriveReinforcements to put the troop on the map; the stowing
        // branch stores the one-based building number instead.
        AddCandidate(col, row, 0, 0);
        stop_ = 1;
        return;
    }
    const int b = game_.CellAt(col, row).building;
    // Stowing is considered only when the troop cannot stand on the hex itself. The caller must
    // set acceptStow before running the scan.
    if (acceptStow && b != 0) {
        const BRPCBuilding& building = game_.GetBuilding(b - 1);
        if (building.owner == country_ + 1 && building.CanStow(game_, country_, category_)) {
            AddCandidate(col, row, 0, b);
            stop_ = 1;
        }
    }
}
