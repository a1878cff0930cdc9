#pragma once
// The attack preview: attacker and defender side by side with their units, arms and the battle
// forecast; the player picks the attacker's arm and answers attack (1) or cancel (0). The figures
// are the engagement's own (BRPCEngagement::ComputeFigures), the ones the battle uses.

#include "rules/engagement.h"
#include "windows/infoart.h"

class BRPCSelAttackArmsDialog : public BRPCPictureDialog {
public:
    // engagement: the caller's record (side 0 attacker, side 1 defender) with its arms chosen
    // and figures computed; mode 1 when the attacker moves before it attacks.
    BRPCSelAttackArmsDialog(kwCWindow* owner, BRPCGame& game, BRPCEngagement* engagement, int mode);
    int OnInitDialog() override;
    int OnCommand(kwCMessage* msg, int id, int code) override;
    int OnMessage(kwCMessage* msg) override;

    bool IsArmAllowed(int side, int arm) const;
    void DrawPanel();
    void DrawFigures(int side);
    void DrawExpectedLosses(int side);
    // Chooses arm i of the attacker and recomputes the figures (what its button does).
    void ChooseArm(int i);

    int ExpectedLosses(int side) const { return losses_[side]; }
    // The forecast attack of a side: attack x (100 - min(other side's defence, 100)) / 100.
    int ForecastAttack(int side) const;
    // The strength a side has after losing losses displayed points (machines, or tenths of a
    // single machine).
    static int StrengthAfterLosses(int displayed, int losses, int machineStrength, int machinesPerUnit);

private:
    std::unique_ptr<kwCBitmap> clean_;
    BRPCEngagement* engagement_;
    int losses_[2] = {0, 0};
    int mode_;
};
