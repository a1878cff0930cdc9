/*
 * Paints the usable arm sets of one weapon as panels into a background picture, with a latching
 * button for each set at the right. The constructor settles the weapon, and OnInitDialog settles
 * the initial set and creates the buttons. A set button changes chosenSet and has RedrawSheet
 * paint the panels and the attack table again. Closing compares chosenSet with initialSet to form
 * the result; the troop itself is only read.
 */
#include "windows/armchange_dialog.h"

#include <cstdio>
#include <string>

#include "framework/bitmap.h"
#include "framework/bitmapbutton.h"
#include "framework/dc.h"
#include "game/game.h"
#include "windows/sheet_draw.h"
#include "windows/sheet_troop.h"
#include "windows/sheet_util.h"

using namespace w32;

namespace {
constexpr int kOkId = 1001;
constexpr int kCancelId = 1002;
constexpr int kFirstSetId = 1004;
constexpr int kProductionPhase = 6;

// The same number goes in twice, so the format needs exactly two int conversions: "%2d/%2d" with 7
// gives " 7/ 7".
std::string Pair(const char* format, int a) {
    char text[32];
    std::snprintf(text, sizeof text, format, a, a);
    return text;
}
}  // namespace

BRPCArmChangeDialog::BRPCArmChangeDialog(kwCWindow* parent, BRPCGame& game, int side, int index,
                                         int initialSet)
    : kwCDialog(MAKEINTRESOURCEA(115), parent), game(game), side(side), index(index), initialSet(initialSet) {
    RegisterSheetTemplates();
    background = LoadSheetPicture(game, "change_bg.bmp");
    buttons = LoadSheetPicture(game, "change_btn.bmp");
    if (side < 0) {
        weapon = index;
    } else if (const BRPCTroop* t = SheetTroop(game, side, index)) {
        weapon = t->weapon;
    }
    // -1 is the single mark for "no weapon"; later code tests for it before calling GetWeapon.
    if (weapon >= game.GetWeaponCount()) weapon = -1;
}

BRPCArmChangeDialog::~BRPCArmChangeDialog() = default;

int BRPCArmChangeDialog::OnInitDialog() {
    CentreSheetWindow(*this, parent ? parent->GetHandle() : nullptr, 720, 560);
    const BRPCTroop* troop = side >= 0 ? SheetTroop(game, side, index) : nullptr;
    if (initialSet < 0 || initialSet >= kArmSetCount) {
        const int fixed = weapon >= 0 ? game.GetWeapon(weapon).fixedArmSet : 0;
        initialSet = troop ? troop->armSet : fixed;
        // A stored set number beyond the panels falls back to 0.
        if (initialSet >= kArmSetCount) initialSet = 0;
    }
    // RedrawSheet reads chosenSet for the panels and the table, so it has to be set first.
    chosenSet = initialSet;
    RedrawSheet();

    const bool production = game.TurnState().phase == kProductionPhase;
    std::string title = production ? "初期武装選択" : "武装交換";
    if (troop) title += std::string(" - ") + troop->name;
    SetWindowTextA(hwnd, title.c_str());
    new kwCChangeBtn(this, 4, kOkId, 560, 304);
    // In the production phase there is no cancel button, but OnCommand still answers IDCANCEL with
    // result 0.
    if (!production) new kwCChangeBtn(this, 5, kCancelId, 560, 352);
    const BRPCWeapon* w = weapon >= 0 ? &game.GetWeapon(weapon) : nullptr;
    for (int s = 0; s < kArmSetCount; ++s) {
        // A set without a button keeps its null entry in setButtons, which OnCommand relies on.
        if (!w || !w->IsArmSetUsable(s)) continue;
        setButtons[s] = new kwCChangeBtn(this, s, kFirstSetId + s, 560, 8 + 48 * s);
        setButtons[s]->SetLatched(s == chosenSet);
    }
    RestorePlacement("ArmChange", false, true);
    return 1;
}

void BRPCArmChangeDialog::DrawArmSetPanel(BRPCSheetCanvas& c, int s) {
    if (weapon < 0) return;
    const BRPCWeapon& w = game.GetWeapon(weapon);
    if (!w.IsArmSetUsable(s)) return;
    // Two panels to a row: set 3 falls in column 1 of row 1, at x 280 and y 208.
    const int x0 = 8 + 272 * (s % 2), y0 = 8 + 200 * (s / 2);
    c.Cell(buttons.get(), 264 * s, s == chosenSet ? 192 : 0, 264, 192, x0, y0, false);
    const BRPCArmSet& set = w.armSets[s];
    for (int i = 0; i < kArmCount; ++i) {
        // A skipped arm still keeps its line, because y follows i and not the number of arms
        // drawn.
        if (std::string(w.arms[i].name) == "なし") continue;
        const int y = y0 + 50 + 16 * i;
        const COLORREF colour = set.ammo[i] > 0 ? sheetcolour::kWhite : sheetcolour::kGrey;
        c.Text(RECT{x0 + 8, y, x0 + 104, y + 12}, w.arms[i].name, colour, false);
        c.Text(RECT{x0 + 220, y, x0 + 250, y + 12}, Pair("%2d/%2d", set.ammo[i]), colour, false);
    }
    const int full = w.machines * w.machineStrength;
    c.Text(RECT{x0 + 76, y0 + 132, x0 + 106, y0 + 144}, Pair("%2d/%2d", full), sheetcolour::kWhite, false);
    c.Text(RECT{x0 + 184, y0 + 132, x0 + 226, y0 + 144}, Pair("%3d/%3d", set.fuel), sheetcolour::kWhite,
           false);
    char text[16];
    std::snprintf(text, sizeof text, "%2d", set.move);
    c.Text(RECT{x0 + 76, y0 + 152, x0 + 88, y0 + 164}, text, sheetcolour::kWhite, false);
    if (set.fastMove) {
        std::snprintf(text, sizeof text, "%2d", set.fastMove);
        c.Text(RECT{x0 + 212, y0 + 152, x0 + 224, y0 + 164}, text, sheetcolour::kWhite, false);
    }
    if (set.reduction) {
        std::snprintf(text, sizeof text, "%2d", set.reduction);
        c.Text(RECT{x0 + 76, y0 + 172, x0 + 88, y0 + 184}, text, sheetcolour::kWhite, false);
    }
}

void BRPCArmChangeDialog::RedrawSheet() {
    if (!background) return;
    {
        // The first canvas is destroyed before CopyFrom draws through the same dc, and the dc
        // itself before the window is invalidated.
        BRPCSheetPictureDC dc(game, *background);
        {
            BRPCSheetDCCanvas canvas(dc.Get());
            for (int s = 0; s < kArmSetCount; ++s) DrawArmSetPanel(canvas, s);
        }
        // The table area is restored from a freshly loaded background, or the text of the previous
        // set would stay under the new one. The panels need no such step, as each one copies its
        // whole cell again.
        if (auto fresh = LoadSheetPicture(game, "change_bg.bmp")) dc.CopyFrom(*fresh, RECT{8, 450, 712, 546});
        BRPCSheetDCCanvas canvas(dc.Get());
        DrawAttackTable(canvas, game, chosenSet, weapon, buttons.get(), 0, 384, -80);
    }
    if (hwnd) InvalidateRect(hwnd, nullptr, FALSE);
}

void BRPCArmChangeDialog::SetResultAndClose(int value) {
    result = value;
    Close();
}

int BRPCArmChangeDialog::OnCommand(kwCMessage* msg, int id, int code) {
    if (id >= kFirstSetId && id < kFirstSetId + kArmSetCount) {
        if (!setButtons[id - kFirstSetId]) return 1;
        chosenSet = id - kFirstSetId;
        for (int s = 0; s < kArmSetCount; ++s)
            if (setButtons[s]) {
                setButtons[s]->SetLatched(s == chosenSet);
                InvalidateRect(setButtons[s]->GetHandle(), nullptr, FALSE);
            }
        RedrawSheet();
        return 1;
    }
    if (id == kOkId) {
        // Going to another set and back to the initial one counts as no change and gives 0, the
        // same as cancelling.
        SetResultAndClose(chosenSet != initialSet ? 1 : 0);
        return 1;
    }
    if (id == kCancelId || id == IDCANCEL) {
        SetResultAndClose(0);
        return 1;
    }
    return kwCDialog::OnCommand(msg, id, code);
}

int BRPCArmChangeDialog::OnMessage(kwCMessage* msg) {
    if (AnswerSheetMessage(*this, msg, background.get(), "ArmChange", [this] { SetResultAndClose(0); }))
        return 1;
    return kwCDialog::OnMessage(msg);
}
