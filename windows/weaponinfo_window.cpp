/*
 * Shows one weapon's data sheet by drawing text and figures into a private copy of the background
 * picture, which the message handling then works from. Two weapon numbers steer it: the one on
 * display and the one that marks the place in the producible list, and they differ while a
 * transform weapon is shown. Commands change this state first, then redraw the picture, then
 * invalidate the window. Closing is only requested from the main window, which knows the window by
 * its slot.
 */
#include "windows/weaponinfo_window.h"

#include <algorithm>

#include "framework/application.h"
#include "framework/bitmap.h"
#include "framework/bitmapbutton.h"
#include "framework/dc.h"
#include "game/game.h"
#include "windows/main_services.h"
#include "windows/sheet_draw.h"
#include "windows/sheet_messages.h"
#include "windows/sheet_util.h"

using namespace w32;

namespace {
using namespace sheetid;
constexpr int kPanelPicture = 10;
const RECT kArmsArea{456, 314, 698, 448};
const RECT kTableArea{8, 530, 712, 626};

// Picks the arm set a weapon's sheet opens with. A weapon number outside the table, or a set
// number of kArmSetCount or more, gives set 0, so the tab arrays are not indexed past their end.
int FixedSet(const BRPCGame& g, int weapon) {
    if (weapon < 0 || weapon >= g.GetWeaponCount()) return 0;
    const int s = g.GetWeapon(weapon).fixedArmSet;
    return s < kArmSetCount ? s : 0;
}
}  // namespace

BRPCWeaponInfoWindow::BRPCWeaponInfoWindow(kwCWindow* parent, BRPCGame& game, BRPCMainServices* services,
                                           int weapon, int slot)
    : kwCModelessDialog(MAKEINTRESOURCEA(111), parent),
      game(game),
      services(services),
      slot(slot),
      shownWeapon(weapon),
      listWeapon(weapon) {
    RegisterSheetTemplates();
    kwCApplication::Instance().AddModelessDialog(this);
    sheet = LoadSheetPicture(game, "info_heiki.bmp");
}

BRPCWeaponInfoWindow::~BRPCWeaponInfoWindow() = default;

// The order matters: the arm set must be known before the sheet is drawn with it, and the tabs
// must exist before UpdateButtons latches and hides them. Centring comes before RestorePlacement
// so that a restored position has the last word.
int BRPCWeaponInfoWindow::OnInitDialog() {
    shownSet = FixedSet(game, shownWeapon);
    RedrawSheet();
    MakeSheetButtons(this, tabs, kArmSetCount);
    UpdateButtons();
    CentreSheetWindow(*this, parent ? parent->GetHandle() : nullptr, 720, 640);
    RestorePlacement("WeaponInfo", false, true);
    return 1;
}

// Rebuilds the whole picture for the current weapon and arm set. The figures are drawn into the
// sheet itself, so a fresh background is copied over first; otherwise new text would land on the
// old. It does not invalidate the window, which is left to the caller.
void BRPCWeaponInfoWindow::RedrawSheet() {
    if (!sheet) return;
    auto fresh = LoadSheetPicture(game, "info_heiki.bmp");
    BRPCSheetPictureDC dc(game, *sheet);
    if (fresh) dc.CopyFrom(*fresh, RECT{0, 0, 720, 640});
    BRPCSheetDCCanvas canvas(dc.Get());
    DrawWeaponSheet(canvas, game, shownWeapon, -1);
    DrawArmamentFigures(canvas, game, shownSet, shownWeapon, nullptr);
    DrawAttackTable(canvas, game, shownSet, shownWeapon, game.GetSharedBitmap(kPanelPicture), 0, 296, 0);
}

// Switches the arm set without touching the rest of the sheet: only the two areas that depend on
// the set are restored from the background, redrawn and invalidated. The set already shown, or one
// out of range, changes nothing.
void BRPCWeaponInfoWindow::SelectArmSet(int s) {
    if (s == shownSet || s < 0 || s >= kArmSetCount) return;
    shownSet = s;
    if (!sheet) return;
    {
        auto fresh = LoadSheetPicture(game, "info_heiki.bmp");
        BRPCSheetPictureDC dc(game, *sheet);
        if (fresh) dc.CopyFrom(*fresh, kArmsArea), dc.CopyFrom(*fresh, kTableArea);
        BRPCSheetDCCanvas canvas(dc.Get());
        DrawArmamentFigures(canvas, game, shownSet, shownWeapon, nullptr);
        DrawAttackTable(canvas, game, shownSet, shownWeapon, game.GetSharedBitmap(kPanelPicture), 0, 296, 0);
    }
    if (hwnd) {
        InvalidateRect(hwnd, &kArmsArea, FALSE);
        InvalidateRect(hwnd, &kTableArea, FALSE);
    }
}

void BRPCWeaponInfoWindow::ShowTransformWeapon() {
    // A transform weapon outside the list, or none, leaves the sheet as it is.
    const int to = SheetTransformWeapon(game, shownWeapon);
    if (to < 0) return;
    // Only the displayed weapon changes. listWeapon keeps its place, so with a list of 4, 9, 12
    // and 9 as the list weapon, Next still leads to 12 while the transform weapon is on show.
    shownWeapon = to;
    RedrawSheet();
    if (hwnd) InvalidateRect(hwnd, nullptr, FALSE);
}

// Looks up the weapons before and after listWeapon, with -1 for none. In a list of 4, 9, 12,
// weapon 9 gives 4 and 12, and weapon 4 gives -1 and 9. A weapon that is not in the list has no
// neighbours at all.
void BRPCWeaponInfoWindow::FindNeighbours() {
    previous = next = -1;
    const std::vector<int32_t>& list = game.GetProducibleWeapons();
    auto it = std::find(list.begin(), list.end(), listWeapon);
    if (it == list.end()) return;
    if (it != list.begin()) previous = *(it - 1);
    if (it + 1 != list.end()) next = *(it + 1);
}

void BRPCWeaponInfoWindow::UpdateButtons() {
    FindNeighbours();
    // A weapon number outside the table leaves w null, which hides every tab and passes false for
    // the transform button.
    const BRPCWeapon* w =
        shownWeapon >= 0 && shownWeapon < game.GetWeaponCount() ? &game.GetWeapon(shownWeapon) : nullptr;
    ShowSheetStepButtons(hwnd, previous, next, w && w->transformTo != 0);
    for (int i = 0; i < kArmSetCount; ++i) {
        if (!tabs[i]) continue;
        tabs[i]->SetLatched(i == shownSet);
        InvalidateRect(tabs[i]->GetHandle(), nullptr, FALSE);
        ShowWindow(tabs[i]->GetHandle(), w && w->IsArmSetUsable(i) ? SW_SHOW : SW_HIDE);
    }
}

// Posts the request instead of destroying the window here, so the handler that called it can
// finish before the main window acts on the message.
void BRPCWeaponInfoWindow::CloseRequest() {
    if (services && services->MainWindowHandle())
        PostMessageA(services->MainWindowHandle(), BRPCMsg::MainCloseWeaponInfo, static_cast<WPARAM>(slot),
                     0);
}

int BRPCWeaponInfoWindow::OnCommand(kwCMessage* msg, int id, int code) {
    if (id >= kFirstTabId && id < kFirstTabId + kArmSetCount) {
        for (int i = 0; i < kArmSetCount; ++i)
            if (tabs[i]) {
                tabs[i]->SetLatched(kFirstTabId + i == id);
                InvalidateRect(tabs[i]->GetHandle(), nullptr, FALSE);
            }
        SelectArmSet(id - kFirstTabId);
        return 1;
    }
    switch (id) {
        case kCloseId:
        case IDCANCEL:
            CloseRequest();
            return 1;
        case kTransformId:
            ShowTransformWeapon();
            return 1;
        case kPreviousId:
        case kNextId: {
            // The producible list belongs to the game and can be sorted or filtered after the
            // buttons were last updated, so the neighbours are looked up again before the step.
            FindNeighbours();
            const int to = id == kPreviousId ? previous : next;
            if (to < 0) return 1;
            // Both numbers move together, so a step taken from a transform weapon brings display
            // and list place back in line.
            shownWeapon = listWeapon = to;
            shownSet = FixedSet(game, to);
            RedrawSheet();
            UpdateButtons();
            InvalidateRect(hwnd, nullptr, FALSE);
            if (services) services->SetWeaponInfoWeapon(slot, to);
            return 1;
        }
        default:
            break;
    }
    return kwCModelessDialog::OnCommand(msg, id, code);
}

int BRPCWeaponInfoWindow::OnMessage(kwCMessage* msg) {
    if (msg->msg == WM_CTLCOLORBTN) {
        // The hollow brush leaves the button background unpainted. It is a stock object, so nobody
        // has to delete it.
        msg->result = reinterpret_cast<LRESULT>(GetStockObject(HOLLOW_BRUSH));
        return 1;
    }
    if (AnswerSheetMessage(*this, msg, sheet.get(), "WeaponInfo", [this] { CloseRequest(); })) return 1;
    return kwCModelessDialog::OnMessage(msg);
}
