#pragma once
// The weapon list (兵器一覧): a sizable tool window over the map listing the game object's
// producible-weapon list with four sortable columns and a production-type filter. A double
// click asks the main window for the weapon's detail window.

#include <memory>

#include "framework/controls.h"
#include "framework/window.h"

class BRPCGame;
class BRPCMainServices;
class kwCBitmap;
class kwCImageButton;

class BRPCWeaponListBox : public kwCListBox {
public:
    BRPCWeaponListBox(kwCWindow* parent, const BRPCGame& game, const kwCBitmap* rows);
    bool OnDrawItem(w32::DRAWITEMSTRUCT* item) override;

private:
    const BRPCGame& game;
    const kwCBitmap* rows;
};

class BRPCWeaponListWindow : public kwCWindow {
public:
    static constexpr const char* kClassName = "BRPC_WEAPONLISTWINDOW_CNAME";

    // Makes the window as a child of the main window; services carries the main window's handle.
    BRPCWeaponListWindow(kwCWindow* main, BRPCGame& game, BRPCMainServices* services);
    ~BRPCWeaponListWindow() override;

    int OnMessage(kwCMessage* msg) override;
    int OnCommand(kwCMessage* msg, int id, int code) override;

    void SortByColumn(int key, bool restoring);
    void FillList();
    void FillTypeFilter(bool restoring);

private:
    void PostToMain(w32::UINT msg, w32::WPARAM wParam);
    int ListWidth() const;

    BRPCGame& game;
    BRPCMainServices* services;
    int frameWidth = 0, frameHeight = 0;
    std::unique_ptr<kwCBitmap> rows;
    w32::HBRUSH listBrush = nullptr;
    w32::HWND combo = nullptr;
    BRPCWeaponListBox* list = nullptr;
    kwCImageButton* headers[4] = {};
};
