// The map window's developer popup and its commands. Each command works on the hex under the
// point where the popup was opened; a point off the map does nothing.
#include "mainwindow/devmode.h"

#include <cstdio>

#include "game/game.h"
#include "mainwindow/mapwindow.h"
#include "w32/ui/menu.h"
#include "w32/wm/wm.h"
#include "windows/placement_dialog.h"

using namespace w32;

namespace {

// Holds one menu handle until a parent menu takes it over.
class MenuHolder {
public:
    explicit MenuHolder(HMENU menu) : menu_(menu) {}
    ~MenuHolder() {
        if (menu_ && IsMenu(menu_)) DestroyMenu(menu_);
    }
    MenuHolder(const MenuHolder&) = delete;
    MenuHolder& operator=(const MenuHolder&) = delete;
    HMENU Get() const { return menu_; }
    HMENU Release() {
        HMENU m = menu_;
        menu_ = nullptr;
        return m;
    }

private:
    HMENU menu_;
};

}  // namespace

HMENU BRPCDevMenu::BuildDevPlaceMenu() {
    HMENU m = CreatePopupMenu();
    if (!m) return nullptr;
    static const char* const kCountries[8] = {"青国部隊", "赤国部隊", "緑国部隊", "黄国部隊",
                                              "紫国部隊", "水国部隊", "橙国部隊", "桃国部隊"};
    for (int c = 0; c < 8; ++c)
        AppendMenuA(m, MF_STRING, static_cast<UINT_PTR>(BRPCDevCmd::PlaceFirst + c), kCountries[c]);
    return m;
}

HMENU BRPCDevMenu::BuildDevCountMenu() {
    HMENU m = CreatePopupMenu();
    if (!m) return nullptr;
    for (int n = 1; n <= 10; ++n) {
        char text[16];
        std::snprintf(text, sizeof text, "%d機", n);
        AppendMenuA(m, MF_STRING, static_cast<UINT_PTR>(BRPCDevCmd::StrengthFirst + n - 1), text);
    }
    return m;
}

HMENU BRPCDevMenu::BuildDevFuelMenu() {
    HMENU m = CreatePopupMenu();
    if (!m) return nullptr;
    for (int n = 0; n <= 10; ++n) {
        char text[16];
        std::snprintf(text, sizeof text, "%d%%", n * 10);
        AppendMenuA(m, MF_STRING, static_cast<UINT_PTR>(BRPCDevCmd::FuelFirst + n), text);
    }
    return m;
}

BRPCDevMenu::BRPCDevMenu() {
    if (!Create()) return;
    MenuHolder place(BuildDevPlaceMenu()), count(BuildDevCountMenu()), fuel(BuildDevFuelMenu());
    // The popup destroys the sub-menus it holds together with itself.
    for (auto [holder, text] : {std::pair{&place, "部隊配置"}, {&count, "部隊機数"}, {&fuel, "部隊燃料"}})
        if (holder->Get() && Append(MF_POPUP, reinterpret_cast<UINT_PTR>(holder->Get()), text))
            holder->Release();
    Append(MF_STRING, BRPCDevCmd::WreckBuilding, "建物破壊");
}

// ---- The map window's side ---------------------------------------------------------------

void BRPCMapWindow::OnDevPopup(int /*col*/, int /*row*/, int x, int y) {
    devMenuX_ = x;
    devMenuY_ = y;
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    // The choice arrives as a WM_COMMAND after the popup has closed; the menu is not kept.
    BRPCDevMenu menu;
    menu.Track(hwnd, p.x, p.y, TPM_LEFTBUTTON);
}

bool BRPCMapWindow::DevPopupHex(int& col, int& row) const {
    const BRPCHexPoint hex = PixelToHex(devMenuX_, devMenuY_);
    col = hex.col;
    row = hex.row;
    return game_.IsOnMap(col, row);
}

bool BRPCMapWindow::OnDevCommand(int id) {
    using namespace BRPCDevCmd;
    if (id < PlaceFirst || id > Last) return false;
    if (!CanReadGame()) return true;  // the game-flow thread is changing the game
    if (id < PlaceFirst + 8)
        DevPlaceTroop(id - PlaceFirst);
    else if (id == WreckBuilding)
        DevWreckBuilding();
    else if (id >= StrengthFirst && id < FuelFirst)
        DevSetStrength(id - WreckBuilding);
    else if (id >= FuelFirst)
        DevSetFuel(id - FuelFirst);
    return true;
}

void BRPCMapWindow::DevPlaceTroop(int country) {
    int col, row;
    if (!DevPopupHex(col, row)) return;
    BRPCTroopPlacementDialog dialog(this, game_, col, row, country);
    if (!dialog.Create() || dialog.GetResult() != 1) return;
    game_.MarkHexDirty(col, row);
    host_->RefreshAfterCommand();
    DrawView();
    Present();
}

void BRPCMapWindow::DevSetStrength(int tenths) {
    int col, row;
    if (DevPopupHex(col, row)) game_.SetHexTroopsStrength(col, row, tenths);
}

void BRPCMapWindow::DevSetFuel(int tenths) {
    int col, row;
    if (DevPopupHex(col, row)) game_.SetHexTroopsFuel(col, row, tenths);
}

void BRPCMapWindow::DevWreckBuilding() {
    int col, row;
    if (DevPopupHex(col, row)) game_.WreckBuildingAt(col, row);
}
