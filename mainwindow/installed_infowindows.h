#pragma once
// The information windows and notices the program installs: the real think-progress window,
// weapon list and weapon detail windows, notices, replenish question and income report, and the
// stand-ins for the windows still to come.

#include "mainwindow/standins.h"

class BRPCGame;

class BRPCInstalledInfoWindows : public BRPCInfoWindowsStandIn {
public:
    kwCWindow* CreateInfoWindow(Kind kind, BRPCMainWindow& owner) override;
    kwCWindow* MakeWeaponInfo(BRPCMainWindow& owner, int weapon, int slot) override;
    // The detail window reports its closing only when asked to close: nothing to switch off.
    void SetReportOnClose(kwCWindow*, bool) override {}
    kwCWindow* CreateThinkWindow(BRPCMainWindow& owner) override;
    BRPCInstalledInfoWindows();
    void RunChangePlayerDialog(BRPCMainWindow& owner) override;
    void RunTroopDetail(BRPCMainWindow& owner, kwCWindow* parent, int list, int index) override;
    void PostThinkProgress(kwCWindow* think, int percent) override;
    bool IsThinkButtonActive(kwCWindow* think) override;
    void SetThinkButtonActive(kwCWindow* think, bool active) override;
    void RunIncomeDialog(BRPCMainWindow& owner) override;
    int RunFillTroopDialog(BRPCMainWindow& owner, int index, int amount) override;
    void ShowEventNotice(w32::HWND owner, int code, int list, int index) override;
    void ShowGameEndNotice(w32::HWND owner, int country, int reason) override;
    void ShowOccupationNotice(w32::HWND owner, const BRPCBuilding& now, const BRPCBuilding& before) override;
    void ShowBuildingDamageNotice(w32::HWND owner, const BRPCBuilding& now, const BRPCBuilding& before,
                                  bool repair) override;
    void ShowPillboxDamageNotice(w32::HWND owner, const BRPCPillbox& now, const BRPCPillbox& before) override;
    void ShowRepairNotice(w32::HWND owner, const BRPCBuilding& now, const BRPCBuilding& before) override;
};

// Points the picture buttons at the program's "bmp" folder and at the game's terrain table
// (null: back to the defaults). The game must outlive the setting.
void InstallButtonData(const BRPCGame* game);
