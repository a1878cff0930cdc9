// The troop commands chosen in the troop command palette: the questions and refusals some need,
// the hexes the player may choose from and the mode that waits for that choice, or the command at
// once; then the questions before an attack, the missile base and the rules call that ends it.

#include <cstdio>

#include "game/game.h"
#include "mainwindow/mappopup.h"
#include "mainwindow/mapwindow.h"
#include "rules/engagement.h"
#include "rules/rule_scanners.h"
#include "rules/target_scanners.h"
#include "w32/ui/msgbox.h"
#include "w32/wm/wm.h"

using namespace w32;

namespace {

constexpr uint16_t kTargetMark = 0x0004;
constexpr int kGroundLayer = 2;
constexpr int kCivilianMoveType = 9;
constexpr uint16_t kEngineeringFlags = 0x0100 | 0x1000;
constexpr int kMissilePhaseRule = 16;
constexpr const char* kReport = "報告";
constexpr const char* kNoTarget = "攻撃可能な目標がありません。";
constexpr const char* kAttackAllyText =
    "同盟国の部隊へ攻撃を行います。\n締結している全ての同盟が破棄されます。よろしいですか？";
constexpr const char* kAttackAllyCaption = "攻撃確認";

int Packed(int low, int high) { return static_cast<int>(BRPCMapMenu::Pack(low, high)); }

std::string ReloadText(int turns) {
    char text[96];
    std::snprintf(text, sizeof(text), "射撃可能まで、後 %d ターン必要です。", turns);
    return text;
}

}  // namespace

// The list is flat: column, row, column, row. For example {4, 7, 5, 7} gives the hexes (4,7) and
// (5,7). The test on i + 1 drops an unpaired last number instead of reading past the end.
void BRPCMapWindow::MarkAndShowPairs(const std::vector<int32_t>& pairs) {
    std::vector<BRPCHexPoint> hexes;
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) hexes.push_back({pairs[i], pairs[i + 1]});
    MarkAndShow(hexes);
}

// Command 12 comes here, and so does CancelCommand when the player steps back from a chosen drop
// hex. The hexes are collected from commandCol_ and commandRow_, so a caller that has moved them
// must restore them first.
void BRPCMapWindow::MarkDropHexes() {
    commandMode_ = BRPCMapCommandMode::DropHex;
    std::vector<int32_t> hexes;
    game_.CollectDropHexes(game_.actingList, game_.actingIndex, commandCol_, commandRow_, hexes);
    MarkAndShowPairs(hexes);
}

// The palette is hidden here, not destroyed, so that ShowTroopCommandAgain can bring the same
// window back when a command turns out to be impossible or is declined.
void BRPCMapWindow::RunTroopCommand(int command) {
    if (HWND w = TroopCommandWindow()) ShowWindow(w, SW_HIDE);
    if (!commandActive_) return;
    PrepareCommand(command);
}

// A command takes one of three ways from here. It sets a mode and marks hexes, and OnActionClick
// then waits for a click on a marked one; it goes straight to FinishCommand; or it steps back
// through CancelCommand or ShowTroopCommandAgain.
void BRPCMapWindow::PrepareCommand(int command) {
    using M = BRPCMapCommandMode;
    const int list = game_.actingList, index = game_.actingIndex;
    const BRPCTroop* troop = game_.GetTroop(list, index);
    if (!troop) return;
    const BRPCWeapon& weapon = game_.TroopWeapon(*troop);
    // This is the hex the command is given from. It can differ from the troop's own col and row
    // while a laid path has not been carried out yet.
    const int col = commandCol_, row = commandRow_;
    switch (command) {
        case 1: {
            commandMode_ = M::FightTarget;
            BRPCCombatTargetScanner scanner(game_, list, index, col, row, AfterMove() ? 1 : 0);
            scanner.Run();
            std::vector<BRPCHexPoint> hexes;
            // Two targets in the same hex put that hex in the list twice. Which of them is meant
            // is settled after the click, in ChooseAttackTarget.
            for (const BRPCTroopRef& r : scanner.targets)
                if (const BRPCTroop* t = game_.GetTroop(r.list, r.index)) hexes.push_back({t->col, t->row});
            MarkAndShow(hexes);
            return;
        }
        case 2: {
            // commandMode_ has not been changed yet, so CancelCommand steps back from the mode the
            // palette was opened in. Setting FireTarget before this test would send it down a
            // different branch.
            if (troop->reload != 0) {
                questions_->Ask(this, ReloadText(troop->reload).c_str(), kReport, MB_OK);
                CancelCommand();
                return;
            }
            commandMode_ = M::FireTarget;
            BRPCFireTargetScanner scanner(game_, list, index, 0);
            scanner.Run();
            std::vector<BRPCHexPoint> hexes;
            int c = 0, r = 0;
            for (int i = 0; scanner.GetCandidateHex(i, c, r); ++i) hexes.push_back({c, r});
            // Here the mode is already FireTarget, so CancelCommand takes its default branch: it
            // reopens the palette if a drop hex was chosen, and otherwise returns to choosing a
            // destination.
            if (hexes.empty()) {
                questions_->Ask(this, kNoTarget, kReport, MB_OK);
                CancelCommand();
                return;
            }
            MarkAndShow(hexes);
            return;
        }
        case 3: {
            const int b = game_.BuildingIndexAt(col, row);
            if (b >= 0) {
                // Building owners are stored one higher than the country number: owner 3 is
                // country 2, and owner 0 becomes -1, which the owner >= 0 test below turns away
                // before IsAllied sees it.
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
        case 5: {
            // A weapon with either flag takes its targets from CollectDestroyTargets; the others
            // go through the scanner further down, whose hexes are filtered by
            // CanDestroyBuildingAt.
            if (weapon.flags & kEngineeringFlags) {
                std::vector<int32_t> targets;
                game_.CollectDestroyTargets(targets, list, index, col, row);
                // Two numbers are one hex. If that hex is the command hex there is nothing to
                // choose, so the click is skipped, but ConfirmDestroy can still ask about an
                // ally's building.
                if (targets.size() == 2 && targets[0] == col && targets[1] == row) {
                    ConfirmDestroy(col, row);
                    return;
                }
                commandMode_ = M::DestroyTarget;
                MarkAndShowPairs(targets);
                return;
            }
            commandMode_ = M::DestroyTarget;
            BRPCDestroyTargetScanner scanner(game_, list, index, col, row, AfterMove());
            scanner.Run();
            std::vector<BRPCHexPoint> hexes;
            int c = 0, r = 0;
            for (int i = 0; scanner.GetCandidateHex(i, c, r); ++i)
                if (game_.CanDestroyBuildingAt(list, c, r)) hexes.push_back({c, r});
            MarkAndShow(hexes);
            return;
        }
        case 6: {
            const int slot = troop->FindJammingSlot(game_);
            if (slot < 0) return;
            const int radius = weapon.arms[slot].range;
            // The area is marked and drawn before the question so that the player sees it while
            // the message box is open.
            BRPCJammingMarkScanner(game_, true).Run(col, row, radius);
            DrawView();
            Present();
            const int answer = questions_->Ask(this, "妨害を行いますか？", "確認", MB_YESNO);
            // The second run needs the same centre and radius as the first to cover the same
            // hexes. It comes before the answer is looked at, so both outcomes continue from an
            // unmarked view.
            BRPCJammingMarkScanner(game_, false).Run(col, row, radius);
            DrawView();
            Present();
            if (answer == IDYES)
                FinishCommand(6, 0, 0);
            else
                ShowTroopCommandAgain();
            return;
        }
        case 7: {
            std::vector<int32_t> targets;
            game_.CollectRepairTargets(targets, list, index, col, row);
            // A single target on the command hex itself needs no click, so the repair is carried
            // out at once. A single target elsewhere is still marked and waits for the player.
            if (targets.size() == 2 && targets[0] == col && targets[1] == row) {
                FinishCommand(7, col, row);
                return;
            }
            if (targets.empty()) {
                // Nothing to repair: the palette comes back rather than staying hidden.
                ShowTroopCommandAgain();
                return;
            }
            commandMode_ = M::RepairTarget;
            MarkAndShowPairs(targets);
            return;
        }
        case 8:
        case 9: {
            // Only the hex is chosen here. How much strength to merge or split off is asked after
            // the click, in OnActionClick, and then travels to FinishCommand as its second
            // argument.
            commandMode_ = command == 8 ? M::MergePartner : M::SplitHex;
            std::vector<int32_t> hexes;
            if (command == 8)
                game_.CollectMergeTargets(hexes, list, index, col, row);
            else
                game_.CollectSplitHexes(hexes, list, index, col, row);
            MarkAndShowPairs(hexes);
            return;
        }
        // These need neither a hex nor an answer. FinishCommand has its own case for 4, while 10
        // and 15 fall to its default branch.
        case 4:
        case 10:
        case 15:
            FinishCommand(command, 0, 0);
            return;
        case 11: {
            game_.ClearPopupHexes();
            std::vector<int32_t> carriers;
            game_.CollectCarriersAt(carriers, list, index, col, row);
            // With a single carrier no menu is needed. Its handle is unpacked into list and index,
            // the same pair OnCommand passes for command 11 after a choice in the load menu.
            if (carriers.size() == 1) {
                const uint32_t c = static_cast<uint32_t>(carriers[0]);
                FinishCommand(11, BRPCMapMenu::Low(c), BRPCMapMenu::High(c));
                return;
            }
            std::vector<BRPCHexTroop> here, stowedHere;
            game_.CollectTroopsAtHex(col, row, here);
            game_.CollectStowedTroops(col, row, stowedHere);
            std::vector<uint32_t> units, stowed;
            // A carrier must be of the acting troop's own list, must not be the acting troop
            // itself, and must be able to take it aboard. The same test serves the troops on the
            // hex and the stowed ones, which stay apart because the menu receives them as two
            // lists.
            auto carries = [&](const BRPCHexTroop& h) {
                const BRPCTroop* t = game_.GetTroop(h.list, h.index);
                return h.list == list && !(h.index == index) && t &&
                       t->CanTakeAboardNested(game_, list, index, list);
            };
            for (const BRPCHexTroop& h : here)
                if (carries(h)) units.push_back(BRPCMapMenu::Pack(h.list, h.index));
            for (const BRPCHexTroop& h : stowedHere)
                if (carries(h)) stowed.push_back(BRPCMapMenu::Pack(h.list, h.index));
            if (units.empty() && stowed.empty()) {
                ShowTroopCommandAgain();
                return;
            }
            OpenLoadMenu(units, stowed);
            return;
        }
        case 12:
            MarkDropHexes();
            return;
        // Confirming the dialog with the arm set the troop already has counts as declining: no
        // command is spent and the palette returns.
        case 13: {
            int armSet = 0;
            if (questions_->ChangeArms(this, game_, list, index, armSet) && armSet != troop->armSet)
                FinishCommand(13, armSet, 0);
            else
                ShowTroopCommandAgain();
            return;
        }
        case 14: {
            commandMode_ = M::BridgeHex;
            std::vector<BRPCHexPoint> hexes;
            for (int dir = 0; dir < 6; ++dir) {
                const BRPCHexPoint n = game_.Neighbor(col, row, dir);
                // The map test stands first because the terrain lookup below is done with these
                // coordinates; a neighbour beyond the edge has to be skipped before that.
                if (!game_.IsOnMap(n.col, n.row) ||
                    game_.IsEnemyTroopAtHexLayer(n.col, n.row, kGroundLayer, list))
                    continue;
                if (game_.GetLand(game_.TerrainAt(n.col, n.row).terrain).flags & kLandBridgeBuildable)
                    hexes.push_back(n);
            }
            MarkAndShow(hexes);
            return;
        }
        case 16: {
            // The player is asked for a supplier only if the troop is neither aboard nor stowed,
            // no building can resupply it here, and at least two neighbouring hexes qualify. With
            // none or one, the command runs at once with a = 0, which FinishCommand passes on
            // without a supplier hex.
            if (!(troop->flags & (kTroopAboard | kTroopStowed)) &&
                !game_.CanBuildingResupply(list, index, col, row)) {
                std::vector<BRPCHexPoint> suppliers;
                for (int dir = 0; dir < 6; ++dir) {
                    const BRPCHexPoint n = game_.Neighbor(col, row, dir);
                    if (game_.HasSupplierAt(list, index, n.col, n.row)) suppliers.push_back(n);
                }
                if (suppliers.size() >= 2) {
                    commandMode_ = M::SupplierHex;
                    MarkAndShow(suppliers);
                    return;
                }
            }
            FinishCommand(16, 0, 0);
            return;
        }
        case 17: {
            // The order of the tests decides the wording: the warning about the last troop wins
            // over the one about the victory condition when both apply.
            const char* text = "部隊を解散します。\nよろしいですか？";
            if (game_.CountTroops(list) == 1)
                text = "部隊を解散します。\n最後の部隊ですがよろしいですか？";
            else if (troop->objective & 0x07)
                text = "部隊を解散します。\n勝敗条件が設定されていますがよろしいですか？";
            if (questions_->Ask(this, text, "解散確認", MB_YESNO) == IDYES)
                FinishCommand(17, 0, 0);
            else
                ShowTroopCommandAgain();
            return;
        }
        case 18:
        case 19: {
            commandMode_ = command == 18 ? M::TakeInHex : M::ReleaseHex;
            // The neighbours first, then the command hex; a ground unit releases only around it.
            const int last = command == 19 && weapon.GetLayer() == kGroundLayer ? 5 : 6;
            std::vector<BRPCHexPoint> hexes;
            // Directions 0 to 5 are the neighbours and 6 stands for the command hex, so last = 5
            // leaves the command hex out.
            for (int dir = 0; dir <= last; ++dir) {
                const BRPCHexPoint h = dir < 6 ? game_.Neighbor(col, row, dir) : BRPCHexPoint{col, row};
                if (!game_.IsOnMap(h.col, h.row)) continue;
                // Taking in needs a civilian troop on the ground layer that the acting list can
                // see. Releasing needs the reverse: no other visible troop on that layer, and a
                // move cost above 0 for the civilian move type.
                if (command == 18) {
                    BRPCHexTroop there;
                    if (game_.GetTroopAtHex(h.col, h.row, kGroundLayer, there) &&
                        there.list == kCivilianList &&
                        game_.IsTroopSeenAt(list, there.list, there.index, h.col, h.row))
                        hexes.push_back(h);
                } else if (!game_.IsVisibleOtherTroopAtHex(h.col, h.row, kGroundLayer, list, index) &&
                           game_.GetMoveCost(h.col, h.row, kCivilianMoveType) > 0) {
                    hexes.push_back(h);
                }
            }
            MarkAndShow(hexes);
            return;
        }
        case 21:
            CancelCommand();
            return;
        default:
            // RunTroopCommand has already hidden the palette, so an unhandled number must show it
            // again or the player would be left without it.
            ShowTroopCommandAgain();
            return;
    }
}

// ---- Questions before an attack -------------------------------------------------------------

void BRPCMapWindow::ConfirmFight(int list, int index) {
    // The message box and the preview run their own message loops, in which a pending hover timer
    // would still fire.
    KillHoverTimer();
    // Lists from 100 up belong to the same countries as those below: list 103 is country 3. The
    // alliance test needs the country, while the rest of the method keeps using the list.
    const int country = list >= 100 ? list - 100 : list;
    if (game_.IsAllied(country, game_.actingList) &&
        questions_->Ask(this, kAttackAllyText, kAttackAllyCaption, MB_YESNO) == IDNO) {
        CancelCommand();
        return;
    }
    const bool afterMove = AfterMove();
    host_->ShowTroopInInfoPanel(list, index);
    // The engagement is built in a local and copied into game_ after the preview is accepted, so a
    // declined preview leaves game_.engagement as it was.
    BRPCEngagement e{};
    for (BRPCEngagementSide& side : e.side) side.col = side.row = 0;
    e.SetAttackerAt(game_, game_.actingList, game_.actingIndex, commandCol_, commandRow_, afterMove ? 1 : 0);
    e.SetDefender(game_, list, index);
    e.ChooseArms(game_);
    e.ComputeFigures(game_);
    // Declining does not call CancelCommand. The mode and the marks stay, and the player can click
    // another target.
    if (!questions_->PreviewAttack(this, game_, e, afterMove ? 1 : 0)) return;
    game_.engagement = e;
    // The arm is read after the preview, which receives the engagement by reference and may have
    // changed it.
    FinishCommand(1, Packed(list, index), e.side[0].arm);
}

void BRPCMapWindow::ConfirmFire(int kind, int target) {
    // In a base launch actingIndex is a building index and the firing country is that building's
    // owner. For a troop the acting list is itself the country.
    const bool base = game_.actingList == static_cast<int>(BRPCMapMenu::kMissileBase);
    int firing = game_.actingList;
    if (base) {
        if (game_.actingIndex < 0 || game_.actingIndex >= game_.BuildingCount()) return;
        firing = game_.GetBuilding(game_.actingIndex).owner - 1;
    }
    // The side stays -1 for a pillbox, an index out of range or a building without an owner, and
    // the alliance question is then skipped. For a troop target, list 102 gives side 2.
    int side = -1;
    if (kind == static_cast<int>(BRPCMapMenu::kMissileBase)) {
        if (target >= 0 && target < game_.BuildingCount()) side = game_.GetBuilding(target).owner - 1;
    } else if (kind != static_cast<int>(BRPCMapMenu::kPillbox)) {
        side = kind < 100 ? kind : kind - 100;
    }
    if (side >= 0 && firing >= 0 && game_.IsAllied(side, firing)) {
        if (questions_->Ask(this, kAttackAllyText, kAttackAllyCaption, MB_YESNO) == IDNO) {
            CancelCommand();
            return;
        }
        // The alliances are broken before the shot is carried out, and here only under this rule.
        // The question above is asked whether the rule is set or not.
        if (game_.GetRule(kMissilePhaseRule)) game_.BreakAlliances(firing);
    }
    if (base)
        FinishMissileLaunch(kind, target);
    else
        FinishCommand(2, kind, target);
}

void BRPCMapWindow::ConfirmDestroy(int col, int row) {
    // A hex without a building, or with an unowned one, goes straight to the command. Both the
    // click in DestroyTarget mode and the shortcut in PrepareCommand pass through here, so the
    // alliance question is asked on either way.
    const int b = game_.BuildingIndexAt(col, row);
    if (b >= 0) {
        const int owner = game_.GetBuilding(b).owner - 1;
        if (owner >= 0 && game_.IsAllied(owner, game_.actingList) &&
            questions_->Ask(
                this,
                "同盟国の建物を爆撃/破壊します。\n締結している全ての同盟が破棄されます。よろしいですか？",
                "占領確認", MB_YESNO) == IDNO) {
            CancelCommand();
            return;
        }
    }
    FinishCommand(5, col, row);
}

// ---- The missile base -----------------------------------------------------------------------

bool BRPCMapWindow::BeginMissileTargeting(int building) {
    // True means that targets are marked and the launch is under way; StartUnitOrBase sets
    // commandActive_ on that answer. The refusals below come before BeginMissileLaunch and so have
    // nothing to undo.
    if (building < 0 || building >= game_.BuildingCount()) return false;
    const BRPCBuilding& b = game_.GetBuilding(building);
    if (b.reloadCountdown != 0) {
        questions_->Ask(this, ReloadText(b.reloadCountdown).c_str(), kReport, MB_OK);
        return false;
    }
    if (game_.IsEnemyTroopAtHex(b.col, b.row, b.owner - 1)) {
        questions_->Ask(this, "敵部隊が存在しているため、射撃不可能です。", kReport, MB_OK);
        return false;
    }
    // The launch has to be begun before the player clicks, because ChooseFireTarget and
    // ConfirmFire later read the base from game_.actingList and game_.actingIndex.
    game_.BeginMissileLaunch(building);
    commandMode_ = BRPCMapCommandMode::BaseFireTarget;
    BRPCFireTargetScanner scanner(game_, static_cast<int>(BRPCMapMenu::kMissileBase), building, 0);
    scanner.Run();
    std::vector<BRPCHexPoint> hexes;
    int c = 0, r = 0;
    for (int i = 0; scanner.GetCandidateHex(i, c, r); ++i) hexes.push_back({c, r});
    if (!hexes.empty()) {
        MarkAndShow(hexes);
        return true;
    }
    // No target: the launch mode ends here, so no half-set launch is left behind.
    game_.EndMissileLaunch();
    commandMode_ = BRPCMapCommandMode::None;
    questions_->Ask(this, kNoTarget, kReport, MB_OK);
    return false;
}

// This is FinishCommand's counterpart for a base, which has no palette to close. The missile is
// launched before EndMissileLaunch gives up the launch state, and EndCommandState then releases
// the player.
void BRPCMapWindow::FinishMissileLaunch(int kind, int target) {
    commandActive_ = false;
    game_.LaunchMissile(kind, target);
    game_.EndMissileLaunch();
    EndCommandState();
    if (game_.DirtyHexes()) game_.DirtyHexes()->MarkAll();
    Redraw();
    host_->RefreshAfterCommand();
}

// ---- Carrying a command out -----------------------------------------------------------------

void BRPCMapWindow::FinishCommand(int command, int a, int b) {
    // What a and b hold depends on the command: 5 and 7 take a column and row, 2 a kind and
    // target, 1 a packed troop and an arm. The palette goes first, while playerBusy stays set
    // until EndCommandState, after the rules call is done.
    CloseTroopCommand();
    commandActive_ = false;
    const BRPCTroop* t = ActingTroop();
    switch (command) {
        case 2:
            game_.FireTroopMissile(a, b);
            break;
        case 4:
            game_.TransformTroop();
            break;
        case 13:
            // A troop already standing on the command hex changes arms in place. Otherwise the
            // general call is used, because it also receives the hex the troop is to act from.
            if (t && t->col == commandCol_ && t->row == commandRow_)
                game_.ChangeArmsInPlace(a);
            else
                game_.ExecuteTroopCommand(commandCol_, commandRow_, 13, a, b, false);
            break;
        case 16:
            // a = 1 comes from a click on a supplier hex, and b is then that hex packed as column
            // and row. The direct call from PrepareCommand passes 0 for both.
            if (a == 1)
                game_.ResupplySelectedTroopFrom(BRPCMapMenu::Low(static_cast<uint32_t>(b)),
                                                BRPCMapMenu::High(static_cast<uint32_t>(b)));
            else
                game_.ResupplySelectedTroop();
            break;
        case 17:
            game_.DisbandSelectedTroop();
            break;
        default:
            // dropChosen_ tells the rules call that the command follows the choice of a drop hex.
            game_.ExecuteTroopCommand(commandCol_, commandRow_, command, a, b, dropChosen_);
            break;
    }
    game_.EndTroopCommand();
    EndCommandState();
    if (game_.DirtyHexes()) game_.DirtyHexes()->MarkAll();
    Redraw();
    host_->RefreshAfterCommand();
}
