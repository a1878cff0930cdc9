// The player's troop move along the planned path: the walk with its stops, the animation, the
// sight along the way, ambush and interception, and the hand-over to the arrival.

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

bool SameHex(const BRPCHexPoint& a, int col, int row) { return a.col == col && a.row == row; }

}  // namespace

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
    const int list = turn_.phase == 1 ? kMissileListBase + actingList : actingList;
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
    const BRPCTroop& attacker = *GetTroop(list, index);
    engagement = BRPCEngagement{};
    engagement.SetAttackerAt(*this, list, index, attacker.col, attacker.row, 0);
    engagement.SetDefender(*this, actingList, actingIndex);
    engagement.ChooseArms(*this);
    engagement.side[1].arm = -1;  // the surprised troop does not fire back
    engagement.ComputeFigures(*this);
    if (IsUserCountry(MoverCountry(actingList)))
        BattleServices().ShowEventNotice(noticeCode, actingList, actingIndex);
    ExecuteFight();
}

void BRPCGame::ResolveMoveEncounter() {
    const BRPCTroop& t = *GetTroop(actingList, actingIndex);
    if (moveAmbushed) {
        AttackMover(ambusherList, ambusherIndex, 6);
        return;
    }
    if (!moveIntercepted && GetRule(31) && IsInterceptableAt(t.col, t.row, actingList, actingIndex)) {
        moveIntercepted = 1;
        interceptCol = t.col;
        interceptRow = t.row;
    }
    if (!moveIntercepted) return;
    int list = 0, index = 0;
    if (FindInterceptor(actingIndex, list, index))
        AttackMover(list, index, 7);
    else
        moveIntercepted = 0;
}

int BRPCGame::RunArrival(const BRPCArrival& a) {
    if (arrivalHandler) return arrivalHandler(a);
    ResolveMoveEncounter();
    const BRPCTroop& t = *GetTroop(actingList, actingIndex);
    const int layer = TroopWeapon(t).layer;
    if (t.state != 0 && t.strength != 0 && !(t.flags & kTroopOffGrid) &&
        !IsOtherTroopAtHex(t.col, t.row, layer, actingList, actingIndex)) {
        SetHexTroop(t.col, t.row, layer, actingList + 1, actingIndex);
        MarkHexDirty(t.col, t.row);
    }
    return dirty_ ? dirty_->MarkAll() : 0;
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

BRPCGame::PathWalk BRPCGame::WalkPlannedPath(int list, int index, int command) {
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
        if (GetRule(31) && IsInterceptableAt(p.col, p.row, list, index)) {
            moveIntercepted = 1;
            interceptCol = p.col;
            interceptRow = p.row;
            whole = i == n - 1;
            break;
        }
        if (!PassesZocAt(p.col, p.row)) {
            if (held == 1) w.blocking = p;
            whole = i == n - 1;
            break;
        }
    }
    const bool endsOnHeld =
        command == kCommandStow || command == kCommandLoad || command == kCommandArmChange;
    if (whole && n > 0 && endsOnHeld) {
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
        for (int i = 0; i + 1 < walk.walked; ++i)
            if (mode == 0 || (mode == 1 && (i & 1) == 1)) hexes.push_back(movePath_[i]);
        hexes.push_back(movePath_[walk.walked - 1]);
    }
    if (IsOnMap(target.col, target.row)) {
        ClearHexMark(target.col, target.row, kMarkPathEnd);
        PathMoveServices().RepaintHex(target.col, target.row);
    }
    AnimateTroopMove(hexes, TroopWeapon(*GetTroop(list, index)).moveAnimation, true);
}

void BRPCGame::CheckSplitOffEncounter(const BRPCHexPoint& target, int list, int index, int arg1) {
    splitAmbushed = 0;
    splitIntercepted = 0;
    const BRPCTroop& t = *GetTroop(list, index);
    if (moveAmbushed || moveIntercepted || !SameHex(target, t.col, t.row)) return;
    const int col = arg1 & 0xFFFF;
    const int row = (arg1 >> 16) & 0xFFFF;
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
    const PathWalk walk = WalkPlannedPath(list, index, command);
    AnimatePlayerWalk(walk, from, list, index);
    if (!moveIntercepted) CheckAmbushAt(walk.stop.col, walk.stop.row);
    if (IsTroopStandingAt(from.col, from.row, w.layer, list, index)) {
        SetHexTroop(from.col, from.row, w.layer, 0, 0);
        MarkHexDirty(from.col, from.row);
    }
    int cost = 0;
    if (!(walk.stop == from)) {
        for (int i = 0; i < walk.walked; ++i) {
            const BRPCHexPoint p = movePath_[i];
            AddTroopSight(p.col, p.row, list, index);
            cost += GetMoveCost(p.col, p.row, w.moveType);
        }
    }
    if (IsOnMap(walk.blocking.col, walk.blocking.row)) {
        const int radius[kVisibilityLayers] = {0, 0, 0, 0, 0, 0, 0};
        AddSightPasses(MoverCountry(list), walk.blocking.col, walk.blocking.row, radius);
        MarkHexDirty(walk.blocking.col, walk.blocking.row);
    }
    troop->col = static_cast<uint8_t>(walk.stop.col);
    troop->row = static_cast<uint8_t>(walk.stop.row);
    MarkHexDirty(walk.stop.col, walk.stop.row);
    if (command == kCommandSplit) CheckSplitOffEncounter({col, row}, list, index, arg1);
    return RunArrival({from.col, from.row, col, row, command, arg1, arg2, cost});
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
