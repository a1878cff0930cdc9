#pragma once
// The editor of one user production type: its name and the weapons it allows. The left list
// holds the weapons of the type, the right the weapons it could hold; both show only available
// weapons that production types govern, of the layers switched on.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/bitmap.h"
#include "framework/controls.h"
#include "framework/dialog.h"
#include "game/producttype.h"

class BRPCGame;
class BRPCMainServices;
class kwCImageButton;

// The weapons a list shows, in ascending index: available, governed by production types, of a
// layer in the filter, and in the type (members) or not (candidates).
std::vector<int32_t> EditorListWeapons(const BRPCGame& game, const BRPCProductType& type, uint16_t layers,
                                       bool members);
// A list's order: key 0 weapon type, 1 name, 2 price (ties by index), reversed on request.
void SortEditorWeapons(const BRPCGame& game, std::vector<int32_t>& weapons, int key, bool reversed);

// The editor's totals over the available governed weapons of the type: index 0 all, 1-5 the layers.
struct BRPCProductTotals {
    int32_t weapons[6] = {};
    int32_t price[6] = {};  // sums of price x 10
};
BRPCProductTotals EditorTotals(const BRPCGame& game, const BRPCProductType& type);

// The characters a production type's name refuses as they are typed.
extern const char kProductNameForbidden[];

// Both lists: owner-drawn, 18-pixel items whose data is the weapon index + 1; they repaint
// themselves whole after anything that scrolls them, because they show the dialog's picture.
class BRPCProductWeaponList : public kwCListBox {
public:
    BRPCProductWeaponList(kwCWindow* parent, int id, const BRPCGame& game, kwCBitmap** background,
                          kwCBitmap** highlight, bool candidates);
    bool OnDrawItem(w32::DRAWITEMSTRUCT* item) override;
    int OnMessage(kwCMessage* msg) override;

    int X() const { return candidates ? 364 : 8; }
    int Width() const { return candidates ? 392 : 318; }

private:
    const BRPCGame& game;
    kwCBitmap** background;
    kwCBitmap** highlight;
    bool candidates;
    w32::UINT wheelMessage;
};
using BRPCProductMemberList = BRPCProductWeaponList;
using BRPCProductCandidateList = BRPCProductWeaponList;

class BRPCProductEditDialog : public kwCDialog {
public:
    static constexpr int kMemberListId = 1002, kNameId = 1008, kAddId = 1009, kRemoveId = 1010,
                         kLayerId = 1011, kCandidateListId = 1016, kSaveId = 1017, kCloseId = 1018,
                         kDetailId = 1039, kHeaderId = 1040;

    BRPCProductEditDialog(kwCWindow* parent, BRPCGame& game, BRPCMainServices* services, int slot);
    ~BRPCProductEditDialog() override;

    int OnInitDialog() override;
    int OnMessage(kwCMessage* msg) override;
    int OnCommand(kwCMessage* msg, int id, int code) override;
    int ExchangeData(int direction) override;

    void FillMemberList();
    void FillCandidateList();
    void SortMemberList();
    void SortCandidateList();
    void AddSelected();
    void RemoveSelected();
    void DrawTotals();
    void ShowWeaponDetail();

    // What the editor holds (read by the tests).
    const BRPCProductType& WorkingCopy() const { return working; }
    bool IsModified() const { return modified != 0; }
    uint16_t LayerFilter() const { return layers; }
    int ActiveList() const { return active; }
    // The weapons of a list (0 left, 1 right) in display order.
    std::vector<int32_t> ListWeapons(int list) const;

private:
    void Fill(bool members);
    void Sort(bool members);
    void Move(bool add);
    void UpdateDetailButton();
    void UpdateSaveButton();
    void UpdateAddButton();
    void UpdateRemoveButton();
    void HeaderClicked(int id);
    w32::HWND List(bool members) const;
    int SelectedCount(bool members) const;

    BRPCGame& game;
    BRPCMainServices* services;
    int slot;
    BRPCProductType working;
    uint16_t layers = 0x1F;
    std::unique_ptr<kwCBitmap> background, buttons, backdrop;
    kwCBitmap* backgroundRaw = nullptr;
    kwCBitmap* buttonsRaw = nullptr;
    int leftKey = 0, rightKey = 0;
    uint8_t leftReversed = 0, rightReversed = 0;
    int active = -1;
    uint8_t modified = 0;
    uint8_t loading = 0;
    BRPCProductWeaponList* lists[2] = {};
    kwCImageButton* layerButtons[5] = {};
    kwCImageButton* headers[5] = {};
    kwCEdit* nameEdit = nullptr;
};
