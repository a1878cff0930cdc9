#pragma once
// The player's twenty rule sets (rule classes 4-23) as a column of slots with name, date and
// time; the selected one is edited with the rule editor and written to its file at once.

#include <memory>

#include "framework/bitmap.h"
#include "framework/controls.h"
#include "framework/dialog.h"

class BRPCGame;

constexpr int kRuleListSlots = 20;
constexpr int kFirstUserRuleClass = 4;

class BRPCRuleSlotButton : public kwCControl {
public:
    BRPCRuleSlotButton(kwCWindow* dialog, const BRPCGame& game, int id, int x, int y, int slot,
                       const kwCBitmap* slotPicture, const kwCBitmap* buttonPicture);
    bool OnDrawItem(w32::DRAWITEMSTRUCT* item) override;
    uint8_t selected = 0;

private:
    const BRPCGame& game;
    int slot, x, y;
    const kwCBitmap* slotPicture;
    const kwCBitmap* buttonPicture;
};

class BRPCRuleListDialog : public kwCDialog {
public:
    static constexpr int kCloseId = 1000, kEditId = 1001, kFirstSlotId = 1002;

    BRPCRuleListDialog(kwCWindow* parent, BRPCGame& game);
    ~BRPCRuleListDialog() override;

    int OnMessage(kwCMessage* msg) override;
    int OnCommand(kwCMessage* msg, int id, int code) override;
    int OnInitDialog() override;
    void EditSelected();
    int Selected() const { return selected; }

private:
    void Select(int slot);
    BRPCGame& game;
    std::unique_ptr<kwCBitmap> slotPicture, buttonPicture;
    BRPCRuleSlotButton* slots[kRuleListSlots] = {};
    int selected = 0;
};
