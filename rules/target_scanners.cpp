// Target scanners of the fight, destroy and fire commands.
#include "rules/target_scanners.h"

#include <vector>

#include "game/game.h"
#include "rules/combat_values.h"
#include "rules/rule_scanners.h"

namespace {
// Land kind of the buildings that ballistic fire may target only under rule 34.
constexpr int kCapitalKind = 11;
}

BRPCCombatTargetScanner::BRPCCombatTargetScanner(const BRPCGame& game, int list, int index, int col, int row,
                                                 int mode)
    : BRPCHexScanner(game.MapWidth(), game.MapHeight()),
      game_(game),
      list_(list),
      index_(index),
      col_(col),
      row_(row),
      mode_(mode) {}

int BRPCCombatTargetScanner::Run() {
    // The walk is centred on the hex given at construction, not on the troop's position, so
    // targets can be listed for a hex it has not moved to.
    return BRPCHexScanner::Run(col_, row_, MaxArmRange(game_, list_, index_));
}

// Hits go into targets, not into the candidate list. Run does not empty it, so a second run would
// append.
void BRPCCombatTargetScanner::Visit(int col, int row) {
    std::vector<BRPCHexTroop> here;
    game_.CollectTroopsAtHex(col, row, here);
    for (const BRPCHexTroop& h : here)
        if (game_.CanAttackTroop(list_, index_, col_, row_, h.list, h.index, mode_, false))
            targets.push_back({h.list, h.index});
}

BRPCDestroyTargetScanner::BRPCDestroyTargetScanner(const BRPCGame& game, int list, int index, int col,
                                                   int row, bool afterMove)
    : BRPCHexScanner(game.MapWidth(), game.MapHeight()),
      game_(game),
      list_(list),
      index_(index),
      col_(col),
      row_(row),
      afterMove_(afterMove) {}

int BRPCDestroyTargetScanner::Run() {
    // The afterMove option affects only this radius; Visit then asks just whether the country may
    // demolish what stands there.
    return BRPCHexScanner::Run(col_, row_, MaxStrikeArmRange(game_, list_, index_, afterMove_));
}

void BRPCDestroyTargetScanner::Visit(int col, int row) {
    if (game_.CanDestroyBuildingAt(list_, col, row)) AddCandidate(col, row, 0, 0);
}

BRPCFireTargetScanner::BRPCFireTargetScanner(const BRPCGame& game, int list, int index, uint8_t option)
    : BRPCHexScanner(game.MapWidth(), game.MapHeight()),
      game_(game),
      list_(list),
      index_(index),
      option_(option) {}

int BRPCFireTargetScanner::Run() {
    if (list_ != kMissileBaseShooter) {
        const BRPCTroop& t = *game_.GetTroop(list_, index_);
        country_ = list_;
        bombingRange_ = MaxBallisticStrikeRange(game_, list_, index_);
        // The walk covers the ballistic range, while buildings and pillboxes are limited by
        // bombingRange_, so VisitBuilding tests the distance again. Both members must be set
        // before the walk starts.
        return BRPCHexScanner::Run(t.col, t.row, MaxBallisticRange(game_, list_, index_));
    }
    missileBase_ = 1;
    const int buildings = game_.BuildingCount();
    if (index_ < 0 || index_ >= buildings) return 0;
    const BRPCBuilding& b = game_.GetBuilding(index_);
    // A base without a (known) missile weapon has nothing to fire.
    if (b.missileWeapon == 0 || b.missileWeapon > game_.GetWeaponCount()) return 0;
    const BRPCWeapon& m = game_.GetWeapon(b.missileWeapon - 1);
    country_ = b.owner - 1;
    // The mask keeps the set index within 0 to 3, and the fuel of that set serves as the missile's
    // range.
    bombingRange_ = m.armSets[m.fixedArmSet & 3].fuel;
    return BRPCHexScanner::Run(b.col, b.row, bombingRange_);
}

void BRPCFireTargetScanner::VisitBuilding(int col, int row, int distance) {
    const BRPCHexCell& cell = game_.CellAt(col, row);
    if (cell.building == 0) {
        const int p = game_.FindPillbox(col, row);
        if (p >= 0 && game_.PillboxAt(p).durability != 0 && distance <= bombingRange_)
            AddCandidate(col, row, 2 * distance, PackTroop(kPillboxTarget, p));
        return;
    }
    // With option 1 a building is spared when a friendly troop stands on its hex.
    if (option_ == 1 && game_.IsFriendlyTroopAtHex(col, row, kAnyLayer, country_)) return;
    const int bi = cell.building - 1;
    if (bi >= game_.BuildingCount()) return;
    const BRPCBuilding& b = game_.GetBuilding(bi);
    if (b.durability == 0 || distance > bombingRange_) return;
    const int owner = b.owner - 1;
    if (owner == country_) return;
    bool target;
    // Unowned buildings are targets except with option 1, and those of countries not allied always
    // are. Allied ones need rule 23 and an option other than 1.
    if (owner < 0)
        target = option_ != 1;
    else if (!game_.IsAllied(country_, owner))
        target = true;
    else
        target = option_ != 1 && game_.GetRule(23) == 1;
    // This comes last so that it overrides the ownership result above.
    if (game_.BuildingLand(b).kind == kCapitalKind && game_.GetRule(34) != 1) target = false;
    // Doubling the distance leaves room for the troops' odd keys: at distance 3 a building gets 6
    // and a troop 7, and a building at distance 4 gets 8.
    if (target) AddCandidate(col, row, 2 * distance, PackTroop(kMissileBaseShooter, bi));
}

void BRPCFireTargetScanner::Visit(int col, int row) {
    const int distance = HexDistance({centreCol_, centreRow_}, {col, row});
    if (game_.GetRule(15) == 1 && bombingRange_ > 0) VisitBuilding(col, row, distance);
    std::vector<BRPCHexTroop> here;
    game_.CollectTroopsAtHex(col, row, here);
    for (const BRPCHexTroop& h : here) {
        // A base is identified by its building index; a unit is tested from the centre of the
        // walk, which is its own hex.
        const bool ok = missileBase_ ? game_.CanBuildingMissileAttack(index_, h.list, h.index)
                                     : game_.CanAttackTroop(country_, index_, centreCol_, centreRow_, h.list,
                                                            h.index, 0, true);
        if (ok) AddCandidate(col, row, 2 * distance + 1, PackTroop(h.list, h.index));
    }
}
