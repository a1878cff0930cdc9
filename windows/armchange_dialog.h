#pragma once
// The arms change dialog: one panel per usable arm set of a weapon with its armament, strength,
// fuel and movement, and the attack table of the chosen set. It only chooses; the caller applies
// the choice (a troop's arms change command, or a unit being produced).

#include <memory>

#include "framework/dialog.h"

class BRPCGame;
class kwCBitmap;
class kwCImageButton;
class BRPCSheetCanvas;

class BRPCArmChangeDialog : public kwCDialog {
public:
    // side -1: index is a weapon index; otherwise index is the troop's slot in that list.
    // initialSet -1: the troop's set, or the weapon's fixed set.
    BRPCArmChangeDialog(kwCWindow* parent, BRPCGame& game, int side, int index, int initialSet);
    ~BRPCArmChangeDialog() override;

    int OnInitDialog() override;
    int OnMessage(kwCMessage* msg) override;
    int OnCommand(kwCMessage* msg, int id, int code) override;

    // The result is 1 after OK on a set other than the initial one, 0 otherwise.
    int GetChosenSet() const { return chosenSet; }
    int GetInitialSet() const { return initialSet; }
    int GetWeaponIndex() const { return weapon; }

    void RedrawSheet();
    void DrawArmSetPanel(BRPCSheetCanvas& canvas, int set);

private:
    void SetResultAndClose(int value);

    BRPCGame& game;
    std::unique_ptr<kwCBitmap> background;
    std::unique_ptr<kwCBitmap> buttons;
    int side;
    int index;
    int weapon = -1;
    int chosenSet = 0;
    int initialSet = -1;
    kwCImageButton* setButtons[4] = {};
};
