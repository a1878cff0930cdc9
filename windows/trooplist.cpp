/*
 * Shows one side's troop slots as an owner-drawn table and turns its buttons and headers into game
 * commands. The game builds an order vector with one packed handle per row; MakeTroopRow unpacks a
 * handle and reads the troop into coloured texts, which the list box keeps and paints. The list
 * items carry no data of their own, so a new sort only rebuilds the vector and repaints. Sorting,
 * detail and locate requests go through WhenGameReadable, while rename and disband first test that
 * the game is waiting for the player. Sort key and direction are static, so a new window takes
 * over the last ones used.
 */
#include "windows/trooplist.h"

#include <algorithm>
#include <cstring>

#include "framework/bitmap.h"
#include "framework/bitmapbutton.h"
#include "framework/dc.h"
#include "framework/font.h"
#include "game/game.h"
#include "game/randompool.h"
#include "game/troop.h"
#include "w32/gdi/gdi.h"
#include "w32/ui/controls.h"
#include "w32/ui/msgbox.h"
#include "w32/wm/wm.h"
#include "windows/info_messages.h"
#include "windows/infoart.h"
#include "windows/main_services.h"
#include "windows/renametroop.h"

using namespace w32;

// Runs from 0 to 9 and equals the header's control id minus 1001; SortByColumn refuses other
// values before storing.
int BRPCTroopListWindow::rememberedKey = 0;
uint8_t BRPCTroopListWindow::rememberedDescending = 0;

namespace {
constexpr int kClientWidth = 742;
constexpr int kRowHeight = 18;
// 20 pixels of header buttons above the list plus 16 of bottom buttons below it.
constexpr int kChrome = 36;  // header row and button row
// Stands in for the slot limit in the window's maximum height while no side is shown.
constexpr int kNoSideRows = 200;
constexpr const char* kNoName = "--------------------------------";
// Each line lies one pixel left of the next header button in OnCreate: headers start at 24, 48, 96
// and so on. Change both together, along with the text ranges in OnDrawItem.
constexpr int kGridLines[] = {23, 47, 95, 143, 371, 599, 631, 659, 691};

BRPCTroopDetailOpener gDetailOpener = nullptr;

// strnlen stops at the field size, so a name that fills its whole array without a terminator is
// not read past the end.
std::string Bounded(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

BRPCTroopRowCell Cell(std::string text, COLORREF colour = kRowBlack) { return {std::move(text), colour}; }

HWND Item(HWND parent, int id) { return parent ? GetDlgItem(parent, id) : nullptr; }
}  // namespace

void SetTroopDetailOpener(BRPCTroopDetailOpener opener) { gDetailOpener = opener; }

// Gives a row in one of three kinds. A troop that is present gets full data and warning colours,
// one still to appear gets grey texts without a position, and everything else gets dashes. It
// touches no window, so painting and SelectedTroop both use it.
BRPCTroopRow MakeTroopRow(const BRPCGame& game, const std::vector<int32_t>* list, int item) {
    BRPCTroopRow r;
    if (!list || item < 0 || static_cast<size_t>(item) >= list->size()) {
        // Without a list entry side and slot stay -1, so the row falls through to the dashes; item
        // 4 is numbered 5.
        r.number = Cell(FormatSJ("%3d", item + 1));
    } else {
        // The slot is in the upper 16 bits and the side in the lower 16: 0x00050002 is slot 5 of
        // side 2, shown as number 6.
        const int32_t handle = (*list)[static_cast<size_t>(item)];
        r.slot = handle >> 16;
        r.side = handle & 0xFFFF;
        r.number = Cell(FormatSJ("%3d", r.slot + 1));
    }
    // A slot at or past the side's slot count is an empty row (and is not read).
    const bool valid = r.side >= 0 && r.side < kSideCount && r.slot >= 0 &&
                       r.slot < std::min(game.Troops().List(r.side).count, kTroopSlotsPerList);
    const BRPCTroop* t = valid ? game.GetTroop(r.side, r.slot) : nullptr;
    if (t && t->Presence() == 1) {
        r.kind = BRPCTroopRowKind::Troop;
    } else if (t && t->state == 232 && t->pending == 3) {
        r.kind = BRPCTroopRowKind::NotYetAppeared;
    } else {
        r.status = Cell("------");
        r.col = r.row = Cell("---");
        r.troopName = r.weaponName = Cell(kNoName);
        r.machines = r.experience = r.fatigue = Cell("--");
        r.fuel = Cell("---");
        return r;
    }
    const BRPCWeapon& w = game.TroopWeapon(*t);
    const int machines = t->GetMachineCount(w);
    const char* rank = GetExperienceRankName(GetExperienceRank(*t));
    r.icon = w.GetIconIndex(nullptr);
    r.troopName = Cell(Bounded(t->name, sizeof t->name));
    r.weaponName = Cell(Bounded(w.name, sizeof w.name));
    r.machines = Cell(FormatSJ("%2d", machines));
    // A std::string must not be built from a null pointer, so a missing rank name becomes an empty
    // text.
    r.experience = Cell(rank ? rank : "");
    // Returns before the flags, position and warning colours are looked at. Machines and fuel are
    // still real figures, and the number cell filled at the top is recoloured along with the rest.
    if (r.kind == BRPCTroopRowKind::NotYetAppeared) {
        r.status = Cell("未登場", kRowGrey);
        r.col = r.row = Cell("---", kRowGrey);
        r.fatigue = Cell("--");
        r.fuel = Cell(FormatSJ("%3d", t->fuel));
        for (BRPCTroopRowCell* c :
             {&r.number, &r.troopName, &r.weaponName, &r.machines, &r.experience, &r.fatigue, &r.fuel})
            c->colour = kRowGrey;
        return r;
    }
    // Being aboard, stowed or carrying takes precedence over having acted in the wording, and the
    // acted flag then survives only as red. A carrying troop that has acted reads 搭載中 in red. With
    // none of the flags set the status stays empty and nothing is drawn.
    const COLORREF acted = (t->flags & kTroopActed) ? kRowRed : kRowBlack;
    if (t->flags & kTroopAboard)
        r.status = Cell("搭乗中", acted);
    else if (t->flags & kTroopStowed)
        r.status = Cell("収納中", acted);
    else if (t->flags & kTroopCarrying)
        r.status = Cell("搭載中", acted);
    else if (t->flags & kTroopActed)
        r.status = Cell("行動済", kRowRed);
    r.col = Cell(FormatSJ("%3d", t->col));
    r.row = Cell(FormatSJ("%3d", t->row));
    // Integer division sets the limits: with 10 machines per unit, 0 to 2 are red, 3 to 5 orange
    // and 6 or more black. With 1 per unit both limits are 0, so a single machine stays black.
    const int perUnit = w.machines;
    if (machines <= perUnit / 4)
        r.machines.colour = kRowRed;
    else if (machines <= perUnit / 2)
        r.machines.colour = kRowOrange;
    // Fatigue up to 24 is black, 25 to 36 orange, and 37 or more red.
    r.fatigue = Cell(FormatSJ("%2d", t->fatigue), t->fatigue >= 37   ? kRowRed
                                                  : t->fatigue >= 25 ? kRowOrange
                                                                     : kRowBlack);
    r.fuel = Cell(FormatSJ("%3d", t->fuel));
    // An arm set number outside the table gives 0, which avoids a bad index and also switches off
    // the colouring, as a weapon with no fuel capacity does. With a full value of 60, fuel up to
    // 15 is red and 16 to 30 orange.
    const int full = t->armSet < kArmSetCount ? w.armSets[t->armSet].fuel : 0;
    if (full > 0) {
        if (t->fuel <= full / 4)
            r.fuel.colour = kRowRed;
        else if (t->fuel <= full / 2)
            r.fuel.colour = kRowOrange;
    }
    return r;
}

// The order of the tests decides the wording: a side's last troop gets the last-troop warning even
// if it also carries an objective. An empty string means that the slot gave no troop.
std::string DisbandQuestion(const BRPCGame& game, int side, int slot) {
    const BRPCTroop* t = game.GetTroop(side, slot);
    if (!t) return {};
    if (game.CountTroops(side) == 1) return "部隊を解散します。\n最後の部隊ですがよろしいですか？";
    // Any of the three lowest bits is enough for the warning; higher bits are ignored here.
    if (t->objective & 7) return "部隊を解散します。\n勝敗条件が設定されていますがよろしいですか？";
    return "部隊を解散します。\nよろしいですか？";
}

// ---- List box -------------------------------------------------------------------------------

BRPCTroopListBox::BRPCTroopListBox(kwCWindow* parent, BRPCGame& game)
    : kwCListBox(parent, 1000,
                 WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | WS_TABSTOP |
                     LBS_NOINTEGRALHEIGHT | LBS_DISABLENOSCROLL),
      game_(game) {}

bool BRPCTroopListBox::OnDrawItem(DRAWITEMSTRUCT* item) {
    // Windows passes item -1 when the list box is empty, and used as an index it would be huge.
    if (!item || item->itemID == static_cast<UINT>(-1)) return true;
    HDC dc = item->hDC;
    const RECT& rc = item->rcItem;
    const int x0 = rc.left, y0 = rc.top;
    kwCDC paint(dc);
    paint.FillRect(rc.left, rc.top, rc.right, rc.bottom, RGB(255, 255, 255));
    kwCFont* font = game_.GetFont(kFont14);
    // The previous font is kept because the device context belongs to the caller and must get it
    // back at the end.
    HGDIOBJ oldFont = font ? SelectObject(dc, font->GetHandle()) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    const size_t n = item->itemID;
    // A row first painted while the game is busy is a default one with blank texts, so only the
    // white ground and the grid lines appear until a later repaint.
    if (n >= shown_.size()) shown_.resize(n + 1);
    if (game_.IsFlowQuiet()) shown_[n] = MakeTroopRow(game_, list_, static_cast<int>(n));
    // Taken after the resize, which may move the vector's storage and would leave an earlier
    // reference dangling.
    const BRPCTroopRow& row = shown_[n];
    // Left and right are offsets from the row's left edge. Empty texts are skipped, and
    // DT_NOPREFIX keeps an ampersand in a name from turning into an underline.
    auto text = [&](const BRPCTroopRowCell& c, int left, int right, UINT align) {
        if (c.text.empty()) return;
        SetTextColor(dc, c.colour);
        RECT r{x0 + left, y0 + 2, x0 + right, y0 + 16};
        DrawTextA(dc, c.text.c_str(), static_cast<int>(c.text.size()), &r,
                  align | DT_SINGLELINE | DT_NOPREFIX);
    };
    text(row.number, 0, 24, DT_CENTER);
    if (row.kind != BRPCTroopRowKind::Empty && row.icon >= 0 && row.side >= 0 && row.side < 9) {
        if (kwCBitmap* category = game_.GetSharedBitmap(kShareCategory)) {
            // Cells are 16 pixels square, with the icon number as column and side + 1 as row: icon
            // 5 of side 2 is the cell from (80, 48) to (96, 64). CellInside skips a cell that the
            // picture does not contain.
            const RECT cell{16 * row.icon, 16 * (row.side + 1), 16 * row.icon + 16, 16 * (row.side + 1) + 16};
            if (CellInside(category, cell)) paint.DrawBitmap(x0 + 28, y0 + 1, category->GetHandle(), cell);
        }
    }
    text(row.status, 48, 96, DT_CENTER);
    text(row.col, 96, 117, DT_CENTER);
    // A single dot parts the hex column from the hex row, which share one 48-pixel header.
    paint.SetPixel(x0 + 120, y0 + 15, RGB(0, 0, 0));
    text(row.row, 122, 143, DT_CENTER);
    text(row.troopName, 146, 372, DT_LEFT);
    text(row.weaponName, 374, 600, DT_LEFT);
    text(row.machines, 600, 632, DT_CENTER);
    text(row.experience, 632, 660, DT_CENTER);
    text(row.fatigue, 660, 692, DT_CENTER);
    text(row.fuel, 692, 724, DT_CENTER);
    SetTextColor(dc, RGB(0, 0, 0));
    // Only present troops show the selection, matching SelectedTroop, which refuses the other
    // kinds. The grid lines are painted after the inversion so that they stay black on a selected
    // row.
    if (row.kind == BRPCTroopRowKind::Troop && (item->itemState & ODS_SELECTED)) InvertRect(dc, &rc);
    for (int gx : kGridLines) paint.FillRect(x0 + gx, rc.top, x0 + gx + 1, rc.bottom, RGB(0, 0, 0));
    if (oldFont) SelectObject(dc, oldFont);
    return true;
}

// ---- Window ---------------------------------------------------------------------------------

BRPCTroopListWindow::BRPCTroopListWindow(kwCWindow* owner, BRPCGame& game, BRPCMainServices& services)
    : kwCWindow(kClassName, owner, nullptr), game_(game), services_(services) {
    OnCreate();
}

int BRPCTroopListWindow::SideLimit() const { return side_ >= 0 ? game_.GetTroopLimit(side_) : kNoSideRows; }

// Rename and disband ask this again when clicked, because the button state dates from the last
// UpdateButtons.
bool BRPCTroopListWindow::PlayerMayAct() const { return game_.Requests().waitingForPlayer.load(); }

// The order matters: the window must exist before its frame can be measured, its final height must
// be known before the controls are placed, and the headers and list must exist before a country is
// shown and sorted.
void BRPCTroopListWindow::OnCreate() {
    HWND owner = parent ? parent->GetHandle() : nullptr;
    style = (owner ? WS_CHILD : WS_POPUP) | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN |
            WS_CLIPSIBLINGS;
    exStyle = WS_EX_TOOLWINDOW;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    title = "部隊表";
    x = y = 0;
    width = height = 40;
    // On failure list_ and the headers stay null, which the other methods test for.
    if (!Create()) return;
    RECT wr{}, cr{};
    GetWindowRect(hwnd, &wr);
    GetClientRect(hwnd, &cr);
    // The difference between window and client size is the frame, needed to turn row counts into
    // window heights.
    frameWidth_ = (wr.right - wr.left) - (cr.right - cr.left);
    frameHeight_ = (wr.bottom - wr.top) - (cr.bottom - cr.top);
    const int border = GetSystemMetrics(SM_CYBORDER);
    // The two list borders come on top of 360 pixels of client height; less the 36 of chrome, 324
    // remain, which is 18 rows of 18.
    MoveWindow(hwnd, 0, 0, frameWidth_ + kClientWidth, frameHeight_ + 2 * border + 360, FALSE);
    // Uses the same name as SavePlacement in WM_DESTROY. The rectangle is read again afterwards
    // because this may have changed it.
    RestorePlacement(kClassName, true, false);
    GetWindowRect(hwnd, &wr);
    POINT at{wr.left, wr.top};
    // GetWindowRect reports screen coordinates, while a child window is positioned relative to its
    // owner's client area.
    if (owner) ScreenToClient(owner, &at);
    MoveInWorkArea(at.x, at.y, wr.right - wr.left, wr.bottom - wr.top, false, 1);

    GetClientRect(hwnd, &cr);
    const int h = cr.bottom;
    struct Header {
        int id, glyph, x, w;
    };
    // Ids run in steps of one so that array index, sort key and id - 1001 agree. The widths add up
    // to 724, leaving 18 of the 742 client pixels for the scroll bar.
    const Header heads[] = {{1001, 0, 0, 24},    {1002, 1, 24, 24},   {1003, 4, 48, 48},  {1004, 5, 96, 48},
                            {1005, 1, 144, 228}, {1006, 0, 372, 228}, {1007, 0, 600, 32}, {1008, 0, 632, 28},
                            {1009, 1, 660, 32},  {1010, 2, 692, 32}};
    for (int i = 0; i < 10; ++i) {
        const Header& hd = heads[i];
        // The width selects the button class; 32 has no case of its own and takes the default.
        switch (hd.w) {
            case 24:
                headers_[i] = new kwCBtn24x20(this, hd.glyph, hd.id, hd.x, 0);
                break;
            case 48:
                headers_[i] = new kwCBtn48x20(this, hd.glyph, hd.id, hd.x, 0);
                break;
            case 228:
                headers_[i] = new kwCBtn228x20(this, hd.glyph, hd.id, hd.x, 0);
                break;
            case 28:
                headers_[i] = new kwCBtn28x20(this, hd.glyph, hd.id, hd.x, 0);
                break;
            default:
                headers_[i] = new kwCBtn32x20(this, hd.glyph, hd.id, hd.x, 0);
                break;
        }
    }
    list_ = new BRPCTroopListBox(this, game_);
    list_->CreateAt(RECT{0, 20, kClientWidth, std::max(h - kChrome, 0)});
    SendMessageA(list_->GetHandle(), LB_SETITEMHEIGHT, 0, kRowHeight);
    for (int i = 0; i < 40; ++i) SendMessageA(list_->GetHandle(), LB_ADDSTRING, 0, 0);
    // Each entry is id, glyph and x. Disband and rename start disabled until UpdateButtons finds a
    // selected troop and a waiting player.
    const int bottom[][3] = {{1014, 3, 550}, {1011, 0, 598}, {1012, 1, 646}, {1013, 2, 694}};
    for (const auto& b : bottom) {
        auto* button = new kwCBtn48x16(this, b[1], b[0], b[2], h - 16);
        if (b[0] == 1014 || b[0] == 1012) EnableWindow(button->GetHandle(), FALSE);
    }
    HWND label =
        CreateWindowExA(WS_EX_STATICEDGE, "Static", "", WS_CHILD | WS_VISIBLE, 0, h - 16, 102, 16, hwnd,
                        reinterpret_cast<HMENU>(static_cast<uintptr_t>(1015)), nullptr, nullptr);
    if (kwCFont* font = game_.GetFont(kFont14))
        SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(font->GetHandle()), 0);

    const int current = game_.GetCurrentCountry();
    const int viewer = game_.TurnState().viewer;
    const BRPCCountry* c = current >= 0 && current < 8 ? &game_.GetCountry(current) : nullptr;
    // A human player's country in turn is shown first, otherwise the viewer's if it is below 8,
    // otherwise no side.
    ShowCountry(c && c->player == 1 ? current : viewer < 8 ? viewer : -1);
    // ShowCountry has just built the order ascending; this call rebuilds it in the remembered
    // direction and latches the matching header.
    SortByColumn(rememberedKey, true);
    UpdateButtons();
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
}

// Switches the table to another side and gives it one blank item per slot the side may have. The
// current sort key and direction are kept.
void BRPCTroopListWindow::ShowCountry(int side) {
    // All out-of-range values become -1, the single mark for no side; 8 is still accepted.
    if (side < 0 || side > 8) side = -1;
    side_ = side;
    UpdateCountLabel();
    if (!list_ || !hwnd) return;
    HWND lb = list_->GetHandle();
    SendMessageA(lb, LB_RESETCONTENT, 0, 0);
    if (side_ >= 0) {
        game_.BuildTroopOrder(side_, rememberedKey, descending_);
        // The list box keeps only this pointer into the game's order. SortByColumn relies on it,
        // rebuilding the order without calling SetList again.
        list_->SetList(&game_.GetTroopOrder(side_));
        const int limit = SideLimit();
        for (int i = 0; i < limit; ++i) SendMessageA(lb, LB_ADDSTRING, 0, 0);
    } else {
        list_->SetList(nullptr);
    }
    RECT wr{};
    GetWindowRect(hwnd, &wr);
    // Setting the unchanged size makes Windows send WM_GETMINMAXINFO, so a window taller than the
    // new side's rows is cut back.
    SetWindowPos(hwnd, nullptr, 0, 0, wr.right - wr.left, wr.bottom - wr.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Clicking the latched header reverses the direction, while clicking another one latches it and
// starts ascending. Going from key 0 to key 3 gives direction 0, and a second click on key 3 gives
// 1. When restoring, a header not yet latched takes the remembered direction instead.
void BRPCTroopListWindow::SortByColumn(int key, bool restoring) {
    if (key < 0 || key > 9) return;
    // Stored even when no side is shown, so that the next ShowCountry sorts by it.
    rememberedKey = key;
    if (side_ < 0 || !hwnd) return;
    if (headers_[key] && headers_[key]->IsLatched()) {
        descending_ = descending_ ? 0 : 1;
    } else {
        descending_ = restoring ? rememberedDescending : 0;
        for (int i = 0; i < 10; ++i) {
            if (!headers_[i]) continue;
            headers_[i]->SetLatched(i == key);
            InvalidateRect(headers_[i]->GetHandle(), nullptr, FALSE);
            UpdateWindow(headers_[i]->GetHandle());
        }
    }
    game_.BuildTroopOrder(side_, key, descending_);
    if (list_) {
        InvalidateRect(list_->GetHandle(), nullptr, FALSE);
        // The click moved the focus to the header button; giving it back lets the keyboard move
        // through the rows again.
        SetFocus(list_->GetHandle());
    }
    rememberedDescending = descending_;
}

// Puts the troops on the map against the slot limit, such as 12/100, or the bare caption when no
// side is shown.
void BRPCTroopListWindow::UpdateCountLabel() {
    HWND label = Item(hwnd, 1015);
    if (!label) return;
    const std::string text = side_ >= 0
                                 ? FormatSJ("部隊数 %3d/%3d", game_.CountTroopsOnMap(side_), SideLimit())
                                 : std::string("部隊数");
    SetWindowTextA(label, text.c_str());
}

// Reads the row afresh from the game instead of using the painted copy, which may be older. The
// two outputs are written only when it returns true, so callers must test the result before using
// them.
bool BRPCTroopListWindow::SelectedTroop(int& side, int& slot) const {
    if (side_ < 0 || !list_ || !list_->GetHandle()) return false;
    const LRESULT sel = SendMessageA(list_->GetHandle(), LB_GETCURSEL, 0, 0);
    // LB_GETCURSEL answers -1 when nothing is selected.
    if (sel < 0) return false;
    const BRPCTroopRow row = MakeTroopRow(game_, list_->List(), static_cast<int>(sel));
    if (row.kind != BRPCTroopRowKind::Troop) return false;
    side = row.side;
    slot = row.slot;
    return true;
}

void BRPCTroopListWindow::UpdateButtons() {
    int side = -1, slot = -1;
    const bool troop = SelectedTroop(side, slot);
    const bool act = troop && PlayerMayAct();
    // The short circuit matters: CanDisband is reached only with a real troop, never with the
    // initial -1 values.
    const bool disband = act && game_.CanDisband(side, slot, false) && game_.TurnState().phase == 5;
    for (auto [id, on] : {std::pair{1011, troop}, {1013, troop}, {1012, act}, {1014, disband}})
        if (HWND b = Item(hwnd, id)) EnableWindow(b, on);
}

void BRPCTroopListWindow::ShowSelectedInfo() {
    int side, slot;
    if (!SelectedTroop(side, slot)) return;
    if (gDetailOpener) gDetailOpener(this, game_, side, slot);
}

void BRPCTroopListWindow::LocateSelected() {
    int side, slot;
    if (SelectedTroop(side, slot)) services_.SelectAndCentreTroop(side, slot);
}

void BRPCTroopListWindow::RenameSelected() {
    int side, slot;
    if (!PlayerMayAct() || !SelectedTroop(side, slot)) return;
    BRPCRenameTroopDialog dialog(this, game_, side, slot);
    dialog.Create();
    // The result is read straight after Create, so the dialog must have run to its end by then.
    // Anything but 1 leaves the list and the info panel as they are.
    if (dialog.GetResult() != 1) return;
    if (list_) {
        InvalidateRect(list_->GetHandle(), nullptr, FALSE);
        SetFocus(list_->GetHandle());
    }
    services_.RefreshInfoPanelTroop();
}

// Repeats the tests behind the button's state, refuses a troop that is in the middle of a command,
// and asks before anything is changed.
void BRPCTroopListWindow::DissolveSelected() {
    int side, slot;
    if (!PlayerMayAct() || side_ < 0 || game_.TurnState().phase != 5) return;
    if (!SelectedTroop(side, slot) || !game_.CanDisband(side, slot, false)) return;
    if (game_.commandMode != 0 && game_.actingList == side && game_.actingIndex == slot) {
        MessageBoxA(hwnd, "行動中の部隊は、部隊表から解散を行うことはできません。", "注意", MB_OK);
        return;
    }
    const std::string question = DisbandQuestion(game_, side, slot);
    if (MessageBoxA(hwnd, question.c_str(), "解散確認", MB_YESNO) != IDYES) return;
    // The disbanding and the marking of hexes run between Begin and End; a return added in between
    // would leave the command open.
    game_.BeginTroopListCommand(side, slot);
    game_.DisbandTroop(side, slot);
    if (BRPCDirtyHexGrid* dirty = game_.DirtyHexes()) dirty->MarkAll();
    game_.EndTroopListCommand();
    // The selected row may no longer hold a troop, so its buttons have to be judged again.
    UpdateButtons();
}

// The list's rows, the sort and the detail sheet read the game: the main window runs them while
// the game-flow thread is parked.
int BRPCTroopListWindow::OnCommand(kwCMessage* msg, int id, int code) {
    switch (id) {
        case 1000:
            // The code is captured by value, so the lambda does not depend on msg if it runs
            // later.
            services_.WhenGameReadable(hwnd, [this, code] {
                if (code == LBN_SELCHANGE && side_ >= 0) UpdateButtons();
                if (code == LBN_DBLCLK) LocateSelected();
            });
            return 1;
        case 1011:
            services_.WhenGameReadable(
                hwnd, [this] { ShowSelectedInfo(); }, true);
            return 1;
        case 1012:
            // Runs without WhenGameReadable, as disband does; both begin with their own
            // PlayerMayAct test.
            RenameSelected();
            return 1;
        case 1013:
            services_.WhenGameReadable(hwnd, [this] { LocateSelected(); });
            return 1;
        case 1014:
            DissolveSelected();
            return 1;
        // Enter and Escape can arrive as IDOK and IDCANCEL; they are swallowed here so that the
        // base class does not act on them.
        case 1:
        case 2:
            return 1;
        default:
            if (id >= 1001 && id <= 1010) {
                services_.WhenGameReadable(hwnd, [this, id] { SortByColumn(id - 1001, false); });
                return 1;
            }
            return kwCWindow::OnCommand(msg, id, code);
    }
}

// The list fills the space between the header row and the button row, and the buttons keep their
// distance from the right edge. At the width of 742 disband lands on x 550, as in OnCreate. The
// headers never move.
void BRPCTroopListWindow::Layout(int w, int h) {
    if (list_) MoveWindow(list_->GetHandle(), 0, 20, w, std::max(h - kChrome, 0), TRUE);
    const int right[][2] = {{1014, 192}, {1011, 144}, {1012, 96}, {1013, 48}};
    for (const auto& b : right)
        if (HWND button = Item(hwnd, b[0]))
            SetWindowPos(button, nullptr, w - b[1], h - 16, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    if (HWND label = Item(hwnd, 1015))
        SetWindowPos(label, nullptr, 0, h - 16, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

int BRPCTroopListWindow::OnMessage(kwCMessage* msg) {
    const int border = GetSystemMetrics(SM_CYBORDER);
    // The window height with no rows at all. The size limits and the row snapping both use it and
    // must agree.
    const int chromeHeight = frameHeight_ + 2 * border + kChrome;
    // The close request is posted, not sent, so this handler returns before the main window acts
    // on it.
    auto post = [&] {
        if (HWND main = services_.MainWindowHandle())
            PostMessageA(main, BRPCInfoMsg::MainCloseTroopList, 0, 0);
        msg->result = 1;
        return 1;
    };
    switch (msg->msg) {
        case WM_DESTROY:
            SavePlacement(kClassName);
            return 0;
        case WM_SIZE:
            Layout(LOWORD(msg->lParam), HIWORD(msg->lParam));
            return 0;
        case WM_CLOSE:
        case WM_RBUTTONDOWN:
            return post();
        // Clicks on the list and the buttons go to those children; this notice lets a right click
        // there close the window and a left click raise it.
        case WM_PARENTNOTIFY:
            if (LOWORD(msg->wParam) == WM_RBUTTONDOWN) return post();
            if (LOWORD(msg->wParam) == WM_LBUTTONDOWN)
                SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            return 0;
        case WM_LBUTTONDOWN:
            SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            return 0;
        case WM_ACTIVATEAPP:
            msg->result = 0;
            return 1;
        case WM_GETMINMAXINFO: {
            // The frame is not yet measured while Create runs, so no limits can be given then.
            if (!frameWidth_) return 0;
            auto* info = reinterpret_cast<MINMAXINFO*>(msg->lParam);
            const int w = frameWidth_ + kClientWidth;
            // Equal minimum and maximum fix the width, leaving only the height to the user, from
            // no rows up to one for each slot of the side.
            info->ptMinTrackSize.x = info->ptMaxTrackSize.x = info->ptMaxSize.x = w;
            info->ptMinTrackSize.y = chromeHeight;
            info->ptMaxTrackSize.y = chromeHeight + kRowHeight * SideLimit();
            msg->result = 0;
            return 1;
        }
        case WM_SIZING:
            SnapSizingToRows(reinterpret_cast<RECT*>(msg->lParam), msg->wParam, chromeHeight, kRowHeight);
            msg->result = 1;
            return 1;
        case WM_MOVING:
            ClampMovingRect(reinterpret_cast<RECT*>(msg->lParam));
            msg->result = 1;
            return 1;
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
            // A hollow brush leaves the background unpainted, which reduces flicker; OnDrawItem
            // fills its rows itself.
            msg->result = reinterpret_cast<LRESULT>(GetStockObject(HOLLOW_BRUSH));
            return 1;
        default:
            break;
    }
    // Repaints the rows in their existing order, without sorting again.
    if (msg->msg == BRPCInfoMsg::ListRefresh) {
        UpdateCountLabel();
        if (list_) {
            InvalidateRect(list_->GetHandle(), nullptr, FALSE);
            UpdateWindow(list_->GetHandle());
            SetFocus(list_->GetHandle());
        }
        UpdateButtons();
        return 1;
    }
    if (msg->msg == BRPCInfoMsg::TroopListShowCurrentCountry) {
        const int current = game_.GetCurrentCountry();
        const bool human = current >= 0 && current < 8 && game_.GetCountry(current).player == 1;
        // Unlike OnCreate this does not fall back to the viewer: a country without a human player
        // empties the table.
        ShowCountry(human ? current : -1);
        UpdateButtons();
        return 1;
    }
    if (msg->msg == BRPCInfoMsg::TroopListShowCountry) {
        ShowCountry(static_cast<int>(msg->wParam));
        UpdateButtons();
        return 1;
    }
    return kwCWindow::OnMessage(msg);
}
