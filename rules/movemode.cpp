// Command modes: begin and end of the player's moves, troop-list commands, missile launches,
// computer actions and missile flights; the range bands, the path and waypoint marks; the
// menu's next ready troop and next own building.
#include <algorithm>
#include <cstring>

#include "game/game.h"
#include "rules/move_range.h"

namespace {
// When an end operation releases the player's action wait.
enum { kReleaseNever, kReleaseWhenOver, kReleaseWhenOverOrOut };
}  // namespace

// Splits what is left of the two budgets into cost bands measured from the current origin. Normal
// 6, fast 10 and spent 4 give a normal band of 0 to 2, a fast band of 3 to 6 and a range budget of
// 6. With 8 spent, normalHi stops at -1, so the normal band is empty and the fast band starts at 0
// and ends at 2.
BRPCMoveBands ComputeMoveBands(int normalBudget, int fastBudget, int spent) {
    BRPCMoveBands out;
    const int b = std::max(normalBudget - spent, -1);
    const int c = std::max(fastBudget - spent, 0);
    out.rangeBudget = std::max(b, c);
    out.normalHi = b;
    if (normalBudget < fastBudget) {
        out.hasFast = true;
        out.fastLo = b + 1;
        out.fastHi = c;
    }
    return out;
}

// The search starts after the cursor and wraps, so the cursor's own entry is tried last: count 5
// and cursor 3 give the order 4, 0, 1, 2, 3. A cursor outside the list starts at 0. The result is
// -1 when nothing is picked.
int FindNextCyclic(int count, int cursor, const std::function<bool(int)>& pick) {
    if (count <= 0) return -1;
    const int start = (cursor >= 0 && cursor < count) ? cursor + 1 : 0;
    for (int k = 0; k < count; ++k) {
        const int i = (start + k) % count;
        if (pick(i)) return i;
    }
    return -1;
}

// Defined here because delete needs the complete BRPCMoveRange type to run its destructor.
void BRPCGame::MoveRangeDeleter::operator()(BRPCMoveRange* range) const { delete range; }

// Services that were installed take precedence. Otherwise a default object is created on the first
// call and kept, so later calls return the same one.
BRPCMoveModeServices& BRPCGame::MoveModeServices() {
    if (moveModeServices_) return *moveModeServices_;
    if (!moveModeStandIn_) moveModeStandIn_ = std::make_unique<BRPCGameEndMoveModeServices>(*this);
    return *moveModeStandIn_;
}

// ---- Shared steps ----------------------------------------------------------------------------

// What every begin clears: the friendly-fire mask, the objective event flags and the path walk's
// interception flags; the path and the waypoints.
void BRPCGame::ResetCommandState() {
    friendlyFireMask = 0;
    objectiveEvents = 0;
    causeCountry = 0xFF;
    moveIntercepted = 0;
    splitIntercepted = 0;
    movePath_.clear();
    waypoints_.clear();
}

// The game frees a range only if it was passed as owned; a borrowed one stays with its caller.
// Passing the range already owned skips the reset, which would otherwise destroy the object being
// installed. Both raw pointers must follow every change, or one would dangle.
void BRPCGame::SetMoveRange(BRPCMoveRange* range, bool owned) {
    if (ownedMoveRange_.get() != range) ownedMoveRange_.reset(owned ? range : nullptr);
    moveRange_ = range;
    currentMoveRange = range;
}

// Installing null frees an owned range and merely forgets a borrowed one.
void BRPCGame::DeleteMoveRange() { SetMoveRange(nullptr, false); }

// For a missile base actingIndex is a building index, and the country comes from its one-based
// owner, so a base without an owner gives -1. Otherwise the acting list is returned as it is, so
// callers check its range before indexing countries.
int BRPCGame::ActingCountry() const {
    if (actingList != kActingMissileBase) return actingList;
    if (actingIndex < 0 || actingIndex >= BuildingCount()) return -1;
    return buildings_[actingIndex].owner - 1;
}

void BRPCGame::RefreshCommandViews() {
    BRPCFlowWindow& w = requests_.Window();
    // The batch lives until the function returns and so spans all the refreshes below.
    BRPCDisplayBatch batch(requests_);
    w.RefreshInfoPanelMap();
    w.PostToMap(BRPCMsg::MapRedraw, 0, 0);
    w.RefreshInfoPanelTroop();
    w.RefreshTroopList();
    w.RefreshInfoPanelHex();
    w.RefreshCountryStatus();
    // Cleared before RefreshConditionInfo, so that refresh runs with the flag already down.
    battleInProgress = 0;  // the interception pass's battle flag
    w.RefreshConditionInfo();
}

// The common end of player commands and missile flights. The game-end check comes first because
// the release at the bottom reads turn_.gameOver; marks and range go next, then zones of control
// are recomputed before the views are refreshed.
void BRPCGame::EndCommand(uint16_t marks, int release, bool alwaysCheckEnd, bool clearMarks) {
    // Copied before CheckGameEnd, so both tests below see the same events whatever that call does
    // to the field.
    const uint8_t events = objectiveEvents;
    if (events || alwaysCheckEnd) MoveModeServices().CheckGameEnd();
    if (events & 4) RefreshVisibilityForActing();
    if (clearMarks) {
        ClearMarksEverywhere(marks);
        DeleteMoveRange();
    }
    RecomputeZocAndJamming();
    if (dirty_) dirty_->MarkAll();
    RefreshCommandViews();
    const int country = ActingCountry();
    // True when a real country no longer participates; acting lists outside the country range do
    // not count as out.
    const bool out = country >= 0 && country < kCountryCount && countries_[country].participation != 1;
    // The flow thread reads the interaction state as soon as its wait ends, so it is cleared first.
    interactionActive = 0;
    // A finished game releases the wait in both releasing modes. A country that has dropped out
    // releases it only under kReleaseWhenOverOrOut, and kReleaseNever passes both tests by.
    if ((release == kReleaseWhenOver || release == kReleaseWhenOverOrOut) && turn_.gameOver)
        ReleasePlayerAction(1);
    else if (release == kReleaseWhenOverOrOut && out)
        ReleasePlayerAction(1);
}

// ---- The player's troop move -----------------------------------------------------------------

void BRPCGame::BeginTroopListCommand(int list, int slot) {
    // No movement range is built for this mode; its end, EndTroopListCommand, accordingly leaves
    // marks and range alone.
    commandMode = kModeTroopList;
    ResetCommandState();
    gameSaved = false;
    computerActing = 0;
    interactionActive = 1;
    actingList = list;
    actingIndex = slot;
}

void BRPCGame::BeginTroopMove(int list, int slot) {
    commandMode = kModeTroopMove;
    ResetCommandState();
    gameSaved = false;
    MoveModeServices().ShowTroopInInfoPanel(list, slot);
    computerActing = 0;
    interactionActive = 1;
    actingList = list;
    actingIndex = slot;
    // The range is handed over as owned, so EndCommand frees it when the move ends. Setting
    // zocPass before ShowMoveRange makes its compute take in the other units.
    auto* range = new BRPCMoveRange(*this, list, slot);
    range->zocPass = 1;
    SetMoveRange(range, true);
    const BRPCTroop& t = *GetTroop(list, slot);
    // Both budgets must be in place before ShowMoveRange splits them into bands. With rule 19 off
    // the fast budget is 0, so no fast band appears.
    normalBudget = t.GetMovePoints(*this);
    fastBudget = GetRule(19) ? t.GetFastMovePoints(*this) : 0;
    SetHexMark(t.col, t.row, kMarkActing);
    if (t.objective) MarkLabelRowsDirty(t.row);
    SetHexMark(t.col, t.row, kMarkPathEnd);
    ShowMoveRange(0);
}

// The interception and occupancy passes over the marked range, then a redraw.
void BRPCGame::FinishRangeMarks() {
    // Needs a computed range and band marks already on the map. The callbacks ask for the acting
    // troop through these local copies.
    const int list = actingList;
    const int index = actingIndex;
    moveRange_->MarkInterceptHexes(*this);
    moveRange_->UnmarkOccupied(
        *this, [&](int c, int r) { return CanBoardAt(list, index, c, r); },
        [&](int c, int r) { return CanStow(list, index, c, r); });
    requests_.Window().PostToMap(BRPCMsg::MapRedraw, 0, 0);
}

// Recomputes the range from its current origin with what remains after the given cost. Marks are
// cleared first because the bands of the previous origin would otherwise mix with the new ones.
void BRPCGame::ShowMoveRange(int spent) {
    if (!moveRange_) return;
    const BRPCMoveBands bands = ComputeMoveBands(normalBudget, fastBudget, spent);
    ClearMarksEverywhere(kMarkRangeBits);
    // A troop that can drop from the air gets budget 0, so the band marks nothing but the origin.
    if (CanAirborneDrop(actingList, actingIndex)) {
        moveRange_->budget = 0;
        moveRange_->Compute();
        moveRange_->MarkNormalBand(*this, 0, 0);
    } else {
        moveRange_->budget = bands.rangeBudget;
        moveRange_->Compute();
        if (bands.normalHi >= 0) moveRange_->MarkNormalBand(*this, 0, bands.normalHi);
        if (bands.hasFast) moveRange_->MarkFastBand(*this, bands.fastLo, bands.fastHi);
    }
    FinishRangeMarks();
}

// The range measures from the last waypoint, so that waypoint's accumulated cost is added: 4 up to
// the waypoint and 3 beyond it give 7. Off the map or out of reach gives -1; without a range the
// answer is 0.
int BRPCGame::GetPathCostTo(int col, int row) const {
    if (!moveRange_) return 0;
    const int cost = IsOnMap(col, row) ? moveRange_->GetCost(col, row) : -1;
    if (cost < 0) return -1;
    return cost + (waypoints_.empty() ? 0 : waypoints_.back().cost);
}

// A stop hex: only the range's origin is marked, in the band its cost falls in.
void BRPCGame::MarkOnlyOrigin(int cost) {
    ClearMarksEverywhere(kMarkRangeBits);
    // Budget 0 keeps the origin at cost 0, hence the band 0 to 0. The cost spent so far picks the
    // colour: with a normal budget of 6, a cost of 8 marks it as fast.
    moveRange_->budget = 0;
    moveRange_->Compute();
    if (normalBudget < cost)
        moveRange_->MarkFastBand(*this, 0, 0);
    else
        moveRange_->MarkNormalBand(*this, 0, 0);
    FinishRangeMarks();
}

void BRPCGame::AddWaypoint(int col, int row) {
    if (!moveRange_ || !IsOnMap(col, row)) return;
    std::vector<std::pair<int, int>> traced;
    // An untraceable hex returns before the path or the waypoints are touched.
    if (!moveRange_->TracePath(col, row, traced)) return;
    // The path length before this leg is kept in the waypoint so UndoWaypoint can cut back to it.
    // With 3 points on the path and 4 traced, the waypoint stores 3 and the path grows to 7.
    const int n = static_cast<int>(movePath_.size());
    for (const auto& [c, r] : traced) movePath_.push_back({c, r});
    // The cost is read while the range still measures from the previous waypoint; after the
    // recompute below it would be lost. Waypoint costs are totals from the start, not lengths of
    // single legs.
    const int cost = moveRange_->GetCost(col, row) + (waypoints_.empty() ? 0 : waypoints_.back().cost);
    waypoints_.push_back({col, row, static_cast<int16_t>(cost), static_cast<int16_t>(n)});
    moveRange_->originCol = col;
    moveRange_->originRow = row;
    // Asked before either branch recomputes the range. Where the mover cannot pass through, the
    // move has to end, so no further hexes are offered.
    if (moveRange_->CanPassThrough(col, row))
        ShowMoveRange(cost);
    else
        MarkOnlyOrigin(cost);
}

// Adds a hex without a waypoint or cost and removes the range marks, leaving the budget and the
// range itself unchanged.
void BRPCGame::AppendPathPoint(int col, int row) {
    movePath_.push_back({col, row});
    ClearMarksEverywhere(kMarkRangeBits);
    requests_.Window().PostToMap(BRPCMsg::MapRedraw, 0, 0);
}

void BRPCGame::ClearPath() {
    // An acting list that is not a troop list has no troop record to restore the marks from.
    if (!BRPCTroopLists::IsValidList(actingList)) return;
    const BRPCTroop& t = *GetTroop(actingList, actingIndex);
    // The troop's own hex changes from path start back to path end, and further down it regains
    // its reach mark.
    ClearHexMark(t.col, t.row, kMarkPath);
    SetHexMark(t.col, t.row, kMarkPathEnd);
    if (!movePath_.empty() && IsOnMap(movePath_[0].col, movePath_[0].row))
        ClearHexMark(movePath_[0].col, movePath_[0].row, kMarkPath | kMarkPathEnd);
    SetHexMark(t.col, t.row, kMarkReach);
    movePath_.clear();
    requests_.Window().PostToMap(BRPCMsg::MapRedraw, 0, 0);
}

// Removes the last leg and returns the new path end through col and row: the waypoint before it,
// or the troop's hex when none is left.
void BRPCGame::UndoWaypoint(int& col, int& row) {
    if (!BRPCTroopLists::IsValidList(actingList)) return;
    const BRPCTroop& t = *GetTroop(actingList, actingIndex);
    if (waypoints_.empty()) {
        col = t.col;
        row = t.row;
        SetHexMark(col, row, kMarkPathEnd);
        requests_.Window().PostToMap(BRPCMsg::MapRedraw, 0, 0);
        return;
    }
    const BRPCWaypoint last = waypoints_.back();
    ClearHexMark(last.col, last.row, kMarkPathEnd);
    // The stored length is clamped at both ends, since the path may have been shortened in the
    // meantime and resize must not lengthen it.
    const size_t keep = std::min(movePath_.size(), static_cast<size_t>(std::max<int>(last.pathLength, 0)));
    for (size_t i = keep; i < movePath_.size(); ++i)
        ClearHexMark(movePath_[i].col, movePath_[i].row, kMarkPath);
    movePath_.resize(keep);
    // Removing the sole waypoint leaves no path out of the troop's hex, so its path mark goes too.
    if (waypoints_.size() == 1)
        ClearHexMark(t.col, t.row, kMarkPath);
    else
        SetHexMark(t.col, t.row, kMarkPath);
    // The dropped leg may have crossed the part that stays, and clearing it took those marks as
    // well, so the kept points are marked again.
    for (const BRPCHexPoint& p : movePath_) SetHexMark(p.col, p.row, kMarkPath);
    waypoints_.pop_back();
    int cost = 0;
    col = t.col;
    row = t.row;
    if (!waypoints_.empty()) {
        col = waypoints_.back().col;
        row = waypoints_.back().row;
        cost = waypoints_.back().cost;
        SetHexMark(col, row, kMarkPath);
    }
    SetHexMark(col, row, kMarkPathEnd);
    // The origin moves back before the range is shown. With waypoint totals of 3 and 5, undoing
    // the second shows the range from the first with 3 spent.
    if (moveRange_) {
        moveRange_->originCol = col;
        moveRange_->originRow = row;
    }
    ShowMoveRange(cost);
}

// Clears the command's marks, frees the range and lets the flow go on if the game is over or the
// country is out.
void BRPCGame::EndTroopCommand() { EndCommand(kMarkCommandEnd, kReleaseWhenOverOrOut, false, true); }

// Checks for the game's end even without objective events. The mark argument is 0 because no marks
// are cleared.
void BRPCGame::EndTroopListCommand() { EndCommand(0, kReleaseWhenOverOrOut, true, false); }

// ---- Missile base ----------------------------------------------------------------------------

// The computer player launches from its bases on the game-flow thread too, so the launch leaves
// the computer-acting flag as it is.
void BRPCGame::BeginMissileLaunch(int building) {
    commandMode = kModeMissile;
    ResetCommandState();
    gameSaved = false;
    interactionActive = 1;
    // This special list value makes ActingCountry and LaunchMissile read actingIndex as a
    // building.
    actingList = kActingMissileBase;
    actingIndex = building;
}

// The missile record a base launches: its weapon's fixed arm set, order 13 with the target. The
// base's missile word is the weapon index plus one.
static BRPCTroop MakeMissile(const BRPCGame& g, const BRPCBuilding& base, int targetKind, int target) {
    // Needs a missile word of at least 1 and no more than the weapon count; LaunchMissile checks
    // both before calling.
    const BRPCWeapon& w = g.GetWeapon(base.missileWeapon - 1);
    const BRPCArmSet& set = w.armSets[w.fixedArmSet & 3];
    BRPCTroop m{};
    m.SetPresence(1);
    // The record starts zeroed and at most all but its last name byte is copied, so the name stays
    // terminated even when the weapon's name fills its field.
    std::memcpy(m.name, w.name, std::min(sizeof m.name - 1, sizeof w.name));
    m.weapon = static_cast<uint16_t>(base.missileWeapon - 1);
    m.strength = static_cast<uint8_t>(w.machines * w.machineStrength);
    m.col = static_cast<uint8_t>(base.col);
    m.row = static_cast<uint8_t>(base.row);
    m.armSet = static_cast<uint8_t>(w.fixedArmSet & 3);
    std::memcpy(m.ammo, set.ammo, sizeof m.ammo);
    m.fuel = set.fuel;
    m.orderCode = 13;
    m.flags = g.GetRule(16) ? 0xC001 : 0x8001;
    // Three encodings of the target: a building goes into target1 as index plus one, so building 7
    // becomes 8; kind 201 stores the pillbox's column and row around the marker 201; other kinds
    // are stored as kind and index in target2 and target3.
    if (targetKind == kActingMissileBase) {
        m.target1 = static_cast<uint16_t>(target + 1);
    } else if (targetKind == 201) {
        m.target1 = static_cast<uint16_t>(g.PillboxAt(target).col);
        m.target2 = 201;
        m.target3 = static_cast<uint16_t>(g.PillboxAt(target).row);
    } else {
        m.target2 = static_cast<uint16_t>(targetKind);
        m.target3 = static_cast<uint16_t>(target);
    }
    return m;
}

// All checks come before the first change, so a refused launch leaves the reload countdown, the
// stock and the troop lists as they were. The slot is taken last, since it can still fail when the
// list is full.
bool BRPCGame::LaunchMissile(int targetKind, int target) {
    if (actingList != kActingMissileBase || actingIndex < 0 || actingIndex >= BuildingCount()) return false;
    BRPCBuilding& base = buildings_[actingIndex];
    const int country = base.owner - 1;
    if (country < 0 || country >= kCountryCount || base.missileWeapon == 0 ||
        base.missileWeapon > GetWeaponCount())
        return false;
    if (targetKind == 201 && (target < 0 || target >= static_cast<int>(pillboxes_.size()))) return false;
    const int list = kMissileListBase + country;
    const int slot = TakeTroopSlot(list);
    if (slot < 0) return false;  // every slot holds a missile
    base.reloadCountdown = base.reloadTime;
    // A stock of 0 does not prevent the launch and is not counted below zero.
    if (base.missileStock > 0) --base.missileStock;
    troops_.List(list).slots[slot] = MakeMissile(*this, base, targetKind, target);
    // With rule 16 off the hit is resolved at once instead of after a flight. The acting pair is
    // restored afterwards so that EndMissileLaunch still finds the base's owner.
    if (!GetRule(16)) {
        const int side = actingList;
        const int building = actingIndex;
        MissileHit(country, slot);
        actingList = side;
        actingIndex = building;
    }
    return true;
}

// The wait is released here only when the game is over, not when the acting country has dropped
// out.
void BRPCGame::EndMissileLaunch() { EndCommand(kMarkCommandEnd, kReleaseWhenOver, false, true); }

// ---- Computer player and missile flight ------------------------------------------------------

void BRPCGame::BeginComputerAction(int list, int slot, BRPCMoveRange* range) {
    commandMode = kModeTroopMove;
    ResetCommandState();
    computerActing = 1;
    interactionActive = 1;
    actingList = list;
    actingIndex = slot;
    computerMoveMode = 0;
    SetMoveRange(range, false);
    rangeOwnedByComputer = 1;
}

// Follows the order of EndCommand but does not release the player's wait. The borrowed range is
// detached, not freed.
void BRPCGame::EndComputerAction() {
    const uint8_t events = objectiveEvents;
    if (events) MoveModeServices().CheckGameEnd();
    if (events & 4) RefreshVisibilityForActing();
    ClearMarksEverywhere(kMarkCommandEnd);
    SetMoveRange(nullptr, false);
    rangeOwnedByComputer = 0;
    RecomputeZocAndJamming();
    RefreshCommandViews();
    interactionActive = 0;
}

// The acting list holds the plain country, while the missile's record sits in the list offset by
// kMissileListBase. Its fuel becomes the range's budget, and the range is computed at once without
// marking bands.
void BRPCGame::BeginMissileFlight(int country, int slot) {
    commandMode = kModeMissile;
    interactionActive = 1;
    friendlyFireMask = 0;
    objectiveEvents = 0;
    causeCountry = 0xFF;
    moveIntercepted = 0;
    computerActing = 0;
    actingList = country;
    actingIndex = slot;
    const BRPCTroop& m = *GetTroop(kMissileListBase + country, slot);
    const BRPCWeapon& w = TroopWeapon(m);
    auto* range = new BRPCMoveRange();
    range->InitExplicit(*this, country, m.col, m.row, w.moveType, w.layer);
    range->budget = m.fuel;
    SetMoveRange(range, true);
    range->Compute();
}

// The player's wait is left alone even if the hit ended the game.
void BRPCGame::EndMissileFlight() { EndCommand(kMarkFlightEnd, kReleaseNever, false, true); }

// ---- Next ready troop and next own building --------------------------------------------------

void BRPCGame::SelectNextReadyTroop() {
    const int list = GetCurrentCountry();
    if (list < 0 || list >= kCountryCount) return;
    const int count = troops_.List(list).count;
    const int i = FindNextCyclic(count, nextTroopCursor, [&](int k) {
        return GetTroop(list, k)->Presence() == 1 && CanTroopAct(list, k, false);
    });
    if (i < 0) return;
    nextTroopCursor = i;
    const BRPCTroop& t = *GetTroop(list, i);
    BRPCMoveModeServices& s = MoveModeServices();
    s.BlinkHex(t.col, t.row);
    s.ShowTroopInInfoPanel(list, i);
    s.ShowHexInInfoPanel(t.col, t.row);
    s.RefreshInfoPanelMoveCost();
}

// Owners are stored one-based, hence country + 1 in the test. The cursor moves only on a find, so
// repeated calls walk through the country's buildings and wrap around.
void BRPCGame::SelectNextOwnBuilding() {
    const int country = GetCurrentCountry();
    const int i = FindNextCyclic(BuildingCount(), nextBuildingCursor,
                                 [&](int k) { return buildings_[k].owner == country + 1; });
    if (i < 0) return;
    nextBuildingCursor = i;
    BRPCMoveModeServices& s = MoveModeServices();
    s.BlinkHex(buildings_[i].col, buildings_[i].row);
    s.ShowHexInInfoPanel(buildings_[i].col, buildings_[i].row);
}
