// What the mouse does on the map during a game: choosing a unit, laying its move with waypoints,
// the troop command palette and the command modes that wait for a target hex. Every command ends
// in the same rules operation the rules' own tests call.

#include <algorithm>

#include "game/game.h"
#include "mainwindow/mappopup.h"
#include "mainwindow/mapwindow.h"
#include "mainwindow/quicktroop.h"
#include "mainwindow/troopcommand.h"
#include "rules/engagement.h"
#include "rules/target_scanners.h"
#include "windows/armchange_dialog.h"
#include "windows/attackarms.h"
#include "windows/merge.h"
#include "windows/production_dialog.h"
#include "w32/ui/menu.h"
#include "w32/ui/controls.h"
#include "w32/ui/msgbox.h"
#include "w32/wm/wm.h"

using namespace w32;

namespace {

constexpr int kActionPhase = 5;
constexpr int kProductionPhase = 6;
constexpr uint16_t kTargetMark = 0x0004;
constexpr uint16_t kTargetAndPathMarks = 0x0024;
constexpr int kMissileBase = 200;
constexpr uint16_t kWeaponProducible = 0x0800;
constexpr UINT_PTR kHoverTimer = 2;
constexpr int kQuickTroopId = 1000;

}  // namespace

// The box is modal but still dispatches messages, so timers and posted messages can reach the map
// window before the answer returns. Without an owner window the box stands alone.
int BRPCMapQuestions::Ask(kwCWindow* owner, const char* text, const char* caption, unsigned type) {
    return MessageBoxA(owner ? owner->GetHandle() : nullptr, text, caption, type);
}

// A dialog that could not be created counts as a refusal, just like one closed with another result
// than 1. The dialog works on the caller's engagement through the pointer.
bool BRPCMapQuestions::PreviewAttack(kwCWindow* owner, BRPCGame& game, BRPCEngagement& engagement, int mode) {
    BRPCSelAttackArmsDialog dialog(owner, game, &engagement, mode);
    return dialog.Create() && dialog.GetResult() == 1;
}

bool BRPCMapQuestions::Produce(kwCWindow* owner, BRPCGame& game, BRPCMapHost& host, int col, int row) {
    BRPCProductionDialog dialog(owner, game, host.ProductionServices(), col, row);
    return dialog.Create() && dialog.GetResult() == IDOK;
}

// strength is written only when the result is true, so a caller must not read it after a refusal.
// Split and ChangeArms treat their output the same way.
bool BRPCMapQuestions::Merge(kwCWindow* owner, BRPCGame& game, int list, int index, int partner, int col,
                             int row, int& strength) {
    BRPCJoinDialog dialog(owner, game, list, index, partner, col, row);
    if (!dialog.Create() || dialog.GetResult() != 1) return false;
    strength = dialog.ResultStrength();
    return true;
}

bool BRPCMapQuestions::Split(kwCWindow* owner, BRPCGame& game, int list, int index, int col, int row,
                             int targetCol, int targetRow, int& strength) {
    BRPCSplitDialog dialog(owner, game, list, index, col, row, targetCol, targetRow);
    if (!dialog.Create() || dialog.GetResult() != 1) return false;
    strength = dialog.ResultStrength();
    return true;
}

bool BRPCMapQuestions::ChangeArms(kwCWindow* owner, BRPCGame& game, int list, int index, int& armSet) {
    BRPCArmChangeDialog dialog(owner, game, list, index, -1);
    if (!dialog.Create() || dialog.GetResult() != 1) return false;
    armSet = dialog.GetChosenSet();
    return true;
}

// The call does not ask for the chosen id to be returned, so the choice arrives as a WM_COMMAND
// message to the owner and is handled in OnCommand. The menu objects are therefore kept as members
// and not as locals of the opening method.
void BRPCMapQuestions::TrackMenu(kwCWindow* owner, HMENU menu, int x, int y) {
    if (owner && menu) TrackPopupMenu(menu, TPM_LEFTBUTTON, x, y, 0, owner->GetHandle(), nullptr);
}

// The palette window can be gone while the stored handle remains. Callers get null in that case
// and need no check of their own before showing, hiding or destroying it.
HWND BRPCMapWindow::TroopCommandWindow() const {
    return troopCommandHandle_ && IsWindow(troopCommandHandle_) ? troopCommandHandle_ : nullptr;
}

// Repeated clicks on a hex walk through its troops. The search starts after the one now in the
// info panel and wraps round: with three troops and number 1 shown, it tries 2, 0 and then 1.
void BRPCMapWindow::ShowAtHex(int col, int row) {
    std::vector<BRPCHexTroop> troops;
    if (game_.CollectTroopsAtHex(col, row, troops) == 0) {
        // During a command a click on an empty hex leaves the panel alone instead of clearing it.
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
    // With nothing from this hex in the panel, shown is -1 and the first step gives index 0. k
    // runs up to n, so the troop already shown is tried last and stays if no other qualifies.
    for (int k = 1; k <= n; ++k) {
        const BRPCHexTroop& t = troops[(shown + k) % n];
        if (!game_.IsTroopSeenBy(viewer, t.list, t.index)) continue;
        const BRPCTroop* troop = game_.GetTroop(t.list, t.index);
        const int layer = troop ? game_.TroopWeapon(*troop).GetLayer() : 0;
        // The bit numbered by the troop's layer decides: layer 2 is shown when bit value 4 is set
        // in the mask.
        if ((layers >> layer) & 1) {
            host_->ShowTroopInInfoPanel(t.list, t.index);
            return;
        }
        // The first seen troop on a switched-off layer is remembered as a fallback, used only if
        // no seen troop lies on a switched-on one.
        if (hiddenLayer < 0) hiddenLayer = (shown + k) % n;
    }
    if (hiddenLayer >= 0)
        host_->ShowTroopInInfoPanel(troops[hiddenLayer].list, troops[hiddenLayer].index);
    else
        host_->ShowTroopInInfoPanel(-1, 0);
}

void BRPCMapWindow::RefreshMoveCost(bool fromClick) { host_->RefreshInfoPanelMoveCost(fromClick ? 1 : 0); }

void BRPCMapWindow::OnLeftClick(int x, int y) {
    host_->HideQuickTroop();
    // The click reads the game: nothing while the game-flow thread runs.
    if (!CanReadGame()) return;
    // Clicks count only while the current country is played by a user and its turn is not
    // delegated.
    const int current = game_.GetCurrentCountry();
    if (!game_.IsUserCountry(current) || game_.Requests().delegation.load()) return;
    const BRPCHexPoint hex = PixelToHex(x, y);
    if (!game_.IsOnMap(hex.col, hex.row)) return;
    // While a move is being laid the panel must keep the acting troop and not jump to whatever
    // stands on the clicked hex. The hex and the move cost are still updated.
    const bool moving = commandActive_ && (commandMode_ == BRPCMapCommandMode::MoveDestination ||
                                           commandMode_ == BRPCMapCommandMode::MoveConfirm);
    if (!moving) ShowAtHex(hex.col, hex.row);
    host_->ShowHexInInfoPanel(hex.col, hex.row);
    RefreshMoveCost(true);
    if (game_.TurnState().phase == kProductionPhase)
        OnProductionClick(hex.col, hex.row);
    else if (game_.TurnState().phase == kActionPhase)
        OnActionClick(hex.col, hex.row);
}

void BRPCMapWindow::OnProductionClick(int col, int row) {
    const int country = game_.GetCurrentCountry();
    const int mask = game_.GetProductionMask(col, row, country);
    if (mask == 0) return;
    if (game_.BuildingIndexAt(col, row) < 0) {
        // A bare hex: only when some weapon the country may build could stand there.
        const BRPCProductType& type = game_.GetCountryProductType(country);
        const BRPCLand& land = game_.GetLand(game_.TerrainAt(col, row).terrain);
        bool any = false;
        for (int w = 0; w < game_.GetWeaponCount() && !any; ++w) {
            const BRPCWeapon& weapon = game_.GetWeapon(w);
            const int category = GetWeaponCategory(weapon);
            // The range tests precede the uses they guard: category becomes a shift count and
            // moveType an array index. A weapon of category 5, for example, needs bit value 32 in
            // the mask, and a move cost of 0 rules the hex out for it.
            any = type.Allows(w) && weapon.available && (weapon.flags & kWeaponProducible) && category >= 0 &&
                  category < 32 && ((mask >> category) & 1) && weapon.moveType < kMoveTypeCount &&
                  land.moveCost[weapon.moveType] != 0;
        }
        if (!any) return;
    }
    if (!questions_->Produce(this, game_, *host_, col, row)) return;
    // Under this rule only the production hex is marked for redrawing. Otherwise the zones and
    // jamming are recomputed, which can change the view elsewhere, so the whole map is marked.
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

// Returns true with kind and index when the hex offers a single thing that can act. In the other
// cases it returns false, having done nothing, shown a troop in the panel or opened a menu whose
// choice comes back through OnCommand.
bool BRPCMapWindow::ChooseUnitAtHex(int col, int row, int& kind, int& index) {
    const int current = game_.GetCurrentCountry();
    std::vector<uint32_t> units, carried;
    int n = 0;
    // Cargo raises the count without adding a menu entry of its own. An own transport with one
    // unit aboard counts 2, so it opens the menu instead of being chosen at once.
    auto countCargo = [&](int list, int slot) {
        if (const BRPCTroop* t = game_.GetTroop(list, slot))
            for (int s = 0; s < kCargoSlots; ++s) n += t->cargo[s] != 0 ? 1 : 0;
    };
    const int b = game_.BuildingIndexAt(col, row);
    if (b >= 0) {
        const BRPCBuilding& building = game_.GetBuilding(b);
        const int owner = building.owner - 1;
        if (owner >= 0 && game_.IsAllied(owner, current)) {
            for (const BRPCStowSlot& slot : building.stow) {
                // Stow slots store the list plus one, so that 0 can mean an empty slot.
                if (slot.list == 0) continue;
                const int list = slot.list - 1;
                carried.push_back(BRPCMapMenu::Pack(list, slot.slot));
                ++n;
                if (list == current) countCargo(list, slot.slot);
            }
        }
        // A base enters the list as kind 200 with its building index. Its reload countdown is not
        // looked at here; BeginMissileTargeting tells the player about that.
        if (owner == current && building.IsUsable() && building.missileWeapon != 0 &&
            building.missileStock != 0) {
            units.push_back(BRPCMapMenu::Pack(kMissileBase, b));
            ++n;
        }
    }
    std::vector<BRPCHexTroop> troops;
    game_.CollectTroopsAtHex(col, row, troops);
    const int viewer = game_.TurnState().viewer;
    for (const BRPCHexTroop& t : troops) {
        // A troop that is not allied is listed only when the viewer is a number below 8 and sees
        // it.
        if (!game_.IsAllied(t.list, current) && !(viewer < 8 && game_.IsTroopSeenBy(viewer, t.list, t.index)))
            continue;
        units.push_back(BRPCMapMenu::Pack(t.list, t.index));
        ++n;
        if (t.list == current) countCargo(t.list, t.index);
    }
    if (n == 0) return false;
    if (n == 1) {
        // A count of 1 means a single entry in one of the two lists and no cargo counted, so
        // whichever list is not empty holds it.
        const uint32_t e = units.empty() ? carried.front() : units.front();
        const int list = BRPCMapMenu::Low(e), slot = BRPCMapMenu::High(e);
        // An allied or enemy troop, one of a list from 100 up, or one that cannot act is merely
        // shown in the panel.
        if (list == kMissileBase || (list == current && list < 100 && game_.CanTroopAct(list, slot, false))) {
            kind = list;
            index = slot;
            return true;
        }
        host_->ShowTroopInInfoPanel(list, slot);
        return false;
    }
    OpenUnitMenu(col, row, units, carried);
    return false;
}

void BRPCMapWindow::StartUnitOrBase(int kind, int index) {
    if (kind == kMissileBase) {
        // For a base the command becomes active after targeting has succeeded. After a refusal the
        // flags are untouched and the next click chooses again.
        if (BeginMissileTargeting(index)) {
            commandActive_ = true;
            game_.Requests().playerBusy = true;
        }
        return;
    }
    StartTroopMove(kind, index);
}

// EndCommandState later undoes the busy flag and the disabled end-phase control set here.
// dropChosen_ is cleared at this point because EndCommandState leaves it alone.
void BRPCMapWindow::StartTroopMove(int list, int index) {
    commandActive_ = true;
    dropChosen_ = false;
    game_.Requests().playerBusy = true;
    commandMode_ = BRPCMapCommandMode::MoveDestination;
    // No command hex exists until the player confirms a destination, and -1 matches no hex on the
    // map.
    commandCol_ = commandRow_ = -1;
    host_->EnableEndPhase(false);
    game_.BeginTroopMove(list, index);
    Redraw();
}

// The acting unit; null while the acting handle names no unit (a missile base's launch acts as
// list 200 with the building's index).
const BRPCTroop* BRPCMapWindow::ActingTroop() const {
    return game_.Troops().IsUsedSlot(game_.actingList, game_.actingIndex)
               ? game_.GetTroop(game_.actingList, game_.actingIndex)
               : nullptr;
}

// A laid path counts as a move, and so does a command hex other than the troop's stored position:
// a troop on (4,4) with command hex (5,4) gives true even when the path is empty. Without an
// acting troop only the path decides.
bool BRPCMapWindow::AfterMove() const {
    const BRPCTroop* t = ActingTroop();
    return !game_.MovePath().empty() || (t && (t->col != commandCol_ || t->row != commandRow_));
}

// The hex comes in as arguments because OnActionClick sets commandCol_ and commandRow_ after this
// call. An earlier palette is destroyed first, also when it is merely hidden.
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
    // The handle is kept beside the object pointer so that TroopCommandWindow can ask the system
    // whether the window still exists without going through the object.
    troopCommandHandle_ = troopCommand_ ? troopCommand_->GetHandle() : nullptr;
}

void BRPCMapWindow::ShowTroopCommandAgain() {
    if (HWND w = TroopCommandWindow()) ShowWindow(w, SW_SHOW);
}

// Both members are cleared even if the window has already gone, so no stale pointer remains.
void BRPCMapWindow::CloseTroopCommand() {
    if (HWND w = TroopCommandWindow()) DestroyWindow(w);
    troopCommand_ = nullptr;
    troopCommandHandle_ = nullptr;
}

// This resets the window's own state and lets the player end the phase again. Ending the command
// within the game is separate: callers pair this with EndTroopCommand or EndMissileLaunch.
void BRPCMapWindow::EndCommandState() {
    commandActive_ = false;
    commandMode_ = BRPCMapCommandMode::None;
    game_.Requests().playerBusy = false;
    host_->EnableEndPhase(true);
}

void BRPCMapWindow::OnActionClick(int col, int row) {
    using M = BRPCMapCommandMode;
    // With no command active, a click can only pick a unit or base. After that commandMode_
    // decides what the same click means, and most modes ignore a hex without a target mark.
    if (!commandActive_) {
        int kind = 0, index = 0;
        if (ChooseUnitAtHex(col, row, kind, index)) StartUnitOrBase(kind, index);
        return;
    }
    const BRPCTroop* acting = ActingTroop();
    const bool marked = game_.IsTargetMarked(col, row);
    switch (commandMode_) {
        case M::FightTarget: {
            int list = 0, index = 0;
            // With several possible targets in the hex this is false and a menu is open; OnCommand
            // then calls ConfirmFight with the choice. The fire modes below work the same way.
            if (marked && ChooseAttackTarget(col, row, list, index)) ConfirmFight(list, index);
            return;
        }
        case M::MergePartner: {
            if (!marked || !acting) return;
            BRPCHexTroop partner;
            // The partner is looked up on the acting troop's own layer, so a troop on another
            // layer of the same hex is not picked by mistake.
            if (!game_.GetTroopAtHex(col, row, game_.TroopWeapon(*acting).GetLayer(), partner)) return;
            int strength = 0;
            // Declining the dialog leaves the mode and the marks, and another partner can be
            // clicked. The split dialog below behaves alike.
            if (questions_->Merge(this, game_, game_.actingList, game_.actingIndex, partner.index,
                                  commandCol_, commandRow_, strength))
                FinishCommand(8, static_cast<int>(BRPCMapMenu::Pack(partner.list, partner.index)), strength);
            return;
        }
        case M::SplitHex: {
            if (!marked) return;
            int strength = 0;
            if (questions_->Split(this, game_, game_.actingList, game_.actingIndex, commandCol_, commandRow_,
                                  col, row, strength))
                FinishCommand(9, static_cast<int>(BRPCMapMenu::Pack(col, row)), strength);
            return;
        }
        case M::FireTarget:
        case M::BaseFireTarget: {
            int kind = 0, target = 0;
            if (marked && ChooseFireTarget(col, row, kind, target)) ConfirmFire(kind, target);
            return;
        }
        case M::DestroyTarget:
            if (marked) ConfirmDestroy(col, row);
            return;
        case M::BridgeHex:
            if (marked) FinishCommand(14, static_cast<int>(BRPCMapMenu::Pack(col, row)), 0);
            return;
        case M::SupplierHex:
            if (marked) FinishCommand(16, 1, static_cast<int>(BRPCMapMenu::Pack(col, row)));
            return;
        case M::RepairTarget:
            if (marked) FinishCommand(7, col, row);
            return;
        case M::TakeInHex:
        case M::ReleaseHex:
            if (marked)
                FinishCommand(commandMode_ == M::TakeInHex ? 18 : 19,
                              static_cast<int>(BRPCMapMenu::Pack(col, row)), 0);
            return;
        case M::MoveDestination: {
            // Destinations carry the range mark, not the target mark tested in the other modes.
            if (!acting || !game_.IsRangeMarked(col, row)) return;
            host_->ShowTroopInInfoPanel(game_.actingList, game_.actingIndex);
            RefreshMoveCost(false);
            const std::vector<BRPCHexPoint>& path = game_.MovePath();
            const BRPCHexPoint hex{col, row};
            const bool own = acting->col == col && acting->row == row;
            // A click on a new hex adds a waypoint; a second click on the end of the path confirms
            // it. A troop on (3,3) clicked to (5,3) gets a waypoint there, and clicking (5,3)
            // again opens the palette. With no path, clicking the troop's own hex opens it
            // directly.
            if ((!path.empty() && !(path.back() == hex)) || (path.empty() && !own)) {
                game_.MarkPathPreview(col, row, false);
                game_.AddWaypoint(col, row);
                Redraw();
                return;
            }
            OpenTroopCommand(col, row, !path.empty(), false);
            commandCol_ = col;
            commandRow_ = row;
            commandMode_ = M::MoveConfirm;
            return;
        }
        case M::MoveConfirm:
            // A further click on the command hex ends the move without a command, provided the
            // troop may end its action there.
            if (col == commandCol_ && row == commandRow_ &&
                game_.CanEndAction(game_.actingList, game_.actingIndex, col, row))
                FinishMoveOnly();
            return;
        case M::DropHex:
            if (!marked) return;
            // The hex the drop started from is saved because the command hex moves to the drop hex
            // below. CancelCommand puts it back when the player changes the drop.
            savedCommandCol_ = commandCol_;
            savedCommandRow_ = commandRow_;
            dropChosen_ = true;
            host_->ShowTroopInInfoPanel(game_.actingList, game_.actingIndex);
            RefreshMoveCost(false);
            // The drop marks have to go before the next palette command: left in place, they would
            // pass the target test in OnActionClick as if they belonged to that command.
            game_.ClearMarksEverywhere(kTargetMark);
            game_.MarkPathPreview(col, row, true);
            game_.AppendPathPoint(col, row);
            // The palette opens as after a move and as a continuation, since the troop acts from
            // the drop hex next.
            OpenTroopCommand(col, row, true, true);
            commandCol_ = col;
            commandRow_ = row;
            commandMode_ = M::DropConfirm;
            Redraw();
            return;
        case M::DropConfirm:
            if (col == commandCol_ && row == commandRow_) FinishMoveOnly();
            return;
        default:
            return;
    }
}

// The targets are filtered again for the clicked hex with the command hex and after-move flag that
// the marking used. None gives false, one fills list and index, and several open a menu and give
// false.
bool BRPCMapWindow::ChooseAttackTarget(int col, int row, int& list, int& index) {
    const bool afterMove = AfterMove();
    std::vector<BRPCHexTroop> troops;
    game_.CollectTroopsAtHex(col, row, troops);
    std::vector<uint32_t> candidates;
    for (const BRPCHexTroop& t : troops)
        if (game_.CanAttackTroop(game_.actingList, game_.actingIndex, commandCol_, commandRow_, t.list,
                                 t.index, afterMove ? 1 : 0, false))
            candidates.push_back(BRPCMapMenu::Pack(t.list, t.index));
    if (candidates.empty()) return false;
    if (candidates.size() == 1) {
        list = BRPCMapMenu::Low(candidates.front());
        index = BRPCMapMenu::High(candidates.front());
        return true;
    }
    OpenTargetMenu(col, row, candidates);
    return false;
}

// The scan is run anew because the marks on the map tell nothing about what stands in a hex. The
// candidates of the clicked hex are then picked out.
bool BRPCMapWindow::ChooseFireTarget(int col, int row, int& kind, int& target) {
    BRPCFireTargetScanner scanner(game_, game_.actingList, game_.actingIndex, 0);
    scanner.Run();
    std::vector<uint32_t> candidates;
    const BRPCCandidateList& found = scanner.GetCandidates();
    for (int i = 0; i < found.count; ++i) {
        int c = 0, r = 0;
        // extra holds the target as a packed pair, unpacked below into the kind and target that
        // ConfirmFire expects; the menu takes it packed.
        if (scanner.GetCandidateHex(i, c, r) && c == col && r == row)
            candidates.push_back(static_cast<uint32_t>(found.items[i].extra));
    }
    if (candidates.empty()) return false;
    if (candidates.size() == 1) {
        kind = BRPCMapMenu::Low(candidates.front());
        target = BRPCMapMenu::High(candidates.front());
        return true;
    }
    OpenTargetMenu(col, row, candidates);
    return false;
}

// Marks are added to those already present, so callers that need a clean map clear the old ones
// first. An empty list just redraws the view.
void BRPCMapWindow::MarkAndShow(const std::vector<BRPCHexPoint>& hexes) {
    for (const BRPCHexPoint& h : hexes) game_.SetHexMark(h.col, h.row, kTargetMark);
    DrawView();
    Present();
}

// Goes back one step, not out of the whole command. With two waypoints laid and the palette open,
// the first call closes it and drops the second waypoint, the next drops the first, and a third
// ends the command.
void BRPCMapWindow::CancelCommand() {
    using M = BRPCMapCommandMode;
    switch (commandMode_) {
        case M::None:
            return;
        case M::BaseFireTarget:
            game_.ClearMarksEverywhere(kTargetMark);
            EndCommandState();
            game_.EndMissileLaunch();
            Redraw();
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
            CloseTroopCommand();
            game_.ClearPath();
            // The starting hex must be restored before MarkDropHexes, which collects from it.
            // Otherwise the new choice would be measured from the abandoned drop hex.
            commandCol_ = savedCommandCol_;
            commandRow_ = savedCommandRow_;
            dropChosen_ = false;
            MarkDropHexes();
            return;
        default:
            // A target mode entered after a drop returns to the palette at the drop hex, because
            // the drop itself still stands.
            if (dropChosen_) {
                game_.ClearMarksEverywhere(kTargetMark);
                Redraw();
                OpenTroopCommand(commandCol_, commandRow_, true, true);
                commandMode_ = M::DropConfirm;
                return;
            }
            // Without a drop the step back goes to choosing a destination, so the path marks are
            // cleared along with the target marks and the last waypoint is taken back.
            game_.ClearMarksEverywhere(kTargetAndPathMarks);
            CloseTroopCommand();
            game_.UndoWaypoint(commandCol_, commandRow_);
            commandMode_ = M::MoveDestination;
            Redraw();
            return;
    }
}

// ---- Popup menus ----------------------------------------------------------------------------

void BRPCMapWindow::OpenUnitMenu(int col, int row, const std::vector<uint32_t>& units,
                                 const std::vector<uint32_t>& carried) {
    // The old menus and their table of choices are dropped before the new menu is built, since
    // OnCommand looks up a chosen id in that table.
    CloseMenus();
    game_.ClearPopupHexes();
    // With both flags false OnCommand treats the choice as coming from the unit menu.
    loadMenuOpen_ = false;
    targetMenuOpen_ = false;
    unitMenu_ = std::make_unique<BRPCUnitMenu>(game_, units, carried);
    const int c = CellSize();
    const BRPCViewPoint p = HexToPixel(col, row);
    // The menu opens at the centre of the hex: with a cell of 32 that is 16 pixels right and down.
    // TrackPopupMenu wants screen coordinates, hence the conversion.
    POINT at{p.x + c / 2, p.y + c / 2};
    ClientToScreen(hwnd, &at);
    questions_->TrackMenu(this, unitMenu_->Handle(), at.x, at.y);
}

void BRPCMapWindow::OpenTargetMenu(int col, int row, const std::vector<uint32_t>& entries) {
    CloseMenus();
    game_.ClearPopupHexes();
    targetMenuOpen_ = true;
    loadMenuOpen_ = false;
    targetMenu_ = std::make_unique<BRPCTargetMenu>(game_, entries);
    const int c = CellSize();
    const BRPCViewPoint p = HexToPixel(col, row);
    // The target menu opens at the right edge, half way down, which leaves the hex in question
    // visible.
    POINT at{p.x + c, p.y + c / 2};
    ClientToScreen(hwnd, &at);
    questions_->TrackMenu(this, targetMenu_->Handle(), at.x, at.y);
}

void BRPCMapWindow::OpenLoadMenu(const std::vector<uint32_t>& units, const std::vector<uint32_t>& stowed) {
    CloseMenus();
    game_.ClearPopupHexes();
    loadMenuOpen_ = true;
    targetMenuOpen_ = false;
    // The load menu shares the member of the unit menu, so loadMenuOpen_ is what tells the two
    // apart in OnCommand.
    unitMenu_ = std::make_unique<BRPCLoadMenu>(game_, units, stowed, true);
    const int c = CellSize();
    const BRPCViewPoint p = HexToPixel(commandCol_, commandRow_);
    POINT at{p.x + c, p.y + c / 2};
    ClientToScreen(hwnd, &at);
    questions_->TrackMenu(this, unitMenu_->Handle(), at.x, at.y);
}

// The flags for the target and load menus are not touched here; the opening methods set them for
// the new menu.
void BRPCMapWindow::CloseMenus() {
    unitMenu_.reset();
    targetMenu_.reset();
}

// Returning 1 reports the message as handled, while the outcome from the other overload goes into
// the message's result.
int BRPCMapWindow::OnCommand(kwCMessage* msg, int id, int) {
    msg->result = OnCommand(id);
    return 1;
}

int BRPCMapWindow::OnCommand(int id) {
    if (OnDevCommand(id)) return 0;
    if (id < static_cast<int>(BRPCMapMenu::kFirstId) || id > static_cast<int>(BRPCMapMenu::kLastId)) return 0;
    int a = 0, b = 0;
    // The id is an offset into the table of choices. What a and b mean depends on the menu: list
    // and index of a troop, or kind and target for a missile.
    if (!game_.GetPopupHex(id - static_cast<int>(BRPCMapMenu::kFirstId), a, b)) return 0;
    if (targetMenuOpen_) {
        // The flag is cleared before the choice is carried out, because the confirmation may open
        // message boxes and should not find the menu still marked as open.
        targetMenuOpen_ = false;
        // The choice arrives after the menu has closed, so the command is checked again and the
        // choice is dropped if it has ended.
        if (!commandActive_) return 0;
        if (commandMode_ == BRPCMapCommandMode::FireTarget ||
            commandMode_ == BRPCMapCommandMode::BaseFireTarget)
            ConfirmFire(a, b);
        else if (commandMode_ == BRPCMapCommandMode::FightTarget)
            ConfirmFight(a, b);
        return 0;
    }
    if (loadMenuOpen_) {
        loadMenuOpen_ = false;
        if (commandActive_) FinishCommand(11, a, b);
        return 1;
    }
    // A choice from the unit menu starts a command, so it is ignored while another is running.
    if (commandActive_) return 1;
    const int current = game_.GetCurrentCountry();
    if (a == kMissileBase || (a < 100 && a == current && game_.CanTroopAct(a, b, false)))
        StartUnitOrBase(a, b);
    else
        host_->ShowTroopInInfoPanel(a, b);
    return 1;
}

// ---- Hover ----------------------------------------------------------------------------------

void BRPCMapWindow::KillHoverTimer() {
    if (!hoverArmed_) return;
    KillTimer(hwnd, kHoverTimer);
    hoverArmed_ = false;
}

void BRPCMapWindow::OnHover(int x, int y) {
    if (!CanReadGame() || game_.IsComputerTurn()) return;
    const BRPCHexPoint hex = PixelToHex(x, y);
    // Moving within one hex changes nothing. Without this test each mouse move would restart the
    // two-second wait and the window would not come up until the mouse stood still.
    if (hex.col == hoverCol_ && hex.row == hoverRow_) return;
    KillHoverTimer();
    HWND quick = GetDlgItem(hwnd, kQuickTroopId);
    auto* window = quick ? dynamic_cast<BRPCQuickTroopWindow*>(kwCWindow::FromHandle(quick)) : nullptr;
    if (window && window->HasVisibleTroopAt(hex.col, hex.row)) {
        const BRPCViewPoint p = HexToPixel(hex.col, hex.row);
        int qx = 0, qy = 0;
        if (PlaceQuickTroop(p.x, p.y, CellSize(), view_.right, view_.bottom, qx, qy)) {
            // The window is hidden before it is moved and stays hidden until the timer fires, so
            // OnHoverTimer can copy the map beneath it without the window in the picture.
            ShowWindow(quick, SW_HIDE);
            UpdateWindow(quick);
            SetWindowPos(quick, nullptr, qx, qy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            SetTimer(hwnd, kHoverTimer, 2000, nullptr);
            hoverArmed_ = true;
        }
    } else if (quick) {
        PostMessageA(quick, BRPCMsg::QuickHide, 0, 0);
    }
    // The hex is remembered even when it has no visible troop, so that it is not looked up again
    // at the next mouse move.
    hoverCol_ = hex.col;
    hoverRow_ = hex.row;
}

void BRPCMapWindow::OnHoverTimer() {
    // A window timer repeats until it is killed; stopping it first makes this a single event for
    // each wait.
    KillHoverTimer();
    if (!game_.Requests().notificationsActive.load() || !game_.Requests().waitingForPlayer.load()) return;
    // The menu objects last until CloseMenus or a new menu, and the hover window stays away as
    // long as one exists.
    if (unitMenu_ || targetMenu_) return;
    HWND quick = GetDlgItem(hwnd, kQuickTroopId);
    auto* window = quick ? dynamic_cast<BRPCQuickTroopWindow*>(kwCWindow::FromHandle(quick)) : nullptr;
    // The troops may have changed during the two seconds, so the hex is checked again before the
    // window is shown.
    if (!window || !window->HasVisibleTroopAt(hoverCol_, hoverRow_)) return;
    if (kwCBitmap* background = window->Background()) {
        POINT origin{0, 0};
        // The window's own corner is taken to screen coordinates and from there to the map's,
        // which gives the place to copy from.
        ClientToScreen(quick, &origin);
        ScreenToClient(hwnd, &origin);
        HDC dc = GetDC(hwnd);
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, background->GetHandle());
        CopyViewPixels(mem, origin.x, origin.y);
        // The bitmap belongs to the quick window and is taken out of the memory DC before that is
        // deleted.
        SelectObject(mem, old);
        DeleteDC(mem);
        ReleaseDC(hwnd, dc);
    }
    PostMessageA(quick, BRPCMsg::QuickShowHex, static_cast<WPARAM>(hoverCol_), hoverRow_);
}

void BRPCMapWindow::CopyViewPixels(HDC dc, int x, int y) {
    // Presenting is switched off while the back DC is used, so that copying pixels does not put a
    // frame on the screen. The earlier value is put back, not simply true, because the caller may
    // have had it off.
    const bool presenting = presentingAllowed_;
    presentingAllowed_ = false;
    BeginBackDC();
    if (backDC_)
        BitBlt(dc, 0, 0, BRPCQuickTroopWindow::kWidth, BRPCQuickTroopWindow::kHeight, backDC_, x, y, SRCCOPY);
    EndBackDC();
    presentingAllowed_ = presenting;
}
