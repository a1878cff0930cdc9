#pragma once
// The private message numbers the information windows exchange with the main window. The
// windows may not include the main window's headers, so the numbers they need are repeated
// here; they must stay equal to those of mainwindow/main_messages.h (a test compares them).

#include <cstdint>

namespace BRPCInfoMsg {
// Received by the list windows.
constexpr uint32_t ListRefresh = 1129;
constexpr uint32_t ListRebuild = 1130;
constexpr uint32_t TroopListShowCurrentCountry = 1130;
constexpr uint32_t TroopListShowCountry = 1131;
// Posted to the main window when a window asks to be closed.
constexpr uint32_t MainCloseLandList = 1132;
constexpr uint32_t MainCloseLandMoveTable = 1134;
constexpr uint32_t MainCloseTroopList = 1161;
constexpr uint32_t MainCloseCountryInfo = 1163;
constexpr uint32_t MainCloseConditionInfo = 1167;
constexpr uint32_t MainCloseTransportTable = 1182;
constexpr uint32_t MainCloseLandAvoidTable = 1185;
}  // namespace BRPCInfoMsg
