#pragma once
// The troop detail dialog (部隊詳細情報): one troop on its weapon's data sheet with its
// current ammunition, strength and fuel against its arm set's full values, its experience,
// fatigue, jamming, hex, layer and cargo; it steps through the side's troops in the order of the
// troop list. Modal; the result is always 0.

#include <memory>

#include "framework/dialog.h"

class BRPCGame;
class kwCBitmap;
class kwCImageButton;

class BRPCTroopInfoWindow : public kwCDialog {
public:
    BRPCTroopInfoWindow(kwCWindow* parent, BRPCGame& game, int side, int index);
    ~BRPCTroopInfoWindow() override;

    int OnInitDialog() override;
    int OnMessage(kwCMessage* msg) override;
    int OnCommand(kwCMessage* msg, int id, int code) override;

    void RedrawSheet();
    void ShowTransformWeapon();
    void UpdateButtons();
    void FindNeighbours();

    int Index() const { return index; }
    int ShownWeapon() const { return shownWeapon; }
    int ShownSet() const { return shownSet; }
    int Previous() const { return previous; }
    int Next() const { return next; }

private:
    BRPCGame& game;
    std::unique_ptr<kwCBitmap> sheet;
    int side;
    int index;
    int shownSet = 0;
    int shownWeapon = -1;
    int previous = -1, next = -1;
    kwCImageButton* tabs[4] = {};
};
