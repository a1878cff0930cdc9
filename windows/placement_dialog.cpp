/*
 * Lets the user pick a weapon from an owner-drawn list and puts it on the hex as a new unit. The
 * constructor collects the weapon indexes, OnInitDialog fills the list with positions into that
 * vector, and PlaceSelected turns the chosen position back into a weapon for the game. The vector
 * therefore has to keep its contents for as long as the list shows them.
 */
#include "windows/placement_dialog.h"

#include "framework/bitmapbutton.h"
#include "game/game.h"
#include "windows/production_dialog.h"
#include "windows/sheet_util.h"

using namespace w32;

namespace {
// BRPCProductionWeaponList creates itself with control id 1000, so this value must match it for
// OnCommand to see its double clicks.
constexpr int kListId = 1000;
constexpr int kOkId = 1007;
constexpr int kCancelId = 1008;
}  // namespace

BRPCTroopPlacementDialog::BRPCTroopPlacementDialog(kwCWindow* parent, BRPCGame& game, int col, int row,
                                                   int country)
    : kwCDialog(MAKEINTRESOURCEA(109), parent), game(game), col(col), row(row), country(country) {
    RegisterSheetTemplates();
    if (country >= 0 && country < kCountryCount) {
        const BRPCProductType& type = game.GetCountryProductType(country);
        // Only the product type filters here; the availability, flag and hex category tests of the
        // production dialog are not applied.
        for (int i = 0; i < game.GetWeaponCount() && i < kMaxWeapons; ++i)
            if (type.Allows(i)) weapons.push_back(i);
    }
}

BRPCTroopPlacementDialog::~BRPCTroopPlacementDialog() = default;

int BRPCTroopPlacementDialog::OnInitDialog() {
    CentreSheetWindow(*this, parent ? parent->GetHandle() : nullptr, 556, 300);
    HFONT font = GameFont(&game, 14, 400);
    list = new BRPCProductionWeaponList(this, game, &weapons);
    list->CreateAt(RECT{8, 8, 420, 242});
    SendMessageA(list->GetHandle(), LB_SETITEMHEIGHT, 0, 17);
    list->layerMask = 0;  // every row grey
    list->country = country;
    // Prices follow the country whose turn it is, while the category pictures follow the country
    // receiving the unit.
    list->priceCountry = game.GetCurrentCountry();
    list->funds = 0;
    for (size_t i = 0; i < weapons.size(); ++i)
        SendMessageA(list->GetHandle(), LB_ADDSTRING, 0, static_cast<LPARAM>(i));

    const bool onMap = game.IsOnMap(col, row);
    const int terrain = onMap ? game.TerrainAt(col, row).terrain : 0;
    const BRPCBuilding* b = onMap ? game.BuildingOnHex(col, row) : nullptr;
    // A building's owner is stored one higher than the country index: 3 gives picture 2, and 0, no
    // owner, gives 8. A hex without a building uses 0.
    const int owner = b ? (b->owner == 0 ? 8 : b->owner - 1) : 0;
    new kwCLandBtn(this, 1001, 432, 8, terrain, owner);
    MakeChildControl(hwnd, "Static", game.GetLand(terrain).name, 0, 1002, 464, 17, 84, 14, font);
    MakeChildControl(hwnd, "Button", "OK", BS_PUSHBUTTON | WS_TABSTOP, kOkId, 340, 268, 96, 24, font);
    MakeChildControl(hwnd, "Button", "ｷｬﾝｾﾙ", BS_PUSHBUTTON | WS_TABSTOP, kCancelId, 452, 268, 96, 24, font);
    return 1;
}

void BRPCTroopPlacementDialog::PlaceSelected() {
    const LRESULT sel = SendMessageA(list->GetHandle(), LB_GETCURSEL, 0, 0);
    // With no row selected LB_GETCURSEL returns a negative value, which is kept as -1 so that the
    // range test below catches both cases.
    const LRESULT position =
        sel < 0 ? -1 : SendMessageA(list->GetHandle(), LB_GETITEMDATA, static_cast<WPARAM>(sel), 0);
    if (position < 0 || position >= static_cast<LRESULT>(weapons.size())) {
        SheetWarning(hwnd, "配置する兵器を選択してください。");
        return;
    }
    const int weapon = weapons[static_cast<size_t>(position)];
    if (game.PlaceNewTroop(col, row, country, weapon)) {
        result = 1;
        Close();
        return;
    }
    SheetWarning(hwnd, "この地点に兵器を配置することができませんでした。");
}

int BRPCTroopPlacementDialog::OnCommand(kwCMessage* msg, int id, int code) {
    if ((id == kListId && code == LBN_DBLCLK) || id == kOkId) {
        PlaceSelected();
        return 1;
    }
    if (id == kListId) return 1;
    if (id == kCancelId || id == IDCANCEL) {
        result = 0;
        Close();
        return 1;
    }
    return kwCDialog::OnCommand(msg, id, code);
}

int BRPCTroopPlacementDialog::OnMessage(kwCMessage* msg) {
    switch (msg->msg) {
        case WM_CLOSE:
        case WM_RBUTTONDOWN:
            result = 0;
            Close();
            return 1;
        case WM_ACTIVATEAPP:
            if (msg->wParam == 1) return 1;
            break;
        default:
            break;
    }
    return kwCDialog::OnMessage(msg);
}
