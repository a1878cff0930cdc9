#pragma once
// The weapon detail window (兵器詳細情報): a weapon's data sheet with its armament per
// arm set, stepping through the weapons in the order of the weapon list. Modeless, owned by the
// main window, which keeps at most two of them.

#include <memory>

#include "framework/dialog.h"

class BRPCGame;
class BRPCMainServices;
class kwCBitmap;
class kwCImageButton;

class BRPCWeaponInfoWindow : public kwCModelessDialog {
public:
    BRPCWeaponInfoWindow(kwCWindow* parent, BRPCGame& game, BRPCMainServices* services, int weapon, int slot);
    ~BRPCWeaponInfoWindow() override;

    int OnInitDialog() override;
    int OnMessage(kwCMessage* msg) override;
    int OnCommand(kwCMessage* msg, int id, int code) override;

    void RedrawSheet();
    void SelectArmSet(int set);
    void ShowTransformWeapon();
    void UpdateButtons();
    void FindNeighbours();

    int ShownWeapon() const { return shownWeapon; }
    int ListWeapon() const { return listWeapon; }
    int ShownSet() const { return shownSet; }
    int Slot() const { return slot; }

private:
    void CloseRequest();

    BRPCGame& game;
    BRPCMainServices* services;
    std::unique_ptr<kwCBitmap> sheet;
    int slot;
    int shownWeapon;
    int listWeapon;
    int shownSet = 0;
    int previous = -1, next = -1;
    kwCImageButton* tabs[4] = {};
};
