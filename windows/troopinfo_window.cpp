/*
 * The troop sheet is a dialog that draws all its figures into one bitmap and lets the player step
 * to neighbouring troops. The constructor picks the weapon and loads the picture, and OnInitDialog
 * draws the sheet and adds the buttons, or closes the dialog if something is missing. Later
 * changes follow one path: set the index, arm set or weapon, call RedrawSheet, then invalidate the
 * window so that the bitmap is copied to the screen.
 */
#include "windows/troopinfo_window.h"

#include "framework/bitmap.h"
#include "framework/bitmapbutton.h"
#include "framework/dc.h"
#include "framework/error.h"
#include "game/game.h"
#include "windows/sheet_draw.h"
#include "windows/sheet_troop.h"
#include "windows/sheet_util.h"

using namespace w32;

namespace {
using namespace sheetid;
constexpr int kPanelPicture = 10;
const char kNoMemory[] = "メモリが不足しています。ウィンドウを開くことができません。";
}  // namespace

BRPCTroopInfoWindow::BRPCTroopInfoWindow(kwCWindow* parent, BRPCGame& game, int side, int index)
    : kwCDialog(MAKEINTRESOURCEA(112), parent), game(game), side(side), index(index) {
    RegisterSheetTemplates();
    if (const BRPCTroop* t = SheetTroop(game, side, index))
        if (t->weapon < game.GetWeaponCount()) shownWeapon = t->weapon;
    sheet = LoadSheetPicture(game, "info_butai.bmp");
}

BRPCTroopInfoWindow::~BRPCTroopInfoWindow() = default;

int BRPCTroopInfoWindow::OnInitDialog() {
    HWND owner = parent ? parent->GetHandle() : nullptr;
    const BRPCTroop* t = SheetTroop(game, side, index);
    if (!sheet || !t || shownWeapon < 0) {
        MessageBoxA(owner, kNoMemory, "注意", MB_OK);
        result = 0;
        Close();
        return 1;
    }
    // An arm set number of kArmSetCount or more falls back to set 0.
    shownSet = t->armSet < kArmSetCount ? t->armSet : 0;
    try {
        RedrawSheet();
        MakeSheetButtons(this, tabs, kArmSetCount);
        UpdateButtons();
    } catch (kwCError* e) {
        delete e;
        MessageBoxA(owner, kNoMemory, "注意", MB_OK);
        result = 0;
        Close();
        return 1;
    }
    CentreSheetWindow(*this, owner, 720, 640);
    // Done after the centring, so that a placement saved under this name can replace the centred
    // position.
    RestorePlacement("TroopInfo", false, true);
    return 1;
}

void BRPCTroopInfoWindow::RedrawSheet() {
    if (!sheet) return;
    // The figures are drawn into sheet itself, so a fresh copy of the picture is laid over it
    // first; without that the old text would show through the new.
    auto fresh = LoadSheetPicture(game, "info_butai.bmp");
    BRPCSheetPictureDC dc(game, *sheet);
    if (fresh) dc.CopyFrom(*fresh, RECT{0, 0, 720, 640});
    BRPCSheetDCCanvas canvas(dc.Get());
    DrawWeaponSheet(canvas, game, shownWeapon, side);
    DrawArmamentFigures(canvas, game, shownSet, shownWeapon, SheetTroop(game, side, index));
    DrawAttackTable(canvas, game, shownSet, shownWeapon, game.GetSharedBitmap(kPanelPicture), 0, 296, 0);
    DrawTroopFigures(canvas, game, side, index, shownWeapon);
    DrawTroopCargo(canvas, game, side, index);
}

void BRPCTroopInfoWindow::ShowTransformWeapon() {
    const int to = SheetTransformWeapon(game, shownWeapon);
    if (to < 0) return;
    // Only the view changes, not the troop. The next press starts from the weapon now shown, so
    // two weapons that transform into each other alternate.
    shownWeapon = to;
    RedrawSheet();
    if (hwnd) InvalidateRect(hwnd, nullptr, FALSE);
}

void BRPCTroopInfoWindow::FindNeighbours() {
    previous = next = -1;
    const int viewer = game.TurnState().viewer;
    // A viewer below 8 can step only through its own side or an ally; for others both buttons stay
    // hidden. Values from 8 up pass for any side.
    if (viewer < 8 && viewer != side && !game.IsAllied(side, viewer)) return;
    const std::vector<int32_t>& order = game.GetTroopOrder(side);
    int at = -1;
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] / 65536 == index) at = static_cast<int>(i);
    if (at >= 0) {
        // Both searches walk outwards from the troop's place and stop at the first one on the map,
        // skipping those lost or still to arrive.
        for (int i = at - 1; i >= 0 && previous < 0; --i)
            if (IsTroopOnMap(game, side, order[static_cast<size_t>(i)] / 65536))
                previous = order[static_cast<size_t>(i)] / 65536;
        for (size_t i = static_cast<size_t>(at) + 1; i < order.size() && next < 0; ++i)
            if (IsTroopOnMap(game, side, order[i] / 65536)) next = order[i] / 65536;
        return;
    }
    // A troop that is not in the order list is stepped from by slot number instead.
    const int count = game.Troops().List(side).count;
    for (int s = index + 1; s < count && next < 0; ++s)
        if (IsTroopOnMap(game, side, s)) next = s;
    // The start is kept inside the list: index 12 with a count of 10 begins at slot 9.
    for (int s = std::min(index, count) - 1; s >= 0 && previous < 0; --s)
        if (IsTroopOnMap(game, side, s)) previous = s;
}

void BRPCTroopInfoWindow::UpdateButtons() {
    FindNeighbours();
    ShowSheetStepButtons(hwnd, previous, next,
                         shownWeapon >= 0 && game.GetWeapon(shownWeapon).transformTo != 0);
    for (int i = 0; i < kArmSetCount; ++i) {
        if (!tabs[i]) continue;
        tabs[i]->SetLatched(i == shownSet);
        // Only the tab of the shown set is visible; the others are hidden.
        ShowWindow(tabs[i]->GetHandle(), i == shownSet ? SW_SHOW : SW_HIDE);
    }
}

int BRPCTroopInfoWindow::OnCommand(kwCMessage* msg, int id, int code) {
    switch (id) {
        case kCloseId:
        case IDCANCEL:
            result = 0;
            Close();
            return 1;
        case kTransformId:
            ShowTransformWeapon();
            return 1;
        case kPreviousId:
        case kNextId: {
            // Searched again at the click, since troops may have left the map after the buttons
            // were last updated.
            FindNeighbours();
            const int to = id == kPreviousId ? previous : next;
            if (to < 0) return 1;
            const BRPCTroop* t = SheetTroop(game, side, to);
            // Checked before any member changes, so a refused step leaves the sheet as it was.
            if (!t || t->weapon >= game.GetWeaponCount()) return 1;
            index = to;
            shownSet = t->armSet < kArmSetCount ? t->armSet : 0;
            shownWeapon = t->weapon;
            RedrawSheet();
            // Follows the new index and weapon, because the neighbours and the transform button
            // are worked out from them.
            UpdateButtons();
            InvalidateRect(hwnd, nullptr, FALSE);
            return 1;
        }
        default:
            break;
    }
    if (id >= kFirstTabId && id < kFirstTabId + kArmSetCount) return 1;  // the tabs only show the set
    return kwCDialog::OnCommand(msg, id, code);
}

int BRPCTroopInfoWindow::OnMessage(kwCMessage* msg) {
    // The shared handler comes first. What it does not answer, including WM_DESTROY after the
    // placement is saved, goes on to the dialog.
    if (AnswerSheetMessage(*this, msg, sheet.get(), "TroopInfo", [this] {
            result = 0;
            Close();
        }))
        return 1;
    return kwCDialog::OnMessage(msg);
}
