/*
 * Previews an engagement and lets the player change the arm of side 0 while the forecast follows.
 * DrawPanel paints the units and arms into picture_ when the dialog opens; DrawFigures and
 * DrawExpectedLosses repaint just their own areas. ChooseArm writes the arm straight into the
 * caller's engagement, has the figures recomputed and runs those two for both sides. Losses are
 * drawn for side 1 first, because the estimate for side 0 reads losses_[1].
 */
#include "windows/attackarms.h"

#include <algorithm>
#include <cstring>

#include "framework/bitmapbutton.h"
#include "game/game.h"
#include "rules/combat_values.h"
#include "w32/ui/msgbox.h"
#include "w32/wm/wm.h"

using namespace w32;

namespace {
constexpr int kWidth = 600;
constexpr int kHeight = 368;
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlue = RGB(150, 200, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kDim = RGB(40, 120, 200);
const char* const kNoArm = "なし";

// The length is bounded by the field size, so a name that fills its field without a terminating
// zero is still read correctly.
std::string NameOf(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

COLORREF Compare(int value, int base) { return value > base ? kBlue : value < base ? kRed : kWhite; }
}  // namespace

BRPCSelAttackArmsDialog::BRPCSelAttackArmsDialog(kwCWindow* owner, BRPCGame& game, BRPCEngagement* engagement,
                                                 int mode)
    : BRPCPictureDialog(kAttackArmsTemplate, owner, game), engagement_(engagement), mode_(mode) {
    picture_ = LoadInfoPicture(game, "panel_fig1.bmp");
    clean_ = CopyInfoPicture(picture_.get());
    // The two pictures exist together or not at all, since DrawFigures restores its background
    // from clean_. The copy is made before any drawing, so it holds no text.
    if (!clean_) picture_.reset();
    dragAnywhere_ = true;
}

bool BRPCSelAttackArmsDialog::IsArmAllowed(int s, int j) const {
    // The range checks come first because s and j index the arrays below, and 1 - s must also be 0
    // or 1.
    if (!engagement_ || s < 0 || s > 1 || j < 0 || j >= kArmCount) return false;
    const BRPCEngagementSide& own = engagement_->side[s];
    const BRPCEngagementSide& other = engagement_->side[1 - s];
    if (!own.HasTroop() || !other.HasTroop()) return false;
    const BRPCTroop* t = game_.GetTroop(own.list, own.index);
    const BRPCTroop* o = game_.GetTroop(other.list, other.index);
    if (!t || !o || !t->IsFit(game_) || t->ammo[j] == 0) return false;
    const BRPCWeapon& w = game_.TroopWeapon(*t);
    const BRPCArm& arm = w.arms[j];
    const int targetClass = game_.TroopWeapon(*o).GetTargetClass();
    // An arm with attack value 0 against the target class of the other troop cannot be used,
    // whatever its range or ammunition.
    if (targetClass < 0 || targetClass >= kTargetClassCount || arm.attack[targetClass] == 0) return false;
    const int d = engagement_->Distance();
    if (arm.range < d) return false;
    // Each side needs its own flag bit, 8 for side 0 and 16 for side 1, so the same arm can be
    // allowed on one side and refused on the other.
    if (!(arm.flags & (s == 0 ? 8 : 16))) return false;
    if (d == 1 && !(arm.flags & 1)) return false;
    // This extra condition binds side 0 alone; the arms of side 1 do not depend on mode_.
    if (s == 0 && mode_ == 1 && !(arm.flags & 0x80)) return false;
    return true;
}

int BRPCSelAttackArmsDialog::ForecastAttack(int s) const {
    const BRPCEngagementSide& own = engagement_->side[s];
    // The cap keeps the factor from going negative. Attack 80 against defence 30 gives 80 * 70 /
    // 100 = 56, and any defence of 100 or more gives 0.
    const int defence = std::min<int>(engagement_->side[1 - s].defence, 100);
    return own.attack * (100 - defence) / 100;
}

int BRPCSelAttackArmsDialog::StrengthAfterLosses(int displayed, int losses, int machineStrength,
                                                 int machinesPerUnit) {
    if (losses >= displayed) return 0;
    // Several machines: the display counts machines; one machine: it counts tenths of it.
    if (machinesPerUnit > 1) return (displayed - losses) * machineStrength;
    // Multiplying before dividing keeps the precision: 10 displayed, 3 lost and a machineStrength
    // of 25 give 7 * 25 / 10 = 17, with the fraction dropped.
    return (displayed - losses) * machineStrength / 10;
}

int BRPCSelAttackArmsDialog::OnInitDialog() {
    int w, h;
    WindowSizeForClient(hwnd, kWidth, kHeight, w, h);
    DrawPanel();
    const BRPCEngagementSide& a = engagement_->side[0];
    const BRPCTroop* t = a.HasTroop() ? game_.GetTroop(a.list, a.index) : nullptr;
    if (t) {
        const BRPCWeapon& weapon = game_.TroopWeapon(*t);
        for (int i = 0; i < kArmCount; ++i) {
            // Only allowed arms get a button, and ChooseArm depends on this, as it does not call
            // IsArmAllowed itself.
            if (std::strcmp(weapon.arms[i].name, kNoArm) == 0 || !IsArmAllowed(0, i)) continue;
            auto* button = new kwCPanelBtn20x20(this, 0, 1002 + i, 12, 116 + 22 * i);
            // The disabled button marks the current arm; ChooseArm moves this state along with the
            // choice.
            if (i == a.arm) EnableWindow(button->GetHandle(), FALSE);
        }
    }
    new kwCPanelBtn80x24(this, 0, 1000, 420, 338);
    new kwCPanelBtn80x24(this, 1, 1001, 512, 338);
    CentreOnOwner(*this, OwnerHandle(), w, h);
    RestorePlacement("SelAttackArms", false, true);
    return 1;
}

void BRPCSelAttackArmsDialog::DrawPanel() {
    if (!picture_) return;
    {
        BRPCPictureCanvas canvas(picture_.get());
        kwCFont* font = game_.GetFont(kFont12);
        for (int s = 0; s < 2; ++s) {
            // Both halves share one layout, and side 1 is shifted 300 pixels to the right.
            const int X = 300 * s;
            const BRPCEngagementSide& own = engagement_->side[s];
            const BRPCEngagementSide& other = engagement_->side[1 - s];
            const BRPCTroop* t = own.HasTroop() ? game_.GetTroop(own.list, own.index) : nullptr;
            const BRPCTroop* o = other.HasTroop() ? game_.GetTroop(other.list, other.index) : nullptr;
            // A half needs both troops, because its attack values are looked up by the target
            // class of the opponent.
            if (!t || !o) continue;
            const BRPCWeapon& w = game_.TroopWeapon(*t);
            // The class is clamped so that the attack column can be drawn even for a class outside
            // the table, which IsArmAllowed refuses.
            const int targetClass =
                std::clamp(game_.TroopWeapon(*o).GetTargetClass(), 0, kTargetClassCount - 1);
            DrawUnitPicture(canvas, game_, w, own.country, 12 + X, 12);
            canvas.Text(NameOf(t->name, sizeof t->name), RECT{96 + X, 12, 288 + X, 24}, font, kWhite);
            canvas.Text(NameOf(w.name, sizeof w.name), RECT{96 + X, 30, 288 + X, 42}, font, kWhite);
            const BRPCWeaponType& type = game_.GetWeaponType(w.weaponType);
            canvas.Text(NameOf(type.name, sizeof type.name), RECT{64 + X, 52, 160 + X, 64}, font, kWhite);
            const int rank = std::clamp(GetExperienceRank(*t), 0, 5);
            // The rank pictures run from right to left in the sheet: rank 0 starts at x 544 and
            // rank 5 at x 464.
            canvas.Copy(214 + X, 48, game_.GetSharedBitmap(kSharePanelBtn),
                        RECT{(34 - rank) * 16, 16, (35 - rank) * 16, 32});
            canvas.Text(FormatSJ("%2d", t->GetDisplayStrength(w)), RECT{276 + X, 52, 288 + X, 64}, font,
                        kWhite, DT_RIGHT);
            for (int j = 0; j < kArmCount; ++j) {
                const BRPCArm& arm = w.arms[j];
                if (std::strcmp(arm.name, kNoArm) == 0) continue;
                const int y = 120 + 22 * j;
                const bool allowed = IsArmAllowed(s, j);
                // The arm set number is checked before it indexes armSets. Blue needs an arm that
                // the set carries and that IsArmAllowed accepts; the others are dimmed.
                const bool loaded = t->armSet < kArmSetCount && w.armSets[t->armSet].ammo[j] > 0;
                const COLORREF colour = loaded && allowed ? kBlue : kDim;
                const kwCBitmap* marks = game_.GetSharedBitmap(kSharePanelBtn);
                if (allowed) {
                    const int sx = s == 0 ? 284 : 0;
                    canvas.Copy(8 + X, y - 5, marks, RECT{sx, y + 272, sx + 284, y + 294});
                    // Side 1 gets painted marks in place of buttons, with a different picture for
                    // its current arm.
                    if (s == 1) {
                        const int my = j == own.arm ? 92 : 72;
                        canvas.Copy(312, y - 4, marks, RECT{480, my, 500, my + 20});
                    }
                }
                canvas.Text(NameOf(arm.name, sizeof arm.name), RECT{36 + X, y, 228 + X, y + 12}, font,
                            colour);
                canvas.Text(FormatSJ("%2d", arm.attack[targetClass]), RECT{236 + X, y, 248 + X, y + 12}, font,
                            colour, DT_RIGHT);
                canvas.Text(FormatSJ("%2d", arm.hitPower), RECT{256 + X, y, 268 + X, y + 12}, font, colour,
                            DT_RIGHT);
                canvas.Text(FormatSJ("%2d", t->ammo[j]), RECT{276 + X, y, 288 + X, y + 12}, font, colour,
                            DT_RIGHT);
            }
        }
    }
    DrawFigures(0);
    DrawFigures(1);
    DrawExpectedLosses(1);
    DrawExpectedLosses(0);
}

void BRPCSelAttackArmsDialog::DrawFigures(int s) {
    const int X = 300 * s;
    const RECT area{52 + X, 244, 280 + X, 324};
    {
        BRPCPictureCanvas canvas(picture_.get());
        if (!canvas.Ok()) return;
        // The clean background goes in first, or new figures would be drawn over the old ones.
        canvas.Copy(area.left, area.top, clean_.get(), area);
        kwCFont* font = game_.GetFont(kFont12);
        const BRPCEngagementSide& own = engagement_->side[s];
        const BRPCModifierBlock& S = own.modifiers;
        const BRPCModifierBlock& O = engagement_->side[1 - s].modifiers;
        const bool experience = game_.GetRule(12) != 0;
        auto cell = [&](const std::string& text, int x0, int x1, int y, COLORREF c) {
            canvas.Text(text, RECT{x0 + X, y, x1 + X, y + 12}, font, c, DT_RIGHT);
        };
        // Penalties are passed as positive values with the sign '-': 5 shows as "- 5%" in red. A
        // value of zero or less shows as 0, and an entry whose rule is off shows as dashes.
        auto bonus = [&](int v, bool shown, char sign, int x0, int x1, int y) {
            if (!shown)
                cell(" --", x0, x1, y, kWhite);
            else if (v > 0)
                cell(FormatSJ("%c%2d%%", sign, v), x0, x1, y, sign == '+' ? kBlue : kRed);
            else
                cell("  0", x0, x1, y, kWhite);
        };
        cell(FormatSJ("%2d", own.hitPower), 52, 70, 244, kWhite);
        // The number is the forecast after the opponent's defence, but the colour compares the
        // attack before that step with its base.
        cell(FormatSJ("%3d", ForecastAttack(s)), 52, 70, 278, Compare(own.attack, S.baseAttack));
        cell(FormatSJ("%4d", S.baseAttack), 100, 124, 278, kWhite);
        bonus(S.attackBonus, experience, '+', 144, 168, 278);
        // Reduction and cover come from the opponent's block because they lower the attack of this
        // side; encirclement below does the same to its defence.
        bonus(O.reduction, true, '-', 192, 216, 278);
        bonus(O.cover, true, '-', 240, 264, 278);
        cell(FormatSJ("%3d", own.defence), 52, 70, 312, Compare(own.defence, S.baseDefence));
        cell(FormatSJ("%4d", S.baseDefence), 100, 124, 312, kWhite);
        bonus(S.defenceBonus, experience, '+', 144, 168, 312);
        bonus(S.terrainBonus, true, '+', 192, 216, 312);
        bonus(O.encirclement, game_.GetRule(21) != 0, '-', 240, 264, 312);
    }
    if (hwnd) InvalidateRect(hwnd, &area, FALSE);
}

void BRPCSelAttackArmsDialog::DrawExpectedLosses(int a) {
    const int e = 1 - a;
    // Cleared first, so a missing troop or an opponent without an arm leaves 0 and not the
    // estimate of the previous choice.
    losses_[a] = 0;
    const BRPCEngagementSide& own = engagement_->side[a];
    const BRPCEngagementSide& other = engagement_->side[e];
    BRPCTroop* t = own.HasTroop() ? game_.GetTroop(own.list, own.index) : nullptr;
    BRPCTroop* o = other.HasTroop() ? game_.GetTroop(other.list, other.index) : nullptr;
    if (!t || !o) return;
    const BRPCWeapon& w = game_.TroopWeapon(*t);
    const int displayed = t->GetDisplayStrength(w);
    if (other.arm >= 0) {
        // At range the attacker's fire lands first: the counter-fire comes from what is left
        // of the defender. The defender's record is put back right after the estimate.
        const bool reduced = a == 0 && engagement_->Distance() > 1 && losses_[1] > 0;
        // o points at the game's own record, so EstimateDamage sees the lowered strength through
        // it. No return may be added before the value is put back.
        const uint8_t kept = o->strength;
        if (reduced) {
            const BRPCWeapon& ow = game_.TroopWeapon(*o);
            o->strength = static_cast<uint8_t>(std::clamp(
                StrengthAfterLosses(o->GetDisplayStrength(ow), losses_[1], ow.machineStrength, ow.machines),
                0, 255));
        }
        // The opponent fires and this side is the target, so losses_[a] holds what side a loses.
        losses_[a] = EstimateDamage(game_, other.list, other.index, own.list, own.index, own.col, own.row,
                                    other.arm, false);
        o->strength = kept;
    }
    const int x0 = a == 0 ? 12 : 312;
    {
        BRPCPictureCanvas canvas(picture_.get());
        if (!canvas.Ok()) return;
        // Countries 0 to 7 use icon rows 1 to 8, and any other number falls back to row 0.
        const int row = own.country >= 0 && own.country < 8 ? own.country + 1 : 0;
        DrawMachineIcons(canvas, game_, w, row, x0, 72, 20, displayed);
        // No more marks than icons are drawn, while losses_ keeps the full estimate for
        // ExpectedLosses.
        const int marks = std::clamp(losses_[a], 0, displayed);
        for (int i = 0; i < marks; ++i)
            canvas.CopyKeyed(x0 + 20 * i, 72, game_.GetSharedBitmap(kSharePanelBtn), RECT{428, 56, 444, 72});
    }
    const RECT r{x0, 72, x0 + 20 * displayed, 88};
    if (hwnd) InvalidateRect(hwnd, &r, FALSE);
}

void BRPCSelAttackArmsDialog::ChooseArm(int i) {
    BRPCEngagementSide& a = engagement_->side[0];
    if (i == a.arm || i < 0 || i >= kArmCount) return;
    if (hwnd) {
        // The previous arm may have no button, for instance when it was not allowed, so a null
        // handle is skipped.
        if (HWND old = a.arm >= 0 ? GetDlgItem(hwnd, 1002 + a.arm) : nullptr) EnableWindow(old, TRUE);
        if (HWND now = GetDlgItem(hwnd, 1002 + i)) EnableWindow(now, FALSE);
    }
    a.arm = static_cast<int16_t>(i);
    // The figures depend on the arm just stored, and all four draws below read them, so this call
    // has to stay between the two.
    engagement_->ComputeFigures(game_);
    DrawFigures(0);
    DrawFigures(1);
    DrawExpectedLosses(1);
    DrawExpectedLosses(0);
    if (hwnd) UpdateWindow(hwnd);
}

int BRPCSelAttackArmsDialog::OnCommand(kwCMessage* msg, int id, int code) {
    // Ids 1002 to 1006 are arms 0 to 4, matching the ids given out in OnInitDialog.
    if (id >= 1002 && id <= 1006) {
        ChooseArm(id - 1002);
        return 1;
    }
    if (id == 1000) {
        End(1);
        return 1;
    }
    if (id == 1001 || id == IDCANCEL) {
        End(0);
        return 1;
    }
    return BRPCPictureDialog::OnCommand(msg, id, code);
}

int BRPCSelAttackArmsDialog::OnMessage(kwCMessage* msg) {
    if (msg->msg == WM_DESTROY) {
        SavePlacement("SelAttackArms");
        return 0;
    }
    return BRPCPictureDialog::OnMessage(msg);
}
