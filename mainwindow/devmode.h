#pragma once
// The developer popup of the map (Shift + right click in developer mode): placing a unit of any
// country, setting the strength or fuel of the units on the hex, and wrecking its building.

#include "framework/popupmenu.h"

namespace BRPCDevCmd {
constexpr int PlaceFirst = 40100;     // + country 0-7
constexpr int WreckBuilding = 40110;  // also the base of the strength items
constexpr int StrengthFirst = 40111;  // + tenths - 1, tenths 1-10
constexpr int FuelFirst = 40121;      // + tenths, tenths 0-10
constexpr int Last = 40131;
}  // namespace BRPCDevCmd

class BRPCDevMenu : public kwCPopupMenu {
public:
    // The popup with its three sub-menus (部隊配置, 部隊機数, 部隊燃料) and 建物破壊.
    BRPCDevMenu();

private:
    // Each builds one sub-menu; null when it could not be made.
    static w32::HMENU BuildDevPlaceMenu();
    static w32::HMENU BuildDevCountMenu();
    static w32::HMENU BuildDevFuelMenu();
};
