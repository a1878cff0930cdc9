#pragma once
// The version box "バージョン情報": the program icon, the product name and the version.

#include <memory>

#include "framework/bitmap.h"
#include "framework/dialog.h"

class BRPCGame;

class BRPCVersionDialog : public kwCDialog {
public:
    // game may be null (no fonts); the result is 0 in every case.
    BRPCVersionDialog(kwCWindow* parent, const BRPCGame* game);

    int OnMessage(kwCMessage* msg) override;
    int OnCommand(kwCMessage* msg, int id, int code) override;
    int OnInitDialog() override;

private:
    const BRPCGame* game;
    std::unique_ptr<kwCBitmap> icon;
};
