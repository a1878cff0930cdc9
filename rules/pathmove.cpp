// The player's and the computer player's troop moves along a path: the walk with its stops, the
// animation, the sight along the way, ambush and interception, and the hand-over to the arrival
// at the stop hex.

#include "rules/pathmove.h"

#include <algorithm>

#include "game/game.h"
#include "game/thinkexception.h"
#include "rules/combat_values.h"
#include "rules/move_range.h"
#include "rules/rule_scanners.h"

namespace {

constexpr int kInterceptRadius = 10;
constexpr int kAmbushArmFlags = 0x09;
constexpr int kStepMs = 20;

int MoverCountry(int list) { return list >= kMissileListBase ? list - kMissileListBase : list; }

// Whether the animation shows path hex k (counted from 0) under TroopMoveAnim `mode`; the stop
// hex is always shown.
bool IsAnimatedStep(int mode, int k, bool last) { return last || mode == 0 || (mode == 1 && (k & 1) == 1); }

}  // namespace

int MinimumFlightBurn(const BRPCGame& g, const BRPCTroop& t) {
    return g.TroopWeapon(t).armSets[t.armSet & 3].move / (g.GetRuleRaw(0) != 0 ? 4 : 2);
}

bool IsPlayingTroop(const BRPCGame& g, int list, int index) {
    return list < kMissileListBase && g.Troops().IsUsedSlot(list, index);
}

std::vector<BRPCHexPoint> SeenMoveHexes(const BRPCGame& g, int list, int index, BRPCHexPoint from,
                                        const std::vector<BRPCHexPoint>& path, int walked, bool& stopSeen) {
    std::vector<BRPCHexPoint> hexes{from};
    stopSeen = false;
    const int viewer = g.TurnState().viewer;
    if (viewer >= kCountryCount) return hexes;
    const int mode = g.Settings().troopMoveAnim;
    const int n = std::min(walked, static_cast<int>(path.size()));
    for (int k = 0; k < n; ++k) {
        const BRPCHexPoint p = path[k];
        const bool last = k == walked - 1;
        if (!IsAnimatedStep(mode, k, last) || !g.IsTroopSeenAt(viewer, list, index, p.col, p.row)) continue;
        hexes.push_back(p);
        stopSeen = last;
    }
    return hexes;
}

std::vector<BRPCHexPoint> SeenMoveHexes(const BRPCGame& g, int list, int index, BRPCHexPoint from,
                                        const std::vector<std::pair<int, int>>& path, int walked,
                                        bool& stopSeen) {
    std::vector<BRPCHexPoint> points;
    points.reserve(path.size());
    for (const auto& [c, r] : path) points.push_back({c, r});
    return SeenMoveHexes(g, list, index, from, points, walked, stopSeen);
}

BRPCPathMoveServices& BRPCGame::PathMoveServices() {
    if (pathMoveServices_) return *pathMoveServices_;
    if (!pathMoveStandIn_) pathMoveStandIn_ = std::make_unique<BRPCStandInPathMoveServices>();
    return *pathMoveStandIn_;
}

// ---- Zone of control, ambush and interceptor ---------------------------------------------------

bool BRPCGame::PassesZocAt(int col, int row) const {
    if (!GetRule(1)) return true;
    const int country = MoverCountry(actingList);
    const BRPCTroop* mover = GetTroop(actingList, actingIndex);
    const int targetClass = mover ? TroopWeapon(*mover).GetTargetClass() : 0;
    std::vector<BRPCHexTroop> troops;
    for (int dir = -1; dir < 6; ++dir) {
        const BRPCHexPoint p = dir < 0 ? BRPCHexPoint{col, row} : Neighbor(col, row, dir);
        if (!IsOnMap(p.col, p.row)) continue;
        troops.clear();
        CollectTroopsAtHex(p.col, p.row, troops);
        for (const BRPCHexTroop& t : troops) {
            if (t.list >= kMissileListBase || t.country == country || IsAllied(t.country, country)) continue;
            if (!GetRule(2) || GetTroop(t.list, t.index)->CanAttackClass(*this, targetClass)) return false;
        }
    }
    return true;
}

void BRPCGame::CheckAmbushAt(int col, int row) {
    moveAmbushed = 0;
    const int country = MoverCountry(actingList);
    std::vector<BRPCHexTroop> troops;
    for (int dir = 0; dir < 6; ++dir) {
        const BRPCHexPoint p = Neighbor(col, row, dir);
        if (!IsOnMap(p.col, p.row)) continue;
        troops.clear();
        CollectTroopsAtHex(p.col, p.row, troops);
        for (const BRPCHexTroop& t : troops) {
            if (t.list >= kMissileListBase || t.country == country || IsAllied(t.country, country)) continue;
            if (IsTroopSeenBy(country, t.list, t.index)) continue;
            if (ChooseArm(*this, t.list, t.index, actingList, actingIndex, col, row, kAmbushArmFlags, 0, 1,
                          false) < 0)
                continue;
            moveAmbushed = 1;
            ambusherList = t.list;
            ambusherIndex = t.index;
            return;
        }
    }
}

bool BRPCGame::FindInterceptor(int index, int& outList, int& outIndex) const {
    return FindInterceptorOf(turn_.phase == 1 ? kMissileListBase + actingList : actingList, index, outList,
                             outIndex);
}

bool BRPCGame::FindInterceptorOf(int list, int index, int& outList, int& outIndex) const {
    const BRPCTroop* mover = GetTroop(list, index);
    if (!mover) return false;
    const BRPCWeapon& w = TroopWeapon(*mover);
    BRPCInterceptorScanner scan(*this, MoverCountry(list), w.GetTargetClass(), w.layer);
    if (scan.Run(mover->col, mover->row, kInterceptRadius) <= 0) return false;
    const int32_t packed = scan.GetCandidates().items[0].extra;
    outList = packed & 0xFFFF;
    outIndex = (packed >> 16) & 0xFFFF;
    return true;
}

// ---- The encounter at the stop hex ----------------------------------------------------------

void BRPCGame::AttackMover(int list, int index, int noticeCode) {
    if (IsUserCountry(MoverCountry(actingList)))
        BattleServices().ShowEventNotice(noticeCode, actingList, actingIndex);
    AttackWithoutCounter(list, index, actingList, actingIndex);  // the surprised troop does not fire back
}

void BRPCGame::ResolveMoveEncounter() {
    const BRPCTroop& t = *GetTroop(actingList, actingIndex);
    if (moveAmbushed) {
        AttackMover(ambusherList, ambusherIndex, 6);
        return;
    }
    if (!moveIntercepted) FlagInterceptionAt(t.col, t.row, actingList, actingIndex);
    if (!moveIntercepted) return;
    int list = 0, index = 0;
    if (FindInterceptor(actingIndex, list, index))
        AttackMover(list, index, 7);
    else
        moveIntercepted = 0;
}

// ---- The animation ----------------------------------------------------------------------

void BRPCGame::RepaintMovedHex(int col, int row, bool viaRequest) {
    if (computerActing && viaRequest) {
        if (!NotifyRepaintHex(col, row)) throw BRPCThinkProcActionExp{3};
        return;
    }
    PathMoveServices().RepaintHex(col, row);
}

void BRPCGame::AnimateTroopMove(const std::vector<BRPCHexPoint>& hexes, int animation, bool keepMark) {
    if (hexes.empty()) return;
    BRPCPathMoveServices& ui = PathMoveServices();
    const uint16_t mark = turn_.phase == 1 ? kMarkMovingMissile : kMarkMoving;
    const size_t last = hexes.size() - 1;
    for (size_t i = 1; i <= last; ++i) {
        if (i == 1 && settings_.playSe && !ui.IsSoundPlaying(animation + 2)) ui.PlaySound(animation + 2);
        const uint32_t t0 = ui.NowMs();
        const BRPCHexPoint& from = hexes[i - 1];
        const BRPCHexPoint& to = hexes[i];
        ClearHexMark(from.col, from.row, mark);
        RepaintMovedHex(from.col, from.row, i == 1);
        SetHexMark(to.col, to.row, mark);
        RepaintMovedHex(to.col, to.row, i == last);
        const int32_t dt = static_cast<int32_t>(ui.NowMs() - t0);
        if (dt >= 0 && dt < kStepMs) ui.SleepMs(kStepMs - dt);
    }
    if (!keepMark) {
        ClearHexMark(hexes[last].col, hexes[last].row, mark);
        RepaintMovedHex(hexes[last].col, hexes[last].row, true);
    }
}

// ---- The player's move ------------------------------------------------------------------

bool BRPCGame::PreparePlannedPath(int col, int row, int command) {
    if (command == kCommandAirborneDrop) {
        movePath_.assign(1, BRPCHexPoint{col, row});
        return true;
    }
    if (!moveRange_) return false;
    std::vector<std::pair<int, int>> traced;
    if (!moveRange_->TracePath(col, row, traced)) return false;
    if (waypoints_.empty()) movePath_.clear();
    for (const auto& [c, r] : traced) movePath_.push_back({c, r});
    return true;
}

BRPCGame::PathWalk BRPCGame::WalkPlannedPath(int list, int index, int command, int arg1, int arg2) {
    const BRPCTroop& t = *GetTroop(list, index);
    const int layer = TroopWeapon(t).layer;
    PathWalk w;
    w.stop = {t.col, t.row};
    int held = 0;
    const int n = static_cast<int>(movePath_.size());
    bool whole = true;
    for (int i = 0; i < n; ++i) {
        const BRPCHexPoint p = movePath_[i];
        if (!IsOnMap(p.col, p.row)) {  // a laid path never leaves the map: end the walk there
            whole = false;
            break;
        }
        w.walked = i + 1;
        if (IsOtherTroopAtHex(p.col, p.row, layer, list, index)) {
            ++held;
        } else {
            w.stop = p;
            held = 0;
        }
        if (FlagInterceptionAt(p.col, p.row, list, index)) {
            whole = i == n - 1;
            break;
        }
        if (!PassesZocAt(p.col, p.row)) {
            if (held == 1) w.blocking = p;
            whole = i == n - 1;
            break;
        }
    }
    // A held target is the stop of a stow, load or arm change only when the troop has a place
    // there (a free stow slot, a free bay); otherwise the walk stops short of it.
    const bool endsOnHeld =
        command == kCommandStow || command == kCommandLoad || command == kCommandArmChange;
    const bool placed =
        held == 0 || CanComputerStopOnHeld(movePath_.back(), movePath_.back(), command, arg1, arg2);
    if (whole && n > 0 && endsOnHeld && placed) {
        w.stop = movePath_.back();
    } else {
        w.walked -= held;
    }
    return w;
}

void BRPCGame::AnimatePlayerWalk(const PathWalk& walk, BRPCHexPoint from, int list, int index) {
    std::vector<BRPCHexPoint> hexes;
    const BRPCHexPoint target = movePath_.empty() ? from : movePath_.back();
    if (walk.walked == 0 || walk.stop == from) {
        hexes = {target, from};
    } else {
        hexes.push_back(from);
        const int mode = settings_.troopMoveAnim;
        for (int i = 0; i < walk.walked; ++i)
            if (IsAnimatedStep(mode, i, i == walk.walked - 1)) hexes.push_back(movePath_[i]);
    }
    if (IsOnMap(target.col, target.row)) {
        ClearHexMark(target.col, target.row, kMarkPathEnd);
        PathMoveServices().RepaintHex(target.col, target.row);
    }
    AnimateTroopMove(hexes, TroopWeapon(*GetTroop(list, index)).moveAnimation, true);
}

// The split-off part's own encounter at its hex (packed in arg1), when the troop itself stopped
// undisturbed on the target: an interception there, or else an ambush.
void BRPCGame::ExamineSplitOff(BRPCHexPoint target, BRPCHexPoint stop, int list, int index, int arg1) {
    splitAmbushed = 0;
    splitIntercepted = 0;
    if (moveAmbushed || moveIntercepted || !(target == stop)) return;
    const int col = PackedLow(arg1);
    const int row = PackedHigh(arg1);
    if (!IsOnMap(col, row)) return;
    if (GetRule(31) && IsInterceptableAt(col, row, list, index)) {
        splitIntercepted = 1;
        interceptCol = col;
        interceptRow = row;
        return;
    }
    CheckAmbushAt(col, row);
    splitAmbushed = moveAmbushed;
    moveAmbushed = 0;
}

// With rule 31, an interceptable hex sets the walk's interception flag and hex.
bool BRPCGame::FlagInterceptionAt(int col, int row, int list, int index) {
    if (!GetRule(31) || !IsInterceptableAt(col, row, list, index)) return false;
    moveIntercepted = 1;
    interceptCol = col;
    interceptRow = row;
    return true;
}

// The troop's sight from each of the first `count` path hexes; the summed movement cost of those
// hexes for its movement type.
int BRPCGame::AddSightAlongPath(int count, int list, int index) {
    const int moveType = TroopWeapon(*GetTroop(list, index)).moveType;
    const int n = std::min(count, static_cast<int>(movePath_.size()));
    int cost = 0;
    for (int i = 0; i < n; ++i) {
        const BRPCHexPoint p = movePath_[i];
        AddTroopSight(p.col, p.row, list, index);
        cost += GetMoveCost(p.col, p.row, moveType);
    }
    return cost;
}

// Takes the troop off its layer at the hex when it still stands there.
void BRPCGame::LiftTroopFrom(BRPCHexPoint hex, int layer, int list, int index) {
    if (!IsTroopStandingAt(hex.col, hex.row, layer, list, index)) return;
    SetHexTroop(hex.col, hex.row, layer, 0, 0);
    MarkHexDirty(hex.col, hex.row);
}

int BRPCGame::ExecuteTroopCommand(int col, int row, int command, int arg1, int arg2, bool pathReady) {
    const int list = actingList;
    const int index = actingIndex;
    BRPCTroop* troop = GetTroop(list, index);
    if (!troop || troop->state == 0) return 0;
    if (!pathReady && !PreparePlannedPath(col, row, command)) return 0;
    moveAmbushed = 0;
    moveIntercepted = 0;
    const BRPCWeapon& w = TroopWeapon(*troop);
    const BRPCHexPoint from{troop->col, troop->row};
    const PathWalk walk = WalkPlannedPath(list, index, command, arg1, arg2);
    AnimatePlayerWalk(walk, from, list, index);
    if (!moveIntercepted) CheckAmbushAt(walk.stop.col, walk.stop.row);
    if (command == kCommandSplit) ExamineSplitOff({col, row}, walk.stop, list, index, arg1);
    LiftTroopFrom(from, w.layer, list, index);
    const int cost = walk.stop == from ? 0 : AddSightAlongPath(walk.walked, list, index);
    if (IsOnMap(walk.blocking.col, walk.blocking.row)) {
        const int radius[kVisibilityLayers] = {0, 0, 0, 0, 0, 0, 0};
        AddSightPasses(MoverCountry(list), walk.blocking.col, walk.blocking.row, radius);
        MarkHexDirty(walk.blocking.col, walk.blocking.row);
    }
    troop->col = static_cast<uint8_t>(walk.stop.col);
    troop->row = static_cast<uint8_t>(walk.stop.row);
    MarkHexDirty(walk.stop.col, walk.stop.row);
    return RunCommandAtDestination(from.col, from.row, col, row, command, arg1, arg2, cost);
}

// ---- The computer player's move ---------------------------------------------------------

bool BRPCGame::IsValidFightOrder(int arg1, int arg2) const {
    return IsPlayingTroop(*this, PackedLow(arg1), PackedHigh(arg1)) && arg2 >= 0 && arg2 < kArmCount;
}

void BRPCGame::PrepareOrderedFight(int col, int row, int mode, int arg1, int arg2) {
    engagement = BRPCEngagement{};
    engagement.SetAttackerAt(*this, actingList, actingIndex, col, row, mode);
    engagement.SetDefender(*this, PackedLow(arg1), PackedHigh(arg1));
    engagement.ChooseArms(*this);
    engagement.side[0].arm = static_cast<int16_t>(arg2);
    engagement.ComputeFigures(*this);
}

// The path to the target as for a plain move. A troop that can jump from its carrier uses only
// the first hex when that one is next to it (and gives up when it is held); move mode 2 drops
// the last hex when it is the computer's target hex, or when that is unset.
bool BRPCGame::TraceComputerPath(int col, int row) {
    if (!PreparePlannedPath(col, row, 0) || movePath_.empty()) return false;
    const int list = actingList, index = actingIndex;
    const BRPCTroop& t = *GetTroop(list, index);
    const BRPCHexPoint first = movePath_.front();
    if (CanAirborneDrop(list, index) && HexDistance({t.col, t.row}, first) == 1) {
        if (IsOtherTroopAtHex(first.col, first.row, TroopWeapon(t).layer, list, index)) return false;
        movePath_.resize(1);
    }
    const bool unset = computerTargetHex == BRPCHexPoint{-1, -1};
    if (computerMoveMode == 2 && (unset || computerTargetHex == movePath_.back())) movePath_.pop_back();
    return true;
}

// A free hex the move mode does not let the troop stop on: 1 next to an enemy, 3 where it could
// supply an own troop next to it, 4 where an own troop next to it could supply it.
bool BRPCGame::RejectsComputerStop(int col, int row) const {
    switch (computerMoveMode) {
        case 1:
            return moveRange_->IsNextToEnemy(col, row);
        case 3:
            return CanSupplyAdjacent(col, row, actingList, actingIndex);
        case 4:
            return HasAdjacentSupplier(col, row, actingList, actingIndex);
        default:
            return false;
    }
}

// A held hex is a stop only as the target of a stow or arm change into a building with a free
// stow slot (an arm change stows only with stowing on), or of a load into the named carrier with
// a free bay for the troop.
bool BRPCGame::CanComputerStopOnHeld(BRPCHexPoint p, BRPCHexPoint target, int command, int arg1,
                                     int arg2) const {
    if (!(p == target)) return false;
    if (command == kCommandStow || command == kCommandArmChange) {
        const BRPCBuilding* b = BuildingOnHex(p.col, p.row);
        return (command == kCommandStow || GetRule(6)) && b && b->HasFreeStowSlot(*this);
    }
    if (command != kCommandLoad || !IsPlayingTroop(*this, arg1, arg2)) return false;
    const int carried = TroopWeapon(*GetTroop(actingList, actingIndex)).carriedClass;
    return GetTroop(arg1, arg2)->HasFreeCargoBay(*this, carried, arg1);
}

// Walks the path while the range's cost stays within the troop's move points; `walked` counts
// the path hexes up to the stop hex.
BRPCGame::PathWalk BRPCGame::WalkComputerPath(BRPCHexPoint target, int command, int arg1, int arg2) {
    const int list = actingList, index = actingIndex;
    const BRPCTroop& t = *GetTroop(list, index);
    const int layer = TroopWeapon(t).layer;
    const int budget = t.GetMovePoints(*this);
    PathWalk w;
    w.stop = {t.col, t.row};
    for (int i = 0; i < static_cast<int>(movePath_.size()); ++i) {
        const BRPCHexPoint p = movePath_[i];
        if (!IsOnMap(p.col, p.row)) break;
        const int cost = moveRange_->GetCost(p.col, p.row);
        if (cost < 0 || cost > budget) break;
        const bool stops = IsOtherTroopAtHex(p.col, p.row, layer, list, index)
                               ? CanComputerStopOnHeld(p, target, command, arg1, arg2)
                               : !RejectsComputerStop(p.col, p.row);
        if (stops) {
            w.stop = p;
            w.walked = i + 1;
        }
        if (FlagInterceptionAt(p.col, p.row, list, index) || !PassesZocAt(p.col, p.row)) break;
    }
    return w;
}

// The map repaints the rows of a troop's label (and the rows next to them on the small map).
void BRPCGame::MarkLabelRowsDirty(int row) {
    if (!dirty_) return;
    const int spread = smallMap ? 1 : 0;
    for (int r = row - spread; r <= row + spread; ++r)
        for (int c = 0; c < MapWidth(); ++c) dirty_->Mark(c, r);
}

// Only what the viewer country sees of the move is animated.
void BRPCGame::AnimateComputerWalk(const PathWalk& walk, BRPCHexPoint from) {
    const int list = actingList, index = actingIndex;
    const BRPCTroop& t = *GetTroop(list, index);
    const int animation = TroopWeapon(t).moveAnimation;
    if (walk.stop == from) {
        const int viewer = turn_.viewer;
        if (viewer < kCountryCount && IsTroopSeenAt(viewer, list, index, from.col, from.row))
            AnimateTroopMove({from, from}, animation, true);
        return;
    }
    SetHexMark(from.col, from.row, kMarkActing);
    if (t.objective & kObjectiveAny) {
        MarkLabelRowsDirty(from.row);
        requests_.Window().PostToMap(BRPCMsg::MapRedraw, 0, 0);
    }
    bool stopSeen = false;
    const std::vector<BRPCHexPoint> hexes =
        SeenMoveHexes(*this, list, index, from, movePath_, walk.walked, stopSeen);
    AnimateTroopMove(hexes, animation, stopSeen);
}

void BRPCGame::ExecuteAiTroopCommand(int col, int row, int command, int arg1, int arg2) {
    const int list = actingList, index = actingIndex;
    if (!IsPlayingTroop(*this, list, index) || !moveRange_) return;
    BRPCTroop& t = *GetTroop(list, index);
    if (!IsOnMap(t.col, t.row)) return;
    if (command == kCommandFight && !IsValidFightOrder(arg1, arg2)) return;
    if (!TraceComputerPath(col, row)) return;
    moveAmbushed = 0;
    moveIntercepted = 0;
    splitAmbushed = 0;
    splitIntercepted = 0;
    const int layer = TroopWeapon(t).layer;
    const BRPCHexPoint from{t.col, t.row};
    const PathWalk walk = WalkComputerPath({col, row}, command, arg1, arg2);
    const bool moved = !(walk.stop == from);
    AnimateComputerWalk(walk, from);
    if (!moveIntercepted) CheckAmbushAt(walk.stop.col, walk.stop.row);
    if (command == kCommandSplit) ExamineSplitOff({col, row}, walk.stop, list, index, arg1);
    LiftTroopFrom(from, layer, list, index);
    if (moved)
        AddSightAlongPath(walk.walked, list, index);
    else if (!IsOtherTroopAtHex(from.col, from.row, layer, list, index))
        AddTroopSight(from.col, from.row, list, index);
    t.col = static_cast<uint8_t>(walk.stop.col);
    t.row = static_cast<uint8_t>(walk.stop.row);
    MarkHexDirty(walk.stop.col, walk.stop.row);
    if (command == kCommandFight) PrepareOrderedFight(col, row, moved ? 1 : 0, arg1, arg2);
    RunCommandAtDestination(from.col, from.row, col, row, command, arg1, arg2, -1);
}

// ---- Path preview -----------------------------------------------------------------------

void BRPCGame::MarkPathPreview(int col, int row, bool straight) {
    const BRPCTroop* t = GetTroop(actingList, actingIndex);
    if (!t || !IsOnMap(col, row)) return;
    BRPCPathMoveServices& ui = PathMoveServices();
    if (col == t->col && row == t->row && movePath_.empty()) {
        SetHexMark(col, row, kMarkActing | kMarkPathEnd);
        ui.RepaintHex(col, row);
        return;
    }
    std::vector<std::pair<int, int>> path;
    if (straight)
        path.emplace_back(col, row);
    else if (!moveRange_ || !moveRange_->TracePath(col, row, path))
        return;
    const BRPCHexPoint start = waypoints_.empty()
                                   ? BRPCHexPoint{t->col, t->row}
                                   : BRPCHexPoint{waypoints_.back().col, waypoints_.back().row};
    ClearHexMark(start.col, start.row, kMarkPathEnd);
    SetHexMark(start.col, start.row, kMarkPath);
    for (const auto& [c, r] : path) SetHexMark(c, r, kMarkPath);
    SetHexMark(col, row, kMarkPathEnd);
    ui.RepaintHex(start.col, start.row);
    for (const auto& [c, r] : path) ui.RepaintHex(c, r);
}
