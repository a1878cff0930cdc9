/*
 * Runs two small picture dialogs, one confirming the refill of a troop and one reporting income.
 * In each, the constructor loads a background picture, OnInitDialog draws texts onto it and adds
 * the buttons, and OnCommand ends the dialog with a result. The figures come from a Compute
 * function that reads the game and changes nothing.
 */
#include "windows/turndialogs.h"

#include <cstring>

#include "framework/bitmapbutton.h"
#include "game/game.h"
#include "w32/ui/msgbox.h"
#include "w32/wm/wm.h"

using namespace w32;

namespace {
const COLORREF kWhite = RGB(255, 255, 255);

std::string NameOf(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// The sizes given are those of the picture, so the frame is added first and the outer size is what
// gets centred.
void SizeAndCentre(BRPCPictureDialog& dialog, HWND owner, int w, int h) {
    int ww, wh;
    WindowSizeForClient(dialog.GetHandle(), w, h, ww, wh);
    CentreOnOwner(dialog, owner, ww, wh);
}
}  // namespace

BRPCFillTroopDialog::BRPCFillTroopDialog(kwCWindow* owner, BRPCGame& game, int index, int add)
    : BRPCPictureDialog(kPopupTemplate, owner, game), index_(index), add_(add) {
    picture_ = LoadInfoPicture(game, "filltroop.bmp", RECT{0, 0, 288, 144});
}

// An invalid country or a missing troop gives the default figures.
BRPCFillTroopDialog::Figures BRPCFillTroopDialog::Compute(const BRPCGame& game, int index, int add) {
    Figures f;
    const int country = game.GetCurrentCountry();
    if (country < 0 || country >= kCountryCount) return f;
    const BRPCTroop* t = game.GetTroop(country, index);
    if (!t) return f;
    const BRPCWeapon& w = game.TroopWeapon(*t);
    const BRPCCountry& c = game.GetCountry(country);
    // A weapon with one machine per unit is counted by its display strength, the others by their
    // machines.
    f.now = w.machines == 1 ? t->GetDisplayStrength(w) : t->GetMachineCount(w);
    f.after = f.now + add;
    // One added unit costs a tenth of the production cost, rounded down before multiplying: a cost
    // of 1255 gives 125, so adding 3 costs 375, not 376.
    const int price = ComputeProductionCost(w, c) / 10;
    f.cost = price * add;
    f.fundsLeft = c.funds - f.cost;
    return f;
}

int BRPCFillTroopDialog::OnInitDialog() {
    SizeAndCentre(*this, OwnerHandle(), 288, 144);
    const int country = game_.GetCurrentCountry();
    const BRPCTroop* t = country >= 0 && country < kCountryCount ? game_.GetTroop(country, index_) : nullptr;
    BRPCPictureCanvas canvas(picture_.get());
    // Only the drawing depends on the picture and the troop; the buttons below are created in any
    // case, so the dialog can still be answered.
    if (canvas.Ok() && t) {
        const BRPCWeapon& w = game_.TroopWeapon(*t);
        const Figures f = Compute(game_, index_, add_);
        kwCFont* font = game_.GetFont(kFont12);
        DrawUnitPicture(canvas, game_, w, country, 12, 14);
        canvas.Text(NameOf(t->name, sizeof t->name), RECT{84, 12, 276, 24}, font, kWhite);
        canvas.Text(NameOf(w.name, sizeof w.name), RECT{84, 32, 276, 44}, font, kWhite);
        canvas.Text(FormatSJ("%2d", f.now), RECT{40, 56, 52, 68}, font, kWhite, DT_RIGHT);
        canvas.Text(FormatSJ("%2d", f.after), RECT{64, 56, 76, 68}, font, kWhite, DT_RIGHT);
        DrawMachineIcons(canvas, game_, w, country + 1, 80, 52, 20, f.now);
        // The added machines follow directly after the present ones and use index 0 instead of the
        // country's: with 6 present they start at 80 + 120 = 200.
        DrawMachineIcons(canvas, game_, w, 0, 80 + 20 * f.now, 52, 20, add_);
        canvas.Text(FormatSJ("%6d", f.cost), RECT{40, 78, 76, 90}, font, kWhite, DT_RIGHT);
        canvas.Text(FormatSJ("%d", f.fundsLeft), RECT{184, 78, 264, 90}, font, kWhite, DT_RIGHT);
    }
    new kwCFillTroopBtn(this, 0, 1000, 24, 108);
    new kwCFillTroopBtn(this, 1, 1001, 160, 108);
    return 1;
}

// Only reports the choice, 1 for confirm and 0 for cancel; neither troop nor funds are changed
// here.
int BRPCFillTroopDialog::OnCommand(kwCMessage* msg, int id, int code) {
    if (id == 1000 || id == IDOK) {
        End(1);
        return 1;
    }
    if (id == 1001 || id == IDCANCEL) {
        End(0);
        return 1;
    }
    return BRPCPictureDialog::OnCommand(msg, id, code);
}

BRPCIncomeDialog::BRPCIncomeDialog(kwCWindow* owner, BRPCGame& game)
    : BRPCPictureDialog(kPopupTemplate, owner, game) {
    picture_ = LoadInfoPicture(game, "income.bmp", RECT{0, 0, 264, 168});
    dragAnywhere_ = true;
}

BRPCIncomeDialog::Texts BRPCIncomeDialog::Compute(const BRPCGame& game) {
    Texts t;
    const int country = game.GetCurrentCountry();
    if (country < 0 || country >= kCountryCount) return t;
    const BRPCCountry& c = game.GetCountry(country);
    // The amount the income phase added and kept for this report; the buildings may have changed
    // hands since, so it is not computed again.
    t.income = FormatSJ("%d", static_cast<int>(game.incomeForReport));
    t.funds = FormatSJ("%d", static_cast<int>(c.funds));
    // The rate is shown only while rule 9 is on; otherwise dashes take its place.
    t.rate = game.GetRule(9) ? FormatSJ("%d%%", static_cast<int>(c.priceRate)) : "--";
    return t;
}

int BRPCIncomeDialog::OnInitDialog() {
    SizeAndCentre(*this, OwnerHandle(), 264, 168);
    BRPCPictureCanvas canvas(picture_.get());
    // Without a usable picture the texts are left out, but the button still appears.
    if (canvas.Ok()) {
        const Texts t = Compute(game_);
        kwCFont* font = game_.GetFont(kFont12);
        canvas.Text(t.income, RECT{216, 12, 252, 24}, font, kWhite, DT_RIGHT);
        canvas.Text(t.funds, RECT{192, 36, 252, 48}, font, kWhite, DT_RIGHT);
        canvas.Text(t.rate, RECT{228, 60, 252, 72}, font, kWhite, DT_RIGHT);
    }
    new kwCIncomeBtn(this, 0, 1000, 144, 128);
    return 1;
}

int BRPCIncomeDialog::OnCommand(kwCMessage* msg, int id, int code) {
    // There is no cancel button, so any other id, IDCANCEL included, is left to the base class.
    if (id == 1000 || id == IDOK) {
        End(1);
        return 1;
    }
    return BRPCPictureDialog::OnCommand(msg, id, code);
}
