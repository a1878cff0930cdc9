#pragma once
// The main window's private messages and menu command ids, and the messages it posts to the
// map window, the info panel, the tool window and the think-progress window. The messages the
// game-flow thread posts are in game/request_window.h.

#include <cstdint>

#include "game/request_window.h"
#include "screens/rule_messages.h"   // the rule window
#include "windows/think_messages.h"  // the think-progress window and its thread

namespace BRPCMsg {
// Main window (from its children, the think window's thread and itself).
constexpr uint32_t MainCloseRequest = 1129;
constexpr uint32_t MainPlayBgm = 1130;
constexpr uint32_t MainOpenLandList = 1131;
constexpr uint32_t MainCloseLandList = 1132;
constexpr uint32_t MainOpenLandMoveTable = 1133;
constexpr uint32_t MainCloseLandMoveTable = 1134;
constexpr uint32_t MainOpenWeaponList = 1135;
constexpr uint32_t MainCloseWeaponList = 1136;
constexpr uint32_t MainOpenRuleWindow = 1138;
constexpr uint32_t MainOpenToolWindow = 1141;
constexpr uint32_t MainCloseToolWindow = 1142;
constexpr uint32_t MainToggleTroopList = 1146;
constexpr uint32_t MainToggleCountryInfo = 1147;
constexpr uint32_t MainToggleConditionInfo = 1148;
constexpr uint32_t MainToggleRuleWindow = 1149;
constexpr uint32_t MainToggleZoom = 1150;
constexpr uint32_t MainToggleHexFrame = 1151;
constexpr uint32_t MainToggleLabels = 1152;
constexpr uint32_t MainToggleWeaponList = 1154;
constexpr uint32_t MainToggleLandList = 1155;
constexpr uint32_t MainEndActionPhase = 1156;
constexpr uint32_t MainEndTurn = 1157;
constexpr uint32_t MainNextTroop = 1158;
constexpr uint32_t MainNextBuilding = 1159;
constexpr uint32_t MainOpenTroopList = 1160;
constexpr uint32_t MainCloseTroopList = 1161;
constexpr uint32_t MainOpenCountryInfo = 1162;
constexpr uint32_t MainCloseCountryInfo = 1163;
constexpr uint32_t MainDisplayHook = 1165;
constexpr uint32_t MainOpenConditionInfo = 1166;
constexpr uint32_t MainCloseConditionInfo = 1167;
constexpr uint32_t MainFinishGame = 1169;
constexpr uint32_t MainCreateGameWindows = 1170;
constexpr uint32_t MainOpenWeaponDetail = 1171;
constexpr uint32_t MainCloseWeaponDetail = 1172;
constexpr uint32_t MainToggleReconLayer = 1173;
constexpr uint32_t MainToggleTroopLayer = 1174;
constexpr uint32_t MainToggleJammingMarks = 1178;
constexpr uint32_t MainToggleZocMarks = 1179;
constexpr uint32_t MainRefreshBgmVolume = 1180;
constexpr uint32_t MainOpenTransportTable = 1181;
constexpr uint32_t MainCloseTransportTable = 1182;
constexpr uint32_t MainOpenLandAvoidTable = 1184;
constexpr uint32_t MainCloseLandAvoidTable = 1185;
// The battle scene has ended (posted by the scene's window).
constexpr uint32_t SceneEnded = 1027;
// A Yes/No question of the game-flow thread (wParam: the text, lParam: the caption).
constexpr uint32_t MainFlowQuestion = 1188;
// The game-flow thread waits until everything posted before this has been handled and painted.
constexpr uint32_t MainDisplaySync = 1153;

// Map window.
constexpr uint32_t MapCentreTroop = 1134;
constexpr uint32_t MapGameOver = 1140;
constexpr uint32_t MapTroopCommand = 1131;
constexpr uint32_t MapEndTroopCommand = 1141;

// Info panel.
constexpr uint32_t PanelRefreshMap = 1129;
constexpr uint32_t PanelRefreshView = 1130;
constexpr uint32_t PanelEnableGame = 1131;
constexpr uint32_t PanelShowTroop = 1132;
constexpr uint32_t PanelRefreshTroop = 1133;
constexpr uint32_t PanelShowHex = 1134;
constexpr uint32_t PanelRefreshHex = 1135;
constexpr uint32_t PanelGameClosed = 1136;
constexpr uint32_t PanelReconLayers = 1137;
constexpr uint32_t PanelTroopLayers = 1138;
constexpr uint32_t PanelTurnStatus = 1139;
constexpr uint32_t PanelJammingMarks = 1140;
constexpr uint32_t PanelZocMarks = 1141;
constexpr uint32_t PanelMoveCost = 1142;

// Tool window.
constexpr uint32_t ToolRefreshZoom = 1129;
constexpr uint32_t ToolRefresh = 1130;
constexpr uint32_t ToolWeaponListState = 1131;
constexpr uint32_t ToolLandListState = 1132;
constexpr uint32_t ToolCountryInfoState = 1133;
constexpr uint32_t ToolTroopListState = 1134;
constexpr uint32_t ToolConditionInfoState = 1135;
constexpr uint32_t ToolRuleWindowState = 1136;
constexpr uint32_t ToolLabelState = 1137;
constexpr uint32_t ToolFlipHexFrame = 1138;
constexpr uint32_t ToolLock = 1139;
constexpr uint32_t ToolEnableEndButton = 1140;
constexpr uint32_t ToolDisableEndButton = 1141;
constexpr uint32_t ToolDisableEndButtons = 1142;
constexpr uint32_t ToolEnableEndButtons = 1143;

// Information windows.
constexpr uint32_t ListRefresh = 1129;
constexpr uint32_t ListRebuild = 1130;
constexpr uint32_t TroopListShowCountry = 1131;
}  // namespace BRPCMsg

// Menu commands of the main menu (menu 102) and the accelerators (table 130).
namespace BRPCCmd {
constexpr int First = 40001;
constexpr int Last = 40071;
constexpr int TroopList = 40001;
constexpr int WeaponList = 40002;
constexpr int LandList = 40003;
constexpr int CountryInfo = 40004;
constexpr int ConditionInfo = 40005;
constexpr int NewGame = 40007;
constexpr int Exit = 40008;
constexpr int ZoomLarge = 40009;
constexpr int HexFrame = 40010;
constexpr int ZoomWide = 40011;
constexpr int LoadGame = 40012;
constexpr int SaveGame = 40013;
constexpr int SaveGameAs = 40014;
constexpr int Environment = 40015;
constexpr int EndActionPhase = 40018;
constexpr int EndTurn = 40019;
constexpr int RuleInfo = 40020;
constexpr int ToolWindow = 40021;
constexpr int ReconLayer0 = 40026;
constexpr int SupplyAll = 40031;
constexpr int NextTroop = 40032;
constexpr int NextBuilding = 40033;
constexpr int ProductEdit = 40034;
constexpr int ProductRead = 40035;
constexpr int ProductWrite = 40036;
constexpr int Resume = 40042;
constexpr int ChangePlayer = 40043;
constexpr int Nothing = 40044;
constexpr int Version = 40045;
constexpr int RuleEditor = 40048;
constexpr int EndGame = 40049;
constexpr int TroopLayer0 = 40050;
constexpr int LandMoveTable = 40055;
constexpr int Stop = 40056;
constexpr int Help = 40059;
constexpr int TransportTable = 40060;
constexpr int Briefing = 40061;
constexpr int NewCampaign = 40062;
constexpr int Delegate = 40063;
constexpr int CancelDelegation = 40064;
constexpr int WebPage = 40065;
constexpr int LandAvoidTable = 40066;
constexpr int ZoomToggle = 40067;
constexpr int CycleLabels = 40068;
constexpr int EndPhase = 40069;
constexpr int TerrainLabels = 40070;
constexpr int VictoryLabels = 40071;
// The grey stand-in items of the 表示 popup with no game.
constexpr int GreyLayerItem = 40200;
}  // namespace BRPCCmd

// Resource ids of the main window.
constexpr int kMainMenuId = 102;
constexpr int kMainAcceleratorsId = 130;
constexpr int kSaveQuestionDialogId = 124;
constexpr const char* kMainWindowClass = "BRWXQ5_MAINWINDOW_CNAME";
