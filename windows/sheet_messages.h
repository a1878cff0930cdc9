#pragma once
// Private messages between the weapon windows, the production dialog and the main window.

#include <cstdint>

namespace BRPCMsg {
constexpr uint32_t ListRefresh = 1129;          // an information window reloads its figures
constexpr uint32_t MainCloseWeaponList = 1136;  // the weapon list asks to be closed
constexpr uint32_t MainOpenWeaponInfo = 1171;   // wParam: weapon index
constexpr uint32_t MainCloseWeaponInfo = 1172;  // wParam: the detail window's slot
}  // namespace BRPCMsg
