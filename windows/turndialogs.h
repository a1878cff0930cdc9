#pragma once
// The two small dialogs of the turn phases: the replenish question for a damaged unit of the
// human country, and the report of the income phase.

#include "windows/infoart.h"

// Asks whether troop index of the current country gets n machines back; result 1 yes, 0 no.
class BRPCFillTroopDialog : public BRPCPictureDialog {
public:
    BRPCFillTroopDialog(kwCWindow* owner, BRPCGame& game, int index, int add);
    int OnInitDialog() override;
    int OnCommand(kwCMessage* msg, int id, int code) override;

    // The figures shown: strength now and after, the cost and the funds left.
    struct Figures {
        int now = 0;
        int after = 0;
        int cost = 0;
        int fundsLeft = 0;
    };
    static Figures Compute(const BRPCGame& game, int index, int add);

private:
    int index_;
    int add_;
};

// Reports the income just added, the funds and, under the market rule, the price rate.
class BRPCIncomeDialog : public BRPCPictureDialog {
public:
    BRPCIncomeDialog(kwCWindow* owner, BRPCGame& game);
    int OnInitDialog() override;
    int OnCommand(kwCMessage* msg, int id, int code) override;

    // The three texts: income, funds, price rate ("--" without the market rule).
    struct Texts {
        std::string income;
        std::string funds;
        std::string rate;
    };
    static Texts Compute(const BRPCGame& game);
};
