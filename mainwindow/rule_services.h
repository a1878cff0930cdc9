#pragma once
// The window side of the rules: battles, building works, game-end notices, production and
// replenishment, and the paced move. On the game-flow thread a map animation is a request the
// flow waits on; on the window thread it is posted to the map window. Notices and battle
// windows are the information windows' and the battle scene's.

#include "rules/battle_display.h"
#include "rules/buildings.h"
#include "rules/movemode.h"
#include "rules/pathmove.h"
#include "rules/supply_services.h"
#include "rules/victory.h"
#include "w32/types.h"

class BRPCGame;
class BRPCMainWindow;

class BRPCRuleServices : public BRPCBattleServices,
                         public BRPCWorksServices,
                         public BRPCVictoryServices,
                         public BRPCSupplyServices,
                         public BRPCPathMoveServices,
                         public BRPCMoveModeServices {
public:
    explicit BRPCRuleServices(BRPCMainWindow& main);
    void Install(BRPCGame& game);
    void Uninstall(BRPCGame& game);

    // Shared
    bool IsMainWindowShown() override;
    void RepaintHex(int col, int row) override;
    void ShowEventNotice(int code, int list, int index) override;
    void PlaySound(int slot) override;

    // Battles
    void AnimateDuelEffect(int col1, int row1, int col2, int row2) override;
    void AnimateAreaBlast(int col, int row) override;
    void AnimateHexEffect(int col, int row, int list, int index) override;
    void AnimateExplosion(int col, int row) override;
    void RunFightDisplay(const BRCVFightRecord& record, bool playSe) override;
    void RunFightEasyWindow() override;
    void ActivateMainWindow() override;
    void PostCloseThinkWindow() override;
    void ShowThinkButtonHeld() override;
    void PostCloseRequest() override;
    void DestroyTroop(int list, int index) override;
    void BreakAlliances(int country) override;
    void BreakCivilianAlliance(int country) override;

    // Building works
    void ShowOccupationNotice(const BRPCBuilding& now, const BRPCBuilding& before) override;
    void ShowBuildingDamageNotice(const BRPCBuilding& now, const BRPCBuilding& before, int repair) override;
    void ShowPillboxDamageNotice(const BRPCPillbox& now, const BRPCPillbox& before) override;
    void ShowRepairNotice(const BRPCBuilding& now, const BRPCBuilding& before) override;
    void AnimateExplosion(int col, int row, int variant) override;

    // Game end
    void ShowGameEndNotice(int country, int reason) override;

    // Production and replenishment
    void BlinkHexAndWait(int col, int row) override;
    void PostMapRedraw() override;
    void RefreshTroopList() override;
    void RefreshCountryStatus() override;
    bool AskReplenish(int index, int n) override;

    // Move modes
    void ShowTroopInInfoPanel(int list, int slot) override;
    void ShowHexInInfoPanel(int col, int row) override;
    void RefreshInfoPanelMoveCost() override;
    void BlinkHex(int col, int row) override;
    void CheckGameEnd() override;

    // Paced move
    bool IsSoundPlaying(int slot) override;
    uint32_t NowMs() override;
    void SleepMs(int ms) override;

private:
    bool OnWindowThread() const;
    w32::HWND Owner() const;
    BRPCMainWindow& main_;
    BRPCGame& game_;
    w32::DWORD windowThread_;
};
