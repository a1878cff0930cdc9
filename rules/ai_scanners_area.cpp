/*
 * Finds hexes for a computer-controlled unit to withdraw to, attack from, head home through or
 * step aside to. Constructors settle what holds for the whole scan, such as weapon layer, target
 * country and danger maps; Visit then filters and scores one hex at a time, and the Finish methods
 * here order the candidates. Danger and exclusion travel in byte maps with one cell per map hex,
 * indexed col + row * width, filled before the walk and only read during it. The clear-hex
 * scanners ask BRPCNearHexIndex instead whether a marked hex lies close by, and that index has to
 * be prepared, then built, before Near is asked.
 */
#include "rules/ai_scanners_area.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "game/game.h"
#include "rules/combat_values.h"
#include "rules/hex_walk.h"
#include "rules/move_range.h"

namespace {

constexpr int kGroundLayer = 2;
constexpr int kReconRole = 9;
constexpr int kGroundAttackRole = 1;

// Sets to 1 every buffer byte within radius of (col, row): the hexes a ring walk of that radius
// visits there.
void MarkDisc(uint8_t* buffer, int width, int height, int col, int row, int radius) {
    // The last column is inclusive, hence the + 1: columns 4 to 6 set three bytes. The buffer must
    // hold width * height bytes.
    ForEachDiscRow(width, height, col, row, radius, [&](int r, int first, int last) {
        std::memset(buffer + first + static_cast<size_t>(r) * width, 1,
                    static_cast<size_t>(last - first + 1));
    });
}

bool IsPresentOnMap(const BRPCTroop& t) { return t.state == 1 && t.pending == 0 && !t.IsOffGrid(); }

// The modulo folds move types from kMoveTypeCount upward back into the evasion table; moveType
// must not be negative.
int Evasion(const BRPCGame& g, int col, int row, int moveType) {
    return g.GetLand(g.TerrainAt(col, row).terrain).evasion[moveType % kMoveTypeCount];
}

}  // namespace

// ---- The nearness index -----------------------------------------------------------------

void BRPCNearHexIndex::Prepare(int width, int height, int col, int row, int walkRadius, int reach) {
    // A hex within d of (col, row) lies within d columns and d rows of it.
    const int walk = std::max(0, ClampWalkRadius(width, height, col, row, walkRadius));
    // With the centre at 10, 10 and a walk of 3 the box is 7 to 13 both ways; PrepareBox adds the
    // reach and clips to the map.
    PrepareBox(width, height, col - walk, row - walk, col + walk, row + walk, reach);
}

void BRPCNearHexIndex::PrepareBox(int width, int height, int minCol, int minRow, int maxCol, int maxRow,
                                  int reach) {
    reach_ = std::max(0, reach);
    // The window is the box widened by the reach and cut at the map edge. On a map 40 wide,
    // columns 5 to 8 with reach 3 give x0_ = 2 and w_ = 11 - 2 + 1 = 10.
    x0_ = std::max(0, minCol - reach_);
    y0_ = std::max(0, minRow - reach_);
    w_ = std::max(0, std::min(width - 1, maxCol + reach_) - x0_ + 1);
    h_ = std::max(0, std::min(height - 1, maxRow + reach_) - y0_ + 1);
    // An inverted box means there is nothing to ask about. Widening alone could hide that: 12 to 8
    // with reach 5 would turn into the valid-looking 7 to 13.
    if (minCol > maxCol || minRow > maxRow) w_ = h_ = 0;
    // Distances from an earlier build belong to another window. Near does not check this flag, so
    // the caller must build again first.
    built_ = false;
}

// Expects queue_ to hold the cells of the marked hexes and dist_ their distances, with unreached
// cells above reach_. The queue grows while it is walked, which is why the loop goes by index.
void BRPCNearHexIndex::Spread() {
    // Breadth first from every marked hex at once, no further than the reach: within the window
    // a shortest hex path between two of its hexes stays inside it, so the steps are the
    // distances.
    for (size_t head = 0; head < queue_.size(); ++head) {
        const int i = queue_[head];
        const uint16_t next = static_cast<uint16_t>(dist_[i] + 1);
        // Cells at the full reach are not expanded. With reach 2 a marked hex has 0, its
        // neighbours 1, theirs 2, and there the spread ends.
        if (next > reach_) continue;
        const int c0 = x0_ + i % w_;
        const int r0 = y0_ + i / w_;
        for (int side = 0; side < 6; ++side) {
            int c = c0, r = r0;
            StepWalkSide(c, r, side);
            // A step may leave the window, and Cell would then give the index of some other hex,
            // so this test must come first.
            if (c < x0_ || r < y0_ || c >= x0_ + w_ || r >= y0_ + h_) continue;
            const size_t k = Cell(c, r);
            // A cell already reached by an equal or shorter path is left alone, which also keeps
            // it from being queued twice.
            if (dist_[k] <= next) continue;
            dist_[k] = next;
            queue_.push_back(static_cast<int32_t>(k));
        }
    }
}

// A hex outside the window gets false even if a marked hex is beside it, so the prepared box must
// cover every hex that will be asked about.
bool BRPCNearHexIndex::Near(int col, int row) const {
    if (col < x0_ || row < y0_ || col >= x0_ + w_ || row >= y0_ + h_) return false;
    return dist_[Cell(col, row)] <= reach_;
}

// ---- The nested walks ---------------------------------------------------------------------

bool IsHostileZocAt(const BRPCGame& game, int country, int col, int row, int zocLayer) {
    const BRPCZocMask& z = game.Zoc();
    // A mask whose size differs from the map cannot be indexed with map coordinates, so it counts
    // as showing no hostile zone. The hex itself is not checked here; the scanner below tests
    // OnMap first.
    if (zocLayer < 0 || zocLayer >= kZocLayers || z.Width() != game.MapWidth() ||
        z.Height() != game.MapHeight())
        return false;
    return z.IsHostile(static_cast<uint16_t>(game.GetAllianceMask(country)), country, col, row, zocLayer);
}

// The asking unit is not excluded: if a country counts as its own ally, the unit's own hex matches
// as well.
bool IsSameRoleFriendAt(const BRPCGame& game, int country, int layer, int role, int col, int row) {
    BRPCHexTroop t;
    if (!game.GetTroopAtHex(col, row, layer, t) || !game.IsAllied(country, t.country)) return false;
    return game.TroopWeapon(*game.GetTroop(t.list, t.index)).role == role;
}

BRPCHostileZocScanner::BRPCHostileZocScanner(const BRPCGame& game, int country, int zocLayer)
    : BRPCHexScanner(game.MapWidth(), game.MapHeight()), game_(game), country_(country), layer_(zocLayer) {}

void BRPCHostileZocScanner::Visit(int col, int row) {
    if (!flag_ && OnMap(col, row) && IsHostileZocAt(game_, country_, col, row, layer_)) flag_ = 1;
}

// Matches troops of allied countries, not enemies: the test is IsSameRoleFriendAt with the given
// layer and role.
BRPCEnemyCategoryScanner::BRPCEnemyCategoryScanner(const BRPCGame& game, int country, int layer, int role)
    : BRPCHexScanner(game.MapWidth(), game.MapHeight()),
      game_(game),
      country_(country),
      layer_(layer),
      role_(role) {}

void BRPCEnemyCategoryScanner::Visit(int col, int row) {
    if (!flag_ && OnMap(col, row) && IsSameRoleFriendAt(game_, country_, layer_, role_, col, row)) flag_ = 1;
}

BRPCForeignBuildingScanner::BRPCForeignBuildingScanner(const BRPCGame& game, int country)
    : BRPCHexScanner(game.MapWidth(), game.MapHeight()), game_(game), country_(country) {}

void BRPCForeignBuildingScanner::Visit(int col, int row) {
    if (flag_ || !OnMap(col, row)) return;
    const BRPCBuilding* b = game_.BuildingOnHex(col, row);
    if (!b) return;
    // Owners are stored one higher than the country number, with 0 for no owner: owner 3 is
    // country 2.
    const int owner = b->owner;
    if (owner != 0 && !game_.IsAllied(country_, owner - 1)) flag_ = 1;
}

// ---- Safe and unthreatened hexes ------------------------------------------------------------

BRPCClearHexScanner::BRPCClearHexScanner(BRPCGame& game, const BRPCMoveRange& range, int list, int index)
    : BRPCHexScanner(game.MapWidth(), game.MapHeight()), game_(game), range_(range), country_(list) {
    const BRPCTroop& t = *game.GetTroop(list, index);
    const BRPCWeapon& w = game.TroopWeapon(t);
    layer_ = w.layer;
    moveType_ = w.moveType;
    movePoints_ = t.GetMovePoints(game);
    targetCountry_ = list >= 0 && list < kCountryCount ? game.GetCountry(list).targetCountry : 8;
}

// Keeps free, affordable hexes with no marked hex within reach_, scored by home distance. The
// derived classes decide through Marked and reach_ what has to be far away.
void BRPCClearHexScanner::Visit(int col, int row) {
    if (!OnMap(col, row)) return;
    const int cost = range_.GetCost(col, row);
    if (cost < 0 || cost > movePoints_ || game_.IsTroopAtHex(col, row, layer_)) return;
    // Built at the first hex that passes the cheaper tests, not in the constructor: the derived
    // constructors set reach_ after this base is done, and the walk's centre and radius are known
    // only once it runs.
    if (!near_.IsBuilt()) PrepareNear();
    if (near_.Near(col, row)) return;
    AddCandidate(col, row, game_.GetHomeDistance(targetCountry_, moveType_, col, row), 0);
}

void BRPCClearHexScanner::PrepareNear() {
    // Only reached hexes within the move points and the walk are asked about: their box, widened
    // by the reach, holds every hex the nested walks would look at.
    const int walk =
        std::max(0, ClampWalkRadius(game_.MapWidth(), game_.MapHeight(), centreCol_, centreRow_, radius_));
    // The box starts inverted so that the first hex sets all four sides: centre column 10 and walk
    // 3 start at minimum 13, maximum 7. If no hex qualifies and the walk is above 0, it stays
    // inverted and PrepareBox leaves an empty window.
    int minCol = centreCol_ + walk, minRow = centreRow_ + walk, maxCol = centreCol_ - walk,
        maxRow = centreRow_ - walk;
    range_.ForEachReached([&](int c, int r, int cost) {
        if (cost > movePoints_ || std::abs(c - centreCol_) > walk || std::abs(r - centreRow_) > walk) return;
        minCol = std::min(minCol, c), maxCol = std::max(maxCol, c);
        minRow = std::min(minRow, r), maxRow = std::max(maxRow, r);
    });
    near_.PrepareBox(game_.MapWidth(), game_.MapHeight(), minCol, minRow, maxCol, maxRow, reach_);
    near_.Build([this](int c, int r) { return Marked(c, r); });
}

// Keeps hexes with no zone of control hostile to the target country within the unit type's own
// widest zone radius. Both the alliance mask and the country are the target's, not the unit's.
BRPCSafeHexScanner::BRPCSafeHexScanner(BRPCGame& game, const BRPCMoveRange& range, int list, int index)
    : BRPCClearHexScanner(game, range, list, index) {
    const BRPCWeaponType& type = game.GetWeaponType(game.TroopWeapon(*game.GetTroop(list, index)).weaponType);
    zocLayer_ = type.GetWidestZocLayer();
    reach_ = type.zocRadius[zocLayer_];
    // What IsHostileZocAt checks per hex, settled once for the scan.
    alliance_ = static_cast<uint16_t>(game.GetAllianceMask(targetCountry_));
    const BRPCZocMask& z = game.Zoc();
    hostileTest_ = z.Width() == game.MapWidth() && z.Height() == game.MapHeight();
}

bool BRPCSafeHexScanner::Marked(int col, int row) const {
    return hostileTest_ && game_.Zoc().IsHostile(alliance_, targetCountry_, col, row, zocLayer_);
}

// Keeps hexes with no allied troop of the same role and layer within the weapon's longest search
// range, which holds units of one role apart.
BRPCUnthreatenedHexScanner::BRPCUnthreatenedHexScanner(BRPCGame& game, const BRPCMoveRange& range, int list,
                                                       int index)
    : BRPCClearHexScanner(game, range, list, index) {
    const BRPCWeapon& w = game.TroopWeapon(*game.GetTroop(list, index));
    role_ = w.role;
    reach_ = w.GetMaxSearchRange();
}

bool BRPCUnthreatenedHexScanner::Marked(int col, int row) const {
    return IsSameRoleFriendAt(game_, country_, layer_, role_, col, row);
}

// ---- Attack positions -------------------------------------------------------------------------

BRPCAttackPositionScanner::BRPCAttackPositionScanner(const BRPCGame& game, int list, int index,
                                                     int targetList, int targetIndex,
                                                     const BRPCMoveRange& range)
    : BRPCHexScanner(game.MapWidth(), game.MapHeight()),
      game_(game),
      range_(range),
      list_(list),
      index_(index),
      targetList_(targetList),
      targetIndex_(targetIndex) {
    const BRPCWeapon& w = game.TroopWeapon(*game.GetTroop(list, index));
    moveType_ = w.moveType;
    layer_ = w.layer;
    targetClass_ = w.GetTargetClass();
    const BRPCTroop& target = *game.GetTroop(targetList, targetIndex);
    // The target's hex is copied once for the whole scan; the arms cached in ArmAt depend on it
    // staying the same.
    targetCol_ = target.col;
    targetRow_ = target.row;
}

BRPCAttackPositionScanner::~BRPCAttackPositionScanner() { positions_.Free(); }

// Caches the chosen arm per distance, since many hexes share one and the choice is costly. An
// entry of -2 means not asked yet; a negative result of the choice means no arm. Distance 5 on an
// empty cache grows it to 6 entries, and the resize comes before the reference is taken so that
// the reference stays valid.
int BRPCAttackPositionScanner::ArmAt(int distance) {
    if (distance >= static_cast<int>(armAt_.size())) armAt_.resize(static_cast<size_t>(distance) + 1, -2);
    int& arm = armAt_[distance];
    if (arm == -2) {
        const BRPCJammerScope jammers(game_);  // one jamming list per country for the choice
        arm = ChooseArm(game_, list_, index_, targetList_, targetIndex_, targetCol_, targetRow_, kArmAttack,
                        0, distance, false);
    }
    return arm;
}

void BRPCAttackPositionScanner::Visit(int col, int row) {
    // Only reached hexes may be stopped on; testing the cost first keeps the flag reads inside
    // the range's window.
    if (!OnMap(col, row) || range_.GetCost(col, row) < 0) return;
    if (!range_.CanStopAt(col, row) || range_.IsNextToEnemy(col, row)) return;
    // The unit itself does not block the hex, so it may attack from where it stands.
    if (game_.IsOtherTroopAtHex(col, row, layer_, list_, index_)) return;
    // The unit's target class names the ZOC layer; a class without a layer is never exposed.
    const BRPCZocMask& z = game_.Zoc();
    if (targetClass_ < kZocLayers &&
        z.IsHostileShown(static_cast<uint16_t>(game_.GetAllianceMask(list_)), list_, col, row, targetClass_))
        return;
    if (ArmAt(HexDistance({col, row}, {targetCol_, targetRow_})) < 0) return;
    // Better cover raises the score and a dearer way lowers it: evasion 20 at cost 6 gives 10014.
    const int score = Evasion(game_, col, row, moveType_) - range_.GetCost(col, row) + 10000;
    // With flag_ set only one entry is kept, and the strict comparison lets the first hex win a
    // tie. Without it every hex is added and free1_ merely holds the latest score.
    if (flag_ && positions_.count > 0) {
        if (score <= free1_) return;
        positions_.items[0] = {PackHex(col, row), score, 0};
    } else {
        positions_.Add(PackHex(col, row), score, 0);
    }
    free1_ = score;
}

int BRPCAttackPositionScanner::Finish() {
    SortCandidatesDescending(positions_.items, positions_.count);
    return positions_.count;
}

// An index out of range returns false and leaves col and row untouched.
bool BRPCAttackPositionScanner::GetPositionHex(int i, int& col, int& row) const {
    if (i < 0 || i >= positions_.count) return false;
    UnpackHex(positions_.items[i].hex, col, row);
    return true;
}

// ---- Withdrawal ---------------------------------------------------------------------------------

BRPCWithdrawHexScanner::BRPCWithdrawHexScanner(BRPCGame& game, int list, int index, int budget,
                                               int excludedCol, int excludedRow)
    : BRPCReachScanner(game, list, index, budget), excludedCol_(excludedCol), excludedRow_(excludedRow) {
    // For layers above 1 danger_ stays empty, which switches off the danger test in Visit.
    if (weapon_->layer > 1) return;
    danger_.assign(static_cast<size_t>(game.MapWidth()) * static_cast<size_t>(game.MapHeight()), 0);
    BRPCForeignBuildingScanner foreign(game, list);
    foreign.Run(troop_->col, troop_->row, budget_);
    foreignNear_ = foreign.Found();
    MarkEnemyReach(game, list, danger_.data());
}

BRPCWithdrawHexScanner::~BRPCWithdrawHexScanner() = default;

void BRPCWithdrawHexScanner::Visit(int col, int row) {
    if ((col == excludedCol_ && row == excludedRow_) || (col == centreCol_ && row == centreRow_)) return;
    if (!Reached(col, row) || !range_->CanStopAt(col, row)) return;
    const int home = HomeDistance(col, row);
    if (home < 0) return;
    // Units of the ground attack role may end next to an enemy; other roles may not.
    if (weapon_->role != kGroundAttackRole && range_->IsNextToEnemy(col, row)) return;
    if (!danger_.empty() && danger_[static_cast<size_t>(col + row * game_.MapWidth())]) return;
    // With a non-allied country's building within the budget radius, only hexes the unit's country
    // can see on its layer are accepted.
    if (foreignNear_ && !game_.Visibility().IsVisible(list_, col, row, weapon_->layer)) return;
    if (!centreKnown_) {
        centreHome_ = HomeDistance(centreCol_, centreRow_);
        centreKnown_ = true;
    }
    // A home distance of 12 scores 9988. A ground unit moving nearer home than the centre adds
    // 65536 per point of evasion, so evasion 2 there gives 141060 and cover outweighs distance. If
    // the centre has no home distance (-1), no hex gets the bonus.
    int score = 10000 - home;
    if (weapon_->layer == kGroundLayer && home < centreHome_)
        score += 65536 * Evasion(game_, col, row, weapon_->moveType);
    if (flag_ && candidates_.count > 0) {
        if (score <= free1_) return;
        candidates_.items[0] = {PackHex(col, row), score, 0};
    } else {
        AddCandidate(col, row, score, 0);
    }
    free1_ = score;
}

// The walk is centred on the building, so Visit rejects the building's own hex and measures the
// gain in home distance from there. The radius is 5 for an owned building and 3 for a neutral one.
int BRPCWithdrawHexScanner::RunAroundBuilding() {
    // The guarded building is the unit's guard-duty state word.
    const int b = troop_->missionValue;
    if (b >= game_.BuildingCount()) return 0;
    const BRPCBuilding& building = game_.GetBuilding(b);
    return Run(building.col, building.row, building.owner != 0 ? 5 : 3);
}

// ---- Toward the target's home ---------------------------------------------------------------

BRPCNearHomeHexScanner::BRPCNearHomeHexScanner(BRPCGame& game, int list, int index)
    : BRPCReachScanner(game, list, index) {
    // Only reconnaissance units on layer 0 pay for the danger map; for others danger_ stays empty
    // and Visit skips that test.
    if (weapon_->layer != 0 || weapon_->role != kReconRole) return;
    danger_.assign(static_cast<size_t>(game.MapWidth()) * static_cast<size_t>(game.MapHeight()), 0);
    MarkEnemyReach(game, list, danger_.data());
}

BRPCNearHomeHexScanner::~BRPCNearHomeHexScanner() = default;

void BRPCNearHomeHexScanner::Visit(int col, int row) {
    if ((col == centreCol_ && row == centreRow_) || !Reached(col, row)) return;
    const int home = HomeDistance(col, row);
    // A hex farther from home than the last accepted one is dropped: distances 9, 11, 7, 7 keep 9,
    // 7, 7. The nearest hexes always pass, so Finish has all the ties for first place.
    if (home < 0 || (accepted_ && home > last_)) return;
    if (range_->IsNextToEnemy(col, row) || !range_->CanPassThrough(col, row)) return;
    if (!danger_.empty() && danger_[static_cast<size_t>(col + row * game_.MapWidth())]) return;
    AddCandidate(col, row, home, 0);
    accepted_ = true;
    last_ = home;
}

int BRPCNearHomeHexScanner::Finish() {
    const int n = SortAscending();
    BRPCCandidate* items = candidates_.items;
    int ties = 0;
    while (ties < n && items[ties].score == items[0].score) ++ties;
    if (ties > 1)
        for (int i = 0; i < ties; ++i) {
            // One number is drawn per tied hex, even when it stays in place, and none when a
            // single hex leads. Changing this shifts the later draws of the game.
            const int j = game_.Random(0, ties - 1);
            if (j != i) std::swap(items[i], items[j]);
        }
    return n;
}

// ---- A step aside -------------------------------------------------------------------------------

BRPCClosestStepScanner::BRPCClosestStepScanner(BRPCGame& game, int list, int index)
    : BRPCReachScanner(game, list, index) {}

void BRPCClosestStepScanner::Visit(int col, int row) {
    if ((col == centreCol_ && row == centreRow_) || !OnMap(col, row)) return;
    const int cost = Cost(col, row);
    // A cost below 1 covers unreached hexes as well as those that cost nothing to enter.
    if (cost < 1 || range_->IsNextToEnemy(col, row) || game_.IsTroopAtHex(col, row, weapon_->layer)) return;
    // Home distance is taken for movement type 0, whatever the unit's own type, and serves only to
    // break ties in cost.
    const int home = game_.GetHomeDistance(targetCountry_, 0, col, row);
    if (candidates_.count > 0) {
        const BRPCCandidate& first = candidates_.items[0];
        // The measure is the first entry: against cost 3 and home 10, a hex with 3 and 8 enters,
        // while 3 and 10 or 4 and 1 do not.
        if (cost > first.score || (cost == first.score && home >= first.extra)) return;
    }
    AddCandidate(col, row, cost, home);
}

// ---- Random safe hexes ----------------------------------------------------------------------

BRPCRandomSafeHexScanner::BRPCRandomSafeHexScanner(BRPCGame& game, int list, int index, int budget,
                                                   int building)
    : BRPCReachScanner(game, list, index, budget) {
    const int w = game.MapWidth(), h = game.MapHeight();
    excluded_.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    if (list >= 0 && list < kCountryCount) MarkOwnAirZoc(game, list, excluded_.data());
    // Without a valid building only the air zones stay excluded.
    if (building < 0 || building >= game.BuildingCount()) return;
    // Every building with the same owner as the given one excludes the disc it searches on the
    // unit's layer; if that one is neutral, all neutral buildings do.
    const int owner = game.GetBuilding(building).owner;
    const int layer = weapon_->layer;
    for (const BRPCBuilding& b : game.Buildings())
        if (b.owner == owner)
            MarkDisc(excluded_.data(), w, h, b.col, b.row, game.BuildingLand(b).searchRadius[layer]);
}

BRPCRandomSafeHexScanner::~BRPCRandomSafeHexScanner() = default;

void BRPCRandomSafeHexScanner::Visit(int col, int row) {
    if (!Reached(col, row) || range_->IsNextToEnemy(col, row)) return;
    if (excluded_[static_cast<size_t>(col + row * game_.MapWidth())]) return;
    if (!game_.Visibility().IsVisible(list_, col, row, weapon_->layer)) return;
    // The random score makes the order random. The draw comes after the filters, so only accepted
    // hexes use one up.
    AddCandidate(col, row, game_.Random(0, 10000), 0);
}

// ---- Enemy anti-air reach -------------------------------------------------------------------

void MarkEnemyReach(const BRPCGame& game, int country, uint8_t* buffer) {
    const int w = game.MapWidth(), h = game.MapHeight();
    for (int side = 0; side < kCountryCount; ++side) {
        const BRPCCountry& c = game.GetCountry(side);
        if (side == country || c.player == 0 || c.participation != 1 || game.IsAllied(country, side))
            continue;
        const BRPCTroopList& l = game.Troops().List(side);
        for (int i = 0; i < l.count; ++i) {
            const BRPCTroop& t = l.slots[i];
            if (!IsPresentOnMap(t) || !t.IsFit(game) || !game.IsTroopSeenBy(country, side, i)) continue;
            int range[7];
            bool adjacent[7];
            ArmReachByClass(game, side, i, range, adjacent);
            // Only reach against classes 0 and 1 counts; a troop that can hit neither is skipped.
            int radius = std::max(range[0], range[1]);
            if (radius <= 0) continue;
            // An arm that reaches only neighbouring hexes threatens as far as its troop can move:
            // reach 1 with 6 move points marks radius 6, while reach 4 marks just 4.
            if (radius == 1) radius = t.GetMovePoints(game);
            MarkDisc(buffer, w, h, t.col, t.row, radius);
        }
    }
}
