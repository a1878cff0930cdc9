// What the mouse does on the map during a game: choosing a unit, laying its move with waypoints,
// the troop command palette and the command modes that wait for a target hex. Every command ends
// in the same rules operation the rules' own tests call.

#include <algorithm>

#include "game/game.h"
#include "mainwindow/mapwindow.h"
#include "mainwindow/troopcommand.h"
#include "rules/engagement.h"
#include "rules/target_scanners.h"
#include "windows/attackarms.h"
#include "windows/production_dialog.h"
#include "w32/ui/controls.h"
#include "w32/ui/msgbox.h"
#include "w32/wm/wm.h"

using namespace w32;

namespace {

constexpr int kActionPhase = 5;
constexpr int kProductionPhase = 6;
constexpr uint16_t kTargetMark = 0x0004;
constexpr uint16_t kTargetAndPathMarks = 0x0024;

uintptr_t Pack(int low, int high) {
    return (static_cast<uintptr_t>(static_cast<uint16_t>(high)) << 16) | static_cast<uint16_t>(low);
}

}  // namespace

int BRPCMapQuestions::Ask(kwCWindow* owner, const char* text, const char* caption, unsigned type) {
    return MessageBoxA(owner ? owner->GetHandle() : nullptr, text, caption, type);
}

bool BRPCMapQuestions::PreviewAttack(kwCWindow* owner, BRPCGame& game, BRPCEngagement& engagement, int mode) {
    BRPCSelAttackArmsDialog dialog(owner, game, &engagement, mode);
    return dialog.Create() && dialog.GetResult() == 1;
}

bool BRPCMapQuestions::Produce(kwCWindow* owner, BRPCGame& game, BRPCMapHost& host, int col, int row) {
    BRPCProductionDialog dialog(owner, game, host.ProductionServices(), col, row);
    return dialog.Create() && dialog.GetResult() == IDOK;
}

HWND BRPCMapWindow::TroopCommandWindow() const {
    return troopCommandHandle_ && IsWindow(troopCommandHandle_) ? troopCommandHandle_ : nullptr;
}

void BRPCMapWindow::ShowAtHex(int col, int row) {
    std::vector<BRPCHexTroop> troops;
    if (game_.CollectTroopsAtHex(col, row, troops) == 0) {
        if (!commandActive_) host_->ShowTroopInInfoPanel(-1, 0);
        return;
    }
    const int n = static_cast<int>(troops.size());
    int shown = -1, list = -1, index = 0;
    if (host_->GetInfoPanelTroop(list, index))
        for (int i = 0; i < n; ++i)
            if (troops[i].list == list && troops[i].index == index) shown = i;
    const int viewer = game_.TurnState().viewer;
    const uint8_t layers = game_.troopLayersShown;
    int hiddenLayer = -1;
    for (int k = 1; k <= n; ++k) {
        const BRPCHexTroop& t = troops[(shown + k) % n];
        if (!game_.IsTroopSeenBy(viewer, t.list, t.index)) continue;
        const BRPCTroop* troop = game_.GetTroop(t.list, t.index);
        const int layer = troop ? game_.TroopWeapon(*troop).GetLayer() : 0;
        if ((layers >> layer) & 1) {
            host_->ShowTroopInInfoPanel(t.list, t.index);
            return;
        }
        if (hiddenLayer < 0) hiddenLayer = (shown + k) % n;
    }
    if (hiddenLayer >= 0)
        host_->ShowTroopInInfoPanel(troops[hiddenLayer].list, troops[hiddenLayer].index);
    else
        host_->ShowTroopInInfoPanel(-1, 0);
}

void BRPCMapWindow::OnLeftClick(int x, int y) {
    host_->HideQuickTroop();
    const int current = game_.GetCurrentCountry();
    if (!game_.IsUserCountry(current) || game_.Requests().delegation.load()) return;
    const BRPCHexPoint hex = PixelToHex(x, y);
    if (!game_.IsOnMap(hex.col, hex.row)) return;
    const bool moving = commandActive_ && (commandMode_ == BRPCMapCommandMode::MoveDestination ||
                                           commandMode_ == BRPCMapCommandMode::MoveConfirm);
    if (!moving) ShowAtHex(hex.col, hex.row);
    host_->ShowHexInInfoPanel(hex.col, hex.row);
    if (game_.TurnState().phase == kProductionPhase)
        OnProductionClick(hex.col, hex.row);
    else if (game_.TurnState().phase == kActionPhase)
        OnActionClick(hex.col, hex.row);
}

void BRPCMapWindow::OnProductionClick(int col, int row) {
    if (game_.GetProductionMask(col, row, game_.GetCurrentCountry()) == 0) return;
    if (!questions_->Produce(this, game_, *host_, col, row)) return;
    if (game_.GetRule(6)) {
        if (game_.DirtyHexes()) game_.DirtyHexes()->Mark(col, row);
    } else {
        game_.RecomputeZocAndJamming();
        if (game_.DirtyHexes()) game_.DirtyHexes()->MarkAll();
    }
    host_->RefreshAfterCommand();
    DrawView();
    Present();
    game_.gameSaved = false;
}

bool BRPCMapWindow::ChooseUnitAtHex(int col, int row, int& kind, int& index) {
    const int current = game_.GetCurrentCountry();
    std::vector<BRPCHexTroop> troops;
    game_.CollectTroopsAtHex(col, row, troops);
    std::vector<BRPCHexTroop> candidates;
    int n = 0;
    const int viewer = game_.TurnState().viewer;
    for (const BRPCHexTroop& t : troops) {
        const bool own = t.list == current;
        if (!game_.IsAllied(t.list, current) && !(viewer < 8 && game_.IsTroopSeenBy(viewer, t.list, t.index)))
            continue;
        candidates.push_back(t);
        ++n;
        if (own)
            if (const BRPCTroop* troop = game_.GetTroop(t.list, t.index))
                for (int s = 0; s < kCargoSlots; ++s) n += troop->cargo[s] != 0 ? 1 : 0;
    }
    if (n != 1) return false;  // several choices go through the unit menu
    const BRPCHexTroop& t = candidates.front();
    if (t.list == current && t.list < 100 && game_.CanTroopAct(t.list, t.index, false)) {
        kind = t.list;
        index = t.index;
        return true;
    }
    host_->ShowTroopInInfoPanel(t.list, t.index);
    return false;
}

void BRPCMapWindow::StartTroopMove(int list, int index) {
    commandActive_ = true;
    dropChosen_ = false;
    game_.Requests().playerBusy = true;
    commandMode_ = BRPCMapCommandMode::MoveDestination;
    commandCol_ = commandRow_ = -1;
    host_->EnableEndPhase(false);
    game_.BeginTroopMove(list, index);
    Redraw();
}

bool BRPCMapWindow::AfterMove() const {
    const BRPCTroop* t = game_.GetTroop(game_.actingList, game_.actingIndex);
    return !game_.MovePath().empty() || (t && (t->col != commandCol_ || t->row != commandRow_));
}

void BRPCMapWindow::OpenTroopCommand(int col, int row, bool afterMove, bool continued) {
    CloseTroopCommand();
    const BRPCViewPoint p = HexToPixel(col, row);
    BRPCTroopCommandSetup s;
    s.map = this;
    s.x = p.x + 32;
    s.y = p.y - 32;
    s.list = game_.actingList;
    s.index = game_.actingIndex;
    s.col = col;
    s.row = row;
    s.restricted = afterMove;
    s.continuedMove = continued;
    troopCommand_ = host_->OpenTroopCommand(s);
    troopCommandHandle_ = troopCommand_ ? troopCommand_->GetHandle() : nullptr;
}

void BRPCMapWindow::ShowTroopCommandAgain() {
    if (HWND w = TroopCommandWindow()) ShowWindow(w, SW_SHOW);
}

void BRPCMapWindow::CloseTroopCommand() {
    if (HWND w = TroopCommandWindow()) DestroyWindow(w);
    troopCommand_ = nullptr;
    troopCommandHandle_ = nullptr;
}

void BRPCMapWindow::EndCommandState() {
    commandActive_ = false;
    commandMode_ = BRPCMapCommandMode::None;
    game_.Requests().playerBusy = false;
    host_->EnableEndPhase(true);
}

void BRPCMapWindow::OnActionClick(int col, int row) {
    if (!commandActive_) {
        int kind = 0, index = 0;
        if (ChooseUnitAtHex(col, row, kind, index)) StartTroopMove(kind, index);
        return;
    }
    const BRPCTroop* acting = game_.GetTroop(game_.actingList, game_.actingIndex);
    switch (commandMode_) {
        case BRPCMapCommandMode::FightTarget: {
            int list = 0, index = 0;
            if (game_.IsTargetMarked(col, row) && ChooseAttackTarget(col, row, list, index))
                ConfirmFight(list, index);
            return;
        }
        case BRPCMapCommandMode::MoveDestination: {
            if (!acting || !game_.IsRangeMarked(col, row)) return;
            host_->ShowTroopInInfoPanel(game_.actingList, game_.actingIndex);
            const std::vector<BRPCHexPoint>& path = game_.MovePath();
            const BRPCHexPoint hex{col, row};
            const bool own = acting->col == col && acting->row == row;
            if ((!path.empty() && !(path.back() == hex)) || (path.empty() && !own)) {
                game_.MarkPathPreview(col, row, false);
                game_.AddWaypoint(col, row);
                Redraw();
                return;
            }
            OpenTroopCommand(col, row, !path.empty(), false);
            commandCol_ = col;
            commandRow_ = row;
            commandMode_ = BRPCMapCommandMode::MoveConfirm;
            return;
        }
        case BRPCMapCommandMode::MoveConfirm:
            if (col == commandCol_ && row == commandRow_ &&
                game_.CanEndAction(game_.actingList, game_.actingIndex, col, row))
                FinishMoveOnly();
            return;
        default:
            return;
    }
}

bool BRPCMapWindow::ChooseAttackTarget(int col, int row, int& list, int& index) {
    const bool afterMove = AfterMove();
    std::vector<BRPCHexTroop> troops;
    game_.CollectTroopsAtHex(col, row, troops);
    std::vector<BRPCHexTroop> candidates;
    for (const BRPCHexTroop& t : troops)
        if (game_.CanAttackTroop(game_.actingList, game_.actingIndex, commandCol_, commandRow_, t.list,
                                 t.index, afterMove ? 1 : 0, false))
            candidates.push_back(t);
    if (candidates.size() != 1) return false;  // several targets go through the target menu
    list = candidates.front().list;
    index = candidates.front().index;
    return true;
}

void BRPCMapWindow::MarkAndShow(const std::vector<BRPCHexPoint>& hexes) {
    for (const BRPCHexPoint& h : hexes) game_.SetHexMark(h.col, h.row, kTargetMark);
    DrawView();
    Present();
}

void BRPCMapWindow::RunTroopCommand(int command) {
    if (HWND w = TroopCommandWindow()) ShowWindow(w, SW_HIDE);
    if (!commandActive_) return;
    const int list = game_.actingList, index = game_.actingIndex;
    switch (command) {
        case 1: {
            commandMode_ = BRPCMapCommandMode::FightTarget;
            BRPCCombatTargetScanner scanner(game_, list, index, commandCol_, commandRow_,
                                            AfterMove() ? 1 : 0);
            scanner.Run();
            std::vector<BRPCHexPoint> hexes;
            for (const BRPCTroopRef& r : scanner.targets)
                if (const BRPCTroop* t = game_.GetTroop(r.list, r.index)) hexes.push_back({t->col, t->row});
            MarkAndShow(hexes);
            return;
        }
        case 3: {
            const int b = game_.BuildingIndexAt(commandCol_, commandRow_);
            if (b >= 0) {
                const int owner = game_.GetBuilding(b).owner - 1;
                if (owner >= 0 && owner != list && game_.IsAllied(owner, list) &&
                    questions_->Ask(
                        this,
                        "同盟国の建物を占領します。\n締結している全ての同盟が破棄されます。よろしい"
                        "ですか？",
                        "占領確認", MB_YESNO) == IDNO) {
                    CancelCommand();
                    return;
                }
            }
            FinishCommand(3, 0, 0);
            return;
        }
        case 4:
        case 10:
        case 15:
            FinishCommand(command, 0, 0);
            return;
        case 17: {
            const BRPCTroop* t = game_.GetTroop(list, index);
            const char* text = "部隊を解散します。\nよろしいですか？";
            if (game_.CountTroops(list) == 1)
                text = "部隊を解散します。\n最後の部隊ですがよろしいですか？";
            else if (t && (t->objective & 0x07))
                text = "部隊を解散します。\n勝敗条件が設定されていますがよろしいですか？";
            if (questions_->Ask(this, text, "解散確認", MB_YESNO) == IDYES)
                FinishCommand(17, 0, 0);
            else
                ShowTroopCommandAgain();
            return;
        }
        case 21:
            CancelCommand();
            return;
        default:
            // Commands whose target modes are not offered here yet keep the palette open.
            ShowTroopCommandAgain();
            return;
    }
}

void BRPCMapWindow::ConfirmFight(int list, int index) {
    const int country = list >= 100 ? list - 100 : list;
    if (game_.IsAllied(country, game_.actingList) &&
        questions_->Ask(
            this, "同盟国の部隊へ攻撃を行います。\n締結している全ての同盟が破棄されます。よろしいですか？",
            "攻撃確認", MB_YESNO) == IDNO) {
        CancelCommand();
        return;
    }
    const bool afterMove = AfterMove();
    host_->ShowTroopInInfoPanel(list, index);
    BRPCEngagement e{};
    for (BRPCEngagementSide& side : e.side) side.col = side.row = 0;
    e.SetAttackerAt(game_, game_.actingList, game_.actingIndex, commandCol_, commandRow_, afterMove ? 1 : 0);
    e.SetDefender(game_, list, index);
    e.ChooseArms(game_);
    e.ComputeFigures(game_);
    if (!questions_->PreviewAttack(this, game_, e, afterMove ? 1 : 0)) return;
    game_.engagement = e;
    FinishCommand(1, static_cast<int>(Pack(list, index)), e.side[0].arm);
}

void BRPCMapWindow::FinishCommand(int command, int a, int b) {
    CloseTroopCommand();
    commandActive_ = false;
    switch (command) {
        case 2:
            game_.FireTroopMissile(a, b);
            break;
        case 4:
            game_.TransformTroop();
            break;
        case 17:
            game_.DisbandSelectedTroop();
            break;
        default:
            game_.ExecuteTroopCommand(commandCol_, commandRow_, command, a, b, dropChosen_);
            break;
    }
    game_.EndTroopCommand();
    EndCommandState();
    if (game_.DirtyHexes()) game_.DirtyHexes()->MarkAll();
    Redraw();
    host_->RefreshAfterCommand();
}

void BRPCMapWindow::CancelCommand() {
    using M = BRPCMapCommandMode;
    switch (commandMode_) {
        case M::None:
            return;
        case M::BaseFireTarget:
            EndCommandState();
            game_.EndMissileLaunch();
            return;
        case M::MoveDestination:
        case M::MoveConfirm:
            CloseTroopCommand();
            if (!game_.MovePath().empty()) {
                game_.UndoWaypoint(commandCol_, commandRow_);
                commandMode_ = M::MoveDestination;
            } else if (commandMode_ == M::MoveConfirm) {
                commandMode_ = M::MoveDestination;
            } else {
                game_.EndTroopCommand();
                EndCommandState();
            }
            Redraw();
            return;
        case M::DropConfirm:
        case M::DropHex:
            // Airborne drops are not offered from the map yet; stepping back ends at the move.
            CloseTroopCommand();
            game_.ClearPath();
            dropChosen_ = false;
            commandMode_ = M::MoveDestination;
            Redraw();
            return;
        default:
            if (dropChosen_) {
                game_.ClearMarksEverywhere(kTargetMark);
                Redraw();
                ShowTroopCommandAgain();
                commandMode_ = M::DropConfirm;
                return;
            }
            game_.ClearMarksEverywhere(kTargetAndPathMarks);
            CloseTroopCommand();
            game_.UndoWaypoint(commandCol_, commandRow_);
            commandMode_ = M::MoveDestination;
            Redraw();
            return;
    }
}
