#pragma once
// The save question "このゲームを保存しますか？" (dialog 124): はい, いいえ and ｷｬﾝｾﾙ end it with
// 6, 7 and 2; its frame cannot close it. Centred on the owner's client area, or on the screen
// while the owner is minimised.

#include "framework/dialog.h"

class BRPCSaveQuestionDialog : public kwCDialog {
public:
    explicit BRPCSaveQuestionDialog(kwCWindow* owner);
    int OnInitDialog() override;
    int OnMessage(kwCMessage* msg) override;
    int OnCommand(kwCMessage* msg, int id, int code) override;
};

// Where a dialog of size (w, h) goes to be centred on the owner's client area (its top-left
// corner at clientOrigin in screen pixels), or on the screen when the owner is minimised.
void CentreOnOwner(int w, int h, int clientOriginX, int clientOriginY, int clientW, int clientH,
                   bool ownerMinimised, int screenW, int screenH, int& outX, int& outY);
