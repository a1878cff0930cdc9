#pragma once
// The rule-set dialog "ルール設定" (choose the rules of a game from the 24 rule classes or a custom
// set) and the rule editor "ルール編集" (one of the player's rule sets: name and options).

#include <string>
#include <vector>

#include "framework/dialog.h"
#include "game/ruleclass.h"

class BRPCGame;

// What choosing class `chosen` in the rule-set dialog does to the current block: the boxes shown
// (in order) and whether the change is taken.
struct BRPCRuleClassChange {
    std::vector<const char*> messages;
    bool accepted = true;
};
BRPCRuleClassChange DecideRuleClassChange(const BRPCRules& current, int chosen, const BRPCRules* candidate,
                                          bool troopsStowed, bool troopsPlaced);

extern const char* const kRuleStowRefused;
extern const char* const kRuleStackRefused;
extern const char* const kRuleNameMissing;

class BRPCRuleSetDialog : public kwCDialog {
public:
    BRPCRuleSetDialog(kwCWindow* parent, BRPCGame& game, const BRPCRules& block);
    // After a run with result 1: the new rules (class byte and options).
    const BRPCRules& GetRules() const { return block; }

    int OnMessage(kwCMessage* msg) override;
    int OnCommand(kwCMessage* msg, int id, int code) override;
    int OnInitDialog() override;
    int ExchangeData(int direction) override;

private:
    void ChangeClass();
    BRPCGame& game;
    BRPCRules block;
};

class BRPCRuleEditDialog : public kwCDialog {
public:
    BRPCRuleEditDialog(kwCWindow* parent, BRPCGame& game, const BRPCRuleClass& entry);
    // After result 1: the edited name and rule block (date and time are the caller's).
    const BRPCRuleClass& GetEntry() const { return entry; }

    int OnMessage(kwCMessage* msg) override;
    int OnCommand(kwCMessage* msg, int id, int code) override;
    int OnInitDialog() override;
    int ExchangeData(int direction) override;

private:
    BRPCGame& game;
    BRPCRuleClass entry;
};
