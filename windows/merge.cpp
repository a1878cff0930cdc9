/*
 * Runs two picture dialogs that shift machines between a left troop a_ and a right troop b_: one
 * joins a troop to another, the other splits a new troop off. The constructors copy troops out of
 * the game and charge the fuel of the move, and the arrow buttons then change only those copies.
 * The base dialog owns the window, the buttons and the drawing, while the derived dialogs supply
 * the shifts and the initial button states. A shift that returns true triggers a redraw, and OK or
 * cancel ends the dialog with 1 or 0.
 */
#include "windows/merge.h"

#include <algorithm>
#include <cstring>

#include "framework/font.h"
#include "game/game.h"
#include "game/hexgeometry.h"
#include "w32/gdi/gdi.h"
#include "w32/ui/msgbox.h"
#include "w32/wm/wm.h"

using namespace w32;

namespace {
constexpr int kWidth = 438;
constexpr int kHeight = 127;
// Ten icons of 16 pixels fill the 160-pixel strip that DrawMachines restores on each side.
constexpr int kMaxMachines = 10;
constexpr DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

// The length is bounded by the field size, so a name that fills its field without a terminator is
// not read past its end.
std::string NameOf(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }
uint8_t Byte(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }
// Saturates instead of wrapping: fuel 3 minus a cost of 8 gives 0, not 65531.
uint16_t Word(int v) { return static_cast<uint16_t>(std::clamp(v, 0, 65535)); }
}  // namespace

void BRPCMergeDialog::FuelCosts(int path, int entry, int allowance, bool fastMove, int& pathOut,
                                int& entryOut) {
    path = std::max(path, 0);  // an unreachable stop hex (-1) costs nothing, it adds no fuel
    entry = std::max(entry, 0);
    // Only the path is compared with the allowance, but the doubling applies to both costs. With
    // fast move, path 7, allowance 5 and entry 2 give 14 and 4; path 5 would stay undoubled.
    const int factor = fastMove && path > allowance ? 2 : 1;
    pathOut = path * factor;
    entryOut = entry * factor;
}

BRPCMergeDialog::BRPCMergeDialog(kwCWindow* owner, BRPCGame& game, int country)
    : BRPCPictureDialog(kMergeTemplate, owner, game), country_(country) {
    picture_ = LoadInfoPicture(game, "merge.bmp");
    // The copy is taken before anything is drawn, because DrawMachines and DrawStatus erase old
    // content by copying from it. Without it the picture is dropped too, and DrawAll then does
    // nothing.
    clean_ = CopyInfoPicture(picture_.get());
    if (!clean_) picture_.reset();
}

// At least 1, so that a shift always has a step to move.
int BRPCMergeDialog::PerMachine() const { return std::max<int>(game_.TroopWeapon(a_).machineStrength, 1); }

int BRPCMergeDialog::MachinesOf(const BRPCTroop& t) const { return t.GetMachineCount(game_.TroopWeapon(t)); }

void BRPCMergeDialog::Enable(int id, bool on) {
    if (HWND b = hwnd ? GetDlgItem(hwnd, id) : nullptr) EnableWindow(b, on);
}

int BRPCMergeDialog::OnInitDialog() {
    int w, h;
    WindowSizeForClient(hwnd, kWidth, kHeight, w, h);
    DrawAll(false);
    struct Spec {
        int id;
        const char* text;
        int x, y, w, h, font;
    };
    const Spec specs[] = {{1000, "OK", 234, 95, 96, 24, kFont14},
                          {1001, "ｷｬﾝｾﾙ", 334, 95, 96, 24, kFont14},
                          {1002, "<<", 174, 70, 20, 20, kFont12},
                          {1003, ">>", 244, 70, 20, 20, kFont12}};
    for (const Spec& s : specs) {
        // For a child window the menu parameter carries the control id, which OnCommand receives
        // and Enable looks up.
        HWND b = CreateWindowExA(0, "Button", s.text, kButtonStyle, s.x, s.y, s.w, s.h, hwnd,
                                 reinterpret_cast<HMENU>(static_cast<uintptr_t>(s.id)), nullptr, nullptr);
        if (kwCFont* font = game_.GetFont(s.font))
            SendMessageA(b, WM_SETFONT, reinterpret_cast<WPARAM>(font->GetHandle()), 0);
    }
    // Centring comes first, so that a restored placement is applied on top of it.
    CentreOnOwner(*this, OwnerHandle(), w, h);
    RestorePlacement("Merge", false, true);
    // Must follow the creation loop: Enable silently skips a button that does not exist yet.
    InitButtons();
    return 1;
}

int BRPCMergeDialog::OnCommand(kwCMessage* msg, int id, int code) {
    switch (id) {
        case 1000:
            End(1);
            return 1;
        case 1001:
        case IDCANCEL:
            End(0);
            return 1;
        case 1002:
            if (ShiftLeft()) DrawAll(true);
            return 1;
        case 1003:
            if (ShiftRight()) DrawAll(true);
            return 1;
        default:
            return BRPCPictureDialog::OnCommand(msg, id, code);
    }
}

int BRPCMergeDialog::OnMessage(kwCMessage* msg) {
    if (msg->msg == WM_DESTROY) {
        // Saved here because the window handle is still valid during WM_DESTROY.
        SavePlacement("Merge");
        return 0;
    }
    return BRPCPictureDialog::OnMessage(msg);
}

void BRPCMergeDialog::DrawAll(bool update) {
    if (!picture_) return;
    {
        // The inner block ends this canvas before DrawMachines and DrawStatus open their own on
        // the same picture. Names are drawn over themselves without erasing, since shifts never
        // change them.
        BRPCPictureCanvas canvas(picture_.get());
        const BRPCWeapon& w = game_.TroopWeapon(a_);
        kwCFont* font = game_.GetFont(kFont12);
        DrawUnitPicture(canvas, game_, w, country_, 8, 8);
        DrawUnitPicture(canvas, game_, w, country_, 398, 8);
        canvas.Text(NameOf(a_.name, sizeof a_.name), RECT{8, 42, 200, 54}, font, RGB(0, 0, 0));
        canvas.Text(NameOf(b_.name, sizeof b_.name), RECT{238, 42, 430, 54}, font, RGB(0, 0, 0));
        canvas.Text(NameOf(w.name, sizeof w.name), RECT{8, 56, 200, 68}, font, RGB(0, 0, 0));
        canvas.Text(NameOf(w.name, sizeof w.name), RECT{238, 56, 430, 68}, font, RGB(0, 0, 0));
    }
    DrawMachines();
    DrawStatus();
    if (hwnd) {
        InvalidateRect(hwnd, nullptr, FALSE);
        if (update) UpdateWindow(hwnd);
    }
}

void BRPCMergeDialog::DrawMachines() {
    BRPCPictureCanvas canvas(picture_.get());
    if (!canvas.Ok()) return;
    const RECT left{8, 72, 168, 88}, right{270, 72, 430, 88};
    canvas.Copy(left.left, left.top, clean_.get(), left);
    canvas.Copy(right.left, right.top, clean_.get(), right);
    const BRPCWeapon& w = game_.TroopWeapon(a_);
    // Countries 0 to 7 use icon rows 1 to 8; any other value falls back to row 0.
    const int row = country_ >= 0 && country_ < 8 ? country_ + 1 : 0;
    const int ma = std::min(MachinesOf(a_), kMaxMachines), mb = std::min(MachinesOf(b_), kMaxMachines);
    DrawMachineIcons(canvas, game_, w, row, 8, 72, 16, ma);
    // Right-aligned to x 430: three machines start at 382.
    DrawMachineIcons(canvas, game_, w, row, 430 - 16 * mb, 72, 16, mb);
}

void BRPCMergeDialog::DrawStatus() {
    BRPCPictureCanvas canvas(picture_.get());
    if (!canvas.Ok()) return;
    canvas.Copy(72, 8, clean_.get(), RECT{72, 8, 390, 39});
    kwCFont* font = game_.GetFont(kFont12);
    const uint32_t colour = GetCountryColor(country_ + 1);
    kwCDC dc(canvas.Dc());
    for (int s = 0; s < 2; ++s) {
        const BRPCTroop& t = s ? b_ : a_;
        const int b = s ? 286 : 72;
        dc.FillRect(b, 10, b + 16, 22, RGB(255, 255, 255));
        const char* rank = GetExperienceRankName(GetExperienceRank(t));
        canvas.Text(rank ? rank : "", RECT{b, 9, b + 16, 22}, font, RGB(0, 0, 0), DT_CENTER);
        const int p = std::clamp(GetExperienceProgress(t), 0, 100);
        // The bar has ten segments, 6 pixels wide at a pitch of 8, one per ten points. Progress 37
        // fills three and then draws 4 pixels (6 * 7 / 10) of the fourth.
        for (int i = 0; i < p / 10; ++i) dc.FillRect(b + 25 + 8 * i, 10, b + 31 + 8 * i, 20, colour);
        if (p % 10 > 0) {
            const int x = b + 25 + 8 * (p / 10);
            dc.FillRect(x, 10, b + 25 + 8 * (p / 10) + (6 * (p % 10)) / 10, 20, colour);
        }
        canvas.Text(FormatSJ("%3d", t.fuel), RECT{b, 27, b + 22, 39}, font, RGB(0, 0, 0), DT_CENTER);
        canvas.Text(FormatSJ("%3d", t.fatigue), RECT{b + 57, 27, b + 79, 39}, font, RGB(0, 0, 0), DT_CENTER);
    }
}

BRPCJoinDialog::BRPCJoinDialog(kwCWindow* owner, BRPCGame& game, int country, int indexA, int indexB,
                               int stopCol, int stopRow)
    : BRPCMergeDialog(owner, game, country) {
    if (const BRPCTroop* t = game.GetTroop(country, indexA)) a_ = *t;
    if (const BRPCTroop* t = game.GetTroop(country, indexB)) b_ = *t;
    const BRPCWeapon& w = game.TroopWeapon(a_);
    const int allowance = a_.armSet < kArmSetCount ? w.armSets[a_.armSet].move : 0;
    int path = 0;
    FuelCosts(game.GetPathCostTo(stopCol, stopRow), game.GetMoveCost(b_.col, b_.row, w.moveType), allowance,
              game.GetRule(19) != 0, path, entryCost_);
    // The path is paid before the starting values are recorded, so Averages works with the fuel
    // left at the stop hex. The entry cost is kept apart because only machines that cross over pay
    // it.
    a_.fuel = Word(a_.fuel - path);
    initialMachines_[0] = MachinesOf(a_);
    initialMachines_[1] = MachinesOf(b_);
    initialFuel_[0] = a_.fuel;
    initialFuel_[1] = b_.fuel;
    initialExperience_[0] = a_.experience;
    initialExperience_[1] = b_.experience;
    initialFatigue_[0] = a_.fatigue;
    initialFatigue_[1] = b_.fatigue;
}

void BRPCJoinDialog::InitButtons() {
    SetWindowTextA(hwnd, "合流");
    Enable(1000, false);
    Enable(1002, false);
}

// Weights b_'s values by machine count: m0 original machines and k that crossed. With 3 machines
// at fuel 60 and 2 arriving from fuel 40 at entry cost 4, the result is (72 + 180) / 5 = 50.
// Starting from the recorded values each time keeps rounding from piling up, and shifting
// everything back restores the original numbers.
void BRPCJoinDialog::Averages() {
    const int m0 = initialMachines_[1];
    const int m = MachinesOf(b_);
    if (m <= 0) return;
    const int k = m - m0;
    b_.fuel = Word((std::max(0, (initialFuel_[0] - entryCost_) * k) + initialFuel_[1] * m0) / m);
    b_.experience = Word((initialExperience_[1] * m0 + initialExperience_[0] * k) / m);
    b_.fatigue = Word((initialFatigue_[1] * m0 + initialFatigue_[0] * k) / m);
}

bool BRPCJoinDialog::ShiftLeft() {
    // Only machines that came from a_ can go back; b_ never drops below its initial count.
    if (MachinesOf(a_) >= kMaxMachines || MachinesOf(b_) <= initialMachines_[1]) return false;
    const int spm = PerMachine();
    // Undoes ShiftRight exactly: an emptied troop first regains the strength its last machine had.
    a_.strength = a_.strength == 0 ? Byte(remainder_) : Byte(a_.strength + spm);
    b_.strength = Byte(b_.strength - spm);
    Averages();
    // OK is available only while the split of machines differs from the start.
    Enable(1000, MachinesOf(a_) != initialMachines_[0]);
    Enable(1002, MachinesOf(b_) != initialMachines_[1]);
    Enable(1003, true);
    return true;
}

bool BRPCJoinDialog::ShiftRight() {
    if (MachinesOf(b_) >= kMaxMachines || a_.strength == 0) return false;
    const int spm = PerMachine();
    // The last machine may be below full strength, so its value is remembered for ShiftLeft. With
    // 10 per machine, 23 goes to 13, 3 and 0, and comes back as 3, 13 and 23.
    if (a_.strength <= spm) {
        remainder_ = a_.strength;
        a_.strength = 0;
    } else {
        a_.strength = Byte(a_.strength - spm);
    }
    b_.strength = Byte(b_.strength + spm);
    Averages();
    Enable(1000, true);
    Enable(1002, true);
    Enable(1003, MachinesOf(b_) < kMaxMachines && a_.strength > 0);
    return true;
}

BRPCSplitDialog::BRPCSplitDialog(kwCWindow* owner, BRPCGame& game, int country, int index, int stopCol,
                                 int stopRow, int targetCol, int targetRow)
    : BRPCMergeDialog(owner, game, country) {
    if (const BRPCTroop* t = game.GetTroop(country, index)) a_ = *t;
    const BRPCWeapon& w = game.TroopWeapon(a_);
    const int allowance = a_.armSet < kArmSetCount ? w.armSets[a_.armSet].move : 0;
    int path = 0;
    FuelCosts(game.GetPathCostTo(stopCol, stopRow), game.GetMoveCost(targetCol, targetRow, w.moveType),
              allowance, game.GetRule(19) != 0, path, entryCost_);
    // Charged before the copy, so both halves pay for the path, while only the new troop pays to
    // enter the target hex. Fuel 50 with path 6 and entry 2 leaves 44 and 42.
    a_.fuel = Word(a_.fuel - path);
    b_ = a_;
    b_.fuel = Word(std::max(0, b_.fuel - entryCost_));
    // The new troop takes the larger half; a troop of one machine has nothing to give.
    const int machines = MachinesOf(a_);
    const int n = machines >= 2 ? (machines + 1) / 2 : 0;
    // The cap keeps a_ from going negative when machines are below full strength. If 47 strength
    // at 10 per machine counts as five machines, three move: b_ gets 30 and a_ keeps 17.
    const int moved = std::min<int>(n * PerMachine(), a_.strength);
    b_.strength = Byte(moved);
    a_.strength = Byte(a_.strength - moved);
}

void BRPCSplitDialog::InitButtons() {
    SetWindowTextA(hwnd, "分散");
    Enable(1003, MachinesOf(a_) > 1);
    Enable(1002, MachinesOf(b_) > 1);
}

// Both shifts leave at least one machine on the side that gives. Fuel, experience and fatigue need
// no averaging here, since both halves come from the same troop.
bool BRPCSplitDialog::ShiftLeft() {
    if (MachinesOf(b_) <= 1) return false;
    const int spm = PerMachine();
    a_.strength = Byte(a_.strength + spm);
    b_.strength = Byte(b_.strength - spm);
    Enable(1002, MachinesOf(b_) > 1);
    Enable(1003, true);
    return true;
}

bool BRPCSplitDialog::ShiftRight() {
    if (MachinesOf(a_) <= 1) return false;
    const int spm = PerMachine();
    a_.strength = Byte(a_.strength - spm);
    b_.strength = Byte(b_.strength + spm);
    Enable(1002, true);
    Enable(1003, MachinesOf(a_) > 1);
    return true;
}
