#pragma once
// The troop list (部隊表): a sizable tool window inside the main window that shows one side's
// troop slots as an owner-drawn table of 18-pixel rows in ten sort orders, and opens the troop
// detail and rename dialogs, centres the map on a troop and disbands a troop.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/controls.h"
#include "framework/window.h"
#include "w32/types.h"

class BRPCGame;
class BRPCMainServices;

// What one row of the table shows, worked out from the game alone (the drawing only paints it).
enum class BRPCTroopRowKind { Troop, NotYetAppeared, Empty };
struct BRPCTroopRowCell {
    std::string text;
    w32::COLORREF colour = 0;
};
struct BRPCTroopRow {
    BRPCTroopRowKind kind = BRPCTroopRowKind::Empty;
    int side = -1, slot = -1;
    int icon = -1;  // the weapon's icon column in the category picture; -1 none
    BRPCTroopRowCell number, status, col, row, troopName, weaponName, machines, experience, fatigue, fuel;
};
// Row item of the list box: entry item of list (null or short: the item number stands alone).
BRPCTroopRow MakeTroopRow(const BRPCGame& game, const std::vector<int32_t>* list, int item);

// The colours of the table.
constexpr w32::COLORREF kRowBlack = 0x000000;
constexpr w32::COLORREF kRowRed = 0x0000FF;     // RGB(255, 0, 0)
constexpr w32::COLORREF kRowOrange = 0x40A0FF;  // RGB(255, 160, 64)
constexpr w32::COLORREF kRowGrey = 0x808080;

// The one of the three dissolve questions that fits the troop; empty when none is asked.
std::string DisbandQuestion(const BRPCGame& game, int side, int slot);

// Opens the troop detail dialog (owned by the weapon windows); unset: nothing happens.
using BRPCTroopDetailOpener = void (*)(kwCWindow* parent, BRPCGame& game, int side, int slot);
void SetTroopDetailOpener(BRPCTroopDetailOpener opener);

class BRPCTroopListBox : public kwCListBox {
public:
    BRPCTroopListBox(kwCWindow* parent, BRPCGame& game);
    bool OnDrawItem(w32::DRAWITEMSTRUCT* item) override;
    void SetList(const std::vector<int32_t>* list) { list_ = list; }
    const std::vector<int32_t>* List() const { return list_; }

private:
    BRPCGame& game_;
    const std::vector<int32_t>* list_ = nullptr;
    // The rows as last read: a row painted while the game-flow thread runs shows them.
    std::vector<BRPCTroopRow> shown_;
};

class BRPCTroopListWindow : public kwCWindow {
public:
    static constexpr const char* kClassName = "BRPC_TROOPLISTWINDOW_CNAME";
    // Creates and shows the window as a child of owner.
    BRPCTroopListWindow(kwCWindow* owner, BRPCGame& game, BRPCMainServices& services);

    int OnMessage(kwCMessage* msg) override;
    int OnCommand(kwCMessage* msg, int id, int code) override;

    void ShowCountry(int side);
    void SortByColumn(int key, bool restoring);
    void UpdateCountLabel();
    void UpdateButtons();
    void RenameSelected();
    void ShowSelectedInfo();
    void LocateSelected();
    void DissolveSelected();

    int ShownSide() const { return side_; }
    bool Descending() const { return descending_ != 0; }
    BRPCTroopListBox* ListBox() const { return list_; }
    // The troop of the selected item when it is on the map.
    bool SelectedTroop(int& side, int& slot) const;

    // The sort key and direction kept for the whole run (a new window takes them over).
    static int rememberedKey;
    static uint8_t rememberedDescending;

private:
    void OnCreate();
    void Layout(int width, int height);
    int SideLimit() const;
    bool PlayerMayAct() const;

    uint8_t descending_ = 0;
    int frameWidth_ = 0, frameHeight_ = 0;
    int side_ = -1;
    BRPCGame& game_;
    BRPCMainServices& services_;
    BRPCTroopListBox* list_ = nullptr;
    kwCImageButton* headers_[10] = {};
};
