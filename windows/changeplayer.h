#pragma once
// The change player dialog of the developer mode: switches each country still in play between
// the human player and the computer. It edits only the player kinds; the caller does the rest.

#include "windows/infoart.h"

class BRPCChangePlayerDialog : public BRPCPictureDialog {
public:
    BRPCChangePlayerDialog(kwCWindow* owner, BRPCGame& game);
    int OnInitDialog() override;
    int OnCommand(kwCMessage* msg, int id, int code) override;
    int OnMessage(kwCMessage* msg) override;
    int ExchangeData(int direction) override;
};
