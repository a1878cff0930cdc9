#pragma once
// The read-only view "選択ルール" of the running game's rules: the rule option panel with the
// rule class's name and its 35 options, all disabled. The main window owns it and closes it when
// it asks to be closed.

#include <cstdint>

#include "framework/dialog.h"
#include "game/rules.h"
#include "screens/rule_messages.h"

class BRPCGame;

class BRPCRuleWindow : public kwCModelessDialog {
public:
    static constexpr int kOkId = 1107;
    static constexpr const char* kPlacementName = "BRPC_RULEWINDOW_CNAME";

    // parent: the main window, which receives MainCloseRuleWindow.
    BRPCRuleWindow(kwCWindow* parent, BRPCGame& game);
    ~BRPCRuleWindow() override = default;

    int OnMessage(kwCMessage* msg) override;
    int OnCommand(kwCMessage* msg, int id, int code) override;
    int OnInitDialog() override;

    const BRPCRules& Shown() const { return block; }

private:
    void Reload();
    void AskToClose();

    BRPCGame& game;
    BRPCRules block{};
};
