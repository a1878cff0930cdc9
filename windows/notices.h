#pragma once
// The windows' side of the rules' notices: each operation opens its popup over the main window,
// on the calling thread, and returns when it has closed. The main window's implementations of
// the rules' service interfaces forward their notice operations here; the game-end check's
// interface is implemented whole.

#include "game/records.h"
#include "rules/victory.h"

class BRPCGame;
class BRPCMainServices;
class kwCWindow;

class BRPCNoticeWindows : public BRPCVictoryServices {
public:
    BRPCNoticeWindows(BRPCGame& game, BRPCMainServices& main) : game_(game), main_(main) {}

    // BRPCVictoryServices
    bool IsMainWindowShown() override;
    void ShowGameEndNotice(int country, int reason) override;

    // BRPCBattleServices and BRPCSupplyServices
    void ShowEventNotice(int code, int list, int index);
    // BRPCWorksServices
    void ShowOccupationNotice(const BRPCBuilding& now, const BRPCBuilding& before);
    void ShowBuildingDamageNotice(const BRPCBuilding& now, const BRPCBuilding& before, int repair);
    void ShowPillboxDamageNotice(const BRPCPillbox& now, const BRPCPillbox& before);
    void ShowRepairNotice(const BRPCBuilding& now, const BRPCBuilding& before);

    // The main window's handlers of the game-flow thread's requests (window thread): the
    // replenish question (answers 1 yes, 0 no) and the income report.
    int AskFillTroop(int index, int add);
    void ShowIncome();

private:
    // The owner of the popups; null when the main window is gone.
    kwCWindow* Owner() const;
    // A game being stopped opens no more popups, so nothing keeps the game-flow thread waiting.
    bool Suppressed() const;

    BRPCGame& game_;
    BRPCMainServices& main_;
};
