/*
 * Runs the production dialog for one hex, in two modes chosen by rule 6. Without stowing, Produce
 * creates one unit in the game at once and closes. With stowing, Produce and CancelStored only
 * edit a queue in the storage list and the dialog's own copies of funds and unit count;
 * ProduceStored hands the queue to the game on OK, and cancelling discards it. The weapon list's
 * rows hold positions in the shared weapons vector, so SortWeapons reorders the vector and
 * repaints. A storage row's index is also its index in queuedSets, and the two must move together.
 */
#include "windows/production_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "framework/bitmap.h"
#include "framework/bitmapbutton.h"
#include "framework/dc.h"
#include "game/game.h"
#include "game/selectionsort.h"
#include "windows/armchange_dialog.h"
#include "windows/main_services.h"
#include "windows/sheet_messages.h"
#include "windows/sheet_troop.h"
#include "windows/sheet_util.h"

using namespace w32;

namespace {

constexpr int kWeaponListId = 1000;
constexpr int kTerrainId = 1001;
constexpr int kTerrainNameId = 1002;
constexpr int kFundsId = 1005;
constexpr int kUnitCountId = 1006;
constexpr int kOkId = 1007;
constexpr int kCancelId = 1008;
constexpr int kStorageId = 1010;
constexpr int kProduceId = 1011;
constexpr int kUnproduceId = 1012;
constexpr int kStowCountId = 1013;
constexpr int kTypeHeaderId = 1014;
constexpr int kPackId = 1017;
constexpr int kDetailId = 1018;
constexpr int kRateId = 1020;
constexpr int kCategoryPicture = 2;
constexpr int kUnitPicture = 7;
constexpr int kCivilianPicture = 8;

constexpr COLORREF kGreyText = PALETTERGB(128, 128, 128);

// Text beyond 63 characters is cut off by snprintf; formats with a single number simply leave b
// unread.
std::string Format(const char* format, int a, int b = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

void DrawItemText(HDC dc, const char* text, int l, int t, int r, int b, UINT align = DT_LEFT) {
    RECT box{l, t, r, b};
    DrawTextA(dc, text, -1, &box, DT_NOPREFIX | DT_SINGLELINE | align);
}

void CopyCell(HDC dc, const kwCBitmap* picture, int sx, int sy, int w, int h, int dx, int dy, bool keyed) {
    if (!picture || !picture->GetHandle()) return;
    kwCDC target(dc);
    const RECT src{sx, sy, sx + w, sy + h};
    if (keyed)
        target.DrawBitmapTransparent(dx, dy, picture->GetHandle(), src, PALETTERGB(0, 0, 0));
    else
        target.DrawBitmap(dx, dy, picture->GetHandle(), src);
}

// A storage row's item data has two forms. A queued weapon is its index plus 1, so weapon 0 is
// stored as 1 and stays positive. A unit already stowed has bit 31 set and is therefore negative.
bool IsQueued(int32_t data) { return data > 0; }

}  // namespace

// Tells whether weapon a comes before weapon b under the given key. Type, machines and price fall
// back on the weapon index when equal, which gives equal rows a fixed order; names are compared
// byte by byte with no such fallback.
bool WeaponListBefore(const BRPCGame& g, int key, int32_t a, int32_t b) {
    const BRPCWeapon& wa = g.GetWeapon(a);
    const BRPCWeapon& wb = g.GetWeapon(b);
    switch (key) {
        case 0:
            return wa.weaponType < wb.weaponType || (wa.weaponType == wb.weaponType && a < b);
        case 1:
            return std::strcmp(wa.name, wb.name) < 0;
        case 2:
            return wa.machines < wb.machines || (wa.machines == wb.machines && a < b);
        case 3:
            return wa.price < wb.price || (wa.price == wb.price && a < b);
        default:
            return true;
    }
}

// ---- Weapon list ----------------------------------------------------------------------------

BRPCProductionWeaponList::BRPCProductionWeaponList(kwCWindow* parent, const BRPCGame& game,
                                                   const std::vector<int32_t>* weapons)
    : kwCListBox(
          parent, kWeaponListId,
          LBS_OWNERDRAWFIXED | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | LBS_NOINTEGRALHEIGHT),
      game(game),
      weapons(weapons) {
    SetExStyle(WS_EX_CLIENTEDGE);
}

// Grey is tested before red, so a weapon whose layer is closed stays grey even when it is also too
// dear. With layerMask 0x1B, bit 2 is clear and the weapons of layer 2 are grey. A priceCountry
// out of range skips the price test.
COLORREF BRPCProductionWeaponList::RowColour(int weapon) const {
    const BRPCWeapon& w = game.GetWeapon(weapon);
    if (!((layerMask >> w.GetLayer()) & 1)) return kGreyText;
    if (priceCountry >= 0 && priceCountry < kCountryCount &&
        funds < ComputeProductionCost(w, game.GetCountry(priceCountry)))
        return PALETTERGB(255, 0, 0);
    return PALETTERGB(0, 0, 0);
}

bool BRPCProductionWeaponList::OnDrawItem(DRAWITEMSTRUCT* item) {
    // The item data is a position in the weapons vector, not a weapon index. Sorting changes which
    // weapon stands at that position, so the row shows the new order without any list item being
    // touched.
    const int position = static_cast<int>(item->itemData);
    // An empty list box that gets the focus asks for item -1 to be drawn; this and stale positions
    // count as handled, with nothing painted.
    if (static_cast<int>(item->itemID) < 0 || position < 0 || position >= static_cast<int>(weapons->size()))
        return true;
    const int weapon = (*weapons)[position];
    if (weapon < 0 || weapon >= game.GetWeaponCount()) return true;
    const BRPCWeapon& w = game.GetWeapon(weapon);
    HDC dc = item->hDC;
    const RECT& r = item->rcItem;
    const int x = r.left, y = r.top;
    kwCDC target(dc);
    target.FillRect(r.left, r.top, r.right, r.bottom, PALETTERGB(255, 255, 255));
    target.DrawLine(r.left, r.bottom - 1, r.right, r.bottom - 1, kGreyText, nullptr);
    // Row 0 of the category picture serves a country out of range, and country 0 starts at row 1.
    // For country 1 and icon 3 the 16 by 16 cell is taken from (48, 32).
    const int row = country >= 0 && country < kCountryCount ? country + 1 : 0;
    CopyCell(dc, game.GetSharedBitmap(kCategoryPicture), 16 * w.GetIconIndex(game.GetTransformWeapon(w)),
             16 * row, 16, 16, x, y, false);
    HGDIOBJ oldFont = nullptr;
    if (HFONT f = GameFont(&game, 14, 400)) oldFont = SelectObject(dc, f);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RowColour(weapon));
    DrawItemText(dc, game.GetWeaponType(w.weaponType).name, x + 16, y + 1, x + 128, y + 15);
    // The price column keeps its width and ends at the item's right edge when the list is too
    // narrow for it (a list with its scroll bar beside it), the name column giving way.
    const int priceRight = std::min(x + 436, static_cast<int>(r.right));
    // In a list at least 436 wide the price column runs from 368 to 436; if the item ends at 400,
    // it runs from 332 to 400 and the name is cut at 332.
    const int priceLeft = priceRight - 68;
    DrawItemText(dc, w.name, x + 103, y + 1, priceLeft, y + 15);
    const int cost = priceCountry >= 0 && priceCountry < kCountryCount
                         ? ComputeProductionCost(w, game.GetCountry(priceCountry))
                         : 0;
    DrawItemText(dc, Format("%6d", cost).c_str(), priceLeft, y + 1, priceRight, y + 15, DT_CENTER);
    // The device context belongs to the list box, so its former font goes back before returning.
    if (oldFont) SelectObject(dc, oldFont);
    target.DrawLine(x + 100, r.top, x + 100, r.bottom, PALETTERGB(0, 0, 0), nullptr);
    target.DrawLine(priceLeft + 4, r.top, priceLeft + 4, r.bottom, PALETTERGB(0, 0, 0), nullptr);
    // Inverting comes last so that the picture, text and column lines are all covered by the
    // selection.
    if (item->itemState & ODS_SELECTED) InvertRect(dc, &r);
    return true;
}

// ---- Storage list ---------------------------------------------------------------------------

BRPCProductionStorageList::BRPCProductionStorageList(kwCWindow* parent, const BRPCGame& game, int country)
    : kwCListBox(
          parent, kStorageId,
          LBS_OWNERDRAWFIXED | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | LBS_NOINTEGRALHEIGHT),
      game(game),
      country(country) {
    SetExStyle(WS_EX_CLIENTEDGE);
}

bool BRPCProductionStorageList::OnDrawItem(DRAWITEMSTRUCT* item) {
    if (static_cast<int>(item->itemID) < 0) return true;
    const int32_t data = static_cast<int32_t>(item->itemData);
    // Queued rows belong to the dialog's country; a stowed unit's row replaces side with the one
    // packed in its data.
    int weapon = -1, side = country;
    const char* name = nullptr;
    if (IsQueued(data)) {
        weapon = data - 1;
        if (weapon >= 0 && weapon < game.GetWeaponCount()) name = game.GetWeapon(weapon).name;
    } else {
        // Undoes the packing done in OnInitDialog: 0x80020005 gives list 2, thus side 1, and slot
        // 5. The mask 0x7FFF removes the marker bit before 1 is taken off.
        side = ((static_cast<uint32_t>(data) >> 16) & 0x7FFF) - 1;
        const BRPCTroop* t = SheetTroop(game, side, data & 0xFFFF);
        if (t) weapon = t->weapon, name = t->name;
    }
    // A row whose weapon or unit can't be resolved is left unpainted but still reported as
    // handled.
    if (!name || weapon < 0 || weapon >= game.GetWeaponCount()) return true;
    HDC dc = item->hDC;
    const RECT& r = item->rcItem;
    const int x = r.left, y = r.top;
    kwCDC target(dc);
    target.FillRect(r.left, r.top, r.right, r.bottom, PALETTERGB(255, 255, 255));
    target.DrawLine(r.left, r.bottom - 1, r.right, r.bottom - 1, kGreyText, nullptr);
    // Unit pictures: side s owns columns 4s..4s+3 of unit32.bmp; civilians' come from minkan32.bmp.
    const int p = game.GetWeapon(weapon).icon;
    // Icons from 100 up lie in one row: 103 is read from x 96. Lower ones run down columns of 16:
    // icon 20 of side 1 is column 1 + 4 and row 4, thus (160, 128).
    if (p >= 100)
        CopyCell(dc, game.GetSharedBitmap(kCivilianPicture), (p - 100) * 32, 0, 32, 32, x, y, true);
    else
        CopyCell(dc, game.GetSharedBitmap(kUnitPicture), (p / 16 + 4 * side) * 32, (p % 16) * 32, 32, 32, x,
                 y, true);
    HGDIOBJ oldFont = nullptr;
    if (HFONT f = GameFont(&game, 12, 400)) oldFont = SelectObject(dc, f);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, IsQueued(data) ? PALETTERGB(0, 0, 0) : PALETTERGB(160, 160, 160));
    DrawItemText(dc, name, x + 32, y + 2, x + 224, y + 14);
    DrawItemText(dc, IsQueued(data) ? "生産中" : "収納中", x + 32, y + 16, x + 224, y + 28);
    if (oldFont) SelectObject(dc, oldFont);
    if (item->itemState & ODS_SELECTED) InvertRect(dc, &r);
    return true;
}

// ---- Dialog ---------------------------------------------------------------------------------

BRPCProductionDialog::BRPCProductionDialog(kwCWindow* parent, BRPCGame& game, BRPCMainServices* services,
                                           int col, int row)
    : kwCDialog(MAKEINTRESOURCEA(109), parent), game(game), services(services), col(col), row(row) {
    RegisterSheetTemplates();
    country = game.GetCurrentCountry();
    // The mode is fixed here for the life of the dialog; the width, the controls, the meaning of
    // the produce button and the kind of production all depend on it.
    stowing = game.GetRule(6) != 0;
    if (country >= 0 && country < kCountryCount) {
        // Funds and unit count are copies. Queueing and cancelling change only these, so leaving
        // the dialog needs no undo in the game.
        unitCount = game.CountTroops(country);
        funds = game.GetCountry(country).funds;
    }
    if (game.IsOnMap(col, row)) {
        // The storage list has six places (the building's stow slots); a larger capacity is capped.
        stowCapacity = std::min<int>(game.GetLand(game.TerrainAt(col, row).terrain).stowCapacity,
                                     BRPCBuilding::kStowSlots);
    }
    // All five layers start open. With rule 17 and no stowing, a layer that already holds a troop
    // on this hex loses its bit, since the new unit would stand there itself; stowed units go into
    // the building and are not limited this way.
    layers = 0x1F;
    if (!stowing && game.GetRule(17) && game.IsOnMap(col, row)) {
        layers = 0;
        for (int l = 0; l < kLayerCount; ++l)
            if (!game.IsTroopAtHex(col, row, l)) layers = static_cast<uint16_t>(layers | (1u << l));
    }
    // Buyable weapons of the hex's categories, in weapon order.
    if (country >= 0 && country < kCountryCount) {
        const uint16_t mask = game.GetProductionMask(col, row, country);
        const BRPCProductType& type = game.GetCountryProductType(country);
        for (int i = 0; i < game.GetWeaponCount() && i < kMaxWeapons; ++i) {
            const BRPCWeapon& w = game.GetWeapon(i);
            // A weapon must pass all these tests: the country's product type allows it, it is
            // marked available, and it carries the product type flag. The hex's category mask then
            // decides whether it can be made here.
            if (!type.Allows(i) || w.available != 1 || !(w.flags & kWeaponByProductType)) continue;
            if ((mask >> GetWeaponCategory(w)) & 1) weapons.push_back(i);
        }
    }
}

BRPCProductionDialog::~BRPCProductionDialog() = default;

int BRPCProductionDialog::OnInitDialog() {
    const int width = stowing ? 836 : 588;
    HWND owner = services && services->MainWindowHandle() ? services->MainWindowHandle()
                                                          : (parent ? parent->GetHandle() : nullptr);
    CentreSheetWindow(*this, owner, width, 322);
    HFONT font = GameFont(&game, 14, 400);

    headers[0] = new kwCBtn96x20(this, 0, kTypeHeaderId, 12, 10);
    headers[1] = new kwCBtn272x20(this, 0, kTypeHeaderId + 1, 108, 10);
    headers[2] = new kwCBtn68x20(this, 0, kTypeHeaderId + 2, 380, 10);

    list = new BRPCProductionWeaponList(this, game, &weapons);
    // The client area is meant to be 452 by 238, which is 14 rows of 17 pixels. AdjustWindowRectEx
    // adds the borders but no room for a scroll bar, which takes its width from the rows when
    // shown. CreateAt is given x, y, width and height.
    RECT lr{0, 0, 452, 238};
    AdjustWindowRectEx(&lr, list->GetStyle() | WS_CHILD, FALSE, WS_EX_CLIENTEDGE);
    list->CreateAt(RECT{8, 30, lr.right - lr.left, lr.bottom - lr.top});
    // 17 pixels hold the 16 pixel category picture and the separator line along the row's bottom.
    SendMessageA(list->GetHandle(), LB_SETITEMHEIGHT, 0, 17);
    list->layerMask = layers;
    list->country = country;
    list->priceCountry = country;
    list->funds = funds;

    const BRPCBuilding* building = game.BuildingOnHex(col, row);
    const int terrain = game.IsOnMap(col, row) ? game.TerrainAt(col, row).terrain : 0;
    new kwCLandBtn(this, kTerrainId, 510, 8, terrain, country);
    MakeChildControl(hwnd, "Static", game.GetLand(terrain).name, SS_CENTER, kTerrainNameId, 464, 44, 124, 14,
                     font);
    MakeChildControl(hwnd, "Static", "相場", 0, 1019, 472, 196, 42, 14, font);
    const bool market = game.GetRule(9) != 0 && country >= 0 && country < kCountryCount;
    MakeChildControl(hwnd, "Static",
                     market ? Format("%d%%", game.GetCountry(country).priceRate).c_str() : "--", SS_RIGHT,
                     kRateId, 514, 196, 56, 14, font);
    MakeChildControl(hwnd, "Static", "軍資金", 0, 1003, 472, 216, 42, 14, font);
    MakeChildControl(hwnd, "Static", "", SS_RIGHT, kFundsId, 514, 216, 56, 14, font);
    MakeChildControl(hwnd, "Static", "部隊数", 0, 1004, 472, 236, 42, 14, font);
    MakeChildControl(hwnd, "Static", "", SS_RIGHT, kUnitCountId, 514, 236, 56, 14, font);
    if (stowing) {
        MakeChildControl(hwnd, "Static", "収納部隊", 0, 1009, 588, 8, 56, 14, font);
        storage = new BRPCProductionStorageList(this, game, country);
        storage->CreateAt(RECT{588, 24, 244, 206});
        // 33 pixels hold the 32 pixel unit picture and the line beneath it.
        SendMessageA(storage->GetHandle(), LB_SETITEMHEIGHT, 0, 33);
        MakeChildControl(hwnd, "Button", ">>生産>>", BS_PUSHBUTTON | WS_TABSTOP, kProduceId, 478, 100, 96, 24,
                         font);
        MakeChildControl(hwnd, "Button", "<<取消<<", BS_PUSHBUTTON | WS_TABSTOP, kUnproduceId, 478, 134, 96,
                         24, font);
        MakeChildControl(hwnd, "Static", "", 0, kStowCountId, 762, 236, 70, 14, font);
        MakeChildControl(hwnd, "Button", "Pack選択", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, kPackId, 588,
                         236, 96, 24, font);
        // Units already stowed in the building; slots naming no unit are skipped.
        if (building) {
            for (const BRPCStowSlot& s : building->stow) {
                // The stow slot's list number is one higher than the side, and 0 marks an empty
                // slot.
                if (s.list == 0 || s.list > kSideCount) continue;
                const BRPCTroop* t = SheetTroop(game, s.list - 1, s.slot);
                if (!t || t->weapon >= game.GetWeaponCount()) continue;
                if (StorageCount() >= BRPCBuilding::kStowSlots) break;
                // Bit 15 of the upper half marks the row as a stowed unit, making the whole value
                // negative so that IsQueued rejects it. List 2 with slot 5 becomes 0x80020005.
                const int32_t data =
                    static_cast<int32_t>((static_cast<uint32_t>(s.list | 0x8000) << 16) | s.slot);
                SendMessageA(storage->GetHandle(), LB_ADDSTRING, 0, static_cast<LPARAM>(data));
            }
        }
    }
    MakeChildControl(hwnd, "Button", "兵器詳細", BS_PUSHBUTTON | WS_TABSTOP, kDetailId, width - 328, 290, 96,
                     24, font);
    MakeChildControl(hwnd, "Button", stowing ? "OK" : "生産", BS_PUSHBUTTON | WS_TABSTOP,
                     stowing ? kOkId : kProduceId, width - 216, 290, 96, 24, font);
    MakeChildControl(hwnd, "Button", "ｷｬﾝｾﾙ", BS_PUSHBUTTON | WS_TABSTOP, kCancelId, width - 104, 290, 96, 24,
                     font);

    // The list is owner-drawn without LBS_HASSTRINGS, so the value passed to LB_ADDSTRING is
    // stored as the item's data rather than read as text.
    for (size_t i = 0; i < weapons.size(); ++i)
        SendMessageA(list->GetHandle(), LB_ADDSTRING, 0, static_cast<LPARAM>(i));
    // Needs the labels and both lists to exist already, since it writes into them; the sort after
    // it also latches the first header.
    RefreshFigures();
    SortWeapons(kTypeHeaderId);
    return 1;
}

int BRPCProductionDialog::StorageCount() const {
    // Without stowing there is no storage list and the count is 0; a failed query also counts as
    // 0.
    if (!storage) return 0;
    const LRESULT n = SendMessageA(storage->GetHandle(), LB_GETCOUNT, 0, 0);
    return n < 0 ? 0 : static_cast<int>(n);
}

void BRPCProductionDialog::RefreshFigures() {
    SetDlgItemTextA(hwnd, kFundsId, Format("%d", funds).c_str());
    const int limit = country >= 0 && country < kCountryCount ? game.GetTroopLimit(country) : 0;
    SetDlgItemTextA(hwnd, kUnitCountId, Format("%d/%d", unitCount, limit).c_str());
    if (storage)
        SetDlgItemTextA(hwnd, kStowCountId, Format("収納数 %d/%d", StorageCount(), stowCapacity).c_str());
    if (list) {
        // The list has its own copy of the funds for RowColour, so it must be updated and
        // repainted or rows would keep their old red or black.
        list->funds = funds;
        InvalidateRect(list->GetHandle(), nullptr, TRUE);
    }
}

// Goes from the selected row to its item data, then through the vector to the weapon index.
// Returns -1 when no row is selected, so callers must test for a negative value.
int BRPCProductionDialog::SelectedWeapon() const {
    const LRESULT sel = SendMessageA(list->GetHandle(), LB_GETCURSEL, 0, 0);
    if (sel < 0) return -1;
    const LRESULT position = SendMessageA(list->GetHandle(), LB_GETITEMDATA, static_cast<WPARAM>(sel), 0);
    if (position < 0 || position >= static_cast<LRESULT>(weapons.size())) return -1;
    return weapons[static_cast<size_t>(position)];
}

// A click on the header already in use reverses the present order; another header sorts afresh
// with its own key. The third header means price, which is key 3. The list's selection stays on
// its row, so after sorting the same row can stand for a different weapon.
void BRPCProductionDialog::SortWeapons(int headerId) {
    const int key = headerId == kTypeHeaderId ? 0 : headerId == kTypeHeaderId + 1 ? 1 : 3;
    if (headerId == sortHeader) {
        std::reverse(weapons.begin(), weapons.end());
    } else {
        sortHeader = headerId;
        for (int i = 0; i < 3; ++i) {
            if (!headers[i]) continue;
            headers[i]->SetLatched(kTypeHeaderId + i == headerId);
            InvalidateRect(headers[i]->GetHandle(), nullptr, FALSE);
        }
        SelectionSortIndexes(weapons,
                             [&](int32_t a, int32_t b) { return WeaponListBefore(game, key, a, b); });
    }
    InvalidateRect(list->GetHandle(), nullptr, TRUE);
    SetFocus(list->GetHandle());
}

void BRPCProductionDialog::Produce() {
    const int weapon = SelectedWeapon();
    if (weapon < 0) {
        SheetWarning(hwnd, "生産する兵器を選択してください。");
        return;
    }
    // In stowing mode unitCount already includes the queued weapons, so the limit holds for the
    // whole queue and not just for the next unit.
    if (unitCount >= game.GetTroopLimit(country)) {
        SheetWarning(hwnd, "これ以上部隊を生産できません。");
        return;
    }
    const BRPCWeapon& w = game.GetWeapon(weapon);
    // A grey row is refused without a message.
    if (!((layers >> w.GetLayer()) & 1)) return;
    const int cost = ComputeProductionCost(w, game.GetCountry(country));
    if (funds < cost) {
        SheetWarning(hwnd, "兵器を購入するための軍資金が足りません。");
        return;
    }
    if (stowing) {
        // The new row is appended at index n, so its arm set goes to queuedSets[n]. Units stowed
        // earlier take up rows too: with two of them, the first queued weapon uses index 2. Since
        // n is below stowCapacity, which is capped at the slot count, the index stays in range.
        const int n = StorageCount();
        if (n >= stowCapacity) {
            SheetWarning(hwnd, "建物の最大収納数を超えるため生産できません。");
            return;
        }
        SendMessageA(storage->GetHandle(), LB_ADDSTRING, 0, static_cast<LPARAM>(weapon + 1));
        ++unitCount;
        funds -= cost;
        // A fixed arm set outside the valid range falls back on set 0; the player can change the
        // set later with ChoosePack.
        queuedSets[n] = w.fixedArmSet < kArmSetCount ? w.fixedArmSet : 0;
        RefreshFigures();
        return;
    }
    // The game applies its own checks here and returns a negative slot when it refuses; the dialog
    // then stays open for another choice.
    const int slot = game.ProduceTroop(col, row, country, weapon, false);
    if (slot < 0) {
        SheetWarning(hwnd, "この地点に兵器を生産することができませんでした。");
        return;
    }
    if (w.HasArmSetChoice()) {
        // The unit already exists when its arm set is asked for. Any result but 1 leaves it as it
        // was produced, and the dialog still closes with result 1.
        BRPCArmChangeDialog choice(this, game, country, slot, -1);
        choice.Create();
        if (choice.GetResult() == 1)
            if (BRPCTroop* t = game.GetTroop(country, slot)) t->SetArmSet(game, choice.GetChosenSet());
    }
    result = 1;
    Close();
}

void BRPCProductionDialog::CancelStored() {
    if (!storage) return;
    const LRESULT sel = SendMessageA(storage->GetHandle(), LB_GETCURSEL, 0, 0);
    if (sel < 0) {
        SheetWarning(hwnd, "生産を取り消す収納部隊を選択してください。");
        return;
    }
    const int i = static_cast<int>(sel);
    const int32_t data = static_cast<int32_t>(SendMessageA(storage->GetHandle(), LB_GETITEMDATA, sel, 0));
    // Units stowed before the dialog opened can't be cancelled; selecting one does nothing here.
    if (!IsQueued(data)) return;
    const int weapon = data - 1;
    SendMessageA(storage->GetHandle(), LB_DELETESTRING, sel, 0);
    // Closes the gap so that sets and rows keep the same index: removing row 1 moves sets 2 to 5
    // down to 1 to 4, and the last becomes 0.
    for (int k = i; k + 1 < 6; ++k) queuedSets[k] = queuedSets[k + 1];
    queuedSets[5] = 0;
    if (weapon >= 0 && weapon < game.GetWeaponCount())
        funds += ComputeProductionCost(game.GetWeapon(weapon), game.GetCountry(country));
    --unitCount;
    const int n = StorageCount();
    // The selection stays on the same index, or moves to the new last row: after row 3 of four is
    // removed, row 2 is selected.
    if (n > 0) SendMessageA(storage->GetHandle(), LB_SETCURSEL, static_cast<WPARAM>(i < n ? i : n - 1), 0);
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the button has to be updated by hand.
    UpdatePackButton();
    RefreshFigures();
}

// Works through the storage rows in order and passes over units that were stowed before. The row
// index i also picks the arm set, so it must count those skipped rows. One refusal doesn't stop
// the remaining weapons from being produced.
void BRPCProductionDialog::ProduceStored() {
    const int n = StorageCount();
    for (int i = 0; i < n; ++i) {
        const int32_t data = static_cast<int32_t>(SendMessageA(storage->GetHandle(), LB_GETITEMDATA, i, 0));
        if (!IsQueued(data)) continue;
        const int slot = game.ProduceTroop(col, row, country, data - 1, true);
        if (slot < 0) continue;  // refused by the rules: dropped, nothing charged
        if (BRPCTroop* t = game.GetTroop(country, slot)) t->SetArmSet(game, queuedSets[i]);
    }
    result = 1;
    Close();
}

void BRPCProductionDialog::UpdatePackButton() {
    if (!storage) return;
    bool on = false;
    const LRESULT sel = SendMessageA(storage->GetHandle(), LB_GETCURSEL, 0, 0);
    if (sel >= 0) {
        const int32_t data = static_cast<int32_t>(SendMessageA(storage->GetHandle(), LB_GETITEMDATA, sel, 0));
        // The button is enabled only for a queued weapon that offers a choice of arm sets; stowed
        // units and an empty selection disable it.
        on = IsQueued(data) && data - 1 < game.GetWeaponCount() && game.GetWeapon(data - 1).HasArmSetChoice();
    }
    EnableWindow(GetDlgItem(hwnd, kPackId), on ? TRUE : FALSE);
}

void BRPCProductionDialog::ChoosePack() {
    if (!storage) return;
    const LRESULT sel = SendMessageA(storage->GetHandle(), LB_GETCURSEL, 0, 0);
    if (sel < 0 || sel >= 6) return;
    const int32_t data = static_cast<int32_t>(SendMessageA(storage->GetHandle(), LB_GETITEMDATA, sel, 0));
    if (!IsQueued(data) || data - 1 >= game.GetWeaponCount() || !game.GetWeapon(data - 1).HasArmSetChoice())
        return;
    // No unit exists yet, so the country is passed as -1, with the weapon index in place of a
    // troop slot and the set chosen so far.
    BRPCArmChangeDialog choice(this, game, -1, data - 1, queuedSets[sel]);
    choice.Create();
    if (choice.GetResult() == 1) queuedSets[sel] = choice.GetChosenSet();
}

void BRPCProductionDialog::ShowWeaponDetail() {
    const int weapon = SelectedWeapon();
    if (weapon < 0) {
        SheetWarning(hwnd, "詳細を表示する兵器を選択してください。");
        return;
    }
    // The message is posted rather than sent, so this dialog carries on at once and the main
    // window handles it from its queue.
    if (services && services->MainWindowHandle())
        PostMessageA(services->MainWindowHandle(), BRPCMsg::MainOpenWeaponInfo, static_cast<WPARAM>(weapon),
                     0);
}

void BRPCProductionDialog::CancelDialog() {
    result = 0;
    Close();
}

int BRPCProductionDialog::OnCommand(kwCMessage* msg, int id, int code) {
    switch (id) {
        case kWeaponListId:
            // A double click does the same as the produce button in either mode; other
            // notifications from the list are consumed.
            if (code == LBN_DBLCLK) Produce();
            return 1;
        case kOkId:
            if (stowing) ProduceStored();
            return 1;
        case kCancelId:
        case IDCANCEL:
            CancelDialog();
            return 1;
        case kStorageId:
            if (code == LBN_SELCHANGE) {
                UpdatePackButton();
                return 0;
            }
            if (code == LBN_DBLCLK) CancelStored();
            return 1;
        // This id belongs to the ">>" button when stowing and to the bottom button otherwise;
        // Produce tells the modes apart itself.
        case kProduceId:
            Produce();
            return 1;
        case kUnproduceId:
            CancelStored();
            return 1;
        case kTypeHeaderId:
        case kTypeHeaderId + 1:
        case kTypeHeaderId + 2:
            SortWeapons(id);
            return 1;
        case kPackId:
            ChoosePack();
            return 1;
        case kDetailId:
            ShowWeaponDetail();
            return 1;
        default:
            break;
    }
    return kwCDialog::OnCommand(msg, id, code);
}

int BRPCProductionDialog::OnMessage(kwCMessage* msg) {
    switch (msg->msg) {
        case WM_CLOSE:
        case WM_RBUTTONDOWN:
            CancelDialog();
            return 1;
        case WM_ACTIVATEAPP:
            // A wParam of 1 means the application is being activated; this is consumed before the
            // base class sees it, while deactivation is passed on.
            if (msg->wParam == 1) return 1;
            break;
        case WM_MOVING:
            // The rectangle behind lParam is the one Windows is about to use for the drag, so
            // changing it in place limits the move. The result of 1 tells Windows that the message
            // was processed.
            ClampMovingRect(reinterpret_cast<RECT*>(msg->lParam));
            msg->result = 1;
            return 1;
        default:
            break;
    }
    return kwCDialog::OnMessage(msg);
}
