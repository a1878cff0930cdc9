#pragma once
// The player's twenty production types: a list of the slots with a one-line summary each that,
// by how it was opened, edits and deletes them, reads them from ".upd" files or writes them to
// such files.

#include <cstdint>
#include <memory>

#include "framework/bitmap.h"
#include "framework/controls.h"
#include "framework/dialog.h"
#include "w32/ui/commdlg.h"

class BRPCGame;
class BRPCMainServices;
struct BRPCProductType;

// What a slot's line shows. Every set bit counts, available or not; bits at or beyond the
// weapon list are skipped.
struct BRPCProductSlotSummary {
    char name[34] = {};
    int32_t weapons = 0;
    int32_t perLayer[5] = {};
    int32_t totalPrice = 0;  // the sum of price x 10
};
BRPCProductSlotSummary SummariseProductType(const BRPCGame& game, const BRPCProductType& type);

// The open dialog's hook that refuses a name of a file that does not exist (with a message
// naming it) and keeps the dialog up.
w32::UINT_PTR CheckFileExistsHook(w32::HWND h, w32::UINT msg, w32::WPARAM wp, w32::LPARAM lp);

class BRPCProductSlotButton : public kwCControl {
public:
    BRPCProductSlotButton(kwCWindow* parent, int id, int x, int y, const BRPCProductSlotSummary* summary,
                          kwCBitmap* background, kwCBitmap* highlight, const BRPCGame& game);
    bool OnDrawItem(w32::DRAWITEMSTRUCT* item) override;
    int OnMessage(kwCMessage* msg) override;

    bool selected = false;

private:
    const BRPCProductSlotSummary* summary;
    kwCBitmap* background;
    kwCBitmap* highlight;
    int x, y;
    const BRPCGame& game;
};

class BRPCProductListDialog : public kwCDialog {
public:
    enum Mode { kEdit = 0, kRead = 1, kWrite = 2 };
    static constexpr int kCloseId = 1000, kActionId = 1001, kDeleteId = 1010, kFirstSlotId = 1019;
    static constexpr int kBnDoubleClicked = 5;

    // services (may be null) is handed to the editor for its weapon detail button.
    BRPCProductListDialog(kwCWindow* parent, BRPCGame& game, BRPCMainServices* services, int mode);
    ~BRPCProductListDialog() override;

    int OnInitDialog() override;
    int OnMessage(kwCMessage* msg) override;
    int OnCommand(kwCMessage* msg, int id, int code) override;

    void FillSummary(int slot);
    void RunAction();
    void DeleteSelected();
    void UpdateWriteButton();

    int Selected() const { return selected; }
    const BRPCProductSlotSummary& Summary(int slot) const { return summaries[slot]; }

private:
    void Select(int slot);
    bool SlotEmpty() const { return summaries[selected].name[0] == '\0'; }
    std::string StartFolder() const;
    void RememberFolder(const std::string& path) const;
    void ReadSlot();
    void WriteSlot();

    BRPCGame& game;
    BRPCMainServices* services;
    std::unique_ptr<kwCBitmap> background, buttons;
    int mode;
    BRPCProductSlotSummary summaries[20];
    int selected = 0;
    BRPCProductSlotButton* slotButtons[20] = {};
};

// The registered templates of the production type dialogs (130, a captionless popup).
void RegisterProductTypeTemplates();
